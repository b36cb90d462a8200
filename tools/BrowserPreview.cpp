// Shows the semio browser on a program folder's symbol library, for looking at it (and for
// screenshots) without a database or a login.
//
// Usage: ordanix_browser_preview BIN_DIR [--edit-favourites] [--size WxH] [--grab FILE]
//   BIN_DIR holds SemioList.txt, Categories.txt, png/ and resources/locale (the program folder
//   after scripts/fetch-openmoji.sh). Once the first page and its visible thumbnails are shown
//   the tool prints "READY" and, with --grab, saves the window as a PNG file and quits;
//   otherwise it stays open until it is closed or killed.

#include "platform/i18n/Gettext.h"
#include "source/symbols/UKeywords.h"
#include "source/symbols/USemioCatalogueSource.h"
#include "source/symbols/USemios.h"
#include "source/symbols/ui/UfrmSemioList.h"
#include "platform/base/UException.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2) {
        std::fprintf(
            stderr, "usage: %s BIN_DIR [--edit-favourites] [--size WxH] [--grab FILE]\n", argv[0]);
        return 2;
    }
    const QString bin = QFileInfo(args[1]).absoluteFilePath();
    const bool editFavourites = args.contains(QStringLiteral("--edit-favourites"));
    QString grabFile;
    QSize size(900, 700);
    for (int i = 2; i + 1 < args.size(); ++i) {
        if (args[i] == QStringLiteral("--grab"))
            grabFile = args[i + 1];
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
    std::unique_ptr<TSemios> semios;
    try {
        semios = LoadSemioCatalogue(sequence);
    } catch (const Exception& e) {
        std::fprintf(stderr, "cannot load the library in %s: %s\n", qPrintable(bin),
            qPrintable(e.Message()));
        return 1;
    }
    std::printf("%d semios loaded\n", semios->Count());

    TSemiosSearchSource source(*semios);
    TfrmSemioList form(source);
    // All symbol sets: the whole library is listed, also semios that belong to no set.
    form.SetSelectedSets(AllSymbolSetsMask);
    form.SetEditFavourites(editFavourites);
    form.resize(size);
    form.show();

    // Ready once the first search ran and every visible thumbnail arrived.
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    int quietTicks = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const bool searched = form.SearchCount() > 0 && !form.DoRefilter();
        // Two quiet looks in a row: the arrived thumbnails are painted as well.
        quietTicks = (searched && form.Model->PendingThumbnails() == 0) ? quietTicks + 1 : 0;
        if (quietTicks < 2) {
            if (clock.elapsed() < 60000)
                return;
            std::fprintf(stderr, "thumbnails still pending after 60 s\n");
        }
        poll.stop();
        std::printf("READY %s\n", qPrintable(form.lblResult->text()));
        std::fflush(stdout);
        if (!grabFile.isEmpty()) {
            form.grab().save(grabFile, "PNG");
            app.quit();
        }
    });
    poll.start(300);
    return app.exec();
}
