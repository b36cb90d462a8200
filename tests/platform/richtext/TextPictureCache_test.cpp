#include "platform/richtext/TextPictureCache.h"

#include "platform/richtext/OutsideTextDocument.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// A picture of one colour with a mark in a corner, as a data: address.
QString PictureAddress(QSize size, QColor colour)
{
    QImage picture(size, QImage::Format_ARGB32);
    picture.fill(colour);
    picture.setPixel(0, 0, qRgb(0, 0, 255));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

QString ItemText(const QStringList& addresses)
{
    QString html = QStringLiteral("<p>Snack</p><p>");
    for (const QString& address : addresses)
        html += QStringLiteral("<img src=\"%1\">").arg(address);
    return html + QStringLiteral("</p>");
}

// One paint of an item as the sheet draws it: a fresh document laid out and drawn.
QImage DrawItem(const QString& html, TTextPictureCache* pictures)
{
    QImage item(283, 283, QImage::Format_ARGB32);
    item.fill(Qt::white);
    TOutsideTextDocument document(pictures);
    document.setHtml(html);
    document.setTextWidth(284);
    QPainter painter(&item);
    document.drawContents(&painter, QRectF(0, 0, 284, 283));
    return item;
}

// The same item drawn again decodes nothing more and looks the same as without the cache; a
// changed text decodes only its new picture.
TEST(TextPictureCache, AnItemDrawnAgainDecodesItsPicturesOnce)
{
    const QString green = PictureAddress(QSize(200, 120), Qt::green);
    const QString red = PictureAddress(QSize(60, 40), Qt::red);
    const QString first = ItemText({ green, red });
    TTextPictureCache pictures;

    const QImage once = DrawItem(first, &pictures);
    EXPECT_EQ(pictures.Decodes(), 2);
    const QImage again = DrawItem(first, &pictures);
    EXPECT_EQ(pictures.Decodes(), 2);
    EXPECT_EQ(again, once);
    EXPECT_EQ(once, DrawItem(first, nullptr));

    const QString yellow = PictureAddress(QSize(60, 40), Qt::yellow);
    const QString changed = ItemText({ green, yellow });
    const QImage after = DrawItem(changed, &pictures);
    EXPECT_EQ(pictures.Decodes(), 3);
    EXPECT_EQ(after, DrawItem(changed, nullptr));
    EXPECT_NE(after, once);
}

// The cache keeps at most its budget: what does not fit is decoded again, nothing is lost.
TEST(TextPictureCache, KeepsNoMoreThanItsBudget)
{
    const QString small = PictureAddress(QSize(100, 100), Qt::red);
    const QString large = PictureAddress(QSize(400, 400), Qt::green);
    // Room for the small picture only (4 bytes a pixel).
    TTextPictureCache pictures(100 * 100 * 4 + 1000);

    EXPECT_EQ(pictures.Picture(QUrl(small)).size(), QSize(100, 100));
    EXPECT_EQ(pictures.Picture(QUrl(large)).size(), QSize(400, 400));
    EXPECT_LE(pictures.Bytes(), 100 * 100 * 4 + 1000);
    EXPECT_EQ(pictures.Picture(QUrl(large)).size(), QSize(400, 400));
    EXPECT_EQ(pictures.Decodes(), 3);
    EXPECT_EQ(pictures.Picture(QUrl(small)).size(), QSize(100, 100));
    EXPECT_EQ(pictures.Decodes(), 3);

    // A picture that is no picture is remembered as such.
    const QUrl broken(QStringLiteral("data:image/png;base64,AAAA"));
    EXPECT_TRUE(pictures.Picture(broken).isNull());
    EXPECT_TRUE(pictures.Picture(broken).isNull());
    EXPECT_EQ(pictures.Decodes(), 4);
}

} // namespace
