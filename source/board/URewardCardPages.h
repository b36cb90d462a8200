#pragma once

// Reward cards drawn onto page documents in tenths of a millimetre: the front page (frame,
// header text, numbered stamp rows) and, for double-sided layouts, the back page (frame and
// numbered rows that continue the front's numbering), each card over its background picture,
// which stands whole in the middle of the card's stamp rows.
//
// Metrics on paper W x H: margin m = min(W div 24, H div 24); card width
// w = (W - 2m - (m div 2)(cards - 1)) div cards; row height r = (H - 2m) div rows; number
// height limit n = min(r, w div 4); card c starts at x = (m div 2)(c + 2) + c w and y = m,
// both moved by the page's move (millimetres x 10).

#include "source/board/URewardCardInfo.h"

#include "platform/graphics/Bitmap32.h"

#include <QPoint>
#include <QSize>

#include <memory>

class QPainter;
class TPageDocument;
class TRewardCardSettings;

struct TRewardCardMetrics
{
    int Margin = 0;
    int CardWidth = 0;
    int RowHeight = 0;
    int NumberHeight = 0;

    // The top left corner of card c (from 0) moved by move (tenths of a millimetre).
    [[nodiscard]] QPoint CardOrigin(int card, QPoint move) const;
};

// paper: the oriented paper in tenths of a millimetre.
[[nodiscard]] TRewardCardMetrics RewardCardMetrics(QSize paper, const TRewardCartInfo& card);

// Fades towards white: with a = opacity x 255 div 100, each pixel's e = alpha x a div 255
// and each colour channel c becomes (c e + 255 (255 - e)) div 255; the pixel becomes opaque.
// Opacity 0 gives white, 100 leaves opaque pixels as they are.
void FadeBitmap(TBitmap32& bitmap, int opacity);

// The background of one card: the picture at the largest size that fits area (its shape
// kept), faded; nullptr when there is no picture or it cannot be prepared.
[[nodiscard]] std::unique_ptr<TBitmap32> RewardCardBackground(
    const QImage& picture, QSize area, int opacity);

// Draws the background once, whole, in the middle of area.
void DrawRewardCardBackground(QPainter& painter, const TBitmap32& background, const QRect& area);

// Adds the front page to the document (paper from the document, orientation from the card).
void PrintRewardCardFront(
    TPageDocument& document, const TRewardCartInfo& card, const TRewardCardSettings& settings);
// Adds the back page; nothing for a single-sided layout.
void PrintRewardCardBack(
    TPageDocument& document, const TRewardCartInfo& card, const TRewardCardSettings& settings);

// The numbers the front and the back of a card carry: 1 .. rows - header rows on the front,
// the rest up to the stamp count on the back.
[[nodiscard]] int FirstBackNumber(const TRewardCartInfo& card);
