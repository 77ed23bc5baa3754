#pragma once
// FreeXL and libmdb are not hardened against damaged files: fuzzing made FreeXL read
// outside its buffers and libmdb ask for more memory than there is. They run in a child
// process of their own, so a damaged file costs an error message, not the program.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "spreadsheet/source_reader.h"

namespace spreadsheet {

// Runs `read` in a child process and answers the bytes it returned. Throws Error with the
// child's own message when `read` threw, and an error naming `file` when the child died,
// ran out of memory or took longer than `seconds`.
std::string readIsolated(const std::string& file, const std::function<std::string()>& read,
                         int seconds = 120);

// What the child hands to its parent: texts, names and tables, length-prefixed.
class Packer {
public:
    void text(std::string_view s);
    void texts(const std::vector<std::string>& list);
    void table(const SourceTable& t);
    std::string take() { return std::move(bytes_); }

private:
    void number(std::uint64_t n);
    std::string bytes_;
};

class Unpacker {
public:
    explicit Unpacker(std::string bytes) : owned_(std::move(bytes)), bytes_(owned_) {}
    Unpacker(const Unpacker&) = delete;
    Unpacker& operator=(const Unpacker&) = delete;
    // Each throws Error when the bytes end early or do not fit.
    std::string text();
    std::vector<std::string> texts();
    SourceTable table();
    bool atEnd() const { return bytes_.empty(); }

private:
    std::uint64_t number();
    std::string owned_;
    std::string_view bytes_;  // what is left to read of owned_
};

}  // namespace spreadsheet
