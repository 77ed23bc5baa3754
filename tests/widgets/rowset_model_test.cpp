/*
 * Checks RowSetModel as a Qt item model over a db::RowSet or a db::Query. Appends, edits and
 * removes on the row set must reach views as rowsInserted, dataChanged and rowsRemoved with the
 * right row numbers. Moving the cursor emits currentRowChanged and marks that row's header. With a
 * query on the sample database, hand-set titles outlive a reopen with the same fields. Writes
 * through setData happen only after setEditable(true); yes/no columns show as 是/否, and a refused
 * write is reported through writeFailed while the query stays in Browse.
 */
#include "widgets/rowset_model.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "tests/widgets/sample_db.h"

namespace {

using widgets::RowSetModel;

// Adds a two-field row as a RowSet user would: append opens a new row, both fields are set, and
// post commits it. The test expects one rowsInserted for each call.
void appendRow(db::RowSet& rows, db::Value a, db::Value b) {
    rows.append();
    rows.field(0).set(std::move(a));
    rows.field(1).set(std::move(b));
    rows.post();
}

// Reads a cell through data() with its default display role, as a view would, and turns it into
// text. A null Value therefore compares as an empty string.
QString cell(const RowSetModel& model, int row, int column) {
    return model.data(model.index(row, column)).toString();
}

TEST(RowSetModel, FollowsInsertEditAndRemove) {
    db::RowSet rows({"名称", "数量"});
    RowSetModel model(rows);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    appendRow(rows, std::string("甲"), std::int64_t{3});
    appendRow(rows, std::string("乙"), 2.5);
    appendRow(rows, db::Value{}, std::int64_t{7});
    ASSERT_EQ(inserted.count(), 3);
    // The third insert reports first row 2, so new rows go at the end and rows count from 0.
    EXPECT_EQ(inserted.at(2).at(1).toInt(), 2);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(cell(model, 0, 0), "甲");
    EXPECT_EQ(cell(model, 0, 1), "3");
    EXPECT_EQ(cell(model, 1, 1), "2.5");
    EXPECT_EQ(cell(model, 2, 0), "");

    rows.moveTo(1);
    // The spy is cleared after moveTo, so only signals from this edit are counted. The last
    // dataChanged must then span row 1, ending at column 1.
    changed.clear();
    rows.field(1).set(std::int64_t{9});
    rows.post();
    ASSERT_FALSE(changed.isEmpty());
    const auto topLeft = changed.last().at(0).value<QModelIndex>();
    const auto bottomRight = changed.last().at(1).value<QModelIndex>();
    EXPECT_EQ(topLeft.row(), 1);
    EXPECT_EQ(bottomRight.row(), 1);
    EXPECT_EQ(bottomRight.column(), 1);
    EXPECT_EQ(cell(model, 1, 1), "9");

    rows.moveTo(0);
    // Removing row 0 moves 乙 up to row 0 and leaves two rows.
    rows.remove();
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.at(0).at(1).toInt(), 0);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(cell(model, 0, 0), "乙");
}

TEST(RowSetModel, CurrentRowMarkedInRowHeader) {
    db::RowSet rows({"名称", "数量"});
    // The rows are filled before the model exists, so only the moveTo below can emit
    // currentRowChanged.
    for (int i = 0; i < 4; ++i) appendRow(rows, std::to_string(i), std::int64_t{i});
    RowSetModel model(rows);
    QSignalSpy moved(&model, &RowSetModel::currentRowChanged);

    rows.moveTo(2);
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.at(0).at(0).toInt(), 2);
    // Only the current row's vertical header shows the ▶ mark; every other row header is empty
    // text.
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(model.headerData(r, Qt::Vertical).toString(), r == 2 ? "▶" : "") << r;
}

TEST(RowSetModel, TitlesSurviveReopenUntilFieldsChange) {
    widgets_test::SampleDb sample;
    db::Query query(sample.connection);
    query.open(widgets_test::SampleDb::kClasses);
    RowSetModel model(query);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "班号");
    // The title set by hand replaces the field name 班号 in the horizontal header of column 1.
    model.setTitle(1, "班级");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "班级");

    // While the query is closed, the model has no rows and no columns.
    query.close();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
    sample.connection.execute("DELETE FROM Class WHERE ID = 1");
    query.open();
    // Close and reopen each reset the model, which gives two resets. The reopen reruns the same
    // SQL without the deleted row, so there are 4 rows and row 0 is now 乙班. The title stays
    // because the fields are the same.
    EXPECT_EQ(resets.count(), 2);
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(cell(model, 0, 1), "乙班");
    EXPECT_EQ(model.title(1), "班级");

    // A different field list drops the kept titles, and both columns fall back to their field
    // names.
    query.open("SELECT 班号, ID FROM Class");
    EXPECT_EQ(model.title(0), "班号");
    EXPECT_EQ(model.title(1), "ID");
}

TEST(RowSetModel, EditableModelWritesBackToTable) {
    widgets_test::SampleDb sample;
    db::Query query(sample.connection);
    query.open(widgets_test::SampleDb::kClasses);
    RowSetModel model(query);
    const QModelIndex size = model.index(2, 2);

    // A new model is read-only: no editable flag, setData returns false, and the stored 人数 stays
    // 30.
    EXPECT_FALSE(model.flags(size) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(size, "33"));
    EXPECT_EQ(sample.text("SELECT 人数 FROM Class WHERE ID = 3"), "30");

    model.setEditable(true);
    EXPECT_TRUE(model.flags(size) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.setData(size, "33"));
    EXPECT_EQ(sample.text("SELECT 人数 FROM Class WHERE ID = 3"), "33");
    EXPECT_EQ(cell(model, 2, 2), "33");
    // After the write, the query's cursor is still on the edited row 2.
    EXPECT_EQ(query.rowNumber(), 2);

    // An empty QString is stored as SQL NULL, not as empty text, as typeof shows.
    EXPECT_TRUE(model.setData(model.index(0, 1), QString()));
    EXPECT_EQ(sample.connection.scalar("SELECT typeof(班号) FROM Class WHERE ID = 1"),
              db::Value(std::string("null")));
}

// A yes/no value shows as "是" or "否"; what is stored, and what an editor starts from, stay.
TEST(RowSetModel, YesNoFieldsShowInChineseAndTakeBothWords) {
    widgets_test::SampleDb sample;
    sample.connection.executeScript(
        "CREATE TABLE Flag (ID INTEGER PRIMARY KEY, 是否合班 BOOLEAN NOT NULL DEFAULT 0, 名称 "
        "TEXT);"
        "INSERT INTO Flag VALUES (1, 1, '是'), (2, 0, 'False');");
    db::Query query(sample.connection);
    query.open("SELECT * FROM Flag ORDER BY ID");
    RowSetModel model(query);
    model.setEditable(true);
    EXPECT_EQ(cell(model, 0, 1), "是");
    EXPECT_EQ(cell(model, 1, 1), "否");
    // The tooltip shows the same word as the cell, but EditRole gives True. An editor therefore
    // starts from the truth value, not from the word shown.
    EXPECT_EQ(model.data(model.index(0, 1), Qt::ToolTipRole).toString(), "是");
    EXPECT_EQ(model.data(model.index(0, 1), Qt::EditRole).toString(), "True");
    // The TEXT column holding 'False' is not turned into 否; only the BOOLEAN column is shown as
    // yes/no.
    EXPECT_EQ(cell(model, 1, 2), "False") << "a text column shows its text";
    EXPECT_EQ(sample.text("SELECT group_concat(是否合班) FROM Flag"), "1,0");

    // setData takes True/False as well as 是/否, and stores 1 or 0 in each case.
    EXPECT_TRUE(model.setData(model.index(1, 1), "True"));
    EXPECT_EQ(sample.text("SELECT 是否合班 FROM Flag WHERE ID = 2"), "1");
    EXPECT_TRUE(model.setData(model.index(0, 1), "False"));
    EXPECT_EQ(sample.text("SELECT 是否合班 FROM Flag WHERE ID = 1"), "0");
    EXPECT_TRUE(model.setData(model.index(0, 1), "是"));
    EXPECT_EQ(sample.text("SELECT 是否合班 FROM Flag WHERE ID = 1"), "1");
    EXPECT_TRUE(model.setData(model.index(0, 1), "否"));
    EXPECT_EQ(sample.text("SELECT 是否合班 FROM Flag WHERE ID = 1"), "0");
}

TEST(RowSetModel, FailedWriteIsReportedAndChangesNothing) {
    widgets_test::SampleDb sample;
    db::Query query(sample.connection);
    query.open(widgets_test::SampleDb::kJoined);
    RowSetModel model(query);
    model.setEditable(true);
    QSignalSpy failed(&model, &RowSetModel::writeFailed);

    // Writing column 1 of the kJoined query is refused. setData returns false and writeFailed
    // fires once with a message containing 不能写入. The query, the shown cell and the table row all
    // keep their old state.
    EXPECT_FALSE(model.setData(model.index(1, 1), "新班"));
    ASSERT_EQ(failed.count(), 1);
    EXPECT_TRUE(failed.at(0).at(0).toString().contains("不能写入"));
    EXPECT_EQ(query.state(), db::RowSet::State::Browse);
    EXPECT_EQ(cell(model, 1, 1), "乙班");
    EXPECT_EQ(sample.text("SELECT 班号 FROM Class WHERE ID = 2"), "乙班");
}

}  // namespace
