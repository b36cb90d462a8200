// Draws every drawing-object class on a page for looking at it: each shape with a gradient,
// a shadow and a turn, a picture object and the page's meta data and grid; below them lines
// with arrow heads and text, a Bezier curve, a wide band, a point, the text box, an icon, free
// text, the page's title and copyright lines, the simple arrow, the curly brace and semio
// objects (clock, timer, text, QR code, empty slot, photo, HTML text) drawn by the sheet
// renderer; a symbol-set semio needs the catalogue and is left out. The page is
// written in the drawing-object store, read back into a second page, and both are drawn side by
// side (left as made, right as read back) into one PNG.
//
// Usage: ordanix_creator_preview FILE.png [STORE.txt]

#include "source/creator/UDrawObjArrowBrace.h"
#include "source/creator/UDrawObjGraphic.h"
#include "source/creator/UDrawObjIcon.h"
#include "source/creator/UDrawObjLines.h"
#include "source/creator/UDrawObjRegistration.h"
#include "source/creator/UDrawObjShapes.h"
#include "source/creator/UDrawObjStore.h"
#include "source/creator/UDrawObjects3.h"
#include "source/creator/UDrawObjectsSemioKinds.h"
#include "source/drawing/URegisterIconFonts.h"
#include "source/sheets/USemioSheetItem.h"

#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <vector>

namespace {

// The height follows from the cells below: the last row of the lower part, Cell4(0, 4), starts at
// 450 + 4 * 140 = 1010 and ends at 1120, which leaves 30 below it. In width, column 3 ends at 20 +
// 3 * 155 + 140 = 625 of 640.
constexpr int PageWidth = 640;
constexpr int PageHeight = 1150;
constexpr int Gap = 16;

const TColor32 Sky = Color32(90, 160, 240);
const TColor32 Sun = Color32(255, 200, 40);
const TColor32 Leaf = Color32(60, 170, 90);
const TColor32 Berry = Color32(200, 40, 90);

// The cells of the upper part: three columns and three rows. The steps of 205 and 140 leave gaps
// of 25 and 30 around cells of 180 x 110. Cell(2, 2) ends at y = 410, so a fourth row would run
// into the lower part, which begins at 450.
QRectF Cell(int column, int row)
{
    return QRectF(20 + column * 205, 20 + row * 140, 180, 110);
}

// The cells of the lower part: four columns.
QRectF Cell4(int column, int row)
{
    return QRectF(20 + column * 155, 450 + row * 140, 140, 110);
}

// Gives seven points, 3 * 2 + 1, as two joined cubic curves need: the first, fourth and last lie
// on the middle line, the others pull to the top and bottom of the cell. A cell of 120 x 80 gives
// x = 0, 30, 60, 80, 80, 100, 120 with y = 40, 0, 80, 40, 0, 80, 40.
std::vector<QPointF> Wave(const QRectF& cell)
{
    const double h = cell.height() / 2;
    return { cell.topLeft() + QPointF(0, h), cell.topLeft() + QPointF(30, 0),
        cell.topLeft() + QPointF(60, 2 * h), cell.topLeft() + QPointF(cell.width() / 2 + 20, h),
        cell.topLeft() + QPointF(cell.width() - 40, 0),
        cell.topLeft() + QPointF(cell.width() - 20, 2 * h), cell.topRight() + QPointF(0, h) };
}

// Sets the look the filled objects share. It overwrites the border width and colour but leaves the
// border style alone, so a caller that wants another width or colour must set it after this call.
void Style(TDrawObjLayerBase& o, std::initializer_list<TColor32> colours, TFillStyle style)
{
    o.SetFillColors(colours);
    o.SetFillStyle(style);
    o.SetBorderWidth(3);
    o.SetBorderColor(Color32(30, 40, 60));
    o.SetShadowOffset(QPoint(6, 5));
    o.SetShadowColor(Color32FromRaw(0x99404040));
}

// A small landscape of 120 x 80, used by both the picture object and the photo semio: sky in the
// upper 60 rows, ground in the lower 20. The sun at (90, 25) with radius 16 reaches down to y = 41
// and so stays within the sky.
TBitmap32 Picture()
{
    TBitmap32 b(120, 80, clWhite32);
    const TColor32 sky[] = { Color32(120, 180, 255), Color32(230, 245, 255) };
    LinearGradientFillPolygon(
        b, MakeArrayOfFloatPointsFromRect(QRectF(0, 0, 120, 60)), clTransparent32, sky, -90);
    const TColor32 sun[] = { Color32(255, 250, 180), Color32(255, 170, 0) };
    RadialGradientFillCircle(b, { 90, 25 }, sun, 16);
    // The transparent outline colour leaves just the fill, so no line appears where ground and sky
    // meet.
    FillAndOutlinePolygon(b, MakeArrayOfFloatPointsFromRect(QRectF(0, 60, 120, 20)),
        TPolyFillMode::pfAlternate, Leaf, clTransparent32);
    return b;
}

// Declared here because MakePage calls it before its definition.
void MakeLinesTextsAndSemios(TLayerCollection& page);

// Fills an empty page. Add hands back the new object by reference and it is then set up in place;
// the order of the Add calls is the order of the objects in the collection.
void MakePage(TLayerCollection& page)
{
    auto& meta = page.Add<TDrawObjectMetaData>();
    meta.SetBackgroundColor32(Color32(246, 242, 232));
    meta.SetDisplayName(QStringLiteral("Preview page"));

    auto& rectangle = page.Add<TDrawObjRectangle>();
    // The cell is shrunk to 150 x 90 to make room for the turn: at 12 degrees the shape spans
    // about 165 x 119, a few pixels into the gap of 30 between the rows.
    rectangle.Position(Cell(0, 0).adjusted(15, 10, -15, -10), 12);
    rectangle.SetRounded(true);
    Style(rectangle, { Sky, Sun }, TFillStyle::fsGradiant);
    rectangle.SetText(QStringLiteral("Rectangle\nturned 12\u00b0"));
    rectangle.Font().SetSize(12);

    auto& balloon = page.Add<TDrawObjEllipse>();
    balloon.Position(Cell(1, 0).adjusted(10, 0, -10, -20), 0);
    balloon.SetBalloonPos(TBalloonPos::bpBottomLeft);
    Style(balloon, { clWhite32, Sky }, TFillStyle::fsRadial);
    balloon.SetText(QStringLiteral("Balloon"));
    balloon.Font().SetSize(14);

    auto& arc = page.Add<TDrawObjArc>();
    // Taking 35 off both sides turns the 180 x 110 cell into a square of 110 x 110, so the arc is
    // part of a circle and not of an ellipse.
    arc.Position(Cell(2, 0).adjusted(35, 0, -35, 0), -20);
    arc.SetAngleStart(60);
    arc.SetAngleEnd(10);
    Style(arc, { Sun, Berry }, TFillStyle::fsGradiant);

    auto& diamond = page.Add<TDrawObjDiamond>();
    diamond.Position(Cell(0, 1), 8);
    Style(diamond, { Leaf, Sun }, TFillStyle::fsRadial);
    diamond.SetText(QStringLiteral("Diamond"));

    auto& polygon = page.Add<TDrawObjPolygon>();
    polygon.Position(Cell(1, 1).adjusted(40, 0, -40, 0), 6);
    // This object is turned in two ways, by the angle given to Position and by a separate Rotate
    // on the placed shape.
    polygon.Rotate(15);
    Style(polygon, { Berry, Sun }, TFillStyle::fsGradiant);

    auto& star = page.Add<TDrawObjStar>();
    // The star is placed by its centre and radii instead of a rectangle. The outer radius of 55 is
    // half the cell height of 110, so the star just fits.
    star.Position(Cell(2, 1).center(), 22, 55, 7, 10);
    Style(star, { Sun, Berry }, TFillStyle::fsRadial);

    auto& arrow = page.Add<TDrawObjArrow>();
    arrow.Position(Cell(0, 2).adjusted(10, 15, -10, -15), 25);
    Style(arrow, { Leaf, Sky }, TFillStyle::fsGradiant);

    auto& graphic = page.Add<TDrawObjGraphic>();
    graphic.SetPicture(Picture());
    // The picture has sides of 120 to 80 (1.5) and the cell 180 to 110 (about 1.64), so the
    // drawing also shows how the object fits a picture into a frame of another ratio.
    graphic.Position(Cell(1, 2), -15);

    auto& plain = page.Add<TDrawObjRectangle>();
    plain.Position(Cell(2, 2).adjusted(20, 20, -20, -20), -30);
    // The leading 0x80 is the alpha part, about half opaque, so the page colour shows through the
    // fill.
    Style(plain, { Color32FromRaw(0x80C82850) }, TFillStyle::fsPlain);
    plain.SetBorderStyle(psDash);
    plain.SetText(QStringLiteral("See-through, dashed"));

    MakeLinesTextsAndSemios(page);
}

// Adds the lower part of the page in the four-column cells. Besides filling the page it sets the
// print text font in the shared semio services, which stays in force for the rest of the run.
void MakeLinesTextsAndSemios(TLayerCollection& page)
{
    auto& line = page.Add<TDrawObjLine>();
    const QRectF l = Cell4(0, 0);
    // The points run from right to left, (160, 560), (90, 505), (20, 480). Text that simply
    // followed this direction would stand on its head, so the label below shows whether it is
    // turned to be readable.
    line.Position(
        std::vector<QPointF> { l.bottomRight(), l.center(), l.topLeft() + QPointF(0, 30) });
    line.SetBorderWidth(3);
    line.SetBorderColor(Berry);
    line.ArrowStart().SetStyle(TArrowHeadStyle::asThreePoint);
    line.ArrowStart().SetSize(16);
    // The head has a colour of its own, apart from the line's border colour, so both are set to
    // match.
    line.ArrowStart().SetColor(Berry);
    line.ArrowEnd().SetStyle(TArrowHeadStyle::asCircle);
    line.ArrowEnd().SetColor(Sun);
    line.SetText(QStringLiteral("reads left to right"));
    line.Font().SetSize(10);

    auto& curve = page.Add<TDrawObjBezier>();
    curve.Position(Wave(Cell4(1, 0)));
    curve.SetBorderWidth(4);
    curve.SetBorderColor(Sky);
    curve.ArrowEnd().SetStyle(TArrowHeadStyle::asDiamond);
    curve.ArrowEnd().SetColor(Sky);

    auto& band = page.Add<TDrawObjWideBezier>();
    // The cell is shrunk before the wave is laid out because the band is 18 wide and reaches 9 to
    // either side of its curve.
    band.Position(Wave(Cell4(2, 0).adjusted(10, 15, -10, -15)));
    band.SetFillWidth(18);
    Style(band, { Leaf, Sun }, TFillStyle::fsGradiant);

    auto& point = page.Add<TDrawObjPoint>();
    point.Position(Cell4(3, 0).center());
    point.SetRadius(22);
    point.SetFillColors({ Berry });

    auto& box = page.Add<TDrawObjText>();
    box.Position(Cell4(0, 1), 0);
    box.SetText(QStringLiteral("A text box\nwith two lines"));
    box.Font().SetSize(13);

    // No text is set for this icon, so the glyph is the one the class starts with; the next icon
    // names its glyph.
    auto& icon = page.Add<TDrawObjIcon>();
    icon.Position(Cell4(1, 1), 0);
    Style(icon, { Sky, Leaf }, TFillStyle::fsGradiant);

    auto& mirrored = page.Add<TDrawObjIcon>();
    const QRectF m = Cell4(2, 1);
    // Built from the top right to the bottom left corner, this rectangle has a width of -140. The
    // negative width is what mirrors the icon; normalizing the rectangle would lose it.
    mirrored.Position(QRectF(m.topRight(), m.bottomLeft()), 20);
    mirrored.SetText(QStringLiteral("fa-car"));
    Style(mirrored, { Berry }, TFillStyle::fsPlain);

    auto& free = page.Add<TDrawObjTextEx>();
    free.Position(Cell4(3, 1), 0);
    free.SetFontName(QStringLiteral("Times New Roman"));
    free.SetText(QStringLiteral("Free"));
    Style(free, { Sun, Berry }, TFillStyle::fsGradiant);

    auto& title = page.Add<TDrawObjTextTitle>();
    title.Position(Cell4(0, 2).adjusted(0, 20, 0, -40), 0);
    title.SetFillColors({ Color32(30, 40, 60) });
    title.SetPadding(2);

    auto& copyright = page.Add<TDrawObjTextCopyright>();
    // The right edge is moved by one column step of 155, so the line is 295 wide and ends with the
    // second column at x = 315. It covers y = 810 to 840, below the title, which ends at 800.
    copyright.Position(Cell4(0, 2).adjusted(0, 80, 155, 0), 0);
    copyright.SetFillColors({ Color32(30, 40, 60) });
    copyright.SetPadding(4);

    auto& arrow = page.Add<TDrawObjSimpleArrow>();
    arrow.Position(Cell4(2, 2).adjusted(0, 10, 0, -10), -20);
    Style(arrow, { Sun, Berry }, TFillStyle::fsGradiant);

    auto& brace = page.Add<TDrawObjCurlyBrace>();
    brace.Position(Cell4(3, 2).adjusted(45, 0, -45, 0), 0);
    brace.SetBorderWidth(4);
    brace.SetBorderColor(Leaf);

    auto& clock = page.Add<TDrawObjectsSemioClock>();
    clock.Position(Cell4(0, 3), 0);
    auto& timer = page.Add<TDrawObjectsSemioTimeTimer>();
    timer.Position(Cell4(1, 3), 0);
    // A text item holds its words in the extra info and is drawn in the print text font.
    DrawObjectsSemioServices().PrintTextFont = [] {
        // The font is not part of the text item but is asked for through this service. Both pages
        // are therefore drawn with the same font, and it must be set before they are painted.
        TFontData font;
        font.Name = QStringLiteral("Arial");
        font.Size = 28;
        return font;
    };
    auto& text = page.Add<TDrawObjectsSemioText>();
    // SemioTextSetText changes the string in place, so it starts from the base code, receives the
    // words and is only then handed to the item. The HTML item below follows the same order.
    QString words = SemioCodeUserPicture;
    TSemioSheetItem::SemioTextSetText(words, QStringLiteral("Break fast"));
    text.SetSemioExtraInfo(words);
    text.Position(Cell4(2, 3), 0);
    auto& qr = page.Add<TDrawObjectsSemio>();
    // The QR code has no class of its own here: the general semio class becomes one through its
    // number, and the text is what the code holds.
    qr.SetSemioNr(SEMIONR_QRCODE);
    qr.SetText(QStringLiteral("https://example.org/"));
    qr.Position(Cell4(3, 3).adjusted(0, 0, -50, 0), 0);
    auto& photo = page.Add<TDrawObjectsSemioPhoto>();
    photo.SetPhoto(Picture());
    photo.Position(Cell4(0, 4), 0);
    auto& html = page.Add<TDrawObjectsSemioHtml>();
    QString rich = SemioCodeUserPicture;
    TSemioSheetItem::SemioTextSetText(rich, QStringLiteral("<b>Lunch</b> at <i>twelve</i>"));
    html.SetSemioExtraInfo(rich);
    html.Position(Cell4(1, 4), 0);
    auto& empty = page.Add<TDrawObjectsSemioEmpty>();
    // Shares the cell with the QR code, which was cut to 90 wide and ends at x = 575. This slot
    // takes x = 580 to 625, leaving 5 between them.
    empty.Position(Cell4(3, 3).adjusted(95, 30, 0, -30), 0);
}

void AddGrid(TLayerCollection& page)
{
    auto& grid = page.Add<TGridLayer>();
    grid.SetGridSize(50);
}

} // namespace

int main(int argc, char** argv)
{
    // Needed before fonts and text are used. It also removes Qt's own options from argv, so the
    // arguments are counted after it.
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "Usage: %s FILE.png [STORE.txt]\n", argv[0]);
        return 2;
    }
    // The classes must be registered before the store is read, because the reader has to create
    // objects from what the store names.
    RegisterDrawObjClasses();
    RegisterDrawObjects3Classes();
    RegisterDrawObjectsSemioClasses();
    RegisterIconFonts(); // the glyphs come from ORDANIX_RESOURCES or the program's folder

    TLayerCollection made;
    made.SetViewBitmapSize(QSize(PageWidth, PageHeight));
    MakePage(made);
    QByteArray store;
    // Saved before the grid is added, so the store holds just the objects of MakePage.
    SaveDrawObjectsToStream(made, store);

    TLayerCollection read;
    read.SetViewBitmapSize(QSize(PageWidth, PageHeight));
    TStoreReadReport report;
    const int count = LoadDrawObjectsFromStream(read, store, {}, &report);
    // Written again, the page read back must not change any more.
    QByteArray second;
    // The comparison is between the text written from the first page read back and the text
    // written from the second, not with the original store. The third page serves this check alone
    // and is not drawn.
    SaveDrawObjectsToStream(read, second);
    TLayerCollection third;
    LoadDrawObjectsFromStream(third, second);
    QByteArray again;
    SaveDrawObjectsToStream(third, again);
    // Both pages get the same grid after the last save, so it shows in the picture on either side
    // without entering a store.
    AddGrid(made);
    AddGrid(read);

    // Two pages with a gap around and between them: 2 * 640 + 3 * 16 = 1328 wide and 1150 + 2 * 16
    // = 1182 high. The right page starts at 2 * 16 + 640 = 672.
    TBitmap32 picture(2 * PageWidth + 3 * Gap, PageHeight + 2 * Gap, Color32(60, 60, 70));
    made.SetViewport(1, QPoint(Gap, Gap));
    made.PaintTo(picture);
    read.SetViewport(1, QPoint(2 * Gap + PageWidth, Gap));
    read.PaintTo(picture);
    if (!picture.Image().save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "Cannot write %s\n", argv[1]);
        return 1;
    }
    if (argc > 2) {
        QFile file(QString::fromLocal8Bit(argv[2]));
        // A short write counts as a failure too. The picture has already been saved at this point
        // and stays.
        if (!file.open(QIODevice::WriteOnly) || file.write(store) != store.size()) {
            std::fprintf(stderr, "Cannot write %s\n", argv[2]);
            return 1;
        }
    }
    // One is taken off because the grid was added to the page after saving. Differences and read
    // messages are only printed; the exit code reports wrong usage (2) or a file that cannot be
    // written (1).
    std::printf("%d objects read back of %d written (%lld bytes); %s\n", count, made.Count() - 1,
        static_cast<long long>(store.size()),
        again == second ? "the second and third generation are equal byte for byte"
                        : "the second and third generation differ");
    for (const QString& message : report.Messages)
        std::printf("  %s\n", qPrintable(message));
    return 0;
}
