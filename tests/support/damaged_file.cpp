/*
 * Finds the table's root page and the page size through an ordinary connection opened with the
 * program's password, then writes one byte over the start of that page in the raw file.
 */
#include "tests/support/damaged_file.h"

#include <fstream>
#include <stdexcept>

#include "db/connection.h"
#include "db/names.h"

namespace testing_support {

void DamageFirstPageOf(const std::string& path, const std::string& table) {
    std::int64_t root = 0, pageSize = 0;
    {
        // The connection lives in its own block, so it is closed before the file is opened and
        // written raw.
        db::Connection c;
        c.setTarget(path, std::string(db::kDatabasePassword));
        c.open();
        root =
            db::toInteger(c.scalar("SELECT rootpage FROM sqlite_master WHERE name = ?", {table}));
        pageSize = db::toInteger(c.scalar("PRAGMA page_size"));
    }
    if (root < 2) throw std::runtime_error("no table " + table + " to damage in " + path);
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    // Pages count from 1, so page N starts at (N - 1) * pageSize; for example, root 3 with
    // 4096-byte pages is offset 8192.
    f.seekp((root - 1) * pageSize);
    f.put('\x07');  // no kind of page
}

}  // namespace testing_support
