// Window tests run the real widgets offscreen, with a font that has Chinese characters,
// under the program's own application object and so its general error display.
#include <gtest/gtest.h>

#include <QFont>

#include "app/application.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app::TApplication application(argc, argv);
    application.setFont(QFont(QStringLiteral("WenQuanYi Zen Hei"), 10));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
