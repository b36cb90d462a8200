#pragma once

// Common: three characters of the system font (a blank and the two braces), prefix "co-".

#include "source/drawing/UExtFonts.h"

class TFontCommon : public TExtFontBase
{
public:
    [[nodiscard]] static TExtFontClass StaticClass();
    [[nodiscard]] TExtFontClass Class() const override { return StaticClass(); }
    [[nodiscard]] QString GetFontResName() const override;

protected:
    void LoadChars() override;
};
