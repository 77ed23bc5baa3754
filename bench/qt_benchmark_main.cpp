// The main of the benchmarks that show windows: offscreen, with the program's font, under
// the program's own application object, as the windows expect.
#include <benchmark/benchmark.h>

#include <QFont>

#include "app/application.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app::TApplication application(argc, argv);
    application.setFont(QFont(QStringLiteral("WenQuanYi Zen Hei"), 10));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
