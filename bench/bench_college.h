#pragma once
// The colleges the benchmarks work on. scripts/bench makes the large college once and names
// it in TESSORY_BENCH_LARGE; a benchmark then copies that file instead of making its own.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "business/demo_college.h"

namespace bench {

// A new college at `path`, over whatever was there.
inline void makeCollege(const std::string& path, business::CollegeKind kind) {
    std::filesystem::remove(path);
    const char* large = std::getenv("TESSORY_BENCH_LARGE");
    if (kind == business::CollegeKind::Large && large && *large)
        std::filesystem::copy_file(large, path);
    else
        business::createCollege(path, kind);
}

}  // namespace bench
