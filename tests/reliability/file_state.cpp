/*
 * Provides the reliability tests with two kinds of helpers: ones that read a database file's
 * state, and ones that run work in a forked child which may be killed. The state readers turn
 * tables and check reports into plain strings or maps that tests compare by equality. Both process
 * helpers fork through startChild, whose child signals success only by exiting with status 0.
 */
#include "tests/reliability/file_state.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>

#include "db/names.h"
#include "db/query.h"

namespace testing_support {

std::map<std::string, std::int64_t> periodTotals(const std::string& path) {
    db::Connection c;
    c.setTarget(path, std::string(db::kDatabasePassword));
    c.open();
    std::map<std::string, std::int64_t> totals;
    db::Query q(c);
    q.open("SELECT 编号, 已排节 + 待排节 AS n FROM CrcTask");
    // If a code appears twice, the map keeps the last row's sum.
    for (q.first(); !q.eof(); q.next()) totals[q["编号"].asText()] = q["n"].asInteger();
    return totals;
}

std::string integrityCheck(db::Connection& c) { return db::toText(c.scalar("PRAGMA integrity_check")); }

std::vector<std::string> problemLines(const business::TCheckReport& report) {
    std::vector<std::string> lines;
    for (const auto& line : report)
        if (!line.isHeader) lines.push_back(line.text);
    return lines;
}

std::vector<std::string> rowsOf(db::Connection& c, const std::string& sql, const db::Params& params) {
    db::Query q(c);
    q.open(sql, params);
    std::vector<std::string> rows;
    for (q.first(); !q.eof(); q.next()) {
        std::string row;
        // Values are tab-separated with no leading tab: the values 7 and 'a' become "7\ta".
        for (int i = 0; i < q.fieldCount(); ++i) row += (i ? "\t" : "") + q.field(i).asText();
        rows.push_back(row);
    }
    return rows;
}

namespace {

pid_t startChild(const std::function<void()>& work) {
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        try {
            // An exception becomes exit status 1 instead of unwinding through the child's copy of
            // the test; _exit also skips the parent's atexit handlers.
            work();
        } catch (...) {
            _exit(1);
        }
        _exit(0);
    }
    return pid;
}

void expectCleanExit(int status) {
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("the child failed on its own");
}

}  // namespace

bool runAndKill(const std::function<void()>& work, std::chrono::microseconds delay) {
    const pid_t pid = startChild(work);
    std::this_thread::sleep_for(delay);
    int status = 0;
    // WNOHANG checks without blocking, so a child that has already ended is reaped here and counts
    // as not killed.
    if (waitpid(pid, &status, WNOHANG) == pid) {
        expectCleanExit(status);
        return false;
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) return true;
    expectCleanExit(status);  // it finished between the look and the kill
    return false;
}

std::chrono::microseconds timeInChild(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = startChild(work);
    int status = 0;
    waitpid(pid, &status, 0);
    expectCleanExit(status);
    // The measured time includes the fork and the wait, and callers divide it to spread their kill
    // delays.
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
}

}  // namespace testing_support
