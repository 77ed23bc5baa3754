// tessory-cli publish: the timetables as one PDF, as a web site and as calendars.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "db/connection.h"
#include "db/names.h"
#include "tests/cli/cli_run.h"

namespace {

using testing_support::cli;
using testing_support::runShell;
using testing_support::shellQuoted;

// `demo`, `dir` and `copy`, used below, come from CliDemo.
class PublishCommandTest : public testing_support::CliDemo {
protected:
    // The rows a read-only query prints, without its title line.
    static std::vector<std::string> queryLines(const std::string& sql) {
        const auto run = cli({"query", demo, sql});
        EXPECT_EQ(run.exitCode, 0) << run.out;
        std::vector<std::string> lines;
        std::size_t start = 0;
        // The output is split at each '\n'; any text after the last line end is dropped.
        for (std::size_t end; (end = run.out.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(run.out.substr(start, end - start));
        // The first line is the title, so it is removed, but only when there is at least one line.
        if (!lines.empty()) lines.erase(lines.begin());
        return lines;
    }
    static int pdfPages(const std::string& pdf) {
        // pdfinfo's "Pages:" line is reduced to its number by sed; an empty result, when pdfinfo
        // printed no such line, gives -1 so it can't pass as a count.
        const auto info = runShell("pdfinfo " + shellQuoted(pdf) + " | sed -n 's/^Pages: *//p'");
        return info.out.empty() ? -1 : std::stoi(info.out);
    }
};

TEST_F(PublishCommandTest, OnePdfPagePerTimetable) {
    const struct {
        const char* option;
        const char* column;
    } kinds[] = {{"--classes", "班级"}, {"--teachers", "主讲教师"}, {"--rooms", "教室"}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.option);
        const auto names = queryLines(std::string("SELECT DISTINCT ") + k.column + " FROM vCrc ORDER BY 1");
        // At least three names are needed, because `names[2]` is used below.
        ASSERT_GE(names.size(), 3u);
        const std::string all = dir->file(std::string("all") + k.option + ".pdf");
        const auto run = cli({"publish", demo, "--pdf", all, k.option, "--all"});
        ASSERT_EQ(run.exitCode, 0) << run.out;
        EXPECT_EQ(pdfPages(all), static_cast<int>(names.size()));

        // Two named: two pages, in the order given, each titled with its name.
        const std::string two = dir->file(std::string("two") + k.option + ".pdf");
        // The third name is given before the first, against the query's sort order, so the page
        // order can only come from the argument order.
        ASSERT_EQ(cli({"publish", demo, "--pdf", two, k.option, names[2], names[0]}).exitCode, 0);
        EXPECT_EQ(pdfPages(two), 2);
        for (int page : {1, 2}) {
            // `-f` and `-l` of the same number extract just that page, and "-" sends the text to
            // standard output.
            const auto text = runShell("pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) + " " +
                                       shellQuoted(two) + " -");
            // Page 1 must carry `names[2]` and page 2 `names[0]`, matching the order in which the
            // names were given.
            EXPECT_NE(text.out.find(names[page == 1 ? 2 : 0]), std::string::npos) << text.out;
            EXPECT_NE(text.out.find("打印日期"), std::string::npos);
        }
        // After a successful write, no file with a ".part" suffix is left beside the PDF.
        EXPECT_FALSE(std::filesystem::exists(two + ".part"));
    }
}

TEST_F(PublishCommandTest, AnUnknownNameOrNoChoiceWritesNothing) {
    const std::string out = dir->file("refused.pdf");
    // The cases are an unknown class, a kind with no names, `--all` with no kind, and two kinds
    // together.
    const std::vector<std::vector<std::string>> refused = {
        {"publish", demo, "--pdf", out, "--classes", "没有的班"},
        {"publish", demo, "--pdf", out, "--classes"},
        {"publish", demo, "--pdf", out, "--all"},
        {"publish", demo, "--pdf", out, "--classes", "--rooms", "--all"},
    };
    for (const auto& args : refused) {
        EXPECT_EQ(cli(args).exitCode, 1);
        // Checked after every case, so a refused run that still created the file fails here.
        EXPECT_FALSE(std::filesystem::exists(out));
    }
    // Nor over a file that is there.
    { std::ofstream(out) << "mine"; }
    EXPECT_EQ(cli({"publish", demo, "--pdf", out, "--rooms", "--all"}).exitCode, 1);
    EXPECT_EQ(testing_support::fileBytes(out), "mine");
}

TEST_F(PublishCommandTest, TheSiteOfEveryTimetable) {
    const std::string site = dir->file("site");
    // UNION ALL keeps a name that appears under two kinds twice, so the count is the sum of the
    // three distinct lists.
    const auto names = queryLines("SELECT DISTINCT 班级 FROM vCrc UNION ALL SELECT DISTINCT 主讲教师 FROM vCrc "
                                  "UNION ALL SELECT DISTINCT 教室 FROM vCrc");
    // The second run publishes into the folder the first one made and must report the same page
    // count.
    for (int run = 0; run < 2; ++run) {
        const auto result = cli({"publish", demo, "--html", site});
        ASSERT_EQ(result.exitCode, 0) << result.out;
        EXPECT_NE(result.out.find(std::to_string(names.size()) + " 页"), std::string::npos) << result.out;
    }
    EXPECT_TRUE(std::filesystem::exists(site + "/index.html"));
    // `--html` refuses a choice of kind, and it refuses being combined with `--pdf`.
    EXPECT_EQ(cli({"publish", demo, "--html", site, "--classes", "--all"}).exitCode, 1);
    EXPECT_EQ(cli({"publish", demo, "--html", site, "--pdf", dir->file("both.pdf")}).exitCode, 1);
}

TEST_F(PublishCommandTest, ACalendarPerClassAndTeacher) {
    const std::string folder = dir->file("calendars");
    const auto classes = queryLines("SELECT DISTINCT 班级 FROM vCrc");
    const auto teachers = queryLines("SELECT DISTINCT 主讲教师 FROM vCrc");
    // Re-reads the folder on each call and keeps only the ".ics" file names.
    const auto icsFiles = [&] {
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().extension() == ".ics") files.push_back(entry.path().filename().string());
        return files;
    };
    for (int run = 0; run < 2; ++run) {
        const auto result = cli({"publish", demo, "--ics", folder});
        ASSERT_EQ(result.exitCode, 0) << result.out;
        // One calendar per class plus one per teacher; rooms get none.
        EXPECT_NE(result.out.find(std::to_string(classes.size() + teachers.size()) + " 个日历"), std::string::npos)
            << result.out;
        EXPECT_EQ(icsFiles().size(), classes.size() + teachers.size());
    }
    // Named ones of one kind, in another zone: those alone replace the folder.
    const auto named = cli({"publish", demo, "--ics", folder, "--teachers", teachers[0], teachers[1], "--tz",
                            "Europe/Berlin"});
    ASSERT_EQ(named.exitCode, 0) << named.out;
    // Publishing named calendars replaces the whole folder, so only the two requested files
    // remain.
    ASSERT_EQ(icsFiles().size(), 2u);
    // Directory order is unspecified, so this may be either teacher's file; both must carry the
    // Berlin zone and a weekly rule.
    const std::string text = testing_support::fileBytes(folder + "/" + icsFiles()[0]);
    EXPECT_NE(text.find("DTSTART;TZID=Europe/Berlin:"), std::string::npos) << text;
    EXPECT_NE(text.find("RRULE:FREQ=WEEKLY;COUNT="), std::string::npos);

    // Refused: rooms, two kinds, a kind with no names, an unknown class, a name with no kind, an
    // unknown zone, an unknown term, and `--tz` with `--html`.
    const std::vector<std::vector<std::string>> refused = {
        {"publish", demo, "--ics", folder, "--rooms", "--all"},
        {"publish", demo, "--ics", folder, "--classes", "--teachers", "--all"},
        {"publish", demo, "--ics", folder, "--classes"},
        {"publish", demo, "--ics", folder, "--classes", "没有的班"},
        {"publish", demo, "--ics", folder, classes[0]},
        {"publish", demo, "--ics", folder, "--tz", "Nowhere/Zone"},
        {"publish", demo, "--ics", folder, "--term", "没有的学期"},
        {"publish", demo, "--html", dir->file("site-tz"), "--tz", "Asia/Shanghai"},
    };
    for (const auto& args : refused) {
        const auto run = cli(args);
        EXPECT_EQ(run.exitCode, 1) << run.out;
        // Each refusal must leave the two calendars from the named run untouched.
        EXPECT_EQ(icsFiles().size(), 2u) << "the folder stays as it was";
    }
}

// Between two terms there is no current term: the calendars of the coming one are asked for
// by its code; a term whose first day does not read is refused, saying so.
TEST_F(PublishCommandTest, TheTermsDatesDecide) {
    // Works on a copy so that changing a term's date leaves the shared demo as it was.
    const std::string file = copy("terms.dat");
    const auto terms = queryLines("SELECT 编号 FROM Term ORDER BY ID");
    // The code relies on four terms, the last of which (`terms[3]`) is the coming term.
    ASSERT_EQ(terms.size(), 4u);
    const std::string next = terms[3];
    {
        db::Connection c;
        c.setTarget(file, std::string(db::kDatabasePassword));
        c.open();
        // The third term's start date becomes text that can't be read as a date.
        c.execute("UPDATE Term SET 起始日期 = '九月一日' WHERE 编号 = ?", {terms[2]});
    }
    const auto none = cli({"publish", file, "--ics", dir->file("none")});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_NE(none.out.find("没有当前学期，无法生成日历"), std::string::npos) << none.out;
    // The refusal quotes the unreadable date itself.
    EXPECT_NE(none.out.find("九月一日"), std::string::npos) << none.out;
    const auto unreadable = cli({"publish", file, "--ics", dir->file("none"), "--term", terms[2]});
    EXPECT_EQ(unreadable.exitCode, 1);
    EXPECT_NE(unreadable.out.find("起止日期无法识别"), std::string::npos) << unreadable.out;
    // Neither refused run creates the output folder.
    EXPECT_FALSE(std::filesystem::exists(dir->file("none")));
    const auto coming = cli({"publish", file, "--ics", dir->file("coming"), "--term", next});
    // Named by its code, the coming term is accepted.
    EXPECT_EQ(coming.exitCode, 0) << coming.out;
}

}  // namespace
