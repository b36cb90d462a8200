#pragma once

// IcoFont 1.0: every glyph of the font under the font's own glyph names, prefix "icofont-".

#include "source/drawing/UExtFonts.h"

class TFontIcoFont : public TExtFontOf<TFontIcoFont>
{
public:
    [[nodiscard]] static const TExtFontDescription& Description();
};
