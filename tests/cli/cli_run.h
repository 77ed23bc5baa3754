#pragma once
// Runs the headless tool as a user would, with its output and exit code.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace testing_support {

struct CliRun {
    int exitCode;
    std::string out;  // standard output and error together
};

inline std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char ch : s) q += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return q + "'";
}

inline CliRun cli(const std::vector<std::string>& args) {
    std::string command = TESSORY_CLI;
    for (const auto& a : args) command += " " + quoted(a);
    command += " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    std::array<char, 4096> buf{};
    while (std::size_t n = fread(buf.data(), 1, buf.size(), pipe)) out.append(buf.data(), n);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

}  // namespace testing_support
