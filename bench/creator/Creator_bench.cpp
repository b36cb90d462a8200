// Drawing-object speed, each against a simple baseline measured in the same run:
// - writing and reading 1,000 rectangles, against writing and splitting as many key=value
//   lines (target: within 10 times the split);
// - reading a page of 1,000 objects of the usual kinds into objects, against reading its text
//   alone into name/value lists (the objects paint when first shown);
// - a 1024 x 1024 picture block written and read, against zlib alone on the same pixels
//   (targets: under 400 ms to write, under 80 ms to read);
// - DrawTo of 500 shapes into an A4 workspace (1050 x 1485), against QPainter filling and
//   stroking the same outlines (target: under 150 ms);
// - a hit test per object (lines, curves, bands, icons, arrows, braces), against
//   QPainterPath::contains on the object's raw outline (target: under 50 us);
// - laying out an icon glyph's outlines, against taking them from the cache (target: under
//   5 ms);
// - reading 100 semio objects with their rendering left for the pass before painting, against
//   the same store with rectangles in their place (target: under 100 ms);
// - laying out a Copyright object's credit of 2,000 words in a 300 x 100 box, against one of
//   200 words (target: about 10 times: the time grows with the credit's length, not faster)
//   and against measuring its words alone.

#include "source/creator/UDrawObjArrowBrace.h"
#include "source/creator/UDrawObjIcon.h"
#include "source/creator/UDrawObjLines.h"
#include "source/creator/UDrawObjRegistration.h"
#include "source/creator/UDrawObjShapes.h"
#include "source/creator/UDrawObjStore.h"
#include "source/creator/UDrawObjects3.h"
#include "source/creator/UDrawObjectsSemioKinds.h"
#include "source/drawing/URegisterIconFonts.h"
#include "source/sheets/USemioSheetItem.h"

#include "bench/support/BenchTimes.h"

#include <benchmark/benchmark.h>

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// ---- 1,000 rectangles -----------------------------------------------------------------------

const QByteArray& RectanglesStore()
{
    static const QByteArray store = [] {
        TLayerCollection c;
        std::mt19937 random(7);
        std::uniform_real_distribution<double> at(0, 900);
        for (int i = 0; i < 1000; ++i) {
            auto& r = c.Add<TDrawObjRectangle>();
            r.Position(
                QRectF(at(random), at(random), 40 + i % 60, 30 + i % 40), i % 7 == 0 ? 15 : 0);
            r.SetFillColors({ Color32FromRaw(0xFF000000u | std::uint32_t(random())) });
            r.SetBorderWidth(1 + i % 4);
            if (i % 5 == 0)
                r.SetText(QStringLiteral("Item %1").arg(i));
        }
        QByteArray out;
        SaveDrawObjectsToStream(c, out);
        return out;
    }();
    return store;
}

void BM_WriteAndRead1000Rectangles(benchmark::State& state)
{
    TLayerCollection source;
    LoadDrawObjectsFromStream(source, RectanglesStore());
    for (auto _ : state) {
        QByteArray out;
        SaveDrawObjectsToStream(source, out);
        TLayerCollection read;
        benchmark::DoNotOptimize(LoadDrawObjectsFromStream(read, out));
    }
}
BENCHMARK(BM_WriteAndRead1000Rectangles)->Unit(benchmark::kMillisecond);

void BM_KeyValueLinesOf1000Rectangles(benchmark::State& state)
{
    const QList<QByteArray> lines = RectanglesStore().split('\n');
    for (auto _ : state) {
        QByteArray out;
        for (const QByteArray& line : lines) {
            out.append(line);
            out.append('\n');
        }
        std::vector<std::pair<QByteArray, QByteArray>> pairs;
        for (const QByteArray& line : out.split('\n')) {
            const qsizetype eq = line.indexOf('=');
            pairs.emplace_back(line.left(eq), line.mid(eq + 1));
        }
        benchmark::DoNotOptimize(pairs.size());
    }
}
BENCHMARK(BM_KeyValueLinesOf1000Rectangles)->Unit(benchmark::kMillisecond);

// ---- a page of 1,000 objects ------------------------------------------------------------------

// Rectangles, ellipses, texts, lines and stars spread over an A4 page, some of them turned.
const QByteArray& ThousandObjectPage()
{
    static const QByteArray store = [] {
        TLayerCollection c;
        std::mt19937 random(13);
        std::uniform_real_distribution<double> at(0, 950);
        for (int i = 0; i < 1000; ++i) {
            const QRectF box(at(random), at(random) * 1.45, 30 + i % 70, 25 + i % 50);
            TDrawObjLayerBase* o = nullptr;
            switch (i % 5) {
            case 0: {
                auto& r = c.Add<TDrawObjRectangle>();
                r.Position(box, i % 3 == 0 ? 15 : 0);
                r.SetText(QStringLiteral("Word %1").arg(i));
                o = &r;
                break;
            }
            case 1: {
                auto& e = c.Add<TDrawObjEllipse>();
                e.Position(box, 0);
                o = &e;
                break;
            }
            case 2: {
                auto& t = c.Add<TDrawObjText>();
                t.Position(box, 0);
                t.SetText(QStringLiteral("Text %1").arg(i));
                o = &t;
                break;
            }
            case 3: {
                auto& l = c.Add<TDrawObjLine>();
                l.Position(std::vector<QPointF> { box.topLeft(), box.bottomRight() });
                o = &l;
                break;
            }
            default: {
                auto& s = c.Add<TDrawObjStar>();
                s.Position(box.center(), 10, 30, 7, 0);
                o = &s;
                break;
            }
            }
            o->SetFillColors({ Color32FromRaw(0xFF000000u | std::uint32_t(random())) });
        }
        QByteArray out;
        SaveDrawObjectsToStream(c, out);
        return out;
    }();
    return store;
}

void BM_Read1000ObjectPage(benchmark::State& state)
{
    for (auto _ : state) {
        TLayerCollection read;
        benchmark::DoNotOptimize(LoadDrawObjectsFromStream(read, ThousandObjectPage()));
    }
}
BENCHMARK(BM_Read1000ObjectPage)->Unit(benchmark::kMillisecond);

void BM_Read1000ObjectPageText(benchmark::State& state)
{
    for (auto _ : state) {
        std::size_t lines = 0;
        ScanDrawObjectsToLists(ThousandObjectPage(),
            [&](const TStoreValueList& list) { lines += list.Items().size(); });
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BM_Read1000ObjectPageText)->Unit(benchmark::kMillisecond);

// ---- a 1024 x 1024 picture --------------------------------------------------------------------

// A photograph-like picture: smooth colours with a little noise.
const TBitmap32& Picture()
{
    static const TBitmap32 picture = [] {
        TBitmap32 b(1024, 1024);
        std::mt19937 random(3);
        for (int y = 0; y < 1024; ++y)
            for (int x = 0; x < 1024; ++x) {
                const int noise = int(random() % 9) - 4;
                b.SetPixel(x, y,
                    Color32(std::uint8_t(std::clamp(x / 4 + noise, 0, 255)),
                        std::uint8_t(std::clamp(y / 4 + noise, 0, 255)),
                        std::uint8_t(std::clamp((x + y) / 8 + noise, 0, 255))));
            }
        return b;
    }();
    return picture;
}

QByteArray RawPicture()
{
    QByteArray raw(8, '\0');
    const std::int32_t size[2] = { 1024, 1024 };
    std::memcpy(raw.data(), size, 8);
    raw.append(reinterpret_cast<const char*>(Picture().Bits()), 1024 * 1024 * 4);
    return raw;
}

void BM_WritePictureBlock1024(benchmark::State& state)
{
    for (auto _ : state) {
        QByteArray out;
        WritePictureBlock(Picture(), out);
        benchmark::DoNotOptimize(out.size());
    }
}
BENCHMARK(BM_WritePictureBlock1024)->Unit(benchmark::kMillisecond);

void BM_ZlibCompress1024(benchmark::State& state)
{
    const QByteArray raw = RawPicture();
    QByteArray packed(qsizetype(compressBound(uLong(raw.size()))), '\0');
    for (auto _ : state) {
        uLongf size = uLongf(packed.size());
        compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
            reinterpret_cast<const Bytef*>(raw.constData()), uLong(raw.size()), 9);
        benchmark::DoNotOptimize(size);
    }
}
BENCHMARK(BM_ZlibCompress1024)->Unit(benchmark::kMillisecond);

void BM_ReadPictureBlock1024(benchmark::State& state)
{
    QByteArray block;
    WritePictureBlock(Picture(), block);
    std::vector<QByteArrayView> lines;
    for (qsizetype at = 0; at < block.size();) {
        const qsizetype end = block.indexOf('\n', at);
        lines.push_back(QByteArrayView(block).sliced(at, end - at));
        at = end + 1;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadPictureBlock(lines).Width());
}
BENCHMARK(BM_ReadPictureBlock1024)->Unit(benchmark::kMillisecond);

void BM_ZlibUncompress1024(benchmark::State& state)
{
    const QByteArray raw = RawPicture();
    QByteArray packed(qsizetype(compressBound(uLong(raw.size()))), '\0');
    uLongf packedSize = uLongf(packed.size());
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
        reinterpret_cast<const Bytef*>(raw.constData()), uLong(raw.size()), 9);
    QByteArray out(raw.size(), '\0');
    for (auto _ : state) {
        uLongf size = uLongf(out.size());
        uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
            reinterpret_cast<const Bytef*>(packed.constData()), packedSize);
        benchmark::DoNotOptimize(size);
    }
}
BENCHMARK(BM_ZlibUncompress1024)->Unit(benchmark::kMillisecond);

// ---- 500 shapes on an A4 workspace ----------------------------------------------------------

struct TShapes
{
    TLayerCollection Layers;
    std::vector<TDrawObjLayerBase*> Objects;
};

TShapes& Shapes()
{
    static const std::unique_ptr<TShapes> shapes = [] {
        auto s = std::make_unique<TShapes>();
        std::mt19937 random(5);
        std::uniform_real_distribution<double> at(0, 950);
        for (int i = 0; i < 500; ++i) {
            const QRectF box(at(random), at(random) * 1.45, 30 + i % 70, 25 + i % 50);
            TDrawObjLayerBase* o = nullptr;
            switch (i % 5) {
            case 0:
                o = &s->Layers.Add<TDrawObjRectangle>();
                static_cast<TDrawObjRectangle*>(o)->Position(box, i % 30);
                break;
            case 1:
                o = &s->Layers.Add<TDrawObjEllipse>();
                static_cast<TDrawObjEllipse*>(o)->Position(box, 0);
                break;
            case 2:
                o = &s->Layers.Add<TDrawObjPolygon>();
                static_cast<TDrawObjPolygon*>(o)->Position(box, 6);
                break;
            case 3:
                o = &s->Layers.Add<TDrawObjStar>();
                static_cast<TDrawObjStar*>(o)->Position(box.center(), 10, 30, 7, 0);
                break;
            default:
                o = &s->Layers.Add<TDrawObjArrow>();
                static_cast<TDrawObjArrow*>(o)->Position(box, i % 40);
                break;
            }
            o->SetFillColors({ Color32FromRaw(0xFF000000u | std::uint32_t(random())),
                Color32FromRaw(0xFF000000u | std::uint32_t(random())) });
            o->SetFillStyle(i % 3 == 0 ? TFillStyle::fsGradiant : TFillStyle::fsPlain);
            s->Objects.push_back(o);
        }
        return s;
    }();
    return *shapes;
}

void BM_DrawTo500Shapes(benchmark::State& state)
{
    TBitmap32 page(1050, 1485, clWhite32);
    for (auto _ : state)
        for (const TDrawObjLayerBase* o : Shapes().Objects)
            o->DrawTo(page, QPointF(0, 0), 1);
}
BENCHMARK(BM_DrawTo500Shapes)->Unit(benchmark::kMillisecond);

void BM_QPainter500Paths(benchmark::State& state)
{
    TBitmap32 page(1050, 1485, clWhite32);
    std::vector<QPolygonF> outlines;
    for (const TDrawObjLayerBase* o : Shapes().Objects) {
        const TArrayOfFloatPoint points = o->GetOutline();
        outlines.emplace_back(QList<QPointF>(points.begin(), points.end()));
    }
    for (auto _ : state) {
        QPainter painter(&page.MutableImage());
        painter.setRenderHint(QPainter::Antialiasing);
        for (std::size_t i = 0; i < outlines.size(); ++i) {
            painter.setBrush(ToQColor(Shapes().Objects[i]->GetFillColor()));
            painter.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.drawPolygon(outlines[i]);
        }
    }
}
BENCHMARK(BM_QPainter500Paths)->Unit(benchmark::kMillisecond);

// ---- hit tests ------------------------------------------------------------------------------

struct THitObjects
{
    TLayerCollection Layers;
    std::vector<TDrawObjLayerBase*> Objects;
    std::vector<QPointF> Probes; // page points near and inside the objects
};

THitObjects& HitObjects()
{
    static const std::unique_ptr<THitObjects> objects = [] {
        auto h = std::make_unique<THitObjects>();
        std::mt19937 random(11);
        std::uniform_real_distribution<double> at(0, 900);
        for (int i = 0; i < 120; ++i) {
            const QPointF o(at(random), at(random));
            const QRectF box(o, QSizeF(60 + i % 50, 40 + i % 30));
            const std::vector<QPointF> wave { o, o + QPointF(30, -40), o + QPointF(70, 40),
                o + QPointF(100, 0), o + QPointF(130, -40), o + QPointF(170, 40),
                o + QPointF(200, 0) };
            TDrawObjLayerBase* obj = nullptr;
            switch (i % 6) {
            case 0: {
                auto& line = h->Layers.Add<TDrawObjLine>();
                line.Position(wave);
                line.SetBorderWidth(3);
                obj = &line;
                break;
            }
            case 1: {
                auto& curve = h->Layers.Add<TDrawObjBezier>();
                curve.Position(wave);
                curve.SetBorderWidth(3);
                obj = &curve;
                break;
            }
            case 2: {
                auto& band = h->Layers.Add<TDrawObjWideBezier>();
                band.Position(wave);
                obj = &band;
                break;
            }
            case 3: {
                auto& icon = h->Layers.Add<TDrawObjIcon>();
                icon.Position(box, i % 40);
                obj = &icon;
                break;
            }
            case 4: {
                auto& arrow = h->Layers.Add<TDrawObjSimpleArrow>();
                arrow.Position(box, i % 30);
                obj = &arrow;
                break;
            }
            default: {
                auto& brace = h->Layers.Add<TDrawObjCurlyBrace>();
                brace.Position(box, i % 30);
                obj = &brace;
                break;
            }
            }
            h->Objects.push_back(obj);
            const TArrayOfFloatPoint outline = obj->GetOutline();
            const QRectF bounds
                = QPolygonF(QList<QPointF>(outline.begin(), outline.end())).boundingRect();
            std::uniform_real_distribution<double> x(bounds.left(), bounds.right());
            std::uniform_real_distribution<double> y(bounds.top(), bounds.bottom());
            h->Probes.emplace_back(x(random), y(random));
        }
        // Glyph outlines and hit paths are built before the timing starts.
        for (std::size_t i = 0; i < h->Objects.size(); ++i)
            benchmark::DoNotOptimize(h->Objects[i]->HitTest(h->Probes[i]));
        return h;
    }();
    return *objects;
}

void BM_HitTestPerObject(benchmark::State& state)
{
    THitObjects& h = HitObjects();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(h.Objects[i]->HitTest(h.Probes[i]));
        i = (i + 1) % h.Objects.size();
    }
}
BENCHMARK(BM_HitTestPerObject)->Unit(benchmark::kMicrosecond);

void BM_PathContainsPerOutline(benchmark::State& state)
{
    THitObjects& h = HitObjects();
    std::vector<QPainterPath> paths;
    for (const TDrawObjLayerBase* o : h.Objects) {
        const TArrayOfFloatPoint points = o->GetOutline();
        QPainterPath path;
        path.addPolygon(QPolygonF(QList<QPointF>(points.begin(), points.end())));
        paths.push_back(path);
    }
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(paths[i].contains(h.Probes[i]));
        i = (i + 1) % paths.size();
    }
}
BENCHMARK(BM_PathContainsPerOutline)->Unit(benchmark::kMicrosecond);

// ---- icon glyph outlines --------------------------------------------------------------------

TDrawObjIcon& Icon()
{
    static TLayerCollection layers;
    static TDrawObjIcon& icon = []() -> TDrawObjIcon& {
        auto& i = layers.Add<TDrawObjIcon>();
        i.Position(QRectF(0, 0, 300, 300), 0);
        return i;
    }();
    return icon;
}

void BM_GlyphOutlineBuild(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Icon().BuildGlyphOutlines());
}
BENCHMARK(BM_GlyphOutlineBuild)->Unit(benchmark::kMillisecond);

void BM_GlyphOutlineCached(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Icon().GlyphOutlines().size());
}
BENCHMARK(BM_GlyphOutlineCached)->Unit(benchmark::kMillisecond);

// ---- a long credit ---------------------------------------------------------------------------

// A custom credit of that many words, of the lengths credits have.
QString CreditOf(int words)
{
    static const QStringList pieces = { u"Semios:"_s, u"OpenMoji"_s, u"(CC"_s, u"BY-SA"_s,
        u"4.0,"_s, u"https://openmoji.org),"_s, u"photos"_s, u"by"_s, u"Anna"_s, u"Berg"_s,
        u"and"_s, u"class"_s, u"3b"_s };
    QStringList credit;
    for (int i = 0; i < words; ++i)
        credit << pieces[i % pieces.size()];
    return credit.join(u' ');
}

void BM_CreditLayout(benchmark::State& state)
{
    TLayerCollection c;
    c.Add<TDrawObjectMetaData>().SetCustomCopyright(CreditOf(int(state.range(0))));
    auto& credit = c.Add<TDrawObjTextCopyright>();
    int round = 0;
    for (auto _ : state) {
        // Another box each time, different enough that the credit's lines come out otherwise:
        // it is broken into lines and its letters laid out anew (boxes a unit apart can give
        // the same lines, whose laid-out letters are then kept).
        credit.Position(QRectF(0, 0, 300 + 37 * (++round % 2), 100), 0);
        benchmark::DoNotOptimize(credit.GlyphOutlines().size());
    }
}
BENCHMARK(BM_CreditLayout)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_CreditWordWidths(benchmark::State& state)
{
    const QStringList words = CreditOf(int(state.range(0))).split(u' ');
    QFont font(u"DejaVu Sans"_s);
    font.setPixelSize(93);
    const QFontMetricsF metrics(font);
    for (auto _ : state) {
        double width = 0;
        for (const QString& word : words)
            width += metrics.horizontalAdvance(word);
        benchmark::DoNotOptimize(width);
    }
}
BENCHMARK(BM_CreditWordWidths)->Arg(2000)->Unit(benchmark::kMillisecond);

// ---- 100 semio objects ----------------------------------------------------------------------

// The store of 100 semio objects of the kinds the renderer draws without a catalogue, or of
// 100 rectangles in the same boxes.
QByteArray HundredObjects(bool semio)
{
    TLayerCollection c;
    for (int i = 0; i < 100; ++i) {
        const QRectF box(20 + (i % 10) * 100, 20 + (i / 10) * 100, 90, 90);
        if (!semio) {
            c.Add<TDrawObjRectangle>().Position(box, 0);
            continue;
        }
        switch (i % 4) {
        case 0:
            c.Add<TDrawObjectsSemioClock>().Position(box, 0);
            break;
        case 1:
            c.Add<TDrawObjectsSemioTimeTimer>().Position(box, 0);
            break;
        case 2: {
            auto& text = c.Add<TDrawObjectsSemioText>();
            text.SetText(QStringLiteral("Word %1").arg(i));
            text.Position(box, 0);
            break;
        }
        default: {
            auto& qr = c.Add<TDrawObjectsSemio>();
            qr.SetSemioNr(SEMIONR_QRCODE);
            qr.Position(box, 0);
            break;
        }
        }
    }
    QByteArray out;
    SaveDrawObjectsToStream(c, out);
    return out;
}

void BM_Read100SemioObjects(benchmark::State& state)
{
    static const QByteArray store = HundredObjects(true);
    for (auto _ : state) {
        TLayerCollection c;
        LoadDrawObjectsFromStream(c, store);
        benchmark::DoNotOptimize(c.Count());
    }
}
BENCHMARK(BM_Read100SemioObjects)->Unit(benchmark::kMillisecond);

void BM_Read100Rectangles(benchmark::State& state)
{
    static const QByteArray store = HundredObjects(false);
    for (auto _ : state) {
        TLayerCollection c;
        LoadDrawObjectsFromStream(c, store);
        benchmark::DoNotOptimize(c.Count());
    }
}
BENCHMARK(BM_Read100Rectangles)->Unit(benchmark::kMillisecond);

// Each measurement beside its baseline, printed after the runs.
const TBenchComparison Comparisons[] = {
    { "write and read 1,000 rectangles", "BM_WriteAndRead1000Rectangles",
        "BM_KeyValueLinesOf1000Rectangles", "within 10x", "as many key=value lines" },
    { "read a page of 1,000 objects", "BM_Read1000ObjectPage", "BM_Read1000ObjectPageText",
        "ratio reported", "reading its text alone" },
    { "write a 1024 x 1024 picture block", "BM_WritePictureBlock1024", "BM_ZlibCompress1024",
        "under 400 ms", "zlib alone" },
    { "read a 1024 x 1024 picture block", "BM_ReadPictureBlock1024", "BM_ZlibUncompress1024",
        "under 80 ms", "zlib alone" },
    { "DrawTo of 500 shapes on A4", "BM_DrawTo500Shapes", "BM_QPainter500Paths", "under 150 ms",
        "QPainter on the same paths" },
    { "hit test per object", "BM_HitTestPerObject", "BM_PathContainsPerOutline", "under 0.050 ms",
        "QPainterPath::contains on the raw outline" },
    { "icon glyph outline build", "BM_GlyphOutlineBuild", "BM_GlyphOutlineCached", "under 5 ms",
        "the cached outline" },
    { "read 100 semio objects, rendering deferred", "BM_Read100SemioObjects",
        "BM_Read100Rectangles", "under 100 ms", "the same store with rectangles" },
    { "lay out a credit of 2,000 words", "BM_CreditLayout/2000", "BM_CreditLayout/200", "about 10x",
        "a credit of 200 words" },
    { "lay out a credit of 2,000 words", "BM_CreditLayout/2000", "BM_CreditWordWidths/2000",
        "ratio reported", "measuring its words alone" },
};

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    RegisterAllDrawObjClasses();
    RegisterIconFonts(); // the glyphs come from ORDANIX_RESOURCES or the program's folder
    return RunAndCompare(argc, argv, Comparisons);
}
