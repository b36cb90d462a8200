#pragma once

// Common: three characters of the system font (a blank and the two braces), prefix "co-".

#include "source/drawing/UExtFonts.h"

class TFontCommon : public TExtFontOf<TFontCommon>
{
public:
    [[nodiscard]] static const TExtFontDescription& Description();
};
