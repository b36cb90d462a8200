#include "platform/graphics/OutlineText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

namespace {

constexpr double ScreenDpi = 96.0;

struct TLaidLine
{
    QString Text;
    double Width = 0;
};

// Splits text into lines that fit width (word wrap at blanks; explicit line breaks kept).
std::vector<TLaidLine> LayOut(const QString& text, const QFont& font, double width, bool wrap)
{
    std::vector<TLaidLine> lines;
    QString flat = text;
    flat.replace(u"\r\n"_s, u"\n"_s);
    flat.replace(u'\r', u'\n');
    flat.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(flat, font);
    QTextOption option;
    option.setWrapMode(wrap && width > 0 ? QTextOption::WordWrap : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(wrap && width > 0 ? width : 1e9);
        QString part = flat.mid(line.textStart(), line.textLength());
        while (!part.isEmpty() && (part.back().isSpace() || part.back() == QChar::LineSeparator))
            part.chop(1);
        QFontMetricsF metrics(font);
        lines.push_back({part, metrics.horizontalAdvance(part)});
    }
    layout.endLayout();
    return lines;
}

} // namespace

TTrueTypeFont::TTrueTypeFont()
{
    FFont.setFamily(u"Arial"_s);
    UpdatePixelSize();
}

TTrueTypeFont::TTrueTypeFont(const QFont& font)
{
    Assign(font);
}

void TTrueTypeFont::Assign(const QFont& font)
{
    FFont = font;
    FSize = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 72.0 / ScreenDpi;
    UpdatePixelSize();
}

void TTrueTypeFont::SetSize(double points)
{
    FSize = std::max(points, 1.0);
    UpdatePixelSize();
}

void TTrueTypeFont::UpdatePixelSize()
{
    FFont.setPixelSize(std::max(1, int(std::lround(FSize * ScreenDpi / 72.0))));
    FFont.setStyleStrategy(QFont::PreferAntialias);
    FFont.setHintingPreference(QFont::PreferNoHinting);
}

QRectF GetTextFixedRect(const QString& text, const TTrueTypeFont& font)
{
    if (text.isEmpty())
        return QRectF();
    QPainterPath path;
    path.addText(0, 0, font.Font(), text);
    return path.boundingRect();
}

QSizeF MeasureTextWrapped(const QString& text, const TTrueTypeFont& font, double width)
{
    const std::vector<TLaidLine> lines = LayOut(text, font.Font(), width, true);
    double w = 0;
    for (const TLaidLine& l : lines)
        w = std::max(w, l.Width);
    return QSizeF(w, QFontMetricsF(font.Font()).height() * double(lines.size()));
}

void DrawOutlineText(TBitmap32& bitmap, const QRectF& rect, const QString& text,
                     const TTrueTypeFont& font, TColor32 color, TTextAlignH alignH,
                     TTextAlignV alignV, bool wordWrap)
{
    if (bitmap.Empty() || text.isEmpty() || rect.isEmpty())
        return;
    const QFontMetricsF metrics(font.Font());
    const std::vector<TLaidLine> lines = LayOut(text, font.Font(), rect.width(), wordWrap);
    const double lineHeight = metrics.height();
    const double total = lineHeight * double(lines.size());
    double y = rect.top();
    if (alignV == TTextAlignV::aMiddle)
        y += (rect.height() - total) / 2;
    else if (alignV == TTextAlignV::aBottom)
        y += rect.height() - total;

    QPainterPath path;
    for (const TLaidLine& line : lines) {
        double x = rect.left();
        if (alignH == TTextAlignH::aCenter)
            x += (rect.width() - line.Width) / 2;
        else if (alignH == TTextAlignH::aRight)
            x += rect.width() - line.Width;
        path.addText(x, y + metrics.ascent(), font.Font(), line.Text);
        y += lineHeight;
    }
    {
        QPainter painter(&bitmap.MutableImage());
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipRect(rect);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ToQColor(color));
        painter.drawPath(path);
    }
    bitmap.Changed();
}

std::vector<QPointF> GetArcPoints(const QRectF& rect, double startAngle, double endAngle)
{
    constexpr double TwoPi = 2 * std::numbers::pi;
    double sweep = endAngle - startAngle;
    if (sweep == 0)
        sweep = TwoPi;
    else if (sweep < 0)
        sweep += TwoPi;
    const double rx = rect.width() / 2;
    const double ry = rect.height() / 2;
    const QPointF c = rect.center();
    // Segments short enough that the chord stays within a quarter pixel of the curve.
    const double r = std::max({rx, ry, 0.5});
    const double step = 2 * std::acos(std::max(0.0, 1 - 0.25 / r));
    const int n = std::clamp(int(std::ceil(sweep / std::max(step, 1e-3))), 2, 4096);
    std::vector<QPointF> points;
    points.reserve(std::size_t(n) + 1);
    for (int i = 0; i <= n; ++i) {
        const double t = startAngle + sweep * i / n;
        points.emplace_back(c.x() + rx * std::cos(t), c.y() - ry * std::sin(t));
    }
    return points;
}
