#pragma once
// The week of one class, teacher or room laid out to be handed out: the search window's week
// table (one layout for the screen, the print, the PDF and the web page) with a title, and
// the placed lessons behind it, each with its place in the table and its classes, so that a
// page can link a lesson to its class, teacher and room.
#include <string>
#include <vector>

#include "business/week_table.h"
#include "db/connection.h"

namespace business {

enum class TSheetKind { Class, Teacher, Room };

struct TSheetLesson {
    TSearchRow row;
    int col = 0, tableRow = 0;         // where the week table shows it
    std::vector<std::string> classes;  // the classes taught in it, by name
};

struct TTimetableSheet {
    TSheetKind kind = TSheetKind::Class;
    std::string name;
    std::string title;  // college, term and whose timetable
    TWeekTable table;
    std::vector<TSheetLesson> lessons;  // those of `table`; lessons it skipped are not here
};

// The data hold no college name: the title names the college by the file's or the server
// database's name.
std::string CollegeName(const std::string& target);

// "班级", "教师", "教室": the search choice of a kind.
const char* SheetCaption(TSheetKind kind);

// The names that have placed lessons, in the engine's order (as the search window lists them).
std::vector<std::string> SheetNames(db::Connection& connection, TSheetKind kind);

// The sheets of the named classes, teachers or rooms (a name without placed lessons gets an
// empty week), in the order given. Reads the placed lessons once for all of them.
std::vector<TTimetableSheet> BuildTimetableSheets(db::Connection& connection, TSheetKind kind,
                                                  const std::vector<std::string>& names,
                                                  const std::string& college,
                                                  const std::string& term);

}  // namespace business
