/*
 * Tells whether a path is taken and finds a free one by numbering: "out/report.xlsx" tries
 * "out/report (2).xlsx", then (3), with no upper bound.
 */
#include "spreadsheet/output_path.h"

#include <filesystem>

#include "spreadsheet/error.h"

namespace spreadsheet {

bool NothingAt(const std::string& path) {
    std::error_code error;
    // symlink_status looks at a link itself, so a link whose target is gone still counts as
    // something.
    return !std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

void RequireNothingAt(const std::string& path) {
    if (!NothingAt(path)) throw Error("文件已存在，不会覆盖：" + path);
}

std::string FreeFileName(const std::string& path,
                         const std::function<bool(const std::string&)>& isFree) {
    if (isFree(path)) return path;
    const std::filesystem::path given(path);
    const std::string stem = (given.parent_path() / given.stem()).string();
    const std::string extension = given.extension().string();
    for (int n = 2;; ++n) {
        std::string candidate = stem + " (" + std::to_string(n) + ")" + extension;
        if (isFree(candidate)) return candidate;
    }
}

}  // namespace spreadsheet
