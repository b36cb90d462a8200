/*
 * Checks the pictures of the good and wrong marks: the drawings made by the program, the picture
 * file that may replace the drawing, and the message when that file cannot be used.
 * LoadSemioMarkPicture always hands back a picture here, together with a problem text that is
 * empty when the file was read. TellSemioMarkProblem passes such a text to the picture error
 * handler later, through the event loop. The drawings are judged by a few sample points and not
 * pixel by pixel.
 */
#include "source/foundation/graphics/USemioMarkPictures.h"

#include "source/foundation/graphics/UBitmap32Utils.h"
#include "platform/graphics/ImageCodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Points on the strokes of the drawings, and points the strokes leave white.
const QPoint CheckShortStroke(87, 180);
const QPoint CheckLongStroke(190, 121);
// The middle of a 283 x 283 picture. It is black in the cross and white in the check, so this one
// point tells the two drawings apart.
const QPoint Centre(141, 141);
const QPoint CrossArm(87, 87);
const QPoint Corner(10, 10);
const QPoint AboveTheCross(141, 40);

// The whole value is compared, so the pixel must be fully opaque as well as black; a see-through
// black one does not count.
bool IsBlack(const TBitmap32& b, QPoint p)
{
    return Raw(b.Pixel(p.x(), p.y())) == 0xFF000000u;
}

bool IsWhite(const TBitmap32& b, QPoint p)
{
    return Raw(b.Pixel(p.x(), p.y())) == 0xFFFFFFFFu;
}

bool WriteFile(const QString& name, const QByteArray& bytes)
{
    QFile file(name);
    // A write that stops short counts as a failure. The file is closed when the function returns,
    // so the loader finds it complete.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Gathers the picture error messages while it lives, by putting its own handler in place of the
// current one.
class TCollectedMessages
{
public:
    TCollectedMessages()
        : FBefore(SetPictureErrorHandler([this](const QString& text) { Messages << text; }))
    { }
    // The handler points to this object, so it must be replaced before the object is gone.
    ~TCollectedMessages() { (void)SetPictureErrorHandler(FBefore); }
    // A copy would restore the handler a second time, while the installed one would still write to
    // the original's list.
    TCollectedMessages(const TCollectedMessages&) = delete;
    TCollectedMessages& operator=(const TCollectedMessages&) = delete;

    // Declared before FBefore, and so constructed first: the list exists before the handler that
    // fills it is installed.
    QStringList Messages;

private:
    TPictureErrorHandler FBefore;
};

} // namespace

TEST(SemioMarkPictures, TheProgramDrawsACheckAndACrossBlackOnWhite)
{
    const TBitmap32 check = DrawSemioMarkPicture(true);
    const TBitmap32 cross = DrawSemioMarkPicture(false);
    ASSERT_EQ(check.Size(), QSize(283, 283));
    ASSERT_EQ(cross.Size(), QSize(283, 283));
    EXPECT_TRUE(IsBlack(check, CheckShortStroke));
    EXPECT_TRUE(IsBlack(check, CheckLongStroke));
    EXPECT_TRUE(IsWhite(check, Centre)) << "the check's corner lies below the centre";
    EXPECT_TRUE(IsWhite(check, Corner));
    EXPECT_TRUE(IsBlack(cross, Centre));
    EXPECT_TRUE(IsBlack(cross, CrossArm));
    EXPECT_TRUE(IsWhite(cross, AboveTheCross));
    EXPECT_TRUE(IsWhite(cross, Corner));
    EXPECT_EQ(SemioMarkFileName(true), u"Semio_Overlay_Good_Check.png"_s);
    EXPECT_EQ(SemioMarkFileName(false), u"Semio_Overlay_Wrong_Cross.png"_s);
}

// The picture beside the program is the mark's, whatever it shows; a missing or unreadable one
// is replaced by the drawing, and the reason names the file.
TEST(SemioMarkPictures, APictureBesideTheProgramIsReadAndAMissingOrBrokenOneIsReplaced)
{
    // At 200 x 200 this picture cannot be confused with the program's own drawing of 283 x 283.
    TBitmap32 square(200, 200, clWhite32);
    square.FillRect(QRect(50, 50, 100, 100), clBlack32);
    // The see-through parts are black with alpha 0. A reader that merely dropped the alpha would
    // show them black, while the test wants white.
    TBitmap32 seeThrough(283, 283, Color32FromRaw(0x00000000u));
    seeThrough.FillRect(QRect(100, 100, 83, 83), clBlack32);
    struct Case
    {
        const char* Name;
        // Prepares the place of the file and returns whether that worked; the row for a missing
        // file does nothing and returns true.
        std::function<bool(const QString& file)> Make;
        QString Problem; // a part of the reason; empty: the file is read
        std::function<bool(const TBitmap32&)> Shown;
    };
    // Recognises the program's check: the cross and the see-through test picture are both black in
    // the centre.
    const auto drawing
        = [](const TBitmap32& b) { return IsBlack(b, CheckShortStroke) && IsWhite(b, Centre); };
    // The reason distinguishes a file that is not there from one that is there but useless. A
    // folder with the file's name belongs to the second kind, as do an empty file and other bytes.
    const Case cases[] = {
        { "a picture of the installation's own",
            [&](const QString& file) { return WriteFile(file, EncodePng(square, false)); }, {},
            [](const TBitmap32& b) {
                return b.Size() == QSize(200, 200) && IsBlack(b, QPoint(100, 100))
                    && IsWhite(b, QPoint(20, 20));
            } },
        { "a picture with see-through parts, which read as white",
            [&](const QString& file) { return WriteFile(file, EncodePng(seeThrough, true)); }, {},
            [](const TBitmap32& b) { return IsBlack(b, Centre) && IsWhite(b, Corner); } },
        { "missing", [](const QString&) { return true; }, u"\", is missing."_s, drawing },
        { "no picture", [](const QString& file) { return WriteFile(file, "not a PNG at all"); },
            u"\", cannot be read ("_s, drawing },
        { "an empty file", [](const QString& file) { return WriteFile(file, {}); },
            u"\", cannot be read ("_s, drawing },
        { "a folder in its place", [](const QString& file) { return QDir().mkdir(file); },
            u"\", cannot be read ("_s, drawing },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new folder for each row keeps the file of one row from being found by the next.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        // The path is passed with its closing slash, and the file name is added directly behind
        // it.
        const QString programDir = dir.path() + u'/';
        const QString file = programDir + u"Semio_Overlay_Good_Check.png"_s;
        ASSERT_TRUE(c.Make(file));
        const TSemioMarkPicture picture = LoadSemioMarkPicture(programDir, true);
        EXPECT_TRUE(c.Shown(picture.Picture));
        if (c.Problem.isEmpty()) {
            EXPECT_EQ(picture.Problem.toStdString(), "");
        } else {
            // Only the start of the text is compared, up to the opening bracket, since what
            // follows in it depends on the kind of failure.
            EXPECT_TRUE(picture.Problem.startsWith(
                u"The picture of the \"Good\" mark, \""_s + file + c.Problem))
                << picture.Problem.toStdString();
            EXPECT_TRUE(picture.Problem.contains(u"The program's own mark is used instead"_s))
                << picture.Problem.toStdString();
        }
    }
}

// The user hears of each problem once a run, from the event loop, not inside the caller.
TEST(SemioMarkPictures, AProblemIsToldOnceFromTheEventLoop)
{
    TCollectedMessages told;
    const QString first = u"The picture of the mark is missing (a test of telling once)."_s;
    const QString second = u"The picture of the mark cannot be read (a test of telling once)."_s;
    // The first text is told again after it has been delivered and must not appear twice; the
    // empty one stands for no problem and must produce no message.
    TellSemioMarkProblem(first);
    TellSemioMarkProblem(QString());
    EXPECT_TRUE(told.Messages.isEmpty()) << "told inside the caller";
    // Delivers the waiting events at once, so the test needs no running event loop.
    QCoreApplication::sendPostedEvents();
    TellSemioMarkProblem(first);
    TellSemioMarkProblem(second);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(told.Messages, (QStringList { first, second }));
}

TEST(SemioMarkPictures, AMarkShowsWhenAnyPixelIsNotFullySeeThrough)
{
    // Green with alpha 0: the colour value alone does not make a mark visible.
    TBitmap32 clear(283, 283, Color32FromRaw(0x0000FF00u));
    EXPECT_FALSE(SemioMarkShows(clear));
    EXPECT_FALSE(SemioMarkShows(TBitmap32()));
    // The faintest alpha, 1 of 255, in the very last pixel, so a search that ends early would miss
    // it.
    clear.SetPixel(282, 282, Color32FromRaw(0x0100FF00u));
    EXPECT_TRUE(SemioMarkShows(clear));
}
