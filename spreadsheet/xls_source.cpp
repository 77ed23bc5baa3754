// .xls workbooks (BIFF, the format of the spreadsheet application's 97-2003 releases)
// through FreeXL, which reads the whole workbook at once in a process of its own.
#include <freexl.h>

#include <map>

#include "spreadsheet/isolated_read.h"
#include "spreadsheet/number_text.h"
#include "spreadsheet/source_reader.h"

namespace spreadsheet {

namespace {

// The workbook as FreeXL reads it; only ever inside the reading process.
class XlsFile {
public:
    // Opens the workbook and collects every sheet's name up front. Each failure here closes the
    // handle itself, because the destructor does not run for an object whose constructor threw.
    explicit XlsFile(const std::string& path) {
        const int rc = freexl_open(path.c_str(), &handle_);
        if (rc != FREEXL_OK) {
            freexl_close(handle_);  // FreeXL asks for it even after a failed open
            throw Error("无法读取工作簿（FreeXL " + std::to_string(rc) + "）：" + path);
        }
        unsigned int info = 0;
        // A workbook protected by a password is refused as a whole rather than read sheet by
        // sheet.
        if (freexl_get_info(handle_, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK &&
            info == FREEXL_BIFF_OBFUSCATED) {
            freexl_close(handle_);
            throw Error("工作簿有密码保护，无法读取：" + path);
        }
        unsigned int count = 0;
        freexl_get_info(handle_, FREEXL_BIFF_SHEET_COUNT, &count);
        // Sheet indexes are passed as unsigned short, hence the limit of 0xFFFF. A sheet whose
        // name cannot be read is left out of names_.
        for (unsigned int i = 0; i < count && i <= 0xFFFF; ++i) {
            const char* name = nullptr;
            if (freexl_get_worksheet_name(handle_, static_cast<unsigned short>(i), &name) == FREEXL_OK)
                names_.push_back(name ? name : "");
        }
    }
    ~XlsFile() { freexl_close(handle_); }
    XlsFile(const XlsFile&) = delete;
    XlsFile& operator=(const XlsFile&) = delete;

    // Every sheet's name, then for each sheet the reason it cannot be read (empty when
    // it can) and its table.
    std::string packed() {
        // The layout must match what XlsSource's constructor reads back: all the names, then for
        // each sheet a failure text, followed by a table only when that text is empty.
        Packer out;
        out.texts(names_);
        for (std::size_t i = 0; i < names_.size(); ++i) {
            try {
                const SourceTable table = read(i);
                out.text("");
                out.table(table);
            } catch (const Error& e) {
                out.text(e.what());
            }
        }
        return out.take();
    }

private:
    SourceTable read(std::size_t index) {
        check(freexl_select_active_worksheet(handle_, static_cast<unsigned short>(index)));
        unsigned int rows = 0;
        unsigned short cols = 0;
        check(freexl_worksheet_dimensions(handle_, &rows, &cols));
        // The product is taken in long long so it cannot wrap: 65536 rows × 256 columns make
        // 16,777,216 cells, which is under the limit.
        if (static_cast<long long>(rows) * cols > kMaxSourceCells)
            throw Error("表格太大：" + std::to_string(rows) + " 行 × " + std::to_string(cols) + " 列");
        std::vector<std::vector<std::string>> grid(rows, std::vector<std::string>(cols));
        for (unsigned int r = 0; r < rows; ++r)
            for (unsigned short c = 0; c < cols; ++c) grid[r][c] = cellText(r, c);
        return tableFromGrid(std::move(grid));
    }

    static void check(int rc) {
        if (rc != FREEXL_OK) throw Error("无法读取工作表（FreeXL " + std::to_string(rc) + "）");
    }

    std::string cellText(unsigned int row, unsigned short col) const {
        FreeXL_CellValue value;
        // A cell FreeXL cannot return reads as empty, and so do empty cells and any other kind of
        // cell.
        if (freexl_get_cell_value(handle_, row, col, &value) != FREEXL_OK) return {};
        switch (value.type) {
        case FREEXL_CELL_INT:
            return std::to_string(value.value.int_value);
        case FREEXL_CELL_DOUBLE:
            return numberText(value.value.double_value);
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        // Dates and times come back as FreeXL's text for them, not as serial numbers.
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
            return value.value.text_value ? value.value.text_value : "";
        default:
            return {};
        }
    }

    const void* handle_ = nullptr;
    std::vector<std::string> names_;
};

class XlsSource : public SourceReader {
public:
    explicit XlsSource(const std::string& path) {
        // readIsolated runs the lambda in a process of its own and hands back the packed text. The
        // whole workbook is read here, once, and unpacked in the order packed() wrote it.
        Unpacker in(readIsolated(path, [&] { return XlsFile(path).packed(); }));
        names_ = in.texts();
        for (const auto& name : names_) {
            std::string failure = in.text();
            if (failure.empty())
                tables_[name] = in.table();
            else
                failures_[name] = std::move(failure);
        }
    }

    std::vector<std::string> tableNames() override { return names_; }

    SourceTable readTable(const std::string& name) override {
        // A sheet that failed to read throws the reason saved for it. Each successful call returns
        // a copy of the stored table.
        if (const auto failed = failures_.find(name); failed != failures_.end()) throw Error(failed->second);
        const auto found = tables_.find(name);
        if (found == tables_.end()) throw Error("工作簿中没有这个工作表：" + name);
        return found->second;
    }

private:
    std::vector<std::string> names_;
    std::map<std::string, SourceTable> tables_;
    std::map<std::string, std::string> failures_;
};

}  // namespace

std::unique_ptr<SourceReader> openXls(const std::string& path) {
    return std::make_unique<XlsSource>(path);
}

}  // namespace spreadsheet
