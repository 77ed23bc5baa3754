// "导出PDF" beside the class, teacher and room timetables and the search: one page per
// timetable the window shows, never over a file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

#include "tests/windows/demo_program.h"
#include "widgets/data_grid.h"
#include "windows/scheduling/room_timetable_window.h"
#include "windows/views/class_timetable_window.h"
#include "windows/views/crc_query_window.h"
#include "windows/views/teacher_timetable_window.h"

namespace {

using testing_support::DemoProgram;

// What poppler reads back: the page count, or one page's text.
std::string poppler(const std::string& command) {
    // Runs the command through the shell and collects its whole standard output, in reads of up to
    // 4096 bytes, until fread returns 0.
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buf[4096];
    while (std::size_t n = fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
    pclose(pipe);
    return out;
}
int pages(const QString& pdf) {
    // sed keeps only the number from pdfinfo's "Pages:" line. For example, "Pages:   12\n" becomes
    // "12\n", and stoi gives 12. No output at all, as when the file does not exist, gives -1.
    const std::string out = poppler("pdfinfo '" + pdf.toStdString() + "' | sed -n 's/^Pages: *//p'");
    return out.empty() ? -1 : std::stoi(out);
}

class TimetablePrintTest : public ::testing::Test {
protected:
    // Presses "导出PDF", saving to `name` in the test's folder.
    QString exportPdf(QWidget& w, const char* name) {
        const QString path = QString::fromStdString(program.folder()) + name;
        // Queues the path that the stubbed save dialog will answer, then presses the button. The
        // path is returned even if nothing was written.
        program.dialogs.saveAnswers.push_back(path);
        DemoProgram::child<QPushButton>(w, "bbtnExportPdf").click();
        return path;
    }
    DemoProgram program;
};

TEST_F(TimetablePrintTest, TheTickedClassesAndTeachersOnePageEach) {
    auto& classes = program.open<windows::views::TfrmClassCrc>("frmClassCrc");
    // With nothing ticked, no save path is asked for, and the user is told to tick first.
    DemoProgram::child<QPushButton>(classes, "bbtnExportPdf").click();
    EXPECT_TRUE(program.dialogs.proposedSaves.empty()) << "nothing ticked, no file asked for";
    EXPECT_EQ(program.dialogs.messages().back(), "请先勾选要打印的课表");

    DemoProgram::child<QCheckBox>(classes, "ckbSelectAll").click();
    // lastSelection is what the window took as ticked; its size sets the expected page count.
    const auto& ticked = classes.lastSelection();
    ASSERT_GE(ticked.size(), 3u);
    const QString pdf = exportPdf(classes, "classes.pdf");
    EXPECT_EQ(pages(pdf), static_cast<int>(ticked.size()));
    ASSERT_FALSE(program.dialogs.opened.empty());
    EXPECT_EQ(program.dialogs.opened.back(), pdf);
    // pdftotext with -l 1 reads only the first page and writes it to standard output ("-").
    const std::string first = poppler("pdftotext -l 1 '" + pdf.toStdString() + "' -");
    EXPECT_NE(first.find("Korvane"), std::string::npos) << first;
    EXPECT_NE(first.find(ticked.front()), std::string::npos) << first;

    // A second export to the same file is refused and leaves it as it was.
    const auto size = QFileInfo(pdf).size();
    // The same path again: the export is refused with 文件已存在, and the file keeps its size.
    exportPdf(classes, "classes.pdf");
    EXPECT_TRUE(program.dialogs.messages().back().startsWith("文件已存在")) << program.dialogs.messages().back().toStdString();
    EXPECT_EQ(QFileInfo(pdf).size(), size);

    auto& teachers = program.open<windows::views::TfrmCrcTeacher>("frmCrcTeacher");
    DemoProgram::child<QCheckBox>(teachers, "ckbSelectAll").click();
    // The teachers' export also gives one page per ticked teacher.
    EXPECT_EQ(pages(exportPdf(teachers, "teachers.pdf")), static_cast<int>(teachers.lastSelection().size()));
}

TEST_F(TimetablePrintTest, TheRoomsTheRoomTimetableShows) {
    auto& rooms = program.open<windows::scheduling::TfrmRoomCrc>("frmRoomCrc");
    // One page is expected per row the room grid shows. More than three rows makes the count
    // meaningful.
    const int shown = DemoProgram::child<widgets::DataGrid>(rooms, "dgRoomCrc").rowSet().rowCount();
    ASSERT_GT(shown, 3);
    EXPECT_EQ(pages(exportPdf(rooms, "rooms.pdf")), shown);
}

TEST_F(TimetablePrintTest, TheSearchedTeacherClassOrRoom) {
    auto& search = program.open<windows::views::TfrmCrcQuery>("frmCrcQuery");
    const struct {
        int choice;  // 教师, 班级, 节时, 教室
        int pages;
    } cases[] = {{0, 1}, {1, 1}, {3, 1}, {2, -1}};
    int n = 0;
    for (const auto& c : cases) {
        // Each case writes to its own numbered file, so no case is refused because its file
        // already exists. Choice 2 (节时) is expected to write no file, so pages gives -1.
        search.setChoice(c.choice);
        const std::string name = "search" + std::to_string(n++) + ".pdf";
        const QString pdf = exportPdf(search, name.c_str());
        EXPECT_EQ(pages(pdf), c.pages) << c.choice;
        // When a page was made, its text contains the current query text from cbbQueryComm.
        if (c.pages == 1) {
            const std::string text = poppler("pdftotext '" + pdf.toStdString() + "' -");
            EXPECT_NE(text.find(DemoProgram::child<QComboBox>(search, "cbbQueryComm").currentText().toStdString()),
                      std::string::npos);
        }
    }
    // The last message comes from the 节时 case, the last one in the list.
    EXPECT_EQ(program.dialogs.messages().back(), "只有教师、班级和教室的课表可以打印");
}

TEST_F(TimetablePrintTest, TheSiteOfEveryTimetableFromEachWindow) {
    const char* windowNames[] = {"frmClassCrc", "frmCrcTeacher", "frmRoomCrc", "frmCrcQuery"};
    const QString site = QString::fromStdString(program.folder()) + "site";
    // Every window exports to the same folder. Each export after the first goes into a folder an
    // earlier one made, and is still expected to open index.html there.
    for (const char* name : windowNames) {
        // Opened as a plain QWidget, since only the button found by name is needed.
        QWidget& w = program.open<QWidget>(name);
        program.dialogs.saveAnswers.push_back(site);
        DemoProgram::child<QPushButton>(w, "bbtnExportSite").click();
        ASSERT_FALSE(program.dialogs.opened.empty()) << name;
        EXPECT_EQ(program.dialogs.opened.back(), site + "/index.html") << name;
        EXPECT_TRUE(QFileInfo::exists(site + "/index.html"));
    }
    // A folder of something else is told, not replaced.
    const QString other = QString::fromStdString(program.folder()) + "other";
    // A folder holding an unrelated file is refused with a message, and no index.html is written
    // into it.
    QDir().mkpath(other);
    QFile note(other + "/note.txt");
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.close();
    auto& search = program.open<windows::views::TfrmCrcQuery>("frmCrcQuery");
    program.dialogs.saveAnswers.push_back(other);
    DemoProgram::child<QPushButton>(search, "bbtnExportSite").click();
    EXPECT_TRUE(program.dialogs.messages().back().startsWith("文件夹已存在"));
    EXPECT_FALSE(QFileInfo::exists(other + "/index.html"));
}

TEST_F(TimetablePrintTest, PrintShowsOnePreviewPagePerTickedTeacher) {
    auto& teachers = program.open<windows::views::TfrmCrcTeacher>("frmCrcTeacher");
    DemoProgram::child<QCheckBox>(teachers, "ckbSelectAll").click();
    int previewPages = -1;
    QString title;
    // The zero-delay timer runs once the modal preview's own event loop is going. It reads the
    // title and page count, saves a screenshot and closes the dialog, which lets click() return.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        // With no modal widget up, nothing is read: the title stays empty and previewPages stays
        // -1, so both checks fail.
        if (!dialog) return;
        title = dialog->windowTitle();
        if (auto* preview = dialog->findChild<QPrintPreviewWidget*>()) {
            // updatePreview lays out the pages before pageCount is read.
            preview->updatePreview();
            previewPages = preview->pageCount();
        }
        dialog->resize(1100, 800);
        DemoProgram::saveScreenshot(*dialog, "print_preview.png");
        dialog->close();
    });
    DemoProgram::child<QPushButton>(teachers, "bbtnPrintTimetable").click();
    EXPECT_EQ(title, "打印预览");
    EXPECT_EQ(previewPages, static_cast<int>(teachers.lastSelection().size()));
}

}  // namespace
