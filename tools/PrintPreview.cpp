// Shows the print-preview window with a three-page document, for looking at it (and for
// screenshots) without a database or a login.
//
// Usage: ordanix_print_preview [--grab FILE] [--print] [--size WxH]
//   --grab FILE  saves the shown window as a PNG file
//   --print      presses "Print" and accepts the print dialog (the job goes to the default
//                printer), then prints "PRINTED"
// With --grab or --print the tool quits when done; otherwise it stays open until closed.

#include "platform/base/UException.h"
#include "platform/print/ui/Printers.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/print/UfrmPrintPreview.h"
#include "tests/platform/print/SampleDocument.h"

#include <QApplication>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    QString grabFile;
    QSize size(1000, 760);
    const bool print = args.contains(QStringLiteral("--print"));
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QStringLiteral("--grab"))
            grabFile = args[i + 1];
        if (args[i] == QStringLiteral("--size")) {
            const QStringList wh = args[i + 1].split(QLatin1Char('x'));
            if (wh.size() == 2)
                size = QSize(wh[0].toInt(), wh[1].toInt());
        }
    }

    TfrmPrintPreview window;
    window.resize(size);
    window.Clear();
    window.SetTitle(QStringLiteral("Ordanix - Preview tool"));
    for (int page = 1; page <= 3; ++page) {
        QPainter& painter = window.PrintPreview()->BeginPage();
        sample::DrawPage(painter, window.PrintPreview()->Document().PageSize(), page);
        window.PrintPreview()->EndPage();
    }
    std::printf("printers: %s (default %s)\n", qPrintable(PrinterNames().join(u", ")),
        qPrintable(DefaultPrinterName()));
    if (grabFile.isEmpty() && !print) {
        window.show();
        return app.exec();
    }
    window.show();
    QTimer::singleShot(500, &window, [&] {
        if (!grabFile.isEmpty())
            std::printf("grab %s: %s\n", qPrintable(grabFile),
                window.grab().save(grabFile) ? "saved" : "failed");
        if (print) {
            TScopedDialogRunner runner(
                ScriptedDialogRunner([](QDialog& dialog) { dialog.accept(); }));
            auto* button = window.findChild<QPushButton*>(QStringLiteral("btnPrint"));
            if (button && button->isEnabled()) {
                button->click();
                std::printf("PRINTED\n");
            } else {
                std::printf("Print is disabled: no printer\n");
            }
        }
        std::fflush(stdout);
        app.quit();
    });
    return app.exec();
}
