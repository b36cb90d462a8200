/*
 * Turns replacement rules into text and back, and paints them onto a bitmap. Reading a rule
 * reports no errors: an unreadable field gets a default, and a position of -1 marks a rule that
 * the list reader then drops. Painting first parses the whole text into a list, then runs the
 * rules in order on the same pixels. A later rule therefore works on what earlier ones left, so
 * moving a flood fill within the list can change the picture.
 */
#include "source/sheets/output/USemioReplaceColor.h"

#include "source/foundation/UDelphi.h"
#include "source/foundation/graphics/UBitmap32Ops.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

constexpr TColor32 DefaultRuleColor = Color32FromRaw(0xFF00FF00);

QString ColorHex(TColor32 color)
{
    // Padded to eight digits so that a low alpha keeps its zeros: 0x0000FF00 gives "0000FF00".
    return QStringLiteral("%1").arg(Raw(color), 8, 16, QChar(u'0')).toUpper();
}

int ReadInt(const QStringList& fields, int index, int defaultValue)
{
    // value() gives an empty string past the list's end, so a missing field and one that is no
    // number both end in the default.
    return Delphi::StrToIntDef(fields.value(index).trimmed(), defaultValue);
}

// A location or size, held within the extent rules may have.
int ReadMeasure(const QStringList& fields, int index, int defaultValue)
{
    // The default of -1 passes the clamp unchanged and keeps its meaning; a stored 25000 becomes
    // 10000.
    return std::clamp(
        ReadInt(fields, index, defaultValue), -ReplaceColorRuleExtent, ReplaceColorRuleExtent);
}

} // namespace

TSemioReplaceColorInfoItem::TSemioReplaceColorInfoItem(
    QPoint location, int tolerance, TColor32 color)
    : FLocation(location)
    , FTolerance(tolerance)
    , FColor32(color)
    , FSemioReplaceType(prColor)
    , FSize(0, 0)
{ }

// The tolerance plays no part in painting a shape, but AsString writes it out all the same.
TSemioReplaceColorInfoItem::TSemioReplaceColorInfoItem(
    QPoint location, TColor32 color, int width, int height, TSemioReplaceType type)
    : FLocation(location)
    , FTolerance(90)
    , FColor32(color)
    , FSemioReplaceType(type)
    , FSize(width, height)
{ }

TSemioReplaceColorInfoItem::TSemioReplaceColorInfoItem(const QString& text)
{
    const QStringList fields = text.split(u';');
    // The first four fields count together or not at all: "10;20;90" keeps nothing, and its
    // position of (-1, -1) makes SetAsString drop it.
    if (fields.size() < 4) {
        FLocation = QPoint(-1, -1);
        FTolerance = 90;
        FColor32 = DefaultRuleColor;
    } else {
        FLocation = QPoint(ReadMeasure(fields, 0, -1), ReadMeasure(fields, 1, -1));
        FTolerance = ReadInt(fields, 2, 0);
        QString hex = fields[3].trimmed();
        if (hex.startsWith(u'$'))
            hex.remove(0, 1);
        bool ok = false;
        const uint value = hex.toUInt(&ok, 16);
        // Text that is no hexadecimal number, or exceeds 32 bits, gives the default colour.
        // Missing alpha digits are not filled in: "$FF0000" reads as 0x00FF0000, with alpha 0.
        FColor32 = ok && !hex.isEmpty() ? Color32FromRaw(value) : DefaultRuleColor;
    }
    // The short form of four to six fields is a flood fill. AsString writes it back in full, so
    // "10;20;90;$FF00FF00" returns with ";0;-1;-1" added.
    if (fields.size() < 7) {
        FSemioReplaceType = prColor;
        FSize = QPoint(-1, -1);
    } else {
        const int type = ReadInt(fields, 4, 0);
        // Checked before the cast, so that the switches on the type meet only its four values; a
        // stored 9 becomes a flood fill.
        FSemioReplaceType
            = (type >= prColor && type <= prPoint) ? TSemioReplaceType(type) : prColor;
        FSize = QPoint(ReadMeasure(fields, 5, -1), ReadMeasure(fields, 6, -1));
    }
}

QString TSemioReplaceColorInfoItem::AsString() const
{
    return QStringLiteral("%1;%2;%3;$%4;%5;%6;%7")
        .arg(FLocation.x())
        .arg(FLocation.y())
        .arg(FTolerance)
        .arg(ColorHex(FColor32))
        .arg(int(FSemioReplaceType))
        .arg(FSize.x())
        .arg(FSize.y());
}

QString TSemioReplaceColorInfoItem::ToString() const
{
    const QString color = ColorHex(FColor32);
    switch (FSemioReplaceType) {
    case prRect:
        return Delphi::Format(QStringLiteral("R %s, (%d,%d) (%d x %d)"),
            { color, FLocation.x(), FLocation.y(), FSize.x(), FSize.y() });
    case prEllipse:
        return Delphi::Format(QStringLiteral("E %s, (%d,%d) (%d x %d)"),
            { color, FLocation.x(), FLocation.y(), FSize.x(), FSize.y() });
    case prPoint:
        return Delphi::Format(QStringLiteral("P %s, (%d,%d) (%d)"),
            { color, FLocation.x(), FLocation.y(), FSize.x() });
    default:
        return Delphi::Format(QStringLiteral("C %s, %d (%d,%d)"),
            { color, FTolerance, FLocation.x(), FLocation.y() });
    }
}

bool TSemioReplaceColorInfoItem::AtPos(int x, int y) const
{
    // The location is the area's top left pixel, not its centre: a flood fill at (10, 20) answers
    // for x 10 to 12 and y 20 to 22.
    const QPoint size = FSemioReplaceType == prColor ? QPoint(3, 3) : FSize;
    return x >= FLocation.x() && qint64(x) < qint64(FLocation.x()) + size.x() && y >= FLocation.y()
        && qint64(y) < qint64(FLocation.y()) + size.y();
}

void TSemioReplaceColorInfoItems::SetItem(
    int index, std::unique_ptr<TSemioReplaceColorInfoItem> item)
{
    // at() throws on a bad index, whereas Delete ignores one. The old rule is destroyed here, so
    // references to it from GetItem end.
    FItems.at(std::size_t(index)) = std::move(item);
}

void TSemioReplaceColorInfoItems::Add(std::unique_ptr<TSemioReplaceColorInfoItem> item)
{
    // When the list is full the rule is destroyed with the parameter, and the caller is not told.
    if (Count() < MaxReplaceColorRules)
        FItems.push_back(std::move(item));
}

void TSemioReplaceColorInfoItems::Delete(int index)
{
    if (index >= 0 && index < Count())
        FItems.erase(FItems.begin() + index);
}

void TSemioReplaceColorInfoItems::AddPoint(QPoint location, TColor32 color, int radius)
{
    // Tolerance is not compared, so a point that differs only there still counts as present.
    for (const auto& item : FItems)
        if (item->FSemioReplaceType == prPoint && item->FLocation == location
            && item->FColor32 == color && item->FSize.x() == radius)
            return;
    Add(std::make_unique<TSemioReplaceColorInfoItem>(location, color, radius, 0, prPoint));
}

QString TSemioReplaceColorInfoItems::AsString() const
{
    QStringList lines;
    for (const auto& item : FItems)
        lines << item->AsString();
    return lines.join(u'\n');
}

void TSemioReplaceColorInfoItems::SetAsString(const QString& text)
{
    Clear();
    // A rule cut by the cap on the text is left out with the rest.
    const QStringView read = QStringView(text).left(MaxReplaceColorRulesText + 1);
    qsizetype start = 0;
    while (start < read.size() && Count() < MaxReplaceColorRules) {
        qsizetype end = read.indexOf(u'\n', start);
        // The view holds one character more than the cap so that a cut shows here. A text of
        // exactly 65536 characters keeps its last rule; a longer one loses the rule that has no
        // line feed within the view.
        if (end < 0) {
            if (read.size() > MaxReplaceColorRulesText)
                break;
            end = read.size();
        }
        auto item
            = std::make_unique<TSemioReplaceColorInfoItem>(read.mid(start, end - start).toString());
        // Blank lines go too, having fewer than four fields. Other negative positions stay: a
        // rectangle may start at -2 and reach into the picture. Dropped lines do not count towards
        // the cap on rules.
        if (item->FLocation.x() != -1 && item->FLocation.y() != -1)
            Add(std::move(item));
        start = end + 1;
    }
}

void ApplyReplaceColorInfo(TBitmap32& bitmap, const QString& rules)
{
    if (bitmap.Empty())
        return;
    TSemioReplaceColorInfoItems items;
    items.SetAsString(rules);
    // Remembered because a point rule switches the mode below.
    const TDrawMode drawMode = bitmap.DrawMode();
    TBitmap32UpdateScope update(bitmap);
    for (int i = 0; i < items.Count(); ++i) {
        const TSemioReplaceColorInfoItem& rule = items.GetItem(i);
        const QPoint at = rule.FLocation;
        switch (rule.FSemioReplaceType) {
        case prColor:
            // Positions as read may be negative or beyond the picture; a fill without a seed pixel
            // inside it is skipped.
            if (at.x() >= 0 && at.y() >= 0 && at.x() < bitmap.Width() && at.y() < bitmap.Height())
                FloodFillBitmap32(bitmap, at.x(), at.y(), rule.FColor32, rule.FTolerance);
            break;
        case prRect: {
            // Replaces the pixels, alpha included, without blending. Computed in 64 bits: a
            // rule's corner plus its size may lie beyond what an int holds.
            const qint64 left = std::max<qint64>(at.x(), 0);
            const qint64 top = std::max<qint64>(at.y(), 0);
            // Clipped to the bitmap without moving the far edge: x -5 with width 20 fills columns
            // 0 to 14.
            const qint64 right = std::min<qint64>(qint64(at.x()) + rule.FSize.x(), bitmap.Width());
            const qint64 bottom
                = std::min<qint64>(qint64(at.y()) + rule.FSize.y(), bitmap.Height());
            for (qint64 y = top; y < bottom; ++y)
                std::fill_n(bitmap.ScanLine(int(y)) + left, right - left, Raw(rule.FColor32));
            break;
        }
        case prEllipse: {
            // The painter's default mode blends, so unlike a rectangle a translucent colour mixes
            // with the pixels below. The case's braces end the painter before the next rule uses
            // the image.
            QPainter painter(&bitmap.MutableImage());
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(ToQColor(rule.FColor32));
            painter.drawEllipse(QRectF(at.x(), at.y(), rule.FSize.x(), rule.FSize.y()));
            break;
        }
        case prPoint: {
            // Opaque: the dot replaces the pixels it covers, alpha included.
            const double r = rule.FSize.x();
            QPainter painter(&bitmap.MutableImage());
            // Source mode without antialiasing gives covered pixels the exact colour, leaving no
            // half-tinted rim.
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.setRenderHint(QPainter::Antialiasing, false);
            QPainterPath path;
            path.setFillRule(Qt::WindingFill);
            // The location is the dot's centre: radius 3 at (10, 10) spans 7 to 13 each way, and
            // the outline adds half its width.
            path.addEllipse(QRectF(at.x() - r, at.y() - r, 2 * r, 2 * r));
            painter.setPen(QPen(ToQColor(rule.FColor32), 1));
            painter.setBrush(ToQColor(rule.FColor32));
            painter.drawPath(path);
            bitmap.SetDrawMode(TDrawMode::dmOpaque);
            break;
        }
        }
    }
    bitmap.SetDrawMode(drawMode);
}
