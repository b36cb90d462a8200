// Draws every drawing-object class on a page for looking at it: each shape with a gradient,
// a shadow and a turn, a picture object and the page's meta data and grid. The page is written
// in the drawing-object store, read back into a second page, and both are drawn side by side
// (left as made, right as read back) into one PNG.
//
// Usage: ordanix_creator_preview FILE.png [STORE.txt]

#include "source/creator/UDrawObjGraphic.h"
#include "source/creator/UDrawObjRegistration.h"
#include "source/creator/UDrawObjShapes.h"
#include "source/creator/UDrawObjStore.h"
#include "source/creator/UDrawObjects3.h"

#include <QFile>
#include <QGuiApplication>

#include <cstdio>

namespace {

constexpr int PageWidth = 640;
constexpr int PageHeight = 450;
constexpr int Gap = 16;

const TColor32 Sky = Color32(90, 160, 240);
const TColor32 Sun = Color32(255, 200, 40);
const TColor32 Leaf = Color32(60, 170, 90);
const TColor32 Berry = Color32(200, 40, 90);

QRectF Cell(int column, int row)
{
    return QRectF(20 + column * 205, 20 + row * 140, 180, 110);
}

void Style(TDrawObjLayerBase& o, std::initializer_list<TColor32> colours, TFillStyle style)
{
    o.SetFillColors(colours);
    o.SetFillStyle(style);
    o.SetBorderWidth(3);
    o.SetBorderColor(Color32(30, 40, 60));
    o.SetShadowOffset(QPoint(6, 5));
    o.SetShadowColor(Color32FromRaw(0x99404040));
}

TBitmap32 Picture()
{
    TBitmap32 b(120, 80, clWhite32);
    const TColor32 sky[] = { Color32(120, 180, 255), Color32(230, 245, 255) };
    LinearGradientFillPolygon(
        b, MakeArrayOfFloatPointsFromRect(QRectF(0, 0, 120, 60)), clTransparent32, sky, -90);
    const TColor32 sun[] = { Color32(255, 250, 180), Color32(255, 170, 0) };
    RadialGradientFillCircle(b, { 90, 25 }, sun, 16);
    FillAndOutlinePolygon(b, MakeArrayOfFloatPointsFromRect(QRectF(0, 60, 120, 20)),
        TPolyFillMode::pfAlternate, Leaf, clTransparent32);
    return b;
}

void MakePage(TLayerCollection& page)
{
    auto& meta = page.Add<TDrawObjectMetaData>();
    meta.SetBackgroundColor32(Color32(246, 242, 232));
    meta.SetDisplayName(QStringLiteral("Preview page"));

    auto& rectangle = page.Add<TDrawObjRectangle>();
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
    polygon.Rotate(15);
    Style(polygon, { Berry, Sun }, TFillStyle::fsGradiant);

    auto& star = page.Add<TDrawObjStar>();
    star.Position(Cell(2, 1).center(), 22, 55, 7, 10);
    Style(star, { Sun, Berry }, TFillStyle::fsRadial);

    auto& arrow = page.Add<TDrawObjArrow>();
    arrow.Position(Cell(0, 2).adjusted(10, 15, -10, -15), 25);
    Style(arrow, { Leaf, Sky }, TFillStyle::fsGradiant);

    auto& graphic = page.Add<TDrawObjGraphic>();
    graphic.SetPicture(Picture());
    graphic.Position(Cell(1, 2), -15);

    auto& plain = page.Add<TDrawObjRectangle>();
    plain.Position(Cell(2, 2).adjusted(20, 20, -20, -20), -30);
    Style(plain, { Color32FromRaw(0x80C82850) }, TFillStyle::fsPlain);
    plain.SetBorderStyle(psDash);
    plain.SetText(QStringLiteral("See-through, dashed"));
}

void AddGrid(TLayerCollection& page)
{
    auto& grid = page.Add<TGridLayer>();
    grid.SetGridSize(50);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "Usage: %s FILE.png [STORE.txt]\n", argv[0]);
        return 2;
    }
    RegisterDrawObjClasses();
    RegisterDrawObjects3Classes();

    TLayerCollection made;
    made.SetViewBitmapSize(QSize(PageWidth, PageHeight));
    MakePage(made);
    QByteArray store;
    SaveDrawObjectsToStream(made, store);

    TLayerCollection read;
    read.SetViewBitmapSize(QSize(PageWidth, PageHeight));
    TStoreReadReport report;
    const int count = LoadDrawObjectsFromStream(read, store, {}, &report);
    // Written again, the page read back must not change any more.
    QByteArray second;
    SaveDrawObjectsToStream(read, second);
    TLayerCollection third;
    LoadDrawObjectsFromStream(third, second);
    QByteArray again;
    SaveDrawObjectsToStream(third, again);
    AddGrid(made);
    AddGrid(read);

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
        if (!file.open(QIODevice::WriteOnly) || file.write(store) != store.size()) {
            std::fprintf(stderr, "Cannot write %s\n", argv[2]);
            return 1;
        }
    }
    std::printf("%d objects read back of %d written (%lld bytes); %s\n", count, made.Count() - 1,
        static_cast<long long>(store.size()),
        again == second ? "the second and third generation are equal byte for byte"
                        : "the second and third generation differ");
    for (const QString& message : report.Messages)
        std::printf("  %s\n", qPrintable(message));
    return 0;
}
