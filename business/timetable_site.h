#pragma once
// The timetables as a static web site: an index of the departments with their classes,
// teachers and rooms, and one page per week, each lesson linking to its classes, teacher and
// room. UTF-8, no script, readable at a phone's width, with a print style sheet.
#include <string>

#include "db/connection.h"

namespace business {

// The page of a name, safe as a file name and in a link: the kind's prefix, then the
// name's bytes with every ASCII byte but letters, digits and '-' written as "_XX".
std::string SitePageName(const char* prefix, const std::string& name);

// Writes the site of every class, teacher and room with placed lessons into `folder`, whole:
// into a new folder beside it, which then takes its place. A folder that is there and
// holds anything but a site written here is refused (std::runtime_error), never replaced. Answers the
// number of timetable pages.
int WriteTimetableSite(db::Connection& connection, const std::string& folder, const std::string& college,
                       const std::string& term, const std::string& printedOn);

}  // namespace business
