// One fuzz target per reader, chosen when built: FUZZ_XLS, FUZZ_XLSX or FUZZ_MDB. Every
// table of a file that opens is read; only spreadsheet::Error may come out.
#include "spreadsheet/source_reader.h"
#include "tests/fuzz/fuzz_file.h"

namespace {

#if defined(FUZZ_XLS)
constexpr const char* kExtension = ".xls";
auto openReader = spreadsheet::openXls;
#elif defined(FUZZ_XLSX)
constexpr const char* kExtension = ".xlsx";
auto openReader = spreadsheet::openXlsx;
#elif defined(FUZZ_MDB)
constexpr const char* kExtension = ".mdb";
auto openReader = spreadsheet::openMdb;
#endif

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        auto reader = openReader(fuzz::inputFile(data, size, kExtension));
        for (const auto& name : reader->tableNames()) {
            try {
                const auto table = reader->readTable(name);
                for (const auto& row : table.rows)
                    if (row.size() != table.columns.size()) __builtin_trap();
            } catch (const spreadsheet::Error&) {
            }
        }
    } catch (const spreadsheet::Error&) {
    }
    return 0;
}
