#include "db/collation.h"

#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <memory>
#include <vector>

#include "db/connection.h"

namespace db {

namespace {

struct CollatorClose {
    void operator()(UCollator* collator) const { ucol_close(collator); }
};

// Made once; comparing does not change it, so threads may share it. Null when ICU has no
// Chinese collation (its data comes with the library): names then go in byte order.
const UCollator* collator() {
    static const std::unique_ptr<UCollator, CollatorClose> made = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<UCollator, CollatorClose> c(ucol_open("zh", &status));
        if (U_SUCCESS(status)) ucol_setAttribute(c.get(), UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
        if (U_FAILURE(status)) c.reset();
        return c;
    }();
    return made.get();
}

int sign(int c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); }

}  // namespace

int compareNames(std::string_view a, std::string_view b) {
    if (const UCollator* c = collator()) {
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult r =
            ucol_strcollUTF8(c, a.data(), int32_t(a.size()), b.data(), int32_t(b.size()), &status);
        if (U_SUCCESS(status) && r != UCOL_EQUAL) return r == UCOL_LESS ? -1 : 1;
    }
    return sign(a.compare(b));
}

int orderValues(const Value& a, const Value& b) {
    const bool texts = std::holds_alternative<std::string>(a) || std::holds_alternative<std::string>(b);
    if (isNull(a) || isNull(b) || !texts) return compareValues(a, b);
    return compareNames(toText(a), toText(b));
}

std::string nameSortKey(std::string_view text) {
    const UCollator* c = collator();
    if (!c) return std::string(text);
    // ucol_getSortKey reads UTF-16; a byte that is no UTF-8 becomes U+FFFD.
    std::vector<UChar> units(text.size() + 1);
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(units.data(), int32_t(units.size()), &length, text.data(), int32_t(text.size()),
                         0xFFFD, nullptr, &status);
    if (U_FAILURE(status)) length = 0;
    std::string key(std::size_t(length) * 4 + 16, '\0');
    for (;;) {
        const int32_t size = ucol_getSortKey(c, units.data(), length,
                                             reinterpret_cast<uint8_t*>(key.data()), int32_t(key.size()));
        const bool fits = size <= int32_t(key.size());
        key.resize(std::size_t(size));
        if (fits) break;
    }
    // The key ends with its 0 byte, so the text after it only orders texts the collation ties.
    return key.append(text);
}

std::string byName(std::string_view column) {
    return quoteName(column) + " COLLATE " + kNameCollation;
}

}  // namespace db
