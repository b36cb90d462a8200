// ordanix_sheet_print: prints a saved sheet text file without the main window, as a PDF file
// or on a printer, with the symbol library and emoji installed beside the program (or the one
// given).
//
//     ordanix_sheet_print sheet.txt --pdf out.pdf
//     ordanix_sheet_print sheet.txt --printer PDF --library /opt/ordanix

#include "source/editforms/UEmojiOne.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/output/USemioSheetOutput.h"
#include "platform/base/UException.h"
#include "platform/files/SafeFile.h"
#include "platform/graphics/FontSubstitutions.h"
#include "platform/print/PageDocument.h"
#include "platform/print/PageOutput.h"
#include "platform/print/PrinterSettings.h"
#include "platform/print/ui/Printers.h"
#include "source/symbols/USemios.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>

#include <cstdio>
#include <memory>

namespace {

void LoadLibrary(const QString& dir)
{
    // The library's pictures lie below "png", as beside the program.
    SemioCatalogueContext().SemioDir = QDir(dir).filePath(QStringLiteral("png")) + u'/';
    const QString list = QDir(dir).filePath(QStringLiteral("SemioList.txt"));
    if (!QFileInfo::exists(list)) {
        SetGlobalSemios(std::make_unique<TSemios>());
        return;
    }
    TSemioLoadSequence sequence;
    sequence.SemioListFile = list;
    SetGlobalSemios(LoadSemioCatalogue(sequence));
}

int Fail(const QString& message)
{
    std::fprintf(stderr, "ordanix_sheet_print: %s\n", qUtf8Printable(message));
    return 1;
}

} // namespace

int main(int argc, char* argv[])
{
    // A PDF beyond the file size limit is an error naming the file, not a kill that leaves the
    // temporary file behind.
    FailWritesBeyondTheFileSizeLimit();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ordanix_sheet_print"));
    InstallFontSubstitutions();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Prints an Ordanix sheet text file."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("sheet"), QStringLiteral("The sheet text file."));
    const QCommandLineOption pdf(
        QStringLiteral("pdf"), QStringLiteral("Write a PDF file."), QStringLiteral("file"));
    const QCommandLineOption printer(QStringLiteral("printer"),
        QStringLiteral("Print on the named printer."), QStringLiteral("name"));
    const QCommandLineOption library(QStringLiteral("library"),
        QStringLiteral("The folder of the symbol library (default: beside the program)."),
        QStringLiteral("dir"));
    const QCommandLineOption photos(QStringLiteral("photos"),
        QStringLiteral("The folder of the photos the sheet names."), QStringLiteral("dir"));
    const QCommandLineOption paper(QStringLiteral("paper"),
        QStringLiteral("Paper: A4 (default), A3, A5 or Letter."), QStringLiteral("name"));
    parser.addOptions({ pdf, printer, library, photos, paper });
    parser.process(app);

    const QStringList files = parser.positionalArguments();
    if (files.size() != 1 || parser.isSet(pdf) == parser.isSet(printer))
        return Fail(QStringLiteral("give one sheet file and either --pdf FILE or --printer NAME"));

    try {
        const QString libraryDir = parser.isSet(library) ? parser.value(library)
                                                         : QCoreApplication::applicationDirPath();
        LoadLibrary(libraryDir);
        InstallEmojiCatalogue(QDir(libraryDir).filePath(QStringLiteral("emoji")) + u'/');
        const QString photoDir = parser.isSet(photos)
            ? QDir(parser.value(photos)).absolutePath() + u'/'
            : QFileInfo(files[0]).absolutePath() + u'/';
        SemioSheetServices().PhotoDir = [photoDir] { return photoDir; };
        InstallSemioSheetOutput();

        const QString paperName = parser.value(paper).toUpper();
        TPaperType paperType = pA4;
        if (paperName == QStringLiteral("A3"))
            paperType = pA3;
        else if (paperName == QStringLiteral("A5"))
            paperType = pA5;
        else if (paperName == QStringLiteral("LETTER"))
            paperType = pLetter;
        else if (!paperName.isEmpty() && paperName != QStringLiteral("A4"))
            return Fail(QStringLiteral("unknown paper ") + parser.value(paper));
        PrinterSettingsInstance().SetPaperType(paperType);

        QFile file(files[0]);
        if (!file.open(QIODevice::ReadOnly))
            return Fail(QStringLiteral("cannot read ") + files[0]);
        TSemioSheet sheet;
        sheet.LoadFromBytes(file.readAll());

        if (parser.isSet(pdf)) {
            // The PDF is written beside the target and renamed over it, which the folder's
            // rights allow even when the target itself is read-only.
            RefuseUnwritableFile(parser.value(pdf));
            const std::unique_ptr<TPageDocument> document = sheet.CreatePrintDocument(false);
            // The paper the PDF's pages have may not be the one asked for either.
            for (const QString& notice : document->Notices())
                std::fprintf(stderr, "ordanix_sheet_print: %s\n", qUtf8Printable(notice));
            SaveAsPDF(*document, parser.value(pdf));
        } else {
            PrinterSettingsInstance().SetPrinterName(parser.value(printer));
            const std::unique_ptr<TPageDocument> document = sheet.CreatePrintDocument(false);
            // Said before the pages go out: the paper they need may not be the one asked for.
            for (const QString& notice : document->Notices())
                std::fprintf(stderr, "ordanix_sheet_print: %s\n", qUtf8Printable(notice));
            const std::unique_ptr<QPrinter> device = CreatePrinter();
            PrintDocument(*document, *device);
        }
    } catch (const Exception& e) {
        return Fail(e.Message());
    }
    return 0;
}
