// The hints shown while a task is dragged are the engine's own answers: for many tasks of
// the demo college, every cell of a sample of rooms is tried with the engine (and rolled
// back) and compared with the hint, message included.
#include <gtest/gtest.h>

#include "business/demo_college.h"
#include "business/placement_hints.h"
#include "db/names.h"
#include "db/query.h"
#include "db/schema.h"
#include "db/transaction.h"
#include "tests/support/temp_dir.h"

namespace {

using business::DropHint;
using business::PlacementOutcome;

std::string nameOf(DropHint hint) {
    switch (hint) {
        case DropHint::Place: return "place";
        case DropHint::TeacherConflict: return "teacher";
        case DropHint::ClassConflict: return "class";
        case DropHint::Forbidden: return "forbidden";
        case DropHint::Taken: return "taken";
        case DropHint::NoPeriodsLeft: return "no periods left";
    }
    return "?";
}

TEST(PlacementHintsTest, AgreeWithTheEngineOnEveryCell) {
    testing_support::TempDir dir;
    const std::string path = dir.file("demo.dat");
    business::createCollege(path, business::CollegeKind::Demo);
    db::Connection c;
    c.setTarget(path, std::string(db::kDatabasePassword));
    c.open();

    db::Query q(c);
    // Every seventh task, and those of the kinds that take other paths: combined groups,
    // the placeholder teacher, nothing left to place.
    q.open("SELECT 编号 FROM CrcTask WHERE ID % 7 = 0 OR 是否合班 = 1 AND ID % 3 = 0 "
           "OR 主讲教师 = '0000000' OR 待排节 = 0 AND ID % 5 = 0");
    const auto tasks = q.columnTexts(0);
    q.open("SELECT 教室 FROM Room ORDER BY 教室 LIMIT 4");
    const auto rooms = q.columnTexts(0);
    const auto periods = db::schema::loadPeriods(c);
    ASSERT_GT(tasks.size(), 40u);

    business::TPlacementHints hints(c, "待定");
    business::TCrcDBProcess engine(c, "待定");
    business::TRoomCrcDBProcess cells(c);
    std::map<std::string, int> seen;
    for (const auto& code : tasks) {
        const business::TTaskHints hint = hints.ForTask(code);
        for (const auto& room : rooms) {
            for (const auto& period : periods) {
                business::TRoomCrc cell;
                cell.FRoom = room;
                cell.FPeriod = period.name;
                ASSERT_TRUE(cells.LoadCell(cell));
                const DropHint expected = hint.At(period.name, cell.FPlaced);
                ++seen[nameOf(expected)];

                db::Transaction trial(c);  // never committed: the engine's answer only
                business::TCrcTaskRemain task;
                task.FCode = code;
                std::string message;
                const PlacementOutcome outcome = engine.PlaceTask(task, cell, message);
                const std::string where = code + " " + room + " " + period.name + ": " + message;
                switch (outcome) {
                    case PlacementOutcome::Done:
                        EXPECT_EQ(nameOf(expected), "place") << where;
                        break;
                    case PlacementOutcome::NothingDone:
                        EXPECT_TRUE(expected == DropHint::Taken || expected == DropHint::NoPeriodsLeft)
                            << nameOf(expected) << " " << where;
                        break;
                    case PlacementOutcome::Refused:
                        EXPECT_EQ(nameOf(expected), message.rfind("教师冲突", 0) == 0 ? "teacher" : "class") << where;
                        EXPECT_EQ(hints.Message(hint.BlockerAt(period.name)), message) << where;
                        break;
                    case PlacementOutcome::Error:
                        ADD_FAILURE() << where;
                }
            }
        }
    }
    // The sample met every kind of answer.
    for (const char* kind : {"place", "teacher", "class", "taken", "no periods left"})
        EXPECT_GT(seen[kind], 0) << kind;
}

}  // namespace
