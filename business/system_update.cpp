/*
 * Upgrades an open database step by step inside one transaction and collects a message for each
 * step taken. Existence checks use one name list read at the start, except for the file identity
 * and the CrcTask column, which are asked of the file directly.
 */
#include "business/system_update.h"

#include "business/base_tables.h"
#include "db/schema.h"
#include "db/transaction.h"

namespace business {

std::vector<std::string> RunSystemUpdate(db::Connection& connection) {
    connection.ensureOpen();
    std::vector<std::string> messages;
    db::Transaction tx(connection);
    // Read once: what the run creates itself is not looked up again.
    const std::vector<std::string> names = connection.tableAndViewNames();
    if (!IsListedName(names, "CCLog")) {
        connection.executeScript(db::schema::kCreateLogTable);
        messages.push_back("建表CCLog成功");
    }
    // Asked directly rather than through the name list, which leaves out the program's own
    // bookkeeping such as the file's identity.
    if (!connection.hasObject(db::schema::kFileIdentityTable)) {
        connection.executeScript(db::schema::kEnsureFileIdentity);
        messages.push_back("建立文件标识成功");
    }
    if (!IsListedName(names, "TeacherNoTime")) {
        connection.executeScript(db::schema::kCreateWishTables);
        messages.push_back("建立不排时间表成功");
    }
    if (!IsListedName(names, "BellSchedule")) {
        connection.executeScript(db::schema::kCreateBellSchedule);
        messages.push_back("建立作息时间表成功");
    }
    if (!IsListedName(connection.columnNames("CrcTask"), "最少天数")) {
        connection.execute("ALTER TABLE CrcTask ADD COLUMN 最少天数 INTEGER NOT NULL DEFAULT 0");
        messages.push_back("增加排课任务最少天数成功");
    }
    if (const int created = CreateMissingCells(connection); created > 0)
        messages.push_back("新建课表单元" + std::to_string(created) + "个");
    // This runs on every call, so a repeated update still reports this step.
    connection.execute("UPDATE Curriculum SET 编号 = ID");
    messages.push_back("更新资源表编号成功");
    for (const auto& view : db::schema::countingViews(connection)) {
        if (IsListedName(names, view.name)) continue;
        connection.execute(view.sql);
        // The engine takes a view over a missing table; reading it proves the view works.
        connection.scalar("SELECT 1 FROM " + db::quoteName(view.name) + " LIMIT 0");
        messages.push_back("创建查询" + view.name + "成功");
    }
    for (const auto& name : db::schema::refreshCrosstabViews(connection))
        messages.push_back("重建查询" + name + "成功");
    // An exception before this point leaves the transaction uncommitted, so the caller sees no
    // partial upgrade.
    tx.commit();
    return messages;
}

}  // namespace business
