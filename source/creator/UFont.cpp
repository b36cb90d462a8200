/*
 * Holds the values of a font, publishes them as named properties and converts them to a QFont or
 * to TFontData. The setters limit a value where it has bounds and pass it to Change, which stores
 * it and calls OnChange if it differs. The height is the only measure kept; Size and SetSize
 * convert from and to it. Assign and AssignFontData replace many values at once, so they set
 * OnChange aside and call it a single time at the end.
 */
#include "source/creator/UFont.h"

#include "source/foundation/UDelphi.h"
#include "source/foundation/UUtils.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int PixelsPerInch = 96;

const TTypeInfo& PitchType()
{
    static const TTypeInfo info(u"TFontPitch"_s, { u"fpDefault"_s, u"fpVariable"_s, u"fpFixed"_s });
    return info;
}

const TTypeInfo& QualityType()
{
    static const TTypeInfo info(u"TFontQuality"_s,
        { u"fqDefault"_s, u"fqDraft"_s, u"fqProof"_s, u"fqNonAntialiased"_s, u"fqAntialiased"_s,
            u"fqClearType"_s, u"fqClearTypeNatural"_s });
    return info;
}

const TTypeInfo& StyleType()
{
    static const TTypeInfo info(
        u"TFontStyle"_s, { u"fsBold"_s, u"fsItalic"_s, u"fsUnderline"_s, u"fsStrikeOut"_s });
    return info;
}

} // namespace

TFont::TFont()
    : FName(u"Arial"_s)
{ }

const TClassInfo& TFont::StaticClassInfo()
{
    static const TClassInfo info = [] {
        TClassInfoBuilder<TFont> b(u"TFont"_s, nullptr);
        b.Integer(u"Charset"_s, &TFont::Charset, &TFont::SetCharset);
        b.Integer(
            u"Color"_s, [](const TFont& f) { return Raw(f.Color()); },
            [](TFont& f, int v) { f.SetColor(ColorFromRaw(v)); });
        b.Integer(u"Height"_s, &TFont::Height, &TFont::SetHeight);
        // An empty name is written too: the constructor's "Arial" would come back otherwise.
        b.String(u"Name"_s, &TFont::Name, &TFont::SetName, true);
        b.Integer(u"Orientation"_s, &TFont::Orientation, &TFont::SetOrientation, 0);
        b.Enumeration(
            u"Pitch"_s, PitchType(), &TFont::Pitch, &TFont::SetPitch, int(TFontPitch::fpDefault));
        // Size has no field of its own: reading and writing it both go through FHeight.
        b.Integer(u"Size"_s, &TFont::Size, &TFont::SetSize);
        b.Set(u"Style"_s, StyleType(), &TFont::Style, &TFont::SetStyle);
        b.Enumeration(u"Quality"_s, QualityType(), &TFont::Quality, &TFont::SetQuality,
            int(TFontQuality::fqDefault));
        return b.Build();
    }();
    return info;
}

const TClassInfo& TFont::ClassInfo() const
{
    return StaticClassInfo();
}

template <typename V> void TFont::Change(V& field, V value)
{
    // An equal value ends here without a call of OnChange. Otherwise the field is stored first, so
    // the handler already sees the new value.
    if (field == value)
        return;
    field = value;
    if (OnChange)
        OnChange();
}

void TFont::Assign(const TFont& source)
{
    if (this == &source)
        return;
    // The handler stays with this font; the one of source is not copied. OnChange follows even
    // when no field differed.
    auto handler = std::move(OnChange);
    OnChange = nullptr;
    FCharset = source.FCharset;
    FColor = source.FColor;
    FHeight = source.FHeight;
    FName = source.FName;
    FOrientation = source.FOrientation;
    FPitch = source.FPitch;
    FStyle = source.FStyle;
    FQuality = source.FQuality;
    OnChange = std::move(handler);
    if (OnChange)
        OnChange();
}

void TFont::SetCharset(int value)
{
    Change(FCharset, std::clamp(value, 0, 255));
}

void TFont::SetColor(TColor value)
{
    Change(FColor, value);
}

void TFont::SetHeight(int value)
{
    Change(FHeight, std::clamp(value, -MaxFontHeight, MaxFontHeight));
}

void TFont::SetName(const QString& value)
{
    Change(FName, value);
}

void TFont::SetOrientation(int value)
{
    Change(FOrientation, std::clamp(value, -3600, 3600));
}

void TFont::SetPitch(TFontPitch value)
{
    // A number outside the enumeration leaves the pitch as it is, where the numeric setters would
    // clamp it.
    if (int(value) < 0 || int(value) > int(TFontPitch::fpFixed))
        return;
    Change(FPitch, value);
}

int TFont::Size() const
{
    // The sign turns round: height -12 gives 12 * 72 / 96 = 9 points, and a positive cell height
    // gives a negative size.
    return -Delphi::MulDiv(FHeight, 72, PixelsPerInch);
}

void TFont::SetSize(int value)
{
    // The two bounds agree: 7500 points are 7500 * 96 / 72 = 10000 pixels, which is MaxFontHeight.
    value = std::clamp(value, -MaxFontSize, MaxFontSize);
    // A size is the height rounded to points: setting the size the font already has keeps its
    // height, so that a stored height that is no whole point size (read before its size) stays.
    if (value == Size())
        return;
    // Height -14 is 10.5 points. Without the check above, setting its rounded size again would
    // turn it into -13 (10 points) or -15 (11 points).
    SetHeight(-Delphi::MulDiv(value, PixelsPerInch, 72));
}

void TFont::SetStyle(int value)
{
    Change(FStyle, value & (fsBold | fsItalic | fsUnderline | fsStrikeOut));
}

void TFont::SetQuality(TFontQuality value)
{
    if (int(value) < 0 || int(value) > int(TFontQuality::fqClearTypeNatural))
        return;
    Change(FQuality, value);
}

QFont TFont::ToQFont() const
{
    // Height 0 becomes one pixel below, because QFont accepts only pixel sizes above zero.
    QFont font(FName);
    // A negative height is the character height; a positive one the cell height, which is a
    // little more than the characters need: both are taken as the pixel size.
    font.setPixelSize(std::max(1, std::abs(FHeight)));
    font.setBold((FStyle & fsBold) != 0);
    font.setItalic((FStyle & fsItalic) != 0);
    font.setUnderline((FStyle & fsUnderline) != 0);
    font.setStrikeOut((FStyle & fsStrikeOut) != 0);
    return font;
}

TColor32 TFont::Color32() const noexcept
{
    return ColorToColor32(FColor);
}

TFontData TFont::ToFontData() const
{
    TFontData data;
    data.Name = FName;
    data.Charset = FCharset;
    data.Color = Raw(FColor);
    data.Size = Size();
    data.Style = FStyle;
    return data;
}

void TFont::AssignFontData(const TFontData& data)
{
    // Each setter would otherwise call OnChange with the font half changed. Orientation, pitch and
    // quality are not in the data and stay, as does the height when the size is the same.
    auto handler = std::move(OnChange);
    OnChange = nullptr;
    SetName(data.Name);
    SetCharset(data.Charset);
    SetColor(ColorFromRaw(data.Color));
    SetSize(data.Size);
    SetStyle(data.Style);
    OnChange = std::move(handler);
    if (OnChange)
        OnChange();
}
