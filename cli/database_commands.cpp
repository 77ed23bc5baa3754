// Creating, describing and reading database files.
#include <cstdio>
#include <iostream>

#include "business/demo_college.h"
#include "business/working_context.h"
#include "cli/commands.h"
#include "cli/options.h"
#include "db/copy.h"
#include "db/names.h"
#include "db/query.h"
#include "db/server_rights.h"

namespace cli {

namespace {

// Used by query, so SQL given on the command line runs on a connection opened read-only with the
// database password.
void openReadOnly(db::Connection& c, const std::string& path) {
    c.setTarget(path, std::string(db::kDatabasePassword));
    c.openReadOnly();
}

// Keeps one value on one line and one column, whatever it holds.
std::string escaped(const std::string& text) {
    std::string out;
    for (char ch : text) {
        switch (ch) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out += ch;
        }
    }
    return out;
}

}  // namespace

int initCommand(const Args& args) {
    // The kind must be the second word and exactly one of the three flags.
    if (args.size() != 2) throw UsageError{"init takes a file and one of --demo, --large, --empty"};
    business::CollegeKind kind;
    if (args[1] == "--demo") kind = business::CollegeKind::Demo;
    else if (args[1] == "--large") kind = business::CollegeKind::Large;
    else if (args[1] == "--empty") kind = business::CollegeKind::Empty;
    else throw UsageError{"unknown kind: " + args[1]};
    business::createCollege(args[0], kind);
    std::cout << "created " << args[0] << '\n';
    return 0;
}

int copyCommand(const Args& args) {
    if (args.size() != 2) throw UsageError{"copy takes a source and a target"};
    db::Connection from;
    openFileToRead(from, args[0]);
    // Prints each table copyDatabase reports together with its row count, one tab-separated line
    // each.
    for (const auto& [table, rows] : db::copyDatabase(from, args[1], std::string(db::kDatabasePassword)))
        std::cout << table << '\t' << rows << '\n';
    return 0;
}

int serverInitCommand(const Args& args) {
    if (args.size() != 1) throw UsageError{"server-init takes one server database's URI"};
    // The first role returned is used in the password example and the last in the connection
    // example, so at least one role is expected back.
    const auto roles = db::initServerRights(args[0]);
    std::cout << "登录角色（角色\t教学部）：\n";
    for (const auto& role : roles)
        std::cout << role.name << '\t' << (role.deptId.empty() ? "教务处" : role.deptId + " " + role.dept) << '\n';
    std::cout << "本程序不保存密码。管理员为每个角色设密码，例如在 psql 中：ALTER ROLE \"" << roles.front().name
              << "\" PASSWORD '…';\n"
                 "各教学部以自己的角色连接，例如 postgresql://" << roles.back().name
              << "@主机/数据库；密码由使用者输入，或写在其 ~/.pgpass（主机:端口:数据库:角色:密码）。\n";
    return 0;
}

int infoCommand(const Args& args) {
    if (args.size() != 1) throw UsageError{"info takes one file"};
    db::Connection c;
    openFileToRead(c, args[0]);
    // Each context object reads its tables when it is built, so the lines below only print
    // members.
    const business::TVerType ver(c);
    const business::TCurrentTerm term(c);
    const business::TCurrentDept dept(c);

    std::cout << "学期\t" << term.FTermCode;
    if (!term.NoTermNotice().empty()) std::cout << '\t' << term.NoTermNotice();
    std::cout << '\n';
    std::cout << "教学部\t" << (dept.FDept.empty() ? "教务处" : dept.FDept) << '\n';
    std::cout << "版本\t" << ver.FVerName << '\t' << (ver.IsQueryEdition() ? "查询版" : "排课版")
              << '\n';
    std::string departments;
    for (const auto& d : dept.FDeptList) departments += (departments.empty() ? "" : ",") + d;
    std::cout << "教学部列表\t" << dept.FDeptList.size() << '\t' << departments << '\n';
    // The placed share is shown only when the Curriculum table exists.
    if (c.hasObject("Curriculum")) {
        const auto cells = db::toInteger(c.scalar("SELECT Count(*) FROM Curriculum"));
        const auto placed =
            db::toInteger(c.scalar("SELECT Count(*) FROM Curriculum WHERE 是否已排 = 1"));
        char share[32];
        // Zero cells print 0.0% instead of dividing; 37 placed of 50 cells prints 74.0%.
        std::snprintf(share, sizeof share, "%.1f%%", cells ? 100.0 * placed / cells : 0.0);
        std::cout << "已排单元\t" << placed << '/' << cells << '\t' << share << '\n';
    }
    // Then every table with its row count, each name quoted for the count query.
    for (const auto& table : c.tableNames())
        std::cout << table << '\t'
                  << db::toInteger(c.scalar("SELECT Count(*) FROM " + db::quoteName(table)))
                  << '\n';
    return 0;
}

int queryCommand(const Args& args) {
    if (args.size() != 2) throw UsageError{"query takes a file and one SQL statement"};
    db::Connection c;
    openReadOnly(c, args[0]);
    db::Query q(c);
    q.open(args[1]);
    // A header line of field names comes first, then one line per row, with every value escaped so
    // that each row stays on one line.
    for (int i = 0; i < q.fieldCount(); ++i)
        std::cout << (i ? "\t" : "") << escaped(q.fieldNames()[i]);
    std::cout << '\n';
    for (q.first(); !q.eof(); q.next()) {
        for (int i = 0; i < q.fieldCount(); ++i)
            std::cout << (i ? "\t" : "") << escaped(q.field(i).asText());
        std::cout << '\n';
    }
    return 0;
}

}  // namespace cli
