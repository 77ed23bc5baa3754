#pragma once
// The program on a college of its own in a temporary folder (or on the database given, as
// `tessory DATABASE` starts it), offscreen, every question answered Yes: what the window
// benchmarks measure against.
#include <QApplication>
#include <filesystem>
#include <memory>
#include <string>

#include "app/data_module.h"
#include "app/main_window.h"
#include "app/window_catalog.h"
#include "bench/bench_college.h"
#include "business/demo_college.h"
#include "tests/support/scripted_dialogs.h"

namespace bench {

struct Program {
    std::filesystem::path folder;
    testing_support::ScriptedDialogs dialogs;
    std::unique_ptr<app::TdmData> data;
    std::unique_ptr<app::TfrmMain> main;

    Program(business::CollegeKind kind, const std::string& name)
        : folder(std::filesystem::temp_directory_path() / name) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        const std::string target = bench::collegeTarget((folder / "Korvane.dat").string(), kind);
        data = std::make_unique<app::TdmData>(folder.string() + "/");
        data->FConnectionString = target;
        data->RestoreLocalConnection();
        main = std::make_unique<app::TfrmMain>(*data, dialogs);
        app::registerWindows(*main);
        main->show();
    }
    ~Program() {
        main.reset();
        data.reset();
        std::filesystem::remove_all(folder);
    }
};

}  // namespace bench
