#pragma once
// A folder of files handed out whole (the web site, the calendars): file names that are safe
// for any name, and the swap that replaces an earlier folder only when it is complete.
#include <filesystem>
#include <functional>
#include <string>

namespace business {

// The file of a name, safe as a file name and in a link: the prefix and '-', then the name's
// bytes with every ASCII byte but letters, digits and '-' written as "_XX", then the extension.
// Two names never share a file.
std::string PublishedFileName(const std::string& prefix, const std::string& name,
                              const std::string& extension);

// Writes `text` as the file; throws std::runtime_error naming it when it cannot.
void WritePublishedFile(const std::filesystem::path& path, const std::string& text);

// `write` fills a new folder beside `folder`; then the old folder, if any, goes aside, the new
// one takes its name, and the old one is removed. A folder that is there is replaced only when
// empty or holding the file `marker` (written into every folder made here); anything else is
// refused (std::runtime_error naming it and `what`, the kind of folder expected), untouched.
void WriteFolderWhole(const std::string& folder, const char* marker, const std::string& what,
                      const std::function<void(const std::filesystem::path&)>& write);

}  // namespace business
