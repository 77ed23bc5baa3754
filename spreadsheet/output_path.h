#pragma once
// Where a new workbook may be written: only where nothing is. No export replaces a database,
// another program's file or an earlier export; the windows take the next free name, the
// headless tool refuses.
#include <functional>
#include <string>

namespace spreadsheet {

// True when no file, folder or link (a dangling one too) is at `path`.
bool NothingAt(const std::string& path);

// Throws Error naming the file when something is at `path`.
void RequireNothingAt(const std::string& path);

// `path` itself when `isFree(path)`, else the first of "stem (2).ext", "stem (3).ext", ...
// for which it holds.
std::string FreeFileName(const std::string& path,
                         const std::function<bool(const std::string&)>& isFree = NothingAt);

}  // namespace spreadsheet
