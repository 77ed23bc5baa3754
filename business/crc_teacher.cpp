#include "business/crc_teacher.h"

#include "business/class_crc.h"
#include "business/item_lists.h"

namespace business {

TCrcTeacherDBProcess::TCrcTeacherDBProcess(db::Connection& connection)
    : connection_(connection), lookup_(connection), grid_(connection) {
    connection_.ensureOpen();
}

void TCrcTeacherDBProcess::ListTeacherValues(const TCrcTeacher& entry, const std::string& column,
                                             const std::string& condition, const db::Params& params,
                                             std::vector<std::string>& list) {
    requireColumns(connection_, "vCrcTeacher", {column});
    db::Params all = {db::escapeLike(entry.FRoom) + "%", "%" + db::escapeLike(entry.FPeriod)};
    all.insert(all.end(), params.begin(), params.end());
    lookup_.open("SELECT DISTINCT " + db::quoteName(column) +
                     " FROM vCrcTeacher WHERE (教室 LIKE ? ESCAPE '\\') AND (节时 LIKE ? ESCAPE '\\')"
                     " AND (" + condition + ")",
                 all);
    list = lookup_.columnTexts(0);
    lookup_.close();
}

int TCrcTeacherDBProcess::OpenTeacherTimetable(const TCrcTeacher& entry) {
    const db::Params names(entry.FTeacherNames.begin(), entry.FTeacherNames.end());
    db::NotificationPause pause(grid_);
    grid_.open("SELECT * FROM vcCrcTeacher WHERE COALESCE(主讲教师, '') IN (" +
                   placeholders(names.size()) + ")",
               names);
    return grid_.rowCount();
}

}  // namespace business
