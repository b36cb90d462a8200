#pragma once

// Weather Icons (font version 1.100): 221 entries in eight categories, prefix "wi-".

#include "source/drawing/UExtFonts.h"

class TFontWeatherIcons : public TExtFontBase
{
public:
    [[nodiscard]] static TExtFontClass StaticClass();
    [[nodiscard]] TExtFontClass Class() const override { return StaticClass(); }
    [[nodiscard]] QString GetFontResName() const override;

protected:
    void LoadChars() override;
};
