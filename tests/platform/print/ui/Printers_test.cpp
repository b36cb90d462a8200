#include "platform/print/ui/Printers.h"

#include "platform/print/PageDocument.h"
#include "platform/print/PrinterSettings.h"
#include "tests/platform/print/CupsService.h"
#include "tests/platform/print/PdfTools.h"
#include "tests/platform/print/SampleDocument.h"

#include <QCoreApplication>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

class Printers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!cups::Running() || !pdftools::Available()) {
            if (qEnvironmentVariable("CI") == u"true")
                FAIL() << "the test print service (scripts/test-services/cups-start.sh) is not "
                          "running";
            GTEST_SKIP() << "the test print service is not running";
        }
    }
};

TEST_F(Printers, TheServicesPdfPrinterIsTheDefault)
{
    EXPECT_TRUE(PrinterInstalled());
    EXPECT_TRUE(PrinterNames().contains(u"PDF"));
    EXPECT_EQ(DefaultPrinterName(), u"PDF");
    // The program's own PDF file printer is offered after the system's.
    const QStringList choices = PrinterChoices();
    EXPECT_TRUE(choices.contains(u"PDF"));
    EXPECT_EQ(choices.last(), PdfFilePrinterName());
    PrinterSettingsInstance() = TPrinterSettings();
    EXPECT_EQ(ChosenPrinterName(), u"PDF");
    PrinterSettingsInstance().SetPrinterName(PdfFilePrinterName());
    EXPECT_TRUE(IsPdfFilePrinter(*CreatePrinter()));
    PrinterSettingsInstance() = TPrinterSettings();
    EXPECT_FALSE(IsPdfFilePrinter(*CreatePrinter()));
}

TEST_F(Printers, PrintingLeavesAPdfWithEveryPage)
{
    const QString token = QUuid::createUuid().toString(QUuid::Id128).left(12);
    TPageDocument document;
    document.SetTitle(QStringLiteral("Ordanix test ") + token);
    sample::AddPages(document, 3);
    PrinterSettingsInstance() = TPrinterSettings();
    const std::unique_ptr<QPrinter> printer = CreatePrinter();
    EXPECT_EQ(printer->printerName(), u"PDF");
    EXPECT_EQ(PrintDocument(document, *printer), 3);

    const QString pdf = cups::WaitForPdf(token);
    ASSERT_FALSE(pdf.isEmpty()) << "no PDF in " << cups::PdfFolder().toStdString();
    EXPECT_EQ(pdftools::PageCount(pdf), 3);
    EXPECT_NEAR(pdftools::PageSizePoints(pdf, 1).width(), 595.3, 1.0) << "A4";
    QFile::remove(pdf);
}

// Asked in a process of its own whose libcups points at a socket nobody listens on: the
// system has no printer at once, and the PDF file printer prints into the file it is given.
TEST(PrintersWithoutService, ThePdfFilePrinterPrintsIntoTheFileItIsGiven)
{
    if (qEnvironmentVariable("ORDANIX_NO_CUPS_CHILD") == u"1") {
        EXPECT_FALSE(PrinterInstalled());
        EXPECT_TRUE(PrinterNames().isEmpty());
        EXPECT_TRUE(DefaultPrinterName().isEmpty());
        EXPECT_EQ(PrinterChoices(), QStringList { PdfFilePrinterName() });
        EXPECT_EQ(ChosenPrinterName(), PdfFilePrinterName());
        // A printer named in the settings that is gone gives way to the PDF file printer.
        PrinterSettingsInstance().SetPrinterName(QStringLiteral("Office"));
        const std::unique_ptr<QPrinter> printer = CreatePrinter();
        EXPECT_TRUE(IsPdfFilePrinter(*printer));
        TPageDocument document;
        sample::AddPages(document, 2);
        try {
            (void)PrintDocument(document, *printer);
            ADD_FAILURE() << "printed without a file";
        } catch (const EPrinterError& e) {
            std::printf("REPORTED: %s\n", e.what());
        }
        const QString file = qEnvironmentVariable("ORDANIX_PDF_OUT");
        printer->setOutputFileName(file);
        EXPECT_EQ(PrintDocument(document, *printer), 2);
        return;
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("printed.pdf"));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORDANIX_NO_CUPS_CHILD"), QStringLiteral("1"));
    env.insert(QStringLiteral("ORDANIX_PDF_OUT"), file);
    env.insert(QStringLiteral("CUPS_SERVER"),
        QStringLiteral("/tmp/ordanix-no-cups-%1.sock").arg(QCoreApplication::applicationPid()));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--gtest_filter=PrintersWithoutService.*") });
    ASSERT_TRUE(child.waitForFinished(120000)) << "asking for printers hangs";
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(u"REPORTED: No PDF file was chosen to print into."))
        << out.toStdString();
    ASSERT_TRUE(QFileInfo::exists(file)) << out.toStdString();
    if (pdftools::Available()) {
        EXPECT_EQ(pdftools::PageCount(file), 2);
    }
}

} // namespace
