/*
 * Keeps one set of default look values and publishes them as named properties. Saving and loading
 * work through that property table, while Assign copies field by field, so a new value has to be
 * added in both places to be stored and copied.
 */
#include "source/creator/USemioCreatorDefaultValues.h"

#include "source/creator/UDrawObjStore.h"

using namespace Qt::StringLiterals;

namespace {

// The bytes run alpha, red, green, blue: 0xFFFF0000 is opaque red and 0xFF0000FF opaque blue.
constexpr TColor32 DefaultBorderColor = TColor32 { 0xFFFF0000u };
constexpr TColor32 DefaultFillColor1 = TColor32 { 0xFFFF0000u };
constexpr TColor32 DefaultFillColor2 = TColor32 { 0xFF0000FFu };
constexpr int DefaultFontSize = 20;

} // namespace

TSemioCreatorDefaultValues::TSemioCreatorDefaultValues()
    : FBorderColor(DefaultBorderColor)
    , FFillColors { DefaultFillColor1, DefaultFillColor2 }
{
    FTextFont.SetName(u"Arial"_s);
    FTextFont.SetSize(DefaultFontSize);
    FTextFont.SetColor(clBlack);
}

const TClassInfo& TSemioCreatorDefaultValues::StaticClassInfo()
{
    using T = TSemioCreatorDefaultValues;
    // Built on the first call and shared by all instances afterwards; the language makes this
    // initialisation happen once even with several threads.
    static const TClassInfo info = [] {
        TClassInfoBuilder<T> b(u"TSemioCreatorDefaultValues"_s, nullptr);
        b.Integer(u"BorderWidth"_s, &T::BorderWidth, &T::SetBorderWidth);
        b.Color32(u"BorderColor"_s, &T::BorderColor, &T::SetBorderColor);
        b.Enumeration(u"BorderStyle"_s, BorderStyleTypeInfo(), &T::BorderStyle, &T::SetBorderStyle);
        b.Color32Array(u"FillColors"_s, &T::FillColors, &T::SetFillColors, true);
        b.Enumeration(u"FillStyle"_s, FillStyleTypeInfo(), &T::FillStyle, &T::SetFillStyle);
        // The font is a nested object reached through its accessor and changed in place, so it
        // needs no setter. The generic lambda serves const and non-const owners alike.
        b.Object(
            u"TextFont"_s, TFont::StaticClassInfo(), [](auto& o) -> auto& { return o.TextFont(); });
        return b.Build();
    }();
    return info;
}

const TClassInfo& TSemioCreatorDefaultValues::ClassInfo() const
{
    return StaticClassInfo();
}

void TSemioCreatorDefaultValues::SetFillColors(const TArrayOfColor32& value)
{
    if (value.size() <= std::size_t(MaxFillColors)) {
        FFillColors = value;
        return;
    }
    // Surplus colours are dropped from the end; the first MaxFillColors keep their order.
    FFillColors.assign(value.begin(), value.begin() + MaxFillColors);
}

void TSemioCreatorDefaultValues::Assign(const TSemioCreatorDefaultValues& source)
{
    FBorderWidth = source.FBorderWidth;
    FBorderColor = source.FBorderColor;
    FBorderStyle = source.FBorderStyle;
    FFillColors = source.FFillColors;
    FFillStyle = source.FFillStyle;
    FTextFont.Assign(source.FTextFont);
}

QByteArray TSemioCreatorDefaultValues::SaveToBytes() const
{
    QByteArray bytes;
    SaveDrawObjectProperties(*this, QString(), bytes);
    return bytes;
}

void TSemioCreatorDefaultValues::LoadFromBytes(QByteArrayView bytes, TStoreReadReport* report)
{
    LoadDrawObjectProperties(*this, bytes, report);
}
