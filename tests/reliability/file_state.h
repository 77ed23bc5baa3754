#pragma once
// What the reliability tests compare a database file by, and a child process to kill.
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "business/timetable_check.h"
#include "db/connection.h"

namespace testing_support {

// 已排节 + 待排节 of every task, by code: no placement, removal or move changes it.
std::map<std::string, std::int64_t> periodTotals(const std::string& path);

// SQLite's own verdict on the file: "ok" when whole.
std::string integrityCheck(db::Connection& c);

// The lines of a check report that are not section headers.
std::vector<std::string> problemLines(const business::TCheckReport& report);

// Every row the statement returns, each as its values joined by tabs, in the order given.
std::vector<std::string> rowsOf(db::Connection& c, const std::string& sql, const db::Params& params = {});

// Runs `work` in a child process and kills it (SIGKILL) after `delay`. True when the child
// was still running then; false when it had finished (its exit status must be 0).
bool runAndKill(const std::function<void()>& work, std::chrono::microseconds delay);

// How long `work` takes in a child process run to its end.
std::chrono::microseconds timeInChild(const std::function<void()>& work);

}  // namespace testing_support
