#pragma once
// The quality of a college's timetable (课表质量): its evaluation, and each place that
// costs told in words with the room and period to show, worst first.
#include <string>
#include <vector>

#include "business/college_timetable.h"
#include "business/timetable_cost.h"
#include "db/connection.h"

namespace business {


struct TScorePlace {
    TCostPart part = TCostPart::Unplaced;
    int cost = 0;
    std::string text;    // "24软件1班 周二 孤立一节"
    std::string room;    // a room and period that show it; empty when there is none
    std::string period;  // trimmed name
};

struct TTimetableScore {
    TTimetableCost cost;
    std::vector<TScorePlace> places;  // hard ones first, then by cost, the highest first
    int lessons = 0;                  // of the timetable scored
};

// The places of an evaluation of the college's timetable, in words.
std::vector<TScorePlace> DescribeCostPlaces(const TCollegeTimetable& college,
                                            const TTimetableCost& cost);

// Reads and scores the timetable of the open file.
TTimetableScore ScoreCollegeTimetable(db::Connection& connection,
                                      const std::string& undecidedTeacher);

}  // namespace business
