#pragma once
// How a sheet prints, as the writer sets it and the reader finds it.
namespace spreadsheet {

struct PageSetup {
    bool landscape = false;
    int pagesWide = 0;  // fitted to this many pages across; 0: printed at its size
    int pagesTall = 0;  // and down, when fitted; 0: as many as it takes
    int titleRows = 0;     // the first rows, printed again on every page
    int titleColumns = 0;  // the first columns, printed again on every page across
    bool a4 = false;       // on A4 paper; otherwise the printer's default
    bool operator==(const PageSetup&) const = default;
};

}  // namespace spreadsheet
