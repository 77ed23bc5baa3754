// tessory-cli: the business layer for scripts, automation and measurement.
#include <cctype>
#include <cstring>
#include <exception>
#include <iostream>
#include <string_view>

#include "cli/commands.h"

namespace {

// One row of the dispatch table; the usage text serves as this command's help and also as its list
// of accepted options, which takesOption searches.
struct Command {
    std::string_view name;
    std::string_view usage;
    int (*run)(const cli::Args&);
};

// The full usage listing follows this order, and main picks the entry whose name equals the
// command word.
constexpr Command kCommands[] = {
    {"init", "init FILE --demo|--large|--empty   create a new database file (never overwrites)",
     cli::initCommand},
    {"info", "info FILE                            term, department, edition and table sizes",
     cli::infoCommand},
    {"copy", "copy SOURCE TARGET                   a whole college into a new file or an empty server database\n"
             "                                       (postgresql://...); every table, the log included",
     cli::copyCommand},
    {"server-init", "server-init URI                      on a server database: the schema when it is empty, a login role\n"
                    "                                       for the office and one per department, their rights; run again\n"
                    "                                       after a department is added",
     cli::serverInitCommand},
    {"query", "query FILE SQL                       run read-only SQL; tab-separated lines",
     cli::queryCommand},
    {"place", "place FILE TASK ROOM PERIOD           place one period of a task, logged like a drop;\n"
              "                                       2 refused for a conflict or a wish (不排时间), 3 nothing done",
     cli::placeCommand},
    {"remove", "remove FILE ROOM PERIOD              remove the placed period, logged; 3 not placed",
     cli::removeCommand},
    {"init-tasks", "init-tasks FILE --term T (--grade G --major M | --all)\n"
                   "                                       create the missing course-plan tasks; prints the logs",
     cli::initTasksCommand},
    {"plan-report", "plan-report FILE --term T --grade G --major M OUT.xlsx\n"
                    "                                       the course plan report of those plan lines",
     cli::planReportCommand},
    {"check", "check FILE                           conflict list and consistency check; 4 when a line was reported", cli::checkCommand},
    {"rebuild", "rebuild FILE [--tasks] [--timetable] [--rename] [--resize]\n                                       rewrite tasks and/or timetable cells; prints the rows changed", cli::rebuildCommand},
    {"merge", "merge MASTER SLAVE [--module M] [--operation O] [--person P] [--rebuild-log]\n"
              "                                       replay SLAVE's log into MASTER (its log rebuilt from its\n"
              "                                       placed cells first); one line per replayed line; a stopped\n"
              "                                       run goes on where it stopped when run again",
     cli::mergeCommand},
    {"compare", "compare A B TABLE [--update-all] [--insert-all]\n"
                "                                       the differences of TABLE, then B's differing values and/or\n"
                "                                       rows only in B into A",
     cli::compareCommand},
    {"suggest", "suggest FILE TASK [--limit N]        the free cells where the task would be placed, best first:\n"
                "                                       room, period, score and what counted",
     cli::suggestCommand},
    {"autoplace", "autoplace FILE [--task CODE ...] [--seconds S] [--seed N] [--move-placed] [--dry-run]\n"
                  "                                       place the remaining periods (of the tasks named) and\n"
                  "                                       improve the timetable's score until the time is up,\n"
                  "                                       logged; prints how many of how many and the score",
     cli::autoplaceCommand},
    {"score", "score FILE                           the timetable's quality: hard violations and soft costs by\n"
              "                                       part, the worst places; 4 when a hard rule is broken",
     cli::scoreCommand},
    {"import-ctt", "import-ctt INSTANCE FILE              a new file holding a competition instance (.ctt, .ectt)",
     cli::importCttCommand},
    {"export-ctt", "export-ctt FILE SOLUTION             the placement in the competition's solution form",
     cli::exportCttCommand},
    {"import-plans", "import-plans FILE SOURCE --table NAME --from N --to M --term T --grade G --major M\n"
                     "             [--columns 22] [--password P]\n"
                     "                                       course-plan lines of a sheet or table into CoursePlanOriginTemp;\n"
                     "                                       prints the count and the values it could not read",
     cli::importPlansCommand},
    {"upgrade", "upgrade FILE                         the system update of an older file; prints each step",
     cli::upgradeCommand},
    {"export", "export FILE class|teacher|room NAME... --out OUT.xlsx\n"
               "                                       the timetable grid of the named classes, teachers or rooms",
     cli::exportCommand},
    {"wish", "wish FILE --teacher|--class|--room|--task NAME [--set PERIODS] [--clear PERIODS]\n"
             "          [--forbid-rooms ROOMS] [--allow-rooms ROOMS] [--min-days N] [--list]\n"
             "                                       tick or untick the periods (一12D,一12S) in which the owner\n"
             "                                       must not be placed (不排时间); for a task also the rooms it\n"
             "                                       must not use and its fewest days (0: the default); prints them",
     cli::wishCommand},
    {"week", "week FILE teacher|class|room|group VALUE --out OUT.xlsx\n"
             "                                       the search's week table, saved as OUT1.xlsx",
     cli::weekCommand},
    {"publish", "publish FILE --pdf OUT.pdf --classes|--teachers|--rooms NAME...|--all\n"
                "                                       one A4 landscape page per week timetable, as a PDF\n"
                "       publish FILE --html FOLDER     a web site of every class's, teacher's and room's week,\n"
                "                                       replacing the site a former run wrote there\n"
                "       publish FILE --ics FOLDER [--classes|--teachers NAME...|--all] [--term CODE] [--tz ZONE]\n"
                "                                       an iCalendar file per class and teacher (every one unless\n"
                "                                       named), weekly events at the times of 作息时间, in the\n"
                "                                       current term (or CODE) and zone Asia/Shanghai (or ZONE),\n"
                "                                       replacing the calendars a former run wrote there",
     cli::publishCommand},
};

// The options a command takes are the ones its usage names.
bool takesOption(const Command& c, std::string_view word) {
    // Finds the option as a whole word anywhere in the usage: a match counts only when the usage
    // ends there or the next character is not a letter, digit or hyphen. For autoplace, --task
    // matches at "--task CODE" because a space follows, while --t never does, since a letter
    // follows each time. A word that appears only in a command's explanation also counts as
    // accepted.
    for (std::size_t at = c.usage.find(word); at != std::string_view::npos;
         at = c.usage.find(word, at + 1)) {
        const std::size_t end = at + word.size();
        if (end == c.usage.size() ||
            !(std::isalnum(static_cast<unsigned char>(c.usage[end])) || c.usage[end] == '-'))
            return true;
    }
    return false;
}

// Only words made of two hyphens and then a letter are checked against the usage, so "-5", "--" or
// "--5" pass through to the command as ordinary arguments.
bool looksLikeOption(const std::string& word) {
    return word.size() > 2 && word.compare(0, 2, "--") == 0 &&
           std::isalpha(static_cast<unsigned char>(word[2]));
}

// Every command's usage line, indented, followed by the exit codes shared by all commands.
void printUsage(std::ostream& out) {
    out << "usage: tessory-cli COMMAND ARGS...\n\n";
    for (const auto& c : kCommands) out << "  " << c.usage << '\n';
    out << "\nExit codes: 0 success, 1 error (message on standard error), 4 done but the log\n"
           "line could not be stored; others as each command says.\n";
}

}  // namespace

int main(int argc, char** argv) {
    // With no command, the usage goes to the error stream and the exit code is 1; asking for help
    // explicitly prints it to standard output and exits 0.
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        printUsage(argc < 2 ? std::cerr : std::cout);
        return argc < 2 ? 1 : 0;
    }
    // The command's own arguments start after the program name and the command word.
    const cli::Args args(argv + 2, argv + argc);
    for (const auto& c : kCommands) {
        if (c.name != argv[1]) continue;
        // A --help or -h anywhere among the arguments wins over everything else: only this
        // command's usage is printed, before any option is checked or any file is opened.
        for (const auto& word : args) {
            if (word == "--help" || word == "-h") {
                std::cout << "usage: tessory-cli " << c.usage << '\n';
                return 0;
            }
        }
        // Unknown options are refused before the command runs, so a typo such as --dryrun for
        // autoplace exits 1 with the usage, and no file is opened.
        for (const auto& word : args) {
            if (looksLikeOption(word) && !takesOption(c, word)) {
                std::cerr << "unknown option: " << word << "\nusage: tessory-cli " << c.usage
                          << '\n';
                return 1;
            }
        }
        try {
            // The command's own return value becomes the process exit code, so codes such as 2, 3
            // or 4 pass through unchanged.
            return c.run(args);
        } catch (const cli::UsageError& e) {
            std::cerr << e.message << "\nusage: tessory-cli " << c.usage << '\n';
            return 1;
        } catch (const std::exception& e) {
            std::cerr << e.what() << '\n';
            return 1;
        }
    }
    // Reached only when no entry's name matches the command word; the full usage follows on the
    // error stream.
    std::cerr << "unknown command: " << argv[1] << "\n";
    printUsage(std::cerr);
    return 1;
}
