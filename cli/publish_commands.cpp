// publish: the timetables handed out at once, as one PDF or as a web site.
#include <QDate>
#include <QGuiApplication>

#include <algorithm>
#include <functional>
#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "business/timetable_sheet.h"
#include "business/timetable_site.h"
#include "business/working_context.h"
#include "cli/commands.h"
#include "cli/options.h"
#include "spreadsheet/output_path.h"
#include "widgets/timetable_pages.h"

namespace cli {

namespace {

struct Kind {
    const char* option;
    business::TSheetKind kind;
};
constexpr Kind kKinds[] = {{"--classes", business::TSheetKind::Class},
                           {"--teachers", business::TSheetKind::Teacher},
                           {"--rooms", business::TSheetKind::Room}};

std::string currentTerm(db::Connection& connection) {
    business::TCurrentTerm term(connection);
    term.LoadCurrentTerm();
    return term.FTermCode;
}

std::vector<business::TTimetableSheet> chosenSheets(db::Connection& connection, const Options& options,
                                                    const std::string& college) {
    const Kind* chosen = nullptr;
    for (const auto& k : kKinds) {
        if (!options.has(k.option)) continue;
        if (chosen) throw UsageError{"choose one of --classes, --teachers, --rooms"};
        chosen = &k;
    }
    if (!chosen) throw UsageError{"choose one of --classes, --teachers, --rooms"};
    const std::vector<std::string> known = business::SheetNames(connection, chosen->kind);
    std::vector<std::string> names = options.positional;
    if (options.has("--all") == !names.empty()) throw UsageError{"name the timetables or give --all"};
    if (names.empty()) names = known;
    for (const auto& name : names)
        if (std::find(known.begin(), known.end(), name) == known.end())
            throw std::runtime_error(std::string("没有已排课的") + business::SheetCaption(chosen->kind) + "：" + name);
    return business::BuildTimetableSheets(connection, chosen->kind, names, college, currentTerm(connection));
}

// Fonts need a GUI application; without a display it paints off screen.
int withGuiApplication(const std::function<int()>& run) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "tessory-cli";
    char* argv[] = {name, nullptr};
    QGuiApplication application(argc, argv);
    return run();
}

std::string today() { return QDate::currentDate().toString(Qt::ISODate).toStdString(); }

int publishSite(const std::string& file, const Options& options) {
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

}  // namespace

int publishCommand(const Args& args) {
    if (args.empty()) throw UsageError{"publish takes a file"};
    const Options options(args, {"--classes", "--teachers", "--rooms", "--all"});
    if (options.has("--pdf") == options.has("--html")) throw UsageError{"give --pdf OUT.pdf or --html FOLDER"};
    if (options.has("--html")) return publishSite(args[0], options);
    spreadsheet::RequireNothingAt(options.value("--pdf"));  // no export writes over a file
    db::Connection connection;
    openFileToRead(connection, args[0]);
    const auto sheets = chosenSheets(connection, options, business::CollegeName(args[0]));
    const std::string out = options.value("--pdf");
    // Written beside and renamed when complete, so a stopped run leaves no half file.
    const std::string part = out + ".part";
    return withGuiApplication([&] {
        if (!widgets::WriteTimetablePdf(QString::fromStdString(part), sheets, QString::fromStdString(today())))
            throw std::runtime_error("无法写入：" + out);
        std::filesystem::rename(part, out);
        std::cout << out << '\n' << sheets.size() << " 页" << '\n';
        return 0;
    });
}

}  // namespace cli
