#include "source/creator/UDrawObjectsSemioKinds.h"

#include "source/creator/UDesignerLayer.h"
#include "source/creator/UDrawObjShapes.h"
#include "source/creator/UDrawObjects3.h"
#include "source/foundation/graphics/URenderedPictureCache.h"
#include "source/sheets/UExtraInfoEx.h"
#include "source/sheets/output/UUtilsSemio.h"
#include "source/symbols/USemios.h"

#include "tests/creator/CreatorTestSupport.h"
#include "tests/drawing/DrawingTestSupport.h"
#include "tests/support/PagePixels.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// Semio objects over a small catalogue: semio 7 is a black square picture, semio 8 a red
// one; the renderer draws plain text items.
class SemioObjects : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterTestClasses();
        RegisterDrawObjectsSemioClasses();
        SemioRenderServices() = TSemioRenderServices();
        SemioRenderServices().SimpleTextMode = [] { return true; };
        DrawObjectsSemioServices() = TDrawObjectsSemioServices();
        ASSERT_TRUE(FDir.isValid());
        SemioCatalogueContext().SemioDir = FDir.path();
        auto semios = std::make_unique<TSemios>();
        for (const auto& [nr, name, color] :
            { std::tuple { 7, "dark", Qt::black }, std::tuple { 8, "red", Qt::red } }) {
            QImage picture(100, 100, QImage::Format_ARGB32);
            picture.fill(QColor(color));
            const QString file = QString::fromLatin1(name) + u".png"_s;
            ASSERT_TRUE(picture.save(FDir.filePath(file)));
            semios->AddSemio(nr, QString::fromLatin1(name), file, false, 0);
        }
        SetGlobalSemios(std::move(semios));
    }
    void TearDown() override
    {
        SetGlobalSemios(nullptr);
        SemioCatalogueContext() = TSemioCatalogueContext();
        SemioRenderServices() = TSemioRenderServices();
        DrawObjectsSemioServices() = TDrawObjectsSemioServices();
    }

    // A semio object of class T for nr in a 100 x 100 box, rendered.
    template <typename T = TDrawObjectsSemio>
    T& Placed(TLayerCollection& c, int nr, const QString& extraInfo = SemioCodeUserPicture)
    {
        T& semio = c.Add<T>();
        semio.SetSemioNr(nr);
        semio.SetSemioExtraInfo(extraInfo);
        semio.Position(QRectF(0, 0, 100, 100), 0);
        (void)semio.GetSemioBitmap();
        return semio;
    }

    QTemporaryDir FDir;
};

// Pixels that are opaque and far from white.
int InkPixels(const TBitmap32& b, TColor32 like, int tolerance)
{
    int count = 0;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            count += AlphaComponent(b.Pixel(x, y)) == 255
                && NearColor(b.Pixel(x, y), like, tolerance);
    return count;
}

QStringList Lines(const QByteArray& store)
{
    return QString::fromUtf8(store).split(u'\n');
}

// The value of the first "name=" line of a store.
QString Value(const QByteArray& store, const QString& name)
{
    for (const QString& line : Lines(store))
        if (line.startsWith(name + u'='))
            return line.mid(name.size() + 1);
    return u"<none>"_s;
}

} // namespace

TEST_F(SemioObjects, TheStoreKeepsTheExtraInfoExactlyWhateverTheInspectorLinesSay)
{
    TLayerCollection c;
    auto& semio = c.Add<TDrawObjectsSemio>();
    QString extraInfo = SemioCodeDefault;
    TSemioSheetItem::SemioTextSetText(extraInfo, u"Grüße\nzwei Zeilen ✓"_s);
    TSemioSheetItem::SemioTextSetBorder(extraInfo, pbWhiteBackgroundBorder);
    QString extraInfoEx;
    TSemioSheetItem::SemioSetBorderInfo(extraInfo, extraInfoEx, 12, 32, psDash, clRed32);
    semio.SetSemioNr(7);
    semio.SetSemioExtraInfo(extraInfo);
    semio.SetSemioExtraInfoEx(extraInfoEx);
    const QByteArray store = StoreOf(semio);
    EXPECT_EQ(Value(store, u"SemioNr"_s), u"7"_s);
    EXPECT_EQ(Value(store, u"PrintSemioNames"_s), u"pnNone"_s);
    EXPECT_EQ(Value(store, u"StoreSemioExtraInfo"_s), EncodeSixBitUserText(extraInfo));
    // The views read as nothing while no designer edits the object, and are stored so.
    const std::pair<const char16_t*, const char16_t*> views[] = { { u"Inspector_Border", u"False" },
        { u"Inspector_Background", u"pibNone" }, { u"Inspector_Colorize", u"pcNone" },
        { u"Inspector_FadeOut", u"pfNone" }, { u"Inspector_Inverse", u"piNone" },
        { u"Inspector_BorderInfo_Width", u"0" }, { u"Inspector_BorderInfo_Round", u"pbr0" },
        { u"Inspector_BorderInfo_Color", u"$00000000" } };
    for (const auto& [name, value] : views)
        EXPECT_EQ(Value(store, QString::fromUtf16(name)), QString::fromUtf16(value))
            << QString::fromUtf16(name).toStdString();
    EXPECT_EQ(Value(store, u"Properties"_s), u"<none>"_s);
    EXPECT_EQ(Rewritten(store), store);
    // A store whose views say otherwise changes nothing of the item.
    QByteArray other = store;
    other.replace("Inspector_Border=False", "Inspector_Border=True");
    other.replace("Inspector_BorderInfo_Width=0", "Inspector_BorderInfo_Width=25");
    other.replace("Inspector_Background=pibNone", "Inspector_Background=pibRed");
    TLayerCollection read;
    LoadDrawObjectsFromStream(read, other, {}, nullptr);
    ASSERT_EQ(read.Count(), 1);
    auto& back = dynamic_cast<TDrawObjectsSemio&>(read.Items(0));
    EXPECT_EQ(back.SemioExtraInfo(), extraInfo);
    EXPECT_EQ(back.SemioExtraInfoEx(), extraInfoEx);
    EXPECT_EQ(back.SemioNr(), 7);
}

TEST_F(SemioObjects, EveryClassRoundTrips)
{
    TLayerCollection c;
    std::vector<TDrawObjectsSemio*> objects { &c.Add<TDrawObjectsSemio>(),
        &c.Add<TDrawObjectsSemioClock>(), &c.Add<TDrawObjectsSemioTimeTimer>(),
        &c.Add<TDrawObjectsSemioPhoto>(), &c.Add<TDrawObjectsSemioText>(),
        &c.Add<TDrawObjectsSemioSymbolset>(), &c.Add<TDrawObjectsSemioHtml>(),
        &c.Add<TDrawObjectsSemioEmpty>() };
    int i = 0;
    for (TDrawObjectsSemio* semio : objects) {
        semio->SetText(u"Item "_s + QString::number(i));
        semio->Position(QRectF(10 * i, 0, 80, 60), 15 * i);
        semio->SetPrintSemioNames(TPrintSemioNames(i % 3));
        ++i;
    }
    auto& clock = dynamic_cast<TDrawObjectsSemioClock&>(*objects[1]);
    clock.SemioClockColors().SetClockType(ctDigitalClock);
    clock.SemioClockColors().SetClockColorsDigitalNumbers(clRed);
    dynamic_cast<TDrawObjectsSemioTimeTimer&>(*objects[2])
        .SemioTimeTimerColors()
        .SetTimeTimerColorsFace(clBlue);
    dynamic_cast<TDrawObjectsSemioSymbolset&>(*objects[5]).SetInspectorTransparent(true);
    TBitmap32 photo(3, 2, Color32FromRaw(0xFF336699u));
    dynamic_cast<TDrawObjectsSemioPhoto&>(*objects[3]).SetPhoto(std::move(photo));
    const QByteArray store = StoreOf(c);
    for (const char* name :
        { "[TDrawObjectsSemioClock]", "SemioClockColors.ClockType=ctDigitalClock",
            "SemioTimeTimerColors.TimeTimerColorsFace=16711680", "Inspector_Transparent=True",
            "PictureData={", "[TDrawObjectsSemioEmpty]" })
        EXPECT_TRUE(store.contains(name)) << name;
    // Turned boxes are stored to two decimals: from the second generation on nothing changes.
    const QByteArray second = Rewritten(store);
    EXPECT_EQ(Rewritten(second), second);
    TLayerCollection read;
    LoadDrawObjectsFromStream(read, store, {}, nullptr);
    ASSERT_EQ(read.Count(), 8);
    const auto& photoBack = dynamic_cast<TDrawObjectsSemioPhoto&>(read.Items(3));
    EXPECT_EQ(photoBack.Photo().Size(), QSize(3, 2));
    const auto& clockBack = dynamic_cast<TDrawObjectsSemioClock&>(read.Items(1));
    EXPECT_EQ(clockBack.SemioClockColors().AsString(), clock.SemioClockColors().AsString());
}

TEST_F(SemioObjects, LoadingRendersNothingUntilThePassBeforePainting)
{
    TLayerCollection c;
    Placed(c, 7);
    const QByteArray store = StoreOf(c);
    TLayerCollection read;
    LoadDrawObjectsFromStream(read, store, {}, nullptr);
    auto& semio = dynamic_cast<TDrawObjectsSemio&>(read.Items(0));
    EXPECT_TRUE(semio.SemioChanged());
    EXPECT_TRUE(AllTransparent(semio.SemioBitmap()));
    // Painting shows what there is and renders nothing.
    QImage screen(120, 120, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&screen);
        read.Paint(painter);
    }
    EXPECT_TRUE(semio.SemioChanged());
    read.PrepareToPaint();
    EXPECT_FALSE(semio.SemioChanged());
    EXPECT_TRUE(NearColor(semio.SemioBitmap().Pixel(141, 141), clBlack32, 8));
    TBitmap32 page(120, 120, clTransparent32);
    read.PaintTo(page);
    EXPECT_TRUE(NearColor(page.Pixel(50, 50), clBlack32, 8));
}

TEST_F(SemioObjects, NamesBelowTheSymbolMakeTheBoxTallerAndBack)
{
    TLayerCollection c;
    auto& semio = Placed(c, 7);
    semio.SetText(u"dark"_s);
    const QRectF square = GetPointsBoundsFloatRect(semio.GetUnrotatedOutline());
    ASSERT_NEAR(square.width(), square.height(), 0.05);
    semio.SetPrintSemioNames(pnBelowSymbol);
    c.PrepareToPaint();
    EXPECT_GT(semio.ImageSize().height(), semio.ImageSize().width());
    const QRectF tall = GetPointsBoundsFloatRect(semio.GetUnrotatedOutline());
    EXPECT_NEAR(tall.height(), square.height() * 5 / 4, 0.5);
    semio.SetPrintSemioNames(pnNone);
    c.PrepareToPaint();
    EXPECT_EQ(semio.ImageSize(), QSize(283, 283));
    const QRectF back = GetPointsBoundsFloatRect(semio.GetUnrotatedOutline());
    EXPECT_NEAR(back.height(), tall.height() * 4 / 5, 0.5);
    EXPECT_NEAR(back.width(), back.height(), 0.05);
}

// On a page a name prints at its font's size: a semio made larger or smaller draws its name
// again for its new size. In a semio's own workspace (no paper) the name is part of the
// picture and grows with it.
TEST_F(SemioObjects, OnAPageANamePrintsAtItsFontsSizeWhateverTheSemiosSize)
{
    struct TCase
    {
        TPaperType Paper;
        int Points;
    };
    for (const TCase c : { TCase { pA4, 16 }, TCase { pA4, 10 }, TCase { pCustom, 16 } }) {
        SCOPED_TRACE(testing::Message() << "paper " << int(c.Paper) << ", " << c.Points << " pt");
        TLayerCollection layers;
        layers.Add<TDrawObjectMetaData>().SetPaperType(c.Paper);
        auto& semio = Placed(layers, 7);
        TFontData font = semio.Font().ToFontData();
        font.Size = c.Points;
        font.Color = 0;
        semio.Font().AssignFontData(font);
        semio.SetText(u"dark"_s);
        semio.SetPrintSemioNames(pnBelowSymbol);
        QFont letters = font.ToQFont();
        letters.setPixelSize(1000);
        const double inkEm = QFontMetricsF(letters).tightBoundingRect(u"dark"_s).height() / 1000;
        const double printedMm = inkEm * c.Points * 25.4 / 72;
        // The picture's pixels at 96 DPI when there is no paper.
        const double pixels = inkEm * c.Points * 96 / 72;
        // At 60 units (12 mm) the band is too low for the font: the name is made smaller.
        for (const double width : { 150.0, 250.0, 60.0, 400.0 }) {
            SCOPED_TRACE(testing::Message() << "width " << width);
            semio.Position(QRectF(0, 0, width, width * 5 / 4), 0);
            layers.PrepareToPaint();
            const TBitmap32& bitmap = semio.GetSemioBitmap();
            ASSERT_GT(bitmap.Width(), 0);
            const QRectF box = GetPointsBoundsFloatRect(semio.GetUnrotatedOutline());
            ASSERT_NEAR(box.width(), width, 0.5);
            // The name band below the square picture.
            const int rows = pagepixels::InkHeight(bitmap.Image(),
                QRect(0, bitmap.Width(), bitmap.Width(), bitmap.Height() - bitmap.Width()));
            // One workspace unit is 0.2 mm of paper.
            const double mmPerPixel = box.width() * 0.2 / bitmap.Width();
            if (c.Paper == pCustom) {
                EXPECT_NEAR(rows, pixels, 0.1 * pixels + 1);
            } else if (width < 100) {
                EXPECT_GT(rows, 0);
                EXPECT_LT(rows * mmPerPixel, printedMm);
            } else {
                EXPECT_NEAR(rows * mmPerPixel, printedMm, 0.1 * printedMm + mmPerPixel);
            }
        }
        // A semio made absurdly small or large is drawn at once, its name within its picture.
        for (const double width : { 0.5, 3.0, 5000.0 }) {
            SCOPED_TRACE(testing::Message() << "width " << width);
            semio.Position(QRectF(0, 0, width, width * 5 / 4), 0);
            layers.PrepareToPaint();
            const TBitmap32& bitmap = semio.GetSemioBitmap();
            EXPECT_EQ(bitmap.Height(), bitmap.Width() * 5 / 4);
        }
    }
}

// A semio keeps the lines its name is printed in through the store, and draws its name in them
// where it is drawn: as sharp as the drawing, not enlarged with its picture. Lines that no
// longer hold the name (it was changed) are not used.
TEST_F(SemioObjects, ANameKeepsItsStoredLinesAndIsDrawnAtTheDrawingsResolution)
{
    TLayerCollection layers;
    layers.Add<TDrawObjectMetaData>().SetPaperType(pA4);
    auto& semio = Placed(layers, 7);
    TFontData font = semio.Font().ToFontData();
    font.Size = 16;
    font.Color = 0;
    semio.Font().AssignFontData(font);
    semio.SetText(u"angry face with horns"_s);
    semio.SetPrintSemioNames(pnBelowSymbol);
    semio.SetNameBandWidth(1400);
    semio.SetNameBandHeight(600);
    semio.SetNameLines(u"angry face with\nhorns"_s);
    semio.Position(QRectF(100, 100, 200, 320), 0);
    layers.PrepareToPaint();
    const QByteArray store = StoreOf(layers);
    EXPECT_TRUE(store.contains("NameLines=")) << store.constData();
    TLayerCollection read;
    LoadDrawObjectsFromStream(read, store, {}, nullptr);
    auto& back = dynamic_cast<TDrawObjectsSemio&>(read.Items(1));
    EXPECT_EQ(back.NameLines(), u"angry face with\nhorns"_s);
    read.PrepareToPaint();
    // The band of the semio bitmap holds no ink: the name is drawn with the object.
    const auto bandOf = [](const TBitmap32& bitmap) {
        const int picture = int(std::lround(bitmap.Width() / 1.4));
        const int top = bitmap.Height() - int(std::lround(picture * 0.6));
        return QRect(0, top + 1, bitmap.Width(), bitmap.Height() - top - 1);
    };
    const TBitmap32& bitmap = back.GetSemioBitmap();
    EXPECT_EQ(pagepixels::InkHeight(bitmap.Image(), bandOf(bitmap)), 0);
    // Drawn at three times the page's size, the name's letters are as sharp as at its own
    // size: two lines, the first wider than the second.
    for (const double scale : { 1.0, 3.0 }) {
        SCOPED_TRACE(scale);
        const QRectF bandBox = back.NameBandBox();
        TBitmap32 page(int(400 * scale), int(500 * scale), clTransparentWhite32);
        back.DrawTo(page, QPointF(0, 0), scale);
        const QRect pixels = QRectF(bandBox.topLeft() * scale, bandBox.size() * scale).toRect();
        const QImage image = page.Image().convertToFormat(QImage::Format_ARGB32);
        std::vector<std::pair<int, int>> rows;
        bool open = false;
        for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
            int left = -1;
            int right = -1;
            for (int x = pixels.left(); x <= pixels.right(); ++x)
                if (qAlpha(image.pixel(x, y)) > 128 && qGray(image.pixel(x, y)) < 128) {
                    left = left < 0 ? x : left;
                    right = x;
                }
            if (left >= 0 && !open)
                rows.emplace_back(left, right);
            else if (left >= 0)
                rows.back()
                    = { std::min(rows.back().first, left), std::max(rows.back().second, right) };
            open = left >= 0;
        }
        // Runs of ink at least a few rows high are lines of letters.
        ASSERT_GE(rows.size(), 2u);
        EXPECT_GT(rows.front().second - rows.front().first,
            1.5 * (rows.back().second - rows.back().first));
    }
    // A changed name is broken afresh.
    back.SetText(u"angry face"_s);
    read.PrepareToPaint();
    const TBitmap32& changed = back.GetSemioBitmap();
    EXPECT_GT(pagepixels::InkHeight(changed.Image(), bandOf(changed)), 0);
}

// A name stored at a size between whole points (a template print makes names smaller by
// fractions of a point, and a page made from the sheet keeps that size) is drawn at that size
// after the store. A semio stored without one (an older page) draws its name at its font's size,
// and so does one whose font was given another size since.
// A name's lines as the store keeps them: written and read back several times, each comes back
// as it was written, with its blanks, tabs, empty lines and letters of any script.
TEST_F(SemioObjects, ANamesLinesComeBackFromTheStoreAsWritten)
{
    const QString cases[] = {
        u"apple"_s,
        u"angry face with\nhorns"_s,
        u"smiling face\nwith\nsunglasses"_s,
        u"book and pencil\ncase\n"_s,
        u"book and\n\npencil case"_s,
        u"tab\there\nand = sign; [x]"_s,
        u"  leading blanks\ntrailing blanks  "_s,
        u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD\n\u0645\u0631\u062D\u0628\u0627"_s,
    };
    for (const QString& lines : cases) {
        SCOPED_TRACE(lines.toStdString());
        TLayerCollection layers;
        auto& semio = Placed(layers, 7);
        semio.SetText(QString(lines).replace(u'\n', u' '));
        semio.SetPrintSemioNames(pnBelowSymbol);
        semio.SetNameLines(lines);
        EXPECT_EQ(semio.NameLines(), lines);
        QByteArray store = StoreOf(layers);
        for (int round = 0; round < 3; ++round) {
            TLayerCollection read;
            LoadDrawObjectsFromStream(read, store, {}, nullptr);
            ASSERT_EQ(read.Count(), 1);
            EXPECT_EQ(dynamic_cast<TDrawObjectsSemio&>(read.Items(0)).NameLines(), lines);
            const QByteArray again = StoreOf(read);
            EXPECT_EQ(again, store);
            store = again;
        }
    }
}

TEST_F(SemioObjects, ANameKeepsItsSizeBetweenWholePointsThroughTheStore)
{
    TLayerCollection layers;
    layers.Add<TDrawObjectMetaData>().SetPaperType(pA4);
    // At 14 points without a size of its own, at 14.46 points, at 18 points, and at 14.46
    // points with a font made larger after it was read.
    const std::pair<int, int> kinds[] = { { 14, 0 }, { 14, 1446 }, { 18, 0 }, { 14, 1446 } };
    for (const auto& [points, nameSize] : kinds) {
        auto& semio = Placed(layers, 7);
        TFontData font = semio.Font().ToFontData();
        font.Size = points;
        font.Color = 0;
        semio.Font().AssignFontData(font);
        semio.SetText(u"Tuesday school"_s);
        semio.SetPrintSemioNames(pnAboveSymbol);
        semio.SetNameBandWidth(2000);
        semio.SetNameBandHeight(400);
        semio.SetNameLines(u"Tuesday school"_s);
        semio.SetNameSize(nameSize);
        semio.Position(QRectF(100, 100, 200, 280), 0);
    }
    layers.PrepareToPaint();
    const QByteArray store = StoreOf(layers);
    EXPECT_EQ(store.count("NameSize="), 2) << store.constData();
    EXPECT_TRUE(store.contains("NameSize=1446")) << store.constData();
    TLayerCollection read;
    LoadDrawObjectsFromStream(read, store, {}, nullptr);
    ASSERT_EQ(read.Count(), 5);
    auto semio = [&read](int i) -> TDrawObjectsSemio& {
        return dynamic_cast<TDrawObjectsSemio&>(read.Items(i));
    };
    EXPECT_EQ(semio(1).NameSize(), 0);
    EXPECT_EQ(semio(2).NameSize(), 1446);
    TFontData larger = semio(4).Font().ToFontData();
    larger.Size = 18;
    semio(4).Font().AssignFontData(larger);
    read.PrepareToPaint();
    // The width of each name's ink, drawn at three times the page's size.
    constexpr double scale = 3;
    std::vector<int> widths;
    for (int i = 1; i < read.Count(); ++i) {
        const QRectF band = semio(i).NameBandBox();
        TBitmap32 page(int(500 * scale), int(500 * scale), clTransparentWhite32);
        semio(i).DrawTo(page, QPointF(0, 0), scale);
        const QImage image = page.Image().convertToFormat(QImage::Format_ARGB32);
        const QRect pixels = QRectF(band.topLeft() * scale, band.size() * scale)
                                 .toRect()
                                 .intersected(image.rect());
        int left = -1;
        int right = -1;
        for (int y = pixels.top(); y <= pixels.bottom(); ++y)
            for (int x = pixels.left(); x <= pixels.right(); ++x)
                if (qAlpha(image.pixel(x, y)) > 128 && qGray(image.pixel(x, y)) < 128) {
                    left = left < 0 ? x : std::min(left, x);
                    right = std::max(right, x);
                }
        ASSERT_GE(left, 0) << i;
        widths.push_back(right - left + 1);
    }
    EXPECT_NEAR(double(widths[1]) / widths[0], 14.46 / 14, 0.01)
        << widths[1] << " against " << widths[0];
    EXPECT_NEAR(widths[3], widths[2], 2) << widths[3] << " against " << widths[2];
}

// A stored page's name bands are read within what a page can give a name, and a semio whose
// band is far larger than its picture is drawn within the bitmap limit: its picture made
// smaller, never dropped, its name drawn.
TEST_F(SemioObjects, ACraftedNameBandIsDrawnWithinTheBitmapLimit)
{
    TLayerCollection layers;
    layers.Add<TDrawObjectMetaData>().SetPaperType(pA4);
    for (int i = 0; i < 4; ++i) {
        auto& semio = Placed(layers, 7);
        TFontData font = semio.Font().ToFontData();
        font.Size = 12;
        font.Color = 0;
        semio.Font().AssignFontData(font);
        semio.SetText(u"dark day"_s);
        semio.SetPrintSemioNames(i % 2 ? pnAboveSymbol : pnBelowSymbol);
        semio.SetNameBandWidth(MaxNameBandShare);
        semio.SetNameBandHeight(MaxNameBandShare);
        // Every other one with the lines a conversion keeps.
        if (i >= 2)
            semio.SetNameLines(u"dark day"_s);
        semio.Position(QRectF(50 + 250 * (i % 2), 50 + 300 * (i / 2), 240, 240), 0);
    }
    // A crafted store asks for twice that.
    const QByteArray width = "NameBandWidth=" + QByteArray::number(MaxNameBandShare);
    const QByteArray height = "NameBandHeight=" + QByteArray::number(MaxNameBandShare);
    QByteArray store = StoreOf(layers);
    ASSERT_TRUE(store.contains(width));
    store.replace(width, "NameBandWidth=100000");
    store.replace(height, "NameBandHeight=100000");
    TLayerCollection read;
    LoadDrawObjectsFromStream(read, store, {}, nullptr);
    ASSERT_EQ(read.Count(), 5);
    read.PrepareToPaint();
    constexpr double scale = 3;
    TBitmap32 page(int(600 * scale), int(700 * scale), clTransparentWhite32);
    for (int i = 1; i < read.Count(); ++i) {
        SCOPED_TRACE(i);
        auto& semio = dynamic_cast<TDrawObjectsSemio&>(read.Items(i));
        EXPECT_EQ(semio.NameBandWidth(), MaxNameBandShare);
        EXPECT_EQ(semio.NameBandHeight(), MaxNameBandShare);
        const TBitmap32& bitmap = semio.GetSemioBitmap();
        ASSERT_FALSE(bitmap.Empty());
        EXPECT_LE(std::int64_t(bitmap.Width()) * bitmap.Height(), MaxLayerBitmapPixels);
        semio.DrawTo(page, QPointF(0, 0), scale);
        const auto pixels = [&](const QRectF& box) {
            return QRectF(box.topLeft() * scale, box.size() * scale).toAlignedRect();
        };
        const QImage image = page.Image().convertToFormat(QImage::Format_ARGB32);
        // The black picture, and the name's letters in its band.
        EXPECT_GT(pagepixels::InkHeight(image, pixels(semio.PictureBox())), 0);
        EXPECT_GT(pagepixels::InkHeight(image, pixels(semio.NameBandBox())), 0);
    }
}

TEST_F(SemioObjects, NamesOnATurnedObjectKeepItsAngle)
{
    TLayerCollection c;
    auto& semio = Placed(c, 7);
    semio.SetAngle(30);
    semio.SetText(u"dark"_s);
    semio.SetPrintSemioNames(pnAboveSymbol);
    c.PrepareToPaint();
    EXPECT_EQ(semio.Angle(), 30);
    const QRectF box = GetPointsBoundsFloatRect(semio.GetUnrotatedOutline());
    EXPECT_NEAR(box.height(), 125, 0.5);
    EXPECT_NEAR(box.width(), 100, 0.5);
}

TEST_F(SemioObjects, TheInspectorViewsWorkOnlyWhileEdited)
{
    TLayerCollection c;
    auto& semio = Placed(c, 7, SemioCodeUserPicture);
    semio.SetInspectorBorder(true);
    semio.SetInspectorBorderInfoWidth(20);
    EXPECT_EQ(semio.SemioExtraInfo(), SemioCodeUserPicture);
    auto& designer = c.Add<TDesignerLayer>();
    designer.SetChildLayer(&semio);
    ASSERT_TRUE(semio.InspectorMode());
    semio.SetInspectorBorder(true);
    EXPECT_EQ(TSemioSheetItem::SemioTextGetBorder(semio.SemioExtraInfo()), pbBorder);
    EXPECT_TRUE(semio.InspectorBorder());
    EXPECT_TRUE(semio.SemioChanged());
    const struct
    {
        int Set;
        int Width;
    } widths[] = { { 30, 30 }, { 31, 30 }, { -1, 30 }, { 0, 0 } };
    for (const auto& k : widths) {
        semio.SetInspectorBorderInfoWidth(k.Set);
        EXPECT_EQ(semio.InspectorBorderInfoWidth(), k.Width) << k.Set;
    }
    semio.SetInspectorBorderInfoRound(pbr48);
    EXPECT_EQ(semio.InspectorBorderInfoRound(), pbr48);
    semio.SetInspectorBorderInfoRound(TSemioBorderRoundValues(12));
    EXPECT_EQ(semio.InspectorBorderInfoRound(), pbr48);
    semio.SetIgnoreInspectorMode(true);
    EXPECT_FALSE(semio.InspectorBorder());
    semio.SetIgnoreInspectorMode(false);
    designer.SetChildLayer(nullptr);
    EXPECT_FALSE(semio.InspectorMode());
}

TEST_F(SemioObjects, CodesOutsideTheirChoicesReadAsNone)
{
    // Extra infos from damaged or foreign stores: every code digit out of its range.
    const QString codes[]
        = { u"9999999999"_s, u"ZZZZZZZZZZ"_s, u"~~~~~~~~~~~~~~~~~~~~"_s, u"1"_s, QString() };
    for (const QString& code : codes) {
        SCOPED_TRACE(code.toStdString());
        TLayerCollection c;
        auto& semio = Placed(c, 7, code);
        c.Add<TDesignerLayer>().SetChildLayer(&semio);
        ASSERT_TRUE(semio.InspectorMode());
        EXPECT_GE(int(semio.InspectorColorize()), 0);
        EXPECT_LT(int(semio.InspectorColorize()), SemioItemColorizeCount);
        EXPECT_GE(int(semio.InspectorFadeOut()), 0);
        EXPECT_LE(int(semio.InspectorFadeOut()), int(pf9));
        EXPECT_GE(int(semio.InspectorInverse()), 0);
        EXPECT_LE(int(semio.InspectorInverse()), int(piRotate270));
        EXPECT_GE(int(semio.InspectorBackground()), 0);
        EXPECT_LE(int(semio.InspectorBackground()), int(pibPink));
        EXPECT_GE(int(semio.InspectorBorderInfoRound()), 0);
        EXPECT_LE(int(semio.InspectorBorderInfoRound()), int(pbr128));
        // The views are stored by name; the item's own code stays as it was.
        TLayerCollection read;
        LoadDrawObjectsFromStream(read, StoreOf(c), {}, nullptr);
        ASSERT_GE(read.Count(), 1);
        EXPECT_EQ(dynamic_cast<TDrawObjectsSemio&>(read.Items(0)).SemioExtraInfo(), code);
        EXPECT_EQ(semio.SemioExtraInfo(), code);
    }
}

TEST_F(SemioObjects, BackgroundChoicesMapOntoTheStoredCodes)
{
    TLayerCollection c;
    auto& semio = Placed(c, 7);
    auto& designer = c.Add<TDesignerLayer>();
    designer.SetChildLayer(&semio);
    const struct
    {
        TSemioItemBackground Shown;
        TSemioItemColorize Code;
    } cases[] = { { pibNone, pcNone }, { pibWhite, pcWrong }, { pibBlack, pcGood },
        { pibRed, pcRed }, { pibGreen, pcGreen }, { pibOrange, pcOrange }, { pibPink, pcPink } };
    for (const auto& k : cases) {
        semio.SetInspectorBackground(k.Shown);
        EXPECT_EQ(TSemioSheetItem::SemioTextGetBackground(semio.SemioExtraInfo()), k.Code)
            << k.Shown;
        EXPECT_EQ(semio.InspectorBackground(), k.Shown);
    }
    // A colour of one's own is asked for; cancelling keeps the background.
    std::optional<TColor32> answer;
    DrawObjectsSemioServices().SelectColor = [&](TColor32& color) {
        if (!answer)
            return false;
        color = *answer;
        return true;
    };
    semio.SetInspectorBackground(piSelectedColor);
    EXPECT_EQ(semio.InspectorBackground(), pibPink);
    answer = Color32FromRaw(0xFF123456u);
    semio.SetInspectorBackground(piSelectedColor);
    EXPECT_EQ(semio.InspectorBackground(), piSelectedColor);
    EXPECT_EQ(TSemioSheetItem::SemioTextGetBackgroundColor32(
                  semio.SemioExtraInfo(), semio.SemioExtraInfoEx()),
        Color32FromRaw(0xFF123456u));
    semio.SetInspectorBackground(TSemioItemBackground(40));
    EXPECT_EQ(semio.InspectorBackground(), piSelectedColor);
}

TEST_F(SemioObjects, TheAngleTurnsTheBoxAndItsHitTest)
{
    TLayerCollection c;
    auto& semio = Placed(c, 7);
    semio.Position(QRectF(0, 0, 200, 40), 0);
    semio.SetProportionalSizing(false);
    semio.Position(QRectF(0, 0, 200, 40), 0);
    semio.SetAngle(190);
    EXPECT_EQ(semio.Angle(), -170);
    semio.SetAngle(90);
    // Upright now: 40 wide and 200 high about the centre (100, 20).
    EXPECT_TRUE(semio.HitTest(QPointF(100, -60)));
    EXPECT_FALSE(semio.HitTest(QPointF(150, 20)));
    EXPECT_FALSE(semio.HitTest(QPointF(60, 5)));
}

TEST_F(SemioObjects, EveryKindIsDrawnByTheItemRenderer)
{
    TLayerCollection c;
    const auto centre = [](TDrawObjectsSemio& semio) {
        const TBitmap32& b = semio.GetSemioBitmap();
        return b.Pixel(b.Width() / 2, b.Height() / 2);
    };
    const int area = 283 * 283;
    EXPECT_TRUE(NearColor(centre(Placed(c, 8)), clRed32, 8));
    // Semio 8 on a see-through ground is drawn by the symbol-set object alike.
    EXPECT_TRUE(NearColor(centre(Placed<TDrawObjectsSemioSymbolset>(c, 8)), clRed32, 8));
    EXPECT_TRUE(AllTransparent(Placed<TDrawObjectsSemioSymbolset>(c, SEMIONR_TEXT).SemioBitmap()));
    // A clock at a quarter past nine: mostly its white face.
    QString clockCode = SemioCodeUserPicture;
    TSemioSheetItem::SemioTextSetClock(clockCode, StrToClockTime(u"9:15"_s));
    auto& clock = Placed<TDrawObjectsSemioClock>(c, SEMIONR_CLOCK, clockCode);
    EXPECT_GT(InkPixels(clock.GetSemioBitmap(), clWhite32, 30), area / 3);
    EXPECT_GT(InkPixels(clock.GetSemioBitmap(), clBlack32, 60), 200);
    // A timer of 30 minutes: the remaining half of the dial in red.
    QString timerCode = SemioCodeUserPicture;
    TSemioSheetItem::SemioTextSetTimer(timerCode, 30);
    auto& timer = Placed<TDrawObjectsSemioTimeTimer>(c, SEMIONR_TIMETIMER, timerCode);
    EXPECT_GT(InkPixels(timer.GetSemioBitmap(), clRed32, 60), area / 8);
    // A photo: its own picture.
    auto& photo = Placed<TDrawObjectsSemioPhoto>(c, SEMIONR_PHOTO);
    photo.SetPhoto(TBitmap32(50, 50, Color32FromRaw(0xFF00FF00u)));
    EXPECT_TRUE(NearColor(centre(photo), Color32FromRaw(0xFF00FF00u), 8));
    // A text in its own font.
    DrawObjectsSemioServices().PrintTextFont = [] {
        TFontData font;
        font.Size = 40;
        return font;
    };
    QString text = SemioCodeUserPicture;
    TSemioSheetItem::SemioTextSetText(text, u"WWWW"_s);
    auto& words = Placed<TDrawObjectsSemioText>(c, SEMIONR_TEXT, text);
    EXPECT_GT(InkPixels(words.GetSemioBitmap(), clBlack32, 80), 100);
    // The empty slot the next semio fills is shown inverted.
    auto& slot = Placed<TDrawObjectsSemioEmpty>(c, SEMIONR_SPACE);
    const TColor32 plain = slot.GetSemioBitmap().Pixel(141, 141);
    slot.SetIsNextEmptySemio(true);
    EXPECT_TRUE(slot.SemioChanged());
    const TColor32 inverted = slot.GetSemioBitmap().Pixel(141, 141);
    EXPECT_EQ(RedComponent(inverted), 255 - RedComponent(plain));
    EXPECT_EQ(GreenComponent(inverted), 255 - GreenComponent(plain));
}

TEST_F(SemioObjects, ClockColoursReachTheExtendedExtraInfo)
{
    TLayerCollection c;
    auto& clock = c.Add<TDrawObjectsSemioClock>();
    const TSemioClockColors defaults;
    EXPECT_EQ(CreateExtraInfoEx(clock.SemioExtraInfoEx())->GetClockColors(QString()),
        defaults.AsString());
    clock.Position(QRectF(0, 0, 100, 100), 0);
    const std::unique_ptr<TBitmap32> analog = clock.GetSemioBitmap().Clone();
    // The face type changed as the inspector changes it: through the nested properties.
    const TPropertyInfo* type
        = TSemioClockColorsProperties::StaticClassInfo().FindProperty(u"ClockType");
    ASSERT_NE(type, nullptr);
    type->SetOrdinal(clock.SemioClockColorsProperties(), ctLedClock);
    EXPECT_TRUE(clock.SemioChanged());
    const TBitmap32& led = clock.GetSemioBitmap();
    EXPECT_EQ(
        CreateExtraInfoEx(clock.SemioExtraInfoEx())->GetClockColors(QString()).left(2), u"1;"_s);
    EXPECT_NE(led.Image(), analog->Image());
    // An ordinal outside the faces is no face.
    type->SetOrdinal(clock.SemioClockColorsProperties(), 9);
    EXPECT_EQ(clock.SemioClockColors().ClockType(), ctLedClock);
    // Stored colours win over what a stored extended extra info says.
    TSemioClockColors red;
    red.SetClockColorsFace(clRed);
    clock.SetSemioClockColors(red);
    EXPECT_EQ(
        CreateExtraInfoEx(clock.SemioExtraInfoEx())->GetClockColors(QString()), red.AsString());
    RegisterDrawObjectsSemioClasses();
    EXPECT_EQ(Rewritten(StoreOf(clock)), StoreOf(clock));
}

// A clock's or timer's stored colour text, however damaged, reads so that what is saved then
// reads and saves again the same; a stored text as the object writes it saves unchanged.
TEST_F(SemioObjects, StoredFaceColourTextsSaveTheSameFromTheFirstSaveOn)
{
    TLayerCollection c;
    auto& clock = c.Add<TDrawObjectsSemioClock>();
    clock.SemioClockColors().SetClockColorsFace(clRed);
    auto& timer = c.Add<TDrawObjectsSemioTimeTimer>();
    timer.SemioTimeTimerColors().SetTimeTimerColorsFace(clBlue);
    const QString chr8 = QString(QChar(8));
    struct Case
    {
        const char* Name;
        const TDrawObjectsSemio* Object;
        QString ExtraInfoEx; // the table as text; empty: as the object wrote it
    };
    const Case cases[] = {
        { "clock as written", &clock, {} },
        { "clock cut after the key", &clock, u"clockcolors="_s },
        { "clock cut after the key, behind another", &clock,
            u"background=$FF00FF00"_s + chr8 + u"clockcolors="_s },
        { "clock colours outside the code", &clock, u"clockcolors=%%%"_s },
        { "clock colours cut short", &clock, u"clockcolors="_s + EncodeSixBitUserText(u"1;255"_s) },
        { "timer as written", &timer, {} },
        { "timer cut after the key", &timer, u"timetimercolors="_s },
        { "timer colours outside the code", &timer, u"timetimercolors=%%%"_s },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        QByteArray store = StoreOf(*k.Object);
        if (!k.ExtraInfoEx.isNull()) {
            const QByteArray written
                = "StoreSemioExtraInfoEx=" + Value(store, u"StoreSemioExtraInfoEx"_s).toUtf8();
            ASSERT_TRUE(store.contains(written));
            const QByteArray damaged
                = "StoreSemioExtraInfoEx=" + EncodeSixBitUserText(k.ExtraInfoEx).toUtf8();
            store.replace(written, damaged);
        }
        const QByteArray first = Rewritten(store);
        EXPECT_EQ(Rewritten(first), first);
        if (k.ExtraInfoEx.isNull()) {
            EXPECT_EQ(first, store);
        }
    }
}

TEST_F(SemioObjects, TheDialogIsOpenedOnTheItemAndAnUnchangedOneChangesNothing)
{
    TLayerCollection c;
    auto& semio = Placed(c, 7);
    semio.SetText(u"dark"_s);
    (void)semio.GetSemioBitmap();
    int repaints = 0;
    semio.SetOnBitmapChangeEvent([&] { ++repaints; });
    struct TSeen
    {
        int Nr;
        QString Title;
        QString ExtraInfo;
    };
    std::optional<TSeen> seen;
    std::function<void(TSemioItemEdit&)> change;
    DrawObjectsSemioServices().EditItem = [&](TSemioItemEdit& item) {
        seen = TSeen { item.Nr, item.Title, item.ExtraInfo };
        if (change)
            change(item);
        return true;
    };
    semio.ShowProperties();
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->Nr, 7);
    EXPECT_EQ(seen->Title, u"dark"_s);
    EXPECT_EQ(seen->ExtraInfo, SemioCodeUserPicture);
    EXPECT_FALSE(semio.SemioChanged());
    EXPECT_EQ(repaints, 0);
    int refreshed = 0;
    struct TCounter : IObserver
    {
        int& Count;
        explicit TCounter(int& count)
            : Count(count)
        { }
        void ObserverUpdate(ISubject&) override { ++Count; }
    } counter(refreshed);
    PropertyInspectorRefreshSubject()->Attach(counter);
    change = [](TSemioItemEdit& item) {
        item.Nr = 8;
        item.Title = u"red"_s;
    };
    semio.ShowProperties();
    PropertyInspectorRefreshSubject()->Detach(counter);
    EXPECT_EQ(semio.SemioNr(), 8);
    EXPECT_EQ(semio.Text(), u"red"_s);
    EXPECT_FALSE(semio.SemioChanged()) << "rendered again at once";
    EXPECT_TRUE(NearColor(semio.SemioBitmap().Pixel(141, 141), clRed32, 8));
    EXPECT_GT(repaints, 0);
    EXPECT_EQ(refreshed, 1);
    // A kind without a dialog of the base opens nothing.
    seen.reset();
    auto& space = Placed(c, SEMIONR_SPACE);
    space.ShowProperties();
    EXPECT_FALSE(seen);
}

TEST_F(SemioObjects, ATextObjectEditsItsOwnFont)
{
    TLayerCollection c;
    DrawObjectsSemioServices().PrintTextFont = [] {
        TFontData font;
        font.Name = u"Verdana"_s;
        font.Size = 14;
        return font;
    };
    auto& text = Placed<TDrawObjectsSemioText>(c, SEMIONR_TEXT);
    EXPECT_EQ(text.SemioTextFont().Name(), u"Verdana"_s);
    EXPECT_EQ(text.SemioTextFont().Size(), 14);
    DrawObjectsSemioServices().EditItem = [](TSemioItemEdit& item) {
        EXPECT_EQ(item.Nr, SEMIONR_TEXT);
        EXPECT_EQ(item.Font.Name, u"Verdana"_s);
        item.Font.Size = 20;
        return true;
    };
    text.ShowProperties();
    EXPECT_EQ(text.SemioTextFont().Size(), 20);
}

TEST_F(SemioObjects, ToolbarPicturesOfEveryKind)
{
    const struct
    {
        const char* Name;
        int Nr;
    } kinds[] = { { "semio", 7 }, { "clock", SEMIONR_CLOCK }, { "timer", SEMIONR_TIMETIMER },
        { "QR code", SEMIONR_QRCODE }, { "text bar", SEMIONR_TEXTBAR },
        { "empty space", SEMIONR_SPACE } };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.Name);
        const QImage picture
            = CreateSemioToolbarPicture(SemioToolbarClass(k.Nr), k.Nr, u"Textbar"_s, 40);
        ASSERT_EQ(picture.size(), QSize(40, 40));
        // White round the item, something drawn inside.
        EXPECT_EQ(picture.pixel(1, 1), 0xFFFFFFFFu);
        int drawn = 0;
        for (int y = 4; y < 36; ++y)
            for (int x = 4; x < 36; ++x)
                drawn += picture.pixel(x, y) != 0xFFFFFFFFu;
        EXPECT_GT(drawn, 20);
    }
    EXPECT_TRUE(CreateSemioToolbarPicture(SemioToolbarClass(7), 7, QString(), 0).isNull());
}

TEST_F(SemioObjects, TheTextBarCaptionFitsItsPicture)
{
    // Dark pixels of the bar's columns x0..x1.
    const auto ink = [](const QImage& picture, int x0, int x1) {
        int dark = 0;
        for (int y = 8; y < 72; ++y)
            for (int x = x0; x <= x1; ++x)
                dark += qGray(picture.pixel(x, y)) < 200;
        return dark;
    };
    for (const QString& caption : { u"Textbar"_s, u"A long text bar caption"_s, u"Bar"_s }) {
        SCOPED_TRACE(caption.toStdString());
        const QImage picture = CreateSemioToolbarPicture(
            SemioToolbarClass(SEMIONR_TEXTBAR), SEMIONR_TEXTBAR, caption, 80);
        // The caption is drawn and ends before the right edge of the bar.
        EXPECT_GT(ink(picture, 8, 40), 10);
        EXPECT_EQ(ink(picture, 70, 71), 0);
    }
}

TEST_F(SemioObjects, TheDesignModeOverlayCoversThePage)
{
    TLayerCollection c;
    TDrawObjRectangle& overlay = CreateDesignModeOverlay(c, QSize(200, 100));
    EXPECT_EQ(overlay.Location(), QRectF(0, 0, 200, 100));
    TBitmap32 page(200, 100, clWhite32);
    c.PaintTo(page);
    const TColor32 p = page.Pixel(100, 50);
    EXPECT_GT(BlueComponent(p), 200);
    EXPECT_LT(RedComponent(p), 160);
    EXPECT_GT(RedComponent(p), 100);
}

// Items that show the same picture alike, rendered while a rendered picture cache is in use
// (a page converted or printed), share its pixels, name band and all; each draws exactly as it
// draws rendered alone, whatever its kind, name or band. One changed afterwards renders anew
// and leaves the others as they were.
TEST_F(SemioObjects, ItemsThatShowAPictureAlikeShareItAndDrawAsEachDrawsAlone)
{
    struct TItem
    {
        int Nr;
        QString Name;
        TPrintSemioNames Names;
        QString Lines; // the lines a name is drawn apart in; empty: in the band
        double Width;
        bool Slot = false; // an empty slot
        bool NextSlot = false; // the slot the next semio fills (drawn inverted)
    };
    const std::vector<TItem> items {
        { 7, u"dark"_s, pnBelowSymbol, u"dark"_s, 60 }, // 0
        { 7, u"night"_s, pnBelowSymbol, u"night"_s, 60 }, // 1: the same empty band as 0
        { 7, u"dark"_s, pnAboveSymbol, u"dark"_s, 60 }, // 2: the band above
        { 7, u"dark"_s, pnBelowSymbol, QString(), 60 }, // 3: the name in the band
        { 7, u"dark"_s, pnBelowSymbol, QString(), 60 }, // 4: as 3
        { 7, u"dark"_s, pnBelowSymbol, QString(), 90 }, // 5: its name at another scale
        { 8, u"dark"_s, pnBelowSymbol, u"dark"_s, 60 }, // 6: another picture
        { 7, QString(), pnNone, QString(), 60 }, // 7: no name
        { SEMIONR_SPACE, QString(), pnNone, QString(), 60, true }, // 8
        { SEMIONR_SPACE, QString(), pnNone, QString(), 60, true, true }, // 9
        { SEMIONR_SPACE, QString(), pnNone, QString(), 60, true }, // 10: as 8
    };
    const auto place = [&](TLayerCollection& layers) {
        layers.Add<TDrawObjectMetaData>().SetPaperType(pA4);
        std::vector<TDrawObjectsSemio*> placed;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const TItem& item = items[i];
            TDrawObjectsSemio& semio = item.Slot
                ? static_cast<TDrawObjectsSemio&>(layers.Add<TDrawObjectsSemioEmpty>())
                : layers.Add<TDrawObjectsSemio>();
            semio.SetSemioNr(item.Nr);
            semio.SetSemioExtraInfo(SemioCodeUserPicture);
            if (auto* slot = dynamic_cast<TDrawObjectsSemioEmpty*>(&semio))
                slot->SetIsNextEmptySemio(item.NextSlot);
            TFontData font = semio.Font().ToFontData();
            font.Size = 16;
            semio.Font().AssignFontData(font);
            semio.SetText(item.Name);
            semio.SetPrintSemioNames(item.Names);
            if (item.Names != pnNone) {
                semio.SetNameBandWidth(1400);
                semio.SetNameBandHeight(600);
            }
            semio.SetNameLines(item.Lines);
            semio.Position(QRectF(10 + 100 * double(i), 10, item.Width, item.Width * 1.3), 0);
            placed.push_back(&semio);
        }
        return placed;
    };
    TLayerCollection alone;
    const std::vector<TDrawObjectsSemio*> expected = place(alone);
    alone.PrepareToPaint();
    TLayerCollection shared;
    const std::vector<TDrawObjectsSemio*> semios = place(shared);
    {
        const TUseRenderedPictureCache rendered;
        shared.PrepareToPaint();
        EXPECT_GT(rendered.Cache().Hits(), 0);
    }
    const auto pixels
        = [](const TDrawObjectsSemio* semio) { return semio->SemioBitmap().Image().constBits(); };
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "item " << i);
        ASSERT_FALSE(semios[i]->SemioBitmap().Empty());
        EXPECT_EQ(semios[i]->SemioBitmap().Image(), expected[i]->SemioBitmap().Image());
        EXPECT_EQ(semios[i]->SemioBitmap().DrawMode(), expected[i]->SemioBitmap().DrawMode());
        EXPECT_EQ(GetPointsBoundsFloatRect(semios[i]->GetUnrotatedOutline()),
            GetPointsBoundsFloatRect(expected[i]->GetUnrotatedOutline()));
        TBitmap32 drawn(1200, 200, clTransparentWhite32);
        TBitmap32 drawnAlone(1200, 200, clTransparentWhite32);
        semios[i]->DrawTo(drawn, QPointF(0, 0), 1);
        expected[i]->DrawTo(drawnAlone, QPointF(0, 0), 1);
        EXPECT_EQ(drawn.Image(), drawnAlone.Image());
    }
    for (const auto& [a, b] : { std::pair { 0, 1 }, std::pair { 3, 4 }, std::pair { 8, 10 } })
        EXPECT_EQ(pixels(semios[std::size_t(a)]), pixels(semios[std::size_t(b)]))
            << a << " and " << b;
    for (const auto& [a, b] : { std::pair { 0, 2 }, std::pair { 0, 3 }, std::pair { 3, 5 },
             std::pair { 0, 6 }, std::pair { 8, 9 } })
        EXPECT_NE(pixels(semios[std::size_t(a)]), pixels(semios[std::size_t(b)]))
            << a << " and " << b;

    // Another picture for item 1: item 0, which shared its pixels, keeps its own.
    semios[1]->SetSemioNr(8);
    shared.PrepareToPaint();
    EXPECT_TRUE(NearColor(semios[1]->SemioBitmap().Pixel(141, 141), clRed32, 8));
    EXPECT_EQ(semios[0]->SemioBitmap().Image(), expected[0]->SemioBitmap().Image());
    // Written to directly, a shared bitmap takes a copy of its own.
    semios[3]->SemioBitmap().SetPixel(141, 141, clWhite32);
    EXPECT_EQ(semios[4]->SemioBitmap().Image(), expected[4]->SemioBitmap().Image());
}
