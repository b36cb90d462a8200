#include "platform/richtext/OutsideTextDocument.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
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

} // namespace
