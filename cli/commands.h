#pragma once
// Commands of the headless tool. Each returns the process's exit code and throws on error
// (the dispatcher prints the message and exits 1).
#include <string>
#include <vector>

namespace cli {

using Args = std::vector<std::string>;  // the words after the command's name

int initCommand(const Args& args);
int infoCommand(const Args& args);
int copyCommand(const Args& args);
int serverInitCommand(const Args& args);
int queryCommand(const Args& args);
int placeCommand(const Args& args);
int removeCommand(const Args& args);
int initTasksCommand(const Args& args);
int planReportCommand(const Args& args);
int checkCommand(const Args& args);
int rebuildCommand(const Args& args);
int mergeCommand(const Args& args);
int compareCommand(const Args& args);
int suggestCommand(const Args& args);
int autoplaceCommand(const Args& args);
int scoreCommand(const Args& args);
int importCttCommand(const Args& args);
int exportCttCommand(const Args& args);
int importPlansCommand(const Args& args);
int upgradeCommand(const Args& args);
int exportCommand(const Args& args);
int weekCommand(const Args& args);
int publishCommand(const Args& args);
int wishCommand(const Args& args);

// Thrown for a command line that does not fit the command; the dispatcher shows its usage.
struct UsageError {
    std::string message;
};

}  // namespace cli
