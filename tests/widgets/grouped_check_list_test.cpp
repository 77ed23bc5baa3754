/*
 * Tests GroupedCheckList, where each added line starting with "//" becomes a heading and the lines
 * after it, up to the next heading, form its group. By default a heading is bold, has no check box
 * and carries an open or closed mark; clicking it hides or shows its group. With
 * setTicksGroups(true) a heading has no mark and a check box instead, and clicking it gives its
 * group's lines the heading's new state. The fixture sizes and shows the widget so clicks land on
 * real item rectangles.
 */
#include "widgets/grouped_check_list.h"

#include <gtest/gtest.h>

#include <QTest>
#include <vector>

namespace {

using widgets::GroupedCheckList;

struct CheckListTest : ::testing::Test {
    CheckListTest() {
        // Rows 0 and 3 are headings, rows 1 and 2 form the 一年级 group and row 4 the 二年级 group.
        list.addItems({"//一年级", "语文", "数学", "//二年级", "英语"});
        list.resize(200, 200);
        list.show();
    }

    // Clicks the centre of the row's on-screen rectangle, in viewport coordinates.
    void clickRow(int row) {
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                          list.visualItemRect(list.item(row)).center());
    }

    GroupedCheckList list;
};

TEST_F(CheckListTest, HeadersOpenAndCloseTheirGroup) {
    EXPECT_EQ(list.item(0)->text(), "▾ 一年级");
    EXPECT_TRUE(list.item(0)->font().bold());
    EXPECT_FALSE(list.item(0)->flags() & Qt::ItemIsUserCheckable);
    EXPECT_TRUE(list.item(1)->flags() & Qt::ItemIsUserCheckable);

    clickRow(0);
    EXPECT_EQ(list.item(0)->text(), "▸ 一年级");
    EXPECT_FALSE(list.isGroupOpen(0));
    EXPECT_TRUE(list.item(1)->isHidden());
    EXPECT_TRUE(list.item(2)->isHidden());
    EXPECT_FALSE(list.item(3)->isHidden());
    EXPECT_FALSE(list.item(4)->isHidden());

    // Each group keeps its own open state: reopening group 0 afterwards leaves group 3 closed.
    clickRow(3);
    EXPECT_TRUE(list.item(4)->isHidden());
    clickRow(0);
    EXPECT_FALSE(list.item(1)->isHidden());
    EXPECT_FALSE(list.item(2)->isHidden());
    EXPECT_TRUE(list.item(4)->isHidden());
    EXPECT_EQ(list.item(0)->text(), "▾ 一年级");
}

TEST_F(CheckListTest, CheckedItemsInOrder) {
    EXPECT_TRUE(list.checkedItems().isEmpty());
    list.item(4)->setCheckState(Qt::Checked);
    list.item(2)->setCheckState(Qt::Checked);
    // Closing a group only hides its lines, so checkedItems still reports them, in row order.
    list.setGroupOpen(3, false);  // a closed group still counts
    EXPECT_EQ(list.checkedItems(), QStringList({"数学", "英语"}));
    EXPECT_EQ(list.checkedText("、"), "数学、英语");

    // Only the checkable lines change here, since headings have no check box in this mode.
    list.setAllChecked(true);
    EXPECT_EQ(list.checkedItems(), QStringList({"语文", "数学", "英语"}));
    list.setAllChecked(false);
    EXPECT_EQ(list.checkedText(","), "");
}

TEST(GroupedCheckListTicks, AClickTicksTheLineAndAHeadingItsGroup) {
    GroupedCheckList list;
    // The mode is set before the items are added.
    list.setTicksGroups(true);
    list.addItems({"//请选择", "//一年级", "语文", "数学", "//二年级", "英语"});
    list.resize(200, 200);
    list.show();
    std::vector<int> toggled;
    QObject::connect(&list, &GroupedCheckList::itemToggled, [&](int row) { toggled.push_back(row); });
    auto click = [&](int row) {
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(row)).center());
    };

    EXPECT_EQ(list.item(1)->text(), "一年级") << "no open or closed mark: groups stay open";
    EXPECT_EQ(list.item(1)->checkState(), Qt::Unchecked);
    click(2);  // the text, not the box
    EXPECT_EQ(list.checkedItems(), QStringList({"语文"}));
    // The heading goes from unchecked to checked and both of its lines follow, including the one
    // that was already checked.
    click(1);
    EXPECT_EQ(list.checkedItems(), QStringList({"语文", "数学"}));
    EXPECT_EQ(list.item(5)->checkState(), Qt::Unchecked) << "the group ends at the next heading";
    click(1);
    EXPECT_TRUE(list.checkedItems().isEmpty());
    // Heading 0 is directly followed by heading 1, so its group is empty and only the heading
    // itself changes; headings never appear in checkedItems.
    click(0);  // a heading without lines
    EXPECT_EQ(list.item(0)->checkState(), Qt::Checked);
    EXPECT_TRUE(list.checkedItems().isEmpty());
    // itemToggled fires once per click with the clicked row, not once for each group line the
    // click changed.
    EXPECT_EQ(toggled, (std::vector<int>{2, 1, 1, 0}));

    list.setCurrentRow(5);
    // The space key toggles the current row just as a click does.
    QTest::keyClick(&list, Qt::Key_Space);
    EXPECT_EQ(list.checkedItems(), QStringList({"英语"}));
    list.setAllChecked(true);
    EXPECT_EQ(list.item(4)->checkState(), Qt::Checked) << "headings too";
    list.setAllChecked(false);
    EXPECT_EQ(list.item(0)->checkState(), Qt::Unchecked);
}

}  // namespace
