#pragma once

// IcoFont 1.0: every glyph of the font under the font's own glyph names, prefix "icofont-".

#include "source/drawing/UExtFonts.h"

class TFontIcoFont : public TExtFontBase
{
public:
    [[nodiscard]] static TExtFontClass StaticClass();
    [[nodiscard]] TExtFontClass Class() const override { return StaticClass(); }
    [[nodiscard]] QString GetFontResName() const override;

protected:
    void LoadChars() override;
};
