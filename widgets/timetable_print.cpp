/*
 * Puts print, PDF and web-site export buttons on a window's button bar. Each button fetches its
 * sheets, or asks for a folder, only when clicked, runs its action, and reports any std::exception
 * through the dialog service instead of letting it leave the slot. The date printed in footers and
 * proposed names is read at each use. The window and the dialog service are held by reference and
 * must outlive the buttons.
 */
#include "widgets/timetable_print.h"

#include <QBoxLayout>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>

#include "business/timetable_site.h"
#include "widgets/dialog_service.h"
#include "widgets/timetable_pages.h"

namespace widgets {

namespace {

// ISO form, yyyy-MM-dd, used both in the footer and in the proposed file name.
QString today() { return QDate::currentDate().toString(Qt::ISODate); }

void preview(QWidget& window, const std::vector<business::TTimetableSheet>& sheets) {
    QPrinter printer(QPrinter::HighResolution);
    SetTimetablePageLayout(printer);
    QPrintPreviewDialog dialog(&printer, &window);
    dialog.setWindowTitle(QStringLiteral("打印预览"));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&sheets](QPrinter* p) { PaintTimetablePages(*p, sheets, today()); });
    dialog.exec();
}

void exportPdf(QWidget& window, DialogService& dialogs, const std::vector<business::TTimetableSheet>& sheets) {
    const QString proposed = QDir::home().filePath(QStringLiteral("课表") + today() + ".pdf");
    const QString path = dialogs.saveFileName(&window, QStringLiteral("导出PDF"), proposed, QStringLiteral("PDF (*.pdf)"));
    // An empty path means the dialog was cancelled.
    if (path.isEmpty()) return;
    if (QFileInfo::exists(path)) {  // no export writes over a file
        dialogs.error(&window, kMessageTitle, QStringLiteral("文件已存在：") + path);
        return;
    }
    // The busy cursor is held until the function returns.
    BusyCursor busy;
    if (!WriteTimetablePdf(path, sheets, today())) {
        dialogs.error(&window, kMessageTitle, QStringLiteral("无法写入：") + path);
        return;
    }
    // Only a written file is opened.
    dialogs.openWithDesktop(path);
}

}  // namespace

void AddTimetablePrintButtons(QBoxLayout& bar, QWidget& window, DialogService& dialogs, SheetSource sheets) {
    auto* print = new QPushButton(QStringLiteral("打印"), &window);
    print->setObjectName("bbtnPrintTimetable");
    auto* pdf = new QPushButton(QStringLiteral("导出PDF"), &window);
    pdf->setObjectName("bbtnExportPdf");
    bar.addWidget(print);
    bar.addWidget(pdf);
    // Errors are told, never thrown through Qt's event loop.
    const auto run = [&window, &dialogs, sheets](auto&& action) {
        try {
            const auto chosen = sheets();
            // An empty choice does nothing and shows no message.
            if (!chosen.empty()) action(chosen);
        } catch (const std::exception& e) {
            dialogs.error(&window, kMessageTitle, QString::fromUtf8(e.what()));
        }
    };
    QObject::connect(print, &QPushButton::clicked, &window,
                     [run, &window] { run([&window](const auto& s) { preview(window, s); }); });
    QObject::connect(pdf, &QPushButton::clicked, &window,
                     [run, &window, &dialogs] { run([&](const auto& s) { exportPdf(window, dialogs, s); }); });
}

void AddTimetableSiteButton(QBoxLayout& bar, QWidget& window, DialogService& dialogs, db::Connection& connection,
                            std::function<std::string()> term) {
    auto* site = new QPushButton(QStringLiteral("导出网页"), &window);
    site->setObjectName("bbtnExportSite");
    bar.addWidget(site);
    // term is called at click time, so the export uses whatever term is current then.
    QObject::connect(site, &QPushButton::clicked, &window, [&window, &dialogs, &connection, term] {
        const QString folder = dialogs.saveFileName(&window, QStringLiteral("导出网页（文件夹）"),
                                                    QDir::home().filePath(QStringLiteral("课表网站")), QString());
        if (folder.isEmpty()) return;
        try {
            // Declared inside the try block, so the busy cursor is gone before any error message
            // is shown.
            BusyCursor busy;
            business::WriteTimetableSite(connection, folder.toStdString(), business::CollegeName(connection.path()),
                                         term(), today().toStdString());
        } catch (const std::exception& e) {
            dialogs.error(&window, kMessageTitle, QString::fromUtf8(e.what()));
            return;
        }
        // Reached only after a successful write; opens the site's index.html in the chosen folder.
        dialogs.openWithDesktop(QDir(folder).filePath(QStringLiteral("index.html")));
    });
}

}  // namespace widgets
