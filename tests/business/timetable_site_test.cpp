// The web site of the timetables on the demo college, some names made awkward: every page
// parses, every link resolves, every placed lesson is on its pages.
#include "business/timetable_site.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "business/demo_college.h"
#include "business/timetable_search.h"
#include "business/timetable_sheet.h"
#include "db/names.h"
#include "db/query.h"
#include "tests/business/awkward_names.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using business::TSheetKind;

// The fixture makes these names awkward, and each one's page is checked below through these
// references.
const std::string& kClass = testing_support::kAwkwardClass;
const std::string& kTeacher = testing_support::kAwkwardTeacher;
const std::string& kRoom = testing_support::kAwkwardRoom;

class TimetableSiteTest : public testing_support::AwkwardNamesDemoTest {
protected:
    // The college title holds angle brackets, so every page must escape it to parse; the return
    // value is the number of pages written.
    int write(const fs::path& folder) { return business::WriteTimetableSite(c, folder.string(), "示范<学院>", "261", "2026-12-13"); }
};

pugi::xml_document parsed(const fs::path& page) {
    pugi::xml_document doc;
    // Parsing as XML means each page must be well formed; a failure is reported with its position,
    // and the test goes on.
    const auto result = doc.load_file(page.c_str(), pugi::parse_default | pugi::parse_doctype);
    EXPECT_TRUE(result) << page << ": " << result.description() << " at " << result.offset;
    return doc;
}

// The periods of a page's lessons, as the page marks them in its week table ("lesson") or
// in its list by day for a phone ("day-lesson").
std::multiset<std::string> periodsOn(const pugi::xml_document& doc, const std::string& cssClass) {
    std::multiset<std::string> periods;
    for (const auto& div : doc.select_nodes(("//div[@class='" + cssClass + "']").c_str())) {
        // A div may stand for several periods listed by space in data-periods: "一12D 一12S" adds
        // both names.
        std::istringstream words(div.node().attribute("data-periods").value());
        for (std::string p; words >> p;) periods.insert(p);
    }
    return periods;
}

TEST_F(TimetableSiteTest, PagesParseLinksResolveAndHoldEveryLesson) {
    const fs::path site = dir->path() / "site";
    const int pages = write(site);
    // One page per name of every kind: the counts of the three SheetNames lists are summed.
    int expected = 0;
    for (TSheetKind kind : {TSheetKind::Class, TSheetKind::Teacher, TSheetKind::Room})
        expected += static_cast<int>(business::SheetNames(c, kind).size());
    EXPECT_EQ(pages, expected);

    int files = 0, links = 0;
    for (const auto& entry : fs::directory_iterator(site)) {
        if (entry.path().extension() != ".html") continue;
        ++files;
        const auto doc = parsed(entry.path());
        EXPECT_FALSE(doc.select_nodes("//script").size()) << entry.path();
        for (const auto& a : doc.select_nodes("//a[@href]")) {
            ++links;
            const std::string href = a.node().attribute("href").value();
            // A link holds no '/', so every page sits in the one folder and no name can lead out
            // of it; the linked file must also exist there.
            EXPECT_EQ(href.find('/'), std::string::npos) << href;
            EXPECT_TRUE(fs::exists(site / href)) << entry.path() << " links to " << href;
        }
    }
    // The folder holds the pages plus index.html, and nothing else with that extension.
    EXPECT_EQ(files, pages + 1) << "the pages and the index";
    EXPECT_GT(links, pages);

    // Each name's page holds its placed periods, as the search finds them, each once.
    const struct {
        TSheetKind kind;
        const char* prefix;
        std::string name;
    } awkward[] = {{TSheetKind::Class, "class", kClass}, {TSheetKind::Teacher, "teacher", kTeacher},
                   {TSheetKind::Room, "room", kRoom}};
    for (const auto& a : awkward) {
        SCOPED_TRACE(a.name);
        const fs::path page = site / business::SitePageName(a.prefix, a.name);
        ASSERT_TRUE(fs::exists(page));
        const auto doc = parsed(page);
        // The heading's parsed text, with entities already decoded, must contain the raw awkward
        // name.
        EXPECT_NE(std::string(doc.select_node("//h1").node().child_value()).find(a.name), std::string::npos);
        db::Query found(c);
        // The search built from the kind's caption gives the periods the page should show, by a
        // path apart from the site writer.
        business::SearchTimetable(found, business::SearchChoice(business::SheetCaption(a.kind)), a.name);
        std::multiset<std::string> searched;
        for (const auto& row : business::SearchRows(found)) searched.insert(row.FPeriod);
        // Not empty, so the two equalities below cannot pass on empty sets.
        ASSERT_FALSE(searched.empty());
        EXPECT_EQ(periodsOn(doc, "lesson"), searched);
        EXPECT_EQ(periodsOn(doc, "day-lesson"), searched);
        // The index links to it.
        const auto index = parsed(site / "index.html");
        // The XPath literal is in double quotes; SitePageName turns '"' into _22, so the file name
        // cannot end the literal early.
        EXPECT_TRUE(index.select_node(("//a[@href=\"" + business::SitePageName(a.prefix, a.name) + "\"]").c_str()))
            << "index";
    }
}

// Characters outside the kept set become _ and two hex digits ('/' is 2F, so "a/b" gives "a_2Fb").
// '_' itself becomes _5F, so "a_2Fb" cannot collide with "a/b". ".." cannot name a parent folder,
// and Chinese letters stay as they are.
TEST_F(TimetableSiteTest, FileNamesAreSafeAndDistinct) {
    const struct {
        std::string name, file;
    } cases[] = {{"24电商1班", "class-24电商1班.html"},
                 {"a/b", "class-a_2Fb.html"},
                 {"a_2Fb", "class-a_5F2Fb.html"},
                 {"..", "class-_2E_2E.html"},
                 {"<\"'&>", "class-_3C_22_27_26_3E.html"},
                 {"A b", "class-A_20b.html"}};
    for (const auto& c : cases) EXPECT_EQ(business::SitePageName("class", c.name), c.file) << c.name;
}

TEST_F(TimetableSiteTest, ASecondRunReplacesTheSiteWhole) {
    const fs::path site = dir->path() / "again";
    write(site);
    { std::ofstream(site / "stale.html") << "left from before"; }
    write(site);
    EXPECT_FALSE(fs::exists(site / "stale.html"));
    EXPECT_TRUE(fs::exists(site / "index.html"));
    // Nothing named again.* is left beside the site folder after the replacement.
    for (const auto& entry : fs::directory_iterator(dir->path()))
        EXPECT_EQ(entry.path().filename().string().find("again."), std::string::npos) << "nothing left beside";
}

// A folder holding something other than a site is refused with runtime_error and left untouched,
// while an empty folder is written into.
TEST_F(TimetableSiteTest, AFolderOfSomethingElseIsNeverReplaced) {
    const fs::path mine = dir->path() / "mine";
    fs::create_directories(mine);
    { std::ofstream(mine / "thesis.txt") << "years of work"; }
    EXPECT_THROW(write(mine), std::runtime_error);
    EXPECT_TRUE(fs::exists(mine / "thesis.txt"));
    EXPECT_FALSE(fs::exists(mine / "index.html"));
    const fs::path empty = dir->path() / "empty";
    fs::create_directories(empty);
    EXPECT_GT(write(empty), 0) << "an empty folder is taken";
}

}  // namespace
