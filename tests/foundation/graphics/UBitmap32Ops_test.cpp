#include "source/foundation/graphics/UBitmap32Ops.h"
#include "source/foundation/graphics/URenderedPictureCache.h"

#include "source/foundation/UUtils.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <numbers>

using namespace Qt::StringLiterals;

namespace {

// Builds a bitmap from rows of characters: '#' black, '.' white, 'w' half-transparent white.
TBitmap32 FromRows(const std::vector<std::string>& rows)
{
    TBitmap32 b(int(rows[0].size()), int(rows.size()));
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) {
            const char c = rows[std::size_t(y)][std::size_t(x)];
            b.SetPixel(x, y,
                c == '#'       ? clBlack32
                    : c == 'w' ? Color32(255, 255, 255, 128)
                               : clWhite32);
        }
    return b;
}

int CountColour(const TBitmap32& b, TColor32 c)
{
    int n = 0;
    for (int i = 0; i < b.PixelCount(); ++i)
        n += b.Bits()[i] == Raw(c) ? 1 : 0;
    return n;
}

} // namespace

TEST(FloodFill, FillsTheRegionIgnoringAlphaAndStopsAtWalls)
{
    TBitmap32 b = FromRows({
        "..w.#...",
        ".w..#...",
        "....#...",
        "#####...",
    });
    FloodFillBitmap32(b, 0, 0, clRed32, 0);
    EXPECT_EQ(CountColour(b, clRed32), 12); // the 4 x 3 top-left block, semi-transparent too
    EXPECT_EQ(b.Pixel(5, 0), clWhite32);
    EXPECT_EQ(b.Pixel(4, 0), clBlack32);
}

// Fill points outside the picture (stored for a picture that changed) fill nothing and are no
// internal fault.
TEST(FloodFill, PointsOutsideThePictureAreIgnoredQuietly)
{
    TBitmap32 b = FromRows({ "..", ".." });
    FloodFillBitmap32Points(b, { QPoint(5, 0), QPoint(0, -1), QPoint(2, 2) }, clRed32, 0);
    EXPECT_EQ(CountColour(b, clWhite32), 4);
    FloodFillBitmap32Points(b, { QPoint(9, 9), QPoint(1, 1) }, clRed32, 0);
    EXPECT_EQ(CountColour(b, clRed32), 4);
}

TEST(FloodFill, FillColourEqualToTheStartChangesNothing)
{
    TBitmap32 b = FromRows({ "..", ".." });
    int changes = 0;
    b.OnChange = [&changes] { ++changes; };
    FloodFillBitmap32(b, 0, 0, clWhite32, 0);
    EXPECT_EQ(CountColour(b, clWhite32), 4);
    EXPECT_EQ(changes, 0);
}

TEST(FloodFill, ReachesTheWholeOfAWindingOnePixelPath)
{
    // A one-pixel-wide white path winding through black, with dead ends both ways.
    TBitmap32 b = FromRows({
        ".#.......",
        ".#.#####.",
        ".#.#...#.",
        ".#.#.#.#.",
        ".#.#.#.#.",
        "...#.#...",
        "####.####",
    });
    const int white = CountColour(b, clWhite32);
    FloodFillBitmap32(b, 0, 0, clRed32, 0);
    EXPECT_EQ(CountColour(b, clRed32), white);
}

TEST(FloodFill, ToleranceComparesEachChannel)
{
    TBitmap32 b(3, 1);
    b.SetPixel(0, 0, Color32(100, 100, 100));
    b.SetPixel(1, 0, Color32(110, 90, 105));
    b.SetPixel(2, 0, Color32(111, 100, 100));
    TBitmap32 c;
    c.Assign(b);
    FloodFillBitmap32(b, 0, 0, clRed32, 10);
    EXPECT_EQ(b.Pixel(1, 0), clRed32);
    EXPECT_EQ(b.Pixel(2, 0), Color32(111, 100, 100));
    FloodFillBitmap32(c, 0, 0, clRed32, 0);
    EXPECT_EQ(c.Pixel(1, 0), Color32(110, 90, 105));
}

TEST(FloodFill, ClipRectangleIsNeverWritten)
{
    TBitmap32 b(6, 1, clWhite32);
    b.SetClipRect(QRect(0, 0, 3, 1));
    b.SetOuterColor(clBlack32);
    FloodFillBitmap32(b, 0, 0, clRed32, 0);
    EXPECT_EQ(CountColour(b, clRed32), 3);
    EXPECT_EQ(b.Pixel(3, 0), clWhite32);
}

TEST(FloodFill, AHugeSpiralNeedsNoRecursion)
{
    // A 1000 x 1000 white field: a depth-first fill would recurse a million deep.
    TBitmap32 b(1000, 1000, clWhite32);
    FloodFillBitmap32Points(b, { QPoint(500, 500), QPoint(0, 0) }, clRed32, 0);
    EXPECT_EQ(CountColour(b, clRed32), 1000 * 1000);
}

TEST(PixelOps, ArithmeticIsExact)
{
    TBitmap32 b(1, 1, Color32(255, 0, 0));
    GrayscaleBitmap32(b);
    EXPECT_EQ(Raw(b.Pixel(0, 0)), 0xFF3C3C3Cu);

    b.SetPixel(0, 0, Color32(0x12, 0x34, 0x56, 0x78));
    InvertBitmap32(b);
    EXPECT_EQ(Raw(b.Pixel(0, 0)), 0x78EDCBA9u);

    b.SetPixel(0, 0, Color32(200, 100, 50, 10));
    ColorizeBitmap32(b, Color32(100, 100, 100), false);
    EXPECT_EQ(b.Pixel(0, 0), Color32(255, 200, 150, 255));

    EXPECT_EQ(FadeColor32(clTransparent32, Color32(9, 8, 7), 255), Color32(9, 8, 7));
    // e = 200 * 255 / 255 = 200; red ((100 * 255 / 255) * 200 + 255 * 55) / 255 = 133.
    EXPECT_EQ(FadeColor32(Color32(100, 0, 255), clWhite32, 200), Color32(133, 55, 255));
    // e = 128 * 128 / 255 = 64; alpha 128 | 0 = 128; red ((200 * 100 / 255) * 64 + 100 * 191) / 255
    EXPECT_EQ(FadeColor32(Color32(200, 0, 0, 128), Color32(100, 0, 0, 0), 128),
        Color32((78 * 64 + 100 * 191) / 255, 0, 0, 128));
}

TEST(PixelOps, SilhouetteTurnsWhiteTransparentAndTheShapeIntoTheColour)
{
    TBitmap32 b = FromRows({ ".#", "#." });
    b.SetPixel(1, 0, Color32(30, 60, 90));
    ColorizeBitmap32(b, Color32(0, 128, 0), true);
    EXPECT_EQ(Raw(b.Pixel(0, 0)), 0x00FFFFFFu);
    EXPECT_EQ(b.Pixel(1, 0), Color32(0, 128, 0));
    EXPECT_EQ(b.Pixel(0, 1), Color32(0, 128, 0));
}

TEST(PixelOps, BlendUsesOpacityTimesSourceAlpha)
{
    TBitmap32 dest(2, 1, clWhite32);
    TBitmap32 src(1, 1, Color32(0, 0, 0, 255));
    BlendBitmap32(dest, src, 200);
    // w = 200 * 255 >> 8 = 199; ((56 * 255 + 199 * 0) >> 8) = 55; alpha (56*255 + 199*255)>>8 = 254
    EXPECT_EQ(Raw(dest.Pixel(0, 0)), 0xFE373737u);
    EXPECT_EQ(dest.Pixel(1, 0), clWhite32); // outside the source
}

TEST(PixelOps, FillTransparentPixelsOnlyTouchesAlphaZero)
{
    TBitmap32 b(3, 1);
    b.SetPixel(0, 0, Color32(1, 2, 3, 0));
    b.SetPixel(1, 0, Color32(1, 2, 3, 1));
    b.SetPixel(2, 0, clBlack32);
    FillTransparentPixels(b, clWhite32);
    EXPECT_EQ(b.Pixel(0, 0), clWhite32);
    EXPECT_EQ(b.Pixel(1, 0), Color32(1, 2, 3, 1));
}

TEST(PixelOps, OperationsNotifyOnce)
{
    TBitmap32 b(4, 4, clWhite32);
    int changes = 0;
    b.OnChange = [&changes] { ++changes; };
    GrayscaleBitmap32(b);
    FadeBitmap32(b, clWhite32, 100);
    FloodFillBitmap32Points(b, { QPoint(0, 0), QPoint(1, 1) }, clRed32, 0);
    EXPECT_EQ(changes, 3);
}

TEST(Shrink, MakesRoomAboveWithExactGeometry)
{
    TBitmap32 b(283, 283, clBlack32);
    ShrinkBitmap32(b, 20, clWhite32);
    // c = 56, d = 66: the picture is 217 x 217 from x 33 to 250 and y 56 to 273.
    EXPECT_EQ(b.Size(), QSize(283, 283));
    EXPECT_EQ(b.Pixel(141, 55), clWhite32);
    EXPECT_EQ(b.Pixel(141, 56), clBlack32);
    EXPECT_EQ(b.Pixel(141, 272), clBlack32);
    EXPECT_EQ(b.Pixel(141, 273), clWhite32);
    EXPECT_EQ(b.Pixel(32, 141), clWhite32);
    EXPECT_EQ(b.Pixel(33, 141), clBlack32);
    EXPECT_EQ(b.Pixel(249, 141), clBlack32);
    EXPECT_EQ(b.Pixel(250, 141), clWhite32);
    TBitmap32 below(283, 283, clBlack32);
    ShrinkBitmap32(below, -20, clWhite32);
    EXPECT_EQ(below.Pixel(141, 9), clWhite32);
    EXPECT_EQ(below.Pixel(141, 10), clBlack32);
    EXPECT_EQ(below.Pixel(141, 226), clBlack32);
    EXPECT_EQ(below.Pixel(141, 227), clWhite32);
}

TEST(Titles, BandsOutsideGrowTheBitmapAndMoveThePicture)
{
    TFontData font;
    font.Name = QStringLiteral("DejaVu Sans");
    font.Size = 12;
    TBitmap32 above(283, 283, Color32(0, 0, 255));
    AddTitleToBitmap32(above, QString(), font, clWhite32, pnAboveSymbol, false, false);
    EXPECT_EQ(above.Size(), QSize(283, 353));
    EXPECT_EQ(above.Pixel(100, 69), clWhite32);
    EXPECT_EQ(above.Pixel(100, 70), Color32(0, 0, 255));
    EXPECT_EQ(above.Pixel(100, 352), Color32(0, 0, 255));

    TBitmap32 below(283, 283, Color32(0, 0, 255));
    AddTitleToBitmap32(below, QString(), font, clWhite32, pnBelowSymbol, false, true);
    EXPECT_EQ(below.Size(), QSize(283, 353));
    EXPECT_EQ(below.Pixel(100, 282), Color32(0, 0, 255));
    EXPECT_EQ(below.Pixel(100, 283), Raw(clWhite32) ^ 0x00FFFFFFu ? Color32(0, 0, 0) : clWhite32);
    EXPECT_EQ(below.Pixel(100, 300), clWhite32);
    EXPECT_EQ(below.Pixel(0, 300), Color32(0, 0, 0)); // the frame

    TBitmap32 none(10, 10, clBlack32);
    AddTitleToBitmap32(none, QStringLiteral("x"), font, clWhite32, pnNone, true, true);
    EXPECT_EQ(none.Size(), QSize(10, 10));
    EXPECT_EQ(CountColour(none, clBlack32), 100);
}

// A picture grown by a band shaped to its name: each pixel is the picture's where the picture
// lies, the band's colour in the band, and transparent beside whichever of the two is narrower,
// for bands wider and narrower than the picture, above it and below it.
TEST(Titles, AShapedBandGrowsThePictureAndLeavesNoPixelUnset)
{
    struct TCase
    {
        double Width;
        double Height;
        bool Above;
    };
    const TCase cases[] = {
        { 1.0, 0.4, false },
        { 1.25, 0.4, false },
        { 1.25, 1.5, true },
        { 0.5, 0.3, true },
        { 0.5, 2.0, false },
    };
    const TColor32 band = Color32(250, 240, 10);
    for (const TCase& c : cases) {
        SCOPED_TRACE(
            testing::Message() << c.Width << " x " << c.Height << (c.Above ? " above" : " below"));
        // Memory a picture of the grown size used before, left full of another colour.
        const TNameBandShape shape { c.Width, c.Height };
        const TNamedPictureLayout layout = NamedPictureLayout(QSize(40, 30), c.Above, shape);
        {
            TBitmap32 before(layout.Size.width(), layout.Size.height(), Color32(1, 2, 3));
        }
        TBitmap32 picture(40, 30);
        for (int y = 0; y < picture.Height(); ++y)
            for (int x = 0; x < picture.Width(); ++x)
                picture.SetPixel(x, y, Color32(x * 6, y * 8, 100));
        AddNameBandToBitmap32(picture, QString(), TFontData(), band, c.Above, shape, 1);
        ASSERT_EQ(picture.Size(), layout.Size);
        int wrong = 0;
        for (int y = 0; y < picture.Height(); ++y)
            for (int x = 0; x < picture.Width(); ++x) {
                const QPoint p(x, y);
                const TColor32 expected = layout.Picture.contains(p)
                    ? Color32((x - layout.Picture.left()) * 6, (y - layout.Picture.top()) * 8, 100)
                    : layout.Band.contains(p) ? band
                                              : clTransparent32;
                wrong += picture.Pixel(x, y) == expected ? 0 : 1;
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(Titles, TextIsDrawnInsideTheBandOnly)
{
    TFontData font;
    font.Name = QStringLiteral("DejaVu Sans");
    font.Size = 10;
    font.Color = 0x0000FF; // red as TColor
    TBitmap32 b(283, 283, clWhite32);
    AddTitleToBitmap32(b, QStringLiteral("Apple"), font, clWhite32, pnInSymbolTop, true, false);
    EXPECT_EQ(b.Size(), QSize(283, 283));
    QRect ink;
    for (int y = 0; y < 283; ++y)
        for (int x = 0; x < 283; ++x)
            if (b.Pixel(x, y) != clWhite32)
                ink = ink.united(QRect(x, y, 1, 1));
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_TRUE(QRect(5, 5, 273, 37).contains(ink)); // the top 47 rows less 5 each side
    EXPECT_GT(ink.height(), 15); // auto size made it large
    bool red = false;
    for (int y = ink.top(); y <= ink.bottom(); ++y)
        for (int x = ink.left(); x <= ink.right(); ++x)
            red = red || b.Pixel(x, y) == Color32(255, 0, 0);
    EXPECT_TRUE(red);
}

namespace {

// Where a title's ink lies inside the rectangle its band leaves for text.
struct TTitleInk
{
    QRect Bounds; // every pixel that is not the band's colour
    QRect Room; // the band less 5 pixels on every side
    // The widest run of columns without ink between the first and the last inked column of
    // the first line of ink (the rows down to the first row without ink).
    int WidestGapInFirstLine = 0;
};

TTitleInk InkOfTitle(const QString& title, TPrintSemioNames position, int points, bool autoSize,
    const QString& family = QStringLiteral("Arial"))
{
    TFontData font;
    font.Name = family;
    font.Size = points;
    TBitmap32 b(283, 283, clWhite32);
    AddTitleToBitmap32(b, title, font, clWhite32, position, autoSize, false);
    TTitleInk ink;
    const QRect band = TitleBandRect(283, 283, position);
    ink.Room = band.adjusted(5, 5, -5, -5);
    const auto inked = [&b](int x, int y) { return b.Pixel(x, y) != clWhite32; };
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = band.left(); x <= band.right(); ++x)
            if (inked(x, y))
                ink.Bounds |= QRect(x, y, 1, 1);
    if (ink.Bounds.isEmpty())
        return ink;
    int lineEnd = ink.Bounds.top();
    while (lineEnd <= ink.Bounds.bottom()) {
        bool any = false;
        for (int x = ink.Bounds.left(); x <= ink.Bounds.right() && !any; ++x)
            any = inked(x, lineEnd);
        if (!any)
            break;
        ++lineEnd;
    }
    int gap = 0;
    for (int x = ink.Bounds.left(); x <= ink.Bounds.right(); ++x) {
        bool any = false;
        for (int y = ink.Bounds.top(); y < lineEnd && !any; ++y)
            any = inked(x, y);
        gap = any ? 0 : gap + 1;
        ink.WidestGapInFirstLine = std::max(ink.WidestGapInFirstLine, gap);
    }
    return ink;
}

// The width of a word's ink over its height, whatever its size.
double WordShape(const QString& word, const QString& family = QStringLiteral("Arial"))
{
    QFont font(family);
    font.setPixelSize(200);
    QPainterPath path;
    path.addText(0, 0, font, word);
    return path.boundingRect().width() / path.boundingRect().height();
}

const TPrintSemioNames TitlePositions[]
    = { pnBelowSymbol, pnAboveSymbol, pnInSymbolTop, pnInBorderBottom };

} // namespace

// A tab pasted into a name parts its words as a blank does: the title prints exactly as with
// a blank, with a word's space between the words instead of none.
TEST(Titles, ATabPartsTheWordsAsABlankDoes)
{
    for (const TPrintSemioNames position : TitlePositions)
        for (const bool autoSize : { false, true }) {
            SCOPED_TRACE(
                testing::Message() << "position " << int(position) << " autoSize " << autoSize);
            TFontData font;
            font.Name = QStringLiteral("Arial");
            font.Size = 16;
            TBitmap32 tabbed(283, 283, clWhite32);
            AddTitleToBitmap32(tabbed, QStringLiteral("Wednesday\tswimming, Thursday\tmusic"), font,
                clWhite32, position, autoSize, false);
            TBitmap32 blanks(283, 283, clWhite32);
            AddTitleToBitmap32(blanks, QStringLiteral("Wednesday swimming, Thursday music"), font,
                clWhite32, position, autoSize, false);
            EXPECT_TRUE(tabbed.Image() == blanks.Image()) << "the tab prints unlike a blank";
            const TTitleInk ink
                = InkOfTitle(QStringLiteral("Wednesday\tswimming"), position, 16, autoSize);
            ASSERT_FALSE(ink.Bounds.isEmpty());
            EXPECT_GE(ink.WidestGapInFirstLine, 4) << "the words are glued together";
        }
}

// A word wider than the band is printed smaller until it stands whole inside it: its ink keeps
// clear of both sides of the band's room and has the word's own shape (a word cut at both
// sides would be as wide as the room and too low for its length). A name of many words that
// needs more lines than the band holds is made smaller too, and keeps inside the band.
TEST(Titles, ANameThatDoesNotFitItsBandIsPrintedSmallerUntilItStandsWhole)
{
    const QString longWord = QStringLiteral("Cuddlingwithmewithteddybearandblanketsnow");
    ASSERT_EQ(longWord.size(), 41);
    for (const TPrintSemioNames position : TitlePositions) {
        SCOPED_TRACE(testing::Message() << "position " << int(position));
        const TTitleInk word = InkOfTitle(longWord, position, 18, false);
        ASSERT_FALSE(word.Bounds.isEmpty());
        EXPECT_GT(word.Bounds.left(), word.Room.left()) << "cut at the left";
        EXPECT_LT(word.Bounds.right(), word.Room.right()) << "cut at the right";
        EXPECT_LE(std::abs((word.Bounds.left() - word.Room.left())
                      - (word.Room.right() - word.Bounds.right())),
            2)
            << "not centred";
        const double shape = double(word.Bounds.width()) / word.Bounds.height();
        EXPECT_NEAR(shape, WordShape(longWord), WordShape(longWord) * 0.1)
            << "the ink is not the whole word";

        const TTitleInk words = InkOfTitle(
            QStringLiteral("one two three four five six seven eight nine ten eleven twelve"),
            position, 18, false);
        ASSERT_FALSE(words.Bounds.isEmpty());
        EXPECT_TRUE(words.Room.contains(words.Bounds));
        EXPECT_GT(words.Bounds.top(), words.Room.top()) << "cut at the top";
        EXPECT_LT(words.Bounds.bottom(), words.Room.bottom()) << "cut at the bottom";
    }
}

// Short names whose line is higher than their band, in several fonts and sizes, at the sheet's
// size or sized to the band: every letter stands whole inside the band's room, with the tails
// of g, j, p and y, the dots of i and j and the dots over the A. A letter cut where the room
// ends inks the room's first or last row and leaves a word too low for its width.
TEST(Titles, LargeShortNamesKeepTheirTailsDotsAndAccentsInsideTheBand)
{
    const QString names[]
        = { QStringLiteral("dog"), QStringLiteral("pizza"), QStringLiteral("jumpy"),
              QStringLiteral("yoga"), QStringLiteral("\u00C4gypten"), QStringLiteral("bed") };
    const char* fonts[] = { "Arial", "DejaVu Sans", "Times New Roman", "Verdana" };
    for (const char* family : fonts)
        for (const int points : { 18, 40, 48, 60, 90 })
            for (const TPrintSemioNames position : TitlePositions)
                for (const bool autoSize : { false, true })
                    for (const QString& name : names) {
                        SCOPED_TRACE(testing::Message()
                            << family << " " << points << " pt, position " << int(position)
                            << (autoSize ? ", sized to the band, " : ", ") << name.toStdString());
                        const TTitleInk title = InkOfTitle(
                            name, position, points, autoSize, QString::fromLatin1(family));
                        ASSERT_FALSE(title.Bounds.isEmpty());
                        EXPECT_GT(title.Bounds.top(), title.Room.top()) << "cut at the top";
                        EXPECT_LT(title.Bounds.bottom(), title.Room.bottom())
                            << "cut at the bottom";
                        const double shape = WordShape(name, QString::fromLatin1(family));
                        const double ink = double(title.Bounds.width()) / title.Bounds.height();
                        EXPECT_NEAR(ink, shape, shape * 0.08) << "the ink is not the whole word";
                    }
}

TEST(RoundRect, OutlineGoesRoundThroughFourQuarterArcs)
{
    std::vector<QPointF> points;
    BuildRoundRectPoints(QRectF(0, 0, 100, 50), 20, points);
    ASSERT_FALSE(points.empty());
    EXPECT_NEAR(points.front().x(), 0, 1e-9); // left side, 10 above the bottom
    EXPECT_NEAR(points.front().y(), 40, 1e-9);
    EXPECT_NEAR(points.back().x(), 0, 1e-9); // ends on the left side, 10 below the top
    EXPECT_NEAR(points.back().y(), 10, 1e-9);
    for (const QPointF& p : points) {
        EXPECT_GE(p.x(), -1e-9);
        EXPECT_LE(p.x(), 100 + 1e-9);
        EXPECT_GE(p.y(), -1e-9);
        EXPECT_LE(p.y(), 50 + 1e-9);
    }
}

// Every name is drawn into every picture at once, whatever the picture's size, the font's size
// and the name's length: the search for a size ends for every value, and the picture keeps the
// size its band gives it.
TEST(Titles, EveryNameIsDrawnPromptlyIntoPicturesOfEverySize)
{
    const QString names[]
        = { QStringLiteral("pen"), QStringLiteral("Wednesday\tswimming, Thursday\tmusic"),
              QStringLiteral("mewithteddybearandblanketandpillowinbed"),
              QStringLiteral("word ").repeated(2000), QStringLiteral("x").repeated(10000) };
    const QSize pictures[]
        = { QSize(1, 1), QSize(12, 12), QSize(283, 283), QSize(1000, 40), QSize(40, 1000) };
    for (const QSize picture : pictures)
        for (const TPrintSemioNames position : TitlePositions)
            for (const int size : { 8, 48, 200 })
                for (const bool autoSize : { false, true })
                    for (const QString& name : names) {
                        SCOPED_TRACE(testing::Message()
                            << picture.width() << " x " << picture.height() << " position "
                            << int(position) << " at " << size << " pt, autoSize " << autoSize
                            << ", " << name.size() << " characters");
                        TFontData font;
                        font.Name = QStringLiteral("DejaVu Sans");
                        font.Size = size;
                        TBitmap32 b(picture.width(), picture.height(), clWhite32);
                        AddTitleToBitmap32(b, name, font, clWhite32, position, autoSize, false);
                        const bool outside = position == pnBelowSymbol || position == pnAboveSymbol;
                        EXPECT_EQ(b.Size(),
                            outside ? QSize(picture.width(), picture.height() * 5 / 4) : picture);
                    }
}

namespace {

// The runs of rows below the picture that hold dark ink: a name's lines.
int InkLinesBelow(const TBitmap32& bitmap, int pictureHeight)
{
    int lines = 0;
    bool open = false;
    for (int y = pictureHeight; y < bitmap.Height(); ++y) {
        bool ink = false;
        for (int x = 0; x < bitmap.Width() && !ink; ++x) {
            const QRgb pixel = bitmap.Image().pixel(x, y);
            ink = qAlpha(pixel) > 128 && qGray(pixel) < 128;
        }
        lines += ink && !open ? 1 : 0;
        open = ink;
    }
    return lines;
}

} // namespace

// A name drawn in the lines given stands in exactly those lines, also lines the band's own
// breaking would not give, at its font's size: the band's width does not break them again.
TEST(NameBands, ANameIsDrawnInTheLinesGivenAtItsSize)
{
    struct TCase
    {
        QString Name;
        std::vector<QString> Lines;
    };
    const TCase cases[] = {
        { u"face with spiral eyes"_s, { u"face with spiral"_s, u"eyes"_s } },
        { u"go to school"_s, { u"go"_s, u"to school"_s } },
        { u"brush your teeth"_s, { u"brush"_s, u"your"_s, u"teeth"_s } },
        { u"anguished face"_s, { u"anguished face"_s } },
    };
    TFontData font;
    font.Name = u"DejaVu Sans"_s;
    font.Size = 16;
    const double em = 16 * 96.0 / 72;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name.toStdString() + " in " + std::to_string(c.Lines.size()) + " lines");
        TBitmap32 picture(600, 400, clWhite32);
        QFont measured = font.ToQFont();
        measured.setPixelSize(int(em));
        const QFontMetricsF metrics(measured);
        double widest = 0;
        for (const QString& line : c.Lines)
            widest = std::max(widest, metrics.horizontalAdvance(line));
        // A band as wide as the widest line and as deep as the lines.
        const QRectF band(300 - widest / 2, 100, widest, metrics.height() * c.Lines.size());
        DrawNameBandLines(picture, band, c.Lines, font, 1);
        EXPECT_EQ(InkLinesBelow(picture, 90), int(c.Lines.size()));
    }
}

// A page repeats its names: in bands of one size a name is laid out once while a rendering cache
// is in use, and it draws exactly as it draws alone wherever its band stands, upright or
// turned, from the top or the bottom. A band of another size is laid out for its own size.
TEST(NameBands, ANameDrawsAlikeInEveryBandOfItsSizeWithOrWithoutARenderingCache)
{
    struct TCase
    {
        std::vector<QString> Lines;
        double Angle;
        bool FromTop;
    };
    const TCase cases[] = {
        { { u"apple"_s }, 0, false },
        { { u"brush your"_s, u"teeth"_s }, 0, true },
        { { u"man in business"_s, u"suit"_s, u"levitating"_s }, 90, false },
        { { u"Monday happy"_s }, 270, true },
    };
    TFontData font;
    font.Name = u"DejaVu Sans"_s;
    font.Size = 12;
    const QSizeF wide(120.5, 60.25);
    const QSizeF narrow(70, 60.25);
    // Bands at whole-pixel distances from the first: the same pixels, moved.
    const QPointF first(60.25, 70.5);
    const QPoint moves[] = { { 0, 0 }, { 260, 0 }, { 0, 210 }, { 260, 210 } };
    const auto drawn = [&](const TCase& c, QPoint move, QSizeF band) {
        TBitmap32 picture(700, 500, clWhite32);
        DrawNameBandLines(
            picture, QRectF(first + move, band), c.Lines, font, 1.25, c.Angle, c.FromTop);
        return picture.Image().copy(QRect(move, QSize(250, 200)));
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Lines.front().toStdString() + " at " + std::to_string(int(c.Angle)));
        const QImage alone = drawn(c, moves[0], wide);
        const QImage narrowAlone = drawn(c, moves[0], narrow);
        QImage white(alone.size(), alone.format());
        white.fill(Qt::white);
        ASSERT_NE(alone, white) << "nothing was drawn";
        EXPECT_NE(narrowAlone, alone);
        for (const QPoint move : moves)
            EXPECT_EQ(drawn(c, move, wide), alone) << "moved " << move.x() << ", " << move.y();
        const TUseRenderedPictureCache rendered;
        for (const QPoint move : moves)
            EXPECT_EQ(drawn(c, move, wide), alone)
                << "cached, moved " << move.x() << ", " << move.y();
        EXPECT_EQ(rendered.Cache().LayoutHits(), int(std::size(moves)) - 1);
        EXPECT_EQ(drawn(c, moves[3], narrow), narrowAlone);
    }
}
