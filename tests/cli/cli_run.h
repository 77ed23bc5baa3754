#pragma once
// Running tessory-cli as a script would, and a demo college for it to work on.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace testing_support {

struct CliRun {
    int exitCode;
    std::string out;  // standard output; with cli() standard error too
};

inline std::string shellQuoted(const std::string& s) {
    std::string q = "'";
    for (char ch : s) q += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return q + "'";
}

// tessory-cli with its arguments, as a shell command.
inline std::string cliCommand(const std::vector<std::string>& args) {
    std::string command = TESSORY_CLI;
    for (const auto& a : args) command += " " + shellQuoted(a);
    return command;
}

// Runs a shell command line.
inline CliRun runShell(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    std::array<char, 4096> buf{};
    while (std::size_t n = fread(buf.data(), 1, buf.size(), pipe)) out.append(buf.data(), n);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

inline CliRun cli(const std::vector<std::string>& args) {
    return runShell(cliCommand(args) + " 2>&1");
}

// One demo college per test suite, in a folder of its own.
class CliDemo : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new TempDir;
        demo = dir->file("demo.dat");
        ASSERT_EQ(cli({"init", demo, "--demo"}).exitCode, 0);
    }
    static void TearDownTestSuite() { delete dir; }
    static inline TempDir* dir = nullptr;
    static inline std::string demo;
};

}  // namespace testing_support
