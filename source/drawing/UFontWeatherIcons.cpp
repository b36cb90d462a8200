/*
 * Supplies the Weather Icons glyph rows, compiled in from the included table, with the prefix,
 * face and file that TExtFontOf reads.
 */
#include "source/drawing/UFontWeatherIcons.h"

namespace {

constexpr TExtFontBase::TGlyphRow Glyphs[] = {
#include "source/drawing/UFontWeatherIconsGlyphs.inc"
};

} // namespace

const TExtFontDescription& TFontWeatherIcons::Description()
{
    static const TExtFontDescription description { "wi-", "Weather Icons", "Weather Icons",
        "WeatherIcons/weathericons-regular-webfont.ttf", Glyphs };
    return description;
}
