#pragma once
// The compare of one table of a master file A with the same table of a slave file B, row by
// row on the table's first key column and field by field on the rows both hold. Every row of
// either side occurs once in the comparison table, as unequal ("*"), equal ("="), only in B
// ("!>") or only in A ("<!"). Keys are matched through hash maps, so the compare is linear
// in the rows of both sides.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "db/connection.h"
#include "db/query.h"
#include "db/rowset.h"

namespace business {

// The categories of a comparison row, as its `Comp` column holds them.
namespace compare_kind {
inline constexpr const char* kUnequal = "*";
inline constexpr const char* kEqual = "=";
inline constexpr const char* kOnlyInB = "!>";
inline constexpr const char* kOnlyInA = "<!";
}  // namespace compare_kind

// The comparison table: an in-memory row set that each compare fills anew, so that a grid
// showing it stays attached.
class TCompareTable : public db::RowSet {
public:
    void Fill(std::vector<std::string> columns, std::vector<db::Row> rows) {
        load(std::move(columns), std::move(rows));
    }
};

// An entry of a key list: the check mark and the enabled state record its class.
struct TCompareKey {
    std::string text;
    bool checked = false;
    bool enabled = true;
};

struct TCompareResult {
    std::string table;
    std::string keyField;
    std::vector<std::string> columnsA, columnsB;
    // A row only in B has the LineID of its key plus this: 10000, or the first power of ten
    // above every key of both sides, so that no two rows share a LineID.
    std::int64_t onlyInBOffset = 10000;

    // For each column position of A: whether some unequal row differs there.
    std::vector<bool> differingColumns;
    // Key and category of each comparison row, in the order the comparison table was filled.
    struct Line {
        std::int64_t lineId = 0;
        std::string comp;
        db::Value keyA, keyB;  // null on the side that does not hold the row
    };
    std::vector<Line> lines;

    std::vector<std::string> differences;  // one text per difference, in the order met
    std::vector<TCompareKey> keysA, keysB;  // A's and B's keys in their order
    // LineIDs of each category, in the order their rows were met.
    std::vector<std::int64_t> unequal, equal, onlyInB, onlyInA;
    int comparedB = 0;  // rows of B compared

    int comparedA() const {
        return static_cast<int>(unequal.size() + equal.size() + onlyInA.size());
    }
    // "B中比较记录 n,新记录 n条;A中比较记录 n,新记录 n,不等记录 n,相等记录 n"
    std::string StatusText() const;
    // "共" + unequal rows + "条"
    std::string DifferenceCountText() const;
    // The comparison row of that LineID, or null.
    const Line* findLine(std::int64_t lineId) const;
    std::unordered_map<std::int64_t, std::size_t> lineIndex;  // LineID -> place in `lines`
};

// The choices of the key lists' category groups: "><" the unequal rows, "?*" the rows only
// on that side, "==" the equal rows (for B: the rows also in A), "All" every row.
enum class TKeyCategory { Unequal, OnlyHere, Equal, All };
std::vector<TCompareKey> KeysOfCategory(const std::vector<TCompareKey>& keys, TKeyCategory category);

// Opens the table's rows whose key is one of these on `rows`, or every row when there is
// none; the keys are one bound parameter, however many they are.
void OpenRowsOfKeys(db::Query& rows, const std::string& table, const std::string& keyField,
                    const std::vector<TCompareKey>& keys);

// The table's primary-key columns in key order; empty for a view or a table without one.
std::vector<std::string> ListKeyColumns(db::Connection& connection, const std::string& table);

// Checks that both files list the table or view (a name typed by the user reaches SQL only
// after this; the program's hidden tables are refused) and answers the name.
std::string RequireComparableTable(db::Connection& a, db::Connection& b, const std::string& table);

// Compares the rows the two row sets show, in their order (the windows order them by the
// key first), and fills the comparison table: `LineID`, `Comp`, then for each column
// position of A its name and "B." + B's name. Throws db::Error, leaving the comparison
// table as it was, when there is no key column, B has fewer columns than A or lacks the
// key, or a key does not read as an integer.
TCompareResult CompareRows(const db::RowSet& a, const db::RowSet& b, const std::string& table,
                           const std::string& keyField, TCompareTable& comparison);

// Both files' rows of the table, ordered by the key, compared.
TCompareResult CompareTables(db::Connection& a, db::Connection& b, const std::string& table,
                             const std::string& keyField, TCompareTable& comparison);

}  // namespace business
