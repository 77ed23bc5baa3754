#pragma once
// What several commands share: "--name value" options and opening a program file.
#include <map>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "db/connection.h"

namespace cli {

// "--name value" pairs and bare "--flag"s after the file; the rest are positional.
struct Options {
    std::map<std::string, std::string> values;
    std::vector<std::string> positional;

    Options(const Args& args, const std::vector<std::string>& flags);
    bool has(const std::string& name) const { return values.count(name) > 0; }
    // Throws UsageError when the option is missing.
    const std::string& value(const std::string& name) const;
    // A whole number; throws UsageError when it is missing or no number.
    int number(const std::string& name) const;
};

// Opens a file of the program for writing, its generated views brought in step.
void openFile(db::Connection& connection, const std::string& path);
// Opens a file of the program for reading only; another program's file is refused.
void openFileToRead(db::Connection& connection, const std::string& path);

}  // namespace cli
