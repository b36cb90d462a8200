/*
 * Checks the Base64 helpers for streams, strings, raw bytes and PNG pictures, mostly by encoding a
 * value and decoding it again. Short fixed texts such as "YWJj" for "abc" pin the encoded form
 * itself. The edge cases fix what happens with null, empty, foreign or unreadable input and where
 * a stream stands before and after a call.
 */
#include "source/foundation/UBase64.h"

#include "platform/base/UAssert.h"
#include "platform/base/UException.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

TEST(Base64, StreamFromItsPosition)
{
    QByteArray data("abc");
    QBuffer stream(&data);
    stream.open(QIODevice::ReadOnly);
    EXPECT_EQ(EncodeStreamToBase64(&stream), u"YWJj"_s);
    EXPECT_EQ(EncodeStreamToBase64(&stream), QString()); // now at its end
    // From position 1 just "bc" is left; two bytes give three characters and one "=" as padding.
    stream.seek(1);
    EXPECT_EQ(EncodeStreamToBase64(&stream), u"YmM="_s);
}

TEST(Base64, NullStreamFailsTheCheck)
{
    // A quiet handler takes the failed check, so that the exception can be tested. The handler is
    // global and has to be put back for later tests.
    const auto previous = ox::SetAssertHandler([](const char*, const char*, int) {});
    EXPECT_THROW((void)EncodeStreamToBase64(nullptr), EArgumentException);
    ox::SetAssertHandler(previous);
}

TEST(Base64, DecodeIntoStreams)
{
    const auto stream = DecodeBase64ToNewStream(u"YWJj"_s);
    // The new stream stands behind the last byte, so a reader has to seek to 0 first.
    EXPECT_EQ(stream->pos(), 3);
    EXPECT_EQ(stream->data(), QByteArray("abc"));

    QByteArray target("0123456789");
    QBuffer buffer(&target);
    buffer.open(QIODevice::ReadWrite);
    buffer.seek(5);
    // The position 5 set above does not matter: writing starts at 0, and the old bytes after the
    // third stay.
    DecodeBase64ToStream(u"YWJj"_s, buffer);
    EXPECT_EQ(target, QByteArray("abc3456789"));
}

TEST(Base64, StringsRoundTripInEveryScript)
{
    const QString texts[] = {
        u""_s,
        u"plain ASCII"_s,
        u"caf\u00e9 cr\u00e8me"_s,
        u"\u05e9\u05dc\u05d5\u05dd"_s, // Hebrew
        u"\u0645\u0631\u062d\u0628\u0627"_s, // Arabic
        u"\u4f60\u597d \U0001F600"_s, // Chinese and an emoji
        u"a=b"_s + QChar(8) + u"\r\nc"_s,
    };
    for (const QString& text : texts)
        EXPECT_EQ(DecodeBase64String(EncodeBase64String(text)), text) << text.toStdString();
    // ASCII text encodes exactly as before.
    EXPECT_EQ(EncodeBase64String(u"abc"_s), u"YWJj"_s);
}

TEST(Base64, ForeignSingleByteTextDecodesWithQuestionMarks)
{
    // "caf\xe9" in a single-byte code page is not UTF-8.
    EXPECT_EQ(DecodeBase64String(EncodeBase64Bytes(QByteArray("caf\xe9"))), u"caf?"_s);
}

TEST(Base64, PngRoundTrip)
{
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(qRgba(10, 20, 30, 40));
    image.setPixel(2, 1, qRgba(255, 0, 0, 255));
    const QString text = EncodeBitmap32ToBase64Png(&image);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_TRUE(DecodeBase64Bytes(text).startsWith("\x89PNG"));

    QImage back;
    DecodeBase64PngToBitmap32(text, &back);
    EXPECT_EQ(back.size(), QSize(3, 2));
    EXPECT_EQ(back.format(), QImage::Format_ARGB32);
    EXPECT_EQ(back.pixel(0, 0), qRgba(10, 20, 30, 40));
    EXPECT_EQ(back.pixel(2, 1), qRgba(255, 0, 0, 255));

    EXPECT_EQ(EncodeBitmap32ToBase64Png(nullptr), QString());
    QImage untouched(1, 1, QImage::Format_ARGB32);
    // Empty text leaves the picture alone, whereas "YWJj" is valid Base64 whose bytes "abc" are no
    // picture, and that throws.
    DecodeBase64PngToBitmap32(QString(), &untouched);
    EXPECT_EQ(untouched.size(), QSize(1, 1));
    EXPECT_THROW(DecodeBase64PngToBitmap32(u"YWJj"_s, &untouched), EConvertError);
}

TEST(Base64, ImageFileWithWhiteAsTransparent)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"pic.bmp"_s);
    // This format has no alpha of its own, so the transparency found below comes from the encoder,
    // which turns white into alpha 0 and leaves blue opaque.
    QImage rgb(2, 1, QImage::Format_RGB32);
    rgb.setPixel(0, 0, qRgb(255, 255, 255));
    rgb.setPixel(1, 0, qRgb(0, 0, 255));
    ASSERT_TRUE(rgb.save(file, "bmp"));

    QImage back;
    DecodeBase64PngToBitmap32(EncodeImageFileToBase64Png(file), &back);
    EXPECT_EQ(qAlpha(back.pixel(0, 0)), 0);
    EXPECT_EQ(back.pixel(1, 0), qRgba(0, 0, 255, 255));
    EXPECT_EQ(EncodeImageFileToBase64Png(dir.filePath(u"missing.png"_s)), QString());
}
