/*
 * Opens an import file and exposes its tables as rows of text. TDataTableFile picks a reader by
 * extension: spreadsheet readers for .xls, .xlsx and .csv, and for .mdb or .dat either this
 * program's SQLite database or the mdb reader, chosen by the file's header. Call SetFileName, then
 * OpenDataFile, LoadTableNames and OpenTable. Each reopen first closes the dataset and drops the
 * reader, and failures go to lastError_ instead of being thrown, except in OpenTable.
 */
#include "business/data_table_file.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "db/query.h"

namespace business {

namespace {

// A database file of this program (SQLite), read through the database layer.
class ProgramDatabaseSource : public spreadsheet::SourceReader {
public:
    ProgramDatabaseSource(const std::string& path, const std::string& password) {
        connection_.setTarget(path, password);
        // Opened read-only, so reading tables for import writes nothing to the file.
        connection_.openReadOnly();
    }

    std::vector<std::string> tableNames() override { return connection_.tableAndViewNames(); }

    spreadsheet::SourceTable readTable(const std::string& name) override {
        // An unknown name is rejected before it is quoted into the query text.
        if (!connection_.hasObject(name)) throw db::Error("数据库中没有这个表：" + name);
        db::Query q(connection_);
        q.open("SELECT * FROM " + db::quoteName(name));
        spreadsheet::SourceTable table;
        table.columns = q.fieldNames();
        table.rows.reserve(q.rowCount());
        for (int r = 0; r < q.rowCount(); ++r) {
            std::vector<std::string> row;
            // Every cell becomes its display text, so the table holds strings only.
            for (int c = 0; c < q.fieldCount(); ++c) row.push_back(q.displayText(r, c));
            table.rows.push_back(std::move(row));
        }
        return table;
    }

private:
    db::Connection connection_;
};

bool isSqliteFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char head[16] = {};
    in.read(head, sizeof head);
    // True only for a file at least 16 bytes long that starts with the SQLite header string,
    // including its final NUL. Short or unreadable files give false.
    return in.gcount() == sizeof head && std::string_view(head, sizeof head) ==
                                             std::string_view("SQLite format 3\0", 16);
}

bool contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

std::string ImportFileType(const std::string& path) {
    // The extension is lowercased, so "A.XLSX" gives ".xlsx". Any other extension gives an empty
    // type, which OpenDataFile refuses.
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* known : {".xls", ".xlsx", ".csv", ".mdb", ".dat"})
        if (ext == known) return ext;
    return {};
}

bool IsWorkbookType(const std::string& type) {
    return type == ".xls" || type == ".xlsx" || type == ".csv";
}

void TSourceRows::Load(spreadsheet::SourceTable table) {
    std::vector<db::Row> rows;
    rows.reserve(table.rows.size());
    for (auto& texts : table.rows) {
        db::Row row;
        row.reserve(texts.size());
        // The table is taken by value, and its cell texts are moved into db::Row values.
        for (auto& text : texts) row.emplace_back(std::move(text));
        rows.push_back(std::move(row));
    }
    load(std::move(table.columns), std::move(rows));
}

TDataTableFile::TDataTableFile() = default;

TDataTableFile::~TDataTableFile() {
    FDataSet.close();
    FConnection.reset();
}

void TDataTableFile::SetFileName(const std::string& path) {
    FDataSet.close();
    FConnection.reset();
    FFileName = path;
    FFileExt = ImportFileType(path);
}

std::unique_ptr<spreadsheet::SourceReader> TDataTableFile::connect(const std::string& password) const {
    if (FFileExt == ".xls") return spreadsheet::openXls(FFileName);
    if (FFileExt == ".xlsx") return spreadsheet::openXlsx(FFileName);
    if (FFileExt == ".csv") return spreadsheet::openCsv(FFileName);
    // .mdb and .dat files open as this program's database when the header matches, otherwise
    // through the mdb reader.
    if (isSqliteFile(FFileName)) return std::make_unique<ProgramDatabaseSource>(FFileName, password);
    return spreadsheet::openMdb(FFileName);
}

bool TDataTableFile::OpenDataFile() {
    FDataSet.close();
    FConnection.reset();
    lastError_.clear();
    if (FFileExt.empty()) {
        lastError_ = "不支持的文件类型：" + FFileName;
        return false;
    }
    try {
        FConnection = connect(FPassword);
        return true;
    } catch (const std::exception& e) {
        lastError_ = e.what();
    }
    // Workbooks take no password, and a first attempt made with the foreign-database password
    // leaves nothing else to try. Otherwise FPassword switches to that password and is kept for
    // later calls.
    if (IsWorkbookType(FFileExt) || FPassword == kForeignDatabasePassword) return false;
    FPassword = kForeignDatabasePassword;
    try {
        FConnection = connect(FPassword);
        lastError_.clear();
        return true;
    } catch (const std::exception&) {
        return false;  // the first attempt's reason says more
    }
}

bool TDataTableFile::LoadTableNames() {
    if (!FConnection) return false;
    std::vector<std::string> names;
    try {
        names = FConnection->tableNames();
    } catch (const std::exception& e) {
        lastError_ = e.what();
        // A reader that cannot list its tables is dropped, so OpenTable then reports that no file
        // is open.
        FConnection.reset();
        return false;
    }
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const std::string& n) {
                                   // Names containing $_ or $Print are left out of the list.
                                   return contains(n, "$_") || contains(n, "$Print");
                               }),
                names.end());
    FTableNames = std::move(names);
    return true;
}

void TDataTableFile::OpenTable(const std::string& name) {
    if (!FConnection) throw db::Error("没有打开数据文件");
    FDataSet.close();
    // The dataset is already closed, so if readTable throws, the dataset stays empty.
    FDataSet.Load(FConnection->readTable(name));
}

}  // namespace business
