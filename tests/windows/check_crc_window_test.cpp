// The check window on the demo college.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "db/query.h"
#include "tests/windows/demo_program.h"
#include "widgets/data_grid.h"
#include "widgets/grouped_check_list.h"
#include "windows/scheduling/check_crc_window.h"
#include "windows/scheduling/room_timetable_window.h"

namespace {

using testing_support::DemoProgram;
using windows::scheduling::TfrmCheckCrc;

// Fixture on the demo program. lines() turns a GroupedCheckList into plain strings so that whole
// sections can be compared in one step.
class CheckCrcTest : public ::testing::Test {
protected:
    db::Connection& db() { return program.connection(); }
    // The lines of a list, headers as "# header", ticked lines as they are, unticked "- line",
    // lines that take no tick "= line".
    std::vector<std::string> lines(widgets::GroupedCheckList& list) {
        std::vector<std::string> texts;
        for (int r = 0; r < list.count(); ++r) {
            const std::string text = list.item(r)->text().toStdString();
            // A header's text starts with an open mark and a space, and everything up to the first
            // space is dropped. Other items with no CheckStateRole data take no tick and get '= '.
            // Ticked items stay bare and unticked items get '- '.
            if (list.isHeader(r))
                texts.push_back("# " + text.substr(text.find(' ') + 1));  // without the open mark
            else
                texts.push_back((!list.item(r)->data(Qt::CheckStateRole).isValid() ? "= "
                                 : list.item(r)->checkState() == Qt::Checked       ? ""
                                                                                   : "- ") +
                                text);
        }
        return texts;
    }
    DemoProgram program;
};

TEST_F(CheckCrcTest, TheDemoCollegeChecksCleanAndAChangedCounterIsReported) {
    auto& w = program.open<TfrmCheckCrc>("frmCheckCrc");
    // Conflict check on the unchanged demo data: each of the three sections reports that nothing
    // was found.
    w.actConflictExecute();
    // A clean section says so.
    EXPECT_EQ(lines(w.conflictList()),
              (std::vector<std::string>{"# 教师冲突", "= 未发现问题", "# 班级冲突", "= 未发现问题",
                                        "# 不排时间", "= 未发现问题"}));
    w.actCheckExecute();
    EXPECT_EQ(lines(w.checkList()),
              (std::vector<std::string>{"# 课表检查", "= 未发现问题", "# 排课任务检查",
                                        "= 未发现问题", "# 开课任务检查", "= 未发现问题"}));

    // The task has lessons both placed and still to place, so 待排节 stays at zero or above after
    // being lowered by one.
    const std::string task = db::toText(db().scalar("SELECT 编号 FROM CrcTask WHERE 已排节 > 0 AND 待排节 > 0 LIMIT 1"));
    db().execute("UPDATE CrcTask SET 已排节 = 已排节 + 1, 待排节 = 待排节 - 1 WHERE 编号 = ?", {task});
    const auto placed = db::toInteger(db().scalar("SELECT 已排节 FROM CrcTask WHERE 编号 = ?", {task}));
    w.actCheckExecute();
    // The raised counter no longer agrees with the timetable. For example, with 已排节 raised to 5,
    // the timetable check reports 5 marked but 4 found. The task check reports 4 placed against 5
    // registered, as 少排. The lines are numbered [1] and [2] across sections.
    EXPECT_EQ(lines(w.checkList()),
              (std::vector<std::string>{"# 课表检查",
                                        "[1] " + task + ", 已排标记 " + std::to_string(placed) +
                                            " 节，课表中找到 " + std::to_string(placed - 1) + " 节",
                                        "# 排课任务检查",
                                        "[2] " + task + ", 课表中已排 " +
                                            std::to_string(placed - 1) + " 节，任务中却登记已排 " +
                                            std::to_string(placed) + " 节，少排",
                                        "# 开课任务检查", "= 未发现问题"}));
    // The check button is enabled again after the run.
    EXPECT_TRUE(DemoProgram::child<QPushButton>(w, "bbtnCheck").isEnabled());
}

TEST_F(CheckCrcTest, ConflictsOfClassesAreListedThoseOfThePlaceholderTeacherNot) {
    // A second lesson of a placed placeholder task in the same period, in a free room.
    db::Query cell(db());
    cell.open("SELECT c.排课任务编号, c.节时 FROM Curriculum c JOIN CrcTask t ON t.编号 = c.排课任务编号 "
              "WHERE c.是否已排 = 1 AND t.主讲教师 = '0000000' LIMIT 1");
    ASSERT_FALSE(cell.isEmpty());
    // A free cell in the same period gets the same task, so that task's classes and its
    // placeholder teacher are booked twice in one period.
    db().execute("UPDATE Curriculum SET 是否已排 = 1, 排课任务编号 = ? WHERE ID = (SELECT ID FROM Curriculum "
                 "WHERE 节时 = ? AND 是否已排 = 0 LIMIT 1)",
                 {cell["排课任务编号"].value(), cell["节时"].value()});
    auto& w = program.open<TfrmCheckCrc>("frmCheckCrc");
    w.actConflictExecute();
    const auto found = lines(w.conflictList());
    ASSERT_GE(found.size(), 4u);
    EXPECT_EQ(found[0], "# 教师冲突");
    EXPECT_EQ(found[1], "= 未发现问题");
    EXPECT_EQ(found[2], "# 班级冲突");
    // The teacher section stays clean even though the placeholder teacher is booked twice. The
    // class section names the clash with 在2冲突2条.
    EXPECT_NE(found[3].find(" 在2冲突2条"), std::string::npos) << found[3];
}

TEST_F(CheckCrcTest, RewritesShowWhatTheyWalkedAndChanged) {
    auto& w = program.open<TfrmCheckCrc>("frmCheckCrc");
    // Cells with their task's remark already, so that the rewrite has few rows to write.
    db().execute("UPDATE Curriculum SET 备注 = (SELECT 备注 FROM CrcTask WHERE 编号 = Curriculum.排课任务编号) "
                 "WHERE 是否已排 = 1");
    // One placed task gets the old group name 旧名, so the rewrite shows whether it renames the
    // task.
    const std::string task = db::toText(db().scalar("SELECT 排课任务编号 FROM Curriculum WHERE 是否已排 = 1 LIMIT 1"));
    db().execute("UPDATE CrcTask SET 排课班 = '旧名' WHERE 编号 = ?", {task});
    const auto tasks = db::toInteger(db().scalar("SELECT Count(*) FROM CrcTask"));
    const auto cells = db::toInteger(db().scalar("SELECT Count(*) FROM Curriculum"));
    // The combined tasks of the demo carry their codes with a comma at the end.
    const auto trailing = db::toInteger(db().scalar("SELECT Count(*) FROM CrcTask WHERE 任务编号 LIKE '%,'"));
    ASSERT_GT(trailing, 0);

    // Task rewrite only. The label reports all tasks walked and the trailing-comma tasks changed,
    // and the check grid then lists the tasks.
    w.bbtnReBuildCPTCTClick();
    auto& label = DemoProgram::child<QLabel>(w, "lblReBuild");
    EXPECT_EQ(label.text().toStdString(), "重写任务：排课任务 " + std::to_string(tasks) + " 条，改写排课任务 " +
                                              std::to_string(trailing) + " 条、开课任务 0 条");
    EXPECT_EQ(db::toText(db().scalar("SELECT 排课班 FROM CrcTask WHERE 编号 = ?", {task})), "旧名")
        << "neither box ticked: the name stays";
    EXPECT_EQ(w.checkGrid().rowSet().rowCount(), tasks);
    EXPECT_EQ(w.checkGrid().rowSet().fieldNames()[1], "编号");
    EXPECT_GE(w.referGrid().rowSet().rowCount(), 1) << "the course-plan tasks of the first task";

    // With ckbModiCrcName ticked, the name is rewritten. One cell's weight is set to something
    // other than 100, so the cell rewrite has a value to put back.
    DemoProgram::child<QCheckBox>(w, "ckbModiCrcName").setChecked(true);
    db().execute("UPDATE Curriculum SET 排课权重 = 5 WHERE ID = (SELECT min(ID) FROM Curriculum WHERE 是否已排 = 1)");
    w.actReBuildAllExecute();
    EXPECT_NE(db::toText(db().scalar("SELECT 排课班 FROM CrcTask WHERE 编号 = ?", {task})), "旧名");
    EXPECT_EQ(w.checkGrid().rowSet().rowCount(), cells) << "the cells walked last";
    // After the full rewrite, every placed cell has weight 100.
    EXPECT_EQ(db::toInteger(db().scalar("SELECT Count(*) FROM Curriculum WHERE 是否已排 = 1 AND 排课权重 <> 100")), 0);
    // A second full run changes nothing, so both counts of changes read 0, and the label now has a
    // second line for the cells.
    w.actReBuildAllExecute();
    EXPECT_EQ(label.text().toStdString(), "重写任务：排课任务 " + std::to_string(tasks) +
                                              " 条，改写排课任务 0 条、开课任务 0 条\n重写课表：课表单元 " +
                                              std::to_string(cells) + " 个，改写 0 个")
        << "a second run finds nothing to change";
    EXPECT_TRUE(DemoProgram::child<QPushButton>(w, "bbtnReBuildAll").isEnabled());
    w.actCheckExecute();
    EXPECT_EQ(lines(w.checkList()),
              (std::vector<std::string>{"# 课表检查", "= 未发现问题", "# 排课任务检查",
                                        "= 未发现问题", "# 开课任务检查", "= 未发现问题"}))
        << "rewritten, the college checks clean";
}

TEST_F(CheckCrcTest, OpensFromTheRoomTimetableAndShowsItsLists) {
    auto& room = program.open<windows::scheduling::TfrmRoomCrc>("frmRoomCrc");
    DemoProgram::child<QPushButton>(room, "bbtnCheckCrc").click();
    auto* w = qobject_cast<TfrmCheckCrc*>(program.main->findWindow("frmCheckCrc"));
    ASSERT_NE(w, nullptr);
    // Two tasks get a changed student count, so the check list gets lines beyond its section
    // headers.
    db().execute("UPDATE CrcTask SET 排课人数 = 排课人数 + 1 WHERE 编号 IN (SELECT 编号 FROM CrcTask ORDER BY 编号 LIMIT 2)");
    w->actCheckExecute();
    DemoProgram::child<QTabWidget>(*w, "pcCheckCrc").setCurrentIndex(1);
    w->resize(720, 420);
    QApplication::processEvents();
    DemoProgram::saveScreenshot(*w, "check_window.png");
    EXPECT_GT(w->checkList().count(), 3);
}

}  // namespace
