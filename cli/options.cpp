/*
 * Parses the words after a command's file into options and positional words, answers option values
 * with a UsageError when one is missing or malformed, and opens program files for writing or for
 * reading only. A command builds one Options from its words and then asks has, value and number.
 * number reads through value, so a missing option and a bad number both end as a UsageError.
 */
#include "cli/options.h"

#include <algorithm>
#include <charconv>

#include "app/data_module.h"
#include "db/names.h"
#include "db/schema.h"

namespace cli {

Options::Options(const Args& args, const std::vector<std::string>& flags) {
    // Index 0 is the command's file, so parsing starts at 1.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& word = args[i];
        // rfind at position 0 tests for a "--" prefix, so any word without one is positional,
        // wherever it stands.
        if (word.rfind("--", 0) != 0) {
            positional.push_back(word);
        } else if (std::find(flags.begin(), flags.end(), word) != flags.end()) {
            values[word] = "";
        } else if (i + 1 < args.size()) {
            // The next word is taken as the value even when it starts with "--": "--term --all"
            // gives --term the value "--all". A repeated option keeps its last value.
            values[word] = args[++i];
        } else {
            throw UsageError{word + " needs a value"};
        }
    }
}

const std::string& Options::value(const std::string& name) const {
    const auto it = values.find(name);
    if (it == values.end()) throw UsageError{"missing " + name};
    return it->second;
}

int Options::number(const std::string& name) const {
    const std::string& text = value(name);
    int n = 0;
    // from_chars takes a leading '-' but not '+' or spaces, and an out-of-range number sets ec.
    // The end check refuses trailing text, as in "12a".
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size())
        throw UsageError{name + " takes a whole number, not " + text};
    return n;
}

void openFile(db::Connection& connection, const std::string& path) {
    // Only the writing open prepares the connection first; the read-only open checks the schema
    // after opening instead.
    app::PrepareProgramConnection(connection);
    connection.setTarget(path, std::string(db::kDatabasePassword));
    connection.open();
}

void openFileToRead(db::Connection& connection, const std::string& path) {
    connection.setTarget(path, std::string(db::kDatabasePassword));
    connection.openReadOnly();
    db::schema::checkProgramFile(connection);
}

}  // namespace cli
