#include "source/board/URewardCardPages.h"

#include "platform/base/UException.h"
#include "platform/print/PageDocument.h"
#include "source/board/URewardCardSettings.h"
#include "source/foundation/UDelphi.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

// The header's inset: 3 mm.
constexpr int HeaderInset = 30;
// No font is tried beyond this size.
constexpr int MaxFontSize = 400;
constexpr int FrontPenWidth = 5;
constexpr int BackPenWidth = 3;

QFont FontOfSize(const TFontData& data, int size)
{
    TFontData sized = data;
    sized.Size = size;
    QFont font = sized.ToQFont();
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

QColor FontColor(const TFontData& data)
{
    const int c = data.Color < 0 ? 0 : data.Color;
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// The largest size from 1 up whose word-wrapped text fits the rectangle (at least 1).
int HeaderFontSize(
    const TFontData& data, const QString& text, const QRect& rect, QPaintDevice* device)
{
    int best = 1;
    for (int size = 1; size <= MaxFontSize; ++size) {
        const QFontMetrics metrics(FontOfSize(data, size), device);
        const QRect needed = metrics.boundingRect(
            QRect(0, 0, rect.width(), 1 << 20), Qt::TextWordWrap | Qt::AlignLeft, text);
        if (needed.width() > rect.width() || needed.height() > rect.height())
            break;
        best = size;
    }
    return best;
}

// The largest size from 1 up whose line height does not exceed limit (at least 1).
int NumberFontSize(const TFontData& data, int limit, QPaintDevice* device)
{
    int best = 1;
    for (int size = 1; size <= MaxFontSize; ++size) {
        if (QFontMetrics(FontOfSize(data, size), device).height() > limit)
            break;
        best = size;
    }
    return best;
}

QPoint MoveOf(int moveXmm, int moveYmm)
{
    return QPoint(moveXmm * 10, moveYmm * 10);
}

void PrintPage(TPageDocument& document, const TRewardCartInfo& card,
    const TRewardCardSettings& settings, bool front)
{
    document.SetOrientation(card.Orientation);
    QPainter& painter = document.BeginPage();
    const QSize paper = document.PaperSize();
    const TRewardCardMetrics m = RewardCardMetrics(paper, card);
    const QPoint move = front ? MoveOf(settings.FrontMoveX, settings.FrontMoveY)
                              : MoveOf(settings.BackMoveX, settings.BackMoveY);
    const int rows = std::max(card.RowNums, 0);
    const int header = front ? std::clamp(card.HeaderRows, 0, rows) : 0;
    const int r = m.RowHeight;
    const int w = m.CardWidth;
    const std::unique_ptr<TBitmap32> background
        = RewardCardBackground(settings.Image, QSize(w, (rows - header) * r), settings.Opacity);

    QPaintDevice* device = painter.device();
    const int numberSize = NumberFontSize(settings.NumberFont, m.NumberHeight, device);
    const QFont numberFont = FontOfSize(settings.NumberFont, numberSize);
    const QFontMetrics numberMetrics(numberFont, device);
    const int textHeight = numberMetrics.height();
    const int centre = (r - textHeight) / 2;
    const QString headerText = Delphi::TrimRight(settings.HeaderText.join(u'\n'));

    for (int c = 0; c < card.ColNums; ++c) {
        const QPoint origin = m.CardOrigin(c, move);
        const int x = origin.x();
        const int y = origin.y();
        if (background)
            DrawRewardCardBackground(
                painter, *background, QRect(x, y + header * r, w, (rows - header) * r));
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::black, front ? FrontPenWidth : BackPenWidth, Qt::SolidLine));
        // Both pages frame their cards: a card is cut out along the same edges on each side.
        for (int inset = 0; inset < 3; ++inset)
            painter.drawRect(
                QRect(QPoint(x + inset, y + inset), QPoint(x + w - inset, y + rows * r - inset)));
        if (front && header > 0) {
            const QRect area(QPoint(x + 2 * HeaderInset, y + HeaderInset),
                QPoint(x + w - 2 * HeaderInset, y + header * r - HeaderInset));
            if (area.width() > 0 && area.height() > 0) {
                const int size = HeaderFontSize(settings.HeaderFont, headerText, area, device);
                painter.setFont(FontOfSize(settings.HeaderFont, size));
                painter.setPen(FontColor(settings.HeaderFont));
                painter.drawText(area, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, headerText);
            }
        }
        painter.setFont(numberFont);
        for (int row = header; row < rows; ++row) {
            const int top = y + row * r;
            painter.setPen(QPen(Qt::black, front ? FrontPenWidth : BackPenWidth, Qt::SolidLine));
            painter.drawLine(x, top, x + w, top);
            painter.setPen(FontColor(settings.NumberFont));
            const int number = front ? row - header + 1 : row + FirstBackNumber(card);
            const int offset = front ? 0 : 3;
            painter.drawText(QPoint(x + offset, top + centre + offset + numberMetrics.ascent()),
                u' ' + QString::number(number));
        }
    }
    document.EndPage();
}

} // namespace

QPoint TRewardCardMetrics::CardOrigin(int card, QPoint move) const
{
    return QPoint(Margin / 2 * (card + 2) + card * CardWidth, Margin) + move;
}

TRewardCardMetrics RewardCardMetrics(QSize paper, const TRewardCartInfo& card)
{
    TRewardCardMetrics m;
    const int cards = std::max(card.ColNums, 1);
    const int rows = std::max(card.RowNums, 1);
    m.Margin = std::min(paper.width() / 24, paper.height() / 24);
    m.CardWidth = (paper.width() - 2 * m.Margin - (m.Margin / 2) * (cards - 1)) / cards;
    m.RowHeight = (paper.height() - 2 * m.Margin) / rows;
    m.NumberHeight = std::min(m.RowHeight, m.CardWidth / 4);
    return m;
}

int FirstBackNumber(const TRewardCartInfo& card)
{
    return card.RowNums - card.HeaderRows + 1;
}

void FadeBitmap(TBitmap32& bitmap, int opacity)
{
    const int a = std::clamp(opacity, 0, 100) * 255 / 100;
    const std::int64_t count = bitmap.PixelCount();
    std::uint32_t* bits = bitmap.Bits();
    for (std::int64_t i = 0; i < count; ++i) {
        const std::uint32_t p = bits[i];
        // Divided by 255 (not 256) so that opacity 0 is white and 100 leaves opaque pixels.
        const std::uint32_t e = (p >> 24) * std::uint32_t(a) / 255;
        const auto blend = [e](std::uint32_t c) { return (c * e + 255 * (255 - e)) / 255; };
        bits[i] = 0xFF000000u | (blend((p >> 16) & 0xFF) << 16) | (blend((p >> 8) & 0xFF) << 8)
            | blend(p & 0xFF);
    }
}

std::unique_ptr<TBitmap32> RewardCardBackground(const QImage& picture, QSize area, int opacity)
{
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0 || area.width() <= 0
        || area.height() <= 0)
        return nullptr;
    const QSize size = picture.size().scaled(area, Qt::KeepAspectRatio);
    if (size.width() <= 0 || size.height() <= 0)
        return nullptr;
    try {
        auto bitmap = std::make_unique<TBitmap32>();
        bitmap->AssignImage(picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        FadeBitmap(*bitmap, opacity);
        return bitmap;
    } catch (const Exception&) {
        // A picture that cannot be prepared: the cards print without it.
        return nullptr;
    }
}

void DrawRewardCardBackground(QPainter& painter, const TBitmap32& background, const QRect& area)
{
    if (background.Width() <= 0 || background.Height() <= 0 || area.isEmpty())
        return;
    const QPoint at(area.left() + (area.width() - background.Width()) / 2,
        area.top() + (area.height() - background.Height()) / 2);
    painter.drawImage(at, background.Image());
}

void PrintRewardCardFront(
    TPageDocument& document, const TRewardCartInfo& card, const TRewardCardSettings& settings)
{
    PrintPage(document, card, settings, true);
}

void PrintRewardCardBack(
    TPageDocument& document, const TRewardCartInfo& card, const TRewardCardSettings& settings)
{
    if (card.PrintSides != psDoubleSided)
        return;
    PrintPage(document, card, settings, false);
}
