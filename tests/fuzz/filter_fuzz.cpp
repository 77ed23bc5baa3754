// The filter and sort texts of the row sets: a text either parses or is refused with
// db::Error, and a parsed filter tests rows of every kind of value.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "db/filter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    static const std::vector<std::string> columns = {"编号", "课程", "周学时", "学分", "备注", "Name With Space"};
    static const std::vector<std::vector<db::Value>> rows = {
        {std::string("CP1"), std::string("高等数学"), std::int64_t{4}, 2.5, db::Value{}, std::string("")},
        {std::string(""), db::Value{}, std::int64_t{-1}, 0.0, std::string("%_*"), std::string("x")},
        {std::int64_t{7}, std::string("abc"), std::string("4"), std::string("nan"), std::int64_t{0}, 1e300},
    };
    try {
        const db::Filter filter = db::Filter::parse(text, columns);
        for (const auto& row : rows) (void)filter.matches(row);
    } catch (const db::Error&) {
    }
    try {
        const db::SortOrder order = db::SortOrder::parse(text, columns);
        for (const auto& a : rows)
            for (const auto& b : rows) (void)order.less(a, b);
    } catch (const db::Error&) {
    }
    return 0;
}
