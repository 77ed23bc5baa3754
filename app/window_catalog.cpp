#include "app/window_catalog.h"

#include "app/main_window.h"
#include "windows/planning/course_plan_window.h"
#include "windows/planning/task_setting_window.h"
#include "windows/scheduling/crc_task_remain_window.h"
#include "windows/scheduling/operate_record_window.h"
#include "windows/scheduling/room_timetable_window.h"
#include "windows/tools/crcs_merge_window.h"

namespace app {

void registerWindows(TfrmMain& main) {
    using windows::planning::TfrmCoursePlanTask;
    using windows::planning::TfrmPreCrcPlanTask;
    using windows::scheduling::TfrmCrcTaskRemain;
    using windows::scheduling::TfrmOperateRecord;
    using windows::scheduling::TfrmRoomCrc;
    using windows::tools::TfrmCrcsMerge;
    using Kind = WindowKind;
    WindowRegistry& registry = main.registry();
    registry.add("frmRoomCrc", [&main](QWidget* parent) { return new TfrmRoomCrc(main, parent); });
    registry.add(Kind{"frmCrcTaskRemain", Kind::Reuse::Single, Kind::Show::Normal, Kind::Errors::Ignored},
                 [&main](QWidget* parent) { return new TfrmCrcTaskRemain(main, parent); });
    registry.add("frmPreCrcPlanTask", [&main](QWidget* parent) { return new TfrmPreCrcPlanTask(main, parent); });
    registry.add("frmCoursePlanTask", [&main](QWidget* parent) { return new TfrmCoursePlanTask(main, parent); });
    registry.add(Kind{"frmOperateRecord", Kind::Reuse::Single, Kind::Show::Normal, Kind::Errors::Ignored},
                 [&main](QWidget* parent) { return new TfrmOperateRecord(main, parent); });
    registry.add("frmCrcsMerge", [&main](QWidget* parent) { return new TfrmCrcsMerge(main, parent); });
}

}  // namespace app
