#pragma once
// The colleges the benchmarks work on. scripts/bench makes the large college once and names
// it in TESSORY_BENCH_LARGE; a benchmark then copies that file instead of making its own.
// TESSORY_BENCH_TARGET_DEMO and TESSORY_BENCH_TARGET_LARGE name a database to work on as it
// is instead (a file or a server's URI), so that the same benchmark measures either engine.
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

// The database given for this kind of college, or empty when none is.
inline std::string givenTarget(business::CollegeKind kind) {
    const char* given = std::getenv(kind == business::CollegeKind::Large ? "TESSORY_BENCH_TARGET_LARGE"
                                                                         : "TESSORY_BENCH_TARGET_DEMO");
    return given ? given : "";
}

// The database a benchmark works on: the one given, or a new college at `path`.
inline std::string collegeTarget(const std::string& path, business::CollegeKind kind) {
    std::string given = givenTarget(kind);
    if (!given.empty()) return given;
    makeCollege(path, kind);
    return path;
}

}  // namespace bench
