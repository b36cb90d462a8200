#pragma once

// Font Awesome 4.7.0: 675 glyphs named after its style sheet, prefix "fa-".

#include "source/drawing/UExtFonts.h"

class TFontAwesome : public TExtFontOf<TFontAwesome>
{
public:
    [[nodiscard]] static const TExtFontDescription& Description();
};
