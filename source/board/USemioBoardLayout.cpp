/*
 * Computes the geometry of a sheet on the board and the font size for its name labels, without
 * drawing anything. LayoutBoardSheet derives the cell size from the view width, then places each
 * item by its index, and finally takes the content height from the lowest edge reached.
 * FitNameFont works separately on one name: it measures the pieces the text can break into and the
 * wrapped height, and searches pixel sizes until both fit the room.
 */
#include "source/board/USemioBoardLayout.h"

#include "source/foundation/UDelphi.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace {

// The pieces a wrapped line may break between, without the spaces that end them.
QStringList WrapPieces(const QString& text)
{
    QStringList pieces;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
    qsizetype start = 0;
    // The finder returns -1 after the last boundary, which ends the loop.
    for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary()) {
        const QString piece = text.mid(start, end - start).trimmed();
        if (!piece.isEmpty())
            pieces.append(piece);
        start = end;
    }
    return pieces;
}

// The width the widest piece covers, its advance or its ink, whichever reaches further.
int WidestPiece(const QFontMetrics& metrics, const QStringList& pieces)
{
    int widest = 0;
    for (const QString& piece : pieces) {
        const QRect ink = metrics.boundingRect(piece);
        // Slanted or overhanging letters can reach past their advance on both sides. With an
        // advance of 40 and ink from -2 to 42, right is 43 and the width counts as 45.
        const int right = std::max(metrics.horizontalAdvance(piece), ink.right() + 1);
        widest = std::max(widest, right - std::min(0, ink.left()));
    }
    return widest;
}

// The height the name takes wrapped at width as a word-wrapping label draws it.
int WrappedHeight(const QFontMetrics& metrics, const QString& name, int width)
{
    // The very tall rectangle leaves the height unlimited, so only the width decides where lines
    // wrap.
    return metrics
        .boundingRect(
            QRect(0, 0, std::max(width, 1), 1 << 20), Qt::AlignHCenter | Qt::TextWordWrap, name)
        .height();
}

} // namespace

int BoardScale(int value, int dpi)
{
    // For example, 25 at 144 DPI is 37.5 and gives 38.
    return Delphi::MulDiv(value, dpi, 96);
}

TBoardLayout LayoutBoardSheet(const TBoardLayoutInput& input)
{
    const auto S = [&input](int value) { return BoardScale(value, input.Dpi); };
    const auto rounded = [](double value) { return int(Delphi::Round(value)); };
    TBoardLayout layout;
    const int columns = std::max(input.Columns, 1);
    const int t = input.Names == pnNone ? 0 : input.TextHeight;
    // At 96 DPI, a view of 1000 with 4 columns leaves 1000 - 145 = 855, so the cell is 213.75 and
    // the picture size 214. The cell stays fractional so that rounding errors do not add up across
    // the columns.
    const int available = input.ViewWidth - (S(20) + columns * S(25) + S(25));
    layout.Cell = std::max(double(available) / columns, 1.0);
    const double c = layout.Cell;
    const int size = rounded(c);
    layout.Pitch = size;
    // The extra 3t hold a label of 2t with a gap of t/2 above and below it.
    if (input.Names == pnBelowSymbol || input.Names == pnAboveSymbol)
        layout.Pitch += 3 * t;
    const int p = layout.Pitch;
    const int count = int(input.Items.size());
    // Rounds up, so 10 items in 4 columns take 3 rows and an empty sheet takes none.
    layout.RowCount = (count + columns - 1) / columns;
    layout.RowsY.assign(std::size_t(layout.RowCount), 0);
    layout.Highlight = QRect(S(12), S(12), rounded((S(25) + c) * columns), S(25) + p);
    layout.Items.resize(std::size_t(count));
    int bottom = 0;
    for (int i = 0; i < count; ++i) {
        const int r = i / columns;
        const int k = i % columns;
        TBoardItemPlace& place = layout.Items[std::size_t(i)];
        const TBoardLayoutItem& item = input.Items[std::size_t(i)];
        const int y = S(25) + r * (S(25) + p);
        const int top = input.Names == pnAboveSymbol ? y + 5 * t / 2 : y;
        int width = size;
        if (item.TextBar) {
            // The span is cut at the end of the row: with 4 columns and k = 1, the default 9999
            // gives 3. Spanning does not shift later items, as each keeps the cell of its own
            // index.
            place.Span = std::max(1, std::min(item.TextbarColumns, columns - k));
            const int n = place.Span;
            width = S(25) * (n - 1) + n * size;
            // Follows the DPI through the gaps but not the cell size: 3 cells at 96 DPI give 50 +
            // 849 = 899.
            place.RenderWidth = (n - 1) * S(25) + n * 283;
            place.ShowName = false;
        }
        place.Picture = QRect(rounded(S(25) + k * (S(25) + c)), top, width, size);
        int labelTop = 0;
        switch (input.Names) {
        case pnNone:
        case pnBelowSymbol:
            // Without names t is 0, so the label is empty and adds nothing to the content height.
            labelTop = y + size + t / 2;
            break;
        case pnInSymbolBottom:
        case pnInBorderBottom:
            labelTop = y + size - 5 * t / 2;
            break;
        case pnAboveSymbol:
        case pnInSymbolTop:
        case pnInBorderTop:
            labelTop = y + t / 2;
            place.LabelAtTop = true;
            break;
        }
        place.Label = QRect(place.Picture.left(), labelTop, place.Picture.width(), 2 * t);
        // Starts one gap above the pictures, so row 0 scrolls to 0.
        if (k == 0)
            layout.RowsY[std::size_t(r)] = y - S(25);
        bottom = std::max({ bottom, place.Picture.bottom() + 1, place.Label.bottom() + 1 });
    }
    // The highlight counts too, so it fits even when the sheet is empty. QRect's bottom() is the
    // last row inside, hence the + 1.
    layout.ContentHeight = std::max(bottom + S(25), layout.Highlight.bottom() + 1 + S(12));
    return layout;
}

QFont FitNameFont(const QFont& font, const QString& name, QSize room)
{
    const QStringList pieces = WrapPieces(name);
    if (pieces.isEmpty())
        return font;
    const auto fitsIn = [&pieces, &name, room](const QFont& f) {
        const QFontMetrics metrics(f);
        return WidestPiece(metrics, pieces) <= room.width()
            && WrappedHeight(metrics, name, room.width()) <= room.height();
    };
    if (fitsIn(font))
        return font;
    const QFontMetrics metrics(font);
    const int widest = WidestPiece(metrics, pieces);
    const int tall = WrappedHeight(metrics, name, room.width());
    // A font set in points reports a pixel size of -1; QFontInfo then gives the size really used.
    const int full = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    QFont fitted = font;
    const auto fits = [&fitted, &fitsIn](int size) {
        fitted.setPixelSize(size);
        return fitsIn(fitted);
    };
    // Text width grows about in step with the pixel size, the area a wrapped name covers with
    // its square: start near the answer and step to it, since hinting rounds each size its own
    // way and a smaller size may wrap into fewer lines.
    const double byWidth = double(std::max(room.width(), 0)) / std::max(widest, 1);
    const double byHeight = std::sqrt(double(std::max(room.height(), 0)) / std::max(tall, 1));
    // With a full size of 20, a widest piece of 100 and a room 60 wide, the width alone gives a
    // start at 12. The full size has already failed, so the search stays below it.
    int size = std::clamp(
        int(double(full) * std::min({ byWidth, byHeight, 1.0 })), 1, std::max(full - 1, 1));
    while (size + 1 < full && fits(size + 1))
        ++size;
    // If no size fits, this stops at 1 pixel, which is then used anyway.
    while (size > 1 && !fits(size))
        --size;
    // The last probe may have left a size that was rejected, so the chosen one is set again.
    fitted.setPixelSize(size);
    return fitted;
}
