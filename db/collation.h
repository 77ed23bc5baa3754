#pragma once
// The one order of names in the whole program: Chinese by pinyin (ICU's Chinese collation),
// the digits inside a name by their value ("2班" before "10班"). SQLite knows it as PINYIN on
// every connection, so an ORDER BY with it and the program's own sorting (row sets, grids,
// lists) agree. The stored views do not name it: a plain sqlite3 shell has no such
// collation and could then not read them.
#include <string>
#include <string_view>

#include "db/value.h"

namespace db {

inline constexpr const char* kNameCollation = "PINYIN";

// Below, equal to or above zero. Only equal texts are equal: texts the collation does not
// tell apart are ordered by their bytes.
int compareNames(std::string_view a, std::string_view b);

// The order of a sorted row set: null first, numbers by value, texts as names (a number
// against a text as texts).
int orderValues(const Value& a, const Value& b);

// A key whose byte order is that order, for sorting many texts.
std::string nameSortKey(std::string_view text);

// "column COLLATE PINYIN": an ORDER BY term of a name column (quoted).
std::string byName(std::string_view column);

}  // namespace db
