// Tables of Access .mdb files through mdbtools' libmdb, which only reads, in a process of
// its own for each look. libmdb does not check a file's database password: a guarded
// file reads like any other.
// mdbtools.h includes glib inside its extern "C" block, which C++ headers refuse; glib first.
#include <glib.h>
#include <mdbtools.h>

#include <cstring>

#include "spreadsheet/isolated_read.h"
#include "spreadsheet/source_reader.h"

namespace spreadsheet {

namespace {

// Each bound text column gets a buffer of this size plus one zero byte, so the text read from it
// always ends inside the buffer.
constexpr std::size_t kBindSize = 65536;  // a memo longer than this is cut there

// The file as libmdb reads it; only ever inside the reading process.
class MdbFile {
public:
    // When the catalog cannot be read, the handle is closed here, because a constructor that
    // throws gets no destructor call. Dates then come out as year-month-day text and booleans as
    // words, which boolText rewrites.
    explicit MdbFile(const std::string& path) : handle_(mdb_open(path.c_str(), MDB_NOFLAGS)) {
        if (!handle_) throw Error("无法读取 Access 数据库：" + path);
        if (!mdb_read_catalog(handle_, MDB_TABLE)) {
            mdb_close(handle_);
            throw Error("无法读取 Access 数据库的表目录：" + path);
        }
        mdb_set_bind_size(handle_, kBindSize);
        mdb_set_date_fmt(handle_, "%Y-%m-%d %H:%M:%S");
        mdb_set_shortdate_fmt(handle_, "%Y-%m-%d");
        mdb_set_boolean_fmt_words(handle_);
    }
    // Copying is deleted so each handle is closed exactly once.
    ~MdbFile() { mdb_close(handle_); }
    MdbFile(const MdbFile&) = delete;
    MdbFile& operator=(const MdbFile&) = delete;

    std::vector<std::string> tableNames() {
        std::vector<std::string> names;
        for (MdbCatalogEntry* entry : userTables()) names.emplace_back(entry->object_name);
        return names;
    }

    // Names match exactly, case included. If several user tables share a name, the last one in
    // catalog order is read, because the loop does not stop at the first match. The table
    // definition is freed whether readRows returns or throws.
    SourceTable readTable(const std::string& name) {
        MdbCatalogEntry* found = nullptr;
        for (MdbCatalogEntry* entry : userTables())
            if (name == entry->object_name) found = entry;
        if (!found) throw Error("数据库中没有这个表：" + name);
        MdbTableDef* table = mdb_read_table(found);
        if (!table) throw Error("无法读取表：" + name);
        try {
            SourceTable result = readRows(*table);
            mdb_free_tabledef(table);
            return result;
        } catch (...) {
            mdb_free_tabledef(table);
            throw;
        }
    }

private:
    // Walks the catalog loaded in the constructor and keeps the user tables in catalog order.
    // tableNames and readTable both use it, so every name offered can be found again.
    std::vector<MdbCatalogEntry*> userTables() const {
        std::vector<MdbCatalogEntry*> tables;
        for (unsigned int i = 0; i < handle_->num_catalog; ++i) {
            auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(handle_->catalog, i));
            if (mdb_is_user_table(entry)) tables.push_back(entry);
        }
        return tables;
    }

    static bool isText(const MdbColumn& column) {
        // Pictures and other binary data have no text to show.
        return column.col_type != MDB_OLE && column.col_type != MDB_BINARY &&
               column.col_type != MDB_COMPLEX;
    }

    // Turns the "TRUE"/"FALSE" words libmdb writes for a yes/no column into "True"/"False"; any
    // other text passes unchanged.
    static std::string boolText(const char* bound) {
        if (std::strcmp(bound, "TRUE") == 0) return "True";
        if (std::strcmp(bound, "FALSE") == 0) return "False";
        return bound;
    }

    // Binds each text column by its 1-based number. Columns with no buffer (binary ones) stay
    // empty in every row, and so does a cell whose bound length is zero or negative. The cell
    // count is checked after each row, so an oversized table stops at the first row that passes
    // kMaxSourceCells.
    SourceTable readRows(MdbTableDef& table) const {
        if (!mdb_read_columns(&table)) throw Error("无法读取表的列：" + std::string(table.name));
        const unsigned int count = table.num_cols;
        SourceTable result;
        std::vector<std::vector<char>> buffers(count);
        std::vector<int> lengths(count, 0);
        std::vector<const MdbColumn*> columns;
        for (unsigned int i = 0; i < count; ++i) {
            auto* column = static_cast<MdbColumn*>(g_ptr_array_index(table.columns, i));
            columns.push_back(column);
            result.columns.emplace_back(column->name);
            if (!isText(*column)) continue;
            buffers[i].assign(kBindSize + 1, '\0');
            mdb_bind_column(&table, static_cast<int>(i + 1), buffers[i].data(), &lengths[i]);
        }
        mdb_rewind_table(&table);
        while (mdb_fetch_row(&table)) {
            std::vector<std::string> row(count);
            for (unsigned int i = 0; i < count; ++i) {
                if (buffers[i].empty() || lengths[i] <= 0) continue;
                // The length is capped at the buffer size, and strnlen then cuts the text at its
                // first zero byte.
                const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(lengths[i]), kBindSize);
                row[i].assign(buffers[i].data(), strnlen(buffers[i].data(), n));
                if (columns[i]->col_type == MDB_BOOL) row[i] = boolText(row[i].c_str());
            }
            result.rows.push_back(std::move(row));
            if (static_cast<long long>(result.rows.size()) * count > kMaxSourceCells)
                throw Error("表格太大：" + std::string(table.name));
        }
        return result;
    }

    MdbHandle* handle_;
};

// Every look at the file runs libmdb in a fresh reading process through readIsolated. The child
// packs its result with Packer and the parent unpacks it, so an Error in the child comes back as
// the parent's. Table names are read once, when the source opens, and kept.
class MdbSource : public SourceReader {
public:
    explicit MdbSource(const std::string& path) : path_(path) {
        Unpacker in(readIsolated(path_, [&] {
            Packer out;
            out.texts(MdbFile(path_).tableNames());
            return out.take();
        }));
        names_ = in.texts();
    }

    std::vector<std::string> tableNames() override { return names_; }

    SourceTable readTable(const std::string& name) override {
        Unpacker in(readIsolated(path_, [&] {
            Packer out;
            out.table(MdbFile(path_).readTable(name));
            return out.take();
        }));
        return in.table();
    }

private:
    std::string path_;
    std::vector<std::string> names_;
};

}  // namespace

// Opening already reads the table list, so a file libmdb cannot open fails here rather than at the
// first readTable.
std::unique_ptr<SourceReader> openMdb(const std::string& path) {
    return std::make_unique<MdbSource>(path);
}

}  // namespace spreadsheet
