// Placing and removing periods, as the room timetable does, with its log lines.
#include <iostream>
#include <memory>

#include "business/operation_log.h"
#include "business/placement_engine.h"
#include "business/working_context.h"
#include "cli/commands.h"
#include "cli/options.h"
#include "db/names.h"

namespace cli {

namespace {

// Exit codes for the outcomes that are not errors: 2 refused, 3 nothing done, 4 placed but the log
// line not stored.
constexpr int kRefused = 2;
constexpr int kNothingDone = 3;
constexpr int kNotLogged = 4;

// A file opened for writing with what a placement needs: the placeholder teacher's name
// for the engine and the active department's for the log.
struct TimetableSession {
    // The connection is opened first because each part is built on it. The term comes before the
    // engine, which takes the term's FUndecidedTeacher.
    explicit TimetableSession(const std::string& path) {
        openFile(connection, path);
        term = std::make_unique<business::TCurrentTerm>(connection);
        dept = std::make_unique<business::TCurrentDept>(connection);
        engine = std::make_unique<business::TCrcDBProcess>(connection, term->FUndecidedTeacher);
    }
    // It is declared first, so it is built first and destroyed last, after every object built from
    // it.
    db::Connection connection;
    std::unique_ptr<business::TCurrentTerm> term;
    std::unique_ptr<business::TCurrentDept> dept;
    std::unique_ptr<business::TCrcDBProcess> engine;
};

// The timetable change has already been made by now. A log that cannot be written ends in a
// message on stderr and exit 4, not in an exception.
int logged(business::TCCLog& log, bool written) {
    if (written) return 0;
    std::cerr << "日记无法存入：" << log.LastError() << '\n';
    return kNotLogged;
}

}  // namespace

int placeCommand(const Args& args) {
    // The file, the task code, the room and the period: exactly four words.
    if (args.size() != 4) throw UsageError{"place takes a file, a task code, a room and a period"};
    TimetableSession session(args[0]);
    business::TCrcDBProcess& engine = *session.engine;
    // The task and the cell are reset before their fields are set, so nothing from earlier
    // remains. The engine's own members are then passed to PlaceTask.
    engine.FPlaceTask = {};
    engine.FPlaceTask.FCode = args[1];
    engine.FPlaceCell = {};
    engine.FPlaceCell.FRoom = args[2];
    engine.FPlaceCell.FPeriod = args[3];
    std::string message;
    switch (engine.PlaceTask(engine.FPlaceTask, engine.FPlaceCell, message)) {
        case business::PlacementOutcome::Done: {
            std::cout << message << '\n';
            // The "Add" log line is written only after the placement is done, with the active
            // department.
            business::TCCLog log(session.connection);
            return logged(log, business::WriteTimetableLine(log, "Add", args[1], args[2], args[3],
                                                            message, session.dept->FDept));
        }
        // A refusal prints its reason and exits 2. NothingDone exits 3 silently, and Error falls
        // through to the throw with the message.
        case business::PlacementOutcome::Refused: std::cout << message << '\n'; return kRefused;
        case business::PlacementOutcome::NothingDone: return kNothingDone;
        case business::PlacementOutcome::Error: break;
    }
    throw db::Error(message);
}

int removeCommand(const Args& args) {
    if (args.size() != 3) throw UsageError{"remove takes a file, a room and a period"};
    TimetableSession session(args[0]);
    business::TCrcDBProcess& engine = *session.engine;
    engine.FRemoveCell = {};
    engine.FRemoveCell.FRoom = args[1];
    engine.FRemoveCell.FPeriod = args[2];
    std::string message;
    // The log line's task code is read from FRemoveTask after RemoveTask returns, not from the
    // command line.
    switch (engine.RemoveTask(engine.FRemoveCell, engine.FRemoveTask, message)) {
        case business::PlacementOutcome::Done: {
            std::cout << message << '\n';
            business::TCCLog log(session.connection);
            return logged(log, business::WriteTimetableLine(log, "Delete", engine.FRemoveTask.FCode,
                                                            args[1], args[2], message,
                                                            session.dept->FDept));
        }
        case business::PlacementOutcome::NothingDone: return kNothingDone;
        // Unlike place, a refused removal ends in a db::Error, just as Error does.
        case business::PlacementOutcome::Refused:
        case business::PlacementOutcome::Error: break;
    }
    throw db::Error(message);
}

}  // namespace cli
