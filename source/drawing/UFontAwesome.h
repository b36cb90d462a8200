#pragma once

// Font Awesome 4.7.0: 675 glyphs, names from its style sheet, prefix "fa-".

#include "source/drawing/UExtFonts.h"

class TFontAwesome : public TExtFontBase
{
public:
    [[nodiscard]] static TExtFontClass StaticClass();
    [[nodiscard]] TExtFontClass Class() const override { return StaticClass(); }
    [[nodiscard]] QString GetFontResName() const override;

protected:
    void LoadChars() override;
};
