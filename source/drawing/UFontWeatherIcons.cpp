#include "source/drawing/UFontWeatherIcons.h"

namespace {

constexpr TExtFontBase::TGlyphRow Glyphs[] = {
#include "source/drawing/UFontWeatherIconsGlyphs.inc"
};

} // namespace

TExtFontClass TFontWeatherIcons::StaticClass()
{
    static const TExtFontClassInfo info { "TFontWeatherIcons",
        [] { return std::unique_ptr<TExtFontBase>(std::make_unique<TFontWeatherIcons>()); } };
    return &info;
}

QString TFontWeatherIcons::GetFontResName() const
{
    return QStringLiteral("WeatherIcons/weathericons-regular-webfont.ttf");
}

void TFontWeatherIcons::LoadChars()
{
    SetNames(
        QStringLiteral("wi-"), QStringLiteral("Weather Icons"), QStringLiteral("Weather Icons"));
    AddGlyphRows(Glyphs);
}
