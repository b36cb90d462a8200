#include "source/creator/UDrawObjIcon.h"

#include "source/creator/UDrawObjects3.h"

#include "platform/base/UException.h"
#include "platform/graphics/OutlineText.h"
#include "platform/i18n/Gettext.h"
#include "source/drawing/UExtFonts.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/UUtilsStrings.h"

#include <QCryptographicHash>
#include <QFontMetricsF>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

namespace {

// part's words stand in words in their order (others may stand between them).
bool WordsFollow(const QStringList& part, const QStringList& words)
{
    qsizetype at = 0;
    for (const QString& word : part) {
        while (at < words.size() && words[at] != word)
            ++at;
        if (at == words.size())
            return false;
        ++at;
    }
    return true;
}

// What a credit's words add up to, to tell later whether they are still the printed ones.
QString CreditDigest(const QStringList& words)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(words.join(u' ').toUtf8(), QCryptographicHash::Sha1).toHex());
}

constexpr double DegToRad = std::numbers::pi / 180;
// The glyph is laid out at this size in this box, then scaled into the object's box.
constexpr double LayoutPoints = 70;
const QRectF LayoutBox(0, 0, 4000, 1000);

const char* const MakerWebAddress = "https://www.ordanix.org";

// A credit's licences need every word of it: a credit line is drawn whole up to this length
// (other texts up to MaxDrawnTextLength).
constexpr qsizetype MaxDrawnCreditLength = 8 * MaxDrawnTextLength;

// Words broken into lines: the index of each line's first word, and the widest line's width.
struct TBrokenLines
{
    std::vector<qsizetype> Starts;
    double Width = 0;
};

// The words of a text and their widths in a font. However many there are, each may begin a
// line, and breaking them takes time in proportion to their number (times its logarithm).
struct TWords
{
    TWords(const QString& text, const QFontMetricsF& metrics)
    {
        Words = text.split(u' ', Qt::SkipEmptyParts);
        Blank = metrics.horizontalAdvance(u' ');
        for (const QString& word : Words) {
            Widths.push_back(metrics.horizontalAdvance(word));
            Widest = std::max(Widest, Widths.back());
            Total += Widths.back();
        }
        Total += Blank * double(std::max<qsizetype>(Words.size() - 1, 0));
    }

    // Greedily filled lines up to width; a word wider than it stands alone. The fewest lines
    // any breaking into lines of that width can have.
    [[nodiscard]] TBrokenLines Fill(double width) const
    {
        TBrokenLines broken;
        double used = 0;
        for (qsizetype i = 0; i < Words.size(); ++i) {
            const double w = Widths[std::size_t(i)];
            if (!broken.Starts.empty() && used + Blank + w <= width * (1 + 1e-9)) {
                used += Blank + w;
            } else {
                broken.Starts.push_back(i);
                used = w;
            }
            broken.Width = std::max(broken.Width, used);
        }
        return broken;
    }

    // The breaking into at most lines lines whose widest line is narrowest, and a width under
    // its widest line at which the filling takes more lines (0 when none does).
    struct TNarrowest
    {
        TBrokenLines Broken;
        double Under = 0;
    };
    [[nodiscard]] TNarrowest Narrowest(qsizetype lines) const
    {
        // The line count of a filling falls as its width grows: the narrowest width that keeps
        // to the count is found by halving, each step one filling.
        double under = 0;
        double over = Total;
        if (qsizetype(Fill(Widest).Starts.size()) <= lines)
            over = Widest;
        else
            under = Widest;
        for (int step = 0; step < 64 && over - under > over * 1e-12; ++step) {
            const double middle = (under + over) / 2;
            if (qsizetype(Fill(middle).Starts.size()) <= lines)
                over = middle;
            else
                under = middle;
        }
        return { Fill(over), under };
    }

    // The lines joined by line breaks, the words of a line by blanks.
    [[nodiscard]] QString Joined(const TBrokenLines& broken) const
    {
        QStringList lines;
        for (std::size_t l = 0; l < broken.Starts.size(); ++l) {
            const qsizetype first = broken.Starts[l];
            const qsizetype end
                = l + 1 < broken.Starts.size() ? broken.Starts[l + 1] : Words.size();
            lines.append(Words.mid(first, end - first).join(u' '));
        }
        return lines.join(u'\n');
    }

    QStringList Words;
    std::vector<double> Widths;
    double Blank = 0;
    double Widest = 0;
    // The width of the text on one line.
    double Total = 0;
};

// Text broken at blanks only (an address never breaks inside) into the lines that show its
// letters largest in a box of that aspect (width / height): one line in a box as wide as the
// line or wider. Of equal sizes the fewer lines win.
QString BreakForAspect(const QString& text, const QFont& font, double aspect)
{
    if (!(aspect > 0) || !std::isfinite(aspect) || text.contains(u'\n'))
        return text;
    const QFontMetricsF metrics(font);
    const TWords words(text, metrics);
    const qsizetype n = words.Words.size();
    if (n < 2)
        return text;
    const double lineHeight = metrics.height();
    // The letters' size in lines of width w and count l: the smaller of what the box's width
    // and its height allow. For a count of lines, the narrowest breaking into as many shows
    // them largest; the width's part grows with the count, the height's falls, so the best
    // count is where they cross, found by halving.
    const auto byWidth = [&](const TBrokenLines& b) { return aspect / b.Width; };
    const auto byHeight = [&](qsizetype lines) { return 1 / (double(lines) * lineHeight); };
    const auto scale = [&](const TBrokenLines& b) {
        return std::min(byWidth(b), byHeight(qsizetype(b.Starts.size())));
    };
    qsizetype low = 1;
    qsizetype high = n + 1;
    while (low < high) {
        const qsizetype middle = low + (high - low) / 2;
        if (byWidth(words.Narrowest(middle).Broken) >= byHeight(middle))
            high = middle;
        else
            low = middle + 1;
    }
    const qsizetype crossing = low;
    // Just before the crossing the width decides: its narrowest breaking.
    TBrokenLines best;
    double bestScale = 0;
    TWords::TNarrowest fewer;
    if (crossing > 1) {
        fewer = words.Narrowest(std::min(crossing - 1, n));
        best = fewer.Broken;
        bestScale = scale(best);
    }
    // At the crossing the height decides: the widest lines of that count the box's width
    // allows (fuller lines first, as a reader expects).
    if (crossing <= n) {
        const TBrokenLines narrowest = words.Narrowest(crossing).Broken;
        double width = aspect * double(crossing) * lineHeight;
        if (crossing > 1)
            width = std::min(width, fewer.Under);
        TBrokenLines broken = words.Fill(std::max(width, narrowest.Width));
        if (qsizetype(broken.Starts.size()) != crossing || scale(broken) < scale(narrowest))
            broken = narrowest;
        if (scale(broken) > bestScale * (1 + 1e-9)) {
            bestScale = scale(broken);
            best = std::move(broken);
        }
    }
    return best.Starts.size() > 1 ? words.Joined(best) : text;
}

// Text broken at blanks only into lines no wider than width in the font.
QString BreakToWidth(const QString& text, const QFont& font, double width)
{
    const TWords words(text, QFontMetricsF(font));
    if (words.Words.size() < 2)
        return text;
    const TBrokenLines broken = words.Fill(width);
    return broken.Starts.size() > 1 ? words.Joined(broken) : text;
}

} // namespace

const TTypeInfo& DrawObjIconTypeTypeInfo()
{
    static const TTypeInfo info(
        u"TDrawObjIconType"_s, { u"itIcon"_s, u"itText"_s, u"itCopyright"_s });
    return info;
}

QString PrintedByText()
{
    return _("Printed by Ordanix") + u" ("_s + QString::fromLatin1(MakerWebAddress) + u')';
}

// ---- TDrawObjText -------------------------------------------------------------------------------

TDrawObjText::TDrawObjText(TLayerCollection& collection)
    : TDrawObjRectangle(collection)
{
    SetFillColors({});
    SetBorderWidth(0);
}

const TClassInfo& TDrawObjText::StaticClassInfo()
{
    static const TClassInfo info
        = TClassInfoBuilder<TDrawObjText>(u"TDrawObjText"_s, &TDrawObjRectangle::StaticClassInfo())
              .Build();
    return info;
}

const TClassInfo& TDrawObjText::ClassInfo() const
{
    return StaticClassInfo();
}

// ---- TDrawObjIcon -------------------------------------------------------------------------------

TDrawObjIcon::TDrawObjIcon(TLayerCollection& collection)
    : TDrawObjLayerBase(collection)
{
    Font().SetName(u"FontAwesome Regular"_s);
    SetText(u"fa-bicycle"_s);
    SetControlBtnsFromFloat(std::vector<QPointF> { { 0, 0 }, { 70.75, 70.75 } });
}

const TClassInfo& TDrawObjIcon::StaticClassInfo()
{
    using T = TDrawObjIcon;
    static const TClassInfo info = [] {
        TClassInfoBuilder<T> b(u"TDrawObjIcon"_s, &TDrawObjLayerBase::StaticClassInfo());
        // The constructor names a glyph: an emptied text is written too.
        b.StoreEmptyInherited(u"Text"_s);
        b.Integer(u"Angle"_s, &T::Angle, &T::SetAngle, 0);
        b.Enumeration(u"IconType"_s, DrawObjIconTypeTypeInfo(), &T::IconType, &T::SetIconType,
            int(TDrawObjIconType::itIcon));
        b.Integer(u"Padding"_s, &T::Padding, &T::SetPadding, 20);
        b.Boolean(u"Stretch"_s, &T::Stretch, &T::SetStretch, false);
        return b.Build();
    }();
    return info;
}

const TClassInfo& TDrawObjIcon::ClassInfo() const
{
    return StaticClassInfo();
}

void TDrawObjIcon::RecalcNeeded()
{
    FRecalcNeeded = true;
    Invalidate();
}

void TDrawObjIcon::SetAngle(int value)
{
    const int angle = NormalizeAngle(value);
    if (angle == FAngle)
        return;
    FAngle = angle;
    // The picture grows to hold the turned glyph.
    UpdateOutline();
    Invalidate();
}

void TDrawObjIcon::SetIconType(TDrawObjIconType value)
{
    if (int(value) < 0 || int(value) > int(TDrawObjIconType::itCopyright) || value == FIconType)
        return;
    FIconType = value;
    RecalcNeeded();
}

void TDrawObjIcon::SetPadding(int value)
{
    FPadding = std::clamp(value, -MaxIconPadding, MaxIconPadding);
    Invalidate();
}

void TDrawObjIcon::SetStretch(bool value)
{
    FStretch = value;
    Invalidate();
}

void TDrawObjIcon::SetFontName(const QString& value)
{
    if (value == FFontName)
        return;
    FFontName = value;
    RecalcNeeded();
}

void TDrawObjIcon::SetText(const QString& value)
{
    TDrawObjLayerBase::SetText(value);
    if (!Delphi::Trim(value).isEmpty())
        FRecalcNeeded = true;
}

void TDrawObjIcon::Position(const QRectF& rect, int angleDegrees)
{
    SetRotationPoint(rect.center());
    SetControlBtnsFromFloat(std::vector<QPointF> { rect.topLeft(), rect.bottomRight() });
    SetAngle(angleDegrees);
}

void TDrawObjIcon::ForceReCalcAndPaint()
{
    FRecalcNeeded = true;
    RePaint();
}

TDrawObjIcon::TGlyphSource TDrawObjIcon::LineSource() const
{
    const QString text = GetText();
    if (FIconType == TDrawObjIconType::itIcon) {
        TExtFonts& fonts = ExtFontRegistry();
        // A missing icon-font file leaves its glyphs unknown: the name is then drawn as text.
        try {
            if (const char16_t unicode = fonts.GetUnicodeOfName(text); unicode != 0)
                return { QString(QChar(unicode)), fonts.GetFontNameOfName(text) };
        } catch (const Exception&) { }
    }
    // Without a font name of its own a text is drawn in the object's font.
    return { text, FFontName.isEmpty() ? Font().Name() : FFontName };
}

TDrawObjIcon::TGlyphSource TDrawObjIcon::GlyphSource() const
{
    TGlyphSource source = LineSource();
    if (FIconType != TDrawObjIconType::itCopyright || !BreaksBetweenWords())
        return source;
    // The box's shape decides the lines; the glyph turns inside the upright box.
    const QRectF box
        = ControlBtnCount() == 2 ? GetPointsBoundsFloatRect(GetUnrotatedOutline()) : QRectF();
    const double width = box.width() - 2 * FPadding;
    const double height = box.height() - 2 * FPadding;
    double aspect = 0;
    if (width > 0 && height > 0) {
        if (FAngle == 0 || FAngle == 180)
            aspect = width / height;
        else if (FAngle == 90 || FAngle == -90)
            aspect = height / width;
    }
    // Lines kept from where the text was set hold while they have its words in their order.
    if (const std::optional<QString> kept = KeptLines(source.Text)) {
        QStringList lines;
        for (const QString& line : kept->split(u'\n'))
            if (!line.trimmed().isEmpty())
                lines.append(WordsBetweenBlanks(line).join(u' '));
        source.Text = lines.join(u'\n');
        switch (KeptLinesAlignment()) {
        case taLeftJustify:
            source.Align = TTextAlignH::aLeft;
            break;
        case taRightJustify:
            source.Align = TTextAlignH::aRight;
            break;
        default:
            break;
        }
        return source;
    }
    const QFont font = LayoutFont(source.FontName);
    if (source.Text != FBroken.Text || font != FBroken.Font || aspect != FBroken.Aspect)
        FBroken = { source.Text, font, aspect, BreakForAspect(source.Text, font, aspect) };
    source.Text = FBroken.Broken;
    return source;
}

QFont TDrawObjIcon::LayoutFont(const QString& family) const
{
    QFont qfont = Font().ToQFont();
    // The family as named: installed look-alikes stand in for names this system lacks.
    qfont.setFamily(family);
    // Title and credit lines are set as a sheet's print sets them: without kerning.
    if (FIconType == TDrawObjIconType::itCopyright)
        qfont.setStyleStrategy(QFont::PreferNoShaping);
    TTrueTypeFont font(qfont);
    font.SetHinted(false);
    font.SetSize(LayoutPoints);
    return font.Font();
}

TArrayOfArrayOfFloatPoint TDrawObjIcon::BuildGlyphOutlines() const
{
    return OutlinesOf(GlyphSource());
}

TArrayOfArrayOfFloatPoint TDrawObjIcon::OutlinesOf(const TGlyphSource& source) const
{
    TArrayOfArrayOfFloatPoint result;
    const QString text = source.Text.left(
        FIconType == TDrawObjIconType::itCopyright ? MaxDrawnCreditLength : MaxDrawnTextLength);
    if (Delphi::Trim(text).isEmpty())
        return result;
    TTrueTypeFont font(LayoutFont(source.FontName));
    font.SetHinted(false);
    font.SetSize(LayoutPoints);
    TText32 text32;
    QRectF box = LayoutBox;
    if (FIconType == TDrawObjIconType::itCopyright) {
        // A title or credit line breaks only where its lines were broken: never inside a word
        // or an address.
        const QStringList lines = text.split(u'\n');
        double width = 0;
        for (const QString& line : lines)
            width = std::max(width, text32.GetTextFixedRect(line, font).width());
        box.setWidth(std::max(box.width(), std::ceil(width) + 2 * LayoutPoints));
        box.setHeight(std::max(box.height(),
            std::ceil(double(lines.size()) * font.GetTextMetrics().Height) + 2 * LayoutPoints));
    }
    const TGlyphOutlines glyphs
        = text32.GetEx(box, text, font, source.Align, TTextAlignV::aMiddle, false);
    const double internalLeading = font.GetTextMetrics().Height - font.Font().pixelSize();
    const double dy = -box.height() / 2 - std::trunc(internalLeading / 2);
    for (const auto& glyph : glyphs)
        for (const auto& polygon : glyph) {
            result.push_back(polygon);
            OffsetPoints(result.back(), -box.width() / 2, dy);
        }
    // Lines flush left or right stand against a side of the layout box: the block is drawn
    // about its middle, as centred lines are.
    if (source.Align != TTextAlignH::aCenter && !result.empty())
        OffsetPolyPoints(result, -GetPolyPointsBoundsFloatRect(result).center().x(), 0);
    return result;
}

QStringList TDrawObjIcon::Lines() const
{
    return GlyphSource().Text.split(u'\n');
}

QSizeF TDrawObjIcon::BoxForLetters(double em, double maxWidth) const
{
    TGlyphSource source = LineSource();
    const QFont font = LayoutFont(source.FontName);
    if (!(em > 0) || font.pixelSize() <= 0)
        return {};
    const double scale = em / font.pixelSize();
    const double room = (maxWidth - 2 * FPadding) / scale;
    if (FIconType == TDrawObjIconType::itCopyright && BreaksBetweenWords() && room > 0)
        source.Text = BreakToWidth(source.Text, font, room);
    const QRectF ink = GetPolyPointsBoundsFloatRect(OutlinesOf(source));
    if (ink.isEmpty())
        return {};
    return { ink.width() * scale + 2 * FPadding, ink.height() * scale + 2 * FPadding };
}

const TArrayOfArrayOfFloatPoint& TDrawObjIcon::GlyphOutlines() const
{
    // Copyright and title lines follow the page, so what is laid out is compared each time.
    const TGlyphSource source = GlyphSource();
    if (FRecalcNeeded || source != FLaidOut || Font().ToQFont() != FLaidOutFont) {
        Fpts = BuildGlyphOutlines();
        FLaidOut = source;
        FLaidOutFont = Font().ToQFont();
        FRecalcNeeded = false;
    }
    return Fpts;
}

bool TDrawObjIcon::IsValidControlBtnCount(int count) const
{
    return count == 2;
}

TArrayOfFloatPoint TDrawObjIcon::GetUnrotatedOutline() const
{
    if (ControlBtnCount() == 0)
        return {};
    return MakeArrayOfFloatPointsFromRect(GetPointsBoundsFloatRect(ControlBtnsAsFloat()));
}

TArrayOfFloatPoint TDrawObjIcon::GetOutline() const
{
    // The glyph turns about the box's centre and stays inside the turned box.
    const TArrayOfFloatPoint box = GetUnrotatedOutline();
    if (FAngle == 0 || box.empty())
        return box;
    return RotatePoints(box, GetPointsBoundsFloatRect(box).center(), FAngle * DegToRad);
}

void TDrawObjIcon::DrawTo(TBitmap32& bitmap, const QPointF& offset, double scalingFactor) const
{
    if (bitmap.Empty() || Delphi::Trim(GetText()).isEmpty())
        return;
    const TArrayOfArrayOfFloatPoint& outlines = GlyphOutlines();
    if (outlines.empty())
        return;
    // The box in whole target pixels.
    const QRectF box = GetPointsBoundsFloatRect(GetUnrotatedOutline());
    const auto at
        = [&](double v, double o) { return double(Delphi::Round((v - o) * scalingFactor)); };
    const QRectF a(QPointF(at(box.left(), offset.x()), at(box.top(), offset.y())),
        QPointF(at(box.right(), offset.x()), at(box.bottom(), offset.y())));
    const QRectF g = GetPolyPointsBoundsFloatRect(outlines);
    if (g.width() <= 0 || g.height() <= 0)
        return;
    // The padding is a length on the page: it scales with the picture.
    const double padding = FPadding * scalingFactor;
    double sx = (a.width() - 2 * padding) / g.width();
    double sy = (a.height() - 2 * padding) / g.height();
    if (sx <= 0 || sy <= 0)
        return;
    if (!FStretch)
        sx = sy = std::min(sx, sy);
    if (ControlBtnCount() == 2) {
        const QPointF p0 = FloatPoint(ControlBtns()[0]);
        const QPointF p1 = FloatPoint(ControlBtns()[1]);
        if (p1.x() < p0.x())
            sx = -sx;
        if (p1.y() < p0.y())
            sy = -sy;
    }
    TArrayOfArrayOfFloatPoint polys = outlines;
    for (auto& polygon : polys)
        for (QPointF& p : polygon)
            p = QPointF(p.x() * sx, p.y() * sy);
    if (FAngle != 0)
        RotatePolyPoints(polys, QPointF(0, 0), FAngle * DegToRad);
    const QPointF centre = a.center();
    const QPointF shift = FStretch ? centre - GetPolyPointsBoundsFloatRect(polys).center() : centre;
    OffsetPolyPoints(polys, shift.x(), shift.y());
    // Without fill colours the glyph is black; a gradient of one colour is that colour twice.
    TArrayOfColor32 colors = FillColors();
    if (colors.empty())
        colors = { clBlack32 };
    if (colors.size() < 2 && FillStyle() != TFillStyle::fsPlain)
        colors = { colors.front(), colors.front() };
    switch (FillStyle()) {
    case TFillStyle::fsPlain:
        FillPolyPolygon(bitmap, polys, TPolyFillMode::pfWinding, colors.front());
        break;
    case TFillStyle::fsGradiant:
        LinearGradientFillPolyPolygon(bitmap, polys, clTransparent32, colors, 0);
        break;
    case TFillStyle::fsRadial:
        RadialGradientFillPolyPolygon(bitmap, polys, colors, 0);
        break;
    default:
        break;
    }
}

void TDrawObjIcon::DrawDesigner(const IDrawObjDesigner& designer, TBitmap32& buffer) const
{
    const double m = GetExtraMargin();
    const QRectF bounds = GetPointsBoundsFloatRect(UnrotatedOutline()).adjusted(-m, -m, m, m);
    DrawDesignerFrame(buffer, ToViewportPixels(MakeArrayOfFloatPointsFromRect(bounds)));
    DrawDesignerHandles(designer, buffer);
}

// ---- descendants
// ----------------------------------------------------------------------------------

TDrawObjTextEx::TDrawObjTextEx(TLayerCollection& collection)
    : TDrawObjIcon(collection)
{
    SetIconType(TDrawObjIconType::itText);
}

const TClassInfo& TDrawObjTextEx::StaticClassInfo()
{
    using T = TDrawObjTextEx;
    static const TClassInfo info = [] {
        TClassInfoBuilder<T> b(u"TDrawObjTextEx"_s, &TDrawObjIcon::StaticClassInfo());
        b.String(u"FontName"_s, &T::FontName, &T::SetFontName);
        return b.Build();
    }();
    return info;
}

const TClassInfo& TDrawObjTextEx::ClassInfo() const
{
    return StaticClassInfo();
}

TDrawObjTextCopyright::TDrawObjTextCopyright(TLayerCollection& collection)
    : TDrawObjIcon(collection)
{
    SetIconType(TDrawObjIconType::itCopyright);
}

const TClassInfo& TDrawObjTextCopyright::StaticClassInfo()
{
    using T = TDrawObjTextCopyright;
    static const TClassInfo info = [] {
        TClassInfoBuilder<T> b(u"TDrawObjTextCopyright"_s, &TDrawObjIcon::StaticClassInfo());
        // The face chosen in the object's dialog; a line stored without one takes its Font.
        b.String(u"FontName"_s, &T::FontName, &T::SetFontName);
        b.String(u"PrintedLines"_s, &T::PrintedLines, &T::SetPrintedLines);
        b.Integer(u"PrintedAlignment"_s, &T::PrintedAlignment, &T::SetPrintedAlignment, taCenter);
        b.Integer(u"PrintedWordsBefore"_s, &T::PrintedWordsBefore, &T::SetPrintedWordsBefore, 0);
        b.String(u"PrintedCredit"_s, &T::PrintedCredit, &T::SetPrintedCredit);
        b.String(u"PrintedNotice"_s, &T::PrintedNotice, &T::SetPrintedNotice);
        return b.Build();
    }();
    return info;
}

void TDrawObjTextCopyright::SetPrintedLines(const QString& value)
{
    // A crafted page may hold any text: no more than a credit line ever draws.
    QString kept = QString(value).remove(u'\r').left(MaxDrawnCreditLength);
    if (kept.trimmed().isEmpty())
        kept.clear();
    if (kept == FLines)
        return;
    FLines = kept;
    RePaint();
}

void TDrawObjTextCopyright::SetPrintedAlignment(int value)
{
    // Anything but flush left or right is centred.
    if (value != taLeftJustify && value != taRightJustify)
        value = taCenter;
    if (value == FLinesAlignment)
        return;
    FLinesAlignment = value;
    RePaint();
}

void TDrawObjTextCopyright::SetPrintedWordsBefore(int value)
{
    value = std::max(0, value);
    if (value == FWordsBefore)
        return;
    FWordsBefore = value;
    RePaint();
}

void TDrawObjTextCopyright::SetPrintedCredit(const QString& value)
{
    if (value == FCredit)
        return;
    FCredit = value;
    RePaint();
}

void TDrawObjTextCopyright::SetPrintedNotice(const QString& value)
{
    FNotice = value.left(MaxDrawnTextLength);
}

void TDrawObjTextCopyright::SetPrintedFrom(const QString& credit)
{
    SetPrintedCredit(CreditDigest(WordsBetweenBlanks(credit)));
}

const TClassInfo& TDrawObjTextCopyright::ClassInfo() const
{
    return StaticClassInfo();
}

namespace {

const TDrawObjectMetaData* MetaDataOf(const TLayerCollection& layers)
{
    for (int i = 0; i < layers.Count(); ++i)
        if (const auto* meta = dynamic_cast<const TDrawObjectMetaData*>(&layers.Items(i)))
            return meta;
    return nullptr;
}

} // namespace

bool TDrawObjTextCopyright::BreaksBetweenWords() const
{
    return true;
}

std::optional<QString> TDrawObjTextCopyright::KeptLines(const QString& text) const
{
    // Each block shows its own lines, whatever the page's other credit lines hold, while they
    // are words of the credit it was printed from. Once the credit says something else, the
    // first block breaks the whole of it for its box and the others draw nothing.
    if (!FLines.isEmpty()) {
        const QStringList words = WordsBetweenBlanks(text);
        if ((FCredit.isEmpty() || FCredit == CreditDigest(words))
            && WordsFollow(WordsBetweenBlanks(FLines), words))
            return FLines;
    }
    if (FWordsBefore > 0)
        return QString();
    return std::nullopt;
}

QString TDrawObjTextCopyright::GetText() const
{
    const TDrawObjectMetaData* meta = MetaDataOf(LayerCollection());
    return (meta ? meta->GetUsedSymbolSets() : QString()) + PrintedByText();
}

TDrawObjTextTitle::TDrawObjTextTitle(TLayerCollection& collection)
    : TDrawObjTextCopyright(collection)
{ }

const TClassInfo& TDrawObjTextTitle::StaticClassInfo()
{
    static const TClassInfo info = TClassInfoBuilder<TDrawObjTextTitle>(
        u"TDrawObjTextTitle"_s, &TDrawObjTextCopyright::StaticClassInfo())
                                       // A new title is empty.
                                       .StoreEmptyInherited(u"Text"_s, false)
                                       .Build();
    return info;
}

const TClassInfo& TDrawObjTextTitle::ClassInfo() const
{
    return StaticClassInfo();
}

bool TDrawObjTextTitle::BreaksBetweenWords() const
{
    return false;
}

QString TDrawObjTextTitle::GetText() const
{
    const TDrawObjectMetaData* meta = MetaDataOf(LayerCollection());
    return meta ? meta->DisplayName() : QString();
}
