// The item pictures of the document exports made ahead for a whole sheet: each picture lands
// at its own item, also when many are encoded at once and some items have none.

#include "source/sheets/export/USemioSheetExport.h"

#include "source/sheets/USemioSheet.h"
#include "source/sheets/USemioSheetItem.h"
#include "source/sheets/export/USemioSheetRTF.h"
#include "source/sheets/export/USemioSheetWord.h"
#include "source/sheets/layout/UCalcExpress.h"
#include "source/sheets/layout/ULayoutTemplateDynamic.h"
#include "source/sheets/layout/ULayoutTemplates.h"
#include "source/sheets/output/USemioSheetOutput.h"
#include "platform/print/PageDocument.h"
#include "platform/print/PrinterSettings.h"
#include "tests/sheets/SheetTestSupport.h"
#include "tests/sheets/export/ExportTestSupport.h"
#include "tests/sheets/layout/LayoutTestSupport.h"

#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <functional>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The renderer scope is a member, so it is set up before SetUp runs and goes after TearDown; it
// spans both resets of the services.
class SheetItemPngsTest : public ::testing::Test
{
protected:
    void SetUp() override { sheettest::ResetServices(); }
    void TearDown() override { sheettest::ResetServices(); }
    exporttest::TRendererScope renderer;
};

TEST_F(SheetItemPngsTest, EveryPictureBelongsToItsItem)
{
    // One set is made ahead for the whole sheet, then each entry is compared with the picture made
    // singly for the same item. The items with no picture come near the end with the photo after
    // them, so a set that closed up its gaps would show the photo at the wrong index.
    TSemioSheet sheet;
    sheet.SetFullLoad(true);
    // More items than pictures are encoded at once, with gaps: an item without a picture, a
    // space and a photo larger than the pictures may be.
    const int count = 3 * std::max(2, QThread::idealThreadCount()) + 5;
    // With 8 threads this makes 3 * 8 + 5 = 29 items, and never fewer than 11, as the thread count
    // is taken as at least 2.
    exporttest::AddItems(sheet, count);
    // The three additions land at indexes count, count + 1 and count + 2; the checks after the
    // loop rely on this order.
    sheet.AddSemio(exporttest::MissingNr, u"missing"_s, QString(), QString(), true, false);
    sheet.AddSemio(SEMIONR_SPACE, QString(), u"0000000000"_s, QString(), true, false);
    sheet.AddSemio(exporttest::PhotoNr, u"photo"_s, QString(), QString(), true, false);

    // The name position and the last two arguments must equal those of the SheetItemPng call in
    // the loop, or the byte comparison there has no meaning.
    const TSheetItemPngs pngs(sheet, pnInSymbolBottom, 0, 100);
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        const std::unique_ptr<TSemioSheetItem> item = sheet.GetSemioSheetItem(i);
        const auto& png = pngs.Png(i);
        ASSERT_TRUE(png.has_value());
        EXPECT_EQ(*png, SheetItemPng(sheet, *item, pnInSymbolBottom, 0, 100));
        // The square's colour tells the item (the renderer paints nr % 256 in red).
        QImage picture;
        ASSERT_TRUE(picture.loadFromData(*png, "PNG"));
        // Item 0 must show red 1 and item 254 red 255; item 255 wraps round to 0.
        EXPECT_EQ(qRed(picture.pixel(1, 1)), (i + 1) % 256);
    }
    // Neither the missing picture nor the space has an entry, yet both keep their index, so the
    // photo is still found at count + 2.
    EXPECT_FALSE(pngs.Png(count).has_value());
    EXPECT_FALSE(pngs.Png(count + 1).has_value());
    ASSERT_TRUE(pngs.Png(count + 2).has_value());
    QImage photo;
    ASSERT_TRUE(photo.loadFromData(*pngs.Png(count + 2), "PNG"));
    // The 4000 x 3000 photo is brought down to the limit of 100 on its longer side, and the
    // shorter side follows in proportion: 3000 * 100 / 4000 = 75.
    EXPECT_EQ(photo.size(), QSize(100, 75));
    // The last valid index is count + 2; an index on either side of the range gives no picture
    // instead of failing.
    EXPECT_FALSE(pngs.Png(-1).has_value());
    EXPECT_FALSE(pngs.Png(count + 3).has_value());
}

// The page a document export wrote: its size in tenths of a millimetre and whether it said
// landscape.
struct TWrittenPage
{
    QSize Size;
    bool Landscape = false;
    // Stays false when no page size could be read from the export, so that a failed match is not
    // taken for a page of no size.
    bool Found = false;
};

// An inch is 1440 twips or 254 tenths of a millimetre. The A4 width of 11906 twips gives 2100.09,
// rounded to 2100; the factor 254.0 keeps the sum out of integer division.
int TwipsToTenthsMillimetre(int twips)
{
    return qRound(twips * 254.0 / 1440.0);
}

// Writes a real file and reads the page size back from the document part inside the zip. The
// pattern expects width, height and orientation in that order; the orientation may be absent,
// which leaves group 4 empty and counts as portrait.
TWrittenPage WordPage(TSemioSheet& sheet, const QString& file)
{
    SaveSheetAsDocx(sheet, file);
    const QString xml = QString::fromUtf8(exporttest::ZipEntry(file, u"word/document.xml"_s));
    const auto m
        = QRegularExpression(u"<w:pgSz w:w=\"(\\d+)\" w:h=\"(\\d+)\"( w:orient=\"([a-z]+)\")?/>"_s)
              .match(xml);
    if (!m.hasMatch())
        return {};
    return { QSize(TwipsToTenthsMillimetre(m.captured(1).toInt()),
                 TwipsToTenthsMillimetre(m.captured(2).toInt())),
        m.captured(4) == u"landscape"_s, true };
}

// Renders in memory, without a file. The size has to be followed by a line break, and the
// landscape word must stand on a line of its own to count.
TWrittenPage RtfPage(TSemioSheet& sheet)
{
    const QString rtf = BuildSheetRtfDocument(sheet)->Render();
    const auto m = QRegularExpression(u"\\\\paperw(\\d+)\\\\paperh(\\d+)\\r\\n"_s).match(rtf);
    if (!m.hasMatch())
        return {};
    return { QSize(TwipsToTenthsMillimetre(m.captured(1).toInt()),
                 TwipsToTenthsMillimetre(m.captured(2).toInt())),
        rtf.contains(u"\r\n\\landscape\r\n"_s), true };
}

class ExportPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sheettest::ResetServices();
        // Installed after the reset, so that both are set on fresh services; the layouts and the
        // print document of the test work with them.
        CreateFormulaEvaluator();
        InstallSemioSheetOutput();
    }
    void TearDown() override
    {
        // FAdded does not say which list a template went to, so each guid is tried in both and the
        // results are ignored. Templates left behind would still be there for later tests in the
        // same process.
        for (const QString& guid : FAdded) {
            (void)GetLayoutTemplates().Delete(guid);
            (void)GetDynamicLayoutTemplates().Delete(guid);
        }
        // Drops the ReadPageInfo hook that the test installs, and the printer settings next to it
        // are put back because they are one shared instance.
        LayoutTemplateServices() = {};
        PrinterSettingsInstance().SetOrientation(poPortrait);
        PrinterSettingsInstance().SetPaperType(pA4);
        sheettest::ResetServices();
    }
    QString Add(TLayoutTemplates& list, std::unique_ptr<TLayoutTemplate> layout)
    {
        // The guid is read before the move, since the pointer is empty afterwards.
        const QString guid = layout->Guid();
        (void)list.Add(std::move(layout));
        FAdded << guid;
        return guid;
    }

    exporttest::TRendererScope renderer;
    QStringList FAdded;
};

// Word and RTF write the page the sheet prints on, in the orientation and on the paper of the
// print, for every layout kind, whatever orientation the printer was last left in.
TEST_F(ExportPageTest, WordAndRtfWriteThePageTheSheetPrintsOn)
{
    // A fixed template of each orientation.
    const auto fixed = [&](TPrinterOrientation orientation) {
        auto layout = std::make_unique<TLayoutTemplate>();
        layouttest::FillTwoPlaceTemplate(*layout);
        layout->SetOrientation(orientation);
        return Add(GetLayoutTemplates(), std::move(layout));
    };
    // A free page of the page editor, landscape on Letter paper, with two rows of three.
    LayoutTemplateServices().ReadPageInfo = [](IStoredSemioPage&, TPageTemplateInfo& info) {
        // The counts have to agree: two rows with three places each, as RowInfo says, hold the six
        // items added to each sheet.
        info.Rows = 2;
        info.Columns = 3;
        info.RowInfo = { 3, 3 };
        return true;
    };
    auto stored = std::make_shared<sheettest::TTestPage>();
    stored->FOrientation = poLandscape;
    stored->FPaperType = int(pLetter);
    auto page = std::make_unique<TLayoutTemplatePage>(stored);
    // Add notes the guid for the cleanup and the layout table looks the page up by it, so it must
    // exist before the page is handed over.
    page->CreateNewGuid();
    const QString pageGuid = Add(GetDynamicLayoutTemplates(), std::move(page));

    struct Layout
    {
        const char* Name;
        QString Guid;
    };
    // An empty guid means no template. The ones written out here are not added by the test and
    // must be found by FindLayoutTemplate.
    const Layout layouts[] = {
        { "flexible grid", QString() },
        { "fixed template, landscape", fixed(poLandscape) },
        { "fixed template, portrait", fixed(poPortrait) },
        { "A4 portrait, set sizes", u"A112F25F-68B2-4206-9DBC-6111BC7E64DA"_s },
        { "A4 landscape, set sizes", u"AC9291F5-43DF-4467-BE72-25C670859FA7"_s },
        { "Letter landscape, set sizes", u"0323EE61-F8DB-4B24-B946-A027A40BB3A9"_s },
        { "A4 semio cards", u"39259D4C-7A25-4FF0-B3EA-212C46DB8C4E"_s },
        { "free page, Letter landscape", pageGuid },
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int checked = 0;
    for (const Layout& layout : layouts)
        for (const TPrinterOrientation sheetOrientation : { poPortrait, poLandscape })
            for (const TPaperType printerPaper : { pA4, pLetter }) {
                SCOPED_TRACE(std::string(layout.Name)
                    + (sheetOrientation == poLandscape ? ", sheet landscape" : ", sheet portrait")
                    + (printerPaper == pA4 ? ", printer A4" : ", printer Letter"));
                // Stops at a guid that leads to no template, so that a case cannot pass under the
                // name of a layout it never used.
                ASSERT_TRUE(layout.Guid.isEmpty() || FindLayoutTemplate(layout.Guid));
                // The printer was last left in the other orientation.
                PrinterSettingsInstance().SetOrientation(
                    sheetOrientation == poLandscape ? poPortrait : poLandscape);
                PrinterSettingsInstance().SetPaperType(printerPaper);
                TSemioSheet sheet;
                sheet.SetFullLoad(true);
                sheet.SetTitle(u"Week"_s);
                sheet.SetColumnCount(4);
                sheet.SetRowCount(3);
                sheet.SetOrientation(sheetOrientation);
                sheet.SetLayoutTemplate(layout.Guid);
                exporttest::AddItems(sheet, 6);
                // The print document is the reference: the expected paper and orientation are
                // taken from it and not written down for each layout.
                const std::unique_ptr<TPageDocument> printed = sheet.CreatePrintDocument(false);
                const QSize paper = printed->PaperSize();
                const bool landscape = paper.width() > paper.height();
                // Both exports start from the same sheet and the same printer settings. The Word
                // file name is used again for each case and its content replaced.
                const TWrittenPage pages[]
                    = { WordPage(sheet, dir.filePath(u"sheet.docx"_s)), RtfPage(sheet) };
                for (const TWrittenPage& written : pages) {
                    ASSERT_TRUE(written.Found);
                    // Ten tenths allow one millimetre for rounding. A4 and Letter differ by 59 in
                    // width (2100 and 2159) and 176 in height, so the wrong paper still fails.
                    EXPECT_NEAR(written.Size.width(), paper.width(), 10)
                        << written.Size.width() << " x " << written.Size.height() << " against "
                        << paper.width() << " x " << paper.height();
                    EXPECT_NEAR(written.Size.height(), paper.height(), 10);
                    // Checked apart from the size, because a page can have landscape measures and
                    // still lack the landscape mark.
                    EXPECT_EQ(written.Landscape, landscape);
                }
                ++checked;
            }
    // Eight layouts, two sheet orientations and two printer papers make 32 cases.
    EXPECT_EQ(checked, 32);
}

} // namespace
