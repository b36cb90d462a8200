#include "source/sheets/output/USemioSheetOutput.h"

#include "source/sheets/UExtraInfoEx.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/USheetDBRecords.h"
#include "source/sheets/layout/UCalcExpress.h"
#include "source/sheets/layout/ULayoutTemplate.h"
#include "source/sheets/layout/ULayoutTemplateDynamic.h"
#include "source/sheets/layout/ULayoutTemplates.h"
#include "source/drawing/URegisterIconFonts.h"
#include "source/sheets/output/UUtilsSemio.h"
#include "platform/print/PageDocument.h"
#include "platform/print/PageOutput.h"
#include "platform/print/PageRecording.h"
#include "platform/print/RecordedPictures.h"
#include "platform/print/PrinterSettings.h"
#include "source/symbols/USemios.h"
#include "tests/sheets/SheetTestSupport.h"
#include "tests/platform/print/PageMarkTools.h"
#include "tests/platform/print/PdfTools.h"
#include "tests/sheets/layout/LayoutTestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <limits>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using namespace pagemarks;

namespace {

// Records where every item is drawn instead of drawing it.
class TRecordingOutput : public TSemioSheetOutput
{
public:
    using TSemioSheetOutput::TSemioSheetOutput;
    struct TPlaced
    {
        int Page;
        int Index;
        QRect Cell;
        QRect Span;
    };
    std::vector<TPlaced> Placed;
    TPageDocument* Document = nullptr;

protected:
    int DrawItem(QPainter& canvas, TSemioSheetItem& item, bool ignoreBorder, const QRect& span,
        const QRect& cell) override
    {
        Placed.push_back(
            { Document ? Document->PageCount() - 1 : 0, item._internalindex, cell, span });
        return TSemioSheetOutput::DrawItem(canvas, item, ignoreBorder, span, cell);
    }
};

class SemioSheetOutputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sheettest::ResetServices();
        SemioRenderServices() = TSemioRenderServices();
        SemioRenderServices().SimpleTextMode = [] { return false; };
        InstallSemioSheetOutput();
        PrinterSettingsInstance() = TPrinterSettings();
        ASSERT_TRUE(FDir.isValid());
        SemioCatalogueContext().SemioDir = FDir.path();
        QImage picture(283, 283, QImage::Format_ARGB32);
        picture.fill(QColor(20, 20, 20));
        ASSERT_TRUE(picture.save(FDir.filePath(u"dot.png"_s)));
        auto semios = std::make_unique<TSemios>();
        semios->AddSemio(1, u"dot"_s, u"dot.png"_s, false, 0);
        semios->AddSemio(2, u"gone"_s, u"gone.png"_s, false, 0);
        SetGlobalSemios(std::move(semios));
    }
    void TearDown() override
    {
        SetGlobalSemios(nullptr);
        SemioCatalogueContext() = TSemioCatalogueContext();
        SemioRenderServices() = TSemioRenderServices();
        sheettest::ResetServices();
    }

    static void AddItems(TSemioSheet& sheet, int count, int nr = 1)
    {
        for (int i = 0; i < count; ++i)
            sheet.AddSemio(nr, u"item %1"_s.arg(i), SemioCodeUserPicture, QString(), true, false);
    }

    std::unique_ptr<TRecordingOutput> Run(
        TSemioSheet& sheet, TPageDocument& document, bool forPreview = false)
    {
        auto output = std::make_unique<TRecordingOutput>(sheet, forPreview);
        output->Document = &document;
        document.SetOrientation(sheet.GetOrientation());
        output->PrintWithoutLayout(document);
        return output;
    }

    QTemporaryDir FDir;
};

// Sets a sheet up as a week planner: names in the given place at nameSize pt, cutting lines,
// and the title "Our week" at titleSize pt, printed or not.
void SetUpWeekSheet(
    TSemioSheet& sheet, TPrintSemioNames names, int nameSize, int titleSize, bool printTitle)
{
    sheet.SetPrintSemioNames(names);
    sheet.SetPrintCuttingEdges(true);
    TFontData font = sheet.PrintSemioNameFont();
    font.Size = nameSize;
    sheet.SetPrintSemioNameFont(font);
    TFontData titleFont = sheet.PrintTitleFont();
    titleFont.Size = titleSize;
    sheet.SetPrintTitleFont(titleFont);
    sheet.SetTitle(u"Our week"_s);
    sheet.SetPrintTitle(printTitle);
}

} // namespace

TEST_F(SemioSheetOutputTest, GridCellsOnA4InHundredthsOfAMillimetre)
{
    TSemioSheet sheet;
    sheet.SetOrientation(poPortrait);
    sheet.SetColumnCount(5);
    sheet.SetRowCount(2);
    sheet.SetPrintSemioNames(pnNone);
    AddItems(sheet, 10);
    TPageDocument document;
    const auto output = Run(sheet, document);
    EXPECT_EQ(document.Units(), mmHiMetric);
    const TOutputPageMetrics& m = output->Metrics();
    EXPECT_EQ(m.PaperWidth, 21000);
    EXPECT_EQ(m.PaperHeight, 29700);
    EXPECT_EQ(m.LeftMargin, 1050);
    EXPECT_EQ(m.TopMargin, 1485);
    EXPECT_EQ(m.FooterX, 1050);
    EXPECT_EQ(m.FooterY, 28215);
    // Width-bound cells: (18900 - 945) div 5 = 3591, gaps (18900 - 5 * 3591) div 4 = 236.
    const TOutputCellSizes& s = output->CellSizes();
    EXPECT_EQ(s.CellWidth, 3591);
    EXPECT_EQ(s.CellHeight, 3591);
    EXPECT_EQ(s.ColumnGap, 236);
    ASSERT_EQ(output->Placed.size(), 10u);
    const int lefts[] = { 1050, 4877, 8704, 12531, 16358 };
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(output->Placed[std::size_t(c)].Cell, QRect(lefts[c], 1485, 3591, 3591)) << c;
        EXPECT_EQ(output->Placed[std::size_t(5 + c)].Cell.left(), lefts[c]);
        EXPECT_EQ(output->Placed[std::size_t(5 + c)].Cell.top(), 1485 + 3591 + s.RowGap);
    }
    // The second row ends where the footer's room begins.
    const int bottom = 1485 + 2 * 3591 + s.RowGap;
    EXPECT_LE(m.FooterY - 2 * m.FooterHeight - bottom, 2);
    EXPECT_GE(m.FooterY - 2 * m.FooterHeight - bottom, -2);
}

TEST_F(SemioSheetOutputTest, PageCountsFollowTheItemsThatTakeCells)
{
    struct TCase
    {
        int Items;
        int Missing; // items whose picture is missing: no cell
        bool ForPreview;
        int Pages;
    };
    const TCase cases[] = {
        { 0, 0, false, 1 },
        { 15, 0, false, 1 },
        { 16, 0, false, 2 },
        { 30, 0, false, 2 },
        { 30, 0, true, 1 },
        { 15, 20, false, 1 },
    };
    for (const TCase& c : cases) {
        TSemioSheet sheet;
        sheet.SetColumnCount(3);
        sheet.SetRowCount(5);
        AddItems(sheet, c.Items);
        AddItems(sheet, c.Missing, 2);
        TPageDocument document;
        const auto output = Run(sheet, document, c.ForPreview);
        EXPECT_EQ(document.PageCount(), c.Pages) << c.Items << " " << c.Missing;
        EXPECT_FALSE(document.PageOpen());
    }
}

TEST_F(SemioSheetOutputTest, StoredZeroOrHugeCountsStillPrint)
{
    for (const QString& count : { u"0"_s, u"9999"_s, u"-5"_s }) {
        TSemioSheet sheet;
        AddItems(sheet, 4);
        QStringList text = sheettest::TextOf(sheet);
        for (QString& line : text)
            if (line.startsWith(u"ColumnCount="_s) || line.startsWith(u"RowCount="_s))
                line = line.section(u'=', 0, 0) + u'=' + count;
        TSemioSheet loaded;
        loaded.LoadFromStrings(text);
        TPageDocument document;
        const auto output = Run(loaded, document);
        EXPECT_GE(document.PageCount(), 1) << count.toStdString();
        EXPECT_EQ(output->Placed.size(), 4u) << count.toStdString();
    }
}

TEST_F(SemioSheetOutputTest, AnOpenEditorsItemsArePrinted)
{
    TSemioSheet sheet;
    sheet.SetColumnCount(2);
    sheet.SetRowCount(2);
    sheettest::TListEditor editor(sheet);
    sheet.SetForm(&editor);
    for (int i = 0; i < 6; ++i)
        editor.Items.push_back({ 1, u"e%1"_s.arg(i), SemioCodeUserPicture, QString() });
    ASSERT_EQ(sheet.SemioSheetItems().Count(), 0);
    TPageDocument document;
    const auto output = Run(sheet, document);
    EXPECT_EQ(output->Placed.size(), 6u);
    EXPECT_EQ(document.PageCount(), 2);
    sheet.SetForm(nullptr);
}

TEST_F(SemioSheetOutputTest, CentredRowsDropSpacesAndCentreTheRest)
{
    TSemioSheet sheet;
    sheet.SetColumnCount(4);
    sheet.SetRowCount(2);
    sheet.SetCenterOnRows(true);
    sheet.AddSemio(1, u"a"_s, SemioCodeUserPicture, QString(), true, false);
    sheet.AddSemio(SEMIONR_SPACE, QString(), QString(), QString(), true, false);
    sheet.AddSemio(1, u"b"_s, SemioCodeUserPicture, QString(), true, false);
    sheet.AddSemio(SEMIONR_SPACE, QString(), QString(), QString(), true, false);
    TPageDocument document;
    const auto output = Run(sheet, document);
    ASSERT_EQ(output->Placed.size(), 2u);
    const TOutputCellSizes& s = output->CellSizes();
    const int pitch = s.CellWidth + s.ColumnGap;
    const int origin = output->Metrics().LeftMargin + output->Metrics().CentreOffset;
    EXPECT_EQ(output->Placed[0].Cell.left(), origin + (2 * pitch) / 2);
    EXPECT_EQ(output->Placed[1].Cell.left(), origin + (2 * pitch) / 2 + pitch);
}

TEST_F(SemioSheetOutputTest, OneCentredColumnSitsInThePageMiddle)
{
    TSemioSheet sheet;
    sheet.SetColumnCount(1);
    sheet.SetRowCount(3);
    sheet.SetCenterOnRows(true);
    AddItems(sheet, 2);
    TPageDocument document;
    const auto output = Run(sheet, document);
    const TOutputPageMetrics& m = output->Metrics();
    const int x
        = (m.PaperWidth - m.LeftMargin - m.CentreOffset) / 2 - output->CellSizes().CellWidth / 2;
    ASSERT_EQ(output->Placed.size(), 2u);
    EXPECT_EQ(output->Placed[0].Cell.left(), m.LeftMargin + m.CentreOffset + x);
}

// A text bar, "Week plan" centred on a blue band, before other items of its row: it runs over
// the empty places after it, never under the next item that draws, and its text and band show
// on the cells it covers; around them the page keeps its colour.
TEST_F(SemioSheetOutputTest, ATextBarCoversTheEmptyPlacesAfterItAndEndsBeforeTheNextItem)
{
    constexpr int B = SEMIONR_TEXTBAR;
    constexpr int S = SEMIONR_SPACE;
    constexpr int Q = SEMIONR_QRCODE;
    struct TCase
    {
        const char* Name;
        std::vector<int> Row; // five columns
        int Columns; // the bar's columns setting
        bool Centre;
        int Cells; // the cells the bar covers
    };
    const TCase cases[] = {
        { "QR code after a space", { B, S, Q, 1, 1 }, 9999, false, 2 },
        { "semio right after it", { B, 1, S, S, S }, 9999, false, 1 },
        { "spaces to the row's end", { B, S, S, S, S }, 9999, false, 5 },
        { "two columns asked for", { B, S, S, Q, 1 }, 2, false, 2 },
        { "after a semio", { 1, B, S, S, Q }, 9999, false, 3 },
        { "a short last row", { B, S }, 9999, false, 2 },
        { "two bars in a row", { B, S, B, S, S }, 9999, false, 2 },
        { "centred rows drop the spaces", { B, S, S, Q, S }, 9999, true, 1 },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSemioSheet sheet;
        sheet.SetColumnCount(5);
        sheet.SetRowCount(2);
        sheet.SetCenterOnRows(c.Centre);
        sheet.SetPageColor32(Color32FromRaw(0xFFFFFF00));
        QString bar = SemioCodeDefault;
        TSemioSheetItem::SemioTextSetText(bar, u"Week plan"_s);
        TExtraInfoEx barEx;
        barEx.SetTextbarColumns(c.Columns);
        barEx.SetTextbarAlignment(int(taCenter));
        barEx.SetTextbarFont(FontToString({ u"Arial"_s, 1, 0, 20, 0 }));
        barEx.SetBackgroundColor32(Color32FromRaw(0xFF4080FF));
        QString qr = SemioCodeDefault;
        TSemioSheetItem::SemioTextSetQRCodeSemioInfo(qr, u"https://www.ordanix.org"_s, clBlack32);
        for (const int kind : c.Row) {
            if (kind == B)
                sheet.AddSemio(B, QString(), bar, barEx.GetAsString(), true, false);
            else if (kind == Q)
                sheet.AddSemio(Q, u"QR code"_s, qr, QString(), true, false);
            else
                sheet.AddSemio(kind, u"item"_s, SemioCodeUserPicture, QString(), true, false);
        }
        TPageDocument document;
        const auto output = Run(sheet, document);
        const int first = int(std::find(c.Row.begin(), c.Row.end(), B) - c.Row.begin());
        const auto barPlaced = std::find_if(output->Placed.begin(), output->Placed.end(),
            [&](const auto& placed) { return placed.Index == first; });
        ASSERT_NE(barPlaced, output->Placed.end());
        const QRect barCell = barPlaced->Cell;
        const int pitch = output->CellSizes().CellWidth + output->CellSizes().ColumnGap;
        const int barRight = barCell.left() + (c.Cells - 1) * pitch + barCell.width();
        // The text where the pdf's text finder finds it: centred on the bar's own cells, over no
        // picture of the row.
        const std::vector<TPageMark> marks = document.Page(0).Marks();
        const auto text = std::find_if(marks.begin(), marks.end(), [](const TPageMark& mark) {
            return mark.Kind == TPageMark::mkText && mark.Text.contains(u"Week plan"_s);
        });
        ASSERT_NE(text, marks.end());
        EXPECT_NEAR(text->Box.center().x(), (barCell.left() + barRight) / 2.0, pitch / 20.0);
        EXPECT_GE(text->Box.left(), barCell.left() - 1);
        EXPECT_LE(text->Box.right(), barRight + 1);
        for (const TPageMark& mark : marks)
            if (mark.Kind == TPageMark::mkPicture && mark.Box.top() < barCell.bottom()
                && mark.Box.bottom() > barCell.top()) {
                EXPECT_FALSE(mark.Box.intersects(text->Box))
                    << "the text lies under a picture at " << mark.Box.left();
            }
        // The band on the bar's cells and the gaps between them; the page colour in the gap after
        // its last cell.
        const QImage page = document.PageImage(0, 50);
        const double perUnit = page.width() / double(output->Metrics().PaperWidth);
        const int y = int((barCell.top() + barCell.height() / 10) * perUnit);
        auto colourAt = [&](int x) { return page.pixel(int(x * perUnit), y) & 0xFFFFFF; };
        for (int cell = 0; cell < c.Cells; ++cell) {
            const int left = barCell.left() + cell * pitch;
            EXPECT_EQ(colourAt(left + barCell.width() / 10), 0x4080FFu) << "cell " << cell;
            if (cell > 0) {
                EXPECT_EQ(colourAt(left - output->CellSizes().ColumnGap / 2), 0x4080FFu)
                    << "gap before cell " << cell;
            }
        }
        if (first + c.Cells < 5) {
            EXPECT_EQ(colourAt(barRight + output->CellSizes().ColumnGap / 2), 0xFFFF00u)
                << "gap after the bar";
        }
        // Kept for a look at the result when asked for.
        if (const QString keep = qEnvironmentVariable("ORDANIX_KEEP_OUTPUT"); !keep.isEmpty())
            document.PageImage(0, 72).save(keep + u"/text-bar-"_s
                + QString::fromLatin1(c.Name).replace(u' ', u'-') + u".png"_s);
    }
}

TEST_F(SemioSheetOutputTest, NamesBelowReserveTheLinesTheLongestNameNeeds)
{
    for (const int words : { 1, 6, 40 }) {
        TSemioSheet sheet;
        sheet.SetColumnCount(5);
        sheet.SetRowCount(3);
        sheet.SetPrintSemioNames(pnBelowSymbol);
        QStringList name;
        for (int i = 0; i < words; ++i)
            name << u"wordy"_s;
        sheet.AddSemio(1, name.join(u' '), SemioCodeUserPicture, QString(), true, false);
        TPageDocument document;
        const auto output = Run(sheet, document);
        EXPECT_EQ(output->NameLines(), words == 1 ? 1 : (words == 6 ? 2 : 3)) << words;
    }
}

TEST_F(SemioSheetOutputTest, PagesShowInkInCellsAndPageColourAround)
{
    TSemioSheet sheet;
    sheet.SetColumnCount(3);
    sheet.SetRowCount(2);
    sheet.SetPageColor32(Color32FromRaw(0xFFFFFF00));
    AddItems(sheet, 6);
    TPageDocument document;
    const auto output = Run(sheet, document);
    const QImage page = document.PageImage(0, 50);
    const double perUnit = page.width() / double(output->Metrics().PaperWidth);
    for (const auto& placed : output->Placed) {
        const QPoint centre = placed.Cell.center() * perUnit;
        EXPECT_LT(qGray(page.pixel(centre)), 60);
    }
    const QRect first = output->Placed[0].Cell;
    const QPoint gap((first.right() + output->CellSizes().ColumnGap / 2) * perUnit,
        first.center().y() * perUnit);
    EXPECT_EQ(page.pixel(gap) & 0xFFFFFF, 0xFFFF00u);
}

// Every page of a sheet with a title looks the same around its grid: the title centred
// above it, the cutting lines ending above the footer, whichever page it is.
TEST_F(SemioSheetOutputTest, LaterPagesPlaceTitleAndCuttingLinesAsTheFirst)
{
    TSemioSheet sheet;
    sheet.SetColumnCount(3);
    sheet.SetRowCount(2);
    sheet.SetTitle(u"Centred title"_s);
    sheet.SetPrintTitle(true);
    sheet.SetPrintTitleAllPages(false);
    sheet.SetPrintCuttingEdges(true);
    AddItems(sheet, 12);
    TPageDocument document;
    const auto output = Run(sheet, document);
    ASSERT_EQ(document.PageCount(), 2);
    const TOutputPageMetrics& m = output->Metrics();
    ASSERT_GT(m.TitleWidth, 0);
    // The ink between two heights of the page (in page units), as a rectangle of pixels; left of
    // the margin only the scissors of the cutting lines are drawn.
    const auto ink = [&](const QImage& page, int from, int to) {
        const double perUnit = page.width() / double(m.PaperWidth);
        QRect found;
        for (int y = int(from * perUnit); y < int(to * perUnit) && y < page.height(); ++y)
            for (int x = int(m.LeftMargin * perUnit); x < page.width(); ++x)
                if (qGray(page.pixel(x, y)) < 128)
                    found |= QRect(x, y, 1, 1);
        return found;
    };
    const QImage first = document.PageImage(0, 50);
    const QImage second = document.PageImage(1, 50);
    const int titleTop = m.TopMargin;
    const int titleBottom = m.TopMargin + m.TitleHeight;
    const QRect title1 = ink(first, titleTop, titleBottom);
    const QRect title2 = ink(second, titleTop, titleBottom);
    ASSERT_FALSE(title1.isEmpty());
    EXPECT_EQ(title2, title1);
    EXPECT_NEAR(title1.center().x(), first.width() / 2, 3) << "centred on the page";
    // Below the footer line nothing is drawn on either page.
    const int belowFooter = m.FooterY + m.FooterHeight + m.FooterHeight / 2;
    EXPECT_TRUE(ink(first, belowFooter, m.PaperHeight).isEmpty());
    EXPECT_TRUE(ink(second, belowFooter, m.PaperHeight).isEmpty());
}

TEST_F(SemioSheetOutputTest, PreviewBitmapSizesForBothOrientations)
{
    for (const auto orientation : { poPortrait, poLandscape }) {
        TSemioSheet sheet;
        sheet.SetOrientation(orientation);
        AddItems(sheet, 3);
        sheet.CreatePreviewBitmap();
        EXPECT_EQ(sheet.PreviewPng().size(),
            orientation == poPortrait ? QSize(200, 280) : QSize(280, 200));
    }
}

// A layout prints the sheet on its own paper: the preview (shown when the sheet is shared and
// when a package is imported) has the shape of the page as printed, whatever the sheet's own
// orientation says, and shows the whole page undistorted.
TEST_F(SemioSheetOutputTest, APreviewHasTheShapeOfThePageItsLayoutPrints)
{
    CreateFormulaEvaluator();
    for (const auto turned : { poPortrait, poLandscape }) {
        SCOPED_TRACE(int(turned));
        TLayoutTemplate* layout = nullptr;
        for (const auto& [name, candidate] : GetLayoutTemplates().TemplateList())
            if (!layout && candidate->Orientation() == turned && candidate->Internalcheck())
                layout = candidate;
        ASSERT_NE(layout, nullptr);
        TSemioSheet sheet;
        sheet.SetOrientation(turned == poPortrait ? poLandscape : poPortrait);
        sheet.SetLayoutTemplate(layout->Guid());
        AddItems(sheet, 3);
        const std::unique_ptr<TPageDocument> printed = sheet.CreatePrintDocument(true);
        ASSERT_GT(printed->PageCount(), 0);
        ASSERT_EQ(printed->PageOrientation(0), turned);
        sheet.CreatePreviewBitmap();
        EXPECT_EQ(
            sheet.PreviewPng().size(), turned == poPortrait ? QSize(200, 280) : QSize(280, 200));
    }
}

TEST_F(SemioSheetOutputTest, TheSynchronisationPreviewRendersAStoredSheetAndShowsStoredPictures)
{
    TSemioSheet stored;
    AddItems(stored, 4);
    TSemioSheetRecord storedRecord(stored);
    TSyncRecord sheet(skSemioSheet);
    sheet.SetColumn(u"TITLE_"_s, u"week"_s);
    sheet.SetColumn(u"SHEETINFO_"_s, storedRecord.GetColumn(u"SHEETINFO_"_s));

    const QImage preview = StoredRecordPreview(sheet, QSize(100, 100));
    ASSERT_FALSE(preview.isNull());
    EXPECT_EQ(preview.height(), 100);
    EXPECT_LT(preview.width(), 100);
    // The dark items are drawn, not an empty page.
    int dark = 0;
    for (int y = 0; y < preview.height(); ++y)
        for (int x = 0; x < preview.width(); ++x)
            dark += qGray(preview.pixel(x, y)) < 80;
    EXPECT_GT(dark, 20);

    QImage picture(40, 20, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    TSyncRecord semio(skCustomSemio);
    semio.SetColumn(u"SEMIOPNG_"_s, png);
    EXPECT_EQ(StoredRecordPreview(semio, QSize(100, 100)).size(), QSize(100, 50));

    TSyncRecord broken(skCustomSemio);
    broken.SetColumn(u"SEMIOPNG_"_s, QByteArray("not a picture"));
    EXPECT_TRUE(StoredRecordPreview(broken, QSize(100, 100)).isNull());
    EXPECT_TRUE(StoredRecordPreview(TSyncRecord(skLayoutTemplate), QSize(100, 100)).isNull());
}

TEST_F(SemioSheetOutputTest, TemplateRectanglesRoundHalfToEven)
{
    CreateFormulaEvaluator();
    TLayoutTemplate layout;
    layout.SetColumns(1);
    layout.SetRows(1);
    layout.SetMargeX(0.1);
    layout.AddSymbol(MakeStringRectFromValues(0.05, 0.15, 10.0, 10.0),
        MakeStringRectFromValues(0.25, 10.5, 10.0, 2.0));
    layout.SetSemioNamesInSymbolSpace(false);
    const TOutputUnitScale scale { 10, 10 };
    struct TProbe : TSemioSheetOutput
    {
        using TSemioSheetOutput::ConvertTemplateRects;
    };
    const TTemplateRects rects = TProbe::ConvertTemplateRects(layout, scale, pnNone);
    ASSERT_EQ(rects.Slots.size(), 1u);
    // (0.1 + 0.05) * 10 = 1.5 -> 2; 0.15 * 10 = 1.5 -> 2; (0.1 + 10.05) * 10 = 101.5 -> 102.
    EXPECT_EQ(rects.Slots[0].left(), 2);
    EXPECT_EQ(rects.Slots[0].top(), 2);
    EXPECT_EQ(rects.Slots[0].right() + 1, 102);
    // (0.1 + 0.25) * 10 = 3.5 -> 4; 10.5 * 10 = 105.
    EXPECT_EQ(rects.Names[0].left(), 4);
    EXPECT_EQ(rects.Names[0].top(), 105);
}

TEST_F(SemioSheetOutputTest, PdfHoldsPagesPaperAndNames)
{
    const QString pdfinfo = QStandardPaths::findExecutable(u"pdfinfo"_s);
    const QString pdftotext = QStandardPaths::findExecutable(u"pdftotext"_s);
    if (pdfinfo.isEmpty() || pdftotext.isEmpty())
        GTEST_SKIP() << "poppler-utils missing";
    TSemioSheet sheet;
    sheet.SetTitle(u"Morning"_s);
    sheet.SetColumnCount(3);
    sheet.SetRowCount(2);
    sheet.SetPrintSemioNames(pnBelowSymbol);
    AddItems(sheet, 7);
    const QString file = FDir.filePath(u"out.pdf"_s);
    sheet.CreatePDF(file);
    QProcess info;
    info.start(pdfinfo, { file });
    ASSERT_TRUE(info.waitForFinished());
    const QString infoText = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(infoText.contains(QRegularExpression(u"Pages:\\s+2\\b"_s)))
        << infoText.toStdString();
    EXPECT_TRUE(infoText.contains(u"(A4)"_s)) << infoText.toStdString();
    EXPECT_TRUE(infoText.contains(u"Ordanix - Morning"_s)) << infoText.toStdString();
    QProcess text;
    text.start(pdftotext, { file, u"-"_s });
    ASSERT_TRUE(text.waitForFinished());
    const QString words = QString::fromUtf8(text.readAllStandardOutput());
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(words.contains(u"item %1"_s.arg(i))) << i;
    EXPECT_TRUE(words.contains(u"Printed by Ordanix"_s));
}

TEST_F(SemioSheetOutputTest, SpecialItemsDrawInTheirCells)
{
    TSemioSheet sheet;
    sheet.SetTitle(u"Special items"_s);
    sheet.SetPrintTitle(true);
    sheet.SetColumnCount(2);
    sheet.SetRowCount(2);
    sheet.SetPrintSemioNames(pnBelowSymbol);
    QString clock = SemioCodeDefault;
    TSemioSheetItem::SemioTextSetClock(clock, 10.5 / 24);
    QString timer = SemioCodeDefault;
    TSemioSheetItem::SemioTextSetTimer(timer, 20);
    QString qr = SemioCodeDefault;
    TSemioSheetItem::SemioTextSetQRCodeSemioInfo(qr, u"https://www.ordanix.org"_s, clBlack32);
    QString text = SemioCodeDefault;
    TSemioSheetItem::SemioTextSetText(text, u"{\\rtf1\\ansi\\fs96 Play time}"_s);
    sheet.AddSemio(SEMIONR_CLOCK, u"clock"_s, clock, QString(), true, false);
    sheet.AddSemio(SEMIONR_TIMETIMER, u"timer"_s, timer, QString(), true, false);
    sheet.AddSemio(SEMIONR_QRCODE, u"QR code"_s, qr, QString(), true, false);
    sheet.AddSemio(SEMIONR_TEXT, u"text"_s, text, QString(), true, false);
    TPageDocument document;
    const auto output = Run(sheet, document);
    ASSERT_EQ(output->Placed.size(), 4u);
    const QImage page = document.PageImage(0, 72);
    const double perUnit = page.width() / double(output->Metrics().PaperWidth);
    for (const auto& placed : output->Placed) {
        const QRect cell(placed.Cell.topLeft() * perUnit, placed.Cell.bottomRight() * perUnit);
        int ink = 0;
        for (int y = cell.top(); y <= cell.bottom(); y += 2)
            for (int x = cell.left(); x <= cell.right(); x += 2)
                ink += qGray(page.pixel(x, y)) < 128;
        EXPECT_GT(ink, 20) << placed.Index;
    }
    // Kept for a look at the result when asked for.
    if (const QString keep = qEnvironmentVariable("ORDANIX_KEEP_OUTPUT"); !keep.isEmpty()) {
        QFile file(keep + u"/special-items.txt"_s);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(sheet.SaveToBytes());
    }
}

TEST_F(SemioSheetOutputTest, TemplatePassFillsTheSlotsPageByPage)
{
    CreateFormulaEvaluator();
    TLayoutTemplate layout;
    layouttest::FillTwoPlaceTemplate(layout);
    ASSERT_TRUE(layout.Internalcheck());
    TSemioSheet sheet;
    sheet.SetPrintSemioNames(pnBelowSymbol);
    AddItems(sheet, 3);
    TPageDocument document;
    TRecordingOutput output(sheet, false);
    output.Document = &document;
    output.PrintWithLayout(document, layout);
    EXPECT_EQ(document.PageCount(), 2);
    EXPECT_EQ(document.Units(), mmLoMetric);
    EXPECT_EQ(document.PageOrientation(0), poLandscape);
    ASSERT_EQ(output.Placed.size(), 3u);
    // Names below in the symbol space: the slot gives up Round(1.1 x 60) = 66 at its bottom.
    EXPECT_EQ(output.Placed[0].Cell, QRect(100, 100, 500, 434));
    EXPECT_EQ(output.Placed[1].Cell, QRect(700, 100, 500, 434));
    EXPECT_EQ(output.Placed[2].Cell, QRect(100, 100, 500, 434));
    EXPECT_EQ(output.Placed[2].Page, 1);

    // A template whose slots do not match its grid prints nothing (and never loops).
    layout.SetColumns(9999);
    TPageDocument none;
    TSemioSheetOutput(sheet, false).PrintWithLayout(none, layout);
    EXPECT_EQ(none.PageCount(), 0);
}

TEST_F(SemioSheetOutputTest, CardSheetsPrintTheirMarginGlyphs)
{
    CreateFormulaEvaluator();
    RegisterIconFonts();
    TSemioSheet sheet;
    sheet.SetPrintTitle(false);
    sheet.SetPrintSemioNames(pnNone);
    sheet.SetLayoutTemplate(u"39259D4C-7A25-4FF0-B3EA-212C46DB8C4E"_s); // A4 cards
    // 15 mm top margin with a circle glyph, 50 mm symbols.
    sheet.SetSemioCardOptions(u"0\t75\t0\t0\tfa-circle-thin\t\t\t\t250"_s);
    AddItems(sheet, 1);
    TPageDocument document;
    TRecordingOutput output(sheet, false);
    output.Document = &document;
    output.Print(document);
    ASSERT_EQ(output.Placed.size(), 1u);
    ASSERT_GE(document.PageCount(), 1);
    const QImage page = document.PageImage(0, 100);
    const double perUnit = page.width() / double(output.Metrics().PaperWidth);
    // The margin band above the symbol, inside its card (the frame lines left out).
    const QRect cell = output.Placed[0].Cell;
    const QRect band(QPoint(int((cell.left() + 20) * perUnit), int((cell.top() - 130) * perUnit)),
        QPoint(int((cell.right() - 20) * perUnit), int((cell.top() - 20) * perUnit)));
    int ink = 0;
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = band.left(); x <= band.right(); ++x)
            ink += qGray(page.pixel(x, y)) < 128;
    EXPECT_GT(ink, 20) << "no glyph in the card's top margin";
}

TEST_F(SemioSheetOutputTest, ItemsLikeOneDrawnBeforeAreDrawnFromItsPicture)
{
    // Twelve items marked good and two marked wrong: the mark is blended once per picture
    // made, so it is asked for once per distinct item, and each distinct picture is kept once.
    TBitmap32 good(283, 283, Color32(0, 200, 0));
    TBitmap32 wrong(283, 283, Color32(200, 0, 0));
    int goodAsked = 0;
    int wrongAsked = 0;
    SemioRenderServices().GoodMark = [&]() -> const TBitmap32* {
        ++goodAsked;
        return &good;
    };
    SemioRenderServices().WrongMark = [&]() -> const TBitmap32* {
        ++wrongAsked;
        return &wrong;
    };
    TSemioSheet sheet;
    sheet.SetColumnCount(4);
    sheet.SetRowCount(4);
    for (int i = 0; i < 14; ++i) {
        QString extraInfo = SemioCodeUserPicture;
        QString extraInfoEx;
        TSemioSheetItem::SemioSetColorize(
            extraInfo, extraInfoEx, i < 12 ? pcGood : pcWrong, clWhite32);
        sheet.AddSemio(1, u"item %1"_s.arg(i), extraInfo, extraInfoEx, true, false);
    }
    TPageDocument document;
    const auto output = Run(sheet, document);
    EXPECT_EQ(output->Placed.size(), 14u);
    EXPECT_EQ(goodAsked, 1);
    EXPECT_EQ(wrongAsked, 1);
    EXPECT_EQ(document.Pictures().Count(), 2);

    // Both pictures show where their items are.
    const QImage page = document.PageImage(0, 50);
    const double perUnit = page.width() / double(output->Metrics().PaperWidth);
    const QRgb first = page.pixel(output->Placed[0].Cell.center() * perUnit);
    const QRgb last = page.pixel(output->Placed[13].Cell.center() * perUnit);
    EXPECT_GT(qGreen(first), qRed(first));
    EXPECT_GT(qRed(last), qGreen(last));
}

// A title wider than the printable width at the sheet's size is drawn at the largest size
// that fits, centred on the page; a short title keeps its size, and the sheet its font.
TEST_F(SemioSheetOutputTest, ALongTitleShrinksToThePrintableWidth)
{
    const char* const titles[]
        = { "Short", "What we do on Monday morning before the break in class 4b" };
    std::vector<int> heights;
    for (const char* title : titles) {
        SCOPED_TRACE(title);
        TSemioSheet sheet;
        sheet.SetColumnCount(2);
        sheet.SetRowCount(2);
        sheet.SetTitle(QString::fromLatin1(title));
        sheet.SetPrintTitle(true);
        TFontData font = sheet.PrintTitleFont();
        font.Size = 36;
        sheet.SetPrintTitleFont(font);
        AddItems(sheet, 2);
        TPageDocument document;
        const auto output = Run(sheet, document);
        const TOutputPageMetrics& m = output->Metrics();
        const int printable = m.PaperWidth - 2 * m.LeftMargin;
        EXPECT_LE(m.TitleWidth, printable);
        EXPECT_EQ(sheet.PrintTitleFont().Size, 36);
        // The ink of the title stays on the page.
        const QImage page = document.PageImage(0, 50);
        const double perUnit = page.width() / double(m.PaperWidth);
        QRect ink;
        for (int y = int(m.TopMargin * perUnit); y < int((m.TopMargin + m.TitleHeight) * perUnit);
             ++y)
            for (int x = 0; x < page.width(); ++x)
                if (qGray(page.pixel(x, y)) < 128)
                    ink |= QRect(x, y, 1, 1);
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_GE(ink.left(), int(m.LeftMargin * perUnit) - 2);
        EXPECT_LE(ink.right(), int((m.PaperWidth - m.LeftMargin) * perUnit) + 2);
        heights.push_back(m.TitleHeight);
    }
    EXPECT_LT(heights[1], heights[0]) << "the long title is drawn smaller";
}

// Through a layout template, a title that would run past the page's margins from where the
// template anchors it is drawn at the largest size that fits there (left, centred or right
// of its anchor); a short title keeps the template's size, and the sheet its font.
TEST_F(SemioSheetOutputTest, ALongTitleShrinksToThePageThroughATemplate)
{
    CreateFormulaEvaluator();
    struct Case
    {
        const char* Name;
        TAlignment Alignment;
        double Left; // millimetres from the left margin
    };
    const Case cases[] = {
        { "centred on the page", taCenter, 143.5 },
        { "from the left margin", taLeftJustify, 10 },
        { "ending near the right margin", taRightJustify, 270 },
    };
    const char* const titles[]
        = { "Monday", "What we do on Monday morning before the break in class 4b and after it" };
    constexpr double margin = 5; // millimetres
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<int> inkHeights;
        for (const char* title : titles) {
            SCOPED_TRACE(title);
            TLayoutTemplate layout;
            layouttest::FillTwoPlaceTemplate(layout);
            layout.SetMargeX(margin);
            layout.SetMargeY(margin);
            TStringTextInfo info;
            info.SetLeft(c.Left);
            info.SetTop(10);
            info.SetHeight(10);
            info.SetAlignment(c.Alignment);
            layout.SetTitleText(info);
            TStringTextInfo footer;
            footer.SetTop(190);
            footer.SetHeight(3);
            layout.SetCopyrightText(footer);
            ASSERT_TRUE(layout.Internalcheck());
            TSemioSheet sheet;
            sheet.SetTitle(QString::fromLatin1(title));
            sheet.SetPrintTitle(true);
            TFontData font = sheet.PrintTitleFont();
            font.Size = 36;
            sheet.SetPrintTitleFont(font);
            TPageDocument document;
            TSemioSheetOutput output(sheet, false);
            output.PrintWithLayout(document, layout);
            ASSERT_EQ(document.PageCount(), 1);
            EXPECT_EQ(sheet.PrintTitleFont().Size, 36);
            const QImage page = document.PageImage(0, 50);
            const double perUnit = page.width() / double(output.Metrics().PaperWidth);
            QRect ink;
            // The title's band: its line is centred on the template's top.
            for (int y = 0; y < int((margin + 25) * 10 * perUnit); ++y)
                for (int x = 0; x < page.width(); ++x)
                    if (qGray(page.pixel(x, y)) < 128)
                        ink |= QRect(x, y, 1, 1);
            ASSERT_FALSE(ink.isEmpty());
            EXPECT_GE(ink.left(), int(margin * 10 * perUnit) - 2);
            EXPECT_LE(ink.right(), int((output.Metrics().PaperWidth - margin * 10) * perUnit) + 2);
            inkHeights.push_back(ink.height());
        }
        EXPECT_LT(inkHeights[1], inkHeights[0]) << "the long title is drawn smaller";
    }
}

// ---- names below and above their pictures, read back from the printed PDF -------------------

namespace {

// A band of pixels a cutting line covers on a page picture, in points from the page's edge.
struct TBand
{
    double From = 0;
    double To = 0;
};

// The dashed cutting lines of a page picture: the rows (or columns) where more than a third
// of the pixels across the page are ink, neighbours taken together as one line. Pictures
// and text never ink so much of a row when the pictures are pale.
std::vector<TBand> CuttingLines(const QImage& page, double dotsPerInch, bool horizontal)
{
    const int along = horizontal ? page.width() : page.height();
    const int across = horizontal ? page.height() : page.width();
    std::vector<TBand> lines;
    int start = -1;
    for (int i = 0; i <= across; ++i) {
        int ink = 0;
        for (int j = 0; i < across && j < along; ++j)
            ink += qGray(horizontal ? page.pixel(j, i) : page.pixel(i, j)) < 160 ? 1 : 0;
        const bool line = ink * 3 > along;
        if (line && start < 0)
            start = i;
        if (!line && start >= 0) {
            lines.push_back({ start * 72.0 / dotsPerInch, i * 72.0 / dotsPerInch });
            start = -1;
        }
    }
    return lines;
}

// Takes a word printed whole out of a page's words and expects its box inside room (named
// what in the message); nothing, and a failure, when the word is not printed whole.
std::optional<pdftools::TWord> TakeWordInside(
    QList<pdftools::TWord>& printed, const QString& word, const QRectF& room, const char* what)
{
    const auto found = std::find_if(printed.begin(), printed.end(),
        [&word](const pdftools::TWord& w) { return w.Text == word; });
    if (found == printed.end()) {
        ADD_FAILURE() << "not printed whole: " << word.toStdString();
        return std::nullopt;
    }
    const pdftools::TWord taken = *found;
    printed.erase(found);
    EXPECT_TRUE(room.contains(taken.Box))
        << word.toStdString() << " at " << taken.Box.top() << ".." << taken.Box.bottom() << ", "
        << taken.Box.left() << ".." << taken.Box.right() << " outside its " << what << " "
        << room.top() << ".." << room.bottom() << ", " << room.left() << ".." << room.right();
    return taken;
}

class SheetNamesPrintTest : public SemioSheetOutputTest
{
protected:
    void SetUp() override
    {
        SemioSheetOutputTest::SetUp();
        // Pale pictures: the cutting lines are the only long lines of ink on the page.
        QImage picture(283, 283, QImage::Format_ARGB32);
        picture.fill(QColor(225, 225, 225));
        ASSERT_TRUE(picture.save(FDir.filePath(u"pale.png"_s)));
        GlobalSemios()->AddSemio(3, u"pale"_s, u"pale.png"_s, false, 0);
    }

    static constexpr int Dpi = 150;

    // Prints the sheet into the PDF file and gives its page as a picture at Dpi; a null
    // picture, and a failure, when the PDF is not of one page.
    static QImage PrintToOnePage(TSemioSheet& sheet, const QString& file)
    {
        sheet.CreatePDF(file);
        const int pages = pdftools::PageCount(file);
        EXPECT_EQ(pages, 1);
        return pages == 1 ? pdftools::PageImage(file, 1, Dpi) : QImage();
    }
};

} // namespace

// Every word of every name stands inside the name's own cell, between the cutting lines the
// page shows, whatever the name's length: a name that would need more lines than its row has
// is printed smaller, tabs break lines as blanks do, and a word wider than the cell is made
// smaller rather than cut or run into the neighbour. The footer keeps clear of the last line.
TEST_F(SheetNamesPrintTest, EveryWordOfANameStandsInsideItsOwnCell)
{
    if (!pdftools::Available())
        GTEST_SKIP() << "poppler-utils missing";
    struct TCase
    {
        const char* What;
        TPrintSemioNames Names;
        TPrinterOrientation Orientation;
        int Columns;
        int Rows;
        int FontSize;
        QString LongName;
        bool Title = false;
    };
    const TCase cases[] = {
        { "four words below, landscape 4 x 3", pnBelowSymbol, poLandscape, 4, 3, 16,
            u"Wednesday swimming, Thursday music"_s },
        { "tabs between the words", pnBelowSymbol, poLandscape, 4, 3, 16,
            u"Wednesday\tswimming, Thursday\tmusic"_s },
        { "one word wider than the cell", pnBelowSymbol, poPortrait, 4, 3, 16,
            u"Donaudampfschifffahrtsgesellschaftskapitän"_s },
        { "above the pictures", pnAboveSymbol, poLandscape, 4, 3, 16,
            u"Wednesday swimming, Thursday music"_s },
        { "one row filling the page", pnBelowSymbol, poLandscape, 2, 1, 16,
            u"Wednesday swimming, Thursday music and Friday drawing"_s },
        { "five rows in a large font", pnBelowSymbol, poPortrait, 3, 5, 20,
            u"Wednesday swimming"_s },
        // Rows that cannot give the names their lines at the sheet's sizes.
        { "eight rows under a title, landscape", pnBelowSymbol, poLandscape, 4, 8, 16,
            u"Wednesday swimming, Thursday music"_s, true },
        { "twelve rows under a title, portrait", pnBelowSymbol, poPortrait, 4, 12, 16,
            u"Wednesday swimming, Thursday music"_s, true },
        { "ten rows, names above, landscape", pnAboveSymbol, poLandscape, 3, 10, 16,
            u"Wednesday swimming, Thursday music"_s },
        { "twelve rows in one column, names above", pnAboveSymbol, poPortrait, 1, 12, 16,
            u"Wednesday swimming"_s, true },
        { "a large name font on eight rows", pnBelowSymbol, poLandscape, 4, 8, 36,
            u"Wednesday swimming"_s, true },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TSemioSheet sheet;
        sheet.SetOrientation(c.Orientation);
        sheet.SetColumnCount(c.Columns);
        sheet.SetRowCount(c.Rows);
        SetUpWeekSheet(sheet, c.Names, c.FontSize, 36, c.Title);
        // The long name first, then short ones of words of their own.
        std::vector<QStringList> words;
        const int count = c.Columns * c.Rows;
        for (int i = 0; i < count; ++i) {
            const QString name = i == 0 ? c.LongName : u"pen%1 ink%1"_s.arg(i);
            sheet.AddSemio(3, name, SemioCodeUserPicture, QString(), true, false);
            words.push_back(name.split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts));
        }
        const QString file = FDir.filePath(u"names.pdf"_s);
        const QImage page = PrintToOnePage(sheet, file);
        ASSERT_FALSE(page.isNull());
        const std::vector<TBand> across = CuttingLines(page, Dpi, true);
        const std::vector<TBand> down = CuttingLines(page, Dpi, false);
        EXPECT_EQ(int(across.size()), c.Rows + 1);
        EXPECT_EQ(int(down.size()), c.Columns + 1);
        if (int(across.size()) != c.Rows + 1 || int(down.size()) != c.Columns + 1)
            continue;
        QList<pdftools::TWord> printed = pdftools::Words(file, 1);
        for (int i = 0; i < count; ++i) {
            const QRectF cell(
                QPointF(down[std::size_t(i % c.Columns)].To, across[std::size_t(i / c.Columns)].To),
                QPointF(down[std::size_t(i % c.Columns + 1)].From,
                    across[std::size_t(i / c.Columns + 1)].From));
            for (const QString& word : words[std::size_t(i)])
                (void)TakeWordInside(printed, word, cell, "cell");
        }
        // The footer's words keep a millimetre from the last cutting line.
        const auto credit = std::find_if(printed.begin(), printed.end(),
            [](const pdftools::TWord& w) { return w.Text == u"Printed"_s; });
        ASSERT_NE(credit, printed.end());
        const double millimetre = 72 / 25.4;
        const TBand last = across.back();
        EXPECT_TRUE(credit->Box.top() >= last.To + millimetre
            || credit->Box.bottom() <= last.From - millimetre)
            << "footer " << credit->Box.top() << ".." << credit->Box.bottom() << ", line "
            << last.From << ".." << last.To;
    }
}

// A name of ten thousand characters, in words or one word, lays out and prints: what of it
// the cell has room for stands inside the cell, the other names keep their places.
TEST_F(SheetNamesPrintTest, ATenThousandCharacterNamePrintsInsideItsCell)
{
    if (!pdftools::Available())
        GTEST_SKIP() << "poppler-utils missing";
    const QString names[]
        = { u"Wednesday swimming "_s.repeated(527), u"m"_s.repeated(10000) + u" and more"_s };
    for (const QString& name : names) {
        SCOPED_TRACE(name.left(20).toStdString());
        TSemioSheet sheet;
        sheet.SetOrientation(poLandscape);
        sheet.SetColumnCount(4);
        sheet.SetRowCount(3);
        sheet.SetPrintSemioNames(pnBelowSymbol);
        sheet.SetPrintCuttingEdges(true);
        sheet.AddSemio(3, name, SemioCodeUserPicture, QString(), true, false);
        for (int i = 1; i < 12; ++i)
            sheet.AddSemio(3, u"pen%1"_s.arg(i), SemioCodeUserPicture, QString(), true, false);
        const QString file = FDir.filePath(u"long.pdf"_s);
        const QImage page = PrintToOnePage(sheet, file);
        ASSERT_FALSE(page.isNull());
        const std::vector<TBand> across = CuttingLines(page, Dpi, true);
        const std::vector<TBand> down = CuttingLines(page, Dpi, false);
        ASSERT_EQ(across.size(), 4u);
        ASSERT_EQ(down.size(), 5u);
        const QRectF cell(QPointF(down[0].To, across[0].To), QPointF(down[1].From, across[1].From));
        QList<pdftools::TWord> printed = pdftools::Words(file, 1);
        int pieces = 0;
        for (const pdftools::TWord& word : printed) {
            if (word.Text.startsWith(u"pen"_s) || word.Text.size() < 2
                || !(name.contains(word.Text)))
                continue;
            ++pieces;
            EXPECT_TRUE(cell.adjusted(-0.3, -0.3, 0.3, 0.3).contains(word.Box))
                << word.Text.left(20).toStdString() << " at " << word.Box.left() << ".."
                << word.Box.right() << ", " << word.Box.top() << ".." << word.Box.bottom();
        }
        EXPECT_GE(pieces, 2);
        for (int i = 1; i < 12; ++i) {
            const QRectF own(QPointF(down[std::size_t(i % 4)].To, across[std::size_t(i / 4)].To),
                QPointF(down[std::size_t(i % 4 + 1)].From, across[std::size_t(i / 4 + 1)].From));
            (void)TakeWordInside(printed, u"pen%1"_s.arg(i), own, "cell");
        }
    }
}

// A word wider than its cell even at the smallest size is cut inside itself there: no piece of
// it runs into the next column or off the paper, and the name's other words stay in the cell.
TEST_F(SheetNamesPrintTest, AWordTooWideForItsCellAtAnySizeIsCutInsideTheCell)
{
    if (!pdftools::Available())
        GTEST_SKIP() << "poppler-utils missing";
    TSemioSheet sheet;
    sheet.SetOrientation(poLandscape);
    sheet.SetColumnCount(4);
    sheet.SetRowCount(3);
    sheet.SetPrintSemioNames(pnBelowSymbol);
    sheet.SetPrintCuttingEdges(true);
    const QString word = u"M"_s.repeated(400);
    sheet.AddSemio(3, word + u" and more"_s, SemioCodeUserPicture, QString(), true, false);
    for (int i = 1; i < 12; ++i)
        sheet.AddSemio(3, u"pen%1"_s.arg(i), SemioCodeUserPicture, QString(), true, false);
    const QString file = FDir.filePath(u"wide.pdf"_s);
    const QImage page = PrintToOnePage(sheet, file);
    ASSERT_FALSE(page.isNull());
    const std::vector<TBand> across = CuttingLines(page, Dpi, true);
    const std::vector<TBand> down = CuttingLines(page, Dpi, false);
    ASSERT_EQ(across.size(), 4u);
    ASSERT_EQ(down.size(), 5u);
    const QRectF cell(QPointF(down[0].To, across[0].To), QPointF(down[1].From, across[1].From));
    int pieces = 0;
    for (const pdftools::TWord& printed : pdftools::Words(file, 1)) {
        if (!printed.Text.startsWith(u'M') || printed.Text.count(u'M') != printed.Text.size())
            continue;
        ++pieces;
        EXPECT_TRUE(cell.adjusted(-0.3, -0.3, 0.3, 0.3).contains(printed.Box))
            << printed.Text.size() << " M at " << printed.Box.left() << ".." << printed.Box.right()
            << ", " << printed.Box.top() << ".." << printed.Box.bottom() << " outside its cell "
            << cell.left() << ".." << cell.right() << ", " << cell.top() << ".." << cell.bottom();
    }
    EXPECT_GE(pieces, 2) << "the word is cut into lines";
}

// On a paper so small that its margin is narrower than the scissors, the scissors at the grid's
// corner are still printed on the paper.
TEST_F(SheetNamesPrintTest, TheScissorsStayOnASmallPaper)
{
    if (!pdftools::Available())
        GTEST_SKIP() << "poppler-utils missing";
    TSemioSheet sheet;
    sheet.SetColumnCount(2);
    sheet.SetRowCount(2);
    sheet.SetPrintSemioNames(pnBelowSymbol);
    sheet.SetPrintCuttingEdges(true);
    AddItems(sheet, 4, 3);
    TPageDocument document;
    document.SetCustomPaperSize(QSize(500, 700));
    (void)Run(sheet, document);
    const QString file = FDir.filePath(u"small.pdf"_s);
    SaveAsPDF(document, file);
    const QSizeF paper = pdftools::PageSizePoints(file, 1);
    const QList<pdftools::TWord> printed = pdftools::Words(file, 1);
    const auto scissors = std::find_if(printed.begin(), printed.end(),
        [](const pdftools::TWord& w) { return w.Text.contains(QChar(0x2702)); });
    // A word off the page is not read from it.
    ASSERT_NE(scissors, printed.end()) << "no scissors on the page";
    EXPECT_GE(scissors->Box.left(), 0);
    EXPECT_GE(scissors->Box.top(), 0);
    EXPECT_LE(scissors->Box.right(), paper.width());
}

// A printed sheet title, small or large, leaves the grid between itself and the footer: the
// first cutting line lies below the title, and the last row's names and the cutting line below
// them keep a millimetre from the footer's credit line.
TEST_F(SheetNamesPrintTest, TheGridStaysBetweenTheTitleAndTheFooterWhateverTheTitlesSize)
{
    if (!pdftools::Available())
        GTEST_SKIP() << "poppler-utils missing";
    const double millimetre = 72 / 25.4;
    struct TCase
    {
        int TitleSize;
        TPrintSemioNames Names;
        TPrinterOrientation Orientation;
        QString Title = u"Week"_s;
    };
    const TCase cases[] = { { 16, pnBelowSymbol, poPortrait }, { 36, pnBelowSymbol, poPortrait },
        { 60, pnBelowSymbol, poPortrait }, { 96, pnBelowSymbol, poPortrait },
        // Titles higher than the page can give: the title is printed smaller.
        { 300, pnBelowSymbol, poPortrait }, { 300, pnBelowSymbol, poLandscape },
        { 500, pnNone, poPortrait }, { 500, pnNone, poLandscape },
        { 300, pnBelowSymbol, poLandscape, u"Wk"_s }, { 500, pnNone, poPortrait, u"Wk"_s },
        { 500, pnNone, poLandscape, u"Wk"_s } };
    for (const TCase& c : cases) {
        const int titleSize = c.TitleSize;
        SCOPED_TRACE(testing::Message()
            << c.Title.toStdString() << " at " << titleSize << " pt, names " << int(c.Names)
            << (c.Orientation == poPortrait ? ", portrait" : ", landscape"));
        TSemioSheet sheet;
        sheet.SetOrientation(c.Orientation);
        sheet.SetColumnCount(3);
        sheet.SetRowCount(4);
        sheet.SetTitle(c.Title);
        sheet.SetPrintTitle(true);
        TFontData font = sheet.PrintTitleFont();
        font.Size = titleSize;
        sheet.SetPrintTitleFont(font);
        sheet.SetPrintSemioNames(c.Names);
        sheet.SetPrintCuttingEdges(true);
        for (int i = 0; i < 12; ++i)
            sheet.AddSemio(3, u"pen%1"_s.arg(i), SemioCodeUserPicture, QString(), true, false);
        const QString file = FDir.filePath(u"titled.pdf"_s);
        const QImage page = PrintToOnePage(sheet, file);
        ASSERT_FALSE(page.isNull());
        const QList<pdftools::TWord> printed = pdftools::Words(file, 1);
        const auto word = [&printed](const QString& text) -> std::optional<QRectF> {
            for (const pdftools::TWord& w : printed)
                if (w.Text == text)
                    return w.Box;
            return std::nullopt;
        };
        const std::optional<QRectF> title = word(c.Title);
        const std::optional<QRectF> credit = word(u"Printed"_s);
        ASSERT_TRUE(title && credit);
        // A large title's strokes ink as much of the page's width as a line: they are no
        // cutting lines.
        std::vector<TBand> across;
        for (const TBand& band : CuttingLines(page, Dpi, true))
            if (band.From < title->top() || band.To > title->bottom())
                across.push_back(band);
        // Without names below, a line above and one below every row.
        if (c.Names == pnNone) {
            ASSERT_GE(across.size(), 5u);
        } else {
            ASSERT_EQ(across.size(), 5u);
        }
        EXPECT_LE(title->bottom(), across.front().From)
            << "title down to " << title->bottom() << ", first line at " << across.front().From;
        double lowest = across.back().To;
        for (int i = 9; i < 12 && c.Names != pnNone; ++i) {
            const std::optional<QRectF> name = word(u"pen%1"_s.arg(i));
            ASSERT_TRUE(name) << i;
            lowest = std::max(lowest, name->bottom());
        }
        EXPECT_LE(lowest + millimetre, credit->top())
            << "the grid reaches " << lowest << ", the footer starts at " << credit->top();
    }
}

// Names that fit their cells print as they always did: one line at the sheet's name size,
// centred under the picture, a tenth of a line below it.
TEST_F(SheetNamesPrintTest, NamesThatFitKeepTheirSizeAndPlace)
{
    if (!pdftools::Available())
        GTEST_SKIP() << "poppler-utils missing";
    TSemioSheet sheet;
    sheet.SetColumnCount(4);
    sheet.SetRowCount(3);
    sheet.SetPrintSemioNames(pnBelowSymbol);
    sheet.SetPrintCuttingEdges(true);
    TFontData font = sheet.PrintSemioNameFont();
    font.Size = 16;
    sheet.SetPrintSemioNameFont(font);
    for (int i = 0; i < 12; ++i)
        sheet.AddSemio(3, u"pen%1"_s.arg(i), SemioCodeUserPicture, QString(), true, false);
    TPageDocument document;
    const auto output = Run(sheet, document);
    ASSERT_EQ(output->NameLines(), 1);
    const QString file = FDir.filePath(u"fit.pdf"_s);
    SaveAsPDF(document, file);
    // The line height of the name font on the page, in points.
    TPageDocument measure;
    measure.SetUnits(mmHiMetric);
    QPainter& painter = measure.BeginPage();
    QFont face = font.ToQFont();
    face.setStyleStrategy(QFont::PreferNoShaping);
    painter.setFont(face);
    const double perPoint = 2540.0 / 72;
    const double line = painter.fontMetrics().height() / perPoint;
    measure.EndPage();
    const QList<pdftools::TWord> printed = pdftools::Words(file, 1);
    ASSERT_EQ(output->Placed.size(), 12u);
    for (const auto& placed : output->Placed) {
        const QString name = u"pen%1"_s.arg(placed.Index);
        const auto found = std::find_if(printed.begin(), printed.end(),
            [&name](const pdftools::TWord& w) { return w.Text == name; });
        ASSERT_NE(found, printed.end()) << name.toStdString();
        const QRect& cell = placed.Cell;
        EXPECT_NEAR(found->Box.center().x(), (cell.left() + cell.right() + 1) / 2.0 / perPoint, 0.5)
            << name.toStdString();
        EXPECT_NEAR(found->Box.top(), (cell.bottom() + 1 + line * perPoint / 10) / perPoint, 0.5)
            << name.toStdString();
        EXPECT_NEAR(found->Box.height(), line, 0.1) << name.toStdString();
    }
}

// ---- the grid of any sheet, laid out without drawing --------------------------------------

namespace {

// Runs the grid pass up to its geometry (margins, title, cells), drawing no item.
class TGridOutput : public TSemioSheetOutput
{
public:
    using TSemioSheetOutput::TSemioSheetOutput;
    int Lines = 0;
    int LineHeight = 0;

    void LayOut(TPageDocument& document)
    {
        document.SetOrientation(SemioSheet().GetOrientation());
        document.SetUnits(mmHiMetric);
        QPainter& canvas = StartPage(document);
        CalcPageMargins(canvas, SheetFooterText(SemioSheet()));
        QSize lineExtent;
        Lines = CalcCellSizes(canvas, lineExtent);
        LineHeight = lineExtent.height();
        document.EndPage();
    }
};

} // namespace

// Every sheet lays out, whatever its rows, columns, name place and size, title, paper and
// orientation: the pictures keep a good share of their rows, and names below or above them
// stay between the rows (printed smaller where the rows cannot give them their lines), the
// last row's above the footer.
TEST_F(SemioSheetOutputTest, EveryGridLaysOutWithRoomForItsPicturesAndNames)
{
    struct TPaper
    {
        const char* Name;
        QSize Custom; // tenths of a millimetre; empty: A4
    };
    const TPaper papers[] = { { "A4", QSize() }, { "A6", QSize(1050, 1480) } };
    const TPrintSemioNames places[] = { pnBelowSymbol, pnAboveSymbol, pnInSymbolBottom };
    for (const TPaper& paper : papers)
        for (const TPrintSemioNames names : places)
            for (const int size : { 8, 16, 24, 36, 48 })
                for (const bool title : { false, true }) {
                    TSemioSheet sheet;
                    SetUpWeekSheet(sheet, names, size, 36, title);
                    for (const QString& name :
                        { u"pen"_s, u"Wednesday swimming"_s, u"Thursday music lesson"_s })
                        sheet.AddSemio(1, name, SemioCodeUserPicture, QString(), true, false);
                    for (const TPrinterOrientation orientation : { poPortrait, poLandscape })
                        for (const int columns : { 1, 4, 25 })
                            for (int rows = 1; rows <= 25; ++rows) {
                                SCOPED_TRACE(testing::Message()
                                    << paper.Name
                                    << (orientation == poPortrait ? " portrait " : " landscape ")
                                    << columns << " x " << rows << ", names " << int(names)
                                    << " at " << size << " pt" << (title ? ", title" : ""));
                                sheet.SetOrientation(orientation);
                                sheet.SetColumnCount(columns);
                                sheet.SetRowCount(rows);
                                TPageDocument document;
                                if (!paper.Custom.isEmpty())
                                    document.SetCustomPaperSize(paper.Custom);
                                TGridOutput output(sheet, false);
                                output.LayOut(document);
                                const TOutputPageMetrics& m = output.Metrics();
                                const TOutputCellSizes& s = output.CellSizes();
                                const bool inside = IsNamesInsideMode(names);
                                ASSERT_EQ(output.Lines == 0, inside);
                                EXPECT_LE(output.NameFont().Size, size);
                                // The room of the grid: below the title, above the footer's.
                                const int top = m.TitleHeight * 13 / 10 + m.TopMargin;
                                const int room = m.FooterY - 2 * m.FooterHeight - top;
                                const int widest
                                    = (m.PaperWidth - 2 * m.LeftMargin) * 19 / 20 / columns;
                                // The picture keeps a good share of what the names (as
                                // many lines as the longest needs) leave of its row.
                                const int nameRoom = output.Lines * output.LineHeight * 13 / 10;
                                EXPECT_GE(s.CellWidth * 3, std::min(widest, room / rows - nameRoom))
                                    << "cell " << s.CellWidth << " of room " << room;
                                EXPECT_GE(s.CellWidth, 1);
                                if (inside)
                                    continue;
                                // A row: its picture and its names (below: a tenth of a
                                // line lower).
                                const int row = s.CellWidth + output.Lines * output.LineHeight
                                    + (names == pnBelowSymbol ? output.LineHeight / 10 : 0);
                                if (rows > 1) {
                                    EXPECT_LE(row, s.CellHeight + s.RowGap)
                                        << "row pitch " << s.CellHeight + s.RowGap;
                                }
                                EXPECT_LE(
                                    top + (s.CellHeight + s.RowGap) * (rows - 1) + row, m.FooterY)
                                    << "last row against the footer";
                            }
                }
}

// Absurd sheets print whole and at once, names drawn: grids from 1 x 1 to 25 x 25, name fonts
// up to 200 pt, a 300 pt title, a paper of 3 x 3 cm, and names of thousands of characters. Every
// search for a size ends whatever the values it tries, and every cell keeps a picture.
TEST_F(SemioSheetOutputTest, AbsurdSheetsPrintWhole)
{
    const QSize papers[] = { QSize(), QSize(300, 300) }; // A4; 3 x 3 cm
    const QString longName = u"Wednesday\tswimming "_s.repeated(100) + u"x"_s.repeated(2000);
    for (const QSize& paper : papers)
        for (const TPrinterOrientation orientation : { poPortrait, poLandscape })
            for (const QSize grid : { QSize(1, 1), QSize(4, 12), QSize(25, 25) })
                for (const TPrintSemioNames names : { pnBelowSymbol, pnAboveSymbol, pnInSymbolTop })
                    for (const int size : { 8, 200 }) {
                        SCOPED_TRACE(testing::Message()
                            << (paper.isEmpty() ? "A4" : "3 x 3 cm")
                            << (orientation == poPortrait ? " portrait " : " landscape ")
                            << grid.width() << " x " << grid.height() << ", names " << int(names)
                            << " at " << size << " pt");
                        TSemioSheet sheet;
                        sheet.SetOrientation(orientation);
                        sheet.SetColumnCount(grid.width());
                        sheet.SetRowCount(grid.height());
                        SetUpWeekSheet(sheet, names, size, 300, true);
                        for (const QString& name : { u"pen"_s, longName })
                            sheet.AddSemio(1, name, SemioCodeUserPicture, QString(), true, false);
                        TPageDocument document;
                        if (!paper.isEmpty())
                            document.SetCustomPaperSize(paper);
                        const auto output = Run(sheet, document);
                        ASSERT_GE(document.PageCount(), 1);
                        EXPECT_EQ(output->Placed.size(), 2U);
                        EXPECT_GE(output->CellSizes().CellWidth, 1);
                    }
}

// No trial grid whose cells have no height or width is taken, however large the names and the
// title, however many rows and columns on however small a paper: every sheet lays out at once
// with pictures of a positive size, rows that follow each other down the page between the
// title and the footer, and names made as small as it takes. Name sizes up to the 512 pt the
// font dialog allows.
TEST_F(SemioSheetOutputTest, EveryGridLaysOutCellsOfAPositiveSizeWhateverItsNames)
{
    const QString longName = u"Wednesday swimming "_s.repeated(40) + u"x"_s.repeated(300);
    const QSize papers[] = { QSize(), QSize(300, 300) }; // A4; 3 x 3 cm
    for (const QSize& paper : papers)
        for (const TPrinterOrientation orientation : { poPortrait, poLandscape })
            for (const TPrintSemioNames names : { pnBelowSymbol, pnAboveSymbol })
                for (const int size : { 8, 72, 200, 500, 505, 512 })
                    for (const int title : { 0, 200, 512 }) {
                        TSemioSheet sheet;
                        SetUpWeekSheet(sheet, names, size, std::max(title, 8), title > 0);
                        for (const QString& name : { u"pen"_s, u"man swimming"_s, longName })
                            sheet.AddSemio(1, name, SemioCodeUserPicture, QString(), true, false);
                        sheet.SetOrientation(orientation);
                        for (const int columns : { 1, 2, 7, 25 })
                            for (const int rows : { 1, 2, 3, 8, 25 }) {
                                SCOPED_TRACE(testing::Message()
                                    << (paper.isEmpty() ? "A4" : "3 x 3 cm")
                                    << (orientation == poPortrait ? " portrait " : " landscape ")
                                    << columns << " x " << rows << ", names "
                                    << (names == pnAboveSymbol ? "above" : "below") << " at "
                                    << size << " pt, title at " << title << " pt");
                                sheet.SetColumnCount(columns);
                                sheet.SetRowCount(rows);
                                TPageDocument document;
                                if (!paper.isEmpty())
                                    document.SetCustomPaperSize(paper);
                                TGridOutput output(sheet, false);
                                output.LayOut(document);
                                const TOutputPageMetrics& m = output.Metrics();
                                const TOutputCellSizes& s = output.CellSizes();
                                ASSERT_GE(s.CellWidth, 1);
                                ASSERT_GE(s.CellHeight, s.CellWidth);
                                ASSERT_GE(s.ColumnGap, 0);
                                EXPECT_LE(output.NameFont().Size, size);
                                EXPECT_GE(output.LineHeight, 1);
                                // A row: its picture and its names, which a paper of 3 cm
                                // has no room for at any size under a large title; its
                                // pictures then still follow each other down the page.
                                const int row = paper.isEmpty()
                                    ? s.CellWidth + output.Lines * output.LineHeight
                                    : s.CellWidth;
                                const int pitch = s.CellHeight + s.RowGap;
                                if (rows > 1) {
                                    EXPECT_GE(pitch, row) << "rows run into each other";
                                }
                                // Across: inside the paper; down: from below the title to the
                                // footer.
                                const int left = m.LeftMargin + m.CentreOffset;
                                EXPECT_LE(left + (s.CellWidth + s.ColumnGap) * (columns - 1)
                                        + s.CellWidth,
                                    m.PaperWidth - m.LeftMargin + 1);
                                EXPECT_GE(m.GridTop, m.TopMargin + m.TitleHeight);
                                EXPECT_LE(m.GridTop + pitch * (rows - 1) + row, m.FooterY)
                                    << "the grid runs past the footer";
                            }
                    }
}

// ---- names printed through a layout template, read back from the printed PDF ----------------

namespace {

// A landscape template of 2 x 2 places of 50 x 50 mm, 60 mm apart across and 80 mm down, each
// with a name place of 50 x 6 mm 2 mm below it.
void FillFourPlaceTemplate(TLayoutTemplate& layout, bool namesInSymbolSpace)
{
    layout.CreateNewGuid();
    layout.SetDisplayName(u"Four"_s);
    layout.SetColumns(2);
    layout.SetRows(2);
    layout.SetOrientation(poLandscape);
    layout.SetSemioNamesInSymbolSpace(namesInSymbolSpace);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            layout.AddSymbol(MakeStringRectFromValues(10 + 60 * c, 10 + 80 * r, 50, 50),
                MakeStringRectFromValues(10 + 60 * c, 62 + 80 * r, 50, 6));
}

} // namespace

// Through a layout template every word of a name is printed whole inside its place's name
// room, the two lines a name always had below the top of its name place: where some name needs
// more lines, or has a word wider than its place, every name of the sheet is printed at the one
// smaller size at which all of them fit, from the top of its room (a single line inside the
// bottom of a picture: in the room's lower line); where all fit, they keep the template's size.
TEST_F(SemioSheetOutputTest, EveryWordOfANameStandsInItsTemplatePlace)
{
    if (!pdftools::Available())
        GTEST_SKIP() << "poppler-utils missing";
    CreateFormulaEvaluator();
    struct TCase
    {
        const char* What;
        TPrintSemioNames Names;
        bool InSymbolSpace;
        // The name place's top below its place's top, in millimetres (6 mm high).
        double NameTop;
    };
    const TCase cases[] = {
        { "below the picture", pnBelowSymbol, false, 52 },
        // The place gives up 6.6 mm at its bottom for the name.
        { "below, in the place", pnBelowSymbol, true, 44 },
        { "at the bottom inside the picture", pnInSymbolBottom, true, 37.4 },
    };
    const QStringList longNames = { u"Swimming with the class on Wednesday afternoon"_s,
        u"Donaudampfschifffahrtsgesellschaft"_s, u"pen ink"_s,
        u"Thursday evening music lessons"_s };
    const QStringList shortNames
        = { u"pen ink"_s, u"Thursday evening music lessons"_s, u"dog"_s, u"apple"_s };
    constexpr double perPoint = 254.0 / 72; // page units (0.1 mm) in a point
    for (const TCase& c : cases)
        for (const QStringList& names : { longNames, shortNames }) {
            const bool shrunk = names == longNames;
            SCOPED_TRACE(testing::Message() << c.What << (shrunk ? ", long names" : ""));
            TLayoutTemplate layout;
            FillFourPlaceTemplate(layout, c.InSymbolSpace);
            ASSERT_TRUE(layout.Internalcheck());
            TSemioSheet sheet;
            sheet.SetPrintTitle(false);
            sheet.SetPrintSemioNames(c.Names);
            for (const QString& name : names)
                sheet.AddSemio(1, name, SemioCodeUserPicture, QString(), true, false);
            TPageDocument document;
            TSemioSheetOutput(sheet, false).PrintWithLayout(document, layout);
            ASSERT_EQ(document.PageCount(), 1);
            const QString file = FDir.filePath(u"template-names.pdf"_s);
            SaveAsPDF(document, file);
            // A line of the name font at the name place's height, as the page measures it.
            TPageDocument measure;
            measure.SetUnits(mmLoMetric);
            QPainter& painter = measure.BeginPage();
            QFont face = sheet.PrintSemioNameFont().ToQFont();
            face.setStyleStrategy(QFont::PreferNoShaping);
            face.setPixelSize(60);
            painter.setFont(face);
            const double line = painter.fontMetrics().height() / perPoint;
            const double descent = painter.fontMetrics().descent() / perPoint;
            measure.EndPage();
            QList<pdftools::TWord> printed = pdftools::Words(file, 1);
            double height = 0;
            for (int i = 0; i < int(names.size()); ++i) {
                SCOPED_TRACE(names[i].toStdString());
                const double left = (10 + 60 * (i % 2)) * 10 / perPoint;
                const double top = (10 + 80 * (i / 2) + c.NameTop) * 10 / perPoint;
                // A picture that ends close above its name's place (0.6 mm, in the place) has
                // the name start below it: no line's box rises over the picture.
                const double lowest = c.Names == pnBelowSymbol && c.InSymbolSpace
                    ? top - 6 / perPoint
                    : top - descent;
                // Two lines of the name size from the name place's top.
                const QRectF room(QPointF(left, std::max(top - descent, lowest)),
                    QSizeF(500 / perPoint, 2 * line));
                std::vector<pdftools::TWord> words;
                for (const QString& word : names[i].split(u' '))
                    if (const auto taken = TakeWordInside(
                            printed, word, room.adjusted(-0.3, -0.3, 0.3, 0.3), "room"))
                        words.push_back(*taken);
                ASSERT_EQ(int(words.size()), names[i].count(u' ') + 1);
                // One size for every name: the template's where every name fits it.
                for (const pdftools::TWord& word : words) {
                    if (height == 0)
                        height = word.Box.height();
                    EXPECT_NEAR(word.Box.height(), height, 0.1) << word.Text.toStdString();
                }
                if (shrunk) {
                    EXPECT_LT(height, line * 0.8);
                } else {
                    EXPECT_NEAR(height, line, 0.1);
                }
                // From the room's top, a line below the other (at the bottom inside a picture
                // a single line stands in the lower line).
                std::set<int> lines;
                double first = words.front().Box.top();
                for (const pdftools::TWord& word : words)
                    first = std::min(first, word.Box.top());
                for (const pdftools::TWord& word : words)
                    lines.insert(int(std::lround((word.Box.top() - first) / height)));
                if (c.Names == pnInSymbolBottom && lines.size() == 1 && !shrunk) {
                    EXPECT_NEAR(first, room.top() + line, 0.5);
                } else if (c.Names != pnInSymbolBottom) {
                    EXPECT_NEAR(first, std::max(top - descent * height / line, lowest), 0.5);
                }
                EXPECT_LE(lines.size(), 2u);
            }
        }
}

// ---- a name by its own picture, read from the page's recorded geometry ---------------------

// With names below or above the pictures, on every grid, each name is printed as one with its
// own picture: right by it (below: a tenth of a line away), nearer it than any other picture,
// the two inside their cell between the cutting lines. Rows hold names of one line and of
// several, square and wide pictures.
TEST_F(SemioSheetOutputTest, EveryNameStandsByItsOwnPictureOnEveryGrid)
{
    QImage wide(283, 140, QImage::Format_ARGB32);
    wide.fill(QColor(20, 20, 20));
    ASSERT_TRUE(wide.save(FDir.filePath(u"wide.png"_s)));
    GlobalSemios()->AddSemio(4, u"wide"_s, u"wide.png"_s, false, 0);
    const QString names[] = { u"Wednesday swimming, Thursday music"_s, u"bed"_s, u"apple"_s,
        u"dog"_s, u"book and pencil case"_s };
    const int columnCounts[] = { 1, 2, 4, 9, 25 };
    const int rowCounts[] = { 1, 2, 3, 5, 8, 12, 18, 25 };
    int checked = 0;
    for (const TPrintSemioNames place : { pnAboveSymbol, pnBelowSymbol })
        for (const int size : { 8, 16, 24, 36, 48 })
            for (const TPrinterOrientation orientation : { poPortrait, poLandscape })
                for (const int columns : columnCounts)
                    for (const int rows : rowCounts) {
                        const bool title = (rows + columns) % 2 == 0;
                        SCOPED_TRACE(testing::Message()
                            << (orientation == poPortrait ? "portrait " : "landscape ") << columns
                            << " x " << rows << ", names "
                            << (place == pnAboveSymbol ? "above" : "below") << " at " << size
                            << " pt" << (title ? ", title" : ""));
                        TSemioSheet sheet;
                        sheet.SetOrientation(orientation);
                        sheet.SetColumnCount(columns);
                        sheet.SetRowCount(rows);
                        SetUpWeekSheet(sheet, place, size, 36, title);
                        // The first rows (up to three) filled: every name has neighbours above,
                        // below and beside it.
                        const int count = columns * std::min(rows, 3);
                        QStringList itemNames;
                        for (int i = 0; i < count; ++i) {
                            itemNames.append(names[i % 5]);
                            sheet.AddSemio(i % 4 == 3 ? 4 : 1, itemNames.back(),
                                SemioCodeUserPicture, QString(), true, false);
                        }
                        TPageDocument document;
                        const auto output = Run(sheet, document);
                        ASSERT_EQ(document.PageCount(), 1);
                        const TPageRecording& page = document.Page(0);
                        const std::vector<TPrintedPair> pairs = PrintedPairs(page, itemNames);
                        ASSERT_EQ(int(pairs.size()), count);
                        const std::vector<double> across = RecordedCuttingLines(page, true);
                        const std::vector<double> down = RecordedCuttingLines(page, false);
                        ASSERT_EQ(int(across.size()), rows + 1);
                        ASSERT_EQ(int(down.size()), columns + 1);
                        // The line height of the grid's name font (a name made smaller has
                        // lower lines).
                        double lineHeight = 0;
                        {
                            TPageDocument measure;
                            measure.SetUnits(mmHiMetric);
                            QPainter& painter = measure.BeginPage();
                            QFont face = output->NameFont().ToQFont();
                            face.setStyleStrategy(QFont::PreferNoShaping);
                            painter.setFont(face);
                            lineHeight = painter.fontMetrics().height();
                            measure.EndPage();
                        }
                        for (int i = 0; i < count; ++i) {
                            const TPrintedPair& pair = pairs[std::size_t(i)];
                            const int row = i / columns;
                            const int column = i % columns;
                            SCOPED_TRACE(testing::Message()
                                << itemNames[i].toStdString() << " in row " << row << ", column "
                                << column);
                            ASSERT_GT(pair.Lines, 0) << "name not printed";
                            const QRectF cell(
                                QPointF(down[std::size_t(column)], across[std::size_t(row)]),
                                QPointF(
                                    down[std::size_t(column + 1)], across[std::size_t(row + 1)]));
                            EXPECT_TRUE(cell.contains(pair.Picture) && cell.contains(pair.Name))
                                << "picture " << pair.Picture.top() << ".." << pair.Picture.bottom()
                                << ", name " << pair.Name.top() << ".." << pair.Name.bottom()
                                << ", cell " << cell.top() << ".." << cell.bottom();
                            // Right by the picture, on the side names are printed.
                            const double own = Gap(pair.Name, pair.Picture);
                            EXPECT_LE(own, lineHeight / 10 + 2)
                                << "the name stands " << own << " from its picture, name "
                                << pair.Name.left() << ".." << pair.Name.right() << ", "
                                << pair.Name.top() << ".." << pair.Name.bottom() << " in "
                                << pair.Lines << " lines, picture " << pair.Picture.left() << ".."
                                << pair.Picture.right() << ", " << pair.Picture.top() << ".."
                                << pair.Picture.bottom();
                            if (place == pnAboveSymbol) {
                                EXPECT_LE(pair.Name.bottom(), pair.Picture.top() + 1);
                            } else {
                                EXPECT_GE(pair.Name.top(), pair.Picture.bottom() - 1);
                            }
                            for (int j = 0; j < count; ++j) {
                                const double other = Gap(pair.Name, pairs[std::size_t(j)].Picture);
                                if (j != i) {
                                    EXPECT_LT(own, other)
                                        << "nearer the picture of " << itemNames[j].toStdString()
                                        << " (" << j / columns << ", " << j % columns << ")";
                                }
                            }
                        }
                        ++checked;
                    }
    EXPECT_EQ(checked, 2 * 5 * 2 * int(std::size(columnCounts) * std::size(rowCounts)));
}

// A printed title of any size keeps a point of paper between its lowest ink (the descenders of
// "play, yoga") and the first cutting line, whatever the gaps between the rows, with names
// below, above, inside or none; a title large enough to leave that room keeps its grid where it
// was.
TEST_F(SheetNamesPrintTest, TheFirstCuttingLineKeepsAPointBelowTheTitle)
{
    constexpr double Dots = 200;
    const double point = Dots / 72;
    struct TGrid
    {
        int Columns;
        int Rows;
        TPrinterOrientation Orientation;
    };
    const TGrid grids[] = { { 4, 3, poLandscape }, { 2, 2, poPortrait }, { 5, 1, poPortrait } };
    const TPrintSemioNames places[] = { pnBelowSymbol, pnAboveSymbol, pnInSymbolBottom, pnNone };
    const QString title = u"Our week: play, yoga"_s;
    for (const TGrid& grid : grids)
        for (const TPrintSemioNames names : places)
            for (const int size : { 2, 4, 6, 8, 12, 36 }) {
                SCOPED_TRACE(testing::Message()
                    << grid.Columns << " x " << grid.Rows
                    << (grid.Orientation == poPortrait ? " portrait" : " landscape") << ", names "
                    << int(names) << ", title at " << size << " pt");
                TSemioSheet sheet;
                sheet.SetOrientation(grid.Orientation);
                sheet.SetColumnCount(grid.Columns);
                sheet.SetRowCount(grid.Rows);
                sheet.SetPrintSemioNames(names);
                sheet.SetPrintCuttingEdges(true);
                sheet.SetTitle(title);
                sheet.SetPrintTitle(true);
                TFontData font = sheet.PrintTitleFont();
                font.Size = size;
                sheet.SetPrintTitleFont(font);
                for (int i = 0; i < grid.Columns * grid.Rows; ++i)
                    sheet.AddSemio(
                        3, u"pen%1"_s.arg(i), SemioCodeUserPicture, QString(), true, false);
                TPageDocument document;
                const auto output = Run(sheet, document);
                ASSERT_EQ(document.PageCount(), 1);
                const TOutputPageMetrics& m = output->Metrics();
                // Where it has the room, the grid starts as it always did.
                ASSERT_FALSE(output->Placed.empty());
                if (size >= 8 && names != pnAboveSymbol) {
                    EXPECT_EQ(output->Placed[0].Cell.top(), m.TopMargin + m.TitleHeight * 13 / 10);
                }
                const QImage page = document.PageImage(0, Dots);
                ASSERT_FALSE(page.isNull());
                const std::vector<TBand> across = CuttingLines(page, Dots, true);
                ASSERT_FALSE(across.empty());
                const double lineTop = across.front().From * Dots / 72;
                const double lineBottom = across.front().To * Dots / 72;
                // The title's ink: dark pixels in its box, the cutting line's rows left out.
                QRectF box;
                for (const TPageMark& mark : document.Page(0).Marks())
                    if (mark.Kind == TPageMark::mkText && mark.Text == title)
                        box = mark.Box;
                ASSERT_FALSE(box.isEmpty());
                const double perUnit = page.width() / double(m.PaperWidth);
                const int left = int(box.left() * perUnit);
                const int right = std::min(page.width() - 1, int(box.right() * perUnit) + 1);
                const int top = int(box.top() * perUnit);
                const int bottom = std::min(page.height() - 1, int(box.bottom() * perUnit) + 2);
                int lowest = -1;
                for (int y = top; y <= bottom; ++y) {
                    if (y >= int(lineTop) && y <= int(lineBottom))
                        continue;
                    for (int x = left; x <= right; ++x)
                        if (qGray(page.pixel(x, y)) < 128)
                            lowest = y;
                }
                ASSERT_GE(lowest, 0) << "no title ink";
                EXPECT_GE(lineTop - (lowest + 1), point)
                    << "title ink down to " << lowest + 1 << ", line from " << lineTop;
            }
}

// ---- names through every layout kind, read from the page's recorded geometry ----------------

// On every layout kind besides the flexible grid each name stands whole by its own picture and
// inside its cell: never across a cutting frame, a device's frame or another picture, nearer its
// own picture than any other, all of a sheet's names at one size, a word too wide for its place
// made smaller rather than split. The wizard's fixed sizes (the dynamic templates of A4 and
// Letter in both orientations, 3 to 12 rows), the 2 x 2 template, cards and the fixed templates;
// names above, below, inside and none; printed and previewed.
TEST_F(SemioSheetOutputTest, EveryNameStandsWholeByItsOwnPictureOnEveryLayoutKind)
{
    CreateFormulaEvaluator();
    QImage wide(283, 140, QImage::Format_ARGB32);
    wide.fill(QColor(20, 20, 20));
    ASSERT_TRUE(wide.save(FDir.filePath(u"wide.png"_s)));
    GlobalSemios()->AddSemio(4, u"wide"_s, u"wide.png"_s, false, 0);
    struct TKind
    {
        const char* Name;
        QString Guid;
        // The sheet gives rows, columns and orientation.
        bool Grid;
        // Every name place has the same height.
        bool OneSize;
    };
    const TKind kinds[] = {
        { "A4 portrait dynamic", u"A112F25F-68B2-4206-9DBC-6111BC7E64DA"_s, true, true },
        { "A4 landscape dynamic", u"AC9291F5-43DF-4467-BE72-25C670859FA7"_s, true, true },
        { "Letter portrait dynamic", u"918ED410-7A49-4DD2-8C3E-740C33F0F936"_s, true, true },
        { "2 x 2", u"CAF6C9D2-150D-48CD-89B6-AC9B7BE060C4"_s, false, true },
        { "A4 cards", u"39259D4C-7A25-4FF0-B3EA-212C46DB8C4E"_s, false, true },
        { "Chatbox", u"5C42D085-4FD1-47AA-8BFC-7C629C55D6CD"_s, false, true },
        { "VoicePal", u"8D0EE527-9F72-416F-B065-A7ED7CD75987"_s, false, true },
        { "Go Talk 1", u"097E5F49-DA85-4B82-B5B5-2D0C0CA4E567"_s, false, true },
        { "Go Talk 4+", u"44D93861-A695-44F4-B08C-7C1D0D6B64C6"_s, false, false },
        { "circle", u"68CB6095-E4C7-449C-88BA-51BF1B02FE05"_s, false, true },
        { "A4 matrix 6 x 4", u"D36C0AD9-2540-42D7-8F06-5642F6E7EFE2"_s, false, true },
        { "A4 matrix 4 x 3 in inches", u"0F216BC5-23DD-4152-9E01-55CCD5946E7F"_s, false, true },
        { "stickers 10 x 13", u"963913AE-C20F-4F6A-A5F6-0733A25EC0BD"_s, false, true },
        { "2 semios + 1 text semio", u"A2B9FF98-4A13-401A-BE69-FED9017B4417"_s, false, true },
    };
    const QString names[] = { u"man swimming"_s, u"automobile"_s, u"bed"_s, u"Wednesday swimming"_s,
        u"apple"_s, u"book and pencil case"_s };
    const std::pair<TPrintSemioNames, const char*> places[] = { { pnBelowSymbol, "below" },
        { pnAboveSymbol, "above" }, { pnInSymbolBottom, "inside" }, { pnNone, "none" } };
    struct TGrid
    {
        int Rows;
        TPrinterOrientation Orientation;
    };
    const TGrid grids[] = { { 3, poPortrait }, { 5, poLandscape }, { 8, poPortrait },
        { 8, poLandscape }, { 12, poPortrait }, { 12, poLandscape } };
    int checked = 0;
    for (const TKind& kind : kinds) {
        TLayoutTemplate* layout = FindLayoutTemplate(kind.Guid);
        ASSERT_NE(layout, nullptr) << kind.Name;
        for (const auto& [place, placeName] : places)
            for (const TGrid& grid : grids) {
                if (!kind.Grid && &grid != &grids[0])
                    continue;
                for (const bool preview : { false, true }) {
                    SCOPED_TRACE(testing::Message()
                        << kind.Name << ", " << grid.Rows << " rows "
                        << (grid.Orientation == poPortrait ? "portrait" : "landscape") << ", names "
                        << placeName << (preview ? ", preview" : ", print"));
                    TSemioSheet sheet;
                    sheet.SetOrientation(grid.Orientation);
                    sheet.SetColumnCount(4);
                    sheet.SetRowCount(grid.Rows);
                    SetUpWeekSheet(sheet, place, 16, 36, true);
                    sheet.SetLayoutTemplate(kind.Guid);
                    if (const auto* dynamic = dynamic_cast<TLayoutTemplateDynamic*>(layout)) {
                        int line = 0;
                        sheet.ReadPropertiesFromStrings(dynamic->DefaultSheetValues(), line);
                        sheet.SetPrintSemioNames(place);
                    }
                    // The first rows filled, every name with neighbours around it.
                    const int count = kind.Grid ? std::min(4 * grid.Rows, 12) : 6;
                    QStringList itemNames;
                    for (int i = 0; i < count; ++i) {
                        itemNames.append(names[i % std::size(names)]);
                        sheet.AddSemio(i % 4 == 3 ? 4 : 1, itemNames.back(), SemioCodeUserPicture,
                            QString(), true, false);
                    }
                    const std::unique_ptr<TPageDocument> document
                        = sheet.CreatePrintDocument(preview);
                    ASSERT_GE(document->PageCount(), 1);
                    const TPageRecording& page = document->Page(0);
                    const std::vector<TPageMark> marks = page.Marks();
                    const std::vector<TPrintedPair> pairs = PrintedPairs(page, itemNames);
                    ASSERT_GE(pairs.size(), 1u);
                    const std::vector<QRectF> frames = RecordedFrames(marks);
                    const QRectF paper(QPointF(0, 0), page.Size());
                    double nameHeight = 0;
                    for (std::size_t i = 0; i < pairs.size(); ++i) {
                        const TPrintedPair& pair = pairs[i];
                        SCOPED_TRACE(itemNames[qsizetype(i)].toStdString() + " in place "
                            + std::to_string(i));
                        ASSERT_TRUE(pair.Picture.width() > 0 && pair.Picture.height() > 0);
                        EXPECT_TRUE(paper.contains(pair.Picture));
                        if (place == pnNone) {
                            EXPECT_EQ(pair.Lines, 0);
                            continue;
                        }
                        // Whole: every word printed, none cut inside itself.
                        ASSERT_GT(pair.Lines, 0) << "name not printed";
                        EXPECT_EQ(pair.Texts.join(u' '), itemNames[qsizetype(i)]);
                        // One size for every name of the sheet.
                        for (const QRectF& box : pair.Boxes) {
                            if (nameHeight == 0)
                                nameHeight = box.height();
                            if (kind.OneSize) {
                                EXPECT_NEAR(box.height(), nameHeight, 0.6);
                            }
                        }
                        const QRectF name = pair.Name;
                        // Inside its cell, the smallest frame around its picture, and across no
                        // line.
                        const QRectF cell = FrameAround(frames, pair.Picture.center());
                        if (!cell.isNull()) {
                            EXPECT_TRUE(cell.adjusted(-1, -1, 1, 1).contains(pair.Picture));
                            EXPECT_TRUE(cell.contains(name))
                                << "name " << name.left() << ".." << name.right() << ", "
                                << name.top() << ".." << name.bottom() << ", cell " << cell.left()
                                << ".." << cell.right() << ", " << cell.top() << ".."
                                << cell.bottom();
                        }
                        for (const TPageMark& mark : marks) {
                            if (mark.Kind != TPageMark::mkLine)
                                continue;
                            for (const QRectF& box : pair.Boxes) {
                                EXPECT_FALSE(Crosses(mark.Box, box))
                                    << "a line at " << mark.Box.left() << ", " << mark.Box.top()
                                    << " through " << pair.Texts.join(u'/').toStdString() << " at "
                                    << box.top() << ".." << box.bottom();
                            }
                        }
                        // By its own picture: nearer it than any other, over no other.
                        const double own = Gap(name, pair.Picture);
                        for (std::size_t j = 0; j < pairs.size(); ++j)
                            if (j != i) {
                                EXPECT_LT(own, Gap(name, pairs[j].Picture))
                                    << "nearer the picture of "
                                    << itemNames[qsizetype(j)].toStdString() << " in place " << j;
                            }
                        if (kind.Grid && place == pnBelowSymbol) {
                            EXPECT_GE(name.top(), pair.Picture.bottom() - 1);
                            EXPECT_LE(own, nameHeight / 4);
                        } else if (kind.Grid && place == pnAboveSymbol) {
                            EXPECT_LE(name.bottom(), pair.Picture.top() + 1);
                            EXPECT_LE(own, nameHeight / 4);
                        }
                    }
                    ++checked;
                }
            }
    }
    EXPECT_EQ(checked, 4 * 2 * (3 * int(std::size(grids)) + int(std::size(kinds)) - 3));
}

// Every template the program ships, with names below, above or none at 8 to 48 pt over square,
// wide and tall pictures: every slot's picture lies on the paper, a name stands in its place and
// no line of it lies over a picture (a picture is made smaller to leave its name the place). A
// template larger than the paper prints at its own size on a paper that holds it, and the
// document tells which.
TEST_F(SemioSheetOutputTest, EveryShippedTemplatePrintsItsPicturesOnThePaperAndNoNameOverOne)
{
    CreateFormulaEvaluator();
    QImage wide(283, 140, QImage::Format_ARGB32);
    wide.fill(QColor(20, 20, 20));
    ASSERT_TRUE(wide.save(FDir.filePath(u"wide.png"_s)));
    QImage tall(140, 283, QImage::Format_ARGB32);
    tall.fill(QColor(20, 20, 20));
    ASSERT_TRUE(tall.save(FDir.filePath(u"tall.png"_s)));
    GlobalSemios()->AddSemio(4, u"wide"_s, u"wide.png"_s, false, 0);
    GlobalSemios()->AddSemio(5, u"tall"_s, u"tall.png"_s, false, 0);
    std::vector<TLayoutTemplate*> templates;
    for (TLayoutTemplates* list : { &GetLayoutTemplates(), &GetDynamicLayoutTemplates() })
        for (int i = 0; i < list->TemplateCount(); ++i)
            if (!dynamic_cast<TLayoutTemplatePage*>(&list->GetTemplate(i)))
                templates.push_back(&list->GetTemplate(i));
    ASSERT_GE(templates.size(), 20u);
    const QString names[] = { u"bathtub"_s, u"man swimming"_s, u"Wednesday swimming"_s, u"apple"_s,
        u"book and pencil case"_s, u"bed"_s };
    const std::pair<TPrintSemioNames, const char*> places[]
        = { { pnBelowSymbol, "below" }, { pnAboveSymbol, "above" }, { pnNone, "none" } };
    int checked = 0;
    for (TLayoutTemplate* layout : templates)
        for (const auto& [place, placeName] : places)
            for (const int size : { 8, 16, 48 }) {
                SCOPED_TRACE(testing::Message()
                    << layout->DisplayName().toStdString() << " (" << layout->Guid().toStdString()
                    << "), names " << placeName << " at " << size << " pt");
                TSemioSheet sheet;
                sheet.SetColumnCount(4);
                sheet.SetRowCount(3);
                SetUpWeekSheet(sheet, place, size, 36, true);
                sheet.SetLayoutTemplate(layout->Guid());
                if (const auto* dynamic = dynamic_cast<TLayoutTemplateDynamic*>(layout)) {
                    int line = 0;
                    sheet.ReadPropertiesFromStrings(dynamic->DefaultSheetValues(), line);
                    sheet.SetPrintSemioNames(place);
                    TFontData font = sheet.PrintSemioNameFont();
                    font.Size = size;
                    sheet.SetPrintSemioNameFont(font);
                }
                // Every slot of the first page taken.
                const int slots = layout->Prepare(sheet, 0, QSize())->SymbolCount();
                ASSERT_GT(slots, 0);
                QStringList itemNames;
                const int pictures[] = { 1, 4, 5 }; // square, wide, tall
                for (int i = 0; i < slots; ++i) {
                    itemNames.append(names[i % std::size(names)]);
                    sheet.AddSemio(pictures[i % 3], itemNames.back(), SemioCodeUserPicture,
                        QString(), true, false);
                }
                const std::unique_ptr<TPageDocument> document = sheet.CreatePrintDocument(false);
                ASSERT_GE(document->PageCount(), 1);
                const TPageRecording& page = document->Page(0);
                const std::vector<TPrintedPair> pairs = PrintedPairs(page, itemNames);
                ASSERT_EQ(int(pairs.size()), slots) << "a picture for every slot";
                const QRectF paper(QPointF(0, 0), page.Size());
                const QSize paperTenths = document->PagePaperSize(0);
                for (std::size_t i = 0; i < pairs.size(); ++i) {
                    const TPrintedPair& pair = pairs[i];
                    SCOPED_TRACE(
                        itemNames[qsizetype(i)].toStdString() + " in slot " + std::to_string(i));
                    EXPECT_TRUE(paper.contains(pair.Picture))
                        << "picture " << pair.Picture.left() << ".." << pair.Picture.right() << ", "
                        << pair.Picture.top() << ".." << pair.Picture.bottom() << " on a paper of "
                        << paper.width() << " x " << paper.height();
                    if (place == pnNone) {
                        EXPECT_EQ(pair.Lines, 0);
                        continue;
                    }
                    EXPECT_GT(pair.Lines, 0) << "name not printed";
                    for (const QRectF& box : pair.Boxes) {
                        EXPECT_TRUE(paper.contains(box));
                        for (std::size_t j = 0; j < pairs.size(); ++j) {
                            const QRectF over = box.intersected(pairs[j].Picture);
                            EXPECT_FALSE(over.width() > 1 && over.height() > 1)
                                << "a line of the name at " << box.left() << ".." << box.right()
                                << ", " << box.top() << ".." << box.bottom() << " over the picture "
                                << (j == i ? "of its own" : "in slot " + std::to_string(j))
                                << " at " << pairs[j].Picture.left() << ".."
                                << pairs[j].Picture.right() << ", " << pairs[j].Picture.top()
                                << ".." << pairs[j].Picture.bottom();
                        }
                    }
                }
                if (const QString keep = qEnvironmentVariable("ORDANIX_KEEP_OUTPUT");
                    !keep.isEmpty() && size == 16)
                    document->PageImage(0, 60).save(keep + u"/template-"_s + layout->Guid().left(8)
                        + u'-' + QString::fromLatin1(placeName) + u".png"_s);
                // A paper other than the one asked for is named to the user.
                const bool ownPaper = dynamic_cast<TLayoutTemplateDynamic*>(layout) != nullptr;
                const bool onA4 = paperTenths == PaperSize(pA4, poPortrait)
                    || paperTenths == PaperSize(pA4, poLandscape);
                // (A title the template has no readable room for is told of too.)
                QStringList notices;
                for (const QString& notice : document->Notices())
                    if (!notice.startsWith(u"The title"_s))
                        notices.append(notice);
                if (!ownPaper && !onA4) {
                    ASSERT_EQ(notices.size(), 1);
                    EXPECT_TRUE(notices[0].contains(layout->DisplayName()));
                    EXPECT_TRUE(notices[0].contains(PaperTypeName(PaperTypeOfSize(paperTenths))));
                } else {
                    EXPECT_TRUE(notices.isEmpty()) << notices.join(u' ').toStdString();
                }
                ++checked;
            }
    EXPECT_EQ(checked, int(templates.size()) * 3 * 3);
}

// The sheet of 500-512 pt names under a 200 pt title, one column of 25 rows on A4 landscape,
// prints 25 pictures one below the other between the title and the footer, each with its name
// made small enough to stand between its picture and the next, inside its column.
TEST_F(SemioSheetOutputTest, NamesOfTheLargestSizePrintShrunkInCellsOnThePage)
{
    std::optional<std::vector<TPrintedPair>> at500;
    for (const int size : { 500, 505, 508, 512 }) {
        SCOPED_TRACE(testing::Message() << size << " pt");
        TSemioSheet sheet;
        sheet.SetOrientation(poLandscape);
        sheet.SetColumnCount(1);
        sheet.SetRowCount(25);
        SetUpWeekSheet(sheet, pnBelowSymbol, size, 200, true);
        const QString week[] = { u"man swimming"_s, u"bed"_s, u"Wednesday swimming"_s, u"apple"_s,
            u"book and pencil case"_s, u"automobile"_s };
        QStringList itemNames;
        for (int i = 0; i < 25; ++i) {
            itemNames.append(week[i % 6]);
            sheet.AddSemio(1, itemNames.back(), SemioCodeUserPicture, QString(), true, false);
        }
        const std::unique_ptr<TPageDocument> document = sheet.CreatePrintDocument(false);
        ASSERT_EQ(document->PageCount(), 1);
        const TPageRecording& page = document->Page(0);
        const std::vector<TPrintedPair> pairs = PrintedPairs(page, itemNames);
        ASSERT_EQ(pairs.size(), 25u);
        const std::vector<double> down = RecordedCuttingLines(page, false);
        ASSERT_EQ(down.size(), 2u);
        QRectF title;
        QRectF footer;
        for (const TPageMark& mark : page.Marks())
            if (mark.Kind == TPageMark::mkText && mark.Text == sheet.Title())
                title = mark.Box;
            else if (mark.Kind == TPageMark::mkText && mark.Text.contains(u"Ordanix"_s))
                footer = mark.Box;
        ASSERT_FALSE(title.isEmpty());
        ASSERT_FALSE(footer.isEmpty());
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            SCOPED_TRACE(i);
            const TPrintedPair& pair = pairs[i];
            const QString name = itemNames[qsizetype(i)];
            EXPECT_GT(pair.Picture.height(), 0);
            EXPECT_GE(pair.Picture.top(), title.bottom());
            ASSERT_GT(pair.Lines, 0);
            // Short names stand whole; a long one, which no size lets stand whole in a column
            // as narrow as these pictures, is printed from its start as far as its room goes.
            if (name == u"bed"_s || name == u"apple"_s) {
                EXPECT_EQ(pair.Texts, QStringList { name });
            } else {
                EXPECT_TRUE(
                    QString(name).remove(u' ').startsWith(pair.Texts.join(QString()).remove(u' ')))
                    << pair.Texts.join(u'/').toStdString();
            }
            EXPECT_GE(pair.Name.left(), down[0]);
            EXPECT_LE(pair.Name.right(), down[1]);
            EXPECT_GE(pair.Name.top(), pair.Picture.bottom());
            EXPECT_LE(pair.Name.bottom(), footer.top());
            if (i + 1 < pairs.size()) {
                EXPECT_LT(pair.Name.bottom(), pairs[i + 1].Picture.top());
            }
        }
        // A name size beyond what the page can measure prints as the largest it can.
        if (!at500) {
            at500 = pairs;
        } else {
            EXPECT_EQ(pairs[0].Picture, (*at500)[0].Picture);
            EXPECT_EQ(pairs[24].Name, (*at500)[24].Name);
        }
    }
}

// Where the names stand, above or below their pictures, changes only that: the pictures, the
// names' size and lines, the columns and the cutting lines down the page are the same, on every
// grid in both orientations.
TEST_F(SemioSheetOutputTest, NamesAboveOrBelowGiveTheSamePicturesNamesAndColumns)
{
    const QString names[] = { u"Wednesday swimming, Thursday music"_s, u"bed"_s, u"apple"_s,
        u"dog"_s, u"book and pencil case"_s };
    for (const TPrinterOrientation orientation : { poPortrait, poLandscape })
        for (const int size : { 8, 16, 36 })
            for (const int columns : { 1, 2, 4, 9 })
                for (const int rows : { 1, 2, 3, 5, 6, 8, 10, 12, 18, 25 }) {
                    const bool title = (rows + columns) % 2 == 0;
                    SCOPED_TRACE(testing::Message()
                        << (orientation == poPortrait ? "portrait " : "landscape ") << columns
                        << " x " << rows << " at " << size << " pt" << (title ? ", title" : ""));
                    struct TPrinted
                    {
                        TOutputCellSizes Cells;
                        int NameSize = 0;
                        int Lines = 0;
                        std::vector<TPrintedPair> Pairs;
                        std::vector<double> Down;
                    };
                    std::vector<TPrinted> printed;
                    QStringList itemNames;
                    for (const TPrintSemioNames place : { pnAboveSymbol, pnBelowSymbol }) {
                        TSemioSheet sheet;
                        sheet.SetOrientation(orientation);
                        sheet.SetColumnCount(columns);
                        sheet.SetRowCount(rows);
                        SetUpWeekSheet(sheet, place, size, 36, title);
                        itemNames.clear();
                        for (int i = 0; i < columns * std::min(rows, 3); ++i) {
                            itemNames.append(names[i % 5]);
                            sheet.AddSemio(
                                1, itemNames.back(), SemioCodeUserPicture, QString(), true, false);
                        }
                        TPageDocument document;
                        const auto output = Run(sheet, document);
                        ASSERT_EQ(document.PageCount(), 1);
                        printed.push_back({ output->CellSizes(), output->NameFont().Size,
                            output->NameLines(), PrintedPairs(document.Page(0), itemNames),
                            RecordedCuttingLines(document.Page(0), false) });
                    }
                    const TPrinted& above = printed[0];
                    const TPrinted& below = printed[1];
                    EXPECT_EQ(above.Cells.CellWidth, below.Cells.CellWidth) << "pictures";
                    EXPECT_EQ(above.Cells.ColumnGap, below.Cells.ColumnGap) << "columns";
                    EXPECT_EQ(above.Cells.CellHeight + above.Cells.RowGap,
                        below.Cells.CellHeight + below.Cells.RowGap)
                        << "rows";
                    EXPECT_EQ(above.NameSize, below.NameSize) << "names";
                    EXPECT_EQ(above.Lines, below.Lines);
                    EXPECT_EQ(above.Down, below.Down) << "cutting lines down the page";
                    ASSERT_EQ(above.Pairs.size(), below.Pairs.size());
                    for (std::size_t i = 0; i < above.Pairs.size(); ++i) {
                        const TPrintedPair& a = above.Pairs[i];
                        const TPrintedPair& b = below.Pairs[i];
                        SCOPED_TRACE(itemNames[qsizetype(i)].toStdString());
                        EXPECT_EQ(a.Picture.size(), b.Picture.size());
                        EXPECT_EQ(a.Picture.left(), b.Picture.left());
                        EXPECT_EQ(a.Texts, b.Texts);
                        EXPECT_NEAR(a.LineHeight, b.LineHeight, 0.01);
                        // Only where the name stands: on the picture's top, or a tenth of a
                        // line below it.
                        EXPECT_NEAR(a.Name.bottom(), a.Picture.top(), a.LineHeight / 2);
                        EXPECT_NEAR(b.Name.top(), b.Picture.bottom(), a.LineHeight / 2);
                    }
                }
}

// The wizard's fixed sizes ("Set the size and space between semios", the dynamic templates) and
// the other templates made to the sheet give names above their pictures the room names below
// have: the same pictures, at every grid and name size; a name too large for the room above is
// made smaller, never the picture.
TEST_F(SemioSheetOutputTest, NamesAboveOnADynamicTemplateKeepThePicturesOfNamesBelow)
{
    CreateFormulaEvaluator();
    struct TKind
    {
        std::string Name;
        QString Guid;
        // The sheet gives rows and columns.
        bool Grid;
        // Names asked above stand above the pictures (a fixed template has one place for them).
        bool Above;
    };
    std::vector<TKind> kinds = {
        { "A4 portrait dynamic", u"A112F25F-68B2-4206-9DBC-6111BC7E64DA"_s, true, true },
        { "A4 landscape dynamic", u"AC9291F5-43DF-4467-BE72-25C670859FA7"_s, true, true },
        { "Letter landscape dynamic", u"0323EE61-F8DB-4B24-B946-A027A40BB3A9"_s, true, true },
        { "A4 cards", u"39259D4C-7A25-4FF0-B3EA-212C46DB8C4E"_s, false, true },
    };
    // Every fixed template, the 2 x 2 with names among them.
    TLayoutTemplates& fixed = GetLayoutTemplates();
    for (int i = 0; i < fixed.TemplateCount(); ++i) {
        TLayoutTemplate& layout = fixed.GetTemplate(i);
        if (!dynamic_cast<TLayoutTemplatePage*>(&layout))
            kinds.push_back({ layout.DisplayName().toStdString(), layout.Guid(), false,
                dynamic_cast<TLayoutTemplateDynamic*>(&layout) != nullptr });
    }
    ASSERT_GE(kinds.size(), 15u);
    const QString names[] = { u"bed"_s, u"Wednesday swimming"_s, u"apple"_s,
        u"book and pencil case"_s, u"dog"_s, u"musical keyboard"_s };
    const int columnCounts[] = { 1, 2, 3, 4, 5, 6 };
    const int rowCounts[] = { 1, 2, 3, 5, 8, 12, 15 };
    int checked = 0;
    for (const TKind& kind : kinds) {
        TLayoutTemplate* layout = FindLayoutTemplate(kind.Guid);
        ASSERT_NE(layout, nullptr) << kind.Name;
        for (const int size : { 8, 12, 16, 24, 36, 48 })
            for (const int columns : columnCounts)
                for (const int rows : rowCounts) {
                    if (!kind.Grid && (columns != 1 || rows != 1))
                        continue;
                    SCOPED_TRACE(testing::Message() << kind.Name << ", " << columns << " x " << rows
                                                    << ", names at " << size << " pt");
                    std::vector<TPrintedPair> printed[2];
                    QStringList itemNames;
                    for (const TPrintSemioNames place : { pnAboveSymbol, pnBelowSymbol }) {
                        TSemioSheet sheet;
                        sheet.SetLayoutTemplate(kind.Guid);
                        if (const auto* dynamic = dynamic_cast<TLayoutTemplateDynamic*>(layout)) {
                            int line = 0;
                            sheet.ReadPropertiesFromStrings(dynamic->DefaultSheetValues(), line);
                        }
                        if (kind.Grid) {
                            sheet.SetColumnCount(columns);
                            sheet.SetRowCount(rows);
                        }
                        SetUpWeekSheet(sheet, place, size, 36, true);
                        const int count = kind.Grid
                            ? columns * std::min(rows, 3)
                            : layout->Prepare(sheet, 0, QSize())->SymbolCount();
                        itemNames.clear();
                        for (int i = 0; i < count; ++i) {
                            itemNames.append(names[i % std::size(names)]);
                            sheet.AddSemio(
                                1, itemNames.back(), SemioCodeUserPicture, QString(), true, false);
                        }
                        const std::unique_ptr<TPageDocument> document
                            = sheet.CreatePrintDocument(false);
                        ASSERT_GE(document->PageCount(), 1);
                        printed[place == pnAboveSymbol ? 0 : 1]
                            = PrintedPairs(document->Page(0), itemNames);
                    }
                    const std::vector<TPrintedPair>& above = printed[0];
                    const std::vector<TPrintedPair>& below = printed[1];
                    ASSERT_EQ(above.size(), below.size());
                    ASSERT_EQ(int(above.size()), itemNames.size());
                    for (std::size_t i = 0; i < above.size(); ++i) {
                        SCOPED_TRACE(itemNames[qsizetype(i)].toStdString());
                        const TPrintedPair& a = above[i];
                        const TPrintedPair& b = below[i];
                        EXPECT_NEAR(a.Picture.width(), b.Picture.width(), 1)
                            << "above " << a.Picture.width() << " x " << a.Picture.height()
                            << ", below " << b.Picture.width() << " x " << b.Picture.height();
                        EXPECT_NEAR(a.Picture.height(), b.Picture.height(), 1);
                        EXPECT_NEAR(a.Picture.left(), b.Picture.left(), 1);
                        // The name whole, above its picture (its lines' boxes measured in
                        // fractions of the whole units the names are placed in).
                        if (kind.Above) {
                            EXPECT_EQ(a.Texts.join(u' '), itemNames[qsizetype(i)]);
                            EXPECT_LE(a.Name.bottom(), a.Picture.top() + 2);
                        }
                    }
                    ++checked;
                }
    }
    EXPECT_EQ(checked, 3 * 6 * 6 * 7 + (int(kinds.size()) - 3) * 6);
}

namespace {

// A sheet on a layout template, every place filled with a picture and a name, under a custom
// credit, printed: the credit's words, its printed lines (drawn before the pictures, after the
// title) and the places' pictures and names.
struct TPrintedCredit
{
    std::unique_ptr<TPageDocument> Document;
    std::vector<TPageMark> Marks;
    std::vector<TPageMark> Lines;
    std::vector<TPrintedPair> Pairs;
    QStringList Words;
    int Slots = 0;
};

// The sheet (set up apart) printed with every place filled; without a layout, its grid's cells.
TPrintedCredit PrintCreditOnSheet(TSemioSheet& sheet, TLayoutTemplate* layout,
    const QString& credit, const QStringList& names, int namePoints)
{
    TPrintedCredit printed;
    SetUpWeekSheet(sheet, pnBelowSymbol, namePoints, 36, true);
    if (layout)
        sheet.SetLayoutTemplate(layout->Guid());
    sheet.SetCustomCopyright(credit);
    printed.Slots = layout ? layout->Prepare(sheet, 0, QSize())->SymbolCount()
                           : sheet.ColumnCount() * sheet.RowCount();
    QStringList itemNames;
    for (int i = 0; i < printed.Slots; ++i) {
        itemNames.append(names[i % names.size()]);
        sheet.AddSemio(1, itemNames.back(), SemioCodeUserPicture, QString(), true, false);
    }
    printed.Words = SheetFooterText(sheet).split(u' ', Qt::SkipEmptyParts);
    printed.Document = sheet.CreatePrintDocument(false);
    if (printed.Document->PageCount() < 1)
        return printed;
    const TPageRecording& page = printed.Document->Page(0);
    printed.Marks = page.Marks();
    printed.Pairs = PrintedPairs(page, itemNames);
    for (const TPageMark& mark : printed.Marks) {
        if (mark.Kind == TPageMark::mkPicture)
            break;
        if (mark.Kind == TPageMark::mkText && mark.Text != sheet.Title()
            && !mark.Text.trimmed().isEmpty())
            printed.Lines.push_back(mark);
    }
    return printed;
}

TPrintedCredit PrintCreditOnTemplate(
    TLayoutTemplate& layout, const QString& credit, const QStringList& names, int namePoints)
{
    TSemioSheet sheet;
    return PrintCreditOnSheet(sheet, &layout, credit, names, namePoints);
}

// The credit's words as its lines print them, in order.
QStringList PrintedWords(const std::vector<TPageMark>& lines)
{
    QStringList words;
    for (const TPageMark& line : lines)
        words.append(line.Text.split(u' ', Qt::SkipEmptyParts));
    return words;
}

// A line of a credit lies on the paper and over no picture, no name and no line of the page.
void ExpectOnThePaperClearOfThePage(const TPageMark& line, const TPrintedCredit& printed)
{
    const QRectF& box = line.Box;
    const QRectF paperBox(QPointF(0, 0), printed.Document->Page(0).Size());
    EXPECT_TRUE(paperBox.contains(box))
        << "off the paper of " << paperBox.width() << " x " << paperBox.height();
    for (const TPrintedPair& pair : printed.Pairs) {
        EXPECT_FALSE(box.intersects(pair.Picture))
            << "over the picture at " << pair.Picture.left() << ", " << pair.Picture.top();
        for (const QRectF& name : pair.Boxes) {
            EXPECT_FALSE(box.intersects(name))
                << "over a name line at " << name.left() << ".." << name.right() << ", "
                << name.top() << ".." << name.bottom();
        }
    }
    for (const TPageMark& mark : printed.Marks) {
        if (mark.Kind == TPageMark::mkLine) {
            EXPECT_FALSE(Crosses(mark.Box, box))
                << "a line from " << mark.Box.left() << ", " << mark.Box.top() << " to "
                << mark.Box.right() << ", " << mark.Box.bottom();
        }
    }
}

} // namespace

// Every Go Talk template, every place filled with a picture and a name of two lines, under a
// credit of every length: the credit prints whole (every word, in order), on the paper, and
// over no picture, no name and no frame line, broken into lines, made smaller or put below the
// template where its place has no room.
TEST_F(SemioSheetOutputTest, ATemplatesCreditPrintsWholeOnThePaperClearOfNamesPicturesAndLines)
{
    CreateFormulaEvaluator();
    const std::pair<const char*, QString> goTalks[] = {
        { "Go Talk 1", u"097E5F49-DA85-4B82-B5B5-2D0C0CA4E567"_s },
        { "Go Talk 4+", u"44D93861-A695-44F4-B08C-7C1D0D6B64C6"_s },
        { "Go Talk 9+", u"84DC58F7-7BA0-44A3-9501-C07EE5BA6B3A"_s },
        { "Go Talk 20+", u"32400E1B-09D5-4A7F-9D1D-8D7DC6DBB38D"_s },
        { "Go Talk 32 Express", u"7288DA51-128A-4084-919E-D8FD9B97CCBC"_s },
    };
    const QString credits[] = {
        QString(),
        u"Semios: OpenMoji (CC BY-SA 4.0), photos by the parents"_s,
        u"Pictures drawn by the children of class 3B of the Sunflower School with their teacher "
        "Anna Maria van der Berg, photographs taken by the parents' association on the school "
        "trip to the zoo, symbols from the school's own library and from OpenMoji, used under "
        "the Creative Commons Attribution-ShareAlike 4.0 International licence, printed for the "
        "communication aids of the whole school"_s,
    };
    const QStringList names = { u"musical keyboard"_s, u"Wednesday swimming"_s,
        u"book and pencil case"_s, u"Tuesday school"_s };
    for (const auto& [goTalk, guid] : goTalks)
        for (const QString& credit : credits)
            for (const TPaperType paper : { pA4, pLetter }) {
                SCOPED_TRACE(testing::Message()
                    << goTalk << ", credit of " << credit.size() << " characters on "
                    << PaperTypeName(paper).toStdString());
                TLayoutTemplate* layout = FindLayoutTemplate(guid);
                ASSERT_NE(layout, nullptr);
                PrinterSettingsInstance().SetPaperType(paper);
                const TPrintedCredit printed = PrintCreditOnTemplate(*layout, credit, names, 16);
                ASSERT_GE(printed.Document->PageCount(), 1);
                ASSERT_EQ(int(printed.Pairs.size()), printed.Slots);
                ASSERT_FALSE(printed.Lines.empty());
                EXPECT_EQ(PrintedWords(printed.Lines), printed.Words)
                    << "the credit as printed: "
                    << PrintedWords(printed.Lines).join(u' ').toStdString();
                for (const TPageMark& line : printed.Lines) {
                    const QRectF& box = line.Box;
                    SCOPED_TRACE(testing::Message()
                        << "\"" << line.Text.toStdString() << "\" at " << box.left() << ".."
                        << box.right() << ", " << box.top() << ".." << box.bottom());
                    // At least the sheets' 6 pt (a point: a 72nd of an inch).
                    EXPECT_GE(box.height(), 6.0 / 72 * 254 * 0.95);
                    ExpectOnThePaperClearOfThePage(line, printed);
                }
            }
}

// A plain grid, every cell filled with a picture and a name, under a credit of every length:
// the credit prints whole (every word, in order) at the sheets' 6 pt, broken between words into
// lines as wide as the grid, each on the paper clear of the printer's blank edge, and over no
// picture, no name and no cutting line.
TEST_F(SemioSheetOutputTest, AGridSheetsCreditPrintsWholeOnThePaperClearOfTheGrid)
{
    struct TGrid
    {
        TPrinterOrientation Orientation;
        int Columns;
        int Rows;
    };
    const TGrid grids[] = {
        { poPortrait, 4, 3 },
        { poPortrait, 3, 5 },
        { poPortrait, 1, 1 },
        { poPortrait, 2, 15 },
        { poLandscape, 6, 4 },
        { poLandscape, 5, 5 },
        { poLandscape, 6, 1 },
    };
    QStringList longest;
    for (int i = 0; longest.join(u' ').size() < 900; ++i)
        longest.append(i % 7 == 0 ? u"(https://school.example.org/photos/class-3b)"_s
                                  : u"photographs%1"_s.arg(i));
    const QString credits[] = {
        QString(),
        u"Semios: OpenMoji (CC BY-SA 4.0), photos by the parents"_s,
        u"Pictures drawn by the children of class 3B of the Sunflower School with their teacher "
        "Anna Maria van der Berg, photographs taken by the parents' association on the school "
        "trip to the zoo, symbols from the school's own library and from OpenMoji, used under "
        "the Creative Commons Attribution-ShareAlike 4.0 International licence, printed for the "
        "communication aids of the whole school"_s,
        longest.join(u' '),
    };
    const QStringList names = { u"musical keyboard"_s, u"Wednesday swimming"_s,
        u"book and pencil case"_s, u"Tuesday school"_s, u"apple"_s };
    for (const TGrid& grid : grids)
        for (const QString& credit : credits)
            for (const TPaperType paper : { pA4, pLetter }) {
                SCOPED_TRACE(testing::Message()
                    << grid.Columns << " x " << grid.Rows
                    << (grid.Orientation == poPortrait ? " portrait" : " landscape")
                    << ", credit of " << credit.size() << " characters on "
                    << PaperTypeName(paper).toStdString());
                PrinterSettingsInstance().SetPaperType(paper);
                TSemioSheet sheet;
                sheet.SetOrientation(grid.Orientation);
                sheet.SetColumnCount(grid.Columns);
                sheet.SetRowCount(grid.Rows);
                const TPrintedCredit printed
                    = PrintCreditOnSheet(sheet, nullptr, credit, names, 16);
                ASSERT_GE(printed.Document->PageCount(), 1);
                ASSERT_EQ(int(printed.Pairs.size()), printed.Slots);
                ASSERT_FALSE(printed.Lines.empty());
                // The grid pass draws its credit again with every row: the first time counts.
                std::vector<TPageMark> lines;
                for (const TPageMark& line : printed.Lines) {
                    if (!lines.empty() && line.Box == printed.Lines.front().Box)
                        break;
                    // The cutting lines' scissors sign is no line of the credit.
                    if (line.Text != TSemioSheetOutput::ScissorsSign())
                        lines.push_back(line);
                }
                EXPECT_EQ(PrintedWords(lines), printed.Words)
                    << "the credit as printed: " << PrintedWords(lines).join(u' ').toStdString();
                const QSizeF paperSize = printed.Document->Page(0).Size();
                // The grid pass prints in hundredths of a millimetre.
                ASSERT_EQ(printed.Document->Units(), mmHiMetric);
                constexpr double perMM = 100;
                for (const TPageMark& line : lines) {
                    const QRectF& box = line.Box;
                    SCOPED_TRACE(testing::Message()
                        << "\"" << line.Text.toStdString() << "\" at " << box.left() << ".."
                        << box.right() << ", " << box.top() << ".." << box.bottom());
                    EXPECT_GE(box.height(), 6.0 / 72 * 25.4 * perMM * 0.95);
                    ExpectOnThePaperClearOfThePage(line, printed);
                    EXPECT_LE(box.bottom(), paperSize.height() - 5 * perMM * 0.99);
                }
            }
    // A credit longer than any page holds takes no more than a third of the grid: every cell
    // still prints its picture, whole on the paper.
    for (const TGrid& grid : grids) {
        SCOPED_TRACE(testing::Message()
            << grid.Columns << " x " << grid.Rows << " under a credit of "
            << 40 * longest.join(u' ').size() << " characters");
        TSemioSheet sheet;
        sheet.SetOrientation(grid.Orientation);
        sheet.SetColumnCount(grid.Columns);
        sheet.SetRowCount(grid.Rows);
        const TPrintedCredit printed
            = PrintCreditOnSheet(sheet, nullptr, longest.join(u' ').repeated(40), names, 16);
        ASSERT_GE(printed.Document->PageCount(), 1);
        ASSERT_EQ(int(printed.Pairs.size()), printed.Slots);
        const QRectF paperBox(QPointF(0, 0), printed.Document->Page(0).Size());
        for (const TPrintedPair& pair : printed.Pairs) {
            EXPECT_GT(pair.Picture.width(), 0);
            EXPECT_TRUE(paperBox.contains(pair.Picture));
        }
    }
    PrinterSettingsInstance().SetPaperType(pA4);
}

// Every shipped template whose credit is turned along its side, every place filled with a
// picture and a name, under a long credit (photos, emoji and 60 words in all): the credit prints
// whole (every word, in order), each line on the paper, at least 6 pt and over no picture, no
// name and no frame line; a short credit stays where the template puts it, in one line.
TEST_F(SemioSheetOutputTest, ATurnedCreditPrintsWholeAlongTheSideOnThePaperClearOfTheTemplate)
{
    CreateFormulaEvaluator();
    std::vector<TLayoutTemplate*> turned;
    for (TLayoutTemplates* list : { &GetLayoutTemplates(), &GetDynamicLayoutTemplates() })
        for (int i = 0; i < list->TemplateCount(); ++i) {
            TLayoutTemplate& layout = list->GetTemplate(i);
            if (!dynamic_cast<TLayoutTemplatePage*>(&layout)
                && layout.CopyrightText().FAngle % 180 != 0)
                turned.push_back(&layout);
        }
    // The A4 matrices, the A4 stickers and the two pictures and a text.
    ASSERT_GE(turned.size(), 4u);
    QStringList longWords = u"Pictures drawn by the children of class 3B, photographs by the "
                            "parents' association on the zoo trip, emoji from OpenMoji "
                            "(CC BY-SA 4.0, https://openmoji.org) and symbols from the school's "
                            "own library, printed for the communication aids of the whole "
                            "school"_s.split(u' ');
    for (int i = 0; longWords.size() < 60; ++i)
        longWords.append(u"word%1"_s.arg(i));
    const QString credits[] = { longWords.join(u' '), u"Semios: OpenMoji"_s };
    const QStringList names = { u"musical keyboard"_s, u"Wednesday swimming"_s, u"apple"_s };
    for (TLayoutTemplate* layout : turned)
        for (const QString& credit : credits) {
            SCOPED_TRACE(testing::Message() << layout->DisplayName().toStdString() << ", credit of "
                                            << credit.size() << " characters");
            PrinterSettingsInstance().SetPaperType(pA4);
            const TPrintedCredit printed = PrintCreditOnTemplate(*layout, credit, names, 12);
            ASSERT_GE(printed.Document->PageCount(), 1);
            const std::vector<TPageMark>& lines = printed.Lines;
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(PrintedWords(lines), printed.Words)
                << "the credit as printed: " << PrintedWords(lines).join(u' ').toStdString();
            const QRectF paperBox(QPointF(0, 0), printed.Document->Page(0).Size());
            // The page's units a millimetre (A4: 297 mm on its long side).
            const double perMM = std::max(paperBox.width(), paperBox.height()) / 297;
            if (credit.size() < 20) {
                ASSERT_EQ(lines.size(), 1u);
                // Turned: taller than it is wide.
                EXPECT_GT(lines.front().Box.height(), lines.front().Box.width());
                continue;
            }
            for (const TPageMark& line : lines) {
                const QRectF& box = line.Box;
                SCOPED_TRACE(testing::Message()
                    << "\"" << line.Text.toStdString() << "\" at " << box.left() << ".."
                    << box.right() << ", " << box.top() << ".." << box.bottom());
                // At least the sheets' 6 pt (a point: a 72nd of an inch) across the line.
                EXPECT_GE(std::min(box.width(), box.height()), 6.0 / 72 * 25.4 * perMM * 0.95);
                ExpectOnThePaperClearOfThePage(line, printed);
            }
        }
}

// A text bar in a place too narrow for its text, the 16 mm places of the stickers template:
// its words are broken into lines the place holds (or made smaller), every letter inside the
// place, as a name in the same place is fitted; a text that fits prints at its own size.
TEST_F(SemioSheetOutputTest, ATextBarTooWideForItsPlaceIsFittedInsideIt)
{
    CreateFormulaEvaluator();
    const QString guid = u"963913AE-C20F-4F6A-A5F6-0733A25EC0BD"_s;
    TLayoutTemplate* layout = FindLayoutTemplate(guid);
    ASSERT_NE(layout, nullptr);
    struct TCase
    {
        QString Text;
        int Size;
        TAlignment Alignment;
        // The text stands at its own size in one line.
        bool Whole;
    };
    const TCase cases[] = {
        { u"Week plan"_s, 12, taCenter, false },
        { u"Week plan"_s, 12, taLeftJustify, false },
        { u"Monday morning swimming lesson"_s, 12, taRightJustify, false },
        { u"Breakfastcereal"_s, 20, taCenter, false },
        { u"Go"_s, 12, taCenter, true },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Text.toStdString() << " at " << c.Size << " pt");
        TSemioSheet sheet;
        sheet.SetLayoutTemplate(guid);
        sheet.SetPrintSemioNames(pnNone);
        QString bar = SemioCodeDefault;
        TSemioSheetItem::SemioTextSetText(bar, c.Text);
        TExtraInfoEx barEx;
        barEx.SetTextbarColumns(1);
        barEx.SetTextbarAlignment(int(c.Alignment));
        barEx.SetTextbarFont(FontToString({ u"Arial"_s, 1, 0, c.Size, 0 }));
        sheet.AddSemio(SEMIONR_TEXTBAR, c.Text, bar, barEx.GetAsString(), true, false);
        sheet.AddSemio(1, u"dot"_s, SemioCodeUserPicture, QString(), true, false);
        const std::unique_ptr<TPageDocument> document = sheet.CreatePrintDocument(false);
        ASSERT_GE(document->PageCount(), 1);
        const std::unique_ptr<TLayoutTemplate> prepared = layout->Prepare(sheet, 0, QSize());
        const TLTFloatRect slot = prepared->GetSymbolRectF(0);
        const QRectF place(
            QPointF((prepared->MargeX() + slot.Left) * 10, (prepared->MargeY() + slot.Top) * 10),
            QPointF(
                (prepared->MargeX() + slot.Right) * 10, (prepared->MargeY() + slot.Bottom) * 10));
        QStringList printed;
        double height = 0;
        for (const TPageMark& mark : document->Page(0).Marks()) {
            if (mark.Kind != TPageMark::mkText || !place.intersects(mark.Box))
                continue;
            printed.append(mark.Text.split(u' ', Qt::SkipEmptyParts));
            height = std::max(height, mark.Box.height());
            EXPECT_TRUE(place.adjusted(-1, -1, 1, 1).contains(mark.Box))
                << "\"" << mark.Text.toStdString() << "\" at " << mark.Box.left() << ".."
                << mark.Box.right() << ", " << mark.Box.top() << ".." << mark.Box.bottom()
                << " in the place " << place.left() << ".." << place.right() << ", " << place.top()
                << ".." << place.bottom();
        }
        EXPECT_EQ(printed.join(u' '), c.Text);
        if (c.Whole) {
            // A point is 254/72 tenths of a millimetre; a line is a little higher than its size.
            EXPECT_GT(height, c.Size * 254.0 / 72);
        }
    }
}

// Templates from a file or a damaged database whose margins or slots lie where no paper holds
// them (far beyond the largest paper, negative, at values near the ends of what a number holds)
// never print a picture off the page under a notice that says otherwise: the sheet prints on
// its own grid, every picture on the paper, and the notice names the template and the value.
// Nothing overflows on the way (the sanitizers would stop the test).
TEST_F(SemioSheetOutputTest, ATemplateOffEveryPaperPrintsTheSheetOnItsGridAndSaysWhy)
{
    CreateFormulaEvaluator();
    struct TCase
    {
        const char* Name;
        double MargeX;
        double MargeY;
        QString Left;
        QString Top;
        // What the notice names.
        QString Value;
    };
    const TCase cases[] = {
        { "margins that overflow", 2.1465e8, 10, u"10+ColCur*50"_s, u"10"_s, u"214650000"_s },
        { "margins that wrap", 3e8, 3e8, u"10+ColCur*50"_s, u"10"_s, u"300000000"_s },
        { "huge margins", 1e300, 1e300, u"10+ColCur*50"_s, u"10"_s, u"1E300"_s },
        { "negative margins", -100, -100, u"10+ColCur*50"_s, u"10"_s, u"-100"_s },
        { "hugely negative margins", -1e300, 0, u"10+ColCur*50"_s, u"10"_s, u"-1E300"_s },
        { "a slot left of the paper", 10, 10, u"-500+ColCur*50"_s, u"10"_s, u"-500"_s },
        { "a slot far below", 10, 10, u"10+ColCur*50"_s, u"1e8"_s, u"100000000"_s },
        { "a slot at 1e300", 10, 10, u"1e300"_s, u"10"_s, u"1E300"_s },
        { "a slot at -1e300", 10, 10, u"-1e300"_s, u"10"_s, u"-1E300"_s },
        { "a slot beyond any number", 10, 10, u"1e300*1e300"_s, u"10"_s, u"slot 1"_s },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString guid = u"1D2E3F40-0000-4000-8000-00000000C0DE"_s;
        auto crafted = std::make_unique<TLayoutTemplate>();
        crafted->SetGuid(guid);
        crafted->SetDisplayName(u"Crafted"_s);
        crafted->SetColumns(2);
        crafted->SetRows(1);
        crafted->SetMargeX(c.MargeX);
        crafted->SetMargeY(c.MargeY);
        for (int i = 0; i < 2; ++i)
            crafted->AddSymbol(MakeStringRect(c.Left, c.Top, u"40"_s, u"40"_s),
                MakeStringRect(u"10+ColCur*50"_s, u"51"_s, u"40"_s, u"5"_s));
        crafted->AddFrame(MakeStringRectFromValues(0, 0, 110, 60));
        crafted->UpdateArgs();
        (void)GetLayoutTemplates().Add(std::move(crafted));
        TSemioSheet sheet;
        sheet.SetLayoutTemplate(guid);
        sheet.SetColumnCount(2);
        sheet.SetRowCount(1);
        SetUpWeekSheet(sheet, pnBelowSymbol, 16, 36, true);
        const QStringList itemNames = { u"bed"_s, u"apple"_s };
        for (const QString& name : itemNames)
            sheet.AddSemio(1, name, SemioCodeUserPicture, QString(), true, false);
        for (const bool preview : { false, true }) {
            const std::unique_ptr<TPageDocument> document = sheet.CreatePrintDocument(preview);
            ASSERT_GE(document->PageCount(), 1);
            const TPageRecording& page = document->Page(0);
            const std::vector<TPrintedPair> pairs = PrintedPairs(page, itemNames);
            ASSERT_EQ(pairs.size(), 2u);
            const QRectF paper(QPointF(0, 0), page.Size());
            for (const TPrintedPair& pair : pairs) {
                EXPECT_TRUE(paper.contains(pair.Picture))
                    << pair.Picture.left() << ", " << pair.Picture.top() << " on a paper of "
                    << paper.width() << " x " << paper.height();
                EXPECT_GT(pair.Lines, 0);
            }
            EXPECT_EQ(document->PagePaperSize(0), PaperSize(pA4, poPortrait));
            ASSERT_EQ(document->Notices().size(), 1);
            const QString notice = document->Notices()[0];
            EXPECT_TRUE(notice.contains(u"\"Crafted\""_s)) << notice.toStdString();
            EXPECT_TRUE(notice.contains(c.Value, Qt::CaseInsensitive)) << notice.toStdString();
            EXPECT_FALSE(notice.contains(u"at its own size"_s)) << notice.toStdString();
        }
        (void)GetLayoutTemplates().Delete(guid);
    }
}

namespace {

// A credit of the kind a school writes, about length characters long (whole words).
QString SchoolCredit(int length)
{
    const QString sentence = u"Cards made by the teachers of class 3B of the Sunflower School, "
                             "return them to room 12; photographs by the parents' association "
                             "(https://sunflower.example.org/photos/zoo-trip), symbols from "
                             "OpenMoji under CC BY-SA 4.0 (https://creativecommons.org/licenses/"
                             "by-sa/4.0/) and from the school's own library. "_s;
    QString credit;
    while (credit.size() < length)
        credit += sentence;
    credit.truncate(length);
    return credit.left(std::max<qsizetype>(0, credit.lastIndexOf(u' '))).trimmed();
}

// How high a line of the sheets' title face is at a pixel size: its ascent and descent.
double LineHeightAt(const TFontData& font, double pixels)
{
    QFont face(font.Name);
    face.setPixelSize(1000);
    return QFontMetricsF(face).height() / 1000 * pixels;
}

// The credit's lines (as drawn, one after another) in blocks: a line that follows the one
// drawn before it as lines of a block do (a level line just below it, a turned one just beside
// it) goes on its block; the box of each block.
std::vector<QRectF> CreditBlocks(const std::vector<TPageMark>& lines)
{
    std::vector<QRectF> blocks;
    const TPageMark* before = nullptr;
    for (const TPageMark& line : lines) {
        const QRectF& box = line.Box;
        const bool turned = box.height() > box.width();
        bool follows = false;
        if (before) {
            const QRectF& last = before->Box;
            const bool lastTurned = last.height() > last.width();
            if (turned == lastTurned && !turned)
                follows = std::abs(box.top() - last.bottom()) <= last.height() / 2;
            else if (turned == lastTurned)
                follows = std::abs(box.left() - last.right()) <= last.width() / 2
                    || std::abs(box.right() - last.left()) <= last.width() / 2;
        }
        if (follows)
            blocks.back() = blocks.back().united(box);
        else
            blocks.push_back(box);
        before = &line;
    }
    return blocks;
}

// The credit's blocks are drawn in the order a reader takes the page: from top to bottom by
// their tops, then from left to right; the words, drawn in turn, are checked apart. So the
// words read block by block in that order are the words drawn. A line turned to read upwards
// is recorded from its foot, as long as its letters, which can be a little shorter than the
// line the print measured word by word (some hundredths at 6 pt): its top is known within a
// sixteenth of its length, and blocks whose tops lie that near (or half a line) may stand
// either way.
void ExpectCreditBlocksInReadingOrder(const std::vector<TPageMark>& lines)
{
    const std::vector<QRectF> blocks = CreditBlocks(lines);
    double line = std::numeric_limits<double>::max();
    for (const TPageMark& mark : lines)
        line = std::min({ line, mark.Box.width(), mark.Box.height() });
    const auto turned = [](const QRectF& box) { return box.height() > box.width(); };
    for (std::size_t i = 1; i < blocks.size(); ++i) {
        const QRectF& a = blocks[i - 1];
        const QRectF& b = blocks[i];
        double near = line / 2;
        if (turned(a) || turned(b))
            near += std::max(a.height(), b.height()) / 16;
        EXPECT_LT(a.top(), b.top() + near)
            << "block " << i << " at " << a.left() << ".." << a.right() << ", " << a.top() << ".."
            << a.bottom() << " goes on in block " << i + 1 << " at " << b.left() << ".."
            << b.right() << ", " << b.top() << ".." << b.bottom()
            << ", which a reader reads before it";
    }
}

// Prints the sheet (on the template, its places filled with items named itemNames) and checks
// its credit: every word printed, in order and block by block in the order a reader takes the
// page, at 6 pt or more, each line on the paper outside
// the printer's 5 mm blank edge and over no title, name, picture or line; or the last words
// left out and named by the notice with the template's name. Gives how many are left out.
qsizetype ExpectCreditPrintedOrNamed(
    TSemioSheet& sheet, TLayoutTemplate& layout, const QStringList& itemNames)
{
    // The template as the print prepares it: a semiocard turns landscape where that holds
    // more cards.
    const std::unique_ptr<TLayoutTemplate> printedTemplate = layout.Clone();
    if (dynamic_cast<TLayoutTemplateSemioCard*>(printedTemplate.get())) {
        printedTemplate->SetOrientation(poPortrait);
        const auto portrait = printedTemplate->Prepare(sheet, 0, QSize());
        printedTemplate->SetOrientation(poLandscape);
        const auto landscape = printedTemplate->Prepare(sheet, 0, QSize());
        if (landscape->Columns() * landscape->Rows() <= portrait->Columns() * portrait->Rows())
            printedTemplate->SetOrientation(poPortrait);
    }
    const std::unique_ptr<TLayoutTemplate> prepared = printedTemplate->Prepare(sheet, 0, QSize());
    const QStringList creditWords
        = SheetFooterText(sheet).split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts);
    const std::unique_ptr<TPageDocument> document = sheet.CreatePrintDocument(false);
    EXPECT_GE(document->PageCount(), 1);
    if (document->PageCount() < 1)
        return 0;
    const TPageRecording& page = document->Page(0);
    // The credit's lines: the texts drawn before the first picture, but the template's
    // own texts and the title (drawn before the credit).
    TPrintedCredit printed;
    printed.Marks = page.Marks();
    printed.Pairs = PrintedPairs(page, itemNames);
    std::vector<TPageMark> texts;
    QRectF title;
    for (const TPageMark& mark : printed.Marks) {
        if (mark.Kind == TPageMark::mkPicture)
            break;
        if (mark.Kind != TPageMark::mkText || mark.Text.trimmed().isEmpty())
            continue;
        if (mark.Text == sheet.Title() && title.isNull()) {
            title = mark.Box;
            texts.clear();
        } else {
            texts.push_back(mark);
        }
    }
    const std::size_t templateTexts = title.isNull() ? std::size_t(prepared->TextCount()) : 0;
    printed.Lines.assign(texts.begin() + std::min(templateTexts, texts.size()), texts.end());
    const QSizeF paperSize = page.Size();
    const double perMM = page.UnitsPerInch() / 25.4;
    const double least = LineHeightAt(sheet.PrintTitleFont(), 6.0 / 72 * 25.4 * perMM);
    const QRectF printable
        = QRectF(QPointF(0, 0), paperSize).adjusted(5 * perMM, 5 * perMM, -5 * perMM, -5 * perMM);
    QStringList printedWords;
    for (const TPageMark& line : printed.Lines) {
        const QRectF& box = line.Box;
        SCOPED_TRACE(testing::Message()
            << "\"" << line.Text.toStdString() << "\" at " << box.left() << ".." << box.right()
            << ", " << box.top() << ".." << box.bottom());
        printedWords.append(line.Text.split(u' ', Qt::SkipEmptyParts));
        EXPECT_GE(std::min(box.width(), box.height()), least * 0.995) << "under 6 pt";
        EXPECT_TRUE(printable.adjusted(-0.5, -0.5, 0.5, 0.5).contains(box))
            << "in the printer's edge or off the paper of " << paperSize.width() << " x "
            << paperSize.height();
        EXPECT_FALSE(!title.isNull() && box.intersects(title))
            << "over the title at " << title.left() << ".." << title.right() << ", " << title.top()
            << ".." << title.bottom();
        for (const TPrintedPair& pair : printed.Pairs) {
            EXPECT_FALSE(box.intersects(pair.Picture))
                << "over the picture at " << pair.Picture.left() << ", " << pair.Picture.top();
            for (const QRectF& name : pair.Boxes)
                EXPECT_FALSE(box.intersects(name))
                    << "over a name line at " << name.left() << ", " << name.top();
        }
        for (const TPageMark& mark : printed.Marks)
            if (mark.Kind == TPageMark::mkLine) {
                EXPECT_FALSE(Crosses(mark.Box, box))
                    << "a line from " << mark.Box.left() << ", " << mark.Box.top() << " to "
                    << mark.Box.right() << ", " << mark.Box.bottom();
            }
    }
    // The words printed are the credit's first ones, in order; the rest are named.
    EXPECT_LE(printedWords.size(), creditWords.size())
        << PrintedWords(printed.Lines).join(u' ').toStdString();
    if (printedWords.size() > creditWords.size())
        return 0;
    // A line mixing right-to-left scripts is recorded run by run in the order they show:
    // its words are compared as a set.
    const bool mixed = std::any_of(creditWords.begin(), creditWords.end(), [](const QString& w) {
        return std::any_of(w.begin(), w.end(), [](QChar ch) {
            return ch.direction() == QChar::DirR || ch.direction() == QChar::DirAL;
        });
    });
    // Words left out are the user's own, from their end, while the symbol sets' licences and
    // "Printed by" fit whole after the first of them; else the credit's last words.
    const qsizetype own = std::min(
        sheet.GetCustomCopyright().split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts).size(),
        creditWords.size());
    const qsizetype rest = creditWords.size() - own;
    const qsizetype keptOwn = printedWords.size() - rest;
    if (!mixed)
        ExpectCreditBlocksInReadingOrder(printed.Lines);
    if (mixed)
        std::sort(printedWords.begin(), printedWords.end());
    const auto inOrder = [mixed](QStringList words) {
        if (mixed)
            std::sort(words.begin(), words.end());
        return words;
    };
    const bool licencesWhole = own > 0 && printedWords.size() < creditWords.size() && keptOwn >= 0
        && printedWords == inOrder(creditWords.mid(0, keptOwn) + creditWords.mid(own));
    const QStringList expected
        = inOrder(licencesWhole ? creditWords.mid(0, keptOwn) + creditWords.mid(own)
                                : creditWords.mid(0, printedWords.size()));
    EXPECT_EQ(printedWords, expected)
        << "the credit as printed: " << printedWords.join(u' ').toStdString();
    const qsizetype missing = creditWords.size() - printedWords.size();
    QString notice;
    for (const QString& n : document->Notices())
        if (n.contains(u"credit"_s))
            notice = n;
    if (missing == 0) {
        EXPECT_TRUE(notice.isEmpty()) << notice.toStdString();
        return 0;
    }
    EXPECT_FALSE(notice.isEmpty())
        << missing << " of " << creditWords.size() << " words left out without a notice";
    EXPECT_TRUE(notice.contains(u"\""_s + layout.DisplayName() + u"\""_s)) << notice.toStdString();
    if (licencesWhole) {
        EXPECT_TRUE(notice.contains(
            u"%1 of its %2 words, the end of your own text"_s.arg(missing).arg(creditWords.size())))
            << notice.toStdString();
        EXPECT_TRUE(notice.contains(u"\""_s + creditWords[keptOwn].left(40)))
            << notice.toStdString();
        return missing;
    }
    // The licences are left out only where not even they fit with none of the user's words.
    EXPECT_TRUE(own == 0 || printedWords.size() <= rest)
        << "the licences cut after " << printedWords.size() << " words";
    EXPECT_TRUE(notice.contains(u"last %1 of %2 words"_s.arg(missing).arg(creditWords.size())))
        << notice.toStdString();
    EXPECT_TRUE(notice.contains(u"\""_s + creditWords[printedWords.size()].left(40)))
        << notice.toStdString();
    return missing;
}

} // namespace

// Every shipped layout template, every place filled with a picture and a name (names below,
// above or none), on A4 and Letter, under credits of no words of its own to 3,000 words: every
// word of the credit prints, in order, at 6 pt or more, each line whole on the paper outside
// the printer's 5 mm blank edge and over no title, name, picture or frame line; or the words
// the page has no room for (the last ones) are named by a notice before printing, with the
// template's name. Words are never left out without it.
TEST_F(SemioSheetOutputTest,
    EveryTemplatesCreditPrintsWholeAt6PtOnThePaperOrTheNoticeSaysWhatIsLeftOut)
{
    CreateFormulaEvaluator();
    std::vector<TLayoutTemplate*> layouts;
    for (TLayoutTemplates* list : { &GetLayoutTemplates(), &GetDynamicLayoutTemplates() })
        for (int i = 0; i < list->TemplateCount(); ++i)
            if (!dynamic_cast<TLayoutTemplatePage*>(&list->GetTemplate(i)))
                layouts.push_back(&list->GetTemplate(i));
    // The fixed templates, the wizard's dynamic ones and the semiocards.
    ASSERT_GE(layouts.size(), 20u);
    QStringList words;
    for (int i = 0; words.size() < 3000; ++i)
        words.append(
            i % 50 == 0 ? u"(https://sunflower.example.org/photos)"_s : u"picture%1"_s.arg(i));
    const QString credits[] = { QString(), SchoolCredit(140), SchoolCredit(450), SchoolCredit(860),
        SchoolCredit(1000), words.join(u' ') };
    const TPrintSemioNames namePlaces[] = { pnBelowSymbol, pnAboveSymbol, pnNone };
    const TPaperType papers[] = { pA4, pLetter };
    const QStringList names = { u"musical keyboard"_s, u"Wednesday swimming"_s, u"apple"_s };
    int leftOut = 0;
    for (std::size_t t = 0; t < layouts.size(); ++t)
        for (std::size_t c = 0; c < std::size(credits); ++c) {
            // Every template takes every credit; the papers and the names' places go round
            // with them, so that each template meets both papers and every place.
            TLayoutTemplate& layout = *layouts[t];
            const TPaperType paper = papers[(t + c) % 2];
            const TPrintSemioNames place = namePlaces[(t + c) % 3];
            const QString& custom = credits[c];
            SCOPED_TRACE(testing::Message()
                << layout.DisplayName().toStdString() << " on "
                << PaperTypeName(paper).toStdString() << ", names " << int(place) << ", credit of "
                << custom.size() << " characters");
            PrinterSettingsInstance().SetPaperType(paper);
            TSemioSheet sheet;
            if (const auto* dynamic = dynamic_cast<TLayoutTemplateDynamic*>(&layout)) {
                int line = 0;
                sheet.ReadPropertiesFromStrings(dynamic->DefaultSheetValues(), line);
            }
            SetUpWeekSheet(sheet, place, 12, 48, true);
            sheet.SetTitle(u"Week of Noa"_s);
            sheet.SetLayoutTemplate(layout.Guid());
            sheet.SetCustomCopyright(custom);
            const std::unique_ptr<TLayoutTemplate> prepared = layout.Prepare(sheet, 0, QSize());
            const int slots = prepared->SymbolCount();
            QStringList itemNames;
            for (int i = 0; i < slots; ++i) {
                itemNames.append(names[i % names.size()]);
                sheet.AddSemio(1, itemNames.back(), SemioCodeUserPicture, QString(), true, false);
            }
            const qsizetype missing = ExpectCreditPrintedOrNamed(sheet, layout, itemNames);
            if (missing > 0)
                ++leftOut;
        }
    // The 3,000 words hold on no page.
    EXPECT_GE(leftOut, int(layouts.size()));
    PrinterSettingsInstance().SetPaperType(pA4);
}

// A title the user asks to print, on every shipped layout template on A4 and Letter: it prints
// at 6 pt or more on the paper, or nowhere, and then the notice says that it is not printed and
// on which template. A title is never printed as a speck.
TEST_F(SemioSheetOutputTest, ATitleAskedForPrintsAt6PtOrMoreOrTheNoticeSaysThatItDoesNot)
{
    CreateFormulaEvaluator();
    std::vector<TLayoutTemplate*> layouts;
    for (TLayoutTemplates* list : { &GetLayoutTemplates(), &GetDynamicLayoutTemplates() })
        for (int i = 0; i < list->TemplateCount(); ++i)
            if (!dynamic_cast<TLayoutTemplatePage*>(&list->GetTemplate(i)))
                layouts.push_back(&list->GetTemplate(i));
    ASSERT_GE(layouts.size(), 20u);
    int printed = 0;
    int told = 0;
    for (std::size_t t = 0; t < layouts.size(); ++t)
        for (const TPaperType paper : { pA4, pLetter }) {
            TLayoutTemplate& layout = *layouts[t];
            SCOPED_TRACE(testing::Message() << layout.DisplayName().toStdString() << " on "
                                            << PaperTypeName(paper).toStdString());
            PrinterSettingsInstance().SetPaperType(paper);
            TSemioSheet sheet;
            if (const auto* dynamic = dynamic_cast<TLayoutTemplateDynamic*>(&layout)) {
                int line = 0;
                sheet.ReadPropertiesFromStrings(dynamic->DefaultSheetValues(), line);
            }
            SetUpWeekSheet(sheet, pnBelowSymbol, 12, 48, true);
            sheet.SetTitle(u"Week of Noa"_s);
            sheet.SetLayoutTemplate(layout.Guid());
            const std::unique_ptr<TLayoutTemplate> prepared = layout.Prepare(sheet, 0, QSize());
            // A template without a title place prints none.
            if (!prepared->ShowTitle())
                continue;
            for (int i = 0; i < prepared->SymbolCount(); ++i)
                sheet.AddSemio(1, u"apple"_s, SemioCodeUserPicture, QString(), true, false);
            const std::unique_ptr<TPageDocument> document = sheet.CreatePrintDocument(false);
            ASSERT_GE(document->PageCount(), 1);
            const TPageRecording& page = document->Page(0);
            const double perMM = page.UnitsPerInch() / 25.4;
            const double least = LineHeightAt(sheet.PrintTitleFont(), 6.0 / 72 * 25.4 * perMM);
            const QRectF paperBox(QPointF(0, 0), QSizeF(page.Size()));
            std::optional<QRectF> title;
            for (const TPageMark& mark : page.Marks())
                if (mark.Kind == TPageMark::mkText && mark.Text == sheet.Title())
                    title = mark.Box;
            QString notice;
            for (const QString& n : document->Notices())
                if (n.contains(u"title"_s))
                    notice = n;
            if (title) {
                ++printed;
                EXPECT_GE(std::min(title->width(), title->height()), least * 0.995)
                    << "a title of " << title->width() / perMM << " x " << title->height() / perMM
                    << " mm";
                EXPECT_TRUE(paperBox.contains(*title));
                EXPECT_TRUE(notice.isEmpty()) << notice.toStdString();
                continue;
            }
            ++told;
            EXPECT_TRUE(notice.contains(u"\"Week of Noa\" is not printed"_s))
                << "no title and no notice";
            EXPECT_TRUE(notice.contains(u"\""_s + layout.DisplayName() + u"\""_s))
                << notice.toStdString();
        }
    // Most templates print the title; some have no readable room for it.
    EXPECT_GT(printed, told);
    EXPECT_GT(told, 0);
    PrinterSettingsInstance().SetPaperType(pA4);
}

// The credits of the walks through the program, and credits of emoji (about 3,000 UTF-16
// units) and of right-to-left words (16,500 characters) on the templates whose credit turns
// along their side, on Letter and A4: each prints whole or names what it leaves out, as any
// credit does. The placement measures each word once a size, so these lay out in work bounded
// by their length (a page took many seconds before; the benchmarks time them).
TEST_F(SemioSheetOutputTest, LongEmojiRightToLeftAndWalkedCreditsPrintWholeOrAreNamed)
{
    CreateFormulaEvaluator();
    const QString matrix = u"D36C0AD9-2540-42D7-8F06-5642F6E7EFE2"_s;
    const QString stickers = u"963913AE-C20F-4F6A-A5F6-0733A25EC0BD"_s;
    const QString agenda = u"F22BBE9D-FEBC-4D9F-9214-16610F0FCE0E"_s;
    const QString portrait = u"A112F25F-68B2-4206-9DBC-6111BC7E64DA"_s;
    const QString twoAndText = u"A2B9FF98-4A13-401A-BE69-FED9017B4417"_s;
    const auto repeated = [](const QString& piece, int length) {
        QString text;
        while (text.size() < length)
            text += piece;
        return text.left(length).trimmed();
    };
    const QString emoji = repeated(u"\U0001F34E\U0001F436\U0001F600 \U0001F3EB\U0001F68C "
                                   "\U0001F31E\U0001F308\U0001F3A8\U0001F3B5 class 3B "
                                   "\U0001F431\U0001F42D \U0001F6B2\U0001F697\U0001F680 "_s,
        3000);
    const QString rightToLeft = repeated(
        u"\u05EA\u05DE\u05D5\u05E0\u05D5\u05EA \u05E9\u05DC \u05D4\u05D9\u05DC\u05D3\u05D9\u05DD "
        "\u0635\u0648\u0631 \u0627\u0644\u0623\u0637\u0641\u0627\u0644 "_s,
        16500);
    struct TCase
    {
        QString Guid;
        TPaperType Paper;
        TPrintSemioNames Names;
        QString Credit;
    };
    const TCase cases[] = {
        { matrix, pLetter, pnBelowSymbol, emoji },
        { matrix, pA4, pnBelowSymbol, emoji },
        { matrix, pLetter, pnBelowSymbol, rightToLeft },
        { stickers, pA4, pnBelowSymbol, emoji },
        { stickers, pLetter, pnNone, rightToLeft },
        { twoAndText, pLetter, pnBelowSymbol, emoji },
        { agenda, pA4, pnBelowSymbol, SchoolCredit(555) },
        { agenda, pA4, pnBelowSymbol, SchoolCredit(860) },
        { matrix, pA4, pnBelowSymbol, SchoolCredit(845) },
        { matrix, pA4, pnBelowSymbol, SchoolCredit(10000) },
        { matrix, pLetter, pnAboveSymbol, SchoolCredit(20000) },
        { twoAndText, pA4, pnBelowSymbol, SchoolCredit(845) },
        { portrait, pA4, pnNone, SchoolCredit(860) },
    };
    for (const TCase& c : cases) {
        TLayoutTemplate* layout = FindLayoutTemplate(c.Guid);
        ASSERT_NE(layout, nullptr);
        SCOPED_TRACE(testing::Message()
            << layout->DisplayName().toStdString() << " on " << PaperTypeName(c.Paper).toStdString()
            << ", credit of " << c.Credit.size() << " UTF-16 units");
        PrinterSettingsInstance().SetPaperType(c.Paper);
        TSemioSheet sheet;
        if (const auto* dynamic = dynamic_cast<TLayoutTemplateDynamic*>(layout)) {
            int line = 0;
            sheet.ReadPropertiesFromStrings(dynamic->DefaultSheetValues(), line);
        }
        SetUpWeekSheet(sheet, c.Names, 12, 48, true);
        sheet.SetTitle(u"Week of Noa"_s);
        sheet.SetLayoutTemplate(c.Guid);
        sheet.SetCustomCopyright(c.Credit);
        QStringList itemNames;
        for (int i = 0; i < layout->Prepare(sheet, 0, QSize())->SymbolCount(); ++i) {
            itemNames.append(u"apple"_s);
            sheet.AddSemio(1, itemNames.back(), SemioCodeUserPicture, QString(), true, false);
        }
        (void)ExpectCreditPrintedOrNamed(sheet, *layout, itemNames);
    }
    PrinterSettingsInstance().SetPaperType(pA4);
}

// A credit no single room holds runs through several, at 6 pt: together they hold at least
// what the best one room holds, so that a longer credit never prints fewer of its words than a
// shorter one on the same template (the page's rooms do not shrink as the credit grows), and
// credits the page has room for print whole.
TEST_F(SemioSheetOutputTest, ALongerCreditPrintsNoFewerWordsThanAShorterOneOnTheSameTemplate)
{
    CreateFormulaEvaluator();
    struct TCase
    {
        QString Guid;
        TPrintSemioNames Names;
        // Credits up to this many characters print whole.
        int Whole;
        TPaperType Paper = pA4;
    };
    const TCase cases[] = {
        // On Letter the matrix and the 16 mm stickers have room for 4,000 characters, the
        // stickers only where the lines at their place leave the room below whole.
        { u"D36C0AD9-2540-42D7-8F06-5642F6E7EFE2"_s, pnBelowSymbol, 4000, pLetter },
        { u"963913AE-C20F-4F6A-A5F6-0733A25EC0BD"_s, pnNone, 4000, pLetter },
        { u"963913AE-C20F-4F6A-A5F6-0733A25EC0BD"_s, pnBelowSymbol, 1500 },
        // A4 Horizontal matrix (6x4) 40mm, its credit turned along its side.
        { u"D36C0AD9-2540-42D7-8F06-5642F6E7EFE2"_s, pnBelowSymbol, 860 },
        // 2 Semios + 1 Textsemio.
        { u"A2B9FF98-4A13-401A-BE69-FED9017B4417"_s, pnBelowSymbol, 860 },
        // A4 Portrait Dynamic, the title over it at 48 pt.
        { u"A112F25F-68B2-4206-9DBC-6111BC7E64DA"_s, pnNone, 860 },
        // Agenda stickers (7x11) 20mm, filling the page.
        { u"F22BBE9D-FEBC-4D9F-9214-16610F0FCE0E"_s, pnBelowSymbol, 1500 },
    };
    // Past what one room holds, and on past what all of them hold.
    const int lengths[] = { 860, 1500, 2100, 2200, 2300, 2800, 4000, 8000 };
    for (const TCase& c : cases) {
        PrinterSettingsInstance().SetPaperType(c.Paper);
        TLayoutTemplate* layout = FindLayoutTemplate(c.Guid);
        ASSERT_NE(layout, nullptr);
        qsizetype printedBefore = 0;
        for (const int length : lengths) {
            const QString credit = SchoolCredit(length);
            SCOPED_TRACE(testing::Message() << layout->DisplayName().toStdString() << ", credit of "
                                            << credit.size() << " characters");
            TSemioSheet sheet;
            if (const auto* dynamic = dynamic_cast<TLayoutTemplateDynamic*>(layout)) {
                int line = 0;
                sheet.ReadPropertiesFromStrings(dynamic->DefaultSheetValues(), line);
            }
            SetUpWeekSheet(sheet, c.Names, 12, 48, true);
            sheet.SetTitle(u"Week of Noa"_s);
            sheet.SetLayoutTemplate(c.Guid);
            sheet.SetCustomCopyright(credit);
            QStringList itemNames;
            for (int i = 0; i < layout->Prepare(sheet, 0, QSize())->SymbolCount(); ++i) {
                itemNames.append(u"apple"_s);
                sheet.AddSemio(1, itemNames.back(), SemioCodeUserPicture, QString(), true, false);
            }
            const qsizetype missing = ExpectCreditPrintedOrNamed(sheet, *layout, itemNames);
            const qsizetype printed = SheetFooterText(sheet)
                                          .split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts)
                                          .size()
                - missing;
            if (length <= c.Whole) {
                EXPECT_EQ(missing, 0);
            }
            EXPECT_GE(printed, printedBefore);
            printedBefore = printed;
        }
    }
    PrinterSettingsInstance().SetPaperType(pA4);
}

// A plain grid gives its credit a third of its height at the most: a credit longer than that
// prints the lines that fit, none within the printer's 5 mm blank edge, and the notice names
// how many of its words are not printed: the end of the user's own words, the licences and
// "Printed by" printing whole after them. A credit that fits prints whole, without a notice.
TEST_F(SemioSheetOutputTest, AGridsCreditLongerThanItsThirdPrintsWhatFitsAndTheNoticeSaysTheRest)
{
    struct TCase
    {
        TPrinterOrientation Orientation;
        int Columns;
        int Rows;
        int Words;
        // A5 instead of A4 and Letter: a paper so low that one line of credit at the grid's
        // usual place would stand in the printer's edge.
        bool Small = false;
    };
    const TCase cases[] = {
        { poPortrait, 4, 3, 1500 },
        { poPortrait, 4, 3, 200 },
        { poPortrait, 1, 1, 3000 },
        { poLandscape, 6, 1, 1500 },
        { poLandscape, 2, 2, 12, true },
        { poPortrait, 2, 2, 12, true },
    };
    for (const TCase& c : cases)
        for (const TPaperType paper :
            c.Small ? std::vector { pA5 } : std::vector { pA4, pLetter }) {
            SCOPED_TRACE(testing::Message() << c.Columns << " x " << c.Rows << ", " << c.Words
                                            << " words on " << PaperTypeName(paper).toStdString());
            PrinterSettingsInstance().SetPaperType(paper);
            QStringList credit;
            for (int i = 0; credit.size() < c.Words; ++i)
                credit.append(u"photograph%1"_s.arg(i));
            TSemioSheet sheet;
            sheet.SetOrientation(c.Orientation);
            sheet.SetColumnCount(c.Columns);
            sheet.SetRowCount(c.Rows);
            const TPrintedCredit printed = PrintCreditOnSheet(
                sheet, nullptr, credit.join(u' '), { u"apple"_s, u"Tuesday school"_s }, 16);
            ASSERT_GE(printed.Document->PageCount(), 1);
            std::vector<TPageMark> lines;
            for (const TPageMark& line : printed.Lines) {
                // The grid pass draws its credit again with every row: the first time counts.
                if (!lines.empty() && line.Box == printed.Lines.front().Box)
                    break;
                if (line.Text != TSemioSheetOutput::ScissorsSign())
                    lines.push_back(line);
            }
            const QStringList words = PrintedWords(lines);
            ASSERT_FALSE(words.isEmpty());
            ASSERT_LE(words.size(), printed.Words.size());
            // The credit's words after the user's own: the licences and "Printed by".
            const QStringList rest = printed.Words.mid(c.Words);
            ASSERT_FALSE(rest.isEmpty());
            const qsizetype keptOwn = std::max<qsizetype>(0, words.size() - rest.size());
            EXPECT_EQ(words, printed.Words.mid(0, keptOwn) + rest)
                << words.join(u' ').toStdString();
            const QSizeF paperSize = printed.Document->Page(0).Size();
            for (const TPageMark& line : lines)
                EXPECT_LE(line.Box.bottom(), paperSize.height() - 5 * 100 * 0.999)
                    << "\"" << line.Text.toStdString() << "\" in the printer's edge";
            const qsizetype missing = printed.Words.size() - words.size();
            const QStringList& notices = printed.Document->Notices();
            if (missing == 0) {
                EXPECT_TRUE(notices.isEmpty()) << notices.join(u' ').toStdString();
                EXPECT_LE(c.Words, 200);
                continue;
            }
            EXPECT_GE(c.Words, 1500);
            ASSERT_EQ(notices.size(), 1) << missing << " words left out without a notice";
            EXPECT_TRUE(notices[0].contains(
                u"%1 of its %2 words, the end of your own text"_s.arg(missing).arg(
                    printed.Words.size())))
                << notices[0].toStdString();
            EXPECT_TRUE(notices[0].contains(u"\""_s + printed.Words[keptOwn] + u"\" on"_s))
                << notices[0].toStdString();
            EXPECT_TRUE(notices[0].contains(u"grid"_s)) << notices[0].toStdString();
        }
    PrinterSettingsInstance().SetPaperType(pA4);
}
