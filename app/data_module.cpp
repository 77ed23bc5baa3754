/*
 * Sets up the program's own data target and the open hook that every program connection runs, and
 * repoints any connection at a file or a server URI. The constructor builds the local path beside
 * the executable, installs the hook on acData, then aims acData there without opening it. Both
 * connect helpers install the same hook before setting the target, so a throwaway connection
 * checks the file exactly as acData does.
 */
#include "app/data_module.h"

#include "db/names.h"
#include "db/schema.h"

namespace app {

TdmData::TdmData(std::string executableFolder) { DataModuleCreate(executableFolder); }

void TdmData::DataModuleCreate(const std::string& executableFolder) {
    FConnectionString = executableFolder + std::string(db::kDataFileName);
    PrepareProgramConnection(acData);
    RestoreLocalConnection();
}

void TdmData::RestoreLocalConnection() {
    // Only the target is set; the hook installed at construction runs when something later opens
    // acData.
    acData.setTarget(FConnectionString, std::string(db::kDatabasePassword));
}

void PrepareProgramConnection(db::Connection& connection) {
    connection.setOpenHook([](db::Connection& c) {
        db::schema::checkProgramFile(c);
        // A write-protected copy is still shown; its views stay as they were stored.
        if (!c.isReadOnly()) db::schema::refreshCrosstabViews(c);
    });
}

bool ConnectToDataFile(db::Connection& connection, const std::string& folder,
                       const std::string& fileName) {
    // Example: folder "/srv/share/" and name "data.db  " give "/srv/share/data.db"; only blanks at
    // the very end go, so blanks inside the name or the folder stay.
    std::string path = folder + fileName;
    while (!path.empty() && path.back() == ' ') path.pop_back();
    try {
        PrepareProgramConnection(connection);
        connection.setTarget(path, std::string(db::kDatabasePassword));
        connection.open();
        return true;
    } catch (...) {
        connection.close();
        return false;
    }
}

std::string ConnectToServer(db::Connection& connection, const std::string& uri) {
    try {
        PrepareProgramConnection(connection);
        connection.setTarget(uri, std::string(db::kDatabasePassword));
        connection.open();
        return {};
    } catch (const std::exception& e) {
        connection.close();
        return e.what();
    }
}

}  // namespace app
