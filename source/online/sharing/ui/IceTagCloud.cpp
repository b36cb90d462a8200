/*
 * Shows a cloud of clickable words whose values set their font size and colour. Most changes end
 * in Invalidate, which runs Layout: Rebuild gives the items their fonts, MeasureLine breaks them
 * into centred rows, and DrawItem paints them into FPicture, which paintEvent copies to the
 * screen. Layout also leaves each placed word's Area behind, and the mouse handlers find words
 * through these areas. AddItem does not lay out, so a new word appears only after the next drawing
 * layout.
 */
#include "source/online/sharing/ui/IceTagCloud.h"

#include "source/foundation/UDelphi.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

// Sizes are points, or pixels for a font given in pixels.
int FontSize(const QFont& font)
{
    // Qt reports a point size of -1 for a font set in pixels.
    return font.pointSize() > 0 ? font.pointSize() : font.pixelSize();
}

// The unit comes from like, not from the font being changed, so a hover font set in other units
// still matches the base font's sizes.
void SetFontSize(QFont& font, const QFont& like, int size)
{
    size = std::max(1, size);
    if (like.pointSize() > 0)
        font.setPointSize(size);
    else
        font.setPixelSize(size);
}

// A colour moved towards target by p percent, byte by byte as stored.
QColor Blend(const QColor& base, const QColor& target, std::int64_t p)
{
    const auto channel = [p](int from, int to) {
        // The step is rounded up: from 10 to 15 at 50 percent it is 2.5, becomes 3 and gives 13.
        const double step = double(to - from) / 100.0 * double(p);
        return int((from + std::int64_t(std::ceil(step))) % 256 + 256) % 256;
    };
    return QColor(channel(base.red(), target.red()), channel(base.green(), target.green()),
        channel(base.blue(), target.blue()));
}

} // namespace

TIceTagCloud::TIceTagCloud(QWidget* parent)
    : QWidget(parent)
    , FBaseFont(font())
    , FBaseColor(palette().color(QPalette::WindowText))
    , FHoverFont(font())
    , FHoverColor(palette().color(QPalette::WindowText))
    , FMaxSizeColor(palette().color(QPalette::WindowText))
    , FColor(palette().color(QPalette::Window))
{
    FHoverFont.setUnderline(true);
    // Without tracking, Qt sends move events only while a button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
    resize(500, 200);
}

TIceTagCloud::~TIceTagCloud() = default;

void TIceTagCloud::AddItem(
    const QString& caption, const QString& hint, std::int64_t value, std::intptr_t data)
{
    auto item = std::make_unique<TIceTagCloudItem>();
    item->Caption = caption;
    item->Hint = hint;
    item->Value = value;
    item->Data = data;
    item->Font = FBaseFont;
    item->FontColor = FBaseColor;
    FItems.push_back(std::move(item));
}

void TIceTagCloud::ClearItems()
{
    // FHover points to an item owned by FItems, so it must be cleared before the items are
    // destroyed.
    FHover = nullptr;
    FItems.clear();
    Invalidate();
}

void TIceTagCloud::SortByCaption()
{
    // Only the owning pointers move, not the items, so FHover stays valid.
    std::stable_sort(FItems.begin(), FItems.end(), [](const auto& a, const auto& b) {
        return a->Caption.compare(b->Caption, Qt::CaseInsensitive) < 0;
    });
    Invalidate();
}

void TIceTagCloud::DeSelectAll()
{
    bool changed = false;
    for (const auto& item : FItems) {
        changed = changed || item->Selected;
        item->Selected = false;
    }
    if (changed)
        Invalidate();
}

TIceTagCloudItem& TIceTagCloud::GetItems(int index)
{
    // An index out of range, negative ones included, raises std::out_of_range. Changes made
    // through the reference show after the next layout.
    return *FItems.at(std::size_t(index));
}

// Sets each item's font and colour from the position of its value between the lowest and the
// highest. With base size 10, maximum 20 and values from 0 to 100, a value of 20 gets size 12
// linearly, 15 with smLogarithm and 11 with smInvLogarithm.
void TIceTagCloud::Rebuild()
{
    // The lowest and highest items are dereferenced below, which an empty list does not have.
    if (FItems.empty())
        return;
    const int base = FontSize(FBaseFont);
    const int range = std::max(0, FMaxFontSize - base);
    const auto [lo, hi] = std::minmax_element(FItems.begin(), FItems.end(),
        [](const auto& a, const auto& b) { return a->Value < b->Value; });
    const double low = double((*lo)->Value);
    const double spread = double((*hi)->Value) - low;
    // Scaled so that the logarithm maps the full range onto itself: k * log(1 + range) = range.
    const double k = range > 0 ? double(range) / std::log(1.0 + range) : 0;
    for (const auto& item : FItems) {
        std::int64_t size = base;
        item->FontColor = FBaseColor;
        // When all values are equal, the items keep the base size and colour, and the division by
        // zero is avoided.
        if (spread != 0) {
            const double ratio = (double(item->Value) - low) / spread;
            const double scaled = FScaleMethod == smInvLogarithm ? 1.0 - ratio : ratio;
            size = Delphi::Round(scaled * range + base);
            // The colour follows the plain ratio, so the scale method changes sizes but not
            // colours.
            if (FMaxSizeColor != FBaseColor)
                item->FontColor = Blend(FBaseColor, FMaxSizeColor, Delphi::Round(ratio * 100));
            if (range > 0 && FScaleMethod != smLinear) {
                const double t = std::log(1.0 + double(size - base));
                if (FScaleMethod == smLogarithm)
                    size = base + Delphi::Round(k * t);
                else
                    size = FMaxFontSize - Delphi::Round(k * t);
            }
        }
        item->Font = FBaseFont;
        SetFontSize(item->Font, FBaseFont, int(std::max<std::int64_t>(size, base)));
        // Layout may stop before it reaches this item; an old area would still answer to the
        // mouse.
        item->Area = QRect();
    }
}

// Takes the larger of the normal and the hover look, so that hovering over a word never shifts its
// neighbours. The item's font must already be set by Rebuild.
QSize TIceTagCloud::Measure(const TIceTagCloudItem& item) const
{
    QFont hover = FHoverFont;
    SetFontSize(hover, FBaseFont, FontSize(item.Font));
    const QFontMetrics own(item.Font);
    const QFontMetrics hovered(hover);
    return QSize(
        std::max(own.horizontalAdvance(item.Caption), hovered.horizontalAdvance(item.Caption)),
        std::max(own.height(), hovered.height()));
}

// Collects the words that fit in a row from first on. The width includes a gap before the first
// word and after each one: in a control 100 wide with gaps of 10, three words of 30 give Count 2
// and Width 90.
TIceTagCloud::TLine TIceTagCloud::MeasureLine(int first) const
{
    TLine line;
    int x = FHorSpace;
    for (int i = first; i < int(FItems.size()); ++i) {
        const QSize size = Measure(*FItems[std::size_t(i)]);
        // A word wider than the control still gets a line of its own.
        if (line.Count > 0 && x + size.width() + FHorSpace > width())
            break;
        x += size.width() + FHorSpace;
        line.Height = std::max(line.Height, size.height());
        ++line.Count;
    }
    line.Width = x;
    return line;
}

// Places the words row by row and returns the height they need. When drawing, it stops at the
// first row after the top one that no longer fits the control; otherwise it places all rows.
int TIceTagCloud::Layout(bool draw)
{
    std::optional<QPainter> painter;
    if (draw) {
        const qreal dpr = devicePixelRatioF();
        // The picture is sized in device pixels, while the ratio set on it lets the painter work
        // in widget coordinates.
        FPicture = QImage(size() * dpr, QImage::Format_ARGB32_Premultiplied);
        FPicture.setDevicePixelRatio(dpr);
        FPicture.fill(FTransparent ? QColor(Qt::transparent) : FColor);
        painter.emplace(&FPicture);
        painter->setRenderHint(QPainter::TextAntialiasing);
        painter->setRenderHint(QPainter::Antialiasing);
    }
    // Checked after the fill, so an emptied cloud still gets a fresh background.
    if (FItems.empty())
        return 0;
    // Must come before any measuring, which relies on the item fonts.
    Rebuild();
    TLine line = MeasureLine(0);
    int lineStart = 0;
    // Centres the row: with width 100, row width 90 and gaps of 10, the first word starts at 15.
    int x = FHorSpace + (width() - line.Width) / 2;
    int y = FVertSpace;
    for (int i = 0; i < int(FItems.size()); ++i) {
        TIceTagCloudItem& item = *FItems[std::size_t(i)];
        const QSize size = Measure(item);
        if (i >= lineStart + line.Count) {
            // The step down needs the height of the finished row, which the next measurement
            // overwrites.
            const int oldHeight = line.Height;
            line = MeasureLine(i);
            lineStart = i;
            x = FHorSpace + (width() - line.Width) / 2;
            y += oldHeight + FVertSpace;
            if (draw && height() < y + line.Height + FVertSpace)
                break;
        }
        // Words are aligned at the bottom of the row: one 20 high in a row of 30 starts 10 lower.
        item.Area = QRect(x, y + line.Height - size.height(), size.width(), size.height());
        if (painter)
            DrawItem(*painter, item);
        x += size.width() + FHorSpace;
    }
    return y + 2 * line.Height + FVertSpace;
}

void TIceTagCloud::DrawItem(QPainter& painter, const TIceTagCloudItem& item) const
{
    if (FBackgroundColor) {
        // The box grows by a quarter of the spacing on each side, so neighbouring boxes keep about
        // half the gap between them.
        const QRect box
            = item.Area.adjusted(-FHorSpace / 4, -FVertSpace / 4, FHorSpace / 4, FVertSpace / 4);
        QPainterPath path;
        path.addRoundedRect(box, 4, 4);
        painter.fillPath(path, *FBackgroundColor);
    } else if (!FTransparent || item.Selected) {
        // With a transparent cloud, only selected words are filled.
        painter.fillRect(item.Area, item.Selected ? FSelectedColorBackground : FColor);
    }
    QFont font = item.Font;
    QColor color = item.FontColor;
    if (&item == FHover) {
        font = FHoverFont;
        // Brings the hover font to the word's own size, the same way Measure did, so the text fits
        // its area.
        SetFontSize(font, FBaseFont, FontSize(item.Font));
        color = FHoverColor;
    }
    // Comes last so that the selected colour wins over the hover colour; the hover font stays.
    if (item.Selected)
        color = FSelectedColor;
    font.setStyleStrategy(QFont::PreferAntialias);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(item.Area, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, item.Caption);
}

int TIceTagCloud::CalcHeight()
{
    // Uses the current width and also rewrites the item fonts and areas, though it leaves the
    // picture alone. An empty cloud gives 0.
    return Layout(false);
}

TIceTagCloudItem* TIceTagCloud::GetItemAt(int x, int y)
{
    for (const auto& item : FItems) {
        const QRect& a = item->Area;
        // Words that were not placed have an empty area and cannot be hit.
        if (a.isEmpty())
            continue;
        if (x >= a.x() && x < a.x() + a.width() && y >= a.y() && y < a.y() + a.height())
            return item.get();
    }
    return nullptr;
}

void TIceTagCloud::Invalidate()
{
    // The layout runs at once, so areas and picture are current before the paint event that
    // update() queues.
    Layout(true);
    update();
}

// ---- properties -------------------------------------------------------------------------------

void TIceTagCloud::SetBaseFont(const QFont& font)
{
    FBaseFont = font;
    for (const auto& item : FItems)
        item->Font = font;
    Invalidate();
}

void TIceTagCloud::SetBaseColor(const QColor& color)
{
    FBaseColor = color;
    Invalidate();
}

void TIceTagCloud::SetHoverColor(const QColor& color)
{
    FHoverColor = color;
    Invalidate();
}

void TIceTagCloud::SetMaxFontSize(int size)
{
    FMaxFontSize = size;
    Invalidate();
}

void TIceTagCloud::SetMaxSizeColor(const QColor& color)
{
    FMaxSizeColor = color;
    Invalidate();
}

void TIceTagCloud::SetSelectedColor(const QColor& color)
{
    FSelectedColor = color;
    Invalidate();
}

void TIceTagCloud::SetSelectedColorBackground(const QColor& color)
{
    FSelectedColorBackground = color;
    Invalidate();
}

void TIceTagCloud::SetBackgroundColor(const std::optional<QColor>& color)
{
    FBackgroundColor = color;
    Invalidate();
}

void TIceTagCloud::SetColor(const QColor& color)
{
    FColor = color;
    Invalidate();
}

void TIceTagCloud::SetHorSpace(int space)
{
    // A negative space would make words or rows overlap, so it counts as 0.
    FHorSpace = std::max(0, space);
    Invalidate();
}

void TIceTagCloud::SetVertSpace(int space)
{
    FVertSpace = std::max(0, space);
    Invalidate();
}

void TIceTagCloud::SetTransparent(bool transparent)
{
    FTransparent = transparent;
    // An opaque widget spares Qt erasing the background first; a transparent picture needs what
    // lies beneath it.
    setAttribute(Qt::WA_OpaquePaintEvent, !transparent);
    Invalidate();
}

void TIceTagCloud::SetScaleMethod(TScaleMethods method)
{
    FScaleMethod = method;
    Invalidate();
}

// ---- events -----------------------------------------------------------------------------------

bool TIceTagCloud::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // The hint comes from the hovered word kept by SetHover, not from the position in the
        // event.
        if (FHover && !FHover->Hint.isEmpty())
            QToolTip::showText(help->globalPos(), FHover->Hint, this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void TIceTagCloud::paintEvent(QPaintEvent*)
{
    // Catches a picture not yet made, or a changed pixel ratio, as after a move to another screen.
    // The size is computed as in Layout, so both round alike.
    if (FPicture.size() != size() * devicePixelRatioF())
        Layout(true);
    QPainter painter(this);
    painter.drawImage(0, 0, FPicture);
}

void TIceTagCloud::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Row breaks and centring depend on the width, so everything is laid out again.
    Invalidate();
}

void TIceTagCloud::SetHover(TIceTagCloudItem* item)
{
    // Mouse moves within one word end here; otherwise each would redraw the whole cloud.
    if (item == FHover)
        return;
    FHover = item;
    setCursor(item ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QToolTip::hideText();
    Invalidate();
    // Leaving a word for empty space raises no callback. The call comes last, when the new state
    // is already drawn.
    if (item && OnItemHover)
        OnItemHover(*item);
}

void TIceTagCloud::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    SetHover(GetItemAt(p.x(), p.y()));
}

void TIceTagCloud::leaveEvent(QEvent*)
{
    SetHover(nullptr);
}

void TIceTagCloud::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    TIceTagCloudItem* item = GetItemAt(p.x(), p.y());
    if (!item)
        return;
    // Toggled before the callback, so the handler sees the new state; the redraw after it also
    // shows what the handler changed. The item is not used after the call, so a handler may clear
    // the cloud.
    item->Selected = !item->Selected;
    if (OnItemClick)
        OnItemClick(*item);
    Invalidate();
}
