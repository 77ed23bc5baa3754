/*
 * Backs the teacher timetable: value lists over placed lessons come from ListLessonValues on
 * vCrcTeacher through lookup_, and the crosstab of the chosen teachers opens on grid_ for the
 * caller.
 */
#include "business/crc_teacher.h"

#include "business/class_crc.h"
#include "db/collation.h"

namespace business {

TCrcTeacherDBProcess::TCrcTeacherDBProcess(db::Connection& connection)
    : lookup_(connection), grid_(connection) {
    connection.ensureOpen();
}

void TCrcTeacherDBProcess::ListTeacherValues(const TCrcTeacher& entry, const std::string& column,
                                             const std::string& condition, const db::Params& params,
                                             std::vector<std::string>& list) {
    list = ListLessonValues(lookup_, "vCrcTeacher", entry.FRoom, entry.FPeriod, column, condition, params);
}

int TCrcTeacherDBProcess::OpenTeacherTimetable(const TCrcTeacher& entry) {
    // Each name becomes one bound parameter of the IN list, and COALESCE lets an empty name match
    // lessons without a teacher.
    const db::Params names(entry.FTeacherNames.begin(), entry.FTeacherNames.end());
    db::NotificationPause pause(grid_);
    grid_.open("SELECT * FROM vcCrcTeacher WHERE COALESCE(主讲教师, '') IN (" +
                   placeholders(names.size()) + ") ORDER BY " + db::byName("主讲教师"),
               names);
    return grid_.rowCount();
}

}  // namespace business
