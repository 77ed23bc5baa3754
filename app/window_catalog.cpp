/*
 * Fills the main window's registry with a factory for each window name, so that a button or
 * another window can open it by name alone. Each factory captures the main window by reference and
 * passes it to the new window as its workspace, together with the parent the registry supplies.
 * Names added with the name alone take their opening rules from the table in window_registry.cpp;
 * names added with a WindowKind bring their own.
 */
#include "app/window_catalog.h"

#include "app/main_window.h"
#include "windows/planning/course_plan_window.h"
#include "windows/planning/task_setting_window.h"
#include "windows/scheduling/adjust_window.h"
#include "windows/scheduling/auto_place_window.h"
#include "windows/scheduling/check_crc_window.h"
#include "windows/scheduling/crc_task_remain_window.h"
#include "windows/scheduling/operate_record_window.h"
#include "windows/scheduling/room_timetable_window.h"
#include "windows/scheduling/suggestion_window.h"
#include "windows/scheduling/timetable_score_window.h"
#include "windows/tools/course_import_window.h"
#include "windows/tools/crcs_merge_window.h"
#include "windows/tools/data_table_maintain_window.h"
#include "windows/tools/import_course_plan_window.h"
#include "windows/tools/system_update_window.h"
#include "windows/tools/ver_change_window.h"
#include "windows/views/analysis_window.h"
#include "windows/views/class_timetable_window.h"
#include "windows/views/crc_query_window.h"
#include "windows/views/teacher_timetable_window.h"

namespace app {

// Must run before any window is opened by name; until then, open returns null for every name.
// Calling it again replaces each entry, since add assigns by name.
void registerWindows(TfrmMain& main) {
    using windows::planning::TfrmCoursePlanTask;
    using windows::planning::TfrmPreCrcPlanTask;
    using windows::scheduling::TfrmCrcTaskRemain;
    using windows::scheduling::TfrmOperateRecord;
    using windows::scheduling::TfrmRoomCrc;
    using Kind = WindowKind;
    WindowRegistry& registry = main.registry();
    // The one-argument add looks the name up in the main window's table and throws
    // std::logic_error when it is missing, so a window added this way must be listed there first.
    registry.add("frmRoomCrc", [&main](QWidget* parent) { return new TfrmRoomCrc(main, parent); });
    // Not in the main window's table, so its kind is given here; with errors ignored, a failure to
    // make it returns null without a message.
    registry.add(Kind{"frmCrcTaskRemain", Kind::Reuse::Single, Kind::Show::Normal, Kind::Errors::Ignored},
                 [&main](QWidget* parent) { return new TfrmCrcTaskRemain(main, parent); });
    registry.add("frmPreCrcPlanTask", [&main](QWidget* parent) { return new TfrmPreCrcPlanTask(main, parent); });
    registry.add("frmCoursePlanTask", [&main](QWidget* parent) { return new TfrmCoursePlanTask(main, parent); });
    registry.add(Kind{"frmOperateRecord", Kind::Reuse::Single, Kind::Show::Normal, Kind::Errors::Ignored},
                 [&main](QWidget* parent) { return new TfrmOperateRecord(main, parent); });
    using windows::scheduling::TfrmAutoPlace;
    using windows::scheduling::TfrmSuggestions;
    // These three are made once and found again afterwards, and a failure to make any of them is
    // shown to the user.
    registry.add(Kind{"frmSuggestions", Kind::Reuse::Single, Kind::Show::Normal, Kind::Errors::Shown},
                 [&main](QWidget* parent) { return new TfrmSuggestions(main, parent); });
    registry.add(Kind{"frmAutoPlace", Kind::Reuse::Single, Kind::Show::Normal, Kind::Errors::Shown},
                 [&main](QWidget* parent) { return new TfrmAutoPlace(main, parent); });
    registry.add(Kind{"frmTimetableScore", Kind::Reuse::Single, Kind::Show::Normal, Kind::Errors::Shown},
                 [&main](QWidget* parent) { return new windows::scheduling::TfrmTimetableScore(main, parent); });
    using windows::tools::TForm5;
    using windows::tools::TfrmCrcsMerge;
    using windows::tools::TfrmDataTableMaintain;
    using windows::tools::TfrmImportCoursePlan;
    using windows::tools::TfrmSystemUpdate;
    using windows::tools::TfrmVerChange;
    registry.add("frmImportCoursePlan", [&main](QWidget* parent) { return new TfrmImportCoursePlan(main, parent); });
    // Made anew on every open and deleted when closed, so no state carries over between openings.
    registry.add(Kind{"Form5", Kind::Reuse::NewEachTime, Kind::Show::Normal, Kind::Errors::Shown},
                 [&main](QWidget* parent) { return new TForm5(main, parent); });
    registry.add("frmDataTableMaintain", [&main](QWidget* parent) { return new TfrmDataTableMaintain(main, parent); });
    registry.add("frmVerChange", [&main](QWidget* parent) { return new TfrmVerChange(main, parent); });
    registry.add("frmSystemUpdate", [&main](QWidget* parent) { return new TfrmSystemUpdate(main, parent); });
    registry.add(Kind{"frmCheckCrc", Kind::Reuse::Single, Kind::Show::Normal, Kind::Errors::Shown},
                 [&main](QWidget* parent) { return new windows::scheduling::TfrmCheckCrc(main, parent); });
    registry.add("frmAdjust", [&main](QWidget* parent) { return new windows::scheduling::TfrmAdjust(main, parent); });
    registry.add("frmClassCrc", [&main](QWidget* parent) { return new windows::views::TfrmClassCrc(main, parent); });
    registry.add("frmCrcTeacher", [&main](QWidget* parent) { return new windows::views::TfrmCrcTeacher(main, parent); });
    registry.add("frmCrcQuery", [&main](QWidget* parent) { return new windows::views::TfrmCrcQuery(main, parent); });
    registry.add("frmAnalysis", [&main](QWidget* parent) { return new windows::views::TfrmAnalysis(main, parent); });
    // frmData and frmAbout are listed in the main window's table but not added here, so
    // isAvailable is false for them and opening them returns null.
    registry.add("frmCrcsMerge", [&main](QWidget* parent) { return new TfrmCrcsMerge(main, parent); });
}

}  // namespace app
