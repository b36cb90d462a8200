/*
 * Supplies the Font Awesome glyph rows, compiled in from the included table, and the description
 * from which TExtFontOf loads them.
 */
#include "source/drawing/UFontAwesome.h"

namespace {

constexpr TExtFontBase::TGlyphRow Glyphs[] = {
#include "source/drawing/UFontAwesomeGlyphs.inc"
};

} // namespace

const TExtFontDescription& TFontAwesome::Description()
{
    static const TExtFontDescription description { "fa-", "FontAwesome", "FontAwesome Icons",
        "FontAwesome/fontawesome-webfont.ttf", Glyphs };
    return description;
}
