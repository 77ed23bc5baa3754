#pragma once
// Bringing B's content into A after a compare: the differing values of an unequal row
// (update, restricted to A rows whose chosen column is null, filled, false, true or zero),
// a row only B holds (insert), and a mark on a row only A holds (mark deleted). Rows are
// read afresh from both files by their keys; every value is bound, every column name comes
// from the compare's own column lists. B is never changed. Tasks and cells brought into A keep
// A's counters true: the counters of every task an update or insert of CrcTask or Curriculum
// touches are set from A's placed cells (RecountTasks), so that a replay of B's log after or
// before it moves them from there.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "business/table_compare.h"
#include "db/connection.h"

namespace business {

// The restriction an update is held to when it is on: A's value in `column` must be
// "Null" (null or empty text), "not Null", "False", "True" or "=0"; any other type passes.
// No column chosen (empty) restricts nothing.
struct TUpdateRestriction {
    bool on = false;
    std::string column;
    std::string type;
};
bool RestrictionPasses(const db::Value& value, const std::string& type);

enum class TMergeOutcome {
    Done,
    Refused,        // the restriction did not pass; A unchanged
    NotApplicable,  // the row is not of the operation's category
    AlreadyInA,     // insert: A already holds the key; says nothing
};

struct TMergeStep {
    TMergeOutcome outcome = TMergeOutcome::NotApplicable;
    std::string status;  // for the status bar; empty when nothing is to be said
    std::string note;    // a line for the list of differences, or empty
};

struct TMergeBatch {
    int count = 0;
    std::vector<std::string> notes;  // rejections of the restriction, insert lines
    std::string status;              // "批量更新" / "批量插入" + count + "条记录"
};

class TCompareMerge {
public:
    TCompareMerge(db::Connection& a, db::Connection& b, const TCompareResult& compare);

    // Unequal rows only: copies B's values of the named columns (A's names; never the first
    // column) where they differ from A's. Done: "更新记录号" + key; NotApplicable: LineID +
    // " 非可更新记录！"; Refused: key + "项" + column + "非" + type, as status and note.
    TMergeStep UpdateFromB(std::int64_t lineId, const std::vector<std::string>& columns,
                           const TUpdateRestriction& restriction);
    // Rows only in B: A gets B's whole row. Done: "插入记录号" + key, and the note key field
    // + ":" + key + " 记录被插入主表"; NotApplicable: LineID + " 记录不需插入！".
    TMergeStep InsertFromB(std::int64_t lineId);
    // Rows only in A: "*" before the value of the first text column (the second column, else
    // the first, else the last column), keeping a value that fills its declared width at its
    // length. Done: "标记删除" + key; any other row: NotApplicable and nothing said.
    TMergeStep MarkDeleted(std::int64_t lineId);

    // The unequal (UpdateAll) or only-in-B (InsertAll) rows among these, in the order given,
    // in one transaction; the others are passed over. `progress` hears each LineID done.
    TMergeBatch UpdateAll(const std::vector<std::int64_t>& lineIds,
                          const std::vector<std::string>& columns,
                          const TUpdateRestriction& restriction,
                          const std::function<void(int)>& progress = {});
    TMergeBatch InsertAll(const std::vector<std::int64_t>& lineIds,
                          const std::function<void(int)>& progress = {});

private:
    // The rows of that category among these, in one transaction; "what" + count + "条记录".
    TMergeBatch batch(const std::vector<std::int64_t>& lineIds, const char* comp, const char* what,
                      const std::function<void(int)>& progress,
                      const std::function<TMergeStep(std::int64_t)>& step);
    const TCompareResult::Line& line(std::int64_t lineId) const;
    int columnPosition(const std::string& column) const;
    db::Row readRow(db::Connection& c, const db::Value& key, const char* side);
    // The counters of the tasks these rows name, from A's cells (CrcTask and Curriculum only).
    void recountTasks(const std::vector<const db::Row*>& rows);

    db::Connection& a_;
    db::Connection& b_;
    const TCompareResult& compare_;
    std::string table_;  // quoted
    std::string key_;    // quoted
    int taskColumn_ = -1;  // the column naming a task whose counters follow A's cells
};

}  // namespace business
