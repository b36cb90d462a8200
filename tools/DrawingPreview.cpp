// Draws one picture of the vector drawing for looking at it: a row of 283 x 283 semio squares
// with each border style (rounded, the dashed ones dashed) on a page colour, then outline text
// at 0, 45 and 90 degrees, thick lines with their joins and arrow heads, and a star, balloon
// and ellipse with gradient fills.
//
// Usage: ordanix_drawing_preview FILE.png

#include "platform/graphics/OutlineText.h"
#include "source/drawing/UThickLines.h"
#include "source/sheets/UBorderLines.h"

#include <QGuiApplication>

#include <cstdio>

namespace {

// The side of each square on the page; both rows and all drawing functions rely on the same value.
constexpr int Side = 283;
constexpr int Gap = 16;
const TColor32 PageColor = Color32(236, 232, 222);

// A semio picture: a sky gradient with a sun, as the border lines get it from the renderer.
TBitmap32 SemioPicture()
{
    TBitmap32 b(Side, Side, clWhite32);
    const TColor32 sky[] = { Color32(120, 180, 255), Color32(230, 245, 255) };
    LinearGradientFillPolygon(
        b, MakeArrayOfFloatPointsFromRect(QRectF(0, 0, Side, Side)), clTransparent32, sky, -90);
    const TColor32 sun[] = { Color32(255, 250, 180), Color32(255, 200, 0), Color32(240, 120, 0) };
    // The centre 141.5 is half of 283, which keeps the sun in the middle; it must follow if Side
    // changes.
    RadialGradientFillCircle(b, { 141.5, 141.5 }, sun, 70);
    return b;
}

// Draws a picture at a place on the page. The draw mode belongs to the bitmap, so it is set on a
// copy and the caller's constant picture stays as it was; blending respects the alpha of its
// pixels.
void Put(TBitmap32& page, const TBitmap32& picture, int x, int y)
{
    TBitmap32 copy;
    copy.Assign(picture);
    copy.SetDrawMode(TDrawMode::dmBlend);
    copy.DrawTo(page, x, y);
}

// Each angle gets the same text area, 243 x 243 with a margin of 20, and the text names its angle,
// so the squares can be compared directly.
TBitmap32 TextSquare(double angle)
{
    TBitmap32 b(Side, Side, clWhite32);
    TTrueTypeFont font;
    font.SetSize(22);
    TText32 text;
    text.SetAngle(angle);
    text.Draw(b, QRectF(20, 20, Side - 40, Side - 40),
        QStringLiteral("Outline text at %1\u00b0").arg(angle), font, Color32(40, 40, 120),
        TTextAlignH::aCenter, TTextAlignV::aMiddle, false);
    // The border comes last so that it lies over the content.
    GlobalBorderLines().Draw(b, 16, 3, psSolid, Color32(40, 40, 120), PageColor);
    return b;
}

// Draws three lines at y = 50, 130 and 210. Line i takes entry i of each table, so three
// combinations of join, end and head appear, not all 27; the tables must keep the same length.
TBitmap32 LinesSquare()
{
    TBitmap32 b(Side, Side, clWhite32);
    const TJoinStyle joins[]
        = { TJoinStyle::jsMitered, TJoinStyle::jsRounded, TJoinStyle::jsBevelled };
    const TEndStyle ends[] = { TEndStyle::esButt, TEndStyle::esRounded, TEndStyle::esSquared };
    const TArrowHeadStyle heads[]
        = { TArrowHeadStyle::asThreePoint, TArrowHeadStyle::asCircle, TArrowHeadStyle::asDiamond };
    for (int i = 0; i < 3; ++i) {
        TLine32 line;
        const double y = 50 + i * 80;
        line.SetPoints(
            std::vector<QPointF> { { 25, y }, { 90, y - 30 }, { 150, y + 20 }, { 240, y - 10 } });
        line.SetJoinStyle(joins[i]);
        line.SetEndStyle(ends[i]);
        // Only the end of the line gets a head, which leaves the start free to show the end style.
        line.ArrowEnd().SetStyle(heads[i]);
        line.ArrowEnd().SetSize(22);
        line.ArrowEnd().SetColor(Color32(255, 210, 0));
        line.ArrowEnd().Pen().SetWidth(2);
        line.Draw(b, 12, Color32(20, 110, 60), Color32(0, 60, 20));
    }
    GlobalBorderLines().Draw(b, 0, 4, psDash, Color32(20, 110, 60), PageColor);
    return b;
}

TBitmap32 ShapesSquare()
{
    TBitmap32 b(Side, Side, clWhite32);
    const TColor32 star[] = { Color32(255, 255, 200), Color32(255, 120, 0) };
    const auto starPts = GetStarPoints({ 95, 95 }, 5, 30, 75);
    // The shadow must be drawn before the star, which then covers all but the offset part.
    DrawPolygonShadow(b, starPts, 6, 6, 5, Color32(0, 0, 0, 160), true, true);
    RadialGradientFillPolygon(b, starPts, 0, star);
    const auto balloon = GetBalloonPoints(QRectF(150, 30, 115, 80), TBalloonPos::bpBottomLeft);
    // With the winding rule, areas the outline goes round twice in the same direction stay filled.
    FillAndOutlinePolygon(b, balloon, TPolyFillMode::pfWinding, clWhite32, clBlack32);
    const TColor32 egg[] = { Color32(200, 230, 255), Color32(40, 80, 200) };
    RadialGradientFillEllipse(b, QRectF(150, 170, 110, 90), egg);
    GlobalBorderLines().Draw(b, 80, 6, psDashDotDot, Color32(200, 40, 40), PageColor);
    return b;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE.png\n", argv[0]);
        return 2;
    }
    const int columns = 5;
    // Two rows of five squares with a gap on all sides: 16 + 5 * 299 = 1511 wide and 16 + 2 * 299
    // = 614 high.
    TBitmap32 page(Gap + columns * (Side + Gap), Gap + 2 * (Side + Gap), PageColor);
    const TColor32 colours[] = { Color32(0, 0, 0), Color32(200, 30, 30), Color32(30, 120, 30),
        Color32(30, 60, 200), Color32(150, 40, 150) };
    // The loop value is border style, index into the colours and column at once. This needs the
    // styles to run from 0 to 4; psDash as 1, for example, is red and starts at x = 16 + 299 =
    // 315.
    for (int style = psSolid; style <= psDashDotDot; ++style) {
        TBitmap32 semio = SemioPicture();
        GlobalBorderLines().Draw(
            semio, 32, 10, TSemioItemBorderStyle(style), colours[style], PageColor);
        Put(page, semio, Gap + style * (Side + Gap), Gap);
    }
    // The order here is the order of the columns. The loop below reads as many entries as there
    // are columns, so both must change together.
    const TBitmap32 second[]
        = { TextSquare(0), TextSquare(45), TextSquare(90), LinesSquare(), ShapesSquare() };
    for (int i = 0; i < columns; ++i)
        Put(page, second[i], Gap + i * (Side + Gap), 2 * Gap + Side);
    // The format is fixed, so the file is a PNG whatever its name ends in.
    if (!page.Image().save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
