#include "db/schema.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "db/access_check.h"
#include "db/postgres.h"
#include "db/query.h"
#include "db/schema_sql.h"
#include "db/transaction.h"

namespace db::schema {

std::string trimmedPeriodName(std::string_view name) {
    const auto b = name.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    const auto e = name.find_last_not_of(' ');
    return std::string(name.substr(b, e - b + 1));
}

std::vector<PeriodColumn> loadPeriods(Connection& connection) {
    std::vector<PeriodColumn> periods;
    if (!connection.hasObject("Period")) return periods;
    Query q(connection);
    q.open("SELECT 编号, 节时 FROM Period ORDER BY ID");
    for (q.first(); !q.eof(); q.next())
        periods.push_back({q["编号"].asText(), trimmedPeriodName(q["节时"].asText())});
    return periods;
}

namespace {

std::string firstCharacter(const std::string& text) {
    if (text.empty()) return {};
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    return text.substr(0, std::min(len, text.size()));
}

// The server keeps a view's definition in its own words, so the program notes the one it
// generated beside the view, as its comment.
std::string storedSql(Connection& connection, const std::string& view) {
    if (connection.onServer())
        return toText(connection.scalar(
            "SELECT obj_description(c.oid, 'pg_class') FROM pg_class c WHERE c.relkind = 'v' "
            "AND c.relnamespace = current_schema()::regnamespace AND lower(c.relname) = lower(?)",
            {view}));
    return toText(connection.scalar(
        "SELECT sql FROM sqlite_master WHERE type = 'view' AND name = ?", {view}));
}

void createView(Connection& connection, const ViewDefinition& view) {
    connection.executeScript(view.sql);
    if (connection.onServer())
        connection.execute("COMMENT ON VIEW " + view.name + " IS " + quoteLiteral(view.sql));
}

void replaceView(Connection& connection, const ViewDefinition& view) {
    connection.execute("DROP VIEW IF EXISTS " + view.name);
    createView(connection, view);
}

}  // namespace

std::vector<std::string> daysOf(const std::vector<PeriodColumn>& periods) {
    std::vector<std::string> days;
    for (const auto& p : periods) {
        std::string day = firstCharacter(p.name);
        if (!day.empty() && std::find(days.begin(), days.end(), day) == days.end())
            days.push_back(std::move(day));
    }
    return days;
}

namespace {

bool somethingAt(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

// A file made under a temporary name beside its target and given the target's name only
// when whole, so that a program killed while making it leaves nothing under that name.
class FileInTheMaking {
public:
    explicit FileInTheMaking(std::string target)
        : target_(std::move(target)), path_(target_ + "." + newSalt().substr(0, 8) + ".tmp") {
        if (somethingAt(target_)) throw Error("文件已存在：" + target_);
    }
    ~FileInTheMaking() {
        if (named_) return;
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
        std::filesystem::remove(path_ + "-journal", ignored);
    }
    FileInTheMaking(const FileInTheMaking&) = delete;
    FileInTheMaking& operator=(const FileInTheMaking&) = delete;

    const std::string& path() const { return path_; }

    // A hard link never replaces a file that appeared under the name meanwhile; a file
    // system without links gets a rename after one more look.
    void giveItsName() {
        if (link(path_.c_str(), target_.c_str()) == 0) {
            unlink(path_.c_str());
        } else {
            if (errno == EEXIST || somethingAt(target_)) throw Error("文件已存在：" + target_);
            std::filesystem::rename(path_, target_);
        }
        named_ = true;
    }

private:
    std::string target_, path_;
    bool named_ = false;
};

}  // namespace

namespace {

// One transaction: a run killed half-way leaves nothing made.
void createSchema(Connection& c, const std::function<void(Connection&)>& fill) {
    Transaction t(c);
    c.executeScript(kCreateLogTable);
    c.executeScript(kCreateTables);
    c.executeScript(kCreateWishTables);
    c.executeScript(kCreateBellSchedule);
    c.executeScript(kCreateViews);
    c.executeScript(kEnsureFileIdentity);
    for (const auto& v : timetableCrosstabs({})) createView(c, v);
    for (const auto& v : countingViews(c)) createView(c, v);
    if (fill) fill(c);
    t.commit();
}

}  // namespace

void createDatabase(const std::string& path, const std::string& password,
                    const std::function<void(Connection&)>& fill) {
    if (Connection::isServerTarget(path)) {
        // The server database exists (made by its administrator) and must be empty.
        Connection c;
        c.setTarget(path, password);
        c.open();
        if (!c.tableAndViewNames().empty()) throw Error("数据库不是空的：" + shownTarget(path));
        createSchema(c, fill);
        return;
    }
    FileInTheMaking file(path);
    Connection::createFile(file.path(), password);
    {
        Connection c;
        c.setTarget(file.path(), password);
        c.open();
        createSchema(c, fill);
    }
    file.giveItsName();
}

void checkProgramFile(Connection& connection) {
    // What every version of the file has had: the working context and the timetable.
    static constexpr const char* kCoreTables[] = {"Term", "system", "Version", "Room", "Period", "Curriculum", "CrcTask"};
    std::string missing;
    for (const char* table : kCoreTables)
        if (!connection.hasObject(table)) missing += (missing.empty() ? "" : ", ") + std::string(table);
    if (!missing.empty())
        throw Error("不是本程序的数据文件：" + shownTarget(connection.path()) + "（缺少表 " + missing + "）");
}

std::vector<std::string> refreshCrosstabViews(Connection& connection) {
    std::vector<ViewDefinition> wanted = timetableCrosstabs(loadPeriods(connection));
    for (auto& v : countingViews(connection))
        if (v.name.rfind("vc", 0) == 0) wanted.push_back(std::move(v));

    std::vector<ViewDefinition> stale;
    for (auto& v : wanted) {
        const std::string stored = storedSql(connection, v.name);
        if (!stored.empty() && stored != v.sql) stale.push_back(std::move(v));
    }
    std::vector<std::string> rebuilt;
    if (stale.empty()) return rebuilt;
    Transaction t(connection);
    for (const auto& v : stale) {
        replaceView(connection, v);
        rebuilt.push_back(v.name);
    }
    t.commit();
    return rebuilt;
}

}  // namespace db::schema
