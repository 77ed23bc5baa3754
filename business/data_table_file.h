#pragma once
// The source file of the course-plan import: its type, the connection to it with the
// password retry, its tables, and the table opened as a read-only row set.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "db/rowset.h"
#include "spreadsheet/source_reader.h"

namespace business {

// Tried when the typed password does not open a database file.
inline constexpr std::string_view kForeignDatabasePassword = "kzq3916";

// The file's type: the part of its name from the last "." on, in lower case, when it is
// ".xls", ".xlsx", ".csv", ".mdb" or ".dat"; empty otherwise. A "." in a folder's name
// does not count.
std::string ImportFileType(const std::string& path);
// .xls, .xlsx and .csv hold sheets; .mdb and .dat are database files.
bool IsWorkbookType(const std::string& type);

// A source table as a read-only row set of texts, for grids and the extraction.
class TSourceRows : public db::RowSet {
public:
    void Load(spreadsheet::SourceTable table);
};

class TDataTableFile {
public:
    TDataTableFile();
    ~TDataTableFile();
    TDataTableFile(const TDataTableFile&) = delete;
    TDataTableFile& operator=(const TDataTableFile&) = delete;

    // Takes the chosen path and its type; the old connection and table are closed.
    void SetFileName(const std::string& path);

    // Connects to the file: a database file with FPassword, and when that fails once more
    // with the foreign default password, which then stays in FPassword. False when the
    // type is not supported or the file cannot be opened; LastError() says why.
    bool OpenDataFile();
    // Reads the names of the connected file's tables into FTableNames, without names
    // holding "$_" or "$Print" (filters and print areas). False when not connected or the
    // names cannot be read; FTableNames then stays as it was.
    bool LoadTableNames();
    // Reads the named table into FDataSet; throws when it cannot be read.
    void OpenTable(const std::string& name);
    bool IsConnected() const { return FConnection != nullptr; }
    const std::string& LastError() const { return lastError_; }

    std::string FFileName;
    std::string FFileExt;  // empty when the type is not supported
    std::string FPassword;
    std::vector<std::string> FTableNames;
    TSourceRows FDataSet;

private:
    std::unique_ptr<spreadsheet::SourceReader> connect(const std::string& password) const;

    std::unique_ptr<spreadsheet::SourceReader> FConnection;
    std::string lastError_;
};

}  // namespace business
