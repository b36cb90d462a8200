// The recorded page geometry of the grid pass: pages, item places, spaces, text bars, title
// and footer.

#include "source/sheets/export/USemioSheetOutputSemioPage.h"

#include "source/sheets/UExtraInfoEx.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/layout/UCalcExpress.h"
#include "source/sheets/layout/ULayoutTemplate.h"
#include "platform/print/PageDocument.h"
#include "platform/print/PrinterSettings.h"
#include "source/sheets/layout/ULayoutTemplateDynamic.h"
#include "tests/sheets/SheetTestSupport.h"
#include "tests/sheets/layout/LayoutTestSupport.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class RecordedGeometry : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sheettest::ResetServices();
        FSheet.SetFullLoad(true);
        FSheet.SetTitle(u"Week"_s);
        FSheet.SetColumnCount(4);
        FSheet.SetRowCount(2);
    }
    void TearDown() override { sheettest::ResetServices(); }

    void AddText(int n)
    {
        for (int i = 0; i < n; ++i)
            FSheet.AddSemio(
                SEMIONR_TEXT, u"text %1"_s.arg(i), u"0000000000"_s, QString(), true, false);
    }
    void AddSpace()
    {
        FSheet.AddSemio(SEMIONR_SPACE, QString(), u"0000000000"_s, QString(), true, false);
    }

    const TOPSemioPages& Record(bool forPreview = false, bool includeEmpty = false)
    {
        FOutput = std::make_unique<TSemioSheetOutputSemioPage>(FSheet, forPreview);
        FOutput->SetIncludeEmptySemios(includeEmpty);
        FOutput->SemioPage(&FDocument);
        return FOutput->OPSemioPages();
    }

    static std::vector<int> Indexes(const TOPSemioPage& page)
    {
        std::vector<int> indexes;
        for (const TOPSemioInfo& info : page.SemioInfos)
            indexes.push_back(info.index);
        return indexes;
    }

    TSemioSheet FSheet;
    TPageDocument FDocument;
    std::unique_ptr<TSemioSheetOutputSemioPage> FOutput;
};

TEST_F(RecordedGeometry, ItemsFillRowsPageByPageInsideThePaper)
{
    AddText(10);
    const TOPSemioPages& pages = Record();
    ASSERT_EQ(pages.Count(), 2);
    EXPECT_EQ(FDocument.PageCount(), 2) << "the document keeps the pages the pass added";
    EXPECT_EQ(Indexes(pages[0]), (std::vector<int> { 0, 1, 2, 3, 4, 5, 6, 7 }));
    EXPECT_EQ(Indexes(pages[1]), (std::vector<int> { 8, 9 }));
    const TOPSemioPage& first = pages[0];
    // Laid out in hundredths of a millimetre as printed, recorded in tenths.
    EXPECT_EQ(first.OrgPageWidth, float(FDocument.PageSize().width() / 10));
    EXPECT_EQ(first.OrgPageHeight, float(FDocument.PageSize().height() / 10));
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const TFloatRect& r = first.SemioInfos[std::size_t(i)].location;
        EXPECT_LT(r.Left, r.Right);
        EXPECT_LT(r.Top, r.Bottom);
        // Half-size coordinates: the percentage of the page stays below 100.
        EXPECT_LT(r.Right / first.OrgPageWidth * 200, 100);
        EXPECT_LT(r.Bottom / first.OrgPageHeight * 200, 100);
        if (i % 4 > 0) {
            const TFloatRect& left = first.SemioInfos[std::size_t(i - 1)].location;
            EXPECT_EQ(r.Top, left.Top) << "one row";
            EXPECT_GT(r.Left, left.Right) << "a gap between columns";
        }
    }
    EXPECT_GT(first.SemioInfos[4].location.Top, first.SemioInfos[0].location.Bottom);
    // The same cells on the second page.
    EXPECT_EQ(pages[1].SemioInfos[0].location, first.SemioInfos[0].location);
}

// A worked case in the recorded units: without a template the sheet is laid out as printed, in
// hundredths of a millimetre, and the places are recorded in tenths divided by 2.01 (hundredths
// divided by 20.1); the paper size stays whole. A4 portrait, two columns and two rows, no
// title, names inside: margins 21000 div 20 = 1050 and 29700 div 20 = 1485, usable width
// 18900, column gap 18900 div 20 = 945, cells (18900 - 945) div 2 = 8977 square. The first
// row's cells lie at 1050..10027 and 10972..19949 across and 1485..10462 down.
TEST_F(RecordedGeometry, GridPlacesAreTenthsOfAMillimetreDividedBy2_01)
{
    FSheet.SetColumnCount(2);
    FSheet.SetRowCount(2);
    AddText(2);
    const TOPSemioPages& pages = Record();
    ASSERT_EQ(pages.Count(), 1);
    const TOPSemioPage& page = pages[0];
    EXPECT_FLOAT_EQ(page.OrgPageWidth, 2100);
    EXPECT_FLOAT_EQ(page.OrgPageHeight, 2970);
    ASSERT_EQ(page.SemioInfos.size(), 2u);
    const TFloatRect& first = page.SemioInfos[0].location;
    EXPECT_FLOAT_EQ(first.Left, float(1050 / 20.1));
    EXPECT_FLOAT_EQ(first.Top, float(1485 / 20.1));
    EXPECT_FLOAT_EQ(first.Right, float(10027 / 20.1));
    EXPECT_FLOAT_EQ(first.Bottom, float(10462 / 20.1));
    const TFloatRect& second = page.SemioInfos[1].location;
    EXPECT_FLOAT_EQ(second.Left, float(10972 / 20.1));
    EXPECT_FLOAT_EQ(second.Right, float(19949 / 20.1));
    EXPECT_FLOAT_EQ(second.Top, first.Top);
    // What the viewer export makes of it: the second cell starts at 51.99 % of the width.
    EXPECT_NEAR(second.Left / page.OrgPageWidth * 200, 51.988, 0.001);
}

TEST_F(RecordedGeometry, EmptySheetGivesOnePageWithTitleAndFooter)
{
    FSheet.SetPrintTitle(true);
    const TOPSemioPages& pages = Record();
    ASSERT_EQ(pages.Count(), 1);
    const TOPSemioPage& page = pages[0];
    EXPECT_TRUE(page.SemioInfos.empty());
    EXPECT_EQ(page.TitleText, u"Week");
    EXPECT_GT(page.TitleLocation.Right, page.TitleLocation.Left);
    EXPECT_FALSE(page.CopyrightText.isEmpty());
    EXPECT_GT(page.CopyrightLocation.Top, page.TitleLocation.Bottom) << "footer below the title";
    EXPECT_EQ(page.CopyrightFont.Size, 6);

    FSheet.SetPrintTitle(false);
    const TOPSemioPages& untitled = Record();
    EXPECT_TRUE(untitled[0].TitleText.isEmpty());
    EXPECT_EQ(untitled[0].TitleLocation, TFloatRect {});
}

TEST_F(RecordedGeometry, SpacesAreRecordedOnlyWhenAskedAndWhenTheyTakeACell)
{
    AddText(1);
    AddSpace();
    AddText(1);
    EXPECT_EQ(Indexes(Record()[0]), (std::vector<int> { 0, 2 }));
    const TOPSemioPages& withSpaces = Record(false, true);
    EXPECT_EQ(Indexes(withSpaces[0]), (std::vector<int> { 0, 1, 2 }));
    EXPECT_LT(
        withSpaces[0].SemioInfos[0].location.Right, withSpaces[0].SemioInfos[1].location.Left);
    FSheet.SetCenterOnRows(true);
    EXPECT_EQ(Indexes(Record(false, true)[0]), (std::vector<int> { 0, 2 }))
        << "centred rows leave spaces out";
}

// A text bar is recorded over the cells it is printed on: its columns, over the empty places
// after it, up to the next item of its row and never past the row's last item.
TEST_F(RecordedGeometry, TextBarSpansTheCellsItIsPrintedOn)
{
    FSheet.SetRowCount(3);
    AddText(4);
    IExtraInfoExPtr extra = CreateExtraInfoEx(QString());
    extra->SetTextbarColumns(3);
    FSheet.AddSemio(SEMIONR_TEXTBAR, u"bar"_s, u"0000000000"_s, extra->GetAsString(), true, false);
    AddSpace();
    AddSpace();
    AddSpace();
    FSheet.AddSemio(SEMIONR_TEXTBAR, u"bar"_s, u"0000000000"_s, extra->GetAsString(), true, false);
    AddSpace();
    AddText(1);
    FSheet.AddSemio(SEMIONR_TEXTBAR, u"bar"_s, u"0000000000"_s, extra->GetAsString(), true, false);
    const TOPSemioPages& pages = Record(false, true);
    ASSERT_EQ(pages[0].SemioInfos.size(), 12u);
    const auto& infos = pages[0].SemioInfos;
    EXPECT_EQ(infos[4].location.Left, infos[0].location.Left);
    EXPECT_EQ(infos[4].location.Right, infos[2].location.Right) << "three cells wide";
    EXPECT_EQ(infos[8].location.Right, infos[9].location.Right) << "up to the item after it";
    EXPECT_EQ(infos[11].location.Right, infos[3].location.Right) << "alone at the end: one cell";
}

TEST_F(RecordedGeometry, PreviewRecordsTheFirstPageOnlyAndNoDocumentRecordsNothing)
{
    AddText(20);
    EXPECT_EQ(Record(true).Count(), 1);
    TSemioSheetOutputSemioPage output(FSheet, false);
    output.SemioPage(nullptr);
    EXPECT_EQ(output.OPSemioPages().Count(), 0);
}

// The template pass records where the printed output puts each item: the template's slots at
// half the template's unit scale, page by page, with the template's frames, title and footer.
TEST_F(RecordedGeometry, TemplatePassRecordsTheSlotsAtHalfScalePageByPage)
{
    CreateFormulaEvaluator();
    TLayoutTemplate layout;
    layouttest::FillTwoPlaceTemplate(layout);
    ASSERT_TRUE(layout.Internalcheck());
    FSheet.SetPrintSemioNames(pnBelowSymbol);
    FSheet.SetPrintTitle(true);
    AddText(1);
    AddSpace();
    AddText(2);

    struct Case
    {
        bool IncludeEmpty;
        std::vector<std::vector<int>> Pages;
    };
    const Case cases[] = {
        // The space takes the second slot of the first page either way.
        { false, { { 0 }, { 2, 3 } } },
        { true, { { 0, 1 }, { 2, 3 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.IncludeEmpty);
        TPageDocument document;
        TSemioSheetOutputSemioPage output(FSheet, false);
        output.SetIncludeEmptySemios(c.IncludeEmpty);
        output.SemioPageWithLayout(document, layout);
        const TOPSemioPages& pages = output.OPSemioPages();
        ASSERT_EQ(pages.Count(), int(c.Pages.size()));
        EXPECT_EQ(document.PageCount(), pages.Count());
        EXPECT_EQ(document.PageOrientation(0), poLandscape);
        for (int p = 0; p < pages.Count(); ++p) {
            SCOPED_TRACE(p);
            EXPECT_EQ(Indexes(pages[p]), c.Pages[size_t(p)]);
            // The full landscape paper in the document's units; the printed slot of the
            // first place is (100, 100)-(600, 534) with the name's share taken off its bottom,
            // and a named item's picture is printed in the square of that room's height,
            // centred across it; an empty place keeps its slot.
            EXPECT_GT(pages[p].OrgPageWidth, pages[p].OrgPageHeight);
            const TOPSemioInfo& first = pages[p].SemioInfos.front();
            EXPECT_EQ(first.location, (TFloatRect { 66.5f, 50, 283.5f, 267 }));
            if (pages[p].SemioInfos.size() > 1) {
                const TOPSemioInfo& second = pages[p].SemioInfos[1];
                EXPECT_EQ(second.location,
                    second.NameLines.empty() ? (TFloatRect { 350, 50, 600, 267 })
                                             : (TFloatRect { 366.5f, 50, 583.5f, 267 }));
            }
            // Half-size coordinates stay inside half the paper.
            for (const TOPSemioInfo& info : pages[p].SemioInfos) {
                EXPECT_LE(info.location.Right * 2, pages[p].OrgPageWidth);
                EXPECT_LE(info.location.Bottom * 2, pages[p].OrgPageHeight);
            }
            EXPECT_FALSE(pages[p].CopyrightText.isEmpty());
        }
        // The title only on the first page unless asked for on all.
        EXPECT_EQ(pages[0].TitleText, u"Week"_s);
        EXPECT_TRUE(pages[1].TitleText.isEmpty());
    }

    // A template whose places do not match its grid records nothing and never loops.
    layout.SetColumns(9999);
    TPageDocument none;
    TSemioSheetOutputSemioPage output(FSheet, false);
    output.SemioPageWithLayout(none, layout);
    EXPECT_EQ(output.OPSemioPages().Count(), 0);
}

// Each recorded page says the paper and orientation its print takes, whatever the document it
// was laid out in held: the printer's paper and the sheet's orientation; a fixed template's
// orientation on the printer's paper; a dynamic template's own paper and orientation.
TEST_F(RecordedGeometry, EachPageRecordsThePaperAndOrientationItsPrintTakes)
{
    CreateFormulaEvaluator();
    const TPaperType printerPaper = PrinterSettingsInstance().PaperType();
    const auto restore
        = qScopeGuard([printerPaper] { PrinterSettingsInstance().SetPaperType(printerPaper); });
    TLayoutTemplate fixed;
    layouttest::FillTwoPlaceTemplate(fixed);
    TLayoutTemplateDynamic dynamic;
    dynamic.CreateNewGuid();
    dynamic.SetDisplayName(u"Own paper"_s);
    dynamic.SetOrientation(poLandscape);
    dynamic.SetPaperType(PaperTypeLetter);
    struct Case
    {
        const char* Name;
        TLayoutTemplate* Layout;
        TPaperType Printer;
        TPrinterOrientation SheetOrientation;
        TPaperType Paper;
        TPrinterOrientation Orientation;
    };
    const Case cases[] = {
        { "grid on Letter", nullptr, pLetter, poLandscape, pLetter, poLandscape },
        { "grid on A5", nullptr, pA5, poPortrait, pA5, poPortrait },
        { "fixed template", &fixed, pLetter, poPortrait, pLetter, poLandscape },
        { "dynamic template", &dynamic, pA5, poPortrait, pLetter, poLandscape },
    };
    FSheet.SetPrintSemioNames(pnBelowSymbol);
    AddText(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        PrinterSettingsInstance().SetPaperType(c.Printer);
        FSheet.SetOrientation(c.SheetOrientation);
        // The document held another paper and orientation.
        TPageDocument document;
        document.SetPaperType(pA3);
        document.SetOrientation(c.SheetOrientation == poPortrait ? poLandscape : poPortrait);
        TSemioSheetOutputSemioPage output(FSheet, false);
        if (c.Layout) {
            FSheet.SetPrintPaper(document);
            output.SemioPageWithLayout(document, *c.Layout);
        } else {
            output.SemioPage(&document);
        }
        const TOPSemioPages& pages = output.OPSemioPages();
        ASSERT_GE(pages.Count(), 1);
        for (int p = 0; p < pages.Count(); ++p) {
            EXPECT_EQ(pages[p].Paper, c.Paper);
            EXPECT_EQ(pages[p].Orientation, c.Orientation);
            EXPECT_EQ(document.PageOrientation(p), c.Orientation);
        }
    }
}

} // namespace
