/*
 * Checks the RTF made from a sheet, mostly by rendering the document in memory and counting or
 * searching control words in the text. One test writes a file into a temporary folder to see the
 * name and the bytes on disk. The page size depends on the shared printer settings, so the fixture
 * puts the orientation back around each test. The last two tests need no sheet: they cover the
 * folders made for exports and the plan that spreads items over pages, on which the cell counts
 * rest.
 */
#include "source/sheets/export/USemioSheetRTF.h"

#include "source/sheets/export/USemioSheetExport.h"
#include "tests/sheets/SheetTestSupport.h"
#include "tests/sheets/export/ExportTestSupport.h"
#include "source/foundation/UUtils.h"
#include "platform/print/PrinterSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

class SheetRtfTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sheettest::ResetServices();
        PrinterSettingsInstance().SetOrientation(poPortrait);
    }
    void TearDown() override
    {
        sheettest::ResetServices();
        PrinterSettingsInstance().SetOrientation(poPortrait);
    }
    exporttest::TRendererScope renderer;
};

QString RtfOf(TSemioSheet& sheet)
{
    return BuildSheetRtfDocument(sheet)->Render();
}

TEST_F(SheetRtfTest, SixteenItemsOnAThreeByFiveGridMakeTwoPages)
{
    // A page holds 3 * 5 = 15 cells, so the sixteenth item opens a second page. That gives 2 * 5 =
    // 10 rows, and one page break, as the first page has none. Only the number of titles depends
    // on the flag.
    for (const bool allPages : { false, true }) {
        TSemioSheet sheet;
        sheet.SetTitle(u"My {week}"_s);
        sheet.SetColumnCount(3);
        sheet.SetRowCount(5);
        sheet.SetPrintTitleAllPages(allPages);
        exporttest::AddItems(sheet, 16);
        const QString rtf = RtfOf(sheet);
        EXPECT_EQ(rtf.count(u"\\pngblip"_s), 16);
        EXPECT_EQ(rtf.count(u"\\row}"_s), 10);
        EXPECT_EQ(rtf.count(u"\\pagebb"_s), 1);
        // Braces open and close groups in RTF, so those of the title must be written as the hex
        // codes 7B and 7D.
        EXPECT_EQ(rtf.count(u"My \\'7Bweek\\'7D"_s), allPages ? 2 : 1);
        // The second page: one picture and fourteen empty cells.
        const QString second = rtf.mid(rtf.indexOf(u"\\pagebb"_s));
        EXPECT_EQ(second.count(u"\\pngblip"_s), 1);
        EXPECT_EQ(second.count(u"\\pard\\intbl\r\n\\cell"_s), 14);
        // Without a template: the printer's paper (A4) in the sheet's orientation.
        EXPECT_TRUE(rtf.contains(u"\\paperw11906\\paperh16838\r\n"_s));
        EXPECT_TRUE(rtf.contains(u"{\\footer"_s));
        EXPECT_TRUE(rtf.contains(u"Printed by Ordanix"_s));
    }
}

TEST_F(SheetRtfTest, TheSheetsOwnOrientationWithoutTemplate)
{
    PrinterSettingsInstance().SetOrientation(poPortrait);
    TSemioSheet sheet;
    sheet.SetOrientation(poLandscape);
    exporttest::AddItems(sheet, 1);
    const QString rtf = RtfOf(sheet);
    // The printer is left in portrait, so the swapped A4 measures can only come from the sheet.
    EXPECT_TRUE(rtf.contains(u"\\paperw16838\\paperh11906\r\n"_s));
    EXPECT_TRUE(rtf.contains(u"\r\n\\landscape\r\n"_s));
}

TEST_F(SheetRtfTest, SpacesAndMissingPicturesLeaveTheirCellsWithoutImage)
{
    TSemioSheet sheet;
    sheet.SetColumnCount(3);
    sheet.SetRowCount(1);
    sheet.SetPrintSemioNames(pnBelowSymbol);
    // Three cells of one row: a space, an item whose picture is missing and an ordinary item. Only
    // the last gives a picture, and the name given to the space is not written.
    sheet.AddSemio(SEMIONR_SPACE, u"spacer"_s, QString(), QString(), true, false);
    sheet.AddSemio(exporttest::MissingNr, u"lost"_s, QString(), QString(), true, false);
    sheet.AddSemio(7, u"shown"_s, QString(), QString(), true, false);
    const QString rtf = RtfOf(sheet);
    EXPECT_EQ(rtf.count(u"\\pngblip"_s), 1);
    EXPECT_FALSE(rtf.contains(u"spacer"_s));
    // A name below the symbol is written also when the picture is missing.
    EXPECT_TRUE(rtf.contains(u"lost"_s));
    EXPECT_TRUE(rtf.contains(u"shown"_s));
}

TEST_F(SheetRtfTest, PictureSizeFollowsTheCellAndThePage)
{
    TSemioSheet sheet;
    sheet.SetColumnCount(2);
    sheet.SetRowCount(1);
    exporttest::AddItems(sheet, 1);
    // Two columns of (595.3 - 100) / 2 points: the width limits, 242.65 points.
    EXPECT_TRUE(RtfOf(sheet).contains(u"\\pichgoal4853\\picwgoal4853"_s));
    sheet.SetColumnCount(1);
    sheet.SetRowCount(6);
    // Six rows: the height limits.
    const TFontData title = sheet.PrintTitleFont();
    const TFontData name = sheet.PrintSemioNameFont();
    // The height left after margins and two lines each of title and name is shared by six rows, of
    // which the picture takes five sixths. Using the sheet's own font sizes keeps the sum right if
    // the defaults change.
    const double height = (841.9 - 100 - 2.0 * title.Size - 2.0 * name.Size) * 5 / 6 / 6;
    // The line break ends the search text, so a longer number beginning with the same digits does
    // not match.
    EXPECT_TRUE(RtfOf(sheet).contains(
        u"\\picwgoal"_s + QString::number(TRtfUtility::pt2Twip(height)) + u"\r\n"_s));
}

TEST_F(SheetRtfTest, HostileTitleAndAThousandItemsExportCleanly)
{
    QTemporaryDir dir;
    TSemioSheet sheet;
    QString title;
    // Nine characters a thousand times: a title of 9000 with parent folders, both slashes and a
    // colon.
    for (int i = 0; i < 1000; ++i)
        title += u"../a/b\\c:"_s;
    sheet.SetTitle(title);
    exporttest::AddItems(sheet, 1000, 1000);
    const QString name = MakeSheetFileName(sheet.Title(), u"Ordanix Semio Sheet"_s);
    EXPECT_LE(name.size(), 120);
    EXPECT_FALSE(name.contains(u'/'));
    EXPECT_FALSE(name.contains(u'\\'));
    EXPECT_FALSE(name.startsWith(u'.'));
    const QString file = QDir(dir.path()).filePath(name + u".rtf"_s);
    SaveSheetAsRTF(sheet, file);
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    EXPECT_TRUE(bytes.startsWith("{\\rtf1\\ansi\\deff0\r\n"));
    EXPECT_TRUE(bytes.endsWith("}\r\n"));
    EXPECT_EQ(bytes.count("\\pngblip"), 1000);
    // A single file directly in the folder shows that no part of the title was taken as a path.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

TEST_F(SheetRtfTest, LargePhotoIsEmbeddedAtCellSize)
{
    TSemioSheet sheet;
    sheet.AddSemio(exporttest::PhotoNr, u"photo"_s, QString(), QString(), true, false);
    const QString rtf = RtfOf(sheet);
    EXPECT_EQ(rtf.count(u"\\pngblip"_s), 1);
    // Shown square at the cell's size, not at the photo's 4000 x 3000 pixels.
    const auto match = QRegularExpression(u"\\\\pichgoal(\\d+)\\\\picwgoal(\\d+)"_s).match(rtf);
    ASSERT_TRUE(match.hasMatch());
    EXPECT_EQ(match.captured(1), match.captured(2));
    // 3300 twips are 165 points, an upper bound for the cell and not its exact size.
    EXPECT_LT(match.captured(1).toInt(), 3300);
}

TEST(SheetExportFolder, PrivateFoldersAreNewAndOwnerOnly)
{
    const QString a = NewPrivateExportFolder();
    const QString b = NewPrivateExportFolder();
    EXPECT_NE(a, b);
    // Neither read bit may be set, for the group or for others.
    EXPECT_EQ(QFileInfo(a).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    EXPECT_TRUE(QDir(a).removeRecursively());
    EXPECT_TRUE(QDir(b).removeRecursively());
}

TEST(SheetExportPlan, CellsPageByPage)
{
    const auto pages = PlanSheetExportPages(7, 2, 2, false);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_TRUE(pages[0].WithTitle);
    EXPECT_FALSE(pages[1].WithTitle);
    // Four cells a page: items 0 to 3 fill the first, 4 to 6 go to the second, and -1 marks the
    // cell left empty.
    EXPECT_EQ(pages[1].Cells, (std::vector<int> { 4, 5, 6, -1 }));
    // No items means no pages, even with the title asked for on all pages.
    EXPECT_TRUE(PlanSheetExportPages(0, 2, 2, true).empty());
}

} // namespace
