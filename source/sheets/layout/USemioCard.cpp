/*
 * Computes where symbol cards, their symbols and their margin glyphs lie on a page, and paints a
 * preview of that grid. The options are read from tab-separated text and turned into two boxes for
 * a card at the origin, one for the symbol and one for the frame. Row and column counts follow
 * from dividing the page box by the frame, and each place is the card's box shifted by whole
 * frames. The page box must be set before counts and places are asked for; changing the options or
 * the external text flag recomputes the card boxes.
 */
#include "source/sheets/layout/USemioCard.h"

#include "source/foundation/graphics/UBitmapUtils.h"
#include "source/foundation/UDelphi.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

TSemioCardServices& SemioCardServices()
{
    static TSemioCardServices services;
    return services;
}

// ---- options --------------------------------------------------------------------------------

TSemioCardOptions::TSemioCardOptions(const QString& text)
{
    SetAsString(text);
}

// The margins and the glyphs are stored in different orders, and SetAsString relies on these
// positions. The defaults give 0, 75, 0, 0, fa-circle-thin, three empty fields and 200.
QString TSemioCardOptions::AsString() const
{
    return QStringList { QString::number(MarginBottom), QString::number(MarginTop),
        QString::number(MarginLeft), QString::number(MarginRight), SymbolCharTop, SymbolCharLeft,
        SymbolCharRight, SymbolCharBottom, QString::number(SemioSize) }
        .join(u'\t');
}

void TSemioCardOptions::SetAsString(const QString& value)
{
    // Checked before the split, so an oversized text is never cut into fields; above 16384
    // characters the defaults apply.
    if (value.size() > 16 * 1024) {
        *this = TSemioCardOptions();
        return;
    }
    const QStringList fields = value.split(u'\t');
    // An empty text splits into one field and so leaves the options unchanged. Fields after the
    // ninth are ignored.
    if (fields.size() < 9)
        return;
    // Parsing fills a separate object, and one value out of range discards all of it: a left
    // margin of -1 resets the glyphs and the symbol size as well.
    TSemioCardOptions read;
    int* numbers[] = { &read.MarginBottom, &read.MarginTop, &read.MarginLeft, &read.MarginRight };
    for (int i = 0; i < 4; ++i)
        *numbers[i] = Delphi::StrToIntDef(fields[i], 0);
    read.SymbolCharTop = fields[4];
    read.SymbolCharLeft = fields[5];
    read.SymbolCharRight = fields[6];
    read.SymbolCharBottom = fields[7];
    read.SemioSize = Delphi::StrToIntDef(fields[8], 0);
    bool sane = true;
    for (int n :
        { read.MarginBottom, read.MarginTop, read.MarginLeft, read.MarginRight, read.SemioSize })
        sane = sane && n >= 0 && n <= CardMeasureMax;
    for (const QString* g : { &read.SymbolCharTop, &read.SymbolCharLeft, &read.SymbolCharRight,
             &read.SymbolCharBottom })
        sane = sane && g->size() <= CardGlyphMaxLength;
    *this = sane ? read : TSemioCardOptions();
}

// ---- calculations ---------------------------------------------------------------------------

TSemioCardCalculations::TSemioCardCalculations()
{
    CalcBoundingBoxSemio();
}

void TSemioCardCalculations::SetSemioCardOptions(const QString& value)
{
    // Compares with the options written back as text, so setting the same text again skips the
    // recalculation.
    if (value == FSemioCardOptions.AsString())
        return;
    FSemioCardOptions.SetAsString(value);
    CalcBoundingBoxSemio();
}

void TSemioCardCalculations::SetSemioTextExternal(bool value)
{
    if (value == FSemioTextExternal)
        return;
    FSemioTextExternal = value;
    CalcBoundingBoxSemio();
}

// With the defaults the symbol box runs from (0, 75) to (200, 275) and the frame is 200 by 275.
// With external text the box is a quarter of the symbol size taller: 200 / 4 * 5 = 250, so it ends
// at 325 and the frame grows with it. The lower bound on the frame also keeps the divisor in
// CardCount above zero.
void TSemioCardCalculations::CalcBoundingBoxSemio()
{
    const TSemioCardOptions& o = FSemioCardOptions;
    const float size = float(o.SemioSize);
    FBoundingBoxSemio.Left = float(o.MarginLeft);
    FBoundingBoxSemio.Top = float(o.MarginTop);
    FBoundingBoxSemio.Right = float(o.MarginLeft) + size;
    FBoundingBoxSemio.Bottom
        = FSemioTextExternal ? float(o.MarginTop) + size / 4 * 5 : float(o.MarginTop) + size;
    FBoundingBoxFrame
        = { 0, 0, std::max(FBoundingBoxSemio.Right + float(o.MarginRight), float(CardMinSize)),
              std::max(FBoundingBoxSemio.Bottom + float(o.MarginBottom), float(CardMinSize)) };
}

namespace {

int CardCount(float extent, float cardSize)
{
    // Only whole cards count: 1050 units across 200-unit cards give 5.25, so 5. The upper limit is
    // applied while the value is still a double, because converting one too large for int is
    // undefined.
    const double n = std::trunc(double(extent) / cardSize);
    if (!(n >= 1)) // also NaN
        return 1;
    return int(std::min(n, double(CardCountMax)));
}

} // namespace

int TSemioCardCalculations::GetColumnCount() const
{
    return CardCount(FBoundingBox.Right - FBoundingBox.Left, FBoundingBoxFrame.Right);
}

int TSemioCardCalculations::GetRowCount() const
{
    const int rows = CardCount(FBoundingBox.Bottom - FBoundingBox.Top, FBoundingBoxFrame.Bottom);
    // With 21 columns at most 1000 / 21 = 47 rows remain. The column count is at least 1, so the
    // division is always defined.
    return std::max(1, std::min(rows, CardsPerPageMax / GetColumnCount()));
}

// Cards adjoin without gaps, starting at the top left of the page box; space left over stays at
// the right and bottom.
TLayoutFloatRect TSemioCardCalculations::GetFrameLocation(int row, int column) const
{
    const float w = FBoundingBoxFrame.Right;
    const float h = FBoundingBoxFrame.Bottom;
    const float left = FBoundingBox.Left + column * w;
    const float top = FBoundingBox.Top + row * h;
    return { left, top, left + w, top + h };
}

// With the defaults and a page box starting at 0, row 1 and column 2 give left 2 * 200 = 400 and
// top 75 + 275 = 350.
TLayoutFloatRect TSemioCardCalculations::GetSemioLocation(int row, int column) const
{
    const TLayoutFloatRect& s = FBoundingBoxSemio;
    const float left = FBoundingBox.Left + s.Left + column * FBoundingBoxFrame.Right;
    const float top = FBoundingBox.Top + s.Top + row * FBoundingBoxFrame.Bottom;
    return { left, top, left + (s.Right - s.Left), top + (s.Bottom - s.Top) };
}

void TSemioCardCalculations::GetTextLocation(int row, int column, TLTText& text, int position) const
{
    const TSemioCardOptions& o = FSemioCardOptions;
    const TLayoutFloatRect f = GetFrameLocation(row, column);
    const double centreX = (double(f.Left) + f.Right) / 2;
    const double centreY = (double(f.Top) + f.Bottom) / 2;
    text.info.SetAlignment(taCenter);
    text.info.SetAngle(0);
    // The glyph is anchored at the middle of its margin and is half as high as the margin: a top
    // margin of 75 puts it 37.5 below the frame's top with height 37.5. A zero margin empties the
    // text, which the preview takes as nothing to draw.
    const auto place = [&](const QString& glyph, int margin, double left, double top) {
        text.text = margin >= 1 ? glyph : QString();
        text.info.SetLeft(left);
        text.info.SetTop(top);
        text.info.SetHeight(margin / 2.0);
    };
    switch (position) {
    case 0:
        place(o.SymbolCharTop, o.MarginTop, centreX, f.Top + o.MarginTop / 2.0);
        break;
    case 1:
        place(o.SymbolCharBottom, o.MarginBottom, centreX, f.Bottom - o.MarginBottom / 2.0);
        break;
    case 2:
        place(o.SymbolCharLeft, o.MarginLeft, f.Left + o.MarginLeft / 2.0, centreY);
        break;
    case 3:
        place(o.SymbolCharRight, o.MarginRight, f.Right - o.MarginRight / 2.0, centreY);
        break;
    // Alignment and angle have already been set at this point; text, place and height keep the
    // caller's values.
    default:
        break;
    }
}

void TSemioCardCalculations::DrawPreviewTo(QImage& bmp32) const
{
    bmp32.fill(QColor::fromRgba(0xFFFFFFFF));
    QPainter painter(&bmp32);
    // Truncates the edges and derives the size from them, so neighbours still meet: edges 0, 10.5
    // and 21 give widths of 10 and 11 that join at 10.
    const auto truncated = [](const TLayoutFloatRect& r) {
        const int l = int(Delphi::Trunc(r.Left));
        const int t = int(Delphi::Trunc(r.Top));
        return QRect(l, t, int(Delphi::Trunc(r.Right)) - l, int(Delphi::Trunc(r.Bottom)) - t);
    };
    const int rows = GetRowCount();
    const int columns = GetColumnCount();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const QRect card = truncated(GetFrameLocation(r, c));
            painter.fillRect(card, QColor::fromRgba(0xFFFFFFFF));
            painter.fillRect(truncated(GetSemioLocation(r, c)), QColor::fromRgba(0xFF0000FF));
            for (int position = 0; position < 4; ++position) {
                TLTText text;
                GetTextLocation(r, c, text, position);
                if (text.text.isEmpty())
                    continue;
                QFont font(QStringLiteral("Arial"));
                // This first character stays in use when no glyph service is set, the name is
                // unknown or the service returns character 0.
                QString shown = text.text.left(1);
                QString fontName;
                char32_t character = 0;
                const auto& glyphs = SemioCardServices().GlyphOfName;
                if (glyphs && glyphs(text.text, fontName, character) && character != 0) {
                    font.setFamily(fontName);
                    shown = QString::fromUcs4(&character, 1);
                }
                const TStringTextInfo& info = text.info;
                // Qt accepts only pixel sizes above zero, and a margin of 1 gives a height of just
                // 0.5.
                font.setPixelSize(std::max(1, int(Delphi::Round(info.GetHeight()))));
                painter.setFont(font);
                painter.setPen(QColor::fromRgba(0xFF000000));
                const QFontMetrics metrics(font);
                const double left = info.GetLeft();
                const double top = info.GetTop();
                const QRect place(QPoint(int(Delphi::Round(left)), int(Delphi::Round(top))),
                    QPoint(int(Delphi::Round(left + metrics.horizontalAdvance(shown))),
                        int(Delphi::Round(top + metrics.height()))));
                TextOutRotated(painter, place, shown, info.FAngle,
                    info.FAlignment == taCenter             ? 2
                        : info.FAlignment == taRightJustify ? 1
                                                            : 0);
            }
            painter.setPen(QColor::fromRgba(0xFFFF0000));
            painter.setBrush(Qt::NoBrush);
            // A one-pixel outline extends one pixel past the rectangle's width and height, hence
            // the -1. The second outline has the same size but lies one pixel up and left, which
            // makes the lines between cards two pixels thick.
            painter.drawRect(card.adjusted(0, 0, -1, -1));
            painter.drawRect(card.adjusted(-1, -1, -2, -2));
        }
}
