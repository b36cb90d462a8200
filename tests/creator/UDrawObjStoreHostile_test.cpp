// Stored drawings that are broken, truncated or made to hurt: the reader loads what it can,
// reports the rest, and stays within a bounded amount of memory.

#include "source/creator/UDrawObjStore.h"

#include "source/creator/UDrawObjGraphic.h"
#include "source/creator/UDrawObjShapes.h"
#include "source/creator/UDrawObjects3.h"
#include "tests/creator/CreatorTestSupport.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <zlib.h>

#include <atomic>
#include <functional>
#include <random>

#if defined(__SANITIZE_ADDRESS__)
#define ORDANIX_MEASURE_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The test for the feature sits in an #if of its own, because a preprocessor without __has_feature
// could not parse it as part of the condition above.
#define ORDANIX_MEASURE_HEAP 1
#endif
#endif

#ifdef ORDANIX_MEASURE_HEAP
// The allocator interface of the address sanitizer (its header does not come with every
// compiler).
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(
    void (*mallocHook)(const volatile void*, std::size_t), void (*freeHook)(const volatile void*));
std::size_t __sanitizer_get_current_allocated_bytes();
}
#endif

using namespace Qt::StringLiterals;

namespace {

// ---- the heap's high-water mark while a reader runs ------------------------------------------

#ifdef ORDANIX_MEASURE_HEAP
std::atomic<bool> Tracking { false };
// The highest number of allocated bytes seen while Tracking is on. Both variables are atomic
// because the hook runs in whichever thread allocates.
std::atomic<std::size_t> Peak { 0 };

// Runs inside the allocator, so it must not allocate anything itself; it works with the two
// atomics and a query of the sanitizer's total.
void OnMalloc(const volatile void*, std::size_t size)
{
    if (!Tracking.load(std::memory_order_relaxed))
        return;
    const std::size_t now = __sanitizer_get_current_allocated_bytes() + size;
    std::size_t seen = Peak.load(std::memory_order_relaxed);
    // A failed exchange reloads seen with the current peak. The loop therefore ends when this
    // value is stored or when another thread has already stored a higher one.
    while (now > seen && !Peak.compare_exchange_weak(seen, now)) { }
}

// Freeing cannot raise the peak, so there is nothing to record, but the hooks are installed as a
// pair.
void OnFree(const volatile void*)
{ }

bool InstallHooks()
{
    // The static variable limits the installation to one per process, however often HeapGrowth is
    // called; installing again would add a further pair of hooks.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
    return installed;
}
#endif

// Runs action and returns how many bytes the heap grew above what it held before, at most;
// -1 when this build cannot tell.
std::int64_t HeapGrowth(const std::function<void()>& action)
{
#ifdef ORDANIX_MEASURE_HEAP
    if (InstallHooks()) {
        const std::size_t before = __sanitizer_get_current_allocated_bytes();
        // The peak starts at the present total before tracking begins. A peak left over from an
        // earlier case would otherwise count as growth, and an action that allocates nothing now
        // yields 0.
        Peak = before;
        Tracking = true;
        action();
        Tracking = false;
        return std::int64_t(Peak.load()) - std::int64_t(before);
    }
#endif
    // Without the sanitizer, or when the hooks cannot be installed, the action still runs so that
    // the other checks of the caller hold. Measured growth starts at 0, so -1 cannot be mistaken
    // for a measurement.
    action();
    return -1;
}

// ---- inputs -----------------------------------------------------------------------------------

QByteArray Header(std::int32_t w, std::int32_t h)
{
    // Width and height as two 32-bit little-endian numbers, whatever the byte order of the
    // machine: Header(2, 1) is 02 00 00 00 01 00 00 00.
    QByteArray b(8, '\0');
    qToLittleEndian(w, b.data());
    qToLittleEndian(h, b.data() + 4);
    return b;
}

// A zlib stream (level 9) of head followed by zeros bytes of zeros, made in pieces.
QByteArray Zlib(const QByteArray& head, std::int64_t zeros)
{
    // The zeroed structure leaves the allocator functions null, which makes zlib use its own
    // defaults; deflateInit reads them.
    z_stream s {};
    deflateInit(&s, 9);
    QByteArray out;
    // The zeros are fed in blocks of 64 KiB, so a stream that expands to 64 MiB is made without
    // holding that much at once.
    QByteArray zero(1 << 16, '\0');
    char buffer[1 << 16];
    // Hands one piece to deflate and collects what comes out. A completely filled buffer means
    // that more output may be waiting, so the loop goes on until deflate leaves room in it.
    const auto pump = [&](const char* data, std::size_t size, int flush) {
        // The const is cast away because next_in may be declared without it; deflate only reads
        // the input.
        s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        s.avail_in = uInt(size);
        do {
            s.next_out = reinterpret_cast<Bytef*>(buffer);
            s.avail_out = sizeof buffer;
            deflate(&s, flush);
            out.append(buffer, qsizetype(sizeof buffer - s.avail_out));
        } while (s.avail_out == 0);
    };
    pump(head.constData(), std::size_t(head.size()), Z_NO_FLUSH);
    while (zeros > 0) {
        const std::int64_t n = std::min<std::int64_t>(zeros, zero.size());
        pump(zero.constData(), std::size_t(n), Z_NO_FLUSH);
        zeros -= n;
    }
    // Finishing needs no further input, but it may take several rounds of the loop to write out
    // what zlib still holds, including the checksum at the end.
    pump(nullptr, 0, Z_FINISH);
    deflateEnd(&s);
    return out;
}

// Writes 32 bytes, that is 64 hex digits, per line behind two blanks, the form in which the
// picture blocks are fed to the reader. The last line may be shorter, and no bytes give no lines.
QByteArray HexLines(const QByteArray& bytes)
{
    QByteArray out;
    for (qsizetype i = 0; i < bytes.size(); i += 32)
        out += "  " + bytes.mid(i, 32).toHex().toUpper() + '\n';
    return out;
}

// Puts the lines between the braces of an otherwise valid object. The text in after follows the
// closing brace, so a test can tell whether the reader found its way back to ordinary members; the
// blank line ends the object.
QByteArray Graphic(const QByteArray& pictureLines, const char* after = "Scale=50\n")
{
    return "[TDrawObjGraphic]\nControlBtns=0,0;10,10;\nRotationPoint=5,5\nPictureData={\n"
        + pictureLines + "}\n" + after + '\n';
}

// The lines in extra bring their own line feeds; the one added here makes the blank line after the
// object. A single line passed without a line feed is ended by it instead.
QByteArray Rectangle(const QByteArray& extra)
{
    return "[TDrawObjRectangle]\nControlBtns=0,0;10,10;\nRotationPoint=5,5\n" + extra + '\n';
}

struct THostileCase
{
    const char* Name;
    std::function<QByteArray()> Make;
    // Counts the objects, not the members that survive: a shape whose picture or points cannot be
    // used is still expected in the collection.
    int Objects; // objects that must come out of it
};

constexpr std::int64_t Mebibyte = 1024 * 1024;

// The first line in which two stores differ, for a readable failure.
std::string FirstDifference(const QByteArray& a, const QByteArray& b)
{
    const QList<QByteArray> la = a.split('\n');
    const QList<QByteArray> lb = b.split('\n');
    // Runs to the end of the longer store, so that one which merely stops early is reported as
    // well. Lines are cut to 200 bytes in the message because a damaged store may contain very
    // long ones.
    for (qsizetype i = 0; i < std::max(la.size(), lb.size()); ++i) {
        const QByteArray x = i < la.size() ? la[i] : "(none)";
        const QByteArray y = i < lb.size() ? lb[i] : "(none)";
        if (x != y)
            return "line " + std::to_string(i + 1) + ": " + x.left(200).toStdString() + " | "
                + y.left(200).toStdString();
    }
    return {};
}

} // namespace

TEST(DrawObjStoreHostile, LoadsWhatItCanWithinBoundedMemory)
{
    RegisterTestClasses();
    // An intact picture for the cases to damage: two pixels of four bytes each behind the size.
    const QByteArray good = Zlib(Header(2, 1) + QByteArray(8, '\x7f'), 0);
    // The picture sizes are chosen to mislead. A size of -2 by -1 has the plausible product 2. At
    // four bytes per pixel, 16384 by 16384 needs 1 GiB and 8192 by 8192 needs 256 MiB, far more
    // than the limit below, so memory must not be reserved on the word of the header. The reverse
    // case announces 8 bytes and unpacks to 64 MiB.
    const THostileCase cases[] = {
        { "odd hex digits", [&]() -> QByteArray { return Graphic(HexLines(good) + "  ABC\n"); },
            1 },
        { "not hex", [&]() -> QByteArray { return Graphic("  78DAZZ\n"); }, 1 },
        { "truncated hex, no closing brace",
            [&]() -> QByteArray {
                // Twenty characters are the two blanks and 18 hex digits, so the input ends after
                // nine bytes of the stream, without a line feed or a brace.
                return "[TDrawObjGraphic]\nControlBtns=0,0;10,10;\nRotationPoint=5,5\n"
                       "PictureData={\n"
                    + HexLines(good).left(20);
            },
            1 },
        { "truncated zlib",
            [&]() -> QByteArray { return Graphic(HexLines(good.left(good.size() - 6))); }, 1 },
        { "a size that overflows 32 bits",
            [&]() -> QByteArray {
                // Multiplied in 32 bits, this width and height wrap round to 1 and would pass for
                // a single pixel.
                return Graphic(HexLines(Zlib(Header(0x7FFFFFFF, 0x7FFFFFFF), 64)));
            },
            1 },
        { "a negative size",
            [&]() -> QByteArray { return Graphic(HexLines(Zlib(Header(-2, -1), 8))); }, 1 },
        { "more pixels than a picture may have",
            [&]() -> QByteArray { return Graphic(HexLines(Zlib(Header(16384, 16384), 1024))); },
            1 },
        { "a zlib bomb behind a small size",
            [&]() -> QByteArray { return Graphic(HexLines(Zlib(Header(2, 1), 64 * Mebibyte))); },
            1 },
        { "a large size with too little data",
            [&]() -> QByteArray { return Graphic(HexLines(Zlib(Header(8192, 8192), 4096))); }, 1 },
        { "carriage returns",
            [&]() -> QByteArray {
                // The replacement also hits the line ends that already had a carriage return, so
                // Text ends in two of them while other lines end in one.
                return Rectangle("Text=a\r\nBorderWidth=4\r\n").replace("\n", "\r\n");
            },
            1 },
        { "no final line feed",
            [&]() -> QByteArray { return Rectangle("TextPadding=4").chopped(1); }, 1 },
        { "a 10 MB text",
            [&]() -> QByteArray {
                return Rectangle("Text=" + QByteArray(10 * Mebibyte, 'w') + '\n');
            },
            1 },
        { "a 10 MB line of nothing",
            [&]() -> QByteArray { return QByteArray(10 * Mebibyte, 'q') + '\n' + Rectangle(""); },
            1 },
        { "a line beyond the cap",
            [&]() -> QByteArray {
                // The line is longer than the reader's cap, yet the object that contains it must
                // still come out.
                return Rectangle("Text=" + QByteArray(MaxStoreLineLength + 10, 'w') + '\n');
            },
            1 },
        { "unknown classes, members and prefixes",
            [&]() -> QByteArray {
                // Only the two rectangles count. Members below an unknown class must not end up in
                // a neighbouring object, and empty names, empty values and unfinished section
                // headers must not stop the reader.
                return "[TDrawObjX]\nControlBtns=1,1;\n\n"
                    + Rectangle("FillStyle=fsNone\nFont.Style=fsBold,fsOops\nWhat.Ever=1\n"
                                "Font.What.Ever=2\n.=\n=3\nFont.=4\n")
                    + "[TDrawObjFromTheFuture]\nSemioNr=5\n\n[]\n[\n" + Rectangle("");
            },
            2 },
        { "NaN and 1e400",
            [&]() -> QByteArray {
                return "[TDrawObjRectangle]\nControlBtns=NaN,1e400;1e400,-1e400;\n"
                       "RotationPoint=nan,inf\nBorderWidth=1e400\nLeft=NaN\nTop=-1e400\n"
                       "Angle=99999999999\nShadowOffsetX=-1e400\n\n";
            },
            1 },
        { "huge coordinates",
            [&]() -> QByteArray {
                // The box is 2e9 wide. A bitmap of that size cannot be made, so the checks below
                // hold the location and the pixel count to their limits.
                return QByteArray("[TDrawObjEllipse]\nControlBtns=-1e9,-1e9;1e9,1e9;\n"
                                  "RotationPoint=0,0\nBorderWidth=100\nShadowOffsetX=20\n\n");
            },
            1 },
        { "a million points",
            [&]() -> QByteArray {
                QByteArray points = "[TDrawObjPolygon]\nControlBtns=";
                // 997 and 991 are different primes, so the pairs repeat only after 997 * 991 =
                // 988027 points, and nearly all of the million are distinct.
                for (int i = 0; i < 1000000; ++i)
                    points += QByteArray::number(i % 997) + ',' + QByteArray::number(i % 991) + ';';
                return points + "\nRotationPoint=1,1\n\n";
            },
            1 },
        { "a hundred thousand fill colours",
            [&]() -> QByteArray {
                QByteArray colours = "FillColors=";
                for (int i = 0; i < 100000; ++i)
                    colours += "$FF00FF00,";
                return Rectangle(colours + "\nFillStyle=fsGradiant\n");
            },
            1 },
        { "invalid UTF-8",
            [&]() -> QByteArray {
                // The bytes break UTF-8 in different ways: some cannot occur in it at all, one
                // lead byte is followed by an ordinary character, and two sequences are cut off by
                // the line end.
                return Rectangle("Text=\xff\xfe\xc3(\xe2\x82\nFont.Name=\xf0\x9f\n");
            },
            1 },
        { "empty input", [&]() -> QByteArray { return QByteArray(); }, 0 },
        { "only blank lines", [&]() -> QByteArray { return QByteArray("\n\r\n \n"); }, 0 },
        { "two meta-data blocks",
            [&]() -> QByteArray {
                // A drawing keeps one meta-data object, so two identical blocks must give a count
                // of 1.
                const QByteArray meta = "[TDrawObjectMetaData]\nControlBtns=0,0;100,100;\n"
                                        "RotationPoint=1,1\nPictureData=\nGridSize=0\n\n";
                return meta + meta;
            },
            1 },
        { "fonts and grids out of range",
            [&]() -> QByteArray {
                // The font height is the smallest int, whose negation does not fit into an int.
                // The rectangle and the meta-data object must both survive their values, as must
                // the list with 100000 empty entries before its one position.
                return Rectangle("Font.Height=-2147483648\nFont.Size=99999999\nFont.Charset=-5\n"
                                 "TextPadding=2147483647\nText=x\n")
                    + "[TDrawObjectMetaData]\nControlBtns=0,0;100,100;\nRotationPoint=1,1\n"
                      "PictureData=\nGridSize=1e300\nPaperType=pMoon\nBackgroundReplaceTolerance=-"
                      "7\n"
                      "BackgroundFillPositionsAsString="
                    + QByteArray(100000, ';') + "(9,9)\n\n";
            },
            2 },
    };
    for (const THostileCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The input is built before the measurement starts, so its own bytes belong to the
        // starting total and not to the growth.
        const QByteArray input = c.Make();
        // The collection outlives the measured call, so what was loaded can be examined
        // afterwards.
        TLayerCollection collection;
        TStoreReadReport report;
        int loaded = -1;
        const std::int64_t growth = HeapGrowth(
            [&] { loaded = LoadDrawObjectsFromStream(collection, input, {}, &report); });
        EXPECT_EQ(loaded, c.Objects);
        EXPECT_EQ(collection.Count(), c.Objects);
        if (growth >= 0) {
            // The limit grows with the input, because a long text has to be held in memory to be
            // loaded at all.
            EXPECT_LT(growth, 64 * Mebibyte + input.size()) << growth / Mebibyte << " MiB";
        }
        for (int i = 0; i < collection.Count(); ++i) {
            const auto& o = dynamic_cast<const TDrawObjLayerBase&>(collection.Items(i));
            // A shape has either a number of buttons its class accepts or none, when its points
            // could not be used. A number in between would break code that picks buttons by index.
            EXPECT_TRUE(o.IsValidControlBtnCount(o.ControlBtnCount()) || o.ControlBtnCount() == 0);
            EXPECT_LE(o.Bitmap().PixelCount(), MaxLayerBitmapPixels);
            EXPECT_LE(o.FillColors().size(), std::size_t(MaxFillColors));
            const QRectF l = o.Location();
            EXPECT_TRUE(std::isfinite(l.left()) && std::isfinite(l.right()));
            // The margin of 200 covers what border and shadow add around the points, such as 100
            // and 20 in the case with huge coordinates.
            EXPECT_LE(std::abs(l.left()), MaxCoordinate + 200);
        }
    }
}

TEST(DrawObjStoreHostile, TheGraphicsPicturesAreLeftEmptyNotHalfRead)
{
    RegisterTestClasses();
    // The three pictures hold more data than their size asks for, less than it asks for, and an
    // odd number of hex digits.
    for (const QByteArray& lines : { HexLines(Zlib(Header(2, 1), 64 * Mebibyte)),
             HexLines(Zlib(Header(8192, 8192), 4096)), QByteArray("  78DA\n  ABC\n") }) {
        TLayerCollection collection;
        LoadDrawObjectsFromStream(collection, Graphic(lines));
        const auto& g = dynamic_cast<const TDrawObjGraphic&>(collection.Items(0));
        EXPECT_TRUE(g.Pic().Empty());
        EXPECT_EQ(g.Scale(), 50); // the line after the picture was read
    }
}

TEST(DrawObjStoreHostile, RandomlyDamagedDrawingsLoadAndSettleAfterOneRewrite)
{
    RegisterTestClasses();
    TLayerCollection source;
    source.SetViewBitmapSize(QSize(300, 200));
    // The store to be damaged holds one object of each class added here, with a text that contains
    // a line break, a gradient and a picture, so that random edits hit many kinds of lines.
    auto& meta = source.Add<TDrawObjectMetaData>();
    meta.SetDisplayName(u"Seite"_s);
    auto& rect = source.Add<TDrawObjRectangle>();
    rect.SetText(u"Text\nzwei"_s);
    rect.SetFillColors({ clRed32, clWhite32 });
    rect.SetFillStyle(TFillStyle::fsGradiant);
    source.Add<TDrawObjPolygon>().Position(QRectF(0, 0, 50, 40), 6);
    source.Add<TDrawObjStar>().Position(QPointF(40, 40), 10, 30, 6, 0);
    source.Add<TDrawObjArrow>().Position(QRectF(10, 10, 80, 30), 20);
    source.Add<TDrawObjEllipse>().SetBalloonPos(TBalloonPos::bpTopLeft);
    source.Add<TDrawObjArc>().SetAngleStart(100);
    source.Add<TDrawObjDiamond>().SetShadowOffset(QPoint(3, 3));
    auto& graphic = source.Add<TDrawObjGraphic>();
    TBitmap32 picture(4, 3, Color32FromRaw(0xFF336699));
    graphic.SetPicture(std::move(picture));
    const QByteArray store = StoreOf(source);

    // The fixed seed repeats the same damage on every run with the same standard library. The
    // distribution's results are not laid down by the standard, so another library may damage the
    // store differently.
    std::mt19937 random(48);
    const auto pick = [&](qsizetype n) {
        // Gives an index from 0 to n - 1. For n = 0 the upper bound would be -1, below the lower
        // one, which the distribution does not allow; the maximum keeps it at 0.
        return qsizetype(
            std::uniform_int_distribution<qsizetype>(0, std::max<qsizetype>(n - 1, 0))(random));
    };
    // Mostly characters with a meaning in the format, so that edits hit its syntax more often than
    // random bytes would. The picks use sizeof noise - 1 to leave out the terminating zero.
    const char noise[] = "[]=.,;$:-\r\n 0123456789eE{}abcTDrawObj\x1b\xff";
    for (int round = 0; round < 100; ++round) {
        QByteArray damaged = store;
        const int edits = 1 + int(pick(4));
        // Cutting or removing can leave nothing, and then there is no position left to edit.
        for (int e = 0; e < edits && !damaged.isEmpty(); ++e) {
            const qsizetype at = pick(damaged.size());
            switch (pick(6)) {
            case 0:
                damaged[at] = noise[pick(sizeof noise - 1)];
                break;
            case 1:
                damaged.insert(at, noise[pick(sizeof noise - 1)]);
                break;
            case 2:
                // Takes out 1 to 40 bytes; near the end it removes what is there.
                damaged.remove(at, 1 + pick(40));
                break;
            case 3:
                damaged.truncate(at);
                break;
            case 4: {
                const qsizetype end = damaged.indexOf('\n', at);
                damaged.insert(at, damaged.mid(at, end < 0 ? 10 : end - at + 1));
                break;
            }
            default:
                // Behind a digit this makes a number too large for a double, such as 10e400.
                damaged.insert(at, "e400");
                break;
            }
        }
        SCOPED_TRACE(round);
        const QByteArray once = Rewritten(damaged);
        // The damaged store is not compared itself, since the first pass may drop or correct parts
        // of it. What that pass wrote must come back unchanged from the second, so a value that is
        // altered again on reading fails here.
        const QByteArray twice = Rewritten(once);
        EXPECT_EQ(twice, once) << FirstDifference(once, twice);
    }
}
