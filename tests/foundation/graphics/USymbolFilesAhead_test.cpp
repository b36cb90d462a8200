#include "source/foundation/graphics/USymbolFilesAhead.h"

#include "source/foundation/graphics/UBitmap32Utils.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

class SymbolFilesAheadTest : public ::testing::Test
{
protected:
    // A picture with a transparent corner, so that the fill colour shows in the loaded one.
    QString WritePicture(const QString& name, QColor colour, QSize size = QSize(100, 100))
    {
        QImage picture(size, QImage::Format_ARGB32);
        picture.fill(colour);
        QPainter(&picture).fillRect(0, 0, size.width() / 4, size.height() / 4, Qt::transparent);
        const QString file = FDir.filePath(name);
        EXPECT_TRUE(picture.save(file));
        return file;
    }
    struct TLoad
    {
        std::unique_ptr<TBitmap32> Picture;
        bool Transparent = false;
        int Width = 0;
        int Height = 0;
    };
    static TLoad Load(const TSymbolFileRequest& request, bool showErrors = false)
    {
        TLoad load;
        load.Picture
            = LoadSymbolFileBitmap32Ex(request.FileName, request.Small, request.TransparentColor,
                request.Black, showErrors, load.Transparent, load.Width, load.Height);
        return load;
    }
    static void ExpectSame(const TLoad& loaded, const TLoad& expected)
    {
        ASSERT_NE(loaded.Picture, nullptr);
        ASSERT_NE(expected.Picture, nullptr);
        EXPECT_EQ(loaded.Picture->Image(), expected.Picture->Image());
        EXPECT_EQ(loaded.Transparent, expected.Transparent);
        EXPECT_EQ(loaded.Width, expected.Width);
        EXPECT_EQ(loaded.Height, expected.Height);
    }

    QTemporaryDir FDir;
};

// A picture asked for twice is decoded once and handed out twice, each load its own picture;
// after that its file is read again. Other options are another picture.
TEST_F(SymbolFilesAheadTest, APictureIsTakenAsOftenAsItWasAskedForThenReadFromItsFile)
{
    const TSymbolFileRequest red { WritePicture(u"red.png"_s, Qt::red), false, clWhite32, false };
    const TSymbolFileRequest blue { WritePicture(u"blue.png"_s, Qt::blue, QSize(300, 200)), false,
        clWhite32, false };
    TSymbolFileRequest blueOnBlack = blue;
    blueOnBlack.TransparentColor = clBlack32;
    const TLoad expectedRed = Load(red);
    const TLoad expectedBlue = Load(blue);

    TSymbolFilesAhead ahead;
    const TUseSymbolFilesAhead use(ahead);
    EXPECT_EQ(TSymbolFilesAhead::Current(), &ahead);
    DecodeSymbolFilesAhead({ red, blue, red });
    EXPECT_EQ(ahead.Decodes(), 2);
    EXPECT_EQ(ahead.Held(), 2);
    // From here on only what was decoded ahead can be loaded.
    ASSERT_TRUE(QFile::remove(red.FileName));
    ASSERT_TRUE(QFile::remove(blue.FileName));

    EXPECT_EQ(Load(blueOnBlack).Picture, nullptr);
    TLoad first = Load(red);
    ExpectSame(first, expectedRed);
    first.Picture->Clear(clBlack32);
    ExpectSame(Load(red), expectedRed);
    ExpectSame(Load(blue), expectedBlue);
    EXPECT_EQ(ahead.Held(), 0);
    EXPECT_EQ(Load(red).Picture, nullptr);
    EXPECT_EQ(Load(blue).Picture, nullptr);
}

// Pictures decoded side by side (fitted into the symbol square where they are of another size)
// are the pictures that loading them one by one gives.
TEST_F(SymbolFilesAheadTest, PicturesDecodedSideBySideAreThoseLoadedOneByOne)
{
    std::vector<TSymbolFileRequest> requests;
    std::vector<TLoad> expected;
    for (int i = 0; i < 40; ++i) {
        const QSize size = i % 3 == 0 ? QSize(283, 283) : QSize(90 + 17 * i, 400 - 5 * i);
        const TSymbolFileRequest request { WritePicture(u"p%1.png"_s.arg(i),
                                               QColor::fromHsv(i * 9, 200, 200), size),
            i % 4 == 1, i % 2 == 0 ? clWhite32 : clTransparentWhite32, false };
        expected.push_back(Load(request));
        requests.push_back(request);
    }
    TSymbolFilesAhead ahead;
    const TUseSymbolFilesAhead use(ahead);
    DecodeSymbolFilesAhead(requests);
    EXPECT_EQ(ahead.Held(), 40);
    for (std::size_t i = 0; i < requests.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectSame(Load(requests[i]), expected[i]);
    }
    EXPECT_EQ(ahead.Held(), 0);
}

// Decoding ahead reports nothing and keeps nothing of a file it cannot read: the file's own
// load reads it and says why it cannot. Without a store in use nothing is decoded ahead.
TEST_F(SymbolFilesAheadTest, AFileThatCannotBeReadIsReportedByItsOwnLoadAlone)
{
    const QString broken = FDir.filePath(u"broken.png"_s);
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture at all");
    }
    std::vector<QString> reported;
    const TPictureErrorHandler previous = SetPictureErrorHandler(
        [&reported](const QString& message) { reported.push_back(message); });
    const TSymbolFileRequest request { broken, false, clWhite32, false };
    const TSymbolFileRequest missing { FDir.filePath(u"missing.png"_s), false, clWhite32, false };
    {
        TSymbolFilesAhead ahead;
        const TUseSymbolFilesAhead use(ahead);
        DecodeSymbolFilesAhead({ request, missing });
        EXPECT_EQ(ahead.Held(), 0);
        EXPECT_TRUE(reported.empty());
        EXPECT_EQ(Load(request, true).Picture, nullptr);
        EXPECT_EQ(reported.size(), 1u);
    }
    EXPECT_EQ(TSymbolFilesAhead::Current(), nullptr);
    SetPictureErrorHandler(previous);

    const TSymbolFileRequest red { WritePicture(u"red.png"_s, Qt::red), false, clWhite32, false };
    DecodeSymbolFilesAhead({ red });
    ASSERT_TRUE(QFile::remove(red.FileName));
    EXPECT_EQ(Load(red).Picture, nullptr);
}

} // namespace
