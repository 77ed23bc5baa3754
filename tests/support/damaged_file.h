#pragma once
// A database file with one page broken, as a bad sector or a stray write leaves it.
#include <string>

namespace testing_support {

// Breaks the first page of `table` (password the program's) so that SQLite's quick check
// finds it, while a statement that does not read the table still works.
void DamageFirstPageOf(const std::string& path, const std::string& table);

}  // namespace testing_support
