/*
 * Checks the text form in which drawing objects are stored, as a class name in brackets followed
 * by lines of name and value, closed by an empty line. The tests mostly take one path: build an
 * object in a collection, turn it into text, read that text into a second collection, then compare
 * values or compare the text of a further save. Other tests feed hand-written blocks to the reader
 * to pin down what happens to unknown, damaged or surplus input, and look at the collected report.
 * The number tests underpin the rest, since a stored value must land on the same two- or
 * four-decimal grid each time it is read or written. A last group stores a bare font, which has
 * neither header nor closing line.
 */
#include "source/creator/UDrawObjStore.h"

#include "source/creator/UDrawObjGraphic.h"
#include "source/creator/UDrawObjLines.h"
#include "source/creator/UDrawObjShapes.h"
#include "source/creator/UDrawObjects3.h"
#include "tests/creator/CreatorTestSupport.h"

#include "platform/base/UException.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/UUtils.h"
#include "source/sheets/USemioSheetItem.h"

#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <zlib.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iomanip>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Tests of whole objects share this fixture. Object classes are looked up by the name in the block
// header, so they must be registered before a test reads anything. GoogleTest builds a new fixture
// for each test, so Collection starts empty every time.
class DrawObjStore : public ::testing::Test
{
protected:
    void SetUp() override { RegisterTestClasses(); }

    TLayerCollection Collection;
};

// Ends each piece with a line feed, the last one too. An empty string as the last piece therefore
// yields the empty line that closes a block.
QByteArray Lines(std::initializer_list<const char*> lines)
{
    QByteArray out;
    for (const char* l : lines) {
        out.append(l);
        out.append('\n');
    }
    return out;
}

// Returns the single object of a collection as a T. The count check is an EXPECT because the
// ASSERT macros need a function returning void, so a wrong count is noted and the code goes on to
// item 0. An object of another type makes the reference cast throw std::bad_cast, which fails the
// test.
template <typename T> T& Only(TLayerCollection& c)
{
    EXPECT_EQ(c.Count(), 1);
    return dynamic_cast<T&>(c.Items(0));
}

} // namespace

TEST_F(DrawObjStore, RectangleAsConstructedIsWrittenByteForByte)
{
    const auto& rectangle = Collection.Add<TDrawObjRectangle>();
    EXPECT_EQ(StoreOf(rectangle),
        Lines({ "[TDrawObjRectangle]", "ControlBtns=0.00,0.00;70.75,70.75;",
            "RotationPoint=35.38,35.38", "Font.Charset=1", "Font.Color=0", "Font.Height=-12",
            "Font.Name=Arial", "Font.Size=9", "Left=-1.0000", "BorderWidth=2.0000", "Top=-1.0000",
            "" }));
}

TEST_F(DrawObjStore, PictureObjectAndMetaDataAsConstructed)
{
    // Set before the meta data object is added further down, because that object takes its control
    // points from this size and its block is expected to start with 0,0 and 1050,1485.
    Collection.SetViewBitmapSize(QSize(1050, 1485));
    const auto& graphic = Collection.Add<TDrawObjGraphic>();
    EXPECT_EQ(StoreOf(graphic),
        Lines({ "[TDrawObjGraphic]", "ControlBtns=0.00,0.00;70.75,70.75;",
            "RotationPoint=35.38,35.38", "PictureData=", "Font.Charset=1", "Font.Color=0",
            "Font.Height=-12", "Font.Name=Arial", "Font.Size=9", "Left=-1.0000",
            "BorderWidth=2.0000", "BorderColor=$00000000", "Top=-1.0000",
            "BackgroundFillPositionsAsString=(0,0)", "" }));
    // A new page's meta data: paper and orientation by name, the grid always, no grid flags.
    const auto& meta = Collection.Add<TDrawObjectMetaData>();
    // Only the start and the end of this block are compared, so the lines between them may change
    // without breaking the test.
    const QByteArray store = StoreOf(meta);
    EXPECT_TRUE(
        store.startsWith("[TDrawObjectMetaData]\nControlBtns=0.00,0.00;1050.00,1485.00;\n"));
    EXPECT_TRUE(store.endsWith("BackgroundFillPositionsAsString=(0,0)\n"
                               "PrinterOrientation=poPortrait\nPaperType=pA4\n"
                               "GridSize=25.0000\n\n"))
        << store.toStdString();
    // A grid flag that is off leaves no line at all, so a reader has to take a missing flag as
    // off.
    EXPECT_FALSE(store.contains("GridShow")) << store.toStdString();
}

// Exact ties show the rounding rule: 35.375 and 0.125 are representable in binary and go away from
// zero, to 35.38 and 0.13. Other values follow the double actually held, not the decimal text in
// the source. Negative values that round to nothing must lose their sign, or the same point could
// be stored in two ways.
TEST(StoreNumbers, TwoDecimalsRoundHalfAwayFromZeroAndNeverWriteMinusZero)
{
    const struct
    {
        double Value;
        const char* Text;
    } cases[] = {
        { 35.375, "35.38" },
        { -35.375, "-35.38" },
        { 0.125, "0.13" },
        { 2.675, "2.67" }, // the double lies just below the tie
        { -0.001, "0.00" },
        { -0.004999, "0.00" },
        { -0.005, "-0.01" },
        { 0, "0.00" },
        { -0.0, "0.00" },
        { 0.05, "0.05" },
        { -0.05, "-0.05" },
        { -12345.67, "-12345.67" },
        { 32767, "32767.00" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(StoreFloat2(c.Value), QByteArray(c.Text)) << c.Value;
    // The same rules with four decimals: -0.00001 is less than half a step of 0.0001 and loses its
    // sign, while -0.0001 is a full step and keeps it.
    EXPECT_EQ(StoreFloat4(-0.00001), QByteArray("0.0000"));
    EXPECT_EQ(StoreFloat4(-0.0001), QByteArray("-0.0001"));
    EXPECT_EQ(StoreFloat4(2.5), QByteArray("2.5000"));
}

// The store writes numbers with two or four decimals, and reading a number puts it on the grid
// of those decimals. A number already on that grid is written and taken without the general
// routines; text and number must come out exactly as those would give them, to the last bit
// and the sign of zero.
TEST(StoreNumbers, ANumberOnTheStoreGridIsWrittenAndReadAsTheGeneralRoutinesWouldDoIt)
{
    // Compares the bit patterns, because == treats 0.0 and -0.0 as equal and would let a stray
    // minus zero through.
    const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    const auto text = [](double v, int decimals) { return Delphi::FloatToText(v, decimals); };
    // Holds the quick routines against the slow path for one value: format it with the general
    // routine, parse that text again and expect identical bits. The fallbacks differ on purpose.
    // Text that cannot be parsed gives 0 on the two-decimal grid but the value itself on the
    // four-decimal grid, which is why infinity is expected as 0 in one column and as infinity in
    // the other.
    const auto agree = [&](double v) {
        SCOPED_TRACE(testing::Message() << std::setprecision(17) << v);
        EXPECT_EQ(QString::fromLatin1(StoreFloat2(v)), text(v, 2));
        EXPECT_EQ(QString::fromLatin1(StoreFloat4(v)), text(v, 4));
        EXPECT_EQ(bits(OnStoreGrid2(v)), bits(Delphi::StrToFloatDef(text(v, 2), 0)));
        EXPECT_EQ(bits(OnStoreGrid4(v)), bits(Delphi::StrToFloatDef(text(v, 4), v)));
    };

    const double inf = std::numeric_limits<double>::infinity();
    // Expected results are spelled out here as well, so an error shared by the quick and the
    // general routines would still show. For example 0.12345 becomes 0.12 and 0.1235, and
    // -32767.9999 rounds to -32768 on the coarse grid but stays as it is on the fine one.
    const struct
    {
        double Value;
        double Grid2;
        double Grid4;
    } cases[] = {
        { 2.5, 2.5, 2.5 },
        { 35.375, 35.38, 35.375 },
        { -35.375, -35.38, -35.375 },
        { 2.675, 2.67, 2.675 }, // the double lies just below the tie
        { 0.12345, 0.12, 0.1235 },
        { -0.12345, -0.12, -0.1235 },
        { 0.1 + 0.2, 0.3, 0.3 }, // a hair above the double nearest to 0.3
        { 3 * 0.0001, 0, 0.0003 }, // a hair above the double nearest to 0.0003
        { 0.0001, 0, 0.0001 },
        { 0.00005, 0, 0.0001 },
        { 0.00001, 0, 0 },
        { -0.00001, 0, 0 },
        { -0.0, 0, 0 }, // never minus zero
        { 0.99999999, 1, 1 },
        { std::nextafter(2.5, 3.0), 2.5, 2.5 },
        { std::nextafter(2.5, 2.0), 2.5, 2.5 },
        { 32767, 32767, 32767 },
        { -32767.9999, -32768, -32767.9999 },
        { 99999999999.9999, 100000000000, 99999999999.9999 },
        { 123456789012.345678, 123456789012.35, 123456789012.3457 },
        { 1e300, 1e300, 1e300 },
        { inf, 0, inf },
        { -inf, 0, -inf },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::setprecision(17) << c.Value);
        EXPECT_EQ(bits(OnStoreGrid2(c.Value)), bits(c.Grid2)) << OnStoreGrid2(c.Value);
        EXPECT_EQ(bits(OnStoreGrid4(c.Value)), bits(c.Grid4)) << OnStoreGrid4(c.Value);
        agree(c.Value);
    }
    // NaN stays out of the table: it equals nothing, itself included, and its bit pattern is not
    // unique, so the four-decimal result is tested with isnan.
    EXPECT_EQ(OnStoreGrid2(std::nan("")), 0);
    EXPECT_TRUE(std::isnan(OnStoreGrid4(std::nan(""))));

    // Sweeps: numbers on the grid (as a division gives them, and as a product that may miss
    // the nearest double), the doubles beside them and the ties between them, near zero, at
    // the sizes of a page and far beyond, on both sides of zero.
    for (const double size : { 0.0, 700.0, 32767.0, 1e8, 1e10, 99999999990.0, 1e11, 1e12 })
        for (const double centre : { size, -size })
            for (int k = -250; k <= 250; ++k)
                for (const double v :
                    { centre + k / 10000.0, centre + k * 0.0001, centre + k / 100.0,
                        centre + k * 0.01, centre + (k + 0.5) / 10000, centre + (k + 0.5) / 100 }) {
                    // Each value is tried together with its two neighbouring doubles, because a
                    // shortcut that tests whether a number is already on the grid is most likely
                    // to go wrong one bit beside it. With k = 0 and a centre of 0, the fifth form
                    // gives 0.00005, the tie between 0.0000 and 0.0001. The loops produce 8 * 2 *
                    // 501 * 6 * 3 = 144288 calls.
                    agree(v);
                    agree(std::nextafter(v, inf));
                    agree(std::nextafter(v, -inf));
                }
}

// Carries the rule about minus zero from single numbers to a list of points: -0.001 in both
// coordinates must come out as 0.00,0.00.
TEST_F(DrawObjStore, APointJustBelowZeroIsWrittenAsZero)
{
    auto& polygon = Collection.Add<TDrawObjPolygon>();
    polygon.Position(std::vector<QPointF> { { -0.001, -0.001 }, { 40, 0 }, { 20, 30 } });
    EXPECT_TRUE(StoreOf(polygon).contains("ControlBtns=0.00,0.00;40.00,0.00;20.00,30.00;\n"));
}

// Switches three separate settings to a decimal comma, those of the C library, of Qt and of the
// Delphi layer, then writes and reads. If any of them reached the store, 2.5 would be written with
// a comma, which in a point list also separates x from y.
TEST_F(DrawObjStore, ADecimalCommaProcessLocaleChangesNothing)
{
    auto& rectangle = Collection.Add<TDrawObjRectangle>();
    rectangle.Position(QRectF(10.25, 20.5, 100.125, 50), 30);
    rectangle.SetBorderWidth(2.5);
    // Taken before anything is switched; this text is both the expected output and the input for
    // the read under German settings.
    const QByteArray inC = StoreOf(rectangle);

    // Copied into a string at once, since a later setlocale call may overwrite the buffer behind
    // the returned pointer.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    const QLocale savedQt;
    const QChar savedSeparator = Delphi::DecimalSeparator();
    QTemporaryDir locales;
    // A null result means that the locale is not available; the process then still runs with its
    // earlier one.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
        // Not installed here: compile it into a folder of our own.
        QProcess::execute(u"localedef"_s,
            { u"-i"_s, u"de_DE"_s, u"-f"_s, u"UTF-8"_s, locales.filePath(u"de_DE.UTF-8"_s) });
        // LOCPATH tells glibc where to look for compiled locales, so it has to be set before the
        // second attempt.
        qputenv("LOCPATH", locales.path().toLocal8Bit());
        std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    }
    // Read while the new locale is active. After the settings are restored below, this could no
    // longer be found out.
    const bool comma = *std::localeconv()->decimal_point == ',';
    QLocale::setDefault(QLocale(QLocale::German));
    Delphi::SetDecimalSeparator(u',');

    // Both directions run between the switch and the restore: writing the original object, and
    // reading the text made earlier.
    const QByteArray inGerman = StoreOf(rectangle);
    TLayerCollection read;
    LoadDrawObjectsFromStream(read, inC);
    const auto& back = dynamic_cast<const TDrawObjRectangle&>(read.Items(0));

    // Everything is put back before the first check or skip. These settings belong to the whole
    // process, and a return from the test body before this point would leave later tests running
    // with a decimal comma.
    std::setlocale(LC_NUMERIC, saved.c_str());
    qunsetenv("LOCPATH");
    QLocale::setDefault(savedQt);
    Delphi::SetDecimalSeparator(savedSeparator);

    // Without a comma in the C locale the comparison would prove less than the test's name says,
    // so the test is skipped rather than passed.
    if (!comma)
        GTEST_SKIP() << "no locale with a decimal comma could be made";
    EXPECT_EQ(inGerman, inC);
    EXPECT_TRUE(inC.contains("BorderWidth=2.5000\n"));
    EXPECT_DOUBLE_EQ(back.BorderWidth(), 2.5);
    EXPECT_EQ(back.Angle(), 30);
    EXPECT_EQ(StoreOf(back), Rewritten(StoreOf(back)));
}

// ---- every class round-trips ------------------------------------------------------------------

namespace {

// Gives neighbouring pixels different values, so swapped rows, columns or channels show up. Pixel
// (2, 1) has alpha 2*37 + 11 = 85, red 10, green 3 and blue 64, which is 0x550A0340. Pixel (0, 0)
// is fully see-through but still has a blue part. Width must stay below 52 and height below 86, or
// red or green would run into the channel above.
TBitmap32 TestPicture(int w, int h)
{
    TBitmap32 b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(x, y,
                Color32FromRaw((std::uint32_t((x * 37 + y * 11) & 0xFF) << 24)
                    | std::uint32_t(x * 5) << 16 | std::uint32_t(y * 3) << 8 | 0x40));
    return b;
}

// Pairs a class name with the function that fills a fresh object of that class. Configure receives
// the base type, so one loop can serve all classes; the function casts down for what only its own
// class has.
struct TRoundTripCase
{
    const char* ClassName;
    std::function<void(TDrawObjLayerBase&)> Configure;
};

// Sets what the drawn classes have in common, with values meant to be hard on the text form: a
// colour that is not opaque, a negative offset, a fractional width, letters outside ASCII, and a
// CR LF inside the text that must not end the property line.
void Common(TDrawObjLayerBase& o)
{
    o.SetFillColors({ Color32FromRaw(0xFF112233), Color32FromRaw(0x80FFEE00) });
    o.SetFillStyle(TFillStyle::fsRadial);
    o.SetBorderColor(Color32FromRaw(0xFF0000FF));
    o.SetBorderStyle(psDashDot);
    o.SetBorderWidth(3.5);
    o.SetShadowOffset(QPoint(4, -3));
    o.SetShadowColor(Color32FromRaw(0x40000000));
    o.SetText(u"Zwei\r\nZeilen \u00e9\u05d0"_s);
    o.SetTextPadding(5);
    o.Font().SetName(u"DejaVu Sans"_s);
    o.Font().SetSize(14);
    o.Font().SetStyle(fsBold | fsItalic);
    o.Font().SetColor(ColorFromRGB(10, 20, 30));
    o.SetStoreSemioExtraInfoEx(u"Action=1"_s);
}

} // namespace

// Compares three generations of text for each class: as built, after one read and write, and after
// two. The second and third must be identical. The first may differ in geometry, because a turned
// object has corners that fall between the two-decimal steps.
TEST_F(DrawObjStore, EveryClassRoundTripsIdenticallyFromTheSecondGeneration)
{
    const TRoundTripCase cases[] = {
        { "TDrawObjRectangle",
            [](TDrawObjLayerBase& o) {
                Common(o);
                auto& r = dynamic_cast<TDrawObjRectangle&>(o);
                r.Position(QRectF(10, 20, 120, 60), 25);
                r.SetRounded(true);
                r.SetTextOffsetX(4);
                r.SetTextOffsetY(-2);
                r.SetTextAlignment(taRightJustify);
                r.SetTextOneLine(true);
                r.SetExactTextHeight(1880);
            } },
        { "TDrawObjEllipse",
            [](TDrawObjLayerBase& o) {
                Common(o);
                auto& e = dynamic_cast<TDrawObjEllipse&>(o);
                e.Position(QRectF(5, 5, 90, 50), 0);
                e.SetBalloonPos(TBalloonPos::bpBottomLeft);
            } },
        { "TDrawObjArc",
            [](TDrawObjLayerBase& o) {
                Common(o);
                auto& a = dynamic_cast<TDrawObjArc&>(o);
                a.Position(QRectF(0, 0, 80, 80), -45);
                a.SetAngleStart(200);
                a.SetAngleEnd(10);
            } },
        { "TDrawObjDiamond",
            [](TDrawObjLayerBase& o) {
                Common(o);
                dynamic_cast<TDrawObjDiamond&>(o).Position(QRectF(30, 30, 40, 80), 0);
            } },
        { "TDrawObjPolygon",
            [](TDrawObjLayerBase& o) {
                Common(o);
                auto& p = dynamic_cast<TDrawObjPolygon&>(o);
                p.Position(QRectF(0, 0, 100, 100), 6);
                p.SetRegular(true);
            } },
        { "TDrawObjStar",
            [](TDrawObjLayerBase& o) {
                Common(o);
                auto& s = dynamic_cast<TDrawObjStar&>(o);
                s.Position(QPointF(50, 50), 15, 40, 9, 10);
            } },
        { "TDrawObjArrow",
            [](TDrawObjLayerBase& o) {
                Common(o);
                dynamic_cast<TDrawObjArrow&>(o).Position(QRectF(0, 0, 120, 60), 30);
            } },
        { "TDrawObjGraphic",
            [](TDrawObjLayerBase& o) {
                Common(o);
                auto& g = dynamic_cast<TDrawObjGraphic&>(o);
                g.SetPicture(TestPicture(7, 5));
                g.SetProportionalSizing(false);
                g.Position(QRectF(10, 10, 70, 50), 15);
                g.SetBackgroundDoReplace(true);
                g.SetBackgroundColor32(Color32FromRaw(0xFF00FF00));
                g.SetBackgroundReplaceTolerance(12);
                g.SetBackgroundFillPositions({ QPoint(1, 2), QPoint(3, 4) });
                g.SetAllowResizing(false);
            } },
        { "TDrawObjectMetaData",
            [](TDrawObjLayerBase& o) {
                // Common is not applied here; the meta data case sets the properties of its own
                // class, with both grid flags on so that their lines appear.
                auto& m = dynamic_cast<TDrawObjectMetaData&>(o);
                m.SetDisplayID(u"AbCdEfGhIjKlMnOpQrStUv"_s);
                m.SetDisplayName(u"Zoo \u00e4\u00f6"_s);
                m.SetDisplayCategories(u"Tiere,Zoo"_s);
                m.SetPrinterOrientation(poLandscape);
                m.SetPaperType(pCustom);
                m.SetGridSize(12.5);
                m.SetGridShow(true);
                m.SetGridSnap(true);
                m.SetCustomCopyright(u"(c) us"_s);
                m.SetBackgroundColor32(Color32FromRaw(0x00FFFFFF));
                m.SetPicture(TestPicture(3, 4));
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ClassName);
        TLayerCollection collection;
        // Looks the class up by name and creates the object through the registry, so a class that
        // was never registered fails here.
        const TDrawObjClass* drawObjClass = DrawObjClasses().Find(QString::fromLatin1(c.ClassName));
        ASSERT_NE(drawObjClass, nullptr);
        TDrawObjLayerBase& object = drawObjClass->Create(collection);
        c.Configure(object);
        const QByteArray first = StoreOf(object);
        TStoreReadReport report;
        const QByteArray second = Rewritten(first, &report);
        // A line the reader did not understand would be lost in both later generations alike, and
        // they would still match. The report is what reveals it.
        EXPECT_TRUE(report.Complete()) << report.Messages.join(u'\n').toStdString();
        EXPECT_EQ(Rewritten(second), second) << second.toStdString();
        // Only the geometry may lose digits between the first two generations.
        const auto withoutGeometry = [](const QByteArray& s) {
            // Drops the position lines before comparing, which leaves the remaining properties to
            // match from the very first save.
            QList<QByteArray> lines = s.split('\n');
            lines.removeIf([](const QByteArray& l) {
                return l.startsWith("ControlBtns=") || l.startsWith("RotationPoint=")
                    || l.startsWith("Left=") || l.startsWith("Top=");
            });
            return lines;
        };
        EXPECT_EQ(withoutGeometry(second), withoutGeometry(first)) << first.toStdString();
    }
}

// Comparing texts cannot tell whether a value was wrong in the same way each time, so this test
// looks at the properties themselves.
TEST_F(DrawObjStore, ReadBackObjectsKeepTheirValues)
{
    auto& rectangle = Collection.Add<TDrawObjRectangle>();
    Common(rectangle);
    rectangle.Position(QRectF(10, 20, 120, 60), 190);
    TLayerCollection read;
    ASSERT_EQ(LoadDrawObjectsFromStream(read, StoreOf(rectangle)), 1);
    const auto& back = Only<TDrawObjRectangle>(read);
    // Angles are held in the half turn on either side of zero: 190 - 360 = -170.
    EXPECT_EQ(back.Angle(), -170);
    // The CR LF set by Common comes back as a single line feed.
    EXPECT_EQ(back.GetText(), u"Zwei\nZeilen \u00e9\u05d0"_s);
    EXPECT_EQ(back.FillColors(), rectangle.FillColors());
    EXPECT_EQ(back.FillStyle(), TFillStyle::fsRadial);
    EXPECT_EQ(back.BorderStyle(), psDashDot);
    EXPECT_EQ(back.Font().Name(), u"DejaVu Sans"_s);
    EXPECT_EQ(back.Font().Size(), 14);
    EXPECT_EQ(back.Font().Style(), fsBold | fsItalic);
    EXPECT_EQ(back.Font().Color(), ColorFromRGB(10, 20, 30));
    EXPECT_EQ(back.ShadowOffsetX(), 4);
    EXPECT_EQ(back.ShadowOffsetY(), -3);
    EXPECT_EQ(back.StoreSemioExtraInfoEx(), u"Action=1"_s);
    for (int i = 0; i < 2; ++i) {
        // Half of the last stored decimal, 0.01 / 2, is the most that rounding a coordinate can
        // move it.
        EXPECT_NEAR(back.ControlBtnsAsFloat()[i].x(), rectangle.ControlBtnsAsFloat()[i].x(), 0.005);
        EXPECT_NEAR(back.ControlBtnsAsFloat()[i].y(), rectangle.ControlBtnsAsFloat()[i].y(), 0.005);
    }
}

// The colour parts must be stored as they are, not multiplied by alpha. Multiplying would turn
// 0x00123456 into 0 and halve the red of 0x80FF0000, and neither could be restored exactly.
TEST_F(DrawObjStore, PicturesKeepTheirPixelsUnpremultiplied)
{
    auto& graphic = Collection.Add<TDrawObjGraphic>();
    TBitmap32 picture(3, 1);
    picture.SetPixel(0, 0, Color32FromRaw(0x80FF0000)); // half see-through red
    picture.SetPixel(1, 0, Color32FromRaw(0x00123456)); // invisible, but its colour is kept
    picture.SetPixel(2, 0, Color32FromRaw(0xFF00FF00));
    graphic.SetPicture(std::move(picture));
    TLayerCollection read;
    LoadDrawObjectsFromStream(read, StoreOf(graphic));
    const auto& back = Only<TDrawObjGraphic>(read);
    ASSERT_EQ(back.Pic().Size(), QSize(3, 1));
    EXPECT_EQ(Raw(back.Pic().Pixel(0, 0)), 0x80FF0000u);
    EXPECT_EQ(Raw(back.Pic().Pixel(1, 0)), 0x00123456u);
    EXPECT_EQ(Raw(back.Pic().Pixel(2, 0)), 0xFF00FF00u);
}

// Pins the binary layout: width, height, then the pixels row by row, each a 32-bit number with its
// low byte first. That makes 4 + 4 + 2 * 4 = 16 bytes, and 0x11223344 appears as 44332211.
TEST_F(DrawObjStore, ATwoByOnePictureIsSixteenBytesOfLevelNineZlib)
{
    TBitmap32 picture(2, 1);
    picture.SetPixel(0, 0, Color32FromRaw(0x11223344));
    picture.SetPixel(1, 0, Color32FromRaw(0x55667788));
    QByteArray block;
    WritePictureBlock(picture, block);
    // Two blanks of indent, then the two-byte zlib header that goes with the strongest compression
    // level. A different level would change stored files even though the pixels stay the same.
    ASSERT_TRUE(block.startsWith("  78DA")) << block.toStdString();
    EXPECT_EQ(block.count('\n'), 1);
    QByteArray packed = QByteArray::fromHex(block.trimmed());
    QByteArray raw(64, '\0');
    // On entry the size of the buffer, on return the number of bytes unpacked; the array is cut to
    // that length before it is compared.
    uLongf size = uLongf(raw.size());
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(raw.data()), &size,
                  reinterpret_cast<const Bytef*>(packed.constData()), uLong(packed.size())),
        Z_OK);
    raw.resize(qsizetype(size));
    EXPECT_EQ(raw,
        QByteArray::fromHex("02000000"
                            "01000000"
                            "44332211"
                            "88776655"));
}

TEST_F(DrawObjStore, ASeeThroughColourOtherThanWhiteSurvivesReading)
{
    // A picture made see-through in red: its white pixels must not turn see-through when the
    // object is read back.
    auto& graphic = Collection.Add<TDrawObjGraphic>();
    TBitmap32 picture(2, 1);
    picture.SetPixel(0, 0, Color32FromRaw(0xFFFF0000));
    picture.SetPixel(1, 0, clWhite32);
    graphic.SetPicture(std::move(picture));
    graphic.Position(QRectF(0, 0, 20, 10), 0);
    // The first pixel gives the colour; Transparent makes it see-through.
    graphic.SetTransparent(true);
    // Only alpha is cleared, the red stays. TransparentColor below reports the same colour in its
    // opaque form, 0xFFFF0000.
    ASSERT_EQ(Raw(graphic.Pic().Pixel(0, 0)), 0x00FF0000u);
    TLayerCollection read;
    LoadDrawObjectsFromStream(read, StoreOf(graphic));
    const auto& back = Only<TDrawObjGraphic>(read);
    EXPECT_TRUE(back.Transparent());
    EXPECT_EQ(Raw(back.TransparentColor()), 0xFFFF0000u);
    EXPECT_EQ(Raw(back.Pic().Pixel(1, 0)), 0xFFFFFFFFu);
    EXPECT_EQ(Raw(back.Pic().Pixel(0, 0)), 0x00FF0000u);
}

// A newly made graphic already holds the position (0,0). If an empty list were simply left out,
// the reader would keep that position, so the emptiness has to be written as a name with nothing
// after the equals sign.
TEST_F(DrawObjStore, AnEmptiedListWhoseConstructorValueIsNotEmptyIsWrittenAsAnEmptyLine)
{
    auto& graphic = Collection.Add<TDrawObjGraphic>();
    graphic.SetBackgroundFillPositions({});
    const QByteArray store = StoreOf(graphic);
    EXPECT_TRUE(store.contains("\nBackgroundFillPositionsAsString=\n")) << store.toStdString();
    TLayerCollection read;
    LoadDrawObjectsFromStream(read, store);
    EXPECT_TRUE(Only<TDrawObjGraphic>(read).BackgroundFillPositions().empty());
}

TEST_F(DrawObjStore, TextLinesTravelOnOnePropertyLineWithEscape)
{
    auto& rectangle = Collection.Add<TDrawObjRectangle>();
    rectangle.SetText(u"a\r\nb"_s);
    // A line break inside the text is stored as the escape character 0x1B. The literal is split
    // because b is a hex digit, and \x1bb would be taken as one longer escape.
    EXPECT_TRUE(StoreOf(rectangle).contains("\nText=a\x1b"
                                            "b\n"));
    TLayerCollection read;
    LoadDrawObjectsFromStream(read, StoreOf(rectangle));
    EXPECT_EQ(Only<TDrawObjRectangle>(read).GetText(), u"a\nb"_s);
}

// Uses 900 characters, the last 300 of them outside Latin-1, so a reader with a short fixed line
// buffer would cut the text or split a letter.
TEST_F(DrawObjStore, LongValuesAreReadWhole)
{
    auto& rectangle = Collection.Add<TDrawObjRectangle>();
    const QString text = QString(600, u'x') + QString(300, QChar(0x05D0));
    rectangle.SetText(text);
    TLayerCollection read;
    LoadDrawObjectsFromStream(read, StoreOf(rectangle));
    EXPECT_EQ(Only<TDrawObjRectangle>(read).GetText(), text);
}

// Numbers are taken two by two, and a last one without a partner is dropped: 1,2,3 gives one
// point. Text that is no number counts as 0 without upsetting the pairing, and so do NaN and a
// value too large for a double. Finite values beyond the range are clamped to 32767 on either
// side.
TEST(StoreText, ControlPointsAreReadInPairsWithAnOptionalTrailingSeparator)
{
    const struct
    {
        const char* Text;
        std::vector<QPointF> Points;
    } cases[] = {
        { "1.5,2;3,4", { { 1.5, 2 }, { 3, 4 } } },
        { "1.5,2;3,4;", { { 1.5, 2 }, { 3, 4 } } },
        { "1,2,3", { { 1, 2 } } },
        { "x,2;3,y;", { { 0, 2 }, { 3, 0 } } },
        { "1e400,NaN;", { { 0, 0 } } },
        { "-99999,99999", { { -32767, 32767 } } },
        { "", {} },
    };
    for (const auto& c : cases) {
        const TArrayOfFloatPoint points = TextToFloatPoints(QByteArrayView(c.Text));
        // The sizes are asserted before the loop, since it indexes both lists by the same number.
        ASSERT_EQ(points.size(), c.Points.size()) << c.Text;
        for (std::size_t i = 0; i < points.size(); ++i)
            EXPECT_EQ(points[i], c.Points[i]) << c.Text;
    }
    // With a limit of two points the third pair is left out, and the flag tells the caller that
    // something was cut.
    bool truncated = false;
    EXPECT_EQ(TextToFloatPoints("1,2;3,4;5,6", 2, &truncated).size(), 2u);
    EXPECT_TRUE(truncated);
}

TEST_F(DrawObjStore, AColourReadsTheSameInHexAndInDecimal)
{
    // 4278255360 is 0xFF00FF00, more than a signed 32-bit number can hold, so the decimal form
    // must be read with a wider or unsigned type. Hex digits count in either case.
    for (const char* value : { "$FF00FF00", "4278255360", "$ff00ff00" }) {
        TLayerCollection read;
        // The pointer from constData stays valid because the temporary array behind it lives until
        // the whole call has ended.
        LoadDrawObjectsFromStream(read,
            Lines({ "[TDrawObjRectangle]", "ControlBtns=0,0;10,10;", "RotationPoint=5,5",
                QByteArray(QByteArray("BorderColor=") + value).constData(), "" }));
        EXPECT_EQ(Raw(Only<TDrawObjRectangle>(read).BorderColor()), 0xFF00FF00u) << value;
    }
}

// Four of the lines are bad in different ways: an unknown name, an unknown value, an unknown
// member of a set, and an unknown name with a dot in it. Each costs one message and leaves its
// property as constructed, while the good lines after them still count.
TEST_F(DrawObjStore, UnknownNamesAndValuesAreSkippedAndTheRestIsRead)
{
    TStoreReadReport report;
    LoadDrawObjectsFromStream(Collection,
        Lines({ "[TDrawObjRectangle]", "ControlBtns=0.00,0.00;70.75,70.75;",
            "RotationPoint=35.38,35.38", "Font.Name=Verdana", "Nonsense=1", "BorderStyle=psWavy",
            "Font.Style=fsBold,fsBlinking", "Shape.Color=1", "FillStyle=fsGradiant",
            "TextPadding=7", "" }),
        {}, &report);
    const auto& r = Only<TDrawObjRectangle>(Collection);
    EXPECT_EQ(r.Font().Name(), u"Verdana"_s);
    EXPECT_EQ(r.BorderStyle(), psSolid);
    // One unknown member discards the whole set, so fsBold is not applied either.
    EXPECT_EQ(r.Font().Style(), 0);
    EXPECT_EQ(r.FillStyle(), TFillStyle::fsGradiant);
    EXPECT_EQ(r.TextPadding(), 7);
    EXPECT_EQ(report.Messages.size(), 4) << report.Messages.join(u'\n').toStdString();
}

// The lines of the unknown block are passed over together, so there is a single message that names
// the class, and none for Wings. The returned count covers only objects that were made.
TEST_F(DrawObjStore, AnUnknownClassIsSkippedToTheNextObject)
{
    TStoreReadReport report;
    const int read = LoadDrawObjectsFromStream(Collection,
        Lines({ "[TDrawObjRectangle]", "ControlBtns=0,0;10,10;", "RotationPoint=5,5", "",
            "[TDrawObjFromTheFuture]", "ControlBtns=0,0;", "Wings=3", "", "[TDrawObjEllipse]",
            "ControlBtns=0,0;20,20;", "RotationPoint=10,10", "" }),
        {}, &report);
    EXPECT_EQ(read, 2);
    ASSERT_EQ(Collection.Count(), 2);
    EXPECT_NE(dynamic_cast<TDrawObjEllipse*>(&Collection.Items(1)), nullptr);
    ASSERT_EQ(report.Messages.size(), 1);
    EXPECT_TRUE(report.Messages[0].contains(u"TDrawObjFromTheFuture"_s));
}

// The end of the data closes a block just as an empty line does; the last property must be taken
// over before the object is finished.
TEST_F(DrawObjStore, TheLastObjectNeedsNeitherItsEmptyLineNorAFinalLineFeed)
{
    LoadDrawObjectsFromStream(Collection,
        "[TDrawObjRectangle]\nControlBtns=0,0;10,10;\nRotationPoint=5,5\nTextPadding=9");
    EXPECT_EQ(Only<TDrawObjRectangle>(Collection).TextPadding(), 9);
}

// A carriage return that was kept would become part of each value, so that the text would read as
// plain plus CR, and the closing line would no longer be empty.
TEST_F(DrawObjStore, CarriageReturnsBeforeLineFeedsAreDropped)
{
    auto& rectangle = Collection.Add<TDrawObjRectangle>();
    rectangle.SetText(u"plain"_s);
    const QByteArray lf = StoreOf(rectangle);
    QByteArray crlf = lf;
    crlf.replace("\n", "\r\n");
    TLayerCollection read;
    LoadDrawObjectsFromStream(read, crlf);
    EXPECT_EQ(StoreOf(read), lf);
    EXPECT_EQ(dynamic_cast<TDrawObjRectangle&>(read.Items(0)).GetText(), u"plain"_s);
}

// The hex digits between the braces are no complete zlib stream. The reader must still find the
// closing brace and continue behind it, which Scale proves, and the report must say that something
// was lost.
TEST_F(DrawObjStore, ADamagedPictureLineLeavesThePictureEmptyAndTheRestIsRead)
{
    TStoreReadReport report;
    LoadDrawObjectsFromStream(Collection,
        Lines({ "[TDrawObjGraphic]", "ControlBtns=0,0;10,10;", "RotationPoint=5,5", "PictureData={",
            "78DA63", "  78DA", "}", "Scale=50", "" }),
        {}, &report);
    const auto& g = Only<TDrawObjGraphic>(Collection);
    EXPECT_TRUE(g.Pic().Empty());
    EXPECT_EQ(g.Scale(), 50);
    EXPECT_FALSE(report.Complete());
}

// Left would move the box to 500, and Regular asks for equal sides although the box is 20 wide and
// 40 high. The stored points must therefore still hold after all the setters have run, while Angle
// and Regular keep their own values.
TEST_F(DrawObjStore, TheStoredGeometryWinsOverWhatTheSettersMadeOfIt)
{
    LoadDrawObjectsFromStream(Collection,
        Lines({ "[TDrawObjRectangle]", "ControlBtns=10.00,20.00;30.00,60.00;",
            "RotationPoint=20.00,40.00", "Left=500.0000", "Angle=90", "Regular=True", "" }));
    const auto& r = Only<TDrawObjRectangle>(Collection);
    EXPECT_EQ(r.ControlBtnsAsFloat(), (TArrayOfFloatPoint { { 10, 20 }, { 30, 60 } }));
    EXPECT_EQ(r.RotationPoint(), QPointF(20, 40));
    EXPECT_EQ(r.Angle(), 90);
    EXPECT_TRUE(r.Regular());
}

// A number stored with more decimals than the store writes (a file written elsewhere) reads as
// it will be written, so that what the object makes of it, such as the margin a border or an
// arrow head takes, is the same after the first save and after the second. A store as the
// creator writes it saves unchanged.
TEST_F(DrawObjStore, FineNumbersSaveTheSameFromTheFirstSaveOn)
{
    // Returns a maker for one angle. The angle is captured by value, because the inner function is
    // called long after this call has returned.
    const auto rectangle = [](int angle) {
        return [angle](TLayerCollection& c) -> TDrawObjLayerBase& {
            auto& r = c.Add<TDrawObjRectangle>();
            r.Position(QRectF(10.25, 20.5, 100, 40), angle);
            r.SetBorderWidth(3);
            return r;
        };
    };
    const auto arrowLine = [](TLayerCollection& c) -> TDrawObjLayerBase& {
        auto& line = c.Add<TDrawObjLine>();
        line.Position(std::vector<QPointF> { { 10, 50 }, { 200, 80 } });
        line.ArrowEnd().SetStyle(TArrowHeadStyle::asThreePoint);
        line.ArrowEnd().SetSize(30);
        return line;
    };
    const auto point = [](TLayerCollection& c) -> TDrawObjLayerBase& {
        auto& p = c.Add<TDrawObjPoint>();
        p.Position(QPointF(40, 30));
        p.SetRadius(4);
        return p;
    };
    // Make builds the object, and Written is the line in its text that gets swapped for Fine.
    struct Case
    {
        const char* Name;
        std::function<TDrawObjLayerBase&(TLayerCollection&)> Make;
        QByteArray Written; // a line as the creator writes it
        QByteArray Fine; // the same with more decimals
    };
    const Case cases[] = {
        { "rectangle turned by 30", rectangle(30), "BorderWidth=3.0000", "BorderWidth=3.123456" },
        { "rectangle turned by 30, a hair over 2", rectangle(30), "BorderWidth=3.0000",
            "BorderWidth=2.00001" },
        { "rectangle turned by -45, a hair over 4", rectangle(-45), "BorderWidth=3.0000",
            "BorderWidth=4.000049" },
        { "rectangle turned by 90", rectangle(90), "BorderWidth=3.0000", "BorderWidth=6.00003" },
        { "upright rectangle", rectangle(0), "BorderWidth=3.0000", "BorderWidth=2.00001" },
        { "arrow head", arrowLine, "ArrowEnd.Size=30.0000", "ArrowEnd.Size=30.00001" },
        { "point", point, "Radius=4.0000", "Radius=4.00002" },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        TLayerCollection made;
        // The creator's file as it reads back: a new object's turned corners are not yet on
        // the grid of the stored numbers.
        const QByteArray written = Rewritten(StoreOf(k.Make(made)));
        // If this line were missing, the replacement below would change nothing and the case would
        // pass without testing anything.
        ASSERT_TRUE(written.contains(QByteArray("\n" + k.Written + "\n")));
        EXPECT_EQ(QString::fromLatin1(Rewritten(written)), QString::fromLatin1(written));
        QByteArray fine = written;
        fine.replace(k.Written, k.Fine);
        // The first save of the finer file: 3.123456 is taken as 3.1235 and 2.00001 as 2.0000
        // before the object derives anything from them. If the margin were worked out from the
        // unrounded number, the next save could show a different position.
        const QByteArray first = Rewritten(fine);
        EXPECT_EQ(QString::fromLatin1(Rewritten(first)), QString::fromLatin1(first));
    }
}

// A rectangle needs two control points and gets three, and the rotation point is empty. Neither
// line is used, so the constructed square from 0,0 to 70.75,70.75 remains, while the border width
// is still read.
TEST_F(DrawObjStore, ABlockWithoutUsableControlPointsKeepsItsFirstShape)
{
    TStoreReadReport report;
    LoadDrawObjectsFromStream(Collection,
        Lines({ "[TDrawObjRectangle]", "RotationPoint=", "ControlBtns=1,2;3,4;5,6;",
            "BorderWidth=5.0000", "" }),
        {}, &report);
    const auto& r = Only<TDrawObjRectangle>(Collection);
    EXPECT_EQ(r.ControlBtnsAsFloat(), (TArrayOfFloatPoint { { 0, 0 }, { 70.75, 70.75 } }));
    // On the grid of the stored numbers, as it would read back.
    EXPECT_EQ(r.RotationPoint(), QPointF(35.38, 35.38));
    EXPECT_DOUBLE_EQ(r.BorderWidth(), 5);
    EXPECT_EQ(report.Messages.size(), 1);
}

// One object is stored twice under different names to get a drawing with two meta data blocks. The
// first block wins; the second is reported and does not count in the result.
TEST_F(DrawObjStore, OnlyOneMetaDataObjectIsReadFromADrawing)
{
    auto& meta = Collection.Add<TDrawObjectMetaData>();
    meta.SetDisplayName(u"first"_s);
    QByteArray store = StoreOf(meta);
    meta.SetDisplayName(u"second"_s);
    store += StoreOf(meta);
    TLayerCollection read;
    TStoreReadReport report;
    EXPECT_EQ(LoadDrawObjectsFromStream(read, store, {}, &report), 1);
    EXPECT_EQ(Only<TDrawObjectMetaData>(read).DisplayName(), u"first"_s);
    EXPECT_EQ(report.Messages.size(), 1);
}

// The callback must see an object that is ready for use: no update still open, and already at its
// place in the collection.
TEST_F(DrawObjStore, EachObjectIsHandedOverFinishedAndPaintedWhenFirstShown)
{
    Collection.Add<TDrawObjRectangle>().SetFillColor(clRed32);
    Collection.Add<TDrawObjEllipse>();
    TLayerCollection read;
    int handed = 0;
    LoadDrawObjectsFromStream(read, StoreOf(Collection), [&](TDrawObjLayerBase& o) {
        ++handed;
        EXPECT_EQ(o.UpdateCount(), 0);
        EXPECT_GE(o.Index(), 0);
    });
    EXPECT_EQ(handed, 2);
    // Reading only reads: the pictures are painted when the objects are first shown.
    const auto& rectangle = dynamic_cast<TDrawObjLayerBase&>(read.Items(0));
    // Held by reference across the painting below, so the same object is seen before and after.
    // Until it is first painted it has no picture and says that it needs one.
    EXPECT_TRUE(rectangle.RefreshNeeded());
    EXPECT_TRUE(rectangle.Bitmap().Empty());
    TBitmap32 screen(100, 100, clTransparent32);
    read.PaintTo(screen);
    EXPECT_FALSE(rectangle.RefreshNeeded());
    // Pixel 36,36 lies close to the middle of the 70.75 square, well away from the border, so the
    // fill colour is expected there.
    EXPECT_TRUE(NearColor(rectangle.Bitmap().Pixel(36, 36), clRed32));
    EXPECT_TRUE(NearColor(screen.Pixel(36, 36), clRed32));
}

// The reader stops making objects at the limit but keeps the text of the rest. The three surplus
// blocks share one message that names the limit, so a large file does not flood the report.
TEST_F(DrawObjStore, ObjectsBeyondTheCapOfADrawingAreSkippedReportedAndKept)
{
    QByteArray store;
    const QByteArray block = StoreOf(Collection.Add<TDrawObjRectangle>());
    for (int i = 0; i < MaxDrawObjects + 3; ++i)
        store.append(block);
    TLayerCollection read;
    TStoreReadReport report;
    EXPECT_EQ(LoadDrawObjectsFromStream(read, store, {}, &report), MaxDrawObjects);
    EXPECT_EQ(read.Count(), MaxDrawObjects);
    ASSERT_EQ(report.Messages.size(), 1);
    EXPECT_TRUE(report.Messages.front().contains(QString::number(MaxDrawObjects)))
        << report.Messages.front().toStdString();
    // The blocks not read are kept whole, to be written back.
    ASSERT_EQ(report.UnreadBlocks.size(), 3U);
    // The text must match byte for byte, because it goes back into a file without ever having been
    // an object.
    EXPECT_EQ(report.UnreadBlocks.front(), block);
}

namespace {

// An object whose store names hold one the writer does not know.
class TStrangeObject : public TDrawObjRectangle
{
public:
    explicit TStrangeObject(TLayerCollection& c)
        : TDrawObjRectangle(c)
    {
        // Added after the base constructor has run. The name does no harm until the object is
        // stored, which is when the writer looks it up.
        FUnpublishedProps.append(u"Bogus"_s);
    }
};

} // namespace

// An unknown name must stop the writer with an exception that names it, rather than drop the line
// without notice.
TEST_F(DrawObjStore, TheWriterRefusesASpecialLineItDoesNotKnow)
{
    const auto& strange = Collection.Add<TStrangeObject>();
    try {
        (void)StoreOf(strange);
        // Reached only if nothing was thrown. FAIL records the failure and returns from the test.
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"Unknown property type: Bogus"_s);
    }
}

// Scanning gives each block as a list of texts, with the class name under the key _classname_. The
// values are the raw stored form, such as 35.38,35.38, not parsed numbers.
TEST_F(DrawObjStore, ScanningListsEveryBlockWithoutMakingObjects)
{
    auto& graphic = Collection.Add<TDrawObjGraphic>();
    graphic.SetPicture(TestPicture(2, 2));
    auto& rectangle = Collection.Add<TDrawObjRectangle>();
    rectangle.SetText(u"Hallo"_s);
    QByteArray picture;
    WritePictureBlock(graphic.Pic(), picture);
    std::vector<TStoreValueList> lists;
    ScanDrawObjectsToLists(
        StoreOf(Collection), [&](const TStoreValueList& l) { lists.push_back(l); });
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0].Value(u"_classname_"), u"TDrawObjGraphic"_s);
    EXPECT_EQ(lists[0].Value(u"ControlBtns"), u"0.00,0.00;70.75,70.75;"_s);
    EXPECT_EQ(lists[0].Value(u"RotationPoint"), u"35.38,35.38"_s);
    // The picture arrives without its braces and line feeds, but the two blanks that start its
    // line are still there.
    EXPECT_EQ(lists[0].Value(u"PictureData"), QString::fromLatin1(picture).remove(u'\n'));
    EXPECT_EQ(lists[0].Value(u"Font.Name"), u"Arial"_s);
    EXPECT_EQ(lists[1].Value(u"_classname_"), u"TDrawObjRectangle"_s);
    EXPECT_EQ(lists[1].Value(u"Text"), u"Hallo"_s);
    // The collection keeps just the two objects put in above.
    EXPECT_EQ(Collection.Count(), 2);
}

// The lines come in alphabetical order, and Height is derived from the size: 20 * 96 / 72 = 26.67,
// rounded to 27 and stored as negative.
TEST(StorePropertyForm, AFontIsWrittenAndReadWithoutHeader)
{
    TFont font;
    font.SetName(u"Verdana"_s);
    font.SetSize(20);
    font.SetStyle(fsUnderline);
    font.SetPitch(TFontPitch::fpFixed);
    QByteArray store;
    SaveDrawObjectProperties(font, QString(), store);
    EXPECT_EQ(store,
        "Charset=1\nColor=0\nHeight=-27\nName=Verdana\nPitch=fpFixed\nSize=20\n"
        "Style=fsUnderline\n");
    TFont back;
    // The stored text already ends in a line feed, so the added one makes an empty line. Reading
    // ends there, and the second Name must not replace the first.
    LoadDrawObjectProperties(back, QByteArray(store + "\nName=NotThisOne\n"));
    EXPECT_EQ(back.Name(), u"Verdana"_s);
    EXPECT_EQ(back.Height(), -27);
    EXPECT_EQ(back.Style(), fsUnderline);
    EXPECT_EQ(back.Pitch(), TFontPitch::fpFixed);
}

// Height and Size are both stored, and Size comes later. Taking the height from it again would
// spoil -22, which is 22 * 72 / 96 = 16.5 points: size 16 gives -21 and size 17 gives -23. The
// stored height must therefore win when both are present.
TEST(StorePropertyForm, AFontKeepsItsHeightAndNameThroughRoundTrips)
{
    struct Case
    {
        int Height;
        QString Name;
    };
    const Case cases[] = {
        { -22, u"Verdana"_s }, // 16.5 pt: no whole point size
        { -27, u"Arial"_s },
        { -13, QString() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Height);
        TFont font;
        font.SetHeight(c.Height);
        font.SetName(c.Name);
        // Each round starts from the font read in the round before, so a small drift would add up
        // and show.
        for (int round = 0; round < 3; ++round) {
            QByteArray store;
            SaveDrawObjectProperties(font, QString(), store);
            TFont back;
            LoadDrawObjectProperties(back, store);
            font.Assign(back);
        }
        EXPECT_EQ(font.Height(), c.Height);
        EXPECT_EQ(font.Name(), c.Name);
    }
}

// The counterpart of the case above: with no Height line the size decides, and 20 points give -27
// again.
TEST(StorePropertyForm, AFontWithOnlyASizeTakesItsHeightFromTheSize)
{
    TFont back;
    LoadDrawObjectProperties(back, QByteArray("Name=Verdana\nSize=20\n"));
    EXPECT_EQ(back.Height(), -27);
    EXPECT_EQ(back.Size(), 20);
}
