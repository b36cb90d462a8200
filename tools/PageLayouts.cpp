// Draws the page layouts the program ships (bingo cards of 3 x 3, 4 x 4 and 5 x 5 slots under
// a title, A4 portrait) into ".oxlt" files of a folder; the program installs them from its
// initial-templates folder at the first start of each new version.
//
// Usage: ordanix_page_layouts FOLDER

#include "platform/base/UException.h"
#include "source/creator/UDrawObjRegistration.h"
#include "source/creator/USemioPage.h"
#include "source/creator/UShippedPageLayouts.h"
#include "source/sheets/package/USemioExportImport.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: ordanix_page_layouts FOLDER\n");
        return 2;
    }
    // Text is measured and pictures are drawn without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    RegisterAllDrawObjClasses();
    // Packages carry pages only with the page class, as in the program.
    SetSheetPackagePageFactory(SemioPageFactory());
    try {
        WriteShippedPageLayouts(QString::fromLocal8Bit(argv[1]));
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(e.Message()));
        return 1;
    }
    return 0;
}
