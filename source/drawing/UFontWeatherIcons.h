#pragma once

// Weather Icons (font version 1.100): 221 entries in eight categories, prefix "wi-".

#include "source/drawing/UExtFonts.h"

class TFontWeatherIcons : public TExtFontOf<TFontWeatherIcons>
{
public:
    [[nodiscard]] static const TExtFontDescription& Description();
};
