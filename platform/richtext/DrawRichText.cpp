/*
 * Lays RTF text out in a text document, works out the rectangle it needs and paints it at a zoom.
 * The constructor reads and measures, so the needed size is known before Draw places and clips the
 * text. The document works in unscaled units: widths are divided by the scale on the way in, and
 * sizes are multiplied by it on the way out.
 */
#include "platform/richtext/DrawRichText.h"

#include "platform/richtext/OutsideTextDocument.h"
#include "platform/richtext/RtfReader.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>
#include <cmath>

TDrawRtfText::TDrawRtfText(
    QPainter& canvas, const QRect& rect, const QByteArray& text, TRtfTextFormat format, int zoom)
    : FCanvas(canvas)
    , FRect(rect)
    , FCalcRect(rect)
    , FFormat(format)
    , FDocument(std::make_unique<TOutsideTextDocument>())
{
    if (zoom > 1 && zoom <= 6400)
        FScale = zoom / 100.0;

    // Sizes in points are resolved at the painter's device, as they would be on its canvas.
    if (canvas.device())
        FDocument->documentLayout()->setPaintDevice(canvas.device());
    FDocument->setDocumentMargin(0);
    TRtfDefaults defaults;
    defaults.Font = canvas.font();
    defaults.Color = canvas.pen().color();
    ReadRtf(text, *FDocument, defaults);

    QTextOption option = FDocument->defaultTextOption();
    if (format & rtfWordBreak) {
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        FDocument->setDefaultTextOption(option);
        // At 200 percent a target 400 wide gives lines of 200 units, which the painter's scale
        // doubles again.
        FDocument->setTextWidth(rect.width() / FScale);
    } else {
        option.setWrapMode(QTextOption::NoWrap);
        FDocument->setDefaultTextOption(option);
        FDocument->setTextWidth(-1);
    }
    // The widest line decides the width; aligned paragraphs are laid out in the target width.
    const double ideal = FDocument->idealWidth() * FScale;
    const double height = FDocument->size().height() * FScale;
    // Rounded up, so that a text 100.2 wide gets 101 pixels rather than losing its edge.
    int w = int(std::ceil(ideal));
    if (format & rtfWordBreak)
        w = std::min(w, rect.width());
    FCalcRect = QRect(rect.left(), rect.top(), w, int(std::ceil(height)));
}

TDrawRtfText::~TDrawRtfText() = default;

void TDrawRtfText::Draw()
{
    QRect r = FRect;
    const int w = FCalcRect.width();
    const int h = FCalcRect.height();
    // QRect::right() is the last pixel inside, hence the + 1: with left 10, width 100 and a text
    // 40 wide, right alignment starts at 70 and centring at 40. Right wins when both flags are
    // set.
    if (FFormat & rtfRight)
        r.setLeft(r.right() + 1 - w);
    else if (FFormat & rtfCenter)
        r.setLeft((r.left() + r.right() + 1 - w) / 2);
    r.setWidth(w);
    if (FFormat & rtfBottom)
        r.setTop(r.bottom() + 1 - h);
    else if (FFormat & rtfVerticalCenter)
        r.setTop((r.top() + r.bottom() + 1 - h) / 2);
    r.setHeight(h);

    // Paragraphs keep their own alignment within the text's width.
    FDocument->setTextWidth(w / FScale);
    FCanvas.save();
    // Clipped before moving and scaling, while FRect still matches the painter's coordinates.
    FCanvas.setClipRect(FRect, Qt::IntersectClip);
    FCanvas.translate(r.topLeft());
    FCanvas.scale(FScale, FScale);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, FCanvas.pen().color());
    FDocument->documentLayout()->draw(&FCanvas, context);
    FCanvas.restore();
}

void PaintRtfText(
    QPainter& canvas, QRect& rect, const QByteArray& text, TRtfTextFormat format, int zoom)
{
    TDrawRtfText drawer(canvas, rect, text, format, zoom);
    if (format & rtfCalcRect) {
        rect = drawer.CalcRect();
        return;
    }
    drawer.Draw();
}
