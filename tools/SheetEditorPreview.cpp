// Shows the semiosheet editor with a sheet of 40 items on a program folder's symbol library,
// for looking at it (and for screenshots) without a database or a login.
//
// Usage: ordanix_sheet_editor_preview BIN_DIR [--items N] [--size WxH] [--grab FILE]
//   BIN_DIR holds SemioList.txt, Categories.txt, png/ and resources/locale (the program folder
//   after scripts/fetch-openmoji.sh). The sheet holds N items (40 by default): library semios
//   with their titles and, among them, a text item, a clock, a text bar and an empty space.
//   Once the visible thumbnails are shown the tool prints "READY" and, with --grab, saves the
//   window as a PNG file and quits; otherwise it stays open until it is closed or killed.

#include "platform/i18n/Gettext.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/ui/UfrmSemioSheet.h"
#include "source/symbols/UKeywords.h"
#include "source/symbols/USemioCatalogueSource.h"
#include "source/symbols/USemios.h"
#include "platform/base/UException.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QListView>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: %s BIN_DIR [--items N] [--size WxH] [--grab FILE]\n", argv[0]);
        return 2;
    }
    const QString bin = QFileInfo(args[1]).absoluteFilePath();
    QString grabFile;
    QSize size(1000, 760);
    int items = 40;
    for (int i = 2; i + 1 < args.size(); ++i) {
        if (args[i] == QStringLiteral("--grab"))
            grabFile = args[i + 1];
        else if (args[i] == QStringLiteral("--items"))
            items = std::max(1, args[i + 1].toInt());
        else if (args[i] == QStringLiteral("--size")) {
            const QStringList parts = args[i + 1].split(u'x');
            if (parts.size() == 2)
                size = QSize(parts[0].toInt(), parts[1].toInt());
        }
    }

    SetLocaleDirectory(bin + QStringLiteral("/resources/locale"));
    TSemioCatalogueContext& context = SemioCatalogueContext();
    context.SemioDir = bin + QStringLiteral("/png");
    context.SymbolLanguages = QStringLiteral("en");
    context.SearchLanguages = QStringLiteral("en");
    TSemioLoadSequence sequence;
    sequence.SemioListFile = bin + QStringLiteral("/SemioList.txt");
    sequence.CategoriesFile = bin + QStringLiteral("/Categories.txt");
    sequence.KeyWords = &KeyWordsInstance();
    try {
        SetGlobalSemios(LoadSemioCatalogue(sequence));
    } catch (const Exception& e) {
        std::fprintf(stderr, "cannot load the library in %s: %s\n", qPrintable(bin),
            qPrintable(e.Message()));
        return 1;
    }
    TSemios& semios = *GlobalSemios();
    std::printf("%d semios loaded\n", semios.Count());

    InstallSemioSheetEditor();
    TSemioSheet sheet;
    sheet.SetTitle(QStringLiteral("Morning routine"));
    sheet.SetColumnCount(5);
    sheet.SetRowCount(8);
    // Semios spread over the library, with a few special items among them.
    const int step = std::max(1, semios.Count() / items);
    for (int i = 0; i < items; ++i) {
        if (i == 7) {
            QString text = SemioCodeDefault;
            TSemioSheetItem::SemioTextSetText(text, QStringLiteral("Good morning!"));
            sheet.AddSemio(SEMIONR_TEXT, QStringLiteral("Greeting"), text, QString(), true, false);
        } else if (i == 12) {
            QString clock;
            TSemioSheetItem::SemioTextSetClock(clock, 8.5 / 24.0);
            sheet.AddSemio(
                SEMIONR_CLOCK, QStringLiteral("Half past eight"), clock, QString(), true, false);
        } else if (i == 18) {
            sheet.AddSemio(SEMIONR_SPACE, QString(), QString(), QString(), true, false);
        } else {
            const TSemio& semio = semios.GetSemio((i * step) % semios.Count());
            sheet.AddSemio(semio.Id, semio.Title, QString(), QString(), true, false);
        }
    }
    sheet.SetChanged(false);
    sheet.ShowForm();
    auto* form = dynamic_cast<TfrmSemioSheet*>(sheet.Editor());
    if (!form) {
        std::fprintf(stderr, "the editor did not open\n");
        return 1;
    }
    form->resize(size);
    form->SelectRows({ 2 });

    // Ready once every visible thumbnail arrived and was painted.
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    int quietTicks = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        quietTicks = form->Model().PendingThumbnails() == 0 ? quietTicks + 1 : 0;
        if (quietTicks < 3) {
            if (clock.elapsed() < 60000)
                return;
            std::fprintf(stderr, "thumbnails still pending after 60 s\n");
        }
        poll.stop();
        std::printf("READY %d items\n", form->SemioCount());
        std::fflush(stdout);
        if (!grabFile.isEmpty()) {
            form->grab().save(grabFile, "PNG");
            // The sheet is not saved: the preview has no database.
            sheet.SetChanged(false);
            app.quit();
        }
    });
    poll.start(300);
    const int result = app.exec();
    sheet.SetChanged(false);
    return result;
}
