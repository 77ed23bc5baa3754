#pragma once
// The readers open files by path: each input goes to a file of this process's own first.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace fuzz {

inline std::string inputFile(const std::uint8_t* data, std::size_t size, const char* extension) {
    static const std::string path = (std::filesystem::temp_directory_path() /
                                     ("tessory-fuzz-" + std::to_string(getpid()) + extension))
                                        .string();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

}  // namespace fuzz
