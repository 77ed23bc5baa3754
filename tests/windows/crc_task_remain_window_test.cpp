/*
 * Drives the window of tasks still to be placed on the demo program and checks its grid, title,
 * field filters, ordering and drag handling against direct COUNT and DISTINCT queries on
 * vCrcTaskRemain. open() stores the window pointer, and every helper finds children through it, so
 * each test calls open() first. A filter is made in steps: clickField opens the folded field list
 * if needed and toggles an item, then a value set in the value box is applied by
 * actFieldCommSelectedExecute or the key handler. An empty value, or clicking a checked item,
 * cancels it. An unset number filter reads -9, and the yes/no filter reads false.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDragMoveEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <set>

#include "tests/windows/demo_program.h"
#include "widgets/data_grid.h"
#include "windows/scheduling/crc_task_remain_window.h"
#include "windows/scheduling/task_drag.h"

namespace {

using testing_support::DemoProgram;
using windows::scheduling::TfrmCrcTaskRemain;

// Indexes into both the field list and the grid columns, as these tests use them. For example,
// item 6 is titled "6 教室要求" and item 7 is "7 排课人数".
constexpr int kCourse = 1;
constexpr int kPeriodsToPlace = 5;
constexpr int kRoomRequirement = 6;
constexpr int kGroupSize = 7;
constexpr int kCombined = 8;
constexpr int kWeeks = 9;

class CrcTaskRemainTest : public ::testing::Test {
protected:
    // window stays null until this runs, and child() dereferences it.
    TfrmCrcTaskRemain& open() {
        window = &program.open<TfrmCrcTaskRemain>("frmCrcTaskRemain");
        return *window;
    }
    template <typename T>
    T& child(const char* name) {
        return DemoProgram::child<T>(*window, name);
    }
    widgets::DataGrid& grid() { return child<widgets::DataGrid>("dgCrcTaskRemain"); }
    QListWidget& fields() { return child<QListWidget>("cklFieldList"); }
    QComboBox& valueBox() { return child<QComboBox>("cbbFieldComm"); }
    int rows() { return grid().rowSet().rowCount(); }
    // displayText returns the grid's shown text, so numbers come back as strings and are parsed
    // where needed.
    std::string cell(int row, int column) { return grid().rowSet().displayText(row, column); }
    std::string currentCode() { return cell(grid().rowSet().rowNumber(), 0); }

    // The caller's WHERE text is appended as it is. Only values passed in params are bound.
    int count(const std::string& where, const db::Params& params = {}) {
        return static_cast<int>(db::toInteger(program.connection().scalar(
            "SELECT COUNT(*) FROM vCrcTaskRemain WHERE " + where, params)));
    }
    // Gives one column's distinct values as a set, so they can be compared with the value box
    // regardless of order.
    std::set<std::string> distinct(const std::string& column, const std::string& where,
                                   const db::Params& params = {}) {
        db::Query q(program.connection());
        q.open("SELECT DISTINCT " + column + " FROM vCrcTaskRemain WHERE " + where, params);
        const auto texts = q.columnTexts(0);
        return {texts.begin(), texts.end()};
    }
    std::set<std::string> offered() {
        std::set<std::string> values;
        for (int i = 0; i < valueBox().count(); ++i)
            values.insert(valueBox().itemText(i).toStdString());
        return values;
    }

    // Some tasks ask for no room: the first value that is not empty.
    QString firstOffered() {
        for (int i = 0; i < valueBox().count(); ++i)
            if (!valueBox().itemText(i).isEmpty()) return valueBox().itemText(i);
        return {};
    }

    // A click on the list as the user makes it: the closed list opens on the first click.
    void clickField(int item) {
        // The closed list is about 21 px tall, well under 30. There the first click only opens it,
        // so a click on the current row comes first. The value box's popup is then hidden so it
        // does not stay open over the test.
        if (fields().height() < 30) window->cklFieldListClick(fields().currentRow());
        window->cklFieldListClick(item);
        valueBox().hidePopup();
    }
    void filterBy(int item, const QString& value) {
        clickField(item);
        valueBox().setEditText(value);
        window->actFieldCommSelectedExecute();
    }

    DemoProgram program;
    TfrmCrcTaskRemain* window = nullptr;
};

// By default only tasks with 待排节 > 0 are shown. The title is "待排课任务" plus the row count, e.g. 40
// rows give "待排课任务40". The check box toggles placed tasks in and out.
TEST_F(CrcTaskRemainTest, HidePlacedFollowsTheDatabase) {
    open();
    const int toPlace = count("待排节>0");
    const int all = count("1=1");
    ASSERT_LT(toPlace, all);  // the demo has fully placed tasks, or this proves nothing
    EXPECT_EQ(rows(), toPlace);
    EXPECT_EQ(window->windowTitle(), "待排课任务" + QString::number(toPlace));

    child<QCheckBox>("ckbHideFixedTask").click();
    EXPECT_EQ(rows(), all);
    EXPECT_EQ(window->windowTitle(), "待排课任务" + QString::number(all));
    child<QCheckBox>("ckbHideFixedTask").click();
    EXPECT_EQ(rows(), toPlace);

    // The lists offer the result's fields; no order is chosen yet.
    EXPECT_EQ(fields().count(), 11);
    EXPECT_EQ(fields().currentItem()->text(), "教室要求");
    EXPECT_EQ(child<QComboBox>("cbbOrderField").count(), 11);
    EXPECT_EQ(child<QComboBox>("cbbOrderField").currentText(), "");
}

TEST_F(CrcTaskRemainTest, FilterStartsAtTheActiveDepartment) {
    const std::string dept =
        db::toText(program.connection().scalar("SELECT MIN(教学部) FROM Dept"));
    // The department is set before open() because the first load already filters by it. Grid
    // column 10 holds the department.
    program.main->currentDept().FDept = dept;
    open();
    const int inDept = count("待排节>0 AND 教学部 = ?", {dept});
    ASSERT_GT(inDept, 0);
    ASSERT_LT(inDept, count("待排节>0"));
    EXPECT_EQ(rows(), inDept);
    for (int r = 0; r < rows(); ++r) ASSERT_EQ(cell(r, 10), dept);
}

// Choosing a field shows "选择过滤: 6 教室要求:". Applying a value shows the count plus " - 过滤: 6 教室要求
// <value>". A cancel shows " - 取消过滤:6 教室要求", with no space after the colon.
TEST_F(CrcTaskRemainTest, ChooseValueCancelTitlesShowTheCountOnce) {
    open();
    clickField(kRoomRequirement);
    EXPECT_EQ(window->windowTitle(), "选择过滤: 6 教室要求:");
    const QString value = firstOffered();
    ASSERT_FALSE(value.isEmpty());
    valueBox().setEditText(value);
    window->actFieldCommSelectedExecute();

    const int filtered = count("待排节>0 AND 教室要求 = ?", {value.toStdString()});
    ASSERT_LT(filtered, count("待排节>0"));
    const QString expected =
        "待排课任务" + QString::number(filtered) + " - 过滤: 6 教室要求 " + value;
    EXPECT_EQ(window->windowTitle(), expected);
    EXPECT_EQ(rows(), filtered);
    EXPECT_EQ(fields().item(kRoomRequirement)->checkState(), Qt::Checked);
    // Three reloads and an activation must leave the title as it was, so the description is added
    // once rather than piling up.
    for (int i = 0; i < 3; ++i) window->actGetCrcTaskFltToGridExecute();
    window->FormActivate();
    EXPECT_EQ(window->windowTitle(), expected);

    clickField(kRoomRequirement);
    const QString cancelled =
        "待排课任务" + QString::number(count("待排节>0")) + " - 取消过滤:6 教室要求";
    EXPECT_EQ(window->windowTitle(), cancelled);
    EXPECT_EQ(fields().item(kRoomRequirement)->checkState(), Qt::Unchecked);
    EXPECT_EQ(valueBox().currentText(), "");
    window->actGetCrcTaskFltToGridExecute();
    EXPECT_EQ(window->windowTitle(), cancelled);

    // Folding drops the description; the next load shows the bare count.
    window->actPanelExpandExecute();
    window->actGetCrcTaskFltToGridExecute();
    EXPECT_EQ(window->windowTitle(), "待排课任务" + QString::number(count("待排节>0")));
}

// The value list offers the distinct values left after the other filters: first every course of
// the shown tasks, with none selected (index -1), then only courses with the chosen room
// requirement. Once placed tasks are shown, the 待排节 condition drops out too.
TEST_F(CrcTaskRemainTest, ValueListOffersOnlyValuesPassingTheOtherFilters) {
    open();
    clickField(kCourse);
    EXPECT_EQ(offered(), distinct("课程", "待排节>0"));
    EXPECT_EQ(valueBox().currentIndex(), -1);

    clickField(kRoomRequirement);
    const QString room = firstOffered();
    valueBox().setEditText(room);
    window->actFieldCommSelectedExecute();
    clickField(kCourse);
    const auto expected = distinct("课程", "待排节>0 AND 教室要求 = ?", {room.toStdString()});
    ASSERT_LT(expected.size(), distinct("课程", "待排节>0").size());
    EXPECT_EQ(offered(), expected);

    // Placed tasks count too once they are shown.
    child<QCheckBox>("ckbHideFixedTask").click();
    clickField(kCourse);
    EXPECT_EQ(offered(), distinct("课程", "教室要求 = ?", {room.toStdString()}));
}

// Each case first filters by the first room, then leaves leftInBox in the box and applies it by a
// choice or a key. An empty box cancels, and so does two spaces with Backspace. Backspace that
// leaves "多", or the A key, keeps the filter.
TEST_F(CrcTaskRemainTest, AnEmptyValueCancelsTheFilter) {
    open();
    const int all = count("待排节>0");
    struct Case {
        const char* how;
        int key;  // 0: the value is chosen from the list
        QString leftInBox;
        bool cancels;
    };
    const Case cases[] = {
        {"choice", 0, "", true},
        {"Enter", Qt::Key_Return, "", true},
        {"Backspace", Qt::Key_Backspace, "  ", true},
        {"Delete", Qt::Key_Delete, "", true},
        {"Backspace with text left", Qt::Key_Backspace, "多", false},
        {"another key", Qt::Key_A, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        clickField(kRoomRequirement);
        const QString room = firstOffered();
        valueBox().setEditText(room);
        // Enter applies the typed value just as a choice does.
        window->cbbFieldCommKeyUp(Qt::Key_Enter);
        ASSERT_EQ(window->filterTask().FRoomRequirement, room.toStdString());
        const int filtered = rows();
        ASSERT_LT(filtered, all);

        valueBox().setEditText(c.leftInBox);
        if (c.key == 0)
            window->actFieldCommSelectedExecute();
        else
            window->cbbFieldCommKeyUp(c.key);
        if (c.cancels) {
            EXPECT_EQ(window->filterTask().FRoomRequirement, "");
            EXPECT_EQ(fields().item(kRoomRequirement)->checkState(), Qt::Unchecked);
            EXPECT_EQ(rows(), all);
            EXPECT_TRUE(window->windowTitle().endsWith(" - 取消过滤:6 教室要求"));
        } else {
            EXPECT_EQ(window->filterTask().FRoomRequirement, room.toStdString());
            EXPECT_EQ(rows(), filtered);
            // Clicking the checked item cancels its filter, so the next case starts unfiltered.
            clickField(kRoomRequirement);  // cancel for the next case
            ASSERT_EQ(rows(), all);
        }
    }
}

// Real key events go through the box's line edit. After Return filters, the box still lists every
// room requirement of the shown tasks, not just the chosen one. Select-all plus Backspace empties
// the box and cancels.
TEST_F(CrcTaskRemainTest, KeysTypedIntoTheValueBoxFilterAndCancel) {
    open();
    clickField(kRoomRequirement);
    const QString room = firstOffered();
    QLineEdit* edit = valueBox().lineEdit();
    edit->setText(room);  // typed: the test keyboard knows no Chinese keys
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(window->filterTask().FRoomRequirement, room.toStdString());
    EXPECT_EQ(rows(), count("待排节>0 AND 教室要求 = ?", {room.toStdString()}));
    EXPECT_EQ(valueBox().count(), static_cast<int>(distinct("教室要求", "待排节>0").size()));

    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(window->filterTask().FRoomRequirement, "");
    EXPECT_EQ(rows(), count("待排节>0"));
}

TEST_F(CrcTaskRemainTest, FieldListOpensOnAClickAndClosesWhenLeft) {
    open();
    // The open height depends on the window: 191 px in a 420 px window and 114 px in a 150 px one.
    // In both, leaving folds the list back to 21 px with the clicked item at the top.
    for (const auto& [windowHeight, openHeight] : {std::pair{420, 191}, std::pair{150, 114}}) {
        SCOPED_TRACE(windowHeight);
        window->resize(700, windowHeight);
        QApplication::processEvents();
        fields().scrollToItem(fields().item(kCourse), QAbstractItemView::PositionAtTop);
        // A click on the closed list only opens it. It picks the item that was on top and does not
        // check it.
        window->cklFieldListClick(kCourse);
        EXPECT_EQ(fields().height(), openHeight);
        EXPECT_EQ(window->selectedFieldIndex(), kCourse);  // the top item of the closed list
        EXPECT_EQ(fields().item(kCourse)->checkState(), Qt::Unchecked);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&fields(), &leave);
        EXPECT_EQ(fields().height(), 21);
        EXPECT_EQ(fields().indexAt(QPoint(1, 1)).row(), kCourse);
    }
}

// With room and group-size filters both set, cancelling group size resets FGroupSize to -9. The
// field list and value box then move to the room filter, which is still in force, showing its
// value.
TEST_F(CrcTaskRemainTest, CancellingOneOfTwoFiltersKeepsTheOther) {
    open();
    clickField(kRoomRequirement);
    const std::string room = firstOffered().toStdString();
    valueBox().setEditText(QString::fromStdString(room));
    window->actFieldCommSelectedExecute();
    clickField(kGroupSize);
    const QString size = firstOffered();
    valueBox().setEditText(size);
    window->actFieldCommSelectedExecute();
    ASSERT_EQ(rows(), count("待排节>0 AND 教室要求 = ? AND 排课人数 = ?",
                            {room, std::int64_t{size.toInt()}}));
    ASSERT_EQ(window->selectedFieldIndex(), kGroupSize);

    // Cancelling the field being worked on hands the box to the filter still active.
    clickField(kGroupSize);
    EXPECT_EQ(window->filterTask().FGroupSize, -9);
    EXPECT_EQ(window->filterTask().FRoomRequirement, room);
    EXPECT_EQ(window->selectedFieldIndex(), kRoomRequirement);
    EXPECT_EQ(fields().currentRow(), kRoomRequirement);
    EXPECT_EQ(valueBox().currentText().toStdString(), room);
    EXPECT_EQ(rows(), count("待排节>0 AND 教室要求 = ?", {room}));
    EXPECT_TRUE(window->windowTitle().endsWith(" - 取消过滤:7 排课人数"));

    clickField(kRoomRequirement);
    EXPECT_EQ(rows(), count("待排节>0"));
    EXPECT_EQ(valueBox().currentText(), "");
}

// Each refused text raises one error dialog titled 系统消息 that quotes the text. All filters stay
// unset, the item stays unchecked, and the title and rows are unchanged.
TEST_F(CrcTaskRemainTest, BadNumbersAndYesNoValuesAreRefused) {
    open();
    const struct {
        int field;
        QString text;
    } bad[] = {{kGroupSize, "abc"}, {kWeeks, "1x"}, {kCombined, "maybe"}};
    for (const auto& c : bad) {
        SCOPED_TRACE(c.text.toStdString());
        clickField(c.field);
        const QString titleBefore = window->windowTitle();
        const auto before = program.dialogs.shown.size();
        valueBox().setEditText(c.text);
        window->actFieldCommSelectedExecute();
        ASSERT_EQ(program.dialogs.shown.size(), before + 1);
        EXPECT_EQ(program.dialogs.shown.back().kind, "error");
        EXPECT_EQ(program.dialogs.shown.back().title, "系统消息");
        EXPECT_TRUE(program.dialogs.shown.back().text.contains(c.text));
        EXPECT_EQ(window->filterTask().FGroupSize, -9);
        EXPECT_EQ(window->filterTask().FWeeksToPlace, -9);
        EXPECT_FALSE(window->filterTask().FIsCombined);
        EXPECT_EQ(fields().item(c.field)->checkState(), Qt::Unchecked);
        EXPECT_EQ(window->windowTitle(), titleBefore);
        EXPECT_EQ(rows(), count("待排节>0"));
    }

    // The yes/no field takes numbers and the words True and False.
    const int combined = count("待排节>0 AND 是否合班 = 1");
    ASSERT_GT(combined, 0);
    // "True", "true", "-1" and "1" each count as yes. Each filter is cancelled with "" before the
    // next one.
    for (const QString yes : {"True", "true", "-1", "1"}) {
        SCOPED_TRACE(yes.toStdString());
        filterBy(kCombined, yes);
        EXPECT_TRUE(window->filterTask().FIsCombined);
        EXPECT_EQ(rows(), combined);
        filterBy(kCombined, "");
    }
    filterBy(kCombined, "False");
    EXPECT_FALSE(window->filterTask().FIsCombined);
    // Exactly three messages exist, so none of the accepted values and neither "False" nor the
    // cancels raised one.
    EXPECT_EQ(program.dialogs.messages().size(), 3u);  // only the three refusals above
}

// Folding shrinks the window to 58 px, shows ▼, hides the grid and titles it "待排课任务" alone.
// Unfolding gives back exactly the height from before, whether that was 450 or 300.
TEST_F(CrcTaskRemainTest, FoldingAndUnfoldingRestoreTheHeight) {
    open();
    auto& button = child<QToolButton>("bbtnPanelExpert");
    for (const int height : {450, 300}) {
        SCOPED_TRACE(height);
        window->resize(700, height);
        QApplication::processEvents();
        ASSERT_EQ(window->height(), height);
        button.click();
        EXPECT_EQ(window->height(), 58);
        EXPECT_EQ(button.text(), "▼");
        EXPECT_EQ(window->windowTitle(), "待排课任务");
        EXPECT_FALSE(grid().isVisible());
        button.click();
        EXPECT_EQ(window->height(), height);
        EXPECT_EQ(button.text(), "▲");
        EXPECT_TRUE(grid().isVisible());
    }
}

TEST_F(CrcTaskRemainTest, ActivationSelectsTheTaskToLocate) {
    open();
    ASSERT_GT(rows(), 10);
    const std::string wanted = cell(rows() - 3, 0);
    // The lowest code among fully placed tasks, which the default filter hides.
    const std::string hidden = db::toText(
        program.connection().scalar("SELECT MIN(编号) FROM vCrcTaskRemain WHERE 待排节 <= 0"));
    ASSERT_NE(currentCode(), wanted);

    // An activation, whether a real WindowActivate event or a direct FormActivate call, moves to
    // the requested task and clears the request.
    program.main->taskToLocate() = wanted;
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(window, &activate);
    EXPECT_EQ(currentCode(), wanted);
    EXPECT_EQ(program.main->taskToLocate(), "");

    // A task the list does not show leaves the row where it was.
    program.main->taskToLocate() = hidden;
    window->FormActivate();
    EXPECT_EQ(currentCode(), wanted);
    EXPECT_EQ(program.main->taskToLocate(), "");
}

// A drag entering the grid is accepted but moves nothing until this window starts one. After
// dgCrcTaskRemainStartDrag, only the first move selects the row under the pointer and sets the
// title to its first four cells joined by spaces. A point past the columns is refused, and a drop
// on the grid changes neither rows nor selection.
TEST_F(CrcTaskRemainTest, FirstDragOverOwnGridSelectsTheRowUnderThePointer) {
    open();
    window->resize(1000, 450);
    QApplication::processEvents();
    auto& view = grid();
    QWidget* viewport = view.viewport();
    // The centre of a row's column 1, in viewport coordinates, as the drag events expect.
    auto at = [&](int row) { return view.visualRect(view.model()->index(row, 1)).center(); };
    const auto mime = windows::scheduling::taskCodeMimeData(QString::fromStdString(cell(2, 0)));
    const QString title = window->windowTitle();

    QDragEnterEvent enter(at(2), Qt::CopyAction, mime.get(), Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &enter);
    ASSERT_TRUE(enter.isAccepted());
    EXPECT_EQ(window->windowTitle(), title);  // no drag of ours started: nothing moves
    EXPECT_EQ(view.rowSet().rowNumber(), 0);

    window->dgCrcTaskRemainStartDrag();
    QDragMoveEvent first(at(4), Qt::CopyAction, mime.get(), Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &first);
    EXPECT_TRUE(first.isAccepted());
    EXPECT_EQ(view.rowSet().rowNumber(), 4);
    const QString fourFields =
        QString::fromStdString(cell(4, 0) + " " + cell(4, 1) + " " + cell(4, 2) + " " + cell(4, 3));
    EXPECT_EQ(window->windowTitle(), fourFields);

    QDragMoveEvent later(at(6), Qt::CopyAction, mime.get(), Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &later);
    EXPECT_TRUE(later.isAccepted());
    EXPECT_EQ(view.rowSet().rowNumber(), 4);
    EXPECT_EQ(window->windowTitle(), fourFields);

    const QPoint pastTheColumns(viewport->width() - 2, at(6).y());
    ASSERT_FALSE(view.indexAt(pastTheColumns).isValid());
    QDragMoveEvent outside(pastTheColumns, Qt::CopyAction, mime.get(), Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &outside);
    EXPECT_FALSE(outside.isAccepted());

    const int before = rows();
    QDropEvent drop(QPointF(at(6)), Qt::CopyAction, mime.get(), Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &drop);
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(view.rowSet().rowNumber(), 4);
    EXPECT_EQ(window->windowTitle(), fourFields);
}

TEST_F(CrcTaskRemainTest, PlainClickSelectsTheRow) {
    open();
    auto& view = grid();
    const QPoint point = view.visualRect(view.model()->index(3, 1)).center();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, point);
    EXPECT_EQ(view.rowSet().rowNumber(), 3);
}

TEST_F(CrcTaskRemainTest, OrderFieldAndDirectionSortTheList) {
    open();
    // Reads column 5 (periods to place) of every row as integers.
    auto column = [&] {
        std::vector<std::int64_t> values;
        for (int r = 0; r < rows(); ++r) values.push_back(std::stoll(cell(r, kPeriodsToPlace)));
        return values;
    };
    const auto unordered = column();
    ASSERT_FALSE(std::is_sorted(unordered.begin(), unordered.end()));
    const int all = rows();
    auto& order = child<QComboBox>("cbbOrderField");
    order.setCurrentIndex(kPeriodsToPlace);
    // setCurrentIndex alone does not emit activated, so the signal is emitted by hand as a user
    // choice would.
    emit order.activated(kPeriodsToPlace);
    const auto ascending = column();
    EXPECT_TRUE(std::is_sorted(ascending.begin(), ascending.end()));
    EXPECT_EQ(rows(), all);

    // Ticking the check box turns the same ordering to descending without changing the field.
    child<QCheckBox>("ckbOrderAsc").click();
    const auto descending = column();
    EXPECT_TRUE(std::is_sorted(descending.rbegin(), descending.rend()));
    EXPECT_NE(ascending, descending);
}

TEST_F(CrcTaskRemainTest, Screenshot) {
    open();
    window->resize(760, 420);
    clickField(kCourse);
    QApplication::processEvents();
    DemoProgram::saveScreenshot(*window, "crc_task_remain.png");
    // The widths follow the font: a five-digit task code fits its column.
    EXPECT_GE(grid().columnWidth(0), grid().fontMetrics().horizontalAdvance(QStringLiteral("10001")));
    EXPECT_GE(grid().columnWidth(1), 150);
    EXPECT_EQ(grid().model()->headerData(7, Qt::Horizontal).toString(), "人数");
}

}  // namespace
