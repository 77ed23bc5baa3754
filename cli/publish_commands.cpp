// publish: the timetables handed out at once, as one PDF, as a web site or as calendars.
#include <QDate>
#include <QGuiApplication>

#include <algorithm>
#include <functional>
#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "business/timetable_calendar.h"
#include "business/timetable_sheet.h"
#include "business/timetable_site.h"
#include "business/working_context.h"
#include "cli/commands.h"
#include "cli/options.h"
#include "spreadsheet/output_path.h"
#include "widgets/timetable_pages.h"

namespace cli {

namespace {

// Pairs a command-line option with the timetable kind it selects.
struct Kind {
    const char* option;
    business::TSheetKind kind;
};
constexpr Kind kKinds[] = {{"--classes", business::TSheetKind::Class},
                           {"--teachers", business::TSheetKind::Teacher},
                           {"--rooms", business::TSheetKind::Room}};

// Loads the current term and answers its code.
std::string currentTerm(db::Connection& connection) {
    business::TCurrentTerm term(connection);
    term.LoadCurrentTerm();
    return term.FTermCode;
}

// The names given after the kind's option, each one with placed lessons, or all with --all.
std::vector<std::string> chosenNames(db::Connection& connection, const Options& options, business::TSheetKind kind) {
    // known holds the names that have placed lessons. A named timetable is checked against this
    // list, and --all returns it whole.
    const std::vector<std::string> known = business::SheetNames(connection, kind);
    std::vector<std::string> names = options.positional;
    // Exactly one of --all or names is allowed. Neither gives false == false, and both give true
    // == true, so each of those throws.
    if (options.has("--all") == !names.empty()) throw UsageError{"name the timetables or give --all"};
    if (names.empty()) return known;
    for (const auto& name : names)
        if (std::find(known.begin(), known.end(), name) == known.end())
            throw std::runtime_error(std::string("没有已排课的") + business::SheetCaption(kind) + "：" + name);
    return names;
}

std::vector<business::TTimetableSheet> chosenSheets(db::Connection& connection, const Options& options,
                                                    const std::string& college) {
    const Kind* chosen = nullptr;
    // Exactly one kind option is allowed: a second one, or none, is a usage error.
    for (const auto& k : kKinds) {
        if (!options.has(k.option)) continue;
        if (chosen) throw UsageError{"choose one of --classes, --teachers, --rooms"};
        chosen = &k;
    }
    if (!chosen) throw UsageError{"choose one of --classes, --teachers, --rooms"};
    // The names are checked before any sheet is built.
    return business::BuildTimetableSheets(connection, chosen->kind, chosenNames(connection, options, chosen->kind),
                                          college, currentTerm(connection));
}

// Fonts need a GUI application; without a display it paints off screen.
int withGuiApplication(const std::function<int()>& run) {
    // Offscreen is set only when the variable is empty, so a platform the caller set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication keeps argc by reference. These locals outlive it because run() is called
    // inside this scope.
    int argc = 1;
    char name[] = "tessory-cli";
    char* argv[] = {name, nullptr};
    QGuiApplication application(argc, argv);
    return run();
}

// An ISO date, as "yyyy-MM-dd".
std::string today() { return QDate::currentDate().toString(Qt::ISODate).toStdString(); }

int publishSite(const std::string& file, const Options& options) {
    // --html always publishes everything, so names, --all and the kind options are refused.
    if (!options.positional.empty() || options.has("--all") || options.has("--classes") || options.has("--teachers") ||
        options.has("--rooms"))
        throw UsageError{"--html publishes every timetable: name none"};
    db::Connection connection;
    openFileToRead(connection, file);
    const std::string folder = options.value("--html");
    const int pages = business::WriteTimetableSite(connection, folder, business::CollegeName(file),
                                                   currentTerm(connection), today());
    std::cout << folder << '\n' << pages << " 页" << '\n';
    return 0;
}

// Every class and teacher, or the named ones of one kind.
std::vector<business::TCalendarChoice> chosenCalendars(db::Connection& connection, const Options& options) {
    // Room calendars are not written.
    if (options.has("--rooms")) throw UsageError{"--ics writes the calendars of classes and teachers"};
    if (options.has("--classes") && options.has("--teachers"))
        throw UsageError{"choose --classes or --teachers, or neither for both"};
    // Whichever of --classes or --teachers is given, only that kind is written, with its named
    // timetables or with all of them under --all.
    for (const auto kind : {business::TSheetKind::Class, business::TSheetKind::Teacher})
        if (options.has(kind == business::TSheetKind::Class ? "--classes" : "--teachers"))
            return {{kind, chosenNames(connection, options, kind)}};
    // With neither kind given, names are refused and --all changes nothing: every class and every
    // teacher is written.
    if (!options.positional.empty()) throw UsageError{"name classes after --classes, teachers after --teachers"};
    return {{business::TSheetKind::Class, business::SheetNames(connection, business::TSheetKind::Class)},
            {business::TSheetKind::Teacher, business::SheetNames(connection, business::TSheetKind::Teacher)}};
}

int publishCalendars(const std::string& file, const Options& options) {
    db::Connection connection;
    openFileToRead(connection, file);
    const auto choices = chosenCalendars(connection, options);
    // An absent or empty --term falls back to the file's current term.
    std::string term = options.has("--term") ? options.value("--term") : std::string();
    if (term.empty()) {
        business::TCurrentTerm current(connection);
        // With no current term, the error gives the term's notice and points to --term.
        if (current.FTermCode.empty())
            throw std::runtime_error("没有当前学期，无法生成日历：" + current.NoTermNotice() + "（可用 --term 指定学期）");
        term = current.FTermCode;
    }
    const std::string folder = options.value("--ics");
    const auto written = business::WriteTimetableCalendars(
        connection, folder, choices, term, options.has("--tz") ? options.value("--tz") : business::kDefaultTimeZone,
        business::CollegeName(file));
    std::cout << folder << '\n' << written.files << " 个日历，" << written.events << " 个每周课程" << '\n';
    // Lessons whose weeks fall outside the term are left out of the calendars, and only their
    // count is reported.
    if (written.outsideTerm > 0)
        std::cout << written.outsideTerm << " 个课程的周次不在学期之内，未写入" << '\n';
    return 0;
}

}  // namespace

int publishCommand(const Args& args) {
    if (args.empty()) throw UsageError{"publish takes a file"};
    const Options options(args, {"--classes", "--teachers", "--rooms", "--all"});
    // The bools add up as integers, so exactly one of --pdf, --html or --ics must be given.
    if (options.has("--pdf") + options.has("--html") + options.has("--ics") != 1)
        throw UsageError{"give --pdf OUT.pdf, --html FOLDER or --ics FOLDER"};
    // --ics returns before the next check, so --term and --tz are accepted with --ics only.
    if (options.has("--ics")) return publishCalendars(args[0], options);
    if (options.has("--term") || options.has("--tz")) throw UsageError{"--term and --tz go with --ics"};
    if (options.has("--html")) return publishSite(args[0], options);
    spreadsheet::RequireNothingAt(options.value("--pdf"));  // no export writes over a file
    db::Connection connection;
    openFileToRead(connection, args[0]);
    // The sheets are built before the GUI application exists, so a bad name fails without starting
    // it.
    const auto sheets = chosenSheets(connection, options, business::CollegeName(args[0]));
    const std::string out = options.value("--pdf");
    // Written beside and renamed when complete, so a stopped run leaves no half file.
    const std::string part = out + ".part";
    return withGuiApplication([&] {
        if (!widgets::WriteTimetablePdf(QString::fromStdString(part), sheets, QString::fromStdString(today())))
            throw std::runtime_error("无法写入：" + out);
        // The rename runs only after the writer reports success. On failure the runtime_error
        // leaves the lambda, and the .part file is not renamed to out.
        std::filesystem::rename(part, out);
        std::cout << out << '\n' << sheets.size() << " 页" << '\n';
        return 0;
    });
}

}  // namespace cli
