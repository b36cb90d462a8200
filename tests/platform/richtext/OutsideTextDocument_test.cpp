#include "platform/richtext/OutsideTextDocument.h"

#include "platform/richtext/TextPictureCache.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

QByteArray RedPng(int side)
{
    QImage picture(side, side, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return png;
}

// A stored picture of the size and format, one colour all over (written small); a JPEG in
// progressive scans when asked.
QByteArray StoredPicture(
    QSize size, QImage::Format format, const char* type, bool progressive = false)
{
    QImage picture(size, format);
    picture.fill(Qt::black);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, type);
    writer.setProgressiveScanWrite(progressive);
    writer.write(picture);
    return bytes;
}

QString DataAddress(const QByteArray& bytes, const char* type)
{
    return QStringLiteral("data:image/%1;base64,").arg(QLatin1StringView(type))
        + QString::fromLatin1(bytes.toBase64());
}

// How wide the text's layout is: a picture that was loaded widens it to the picture's width.
double LaidOutWidth(const QString& source)
{
    TOutsideTextDocument document;
    document.setHtml(QStringLiteral("<p><img src=\"%1\"></p>").arg(source));
    return document.idealWidth();
}

TEST(OutsideTextDocument, PicturesOnlyComeFromTheTextItself)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("viewer.png"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(RedPng(300));
    }
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const QString data
        = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(RedPng(300).toBase64());

    // The picture of the text itself is laid out at its size.
    EXPECT_GE(LaidOutWidth(data), 300);
    const struct
    {
        const char* What;
        QString Source;
    } outside[] = {
        { "a local path", file },
        { "a file: address", QUrl::fromLocalFile(file).toString() },
        { "an endless device", QStringLiteral("/dev/zero") },
        { "a pipe nobody writes", fifo },
        { "a network address", QStringLiteral("http://127.0.0.1:9/picture.png") },
        { "a resource of the program", QStringLiteral(":/OXPNG_LOGO.png") },
    };
    for (const auto& c : outside) {
        SCOPED_TRACE(c.What);
        QElapsedTimer timer;
        timer.start();
        EXPECT_LT(LaidOutWidth(c.Source), 100);
        TOutsideTextDocument document;
        // At most an empty pixel stands in for it.
        const QImage got
            = document.resource(QTextDocument::ImageResource, QUrl(c.Source)).value<QImage>();
        EXPECT_LE(got.width() * got.height(), 1);
        EXPECT_LT(timer.elapsed(), 5000);
    }
}

TEST(OutsideTextDocument, DataPicturesAreDecodedWithinTheCaps)
{
    EXPECT_EQ(DataAddressPicture(QUrl(QStringLiteral("data:image/png;base64,")
                                     + QString::fromLatin1(RedPng(8).toBase64())))
                  .size(),
        QSize(8, 8));
    // Percent-encoded bytes are read as well.
    EXPECT_EQ(DataAddressPicture(QUrl(QStringLiteral("data:image/png,")
                                     + QString::fromLatin1(RedPng(4).toPercentEncoding())))
                  .size(),
        QSize(4, 4));
    // Not a picture, broken base64, a header that claims a huge picture.
    EXPECT_TRUE(DataAddressPicture(QUrl(QStringLiteral("data:text/plain,hello"))).isNull());
    EXPECT_TRUE(DataAddressPicture(QUrl(QStringLiteral("data:image/png;base64,@@@"))).isNull());
    QByteArray huge = RedPng(8);
    // The IHDR width and height (bytes 16..23) say 100000 x 100000.
    const char side[4] = { 0, 1, char(0x86), char(0xA0) };
    huge.replace(16, 4, side, 4);
    huge.replace(20, 4, side, 4);
    EXPECT_TRUE(DataAddressPicture(
        QUrl(QStringLiteral("data:image/png;base64,") + QString::fromLatin1(huge.toBase64())))
                    .isNull());
}

// A picture in text is decoded no larger than it is drawn, and a large one that its format
// would decode whole is not decoded at all; each keeps the size it is laid out at.
TEST(OutsideTextDocument, PicturesInTextAreDecodedSmall)
{
    const struct
    {
        const char* What;
        QSize Stored;
        QImage::Format Format;
        const char* Type;
        bool Progressive;
        QSize Decoded;
    } cases[] = {
        { "small PNG", QSize(8, 6), QImage::Format_ARGB32, "png", false, QSize(8, 6) },
        { "wide PNG", QSize(2048, 512), QImage::Format_Grayscale8, "png", false, QSize(1024, 256) },
        { "8000 x 8000 PNG", QSize(8000, 8000), QImage::Format_Mono, "png", false, QSize(16, 16) },
        { "large JPEG", QSize(6000, 3000), QImage::Format_Grayscale8, "jpeg", false,
            QSize(1024, 512) },
        // A progressive JPEG keeps the whole picture's coefficients until its last scan.
        { "large progressive JPEG", QSize(6000, 3000), QImage::Format_Grayscale8, "jpeg", true,
            QSize(16, 8) },
        { "progressive JPEG within the cap", QSize(2048, 1536), QImage::Format_RGB32, "jpeg", true,
            QSize(1024, 768) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const QByteArray bytes = StoredPicture(c.Stored, c.Format, c.Type, c.Progressive);
        const QImage picture = DataAddressPicture(QUrl(DataAddress(bytes, c.Type)));
        EXPECT_EQ(picture.size(), c.Decoded);
        EXPECT_LE(picture.sizeInBytes(), qsizetype(4) << 20);
        EXPECT_EQ(picture.deviceIndependentSize().toSize(), c.Stored);
    }
}

// The 8000 x 8000 picture of an HTML item: laid out at its size as before, drawn into the
// item from a few pixels, and decoded once for layout and drawing.
TEST(OutsideTextDocument, ALargePictureDrawsFromAFewPixels)
{
    const QString source
        = DataAddress(StoredPicture(QSize(8000, 8000), QImage::Format_Mono, "png"), "png");
    TOutsideTextDocument document;
    document.setHtml(QStringLiteral("<p><img src=\"%1\"></p>").arg(source));
    document.setTextWidth(284);
    QImage item(283, 283, QImage::Format_ARGB32);
    item.fill(Qt::white);
    {
        QPainter painter(&item);
        document.drawContents(&painter, QRectF(0, 0, 283, 283));
    }
    EXPECT_GE(document.idealWidth(), 8000);
    const QImage kept
        = document.resource(QTextDocument::ImageResource, QUrl(source)).value<QImage>();
    EXPECT_LE(kept.sizeInBytes(), qsizetype(64) << 20);
    EXPECT_LE(kept.width() * kept.height(), 1024 * 1024);
    // The stand-in shows where the picture is.
    EXPECT_NE(item.pixel(100, 100), QColor(Qt::white).rgb());
}

// A text decodes a bounded number of pictures; the rest stay empty.
TEST(OutsideTextDocument, ATextDecodesABoundedNumberOfPictures)
{
    QString html;
    QStringList sources;
    for (int i = 0; i < MaxTextPictures + 8; ++i) {
        sources.append(
            DataAddress(StoredPicture(QSize(20 + i, 10), QImage::Format_ARGB32, "png"), "png"));
        html += QStringLiteral("<img src=\"%1\">").arg(sources.back());
    }
    TOutsideTextDocument document;
    document.setHtml(html);
    (void)document.idealWidth();
    int decoded = 0;
    for (const QString& source : sources)
        if (document.resource(QTextDocument::ImageResource, QUrl(source)).value<QImage>().width()
            > 1)
            ++decoded;
    EXPECT_EQ(decoded, MaxTextPictures);
}

// A text with as many pictures as it may decode shows them all once laid out and drawn, each
// decoded once.
TEST(OutsideTextDocument, ADrawnTextShowsAllThePicturesItMayDecode)
{
    QString html;
    for (int i = 0; i < MaxTextPictures; ++i)
        html += QStringLiteral("<img src=\"%1\">")
                    .arg(DataAddress(
                        StoredPicture(QSize(2 + i, 20), QImage::Format_ARGB32, "png"), "png"));
    TTextPictureCache pictures;
    TOutsideTextDocument document(&pictures);
    document.setHtml(html);
    document.setTextWidth(1000);
    QImage item(1000, 100, QImage::Format_ARGB32);
    item.fill(Qt::white);
    {
        QPainter painter(&item);
        document.drawContents(&painter, QRectF(0, 0, 1000, 100));
    }
    EXPECT_EQ(pictures.Decodes(), MaxTextPictures);
    // Every picture is one black bar of its width.
    int black = 0;
    for (int x = 0; x < item.width(); ++x)
        black += item.pixelColor(x, 15) == QColor(Qt::black);
    EXPECT_EQ(black, (2 + MaxTextPictures + 1) * MaxTextPictures / 2);
}

} // namespace
