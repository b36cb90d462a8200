// Pouring semiosheets into the empty slots of page templates: free slots, fill orders, pages
// made from a sheet, printing through a template, and templates without a free slot.

#include "source/creator/USemioPageHelper.h"

#include "platform/base/UException.h"
#include "platform/print/PageDocument.h"
#include "platform/print/PageOutput.h"
#include "source/creator/UDrawObjIcon.h"
#include "source/creator/UDrawObjects3.h"
#include "source/creator/UDrawObjectsSemioKinds.h"
#include "source/creator/USemioPage.h"
#include "source/creator/UShippedPageLayouts.h"
#include "source/foundation/UGuoidFactory.h"
#include "source/foundation/graphics/URenderedPictureCache.h"
#include "source/foundation/graphics/USymbolFileCache.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/UExtraInfoEx.h"
#include "source/sheets/USemioSheetItem.h"
#include "source/symbols/USemios.h"
#include "source/sheets/layout/ULayoutTemplateDynamic.h"
#include "source/sheets/output/USemioSheetOutput.h"
#include "source/sheets/output/UUtilsSemio.h"
#include "tests/creator/CreatorTestSupport.h"
#include "tests/platform/print/PdfTools.h"
#include "tests/support/PagePixels.h"

#include <gtest/gtest.h>

#include <cmath>

#include <functional>

#include <QColor>
#include <QFontDatabase>
#include <QImage>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A slot's box: column c, row r of a grid of 100 x 100 boxes 150 and 200 pixels apart.
QRectF SlotBox(int c, int r)
{
    return QRectF(100 + 150 * c, 100 + 200 * r, 100, 100);
}

// A template page of columns x rows empty slots (and a title line), written by a helper, with
// a background picture when one is given. The small paper keeps the rendering quick.
std::unique_ptr<TSemioPage> TemplatePage(
    int columns, int rows, TPaperType paper = pCustom, const QImage& background = QImage())
{
    TSemioPageHelperImage helper;
    TDrawObjectMetaData& meta = helper.GetDrawObjectMetaData();
    meta.SetPaperType(paper);
    if (!background.isNull()) {
        TBitmap32 picture;
        picture.AssignImage(background);
        meta.SetPicture(std::move(picture));
    }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            auto& slot = helper.Layers().Add<TDrawObjectsSemioEmpty>();
            slot.SetSemioNr(SEMIONR_SPACE);
            slot.Position(SlotBox(c, r), 0);
        }
    auto page = std::make_unique<TSemioPage>();
    page->SetTitle(u"Six places"_s);
    page->SetTemplateVersion(1);
    page->SetPaperType(paper);
    helper.UpdateWorkspaceSize();
    helper.SaveSemioPageFromImage(*page);
    return page;
}

// A sheet of library semios named "0", "1", ... (without a catalogue they render quickly as
// blanks); the items listed in spaces are space items.
std::unique_ptr<TSemioSheet> TextSheet(int count, std::initializer_list<int> spaces = {})
{
    auto sheet = std::make_unique<TSemioSheet>();
    sheet->SetTitle(u"Week"_s);
    sheet->SetID(TGuoidFactory::NewGuoidString());
    for (int i = 0; i < count; ++i) {
        const bool space = std::find(spaces.begin(), spaces.end(), i) != spaces.end();
        sheet->AddSemio(space ? SEMIONR_SPACE : 5000 + i, QString::number(i), QString(), QString(),
            true, false);
    }
    return sheet;
}

// The names of the semio objects of a page (not the slots) and where they stand.
std::vector<std::pair<QString, QRectF>> TextsOf(TSemioPage& page)
{
    TSemioPageHelperImage helper;
    (void)helper.LoadSemioPageIntoImage(page);
    std::vector<std::pair<QString, QRectF>> texts;
    for (int i = 0; i < helper.Layers().Count(); ++i)
        if (auto* semio = dynamic_cast<TDrawObjectsSemioSymbolset*>(&helper.Layers().Items(i)))
            texts.emplace_back(semio->Text(), semio->Location());
    return texts;
}

class SemioPageTemplatesTest : public ::testing::Test
{
public:
    void SetUp() override { RegisterTestClasses(); }
};

TEST_F(SemioPageTemplatesTest, FourteenItemsThroughSixSlotsMakeThreePages)
{
    const auto layout = TemplatePage(3, 2);
    const auto sheet = TextSheet(14);
    std::vector<std::unique_ptr<TSheetBase>> pages = SemioSheetToSemioPages(*sheet, *layout);
    ASSERT_EQ(pages.size(), 3u);
    const int expected[] = { 6, 6, 2 };
    int first = 0;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        auto& page = dynamic_cast<TSemioPage&>(*pages[p]);
        const auto texts = TextsOf(page);
        ASSERT_EQ(int(texts.size()), expected[p]) << "page " << p;
        // Row by row from the top left: item first + k over slot k.
        for (int k = 0; k < int(texts.size()); ++k) {
            EXPECT_EQ(texts[std::size_t(k)].first, QString::number(first + k));
            EXPECT_EQ(texts[std::size_t(k)].second, SlotBox(k % 3, k / 3));
        }
        first += int(texts.size());
        EXPECT_EQ(page.PaperType(), int(pCustom));
        EXPECT_EQ(page.TemplateVersion(), 0);
        EXPECT_FALSE(page.PrintPNG().isNull());
    }
    EXPECT_EQ(pages[0]->Title(), u"Week"_s);
    EXPECT_NE(pages[0]->ID(), pages[1]->ID());

    // The last page keeps four slots free.
    TSemioPageHelperImage helper;
    (void)helper.LoadSemioPageIntoImage(dynamic_cast<TSemioPage&>(*pages[2]));
    int rows = 0;
    int columns = 0;
    std::vector<int> rowInfo;
    helper.GetRowAndColCount(rows, columns, rowInfo);
    EXPECT_EQ(rowInfo, (std::vector<int> { 1, 3 }));
}

TEST_F(SemioPageTemplatesTest, FillOrdersPickTheirCornerAndDirection)
{
    struct TCase
    {
        TInsertAction Order;
        QRectF FirstSlot;
        QRectF SecondSlot;
    };
    const TCase cases[] = {
        { iaFillTopLeft, SlotBox(0, 0), SlotBox(1, 0) },
        { iaFillTopRight, SlotBox(2, 0), SlotBox(1, 0) },
        { iaFillBottomLeft, SlotBox(0, 1), SlotBox(1, 1) },
        { iaFillBottomRight, SlotBox(2, 1), SlotBox(1, 1) },
        { iaFillLeftTop, SlotBox(0, 0), SlotBox(0, 1) },
        { iaFillRightBottom, SlotBox(2, 1), SlotBox(2, 0) },
    };
    const auto layout = TemplatePage(3, 2);
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.Order));
        const auto sheet = TextSheet(2);
        sheet->SetLayoutTemplateFillOrder(c.Order);
        auto pages = SemioSheetToSemioPages(*sheet, *layout);
        ASSERT_EQ(pages.size(), 1u);
        auto texts = TextsOf(dynamic_cast<TSemioPage&>(*pages[0]));
        ASSERT_EQ(texts.size(), 2u);
        std::sort(texts.begin(), texts.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
        EXPECT_EQ(texts[0].second, c.FirstSlot);
        EXPECT_EQ(texts[1].second, c.SecondSlot);
    }
}

TEST_F(SemioPageTemplatesTest, ASpaceItemUsesASlotAndLeavesItEmpty)
{
    const auto layout = TemplatePage(3, 1);
    const auto sheet = TextSheet(3, { 1 });
    auto pages = SemioSheetToSemioPages(*sheet, *layout);
    ASSERT_EQ(pages.size(), 1u);
    const auto texts = TextsOf(dynamic_cast<TSemioPage&>(*pages[0]));
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].second, SlotBox(0, 0));
    EXPECT_EQ(texts[1].first, u"2"_s);
    EXPECT_EQ(texts[1].second, SlotBox(2, 0));
}

// A user's own picture goes onto the page as a photo of its file (the whole picture, its
// hash, proportions kept); a text bar as a text box in the item's background and bar font.
TEST_F(SemioPageTemplatesTest, AUserPictureBecomesAPhotoAndATextBarKeepsItsLook)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(u"grandma.png"_s);
    QImage picture(400, 200, QImage::Format_ARGB32);
    picture.fill(QColor(0, 128, 0));
    ASSERT_TRUE(picture.save(file));
    auto semios = std::make_unique<TSemios>();
    (void)semios->AddSemio(1000005, u"Grandma"_s, file, false, -1);
    SetGlobalSemios(std::move(semios));
    const auto restore = qScopeGuard([] { SetGlobalSemios(nullptr); });

    const auto layout = TemplatePage(2, 1);
    TSemioSheet sheet;
    sheet.SetID(TGuoidFactory::NewGuoidString());
    sheet.AddSemio(1000005, u"Grandma"_s, QString(), QString(), true, false);
    QString barInfo = SemioCodeDefault;
    TSemioSheetItem::SemioTextSetText(barInfo, u"Hello there"_s);
    TExtraInfoEx barLook;
    barLook.SetBackgroundColor32(Color32FromRaw(0xFFFFEE00u));
    TFontData barFont;
    // An installed family other than the text box's own.
    for (const QString& family : QFontDatabase::families())
        if (family != u"Arial"_s && barFont.Name == u"Tahoma"_s)
            barFont.Name = family;
    barFont.Size = 20;
    barLook.SetTextbarFont(FontToString(barFont));
    sheet.AddSemio(SEMIONR_TEXTBAR, u"bar"_s, barInfo, barLook.GetAsString(), true, false);

    auto pages = SemioSheetToSemioPages(sheet, *layout);
    ASSERT_EQ(pages.size(), 1u);
    TSemioPageHelperImage helper;
    (void)helper.LoadSemioPageIntoImage(dynamic_cast<TSemioPage&>(*pages[0]));
    const TDrawObjectsSemioPhoto* photo = nullptr;
    const TDrawObjText* bar = nullptr;
    for (int i = 0; i < helper.Layers().Count(); ++i) {
        if (auto* p = dynamic_cast<TDrawObjectsSemioPhoto*>(&helper.Layers().Items(i)))
            photo = p;
        if (auto* t = dynamic_cast<TDrawObjText*>(&helper.Layers().Items(i)))
            bar = t;
    }
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->SemioNr(), SEMIONR_PHOTO);
    EXPECT_EQ(photo->Location(), SlotBox(0, 0));
    EXPECT_TRUE(photo->SemioExtraInfo().startsWith(u"2000000200"_s));
    TRect selection;
    TGuoidString bitmapId;
    QString hash;
    bool keep = false;
    EXPECT_EQ(TSemioSheetItem::SemioTextGetPhoto(
                  photo->SemioExtraInfo(), selection, bitmapId, hash, keep),
        file);
    EXPECT_EQ(selection, (TRect { 0, 0, 400, 200 }));
    EXPECT_EQ(hash, THashFile::HashValueAsHex(file));
    EXPECT_TRUE(keep);
    ASSERT_FALSE(photo->Photo().Empty());
    EXPECT_EQ(photo->Photo().Image().pixelColor(141, 141), QColor(0, 128, 0));

    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->Text(), u"Hello there"_s);
    EXPECT_EQ(bar->FillColors(), TArrayOfColor32 { Color32FromRaw(0xFFFFEE00u) });
    EXPECT_EQ(bar->Font().Name(), barFont.Name);
    // Its 20 points of paper: a page's text font counts workspace pixels of 0.2 mm.
    EXPECT_EQ(bar->Font().Height(), -int(std::lround(20 * PageWorkspacePixelsPerPoint)));
}

TEST_F(SemioPageTemplatesTest, ATemplateWithoutAFreeSlotEndsWithAMessageInsteadOfHanging)
{
    // A page whose only slot is already covered by a semio object, and one without slots.
    TSemioPageHelperImage helper;
    auto& slot = helper.Layers().Add<TDrawObjectsSemioEmpty>();
    slot.Position(SlotBox(0, 0), 0);
    auto& cover = helper.Layers().Add<TDrawObjectsSemioText>();
    cover.Position(SlotBox(0, 0).adjusted(10, 10, -10, -10), 0);
    helper.UpdateWorkspaceSize();
    TSemioPage covered;
    helper.SaveSemioPageFromImage(covered);
    const auto none = TemplatePage(0, 0);
    const auto sheet = TextSheet(3);
    for (TSemioPage* layout : { &covered, none.get() }) {
        try {
            (void)SemioSheetToSemioPages(*sheet, *layout);
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), TemplateHasNoFreePlacesMessage());
        }
        TPageDocument document;
        EXPECT_THROW(PrintSemioSheetThroughPage(*layout, document, *sheet, true), Exception);
    }
}

TEST_F(SemioPageTemplatesTest, ASheetPrintsThroughATemplateOnePagePerRound)
{
    const auto layout = TemplatePage(3, 2);
    const auto sheet = TextSheet(7);
    TPageDocument document;
    PrintSemioSheetThroughPage(*layout, document, *sheet, true);
    EXPECT_EQ(document.PageCount(), 2);
}

// A catalogue of library semios 1, 2, ... whose pictures are squares of one colour each, in a
// temporary folder; the catalogue goes again with the fixture.
class TColourCatalogue
{
public:
    explicit TColourCatalogue(const std::vector<QColor>& colours)
    {
        SemioCatalogueContext().SemioDir = FDir.path();
        SemioRenderServices().SimpleTextMode = [] { return true; };
        auto semios = std::make_unique<TSemios>();
        for (std::size_t i = 0; i < colours.size(); ++i) {
            QImage picture(120, 120, QImage::Format_ARGB32);
            picture.fill(colours[i]);
            const QString file = u"c%1.png"_s.arg(i);
            EXPECT_TRUE(picture.save(FDir.filePath(file)));
            (void)semios->AddSemio(int(i) + 1, file, file, false, 0);
        }
        SetGlobalSemios(std::move(semios));
    }
    ~TColourCatalogue()
    {
        SetGlobalSemios(nullptr);
        SemioCatalogueContext() = TSemioCatalogueContext();
        SemioRenderServices() = TSemioRenderServices();
    }
    TColourCatalogue(const TColourCatalogue&) = delete;
    TColourCatalogue& operator=(const TColourCatalogue&) = delete;

private:
    QTemporaryDir FDir;
};

// The colour a printed page of a TemplatePage on A4 shows at the middle of a slot.
class TPrintedPage
{
public:
    TPrintedPage(const TPageDocument& document, int page)
        : FPicture(document.PageImage(page, Dpi))
        // The template's picture stands centred on the paper, one workspace pixel 0.2 mm.
        , FTarget(PagePictureTarget(PageWorkspaceSize(pA4, poPortrait), document))
    { }
    [[nodiscard]] QColor SlotColour(const QRectF& slot) const
    {
        const QPointF middle = FTarget.topLeft() + 2 * slot.center();
        return FPicture.pixelColor((middle * Dpi / 254).toPoint());
    }

private:
    static constexpr double Dpi = 50;
    QImage FPicture;
    QRectF FTarget;
};

// Checks that slot k (0..5, three by two) of each page of document shows expected(page, k).
void ExpectSlotColours(
    const TPageDocument& document, const std::function<QColor(int, int)>& expected)
{
    for (int page = 0; page < document.PageCount(); ++page) {
        const TPrintedPage printedPage(document, page);
        for (int k = 0; k < 6; ++k) {
            SCOPED_TRACE(u"page %1 slot %2"_s.arg(page).arg(k).toStdString());
            const QColor want = expected(page, k);
            const QColor printed = printedPage.SlotColour(SlotBox(k % 3, k / 3));
            EXPECT_TRUE(NearColor(Color32FromRaw(printed.rgba()), Color32FromRaw(want.rgba())))
                << printed.name().toStdString() << " instead of " << want.name().toStdString();
        }
    }
}

// Every printed page shows each item's picture in its slot, in fill order; the slots the last
// page leaves free stay white, and a page keeps its pictures while later pages are printed.
// Pages of A4 at the print resolution are large enough for the document to pack the older ones
// while the print goes on. A background picture is stretched over the page; where it is clear,
// the paper shows.
TEST_F(SemioPageTemplatesTest, EverySlotOfAPrintedPageShowsItsItemsPicture)
{
    const std::vector<QColor> colours { Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::magenta,
        Qt::cyan, QColor(255, 128, 0), QColor(128, 0, 128), QColor(0, 128, 128), QColor(128, 64, 0),
        Qt::darkGreen, Qt::darkBlue, Qt::gray, Qt::darkRed };
    const TColourCatalogue catalogue(colours);
    QImage clearAtTheSlots(20, 20, QImage::Format_ARGB32);
    clearAtTheSlots.fill(Qt::transparent);
    for (int y = 10; y < 20; ++y)
        for (int x = 10; x < 20; ++x)
            clearAtTheSlots.setPixel(x, y, qRgb(200, 200, 200));
    const struct
    {
        const char* Name;
        QImage Background;
    } cases[] = {
        { "plain page", QImage() },
        { "background picture clear at the slots", clearAtTheSlots },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto layout = TemplatePage(3, 2, pA4, c.Background);
        TSemioSheet sheet;
        sheet.SetID(TGuoidFactory::NewGuoidString());
        for (std::size_t i = 0; i < colours.size(); ++i)
            sheet.AddSemio(int(i) + 1, u"item %1"_s.arg(i), QString(), QString(), true, false);

        TPageDocument document;
        PrintSemioSheetThroughPage(*layout, document, sheet, true);
        ASSERT_EQ(document.PageCount(), 3);
        ExpectSlotColours(document, [&](int page, int k) {
            const std::size_t item = std::size_t(6 * page + k);
            return item < colours.size() ? colours[item] : QColor(Qt::white);
        });
    }
}

// A semio that comes back on later pages is decoded and rendered once for the whole print, and
// every page still shows its own items.
TEST_F(SemioPageTemplatesTest, APrintDecodesEachPictureOnceForAllItsPages)
{
    const std::vector<QColor> colours { Qt::red, Qt::green, Qt::blue };
    const TColourCatalogue catalogue(colours);
    const auto layout = TemplatePage(3, 2, pA4, QImage());
    TSemioSheet sheet;
    sheet.SetID(TGuoidFactory::NewGuoidString());
    // Three pages of six: red, green, blue, red, ...
    for (int i = 0; i < 18; ++i)
        sheet.AddSemio(i % 3 + 1, u"item %1"_s.arg(i), QString(), QString(), true, false);

    TSymbolFileCache cache;
    {
        const TUseSymbolFileCache use(cache);
        const TUseRenderedPictureCache rendered;
        TPageDocument document;
        PrintSemioSheetThroughPage(*layout, document, sheet, true);
        ASSERT_EQ(document.PageCount(), 3);
        ExpectSlotColours(document, [&](int, int k) { return colours[std::size_t(k % 3)]; });
        // The other fifteen items take the pictures the first three rendered.
        EXPECT_GE(rendered.Cache().Hits(), 15);
    }
    EXPECT_EQ(cache.Decodes(), 3);
    // Without a cache in use, the print keeps one of its own for its pages.
    EXPECT_EQ(TSymbolFileCache::Current(), nullptr);
}

// A page printed into a PDF holds its pictures at least at the print resolution and without
// lossy compression: lines and letters stay sharp on paper.
TEST_F(SemioPageTemplatesTest, PrintedPagesAreSharpAndLosslessInAPdf)
{
    if (!pdftools::Available())
        GTEST_SKIP() << "poppler-utils are missing";
    const TColourCatalogue catalogue({ Qt::red, Qt::green });
    const auto layout = TemplatePage(3, 2);
    TSemioSheet sheet;
    sheet.SetID(TGuoidFactory::NewGuoidString());
    for (int i = 0; i < 6; ++i)
        sheet.AddSemio(i % 2 + 1, u"item %1"_s.arg(i), QString(), QString(), true, false);
    TPageDocument document;
    PrintSemioSheetThroughPage(*layout, document, sheet, true);
    QTemporaryDir dir;
    const QString file = dir.filePath(u"page.pdf"_s);
    SaveAsPDF(document, file);
    QString why;
    EXPECT_TRUE(pdftools::ImagesSharpAndLossless(file, 295, &why)) << why.toStdString();
}

// A bingo card saved as a page prints, previews and pictures itself as the generator prints
// that card: the places' editing look (red grid, "Empty", grey frame) never shows, neither
// behind the pictures nor where a card leaves a place free, nor on the template itself.
TEST_F(SemioPageTemplatesTest, ASavedCardPagePrintsAsTheCardWithoutTheEditingLookOfItsPlaces)
{
    const std::vector<QColor> colours { Qt::green, Qt::blue, Qt::yellow, Qt::cyan,
        QColor(128, 0, 128), QColor(0, 128, 128), Qt::gray };
    const TColourCatalogue catalogue(colours);
    constexpr double Dpi = 100;
    for (const int side : { 3, 4, 5 }) {
        SCOPED_TRACE(side);
        const std::unique_ptr<TSemioPage> layout
            = MakeShippedPageLayout({ u"Bingo %1 x %1.oxlt"_s.arg(side), side });
        // A card with one place left free.
        TSemioSheet card;
        card.SetID(TGuoidFactory::NewGuoidString());
        for (int i = 0; i < side * side - 1; ++i)
            card.AddSemio(i % int(colours.size()) + 1, u"item %1"_s.arg(i), QString(), QString(),
                true, false);

        TPageDocument generator;
        PrintSemioSheetThroughPage(*layout, generator, card, true);
        ASSERT_EQ(generator.PageCount(), 1);
        const QImage printedCard = generator.PageImage(0, Dpi);

        auto pages = SemioSheetToSemioPages(card, *layout);
        ASSERT_EQ(pages.size(), 1u);
        auto& page = dynamic_cast<TSemioPage&>(*pages[0]);
        TPageDocument saved;
        page.Print(saved, false);
        ASSERT_EQ(saved.PageCount(), 1);
        const QImage printedPage = saved.PageImage(0, Dpi);
        EXPECT_EQ(pagepixels::RedPixels(printedCard), 0);
        EXPECT_EQ(pagepixels::RedPixels(printedPage), 0);
        EXPECT_LT(pagepixels::DifferentPixels(printedPage, printedCard), printedCard.width() / 4);
        // The stored picture and the list's preview of the page.
        EXPECT_EQ(pagepixels::RedPixels(page.PrintPNG()), 0);
        page.CreatePreviewBitmap();
        EXPECT_FALSE(page.PreviewPng().isNull());
        EXPECT_EQ(pagepixels::RedPixels(page.PreviewPng()), 0);

        // The template page itself shows its places in the editor only.
        TPageDocument empty;
        layout->Print(empty, false);
        ASSERT_EQ(empty.PageCount(), 1);
        EXPECT_EQ(pagepixels::RedPixels(empty.PageImage(0, Dpi)), 0);
        EXPECT_EQ(pagepixels::RedPixels(layout->PrintPNG()), 0);
    }
}

TEST_F(SemioPageTemplatesTest, ALayoutTemplateReadsThePagesSlotsAndPaper)
{
    InstallSemioPageTemplates();
    std::shared_ptr<TSemioPage> page = TemplatePage(3, 2);
    page->SetOrientation(poLandscape);
    TLayoutTemplatePage layout(page);
    EXPECT_EQ(layout.Rows(), 2);
    EXPECT_EQ(layout.Columns(), 3);
    EXPECT_EQ(layout.RowInfo(), (std::vector<int> { 3, 3 }));
    EXPECT_EQ(layout.Orientation(), poLandscape);
    LayoutTemplateServices().ReadPageInfo = {};
    SemioSheetOutputServices().PrintPageTemplate = {};
}

} // namespace
