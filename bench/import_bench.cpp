// Importing a sheet of 5,000 course-plan lines: reading the workbook, taking its records
// into the import template and saving them into the staging table; once as the headless
// tool does it, once through the wizard on the demo college, preview grid included.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QSpinBox>
#include <filesystem>

#include "business/course_plan_import.h"
#include "business/data_table_file.h"
#include "db/names.h"
#include "db/schema.h"
#include "spreadsheet/workbook.h"
#include "tests/windows/demo_program.h"
#include "windows/tools/import_wizard_window.h"

namespace {

constexpr int kLines = 5000;

// Shared by both benchmarks: the workbook, a new database with two Dept rows, and an open
// connection to it.
struct Files {
    std::filesystem::path folder;
    std::string workbook;
    std::string database;
    db::Connection connection;

    Files() : folder(std::filesystem::temp_directory_path() / "tessory-bench-import") {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        workbook = (folder / "plans.xlsx").string();
        database = (folder / "college.dat").string();
        writeWorkbook();
        db::schema::createDatabase(database, std::string(db::kDatabasePassword));
        connection.setTarget(database, std::string(db::kDatabasePassword));
        connection.open();
        // The departments exist before any import runs, because each round only clears
        // CoursePlanOriginTemp.
        connection.execute("INSERT INTO Dept (编号, 教学部) VALUES ('X1', '信息工程教学部'), ('J1', '基础教学部')");
    }
    ~Files() {
        connection.close();
        std::filesystem::remove_all(folder);
    }

    // The form's title row and four rows of heading, then the lines.
    void writeWorkbook() const {
        spreadsheet::Workbook book(workbook);
        auto& sheet = book.addWorksheet("软件技术");
        sheet.cell(1, 1).setValue(std::string("Brenlow学院开课计划"));
        for (int n = 1; n <= kLines; ++n) {
            const int row = n + 6;
            // Each row has 22 values. Every seventh line (714 of 5,000) has no code, and odd and
            // even lines alternate between the two 教研室 texts.
            const std::vector<spreadsheet::Value> values = {
                std::int64_t{n}, n % 7 == 0 ? spreadsheet::Value{} : spreadsheet::Value{"RJ" + std::to_string(n)},
                "课程" + std::to_string(n), 2.5, std::int64_t{64}, std::int64_t{48}, std::int64_t{16},
                std::int64_t{0}, std::int64_t{4}, std::int64_t{2}, std::int64_t{2}, spreadsheet::Value{},
                spreadsheet::Value{}, spreadsheet::Value{}, spreadsheet::Value{}, std::string("专业课"),
                std::string(n % 2 ? "信息工程教学部软件教研室" : "基础部数学室"), spreadsheet::Value{},
                std::string("必修"), std::string("统考"), std::string("是"), std::string("备注")};
            for (int c = 0; c < int(values.size()); ++c) sheet.cell(row, c + 1).setValue(values[c]);
        }
        book.save();
    }
};

// Built on first use by whichever benchmark runs first, then reused by the other. It is destroyed
// at program exit, which removes the folder.
Files& files() {
    static Files instance;
    return instance;
}

void BM_ImportWorkbook_5000Lines(benchmark::State& state) {
    Files& f = files();
    for (auto _ : state) {
        // Emptying the staging table is left out of the measured time, so each round saves into an
        // empty table.
        state.PauseTiming();
        f.connection.execute("DELETE FROM CoursePlanOriginTemp");
        state.ResumeTiming();
        business::TDataTableFile source;
        source.SetFileName(f.workbook);
        if (!source.OpenDataFile() || !source.LoadTableNames()) state.SkipWithError(source.LastError().c_str());
        source.OpenTable("软件技术");
        // The bounds 6 and 5 + kLines = 5005 are passed with 22 columns, the width of each written
        // row.
        const auto rows = business::ExtractTemplateRows(source.FDataSet, 6, 5 + kLines, 22);
        const auto result = business::SaveTemplateRows(f.connection, rows, {"25", "软件技术", "261"});
        // The save must report all 5,000 lines and no unread ones. Otherwise the run is marked
        // skipped.
        if (result.saved != kLines || !result.unread.empty()) state.SkipWithError("not every line was saved");
    }
    state.counters["lines"] = kLines;
}

// From the file chosen to the lines saved: table list, table opened, range taken into the
// preview, save.
void BM_ImportWizard_5000Lines(benchmark::State& state) {
    // Both benchmarks use the same workbook. The wizard runs against the demo program's own
    // connection, not the one in Files.
    Files& f = files();
    testing_support::DemoProgram program;
    using testing_support::DemoProgram;
    for (auto _ : state) {
        state.PauseTiming();
        program.connection().execute("DELETE FROM CoursePlanOriginTemp");
        // The path is queued for the demo program's dialogs, so the wizard's file choice needs no
        // user.
        program.dialogs.fileAnswers.push_back(QString::fromStdString(f.workbook));
        // The wizard is constructed outside the timed span, so timing starts at show().
        auto wizard = std::make_unique<windows::tools::TfrmImportWizard>(*program.main, program.main.get());
        state.ResumeTiming();
        wizard->show();
        // Row 0 is the workbook's only sheet, 软件技术.
        DemoProgram::child<QListWidget>(*wizard, "lbTableName").setCurrentRow(0);
        wizard->actOpenTableExecute();
        // The end row 5005 is the same bound the headless benchmark passes.
        DemoProgram::child<QSpinBox>(*wizard, "neEndNo").setValue(5 + kLines);
        DemoProgram::child<QComboBox>(*wizard, "cbbGrade").setEditText("25");
        DemoProgram::child<QComboBox>(*wizard, "cbbMajor").setEditText("软件技术");
        wizard->actPrePickDataExecute();
        // Events queued by the preview are handled inside the timed span before the save.
        QApplication::processEvents();
        wizard->actSaveToTempExecute();
        QApplication::processEvents();
        state.PauseTiming();
        // The count is read from the table itself, after the timed span has been paused.
        const auto saved = db::toInteger(program.connection().scalar("SELECT count(*) FROM CoursePlanOriginTemp"));
        if (saved != kLines) state.SkipWithError("not every line was saved");
        // Destroying the wizard is also left untimed.
        wizard.reset();
        state.ResumeTiming();
    }
}

// One iteration per repetition: each round reads and saves all 5,000 lines, and three repetitions
// give the aggregates.
BENCHMARK(BM_ImportWorkbook_5000Lines)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->DisplayAggregatesOnly(true);
BENCHMARK(BM_ImportWizard_5000Lines)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->DisplayAggregatesOnly(true);

}  // namespace
