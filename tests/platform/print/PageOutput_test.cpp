/*
 * Writes page documents to PDF files in a temporary folder and reads them back with the pdftools
 * helpers, checking page count, paper size, text and word positions. The sample functions supply
 * the page content, so expected words such as "Page 3 heading" must match what they draw. A fresh
 * folder belongs to each test, and the fixture stops a test before its body when the command line
 * tools are absent. The last two tests make saving fail and check the exception and what is left
 * on disk.
 */
#include "platform/print/PageOutput.h"

#include "platform/print/PageDocument.h"
#include "platform/base/UException.h"
#include "tests/platform/print/PdfTools.h"
#include "tests/platform/print/SampleDocument.h"
#include "tests/support/SmallDisk.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

class PageOutput : public ::testing::Test
{
protected:
    // A fatal failure or a skip here keeps the test body from running. Where CI is set to "true" a
    // missing tool is a failure, so it cannot silently switch the tests off there; elsewhere they
    // are skipped.
    void SetUp() override
    {
        if (!pdftools::Available()) {
            if (qEnvironmentVariable("CI") == u"true")
                FAIL() << "pdfinfo and pdftotext (poppler-utils) are missing";
            GTEST_SKIP() << "pdfinfo and pdftotext (poppler-utils) are missing";
        }
        ASSERT_TRUE(FDir.isValid());
    }
    [[nodiscard]] QString File(const char* name) const
    {
        return FDir.filePath(QString::fromLatin1(name));
    }

    // Removed with its contents when the fixture is destroyed after each test.
    QTemporaryDir FDir;
};

void ExpectSize(const QString& file, int page, double w, double h)
{
    // A page that could not be read gives an invalid size of -1 x -1, which misses both
    // expectations.
    const QSizeF size = pdftools::PageSizePoints(file, page);
    EXPECT_NEAR(size.width(), w, 0.5) << "page " << page;
    EXPECT_NEAR(size.height(), h, 0.5) << "page " << page;
}

TEST_F(PageOutput, PdfHasEveryPageOnItsPaperAndOrientation)
{
    TPageDocument document;
    document.SetTitle(QStringLiteral("Week plan"));
    sample::AddPages(document, 1);
    // Paper and orientation apply to the pages added afterwards, so the four calls give A4
    // upright, A4 on its side, Letter on its side and Letter upright.
    document.SetOrientation(poLandscape);
    sample::AddPages(document, 1);
    document.SetPaperType(pLetter);
    sample::AddPages(document, 1);
    document.SetOrientation(poPortrait);
    sample::AddPages(document, 1);

    const QString file = File("papers.pdf");
    SaveAsPDF(document, file);
    EXPECT_EQ(pdftools::PageCount(file), 4);
    ExpectSize(file, 1, 595.276, 841.89);
    ExpectSize(file, 2, 841.89, 595.276);
    ExpectSize(file, 3, 792, 612);
    ExpectSize(file, 4, 612, 792);
    EXPECT_EQ(pdftools::PageSizeName(file, 1), u"A4");
    EXPECT_EQ(pdftools::PageSizeName(file, 4).toLower(), u"letter");
}

TEST_F(PageOutput, ThreePagesKeepTheirTextSelectable)
{
    TPageDocument document;
    sample::AddPages(document, 3);
    const QString file = File("three.pdf");
    SaveAsPDF(document, file);
    EXPECT_EQ(pdftools::PageCount(file), 3);
    const QString text = pdftools::Text(file);
    EXPECT_TRUE(text.contains(u"Page 1 heading"));
    EXPECT_TRUE(text.contains(u"Page 3 heading"));
    EXPECT_TRUE(text.contains(u"wraps inside its box"));
}

// The recording must not move or resize text: the same page written straight to a PDF writer
// and through the recording gives the same word boxes.
TEST_F(PageOutput, RecordedTextKeepsItsPlaceAndSize)
{
    const QString directFile = File("direct.pdf");
    {
        // Device pixels of a tenth of a millimetre, so the page is drawn without any scaling.
        QPdfWriter writer(directFile);
        writer.setResolution(254);
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        // The painter is destroyed before the writer, and both before the file is read, so the PDF
        // is finished by then.
        QPainter painter(&writer);
        sample::DrawPage(painter, QSizeF(2100, 2970), 1);
    }
    TPageDocument document;
    sample::AddPages(document, 1);
    const QString recordedFile = File("recorded.pdf");
    SaveAsPDF(document, recordedFile);

    const auto direct = pdftools::Words(directFile, 1);
    const auto recorded = pdftools::Words(recordedFile, 1);
    // Failed tools give empty lists, which would agree with each other; the minimum rules that
    // out, and the equal sizes keep the loop inside both lists.
    ASSERT_GE(direct.size(), 10);
    ASSERT_EQ(recorded.size(), direct.size());
    // One tenth of a millimetre in points: 72 / 254 is about 0.283.
    const double tenthMm = 72 / 254.0;
    for (int i = 0; i < direct.size(); ++i) {
        SCOPED_TRACE(direct[i].Text.toStdString());
        EXPECT_EQ(recorded[i].Text, direct[i].Text);
        EXPECT_NEAR(recorded[i].Box.left(), direct[i].Box.left(), tenthMm);
        EXPECT_NEAR(recorded[i].Box.top(), direct[i].Box.top(), tenthMm);
        EXPECT_NEAR(recorded[i].Box.right(), direct[i].Box.right(), tenthMm);
        EXPECT_NEAR(recorded[i].Box.bottom(), direct[i].Box.bottom(), tenthMm);
    }
}

TEST_F(PageOutput, SeveralPagesPerSheetAndCopies)
{
    TPageDocument document;
    sample::AddPages(document, 3);
    const QString twoUp = File("two-up.pdf");
    SaveAsPDF(document, twoUp, pf2On1);
    EXPECT_EQ(pdftools::PageCount(twoUp), 2);
    ExpectSize(twoUp, 1, 841.89, 595.276);
    // Every page's text is on its sheet; the third page sits alone on the second sheet.
    const auto words = pdftools::Words(twoUp, 2);
    // The indexes below rely on the heading "Page 3 heading" coming first in the word list.
    ASSERT_FALSE(words.isEmpty());
    EXPECT_EQ(words[1].Text, u"3");
    EXPECT_LT(words[0].Box.left(), 841.89 / 2);

    const QString copies = File("copies.pdf");
    {
        QPdfWriter writer(copies);
        // Pages 2 to 3 in two copies make 4 sheets in the order 2, 3, 2, 3, so the third sheet
        // shows page 2 again.
        EXPECT_EQ(RenderPages(document, writer, { 2, 3, pfNormal, 2 }), 4);
    }
    EXPECT_EQ(pdftools::PageCount(copies), 4);
    EXPECT_TRUE(pdftools::Words(copies, 3).at(1).Text == u"2");

    QPdfWriter unused(File("unused.pdf"));
    // Pages 1 to 0 without copies, and pages 3 to 2, both give 0 sheets.
    EXPECT_EQ(RenderPages(document, unused, { 1, 0, pfNormal, 0 }), 0);
    EXPECT_EQ(RenderPages(document, unused, { 3, 2, pfNormal, 1 }), 0);
}

TEST_F(PageOutput, EmptyDocumentGivesOneEmptySheet)
{
    TPageDocument document;
    document.SetPaperType(pLetter);
    const QString file = File("empty.pdf");
    SaveAsPDF(document, file);
    EXPECT_EQ(pdftools::PageCount(file), 1);
    ExpectSize(file, 1, 612, 792);
}

TEST_F(PageOutput, UnwritableFileRaisesAndKeepsTheOldFile)
{
    TPageDocument document;
    sample::AddPages(document, 1);
    const QString missingFolder = File("no/such/folder/out.pdf");
    try {
        SaveAsPDF(document, missingFolder);
        FAIL() << "no exception";
    } catch (const EFileError& e) {
        EXPECT_TRUE(e.Message().contains(missingFolder));
    }
    // A folder where the file should be: nothing is replaced.
    const QString folder = File("taken.pdf");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_THROW(SaveAsPDF(document, folder), EFileError);
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

// The disk fills up while the PDF is written: the save raises with the file and the reason,
// and the PDF that was there before stays whole; no temporary file is left behind.
TEST_F(PageOutput, FullDiskRaisesWithTheReasonAndKeepsTheOldPdf)
{
    TSmallDisk disk(512 * 1024);
    ORDANIX_REQUIRE_SMALL_DISK(disk);
    const QString file = disk.FilePath(QStringLiteral("week.pdf"));
    TPageDocument small;
    sample::AddPages(small, 1);
    // This save must come before the disk is filled, as it leaves the PDF that has to survive.
    SaveAsPDF(small, file);
    QFile oldFile(file);
    ASSERT_TRUE(oldFile.open(QIODevice::ReadOnly));
    const QByteArray old = oldFile.readAll();
    oldFile.close();

    TPageDocument large;
    sample::AddPages(large, 30);
    disk.Fill(16 * 1024);
    try {
        SaveAsPDF(large, file);
        ADD_FAILURE() << "a PDF that did not fit was reported saved";
    } catch (const EFileError& e) {
        const QString message = e.Message();
        EXPECT_TRUE(message.contains(file)) << message.toStdString();
        EXPECT_TRUE(message.contains(qt_error_string(ENOSPC))) << message.toStdString();
        EXPECT_FALSE(message.contains(u"another application")) << message.toStdString();
    }
    // Opening again by name reads whatever file now stands at that path, so a replaced or cut PDF
    // would differ from the bytes kept in old.
    ASSERT_TRUE(oldFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(oldFile.readAll(), old);
    oldFile.close();
    disk.Empty();
    // QDir::Hidden lists names starting with a dot too, so a hidden leftover would also fail the
    // test.
    EXPECT_EQ(QDir(disk.Path()).entryList(QDir::Files | QDir::Hidden),
        QStringList { QStringLiteral("week.pdf") });
}

} // namespace
