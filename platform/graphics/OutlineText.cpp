/*
 * Turns text into outline paths and either fills them into a bitmap or hands them to the caller.
 * LayOut breaks a text into lines and PlaceText gives each line or justified word the start of its
 * baseline; drawing in a rectangle, Path, Lines and the rectangle form of GetEx share that
 * placement, so they agree on where a text stands. Angles are applied afterwards, to the finished
 * upright layout. TTrueTypeFont keeps a size in points and derives the QFont's pixel size from it,
 * and the text that is drawn reaches the bitmap through FillPath.
 */
#include "platform/graphics/OutlineText.h"

#include "platform/graphics/PolygonFill.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr double ScreenDpi = 96.0;

struct TLaidLine
{
    QString Text;
    // The advance of Text after its trailing blanks are cut, so blanks at a wrap do not shift
    // centred or right-aligned lines.
    double Width = 0;
    bool ParagraphEnd = true; // the last line of a paragraph is never justified
};

// Splits text into lines that fit width (word wrap at blanks; explicit line breaks kept;
// forceBreak also breaks words longer than a line).
std::vector<TLaidLine> LayOut(
    const QString& text, const QFont& font, double width, bool wrap, bool forceBreak = false)
{
    std::vector<TLaidLine> lines;
    QString flat = text;
    // The pair goes first; otherwise a Windows line break would become two breaks and leave an
    // empty line between. All breaks end as LineSeparator, the character at which QTextLayout
    // starts a new line.
    flat.replace(u"\r\n"_s, u"\n"_s);
    flat.replace(u'\r', u'\n');
    flat.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(flat, font);
    QTextOption option;
    // A width of zero or less turns wrapping off, whatever the caller asked for.
    option.setWrapMode(!(wrap && width > 0) ? QTextOption::NoWrap
            : forceBreak                    ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                            : QTextOption::WordWrap);
    layout.setTextOption(option);
    const QFontMetricsF metrics(font);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // An unwrapped line still needs a width, so it gets one far beyond what a text fills.
        line.setLineWidth(wrap && width > 0 ? width : 1e9);
        const int end = line.textStart() + line.textLength();
        QString part = flat.mid(line.textStart(), line.textLength());
        while (!part.isEmpty() && (part.back().isSpace() || part.back() == QChar::LineSeparator))
            part.chop(1);
        // A separator belongs to the line it ends. In "ab\ncd" the first line ends at 3 and the
        // character at 2 is the separator, so it is a paragraph end; a line broken by wrapping has
        // other text there.
        const bool paragraphEnd = end >= flat.size() || flat.at(end - 1) == QChar::LineSeparator;
        lines.push_back({ part, metrics.horizontalAdvance(part), paragraphEnd });
    }
    layout.endLayout();
    return lines;
}

// A piece of text and the start of its baseline.
struct TRun
{
    QString Text;
    QPointF Origin;
};

// The runs of a text laid out in rect: whole lines, or words on justified lines.
std::vector<TRun> PlaceText(const QRectF& rect, const QString& text, const QFont& font,
    TTextAlignH alignH, TTextAlignV alignV, bool wrap, bool forceBreak)
{
    std::vector<TRun> runs;
    const QFontMetricsF metrics(font);
    const std::vector<TLaidLine> lines = LayOut(text, font, rect.width(), wrap, forceBreak);
    const double lineHeight = metrics.height();
    const double total = lineHeight * double(lines.size());
    double y = rect.top();
    // A text taller than rect is not cut here: three lines of 20 in a height of 40 start 10 above
    // the top when centred, and 20 above when set to the bottom.
    if (alignV == TTextAlignV::aMiddle)
        y += (rect.height() - total) / 2;
    else if (alignV == TTextAlignV::aBottom)
        y += rect.height() - total;
    for (const TLaidLine& line : lines) {
        const double baseline = y + metrics.ascent();
        y += lineHeight;
        const int blanks = int(line.Text.count(u' '));
        // A line without blanks, the last line of a paragraph and a line already as wide as rect
        // cannot be stretched; they go on below and are set from the left.
        if (alignH == TTextAlignH::aJustify && !line.ParagraphEnd && blanks > 0
            && line.Width < rect.width()) {
            // The free width is shared evenly among the blanks: a line of 170 with three blanks in
            // a rect of 200 gets 10 more at each.
            const double extra = (rect.width() - line.Width) / blanks;
            double x = rect.left();
            const QStringList words = line.Text.split(u' ');
            for (const QString& word : words) {
                // Two blanks in a row give an empty word. It makes no run but still moves x, so
                // each blank keeps its share.
                if (!word.isEmpty())
                    runs.push_back({ word, QPointF(x, baseline) });
                x += metrics.horizontalAdvance(word) + metrics.horizontalAdvance(u' ') + extra;
            }
            continue;
        }
        double x = rect.left();
        if (alignH == TTextAlignH::aCenter)
            x += (rect.width() - line.Width) / 2;
        else if (alignH == TTextAlignH::aRight)
            x += rect.width() - line.Width;
        runs.push_back({ line.Text, QPointF(x, baseline) });
    }
    return runs;
}

// The characters of a text with their advances; a surrogate pair stays one character.
std::vector<QString> Characters(const QString& text)
{
    std::vector<QString> chars;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // "a", an emoji outside the basic plane and "b" are four code units but three characters.
        // Half a pair standing alone becomes a character of its own.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size()
            && text.at(i + 1).isLowSurrogate()) {
            chars.push_back(text.mid(i, 2));
            ++i;
        } else {
            chars.push_back(text.mid(i, 1));
        }
    }
    return chars;
}

// Curves become straight pieces here, one polygon for each subpath, so a letter such as "o" gives
// two. Callers transform the path first, so that the curves are flattened at their final place and
// angle.
std::vector<std::vector<QPointF>> Polygons(const QPainterPath& path)
{
    std::vector<std::vector<QPointF>> result;
    for (const QPolygonF& polygon : path.toSubpathPolygons())
        result.emplace_back(polygon.begin(), polygon.end());
    return result;
}

QTransform TurnAbout(const QPointF& centre, double degrees)
{
    QTransform t;
    if (degrees == 0)
        return t;
    // QTransform applies the last call first: a point is moved so that the centre lies at the
    // origin, turned, and moved back. With y running down, a positive Qt angle turns clockwise,
    // hence the minus below.
    t.translate(centre.x(), centre.y());
    t.rotate(-degrees); // counter-clockwise on the screen
    t.translate(-centre.x(), -centre.y());
    return t;
}

void FillPath(TBitmap32& bitmap, const QPainterPath& path, TColor32 color, const QRectF* clip)
{
    if (bitmap.Empty() || path.isEmpty())
        return;
    // Letters are small fills: scan-converted without QPainter where the clip is whole pixels.
    const QRect pixels = clip ? clip->toAlignedRect() : bitmap.BoundsRect();
    // toAlignedRect grows a clip to whole pixels, so it equals the clip only when the edges were
    // whole already. A clip starting at 10.5 grows to 10, fails the comparison and is left to
    // QPainter, which also takes over when FillPathSolid returns false.
    if ((!clip || QRectF(pixels) == *clip) && FillPathSolid(bitmap, path, color, pixels))
        return;
    {
        QPainter painter(&bitmap.MutableImage());
        painter.setRenderHint(QPainter::Antialiasing);
        if (clip)
            painter.setClipRect(*clip);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ToQColor(color));
        painter.drawPath(path);
    }
    bitmap.Changed();
}

QPainterPath RunsPath(const std::vector<TRun>& runs, const QFont& font)
{
    QPainterPath path;
    for (const TRun& run : runs)
        path.addText(run.Origin, font, run.Text);
    return path;
}

// The outlines of a font's letters, each read from the font once: a long text repeats few
// letters. A letter drawn at a point is its outline at the origin moved there, by the point as
// the font engine takes it (in 64ths of a pixel, cut towards zero).
class TLetterShapes
{
public:
    explicit TLetterShapes(const QFont& font)
        : FFont(font)
    { }

    [[nodiscard]] QPainterPath At(const QPointF& origin, const QString& letter)
    {
        // The letter alone is enough as a key because the font is fixed for the life of the
        // object.
        auto found = FShapes.find(letter);
        if (found == FShapes.end()) {
            QPainterPath path;
            path.addText(QPointF(0, 0), FFont, letter);
            found = FShapes.insert(letter, path);
        }
        // For example, 10.99 becomes 703 / 64 = 10.984375. Leaving this out would set letters
        // slightly apart from those the font engine places itself.
        const auto fixed = [](double v) { return std::trunc(v * 64) / 64; };
        return found->translated(fixed(origin.x()), fixed(origin.y()));
    }

private:
    QFont FFont;
    QHash<QString, QPainterPath> FShapes;
};

// Needed beside isEmpty, which compares width and height with zero: a NaN or infinite width passes
// that test and would then spread through the layout.
bool FiniteRect(const QRectF& r)
{
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width())
        && std::isfinite(r.height());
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
    // A QFont set in pixels reports -1 points, so its size is worked back from the pixels: 16
    // pixels are 12 points.
    FSize = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 72.0 / ScreenDpi;
    UpdatePixelSize();
}

void TTrueTypeFont::SetSize(double points)
{
    FSize = std::max(points, 1.0);
    UpdatePixelSize();
}

// FSize and FHinted are the settings and the QFont follows them, so this must run after either
// changes or FFont is replaced. QFont takes whole pixels: 10 points are 13.33 and become 13. Style
// strategies other than PreferNoShaping are dropped.
void TTrueTypeFont::UpdatePixelSize()
{
    FFont.setPixelSize(std::max(1, int(std::lround(FSize * ScreenDpi / 72.0))));
    // A font asked to be set without shaping (as a printed sheet sets its names: no kerning)
    // keeps that.
    FFont.setStyleStrategy(QFont::StyleStrategy(
        QFont::PreferAntialias | (FFont.styleStrategy() & QFont::PreferNoShaping)));
    FFont.setHintingPreference(FHinted ? QFont::PreferFullHinting : QFont::PreferNoHinting);
}

// Not rounded, unlike the size set in the QFont: 10 points give 13.33 here while letters are drawn
// at 13.
double TTrueTypeFont::PixelSize() const noexcept
{
    return FSize * ScreenDpi / 72.0;
}

bool TTrueTypeFont::SetFontName(const QString& name)
{
    // QFont would quietly substitute another font for an unknown family, so the name is looked up
    // first. On false the font stays as it was.
    if (!QFontDatabase::families().contains(name, Qt::CaseInsensitive))
        return false;
    FFont.setFamily(name);
    return true;
}

void TTrueTypeFont::SetHinted(bool value)
{
    FHinted = value;
    UpdatePixelSize();
}

TTrueTypeFont::TTextMetrics TTrueTypeFont::GetTextMetrics() const
{
    const QFontMetricsF m(FFont);
    TTextMetrics result;
    result.Ascent = m.ascent();
    result.Descent = m.descent();
    // Without the leading, which LineSpacing includes.
    result.Height = m.ascent() + m.descent();
    result.LineSpacing = m.lineSpacing();
    result.AverageCharWidth = m.averageCharWidth();
    result.MaxCharWidth = m.maxWidth();
    return result;
}

QRectF GetTextFixedRect(const QString& text, const TTrueTypeFont& font)
{
    if (text.isEmpty())
        return QRectF();
    QPainterPath path;
    path.addText(0, 0, font.Font(), text);
    // The box of the ink with the baseline at y = 0, so the top is negative for letters that stand
    // above the baseline.
    return path.boundingRect();
}

// Wraps and steps lines just as PlaceText does, so a rect of the returned height holds the lines
// of a wrapped text. Words are not broken, so one longer than width makes the result wider than
// asked; a width of zero or less measures the text unwrapped.
QSizeF MeasureTextWrapped(const QString& text, const TTrueTypeFont& font, double width)
{
    const std::vector<TLaidLine> lines = LayOut(text, font.Font(), width, true);
    double w = 0;
    for (const TLaidLine& l : lines)
        w = std::max(w, l.Width);
    return QSizeF(w, QFontMetricsF(font.Font()).height() * double(lines.size()));
}

void DrawOutlineText(TBitmap32& bitmap, const QRectF& rect, const QString& text,
    const TTrueTypeFont& font, TColor32 color, TTextAlignH alignH, TTextAlignV alignV,
    bool wordWrap)
{
    if (bitmap.Empty() || text.isEmpty() || rect.isEmpty() || !FiniteRect(rect))
        return;
    const std::vector<TRun> runs
        = PlaceText(rect, text, font.Font(), alignH, alignV, wordWrap, false);
    FillPath(bitmap, RunsPath(runs, font.Font()), color, &rect);
}

// TText32

void TText32::SetAngle(double degrees)
{
    // fmod keeps the sign: 725 becomes 5 and -450 becomes -90.
    FAngle = std::isfinite(degrees) ? std::fmod(degrees, 360.0) : 0;
}

void TText32::Draw(TBitmap32& bitmap, const QPointF& origin, const QString& text,
    const TTrueTypeFont& font, TColor32 color) const
{
    if (text.isEmpty() || !std::isfinite(origin.x()) || !std::isfinite(origin.y()))
        return;
    QPainterPath path;
    // The origin is the start of the baseline and also the point the text turns about. The text is
    // neither wrapped nor clipped.
    path.addText(origin, font.Font(), text);
    FillPath(bitmap, TurnAbout(origin, FAngle).map(path), color, nullptr);
}

void TText32::Draw(TBitmap32& bitmap, const QRectF& rect, const QString& text,
    const TTrueTypeFont& font, TColor32 color, TTextAlignH alignH, TTextAlignV alignV,
    bool forceWordBreak) const
{
    if (bitmap.Empty())
        return;
    const QPainterPath path = Path(rect, text, font, alignH, alignV, forceWordBreak);
    // The clip is an upright rectangle and would cut the corners off turned text, so it applies at
    // angle 0 alone.
    FillPath(bitmap, path, color, FAngle == 0 ? &rect : nullptr);
}

QPainterPath TText32::Path(const QRectF& rect, const QString& text, const TTrueTypeFont& font,
    TTextAlignH alignH, TTextAlignV alignV, bool forceWordBreak) const
{
    if (text.isEmpty() || rect.isEmpty() || !FiniteRect(rect))
        return {};
    const std::vector<TRun> runs
        = PlaceText(rect, text, font.Font(), alignH, alignV, true, forceWordBreak);
    // The text is wrapped and aligned upright, then turned as a whole about the middle of rect, so
    // the angle does not change where lines break.
    return TurnAbout(rect.center(), FAngle).map(RunsPath(runs, font.Font()));
}

std::vector<TText32::TLine> TText32::Lines(const QRectF& rect, const QString& text,
    const TTrueTypeFont& font, TTextAlignH alignH, TTextAlignV alignV, bool forceWordBreak) const
{
    std::vector<TLine> lines;
    if (text.isEmpty() || rect.isEmpty() || !FiniteRect(rect))
        return lines;
    // The origins are those before turning; Turn gives the matching transform. A justified line
    // comes back as one entry for each word.
    for (const TRun& run : PlaceText(rect, text, font.Font(), alignH, alignV, true, forceWordBreak))
        lines.push_back({ run.Origin, run.Text });
    return lines;
}

QTransform TText32::Turn(const QRectF& rect) const
{
    return TurnAbout(rect.center(), FAngle);
}

TGlyphOutlines TText32::GetEx(const QRectF& rect, const QString& text, const TTrueTypeFont& font,
    TTextAlignH alignH, TTextAlignV alignV, bool forceWordBreak) const
{
    TGlyphOutlines glyphs;
    if (text.isEmpty() || rect.isEmpty() || !FiniteRect(rect))
        return glyphs;
    const QFontMetricsF metrics(font.Font());
    const QTransform turn = TurnAbout(rect.center(), FAngle);
    TLetterShapes letters(font.Font());
    for (const TRun& run :
        PlaceText(rect, text, font.Font(), alignH, alignV, true, forceWordBreak)) {
        // A letter stands at the advance of the text before it. That advance is taken a word
        // at a time, each measured with the word before it so that the pairs kerned across a
        // blank stay kerned: a long line costs no more per letter than a short one.
        const QString& line = run.Text;
        double wordAt = 0; // the advance of the line up to the current word
        qsizetype word = 0; // the current word's start
        qsizetype before = 0; // the start of the word before it
        // The advance from the current word's start to end, taken as a difference of two
        // measurements that both begin at the word before. For the "We" of "To We go" it is the
        // advance of "To We" less that of "To ". Measuring "We" by itself would lose the kerning
        // across the blank.
        const auto since = [&](qsizetype end) {
            return metrics.horizontalAdvance(line.mid(before, end - before))
                - metrics.horizontalAdvance(line.mid(before, word - before));
        };
        qsizetype at = 0;
        for (const QString& ch : Characters(line)) {
            // Measured before at moves on, so the letter stands at the end of the text before it.
            const QPainterPath path = letters.At(run.Origin + QPointF(wordAt + since(at), 0), ch);
            at += ch.size();
            // Blanks give no outlines, so the result can have fewer entries than the text has
            // characters.
            if (!ch.at(0).isSpace())
                glyphs.push_back(Polygons(turn.map(path)));
            else if (at < line.size()) {
                // since must be read before the two starts move, while it still measures the word
                // just ended with its blank. In "To We", at is 3 after the blank: wordAt grows by
                // the advance of "To " and word becomes 3.
                wordAt += since(at);
                before = word;
                word = at;
            }
        }
    }
    return glyphs;
}

TGlyphOutlines TText32::GetEx(const std::vector<QPointF>& path, const QString& text,
    const TTrueTypeFont& font, TTextAlignH alignH, TTextAlignV alignV, bool rotateToPath,
    double offsetFromLine) const
{
    TGlyphOutlines glyphs;
    if (path.size() < 2 || text.isEmpty() || !std::isfinite(offsetFromLine))
        return glyphs;
    // The points (0,0), (30,40) and (30,100) give 0, 50 and 110.
    std::vector<double> at { 0 }; // distance along the path at each point
    for (std::size_t i = 1; i < path.size(); ++i) {
        const QPointF d = path[i] - path[i - 1];
        at.push_back(at.back() + std::hypot(d.x(), d.y()));
    }
    const double length = at.back();
    if (!std::isfinite(length) || length <= 0)
        return glyphs;
    const QFontMetricsF metrics(font.Font());
    const std::vector<QString> chars = Characters(text);
    std::vector<double> advances;
    double width = 0;
    for (const QString& ch : chars) {
        advances.push_back(metrics.horizontalAdvance(ch));
        width += advances.back();
    }
    // s is where the next character begins along the path. It starts below zero when a centred or
    // right-aligned text is longer than the path: a width of 160 centred on 100 starts at -30.
    double s = 0;
    double spread = 0;
    if (alignH == TTextAlignH::aCenter)
        s = (length - width) / 2;
    else if (alignH == TTextAlignH::aRight)
        s = length - width;
    else if (alignH == TTextAlignH::aJustify && chars.size() > 1)
        spread = std::max(0.0, (length - width) / double(chars.size() - 1));
    // y runs down, so aTop hangs the letters under the path and the remaining alignments stand
    // them on it. A positive offsetFromLine lifts them.
    double baseline = 0; // below the path, in the character's own upright frame
    if (alignV == TTextAlignV::aTop)
        baseline = metrics.ascent();
    else if (alignV == TTextAlignV::aMiddle)
        baseline = (metrics.ascent() - metrics.descent()) / 2;
    baseline -= offsetFromLine;
    std::size_t segment = 1;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const double centre = s + advances[i] / 2;
        // Moved on before the tests below, so a character that is left out still takes its room.
        s += advances[i] + spread;
        // A character whose middle lies off either end of the path is left out whole.
        if (centre < 0 || centre > length)
            continue;
        // The middles advance from character to character, so the search goes on from the last
        // segment instead of starting over.
        while (segment + 1 < path.size() && at[segment] < centre)
            ++segment;
        const QPointF a = path[segment - 1];
        const QPointF b = path[segment];
        const double span = at[segment] - at[segment - 1];
        // How far along the segment the middle lies. With distances 0, 50 and 110, a middle at 80
        // falls in the second segment at 30 / 60 = 0.5. Repeated points make a span of zero, which
        // must not be divided by.
        const double t = span > 0 ? (centre - at[segment - 1]) / span : 0;
        const QPointF point = a + (b - a) * t;
        if (chars[i].at(0).isSpace())
            continue;
        QPainterPath glyph;
        // Built with its middle at x = 0, so that it turns about the point on the path and not
        // about its left edge.
        glyph.addText(QPointF(-advances[i] / 2, baseline), font.Font(), chars[i]);
        QTransform place;
        place.translate(point.x(), point.y());
        // The letter is turned first and then moved to the point. atan2 and the rotation share the
        // downward y axis, so no sign changes here as it does in TurnAbout.
        if (rotateToPath)
            place.rotateRadians(std::atan2(b.y() - a.y(), b.x() - a.x()));
        glyphs.push_back(Polygons(place.map(glyph)));
    }
    return glyphs;
}

QRectF TText32::GetTextFixedRect(const QString& text, const TTrueTypeFont& font) const
{
    if (text.isEmpty())
        return QRectF();
    QPainterPath path;
    path.addText(0, 0, font.Font(), text);
    return TurnAbout(QPointF(0, 0), FAngle).map(path).boundingRect();
}

void DrawGlyphOutlines(TBitmap32& bitmap, const TGlyphOutlines& glyphs, TColor32 color)
{
    QPainterPath path;
    // Letters that overlap stay filled where they cross; the odd-even rule would leave gaps there.
    path.setFillRule(Qt::WindingFill);
    for (const auto& glyph : glyphs)
        for (const auto& polygon : glyph) {
            // One point that is not finite drops the whole drawing, and since the fill comes last,
            // nothing has been painted by then.
            for (const QPointF& p : polygon)
                if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
                    return;
            path.addPolygon(QPolygonF(QList<QPointF>(polygon.begin(), polygon.end())));
            path.closeSubpath();
        }
    FillPath(bitmap, path, color, nullptr);
}
