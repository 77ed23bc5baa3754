#pragma once
// The one shared connection every store and window works through, and where it points.
#include <string>

#include "db/connection.h"
#include "db/query.h"

namespace app {

class TdmData {
public:
    // `executableFolder` ends in a separator; the data file lies there.
    explicit TdmData(std::string executableFolder);

    // Points the shared connection back at its own database (closed): the file beside the
    // executable, or the one the program was started on.
    void RestoreLocalConnection();

    db::Connection acData;
    db::Query qryDel{acData};
    db::Query adsCourseplan{acData};
    db::Query adsCourse{acData};
    db::Query adsSearch{acData};
    std::string FConnectionString;  // the program's own database: a file, or a server's URI
    std::string DataSiteText = "本机";

private:
    void DataModuleCreate(const std::string& executableFolder);
};

// Points any connection at another database file: the folder and file name are joined as
// they are, blanks at the end dropped. True when it opened; never throws. On failure the
// connection is closed and keeps the new target.
bool ConnectToDataFile(db::Connection& connection, const std::string& folder,
                       const std::string& fileName);

// Points any connection at a database on a server (a URI). Empty when it opened; otherwise
// why not, and the connection is closed. Never throws.
std::string ConnectToServer(db::Connection& connection, const std::string& uri);

// What every connection to a program file does when it opens: refuse a file that is not
// the program's, then bring the generated views in step with the periods.
void PrepareProgramConnection(db::Connection& connection);

}  // namespace app
