/*
 * Hands the static class key of each built-in font to the shared registry; it must run before the
 * first lookup, which fixes the set of instances.
 */
#include "source/drawing/URegisterIconFonts.h"

#include "source/drawing/UExtFonts.h"
#include "source/drawing/UFontAwesome.h"
#include "source/drawing/UFontCommon.h"
#include "source/drawing/UFontIcoFont.h"
#include "source/drawing/UFontWeatherIcons.h"

void RegisterIconFonts()
{
    TExtFonts& registry = ExtFontRegistry();
    registry.Register(TFontCommon::StaticClass());
    registry.Register(TFontAwesome::StaticClass());
    registry.Register(TFontWeatherIcons::StaticClass());
    registry.Register(TFontIcoFont::StaticClass());
}
