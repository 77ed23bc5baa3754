/*
 * Builds collision-free file names, writes single files, and replaces a whole output folder by
 * filling a fresh sibling folder and renaming it into place. WriteFolderWhole passes the fresh
 * folder's path to the caller's writer, so everything written lands there before the swap.
 */
#include "business/published_folder.h"

#include <cctype>
#include <fstream>
#include <random>
#include <stdexcept>

namespace business {

namespace fs = std::filesystem;

namespace {

std::string randomSuffix() {
    std::random_device device;
    return std::to_string(device());
}

}  // namespace

std::string PublishedFileName(const std::string& prefix, const std::string& name,
                              const std::string& extension) {
    static const char hex[] = "0123456789ABCDEF";
    std::string file = prefix + "-";
    for (unsigned char ch : name) {
        // Bytes of 0x80 and above pass unchanged, and '_' itself is escaped as "_5F", which keeps
        // the "_XX" form unambiguous. Example: prefix "t" and name "a b" give "t-a_20b".
        if (ch >= 0x80 || std::isalnum(ch) || ch == '-') {
            file += static_cast<char>(ch);
        } else {
            file += '_';
            file += hex[ch >> 4];
            file += hex[ch & 15];
        }
    }
    return file + extension;
}

void WritePublishedFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    // Closing before the check makes a failure during the final flush throw as well.
    out.close();
    if (!out) throw std::runtime_error("无法写入：" + path.string());
}

void WriteFolderWhole(const std::string& folder, const char* marker, const std::string& what,
                      const std::function<void(const fs::path&)>& write) {
    const fs::path target = fs::path(folder).lexically_normal();
    // A path with a trailing separator, like "site/", normalizes to an empty file name, so its
    // parent "site" is the folder meant.
    const fs::path site = target.has_filename() ? target : target.parent_path();
    const bool emptyFolder = fs::is_directory(site) && fs::is_empty(site);
    if (fs::exists(site) && !emptyFolder && !fs::exists(site / marker))
        throw std::runtime_error("文件夹已存在，且不是" + what + "，未写入：" + site.string());
    const fs::path fresh = site.string() + ".new-" + randomSuffix();
    fs::create_directories(fresh);
    try {
        WritePublishedFile(fresh / marker, "");
        write(fresh);
        // The old folder goes aside before the new one takes its name, and only then away.
        const fs::path old = site.string() + ".old-" + randomSuffix();
        const bool replacing = fs::exists(site);
        if (replacing) fs::rename(site, old);
        fs::rename(fresh, site);
        if (replacing) fs::remove_all(old);
    } catch (...) {
        std::error_code ignored;
        // The error code keeps a failing cleanup from throwing over the first error, which is then
        // rethrown.
        fs::remove_all(fresh, ignored);
        throw;
    }
}

}  // namespace business
