// A page's print places its objects one by one: each picture an item shows goes into the
// printed page as it is (kept once however many items show it), names drawn apart are shapes,
// other objects are pictures of their own; all stand where the page's picture has them.

#include "source/creator/UPagePainter.h"

#include "platform/print/PageDocument.h"
#include "platform/print/PageRecording.h"
#include "platform/print/PageOutput.h"
#include "platform/print/RecordedPictures.h"
#include "source/creator/UDrawObjShapes.h"
#include "source/creator/UDrawObjects3.h"
#include "source/creator/UDrawObjectsSemioKinds.h"
#include "source/creator/USemioPage.h"
#include "source/creator/USemioPageHelper.h"
#include "source/sheets/USemioSheetItem.h"
#include "source/sheets/output/UUtilsSemio.h"
#include "tests/creator/CreatorTestSupport.h"

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

using namespace Qt::StringLiterals;

namespace {

// Workspace pixels are a fifth of a millimetre: this many make an inch.
constexpr double WorkspacePixelsPerInch = 127;

class PagePrintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterTestClasses();
        RegisterDrawObjectsSemioClasses();
        SemioRenderServices() = TSemioRenderServices();
        SemioRenderServices().SimpleTextMode = [] { return true; };
        DrawObjectsSemioServices() = TDrawObjectsSemioServices();
    }
    void TearDown() override
    {
        SemioRenderServices() = TSemioRenderServices();
        DrawObjectsSemioServices() = TDrawObjectsSemioServices();
    }

    static void SetPaper(
        TSemioPageHelper& helper, TPaperType paper, TPrinterOrientation orientation)
    {
        TDrawObjectMetaData& meta = helper.GetDrawObjectMetaData();
        meta.SetPaperType(paper);
        meta.SetPrinterOrientation(orientation);
        helper.UpdateWorkspaceSize();
    }

    // A photo item showing picture in box (workspace pixels), turned by angle degrees.
    static TDrawObjectsSemioPhoto& AddPhoto(
        TSemioPageHelper& helper, TBitmap32 picture, const QRectF& box, int angle = 0)
    {
        auto& semio = helper.Layers().Add<TDrawObjectsSemioPhoto>();
        semio.SetSemioNr(SEMIONR_PHOTO);
        semio.SetSemioExtraInfo(SemioCodeUserPicture);
        semio.SetPhoto(std::move(picture));
        semio.Position(box, angle);
        return semio;
    }
};

using TPixelTest = std::function<bool(QRgb)>;

// The box of the pixels that pass the test; empty when none does.
QRect InkBox(const QImage& image, const TPixelTest& ink)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QRect box;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            if (ink(line[x]))
                box |= QRect(x, y, 1, 1);
    }
    return box;
}

bool Reddish(QRgb p)
{
    return qRed(p) > 160 && qGreen(p) < 110 && qBlue(p) < 110;
}

bool Dark(QRgb p)
{
    return qGray(p) < 100;
}

// Each side of two boxes of a picture at dotsPerInch within half a millimetre.
void ExpectSameBox(const QRect& printed, const QRect& pictured, double dotsPerInch)
{
    const double tolerance = 0.5 / 25.4 * dotsPerInch;
    ASSERT_FALSE(printed.isEmpty());
    ASSERT_FALSE(pictured.isEmpty());
    EXPECT_NEAR(printed.left(), pictured.left(), tolerance);
    EXPECT_NEAR(printed.top(), pictured.top(), tolerance);
    EXPECT_NEAR(printed.right(), pictured.right(), tolerance);
    EXPECT_NEAR(printed.bottom(), pictured.bottom(), tolerance);
}

} // namespace

TEST_F(PagePrintTest, APageOfItemsSharingFewPicturesKeepsEachPictureOnce)
{
    // 100 items in 10 rows, showing 5 pictures of noise between them (noise hardly packs: a
    // picture of the page holding them resampled would be large), and one text box.
    constexpr int Distinct = 5;
    constexpr int Side = 90;
    // A place of the items at the print resolution, in pixels.
    const int placed = int(std::lround(
        Side * PagePrintScale(QSize(1050, 1485), QRectF(0, 0, 2100, 2970), TPageDocument())));
    struct TCase
    {
        const char* Name;
        int PictureSide;
        // The side of the pictures the document keeps.
        int KeptSide;
    };
    const TCase cases[] = {
        { "smaller than its place: as it is", 64, 64 },
        { "larger: as small as its place at the print resolution", 400, placed },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSemioPageHelperImage helper;
        SetPaper(helper, pA4, poPortrait);
        for (int i = 0; i < 100; ++i)
            AddPhoto(helper, Noise(c.PictureSide, std::uint32_t(i % Distinct)),
                QRectF(50 + (i % 10) * (Side + 5), 100 + (i / 10) * (Side + 5), Side, Side));
        auto& text = helper.Layers().Add<TDrawObjRectangle>();
        text.Position(QRectF(100, 1200, 600, 120), 0);
        text.SetFillColor(Color32FromRaw(0xFFFFFF00u));
        text.SetText(u"Words"_s);

        TPageDocument document;
        document.SetPaperType(pA4);
        helper.Print(document, true);
        ASSERT_EQ(document.PageCount(), 1);
        // The items' pictures, each once, and the text box's own picture.
        const TRecordedPictures& pictures = document.Pictures();
        EXPECT_EQ(pictures.Count(), Distinct + 1);
        int itemPictures = 0;
        for (int id = 0; id < pictures.Count(); ++id)
            itemPictures += pictures.Picture(id).size() == QSize(c.KeptSide, c.KeptSide);
        EXPECT_EQ(itemPictures, Distinct);

        // The PDF holds those pictures, not the page's picture at the print resolution.
        QTemporaryDir dir;
        const QString file = dir.filePath(u"page.pdf"_s);
        SaveAsPDF(document, file);
        const double resampledBytes = 100.0 * placed * placed * 3;
        EXPECT_GT(QFileInfo(file).size(), 0);
        EXPECT_LT(double(QFileInfo(file).size()), resampledBytes / 4);
    }
}

TEST_F(PagePrintTest, ObjectsPrintedOverOthersHideThemWhereTheyCoverThem)
{
    TSemioPageHelperImage helper;
    SetPaper(helper, pA4, poPortrait);
    AddPhoto(helper, TBitmap32(40, 40, Color32FromRaw(0xFF0000FFu)), QRectF(100, 100, 300, 300));
    auto& box = helper.Layers().Add<TDrawObjRectangle>();
    box.Position(QRectF(250, 250, 300, 300), 0);
    box.SetBorderWidth(0);
    box.SetFillColor(clRed32);
    AddPhoto(helper, TBitmap32(40, 40, Color32FromRaw(0xFF00FF00u)), QRectF(450, 450, 200, 200));

    TPageDocument document;
    document.SetPaperType(pA4);
    helper.Print(document, true);
    constexpr double Dpi = 100;
    const QImage printed = document.PageImage(0, Dpi);
    const auto at = [&](double x, double y) {
        return QColor(printed.pixel((QPointF(x, y) * Dpi / WorkspacePixelsPerInch).toPoint()));
    };
    EXPECT_EQ(at(150, 150), QColor(Qt::blue)); // the first item alone
    EXPECT_EQ(at(320, 320), QColor(Qt::red)); // the box over the first item
    EXPECT_EQ(at(500, 300), QColor(Qt::red)); // the box alone
    EXPECT_EQ(at(500, 500), QColor(Qt::green)); // the last item over the box
    EXPECT_EQ(at(600, 600), QColor(Qt::green)); // the last item alone
    EXPECT_EQ(at(900, 1300), QColor(Qt::white)); // the page
}

TEST_F(PagePrintTest, TurnedAndNamedItemsPrintWhereThePagesPictureHasThem)
{
    struct TCase
    {
        const char* Name;
        int Angle;
        TPrintSemioNames Names;
    };
    const TCase cases[] = {
        { "upright, no name", 0, pnNone },
        { "turned, no name", 30, pnNone },
        { "name below", 0, pnBelowSymbol },
        { "name above", 0, pnAboveSymbol },
        { "turned, name below", 90, pnBelowSymbol },
        { "turned, name above", -30, pnAboveSymbol },
    };
    constexpr double Dpi = 150;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSemioPageHelperImage helper;
        SetPaper(helper, pA4, poPortrait);
        auto& semio
            = AddPhoto(helper, TBitmap32(80, 80, clRed32), QRectF(300, 400, 250, 250), c.Angle);
        if (c.Names != pnNone) {
            // A name in the lines a sheet printed it in, in a band of its own shape: drawn
            // apart from the picture.
            semio.SetText(u"Named Item"_s);
            semio.SetPrintSemioNames(c.Names);
            semio.SetNameBandWidth(1000);
            semio.SetNameBandHeight(400);
            semio.SetNameLines(u"Named\nItem"_s);
            semio.Font().SetSize(16);
        }
        TPageDocument document;
        document.SetPaperType(pA4);
        helper.Print(document, true);
        const QImage printed = document.PageImage(0, Dpi);
        const QImage pictured = helper.RenderAtScale(Dpi / WorkspacePixelsPerInch).Image();
        const QRect picture = InkBox(printed, Reddish);
        ExpectSameBox(picture, InkBox(pictured, Reddish), Dpi);
        // The dark ink: the item's frame, and its name where it has one.
        const QRect dark = InkBox(printed, Dark);
        ExpectSameBox(dark, InkBox(pictured, Dark), Dpi);
        if (c.Names != pnNone && c.Angle % 90 == 0) {
            EXPECT_FALSE(picture.contains(dark)); // the name beside the picture
        }
        // The name's lines go into the page as text, as the sheet's print sets names: a PDF
        // keeps them in a few bytes a letter where their outlines take hundreds.
        QStringList texts;
        for (const TPageMark& mark : document.Page(0).Marks())
            if (mark.Kind == TPageMark::mkText)
                texts.append(mark.Text);
        EXPECT_EQ(
            texts, c.Names == pnNone ? QStringList() : QStringList({ u"Named"_s, u"Item"_s }));
    }
}

TEST_F(PagePrintTest, APagePrintsOnItsPaperWithItsObjectsInTheirPlaces)
{
    struct TCase
    {
        TPaperType Paper;
        TPrinterOrientation Orientation;
    };
    const TCase cases[] = {
        { pA4, poPortrait },
        { pA4, poLandscape },
        { pLetter, poPortrait },
        { pLetter, poLandscape },
    };
    constexpr double Dpi = 100;
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message()
            << PaperTypeName(c.Paper).toStdString() << " "
            << (c.Orientation == poLandscape ? "landscape" : "portrait"));
        TSemioPageHelperImage helper;
        SetPaper(helper, c.Paper, c.Orientation);
        const QRectF place(120, 180, 200, 200);
        AddPhoto(helper, TBitmap32(50, 50, clRed32), place);
        QByteArray drawing;
        helper.SaveStreamFromImage(drawing);
        TSemioPage page;
        page.SetPageMem(drawing);
        page.SetPaperType(c.Paper);
        page.SetOrientation(c.Orientation);

        TPageDocument document;
        page.SetPrintPaper(document);
        page.Print(document, false);
        ASSERT_EQ(document.PageCount(), 1);
        EXPECT_EQ(document.PagePaperSize(0), PaperSize(c.Paper, c.Orientation));
        EXPECT_EQ(document.PageOrientation(0), c.Orientation);
        // The workspace is the paper at 0.2 mm a pixel, centred on it.
        const QImage printed = document.PageImage(0, Dpi);
        const QSizeF workspace = QSizeF(PageWorkspaceSize(c.Paper, c.Orientation));
        const QSizeF drawn = workspace * Dpi / WorkspacePixelsPerInch;
        const QPointF margin(
            (printed.width() - drawn.width()) / 2, (printed.height() - drawn.height()) / 2);
        const QRectF expected(margin + place.topLeft() * Dpi / WorkspacePixelsPerInch,
            place.size() * Dpi / WorkspacePixelsPerInch);
        ExpectSameBox(InkBox(printed, Reddish), expected.toRect().adjusted(0, 0, -1, -1), Dpi);
    }
}
