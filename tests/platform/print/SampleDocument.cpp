/*
 * Draws fixed test pages with a painter in 0.1 mm units. AddPages opens a page in the document,
 * lets DrawPage fill it at the document's page size, and closes it; DrawGridPage works on a given
 * painter without a document. Both drawings share one generated picture. Tests look for the words
 * drawn here, so changing a text or its order can break them.
 */
#include "tests/platform/print/SampleDocument.h"

#include "platform/print/PageDocument.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <cmath>

namespace sample {

namespace {

const QImage& Picture()
{
    // Built on first use and then shared, so repeated drawing passes the same image.
    static const QImage picture = [] {
        QImage image(64, 64, QImage::Format_ARGB32);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                image.setPixel(x, y, qRgb(x * 4, y * 4, 128));
        return image;
    }();
    return picture;
}

} // namespace

void DrawPage(QPainter& painter, QSizeF size, int page)
{
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPointSizeF(20);
    painter.setFont(title);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(200, 300), QStringLiteral("Page %1 heading").arg(page));

    QFont body(QStringLiteral("DejaVu Serif"));
    body.setPointSizeF(11);
    painter.setFont(body);
    painter.drawText(QRectF(200, 400, size.width() - 400, 400), Qt::TextWordWrap,
        QStringLiteral("Picture symbols help pupils read the day's plan. "
                       "This paragraph wraps inside its box on every target."));

    painter.setPen(QPen(Qt::darkBlue, 5));
    painter.setBrush(QColor(255, 0, 0));
    painter.drawRect(QRectF(200, 900, 600, 400));
    painter.setBrush(QColor(0, 160, 0));
    painter.drawEllipse(QRectF(900, 900, 400, 400));
    painter.drawImage(QRectF(1400, 900, 400, 400), Picture());
    painter.setPen(QPen(Qt::black, 3));
    painter.drawLine(
        QPointF(200, size.height() - 200), QPointF(size.width() - 200, size.height() - 200));
}

void AddPages(TPageDocument& document, int count)
{
    // Numbers restart at 1 on each call, so two calls with count 1 give two pages headed "Page 1".
    for (int page = 1; page <= count; ++page) {
        QPainter& painter = document.BeginPage();
        DrawPage(painter, document.PageSize(), page);
        document.EndPage();
    }
}

void DrawGridPage(QPainter& painter, QSizeF size, int items)
{
    // items must be at least 1, as 0 gives 0 columns to divide by. For 30 items the root 5.48
    // rounds up to 6 columns, and rows become (30 + 5) / 6 = 5.
    const int columns = int(std::ceil(std::sqrt(double(items))));
    const int rows = (items + columns - 1) / columns;
    const qreal cellW = (size.width() - 200) / columns;
    const qreal cellH = (size.height() - 200) / rows;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(9);
    painter.setFont(font);
    for (int i = 0; i < items; ++i) {
        const qreal x = 100 + (i % columns) * cellW;
        const qreal y = 100 + (i / columns) * cellH;
        painter.drawImage(QRectF(x + 10, y + 10, cellW - 20, cellH * 0.7), Picture());
        painter.drawText(QRectF(x, y + cellH * 0.75, cellW, cellH * 0.25), Qt::AlignCenter,
            QStringLiteral("Symbol %1").arg(i + 1));
    }
}

} // namespace sample
