/*
 * Supplies the IcoFont glyph rows, compiled in from the included table, with the names and file
 * TExtFontOf needs.
 */
#include "source/drawing/UFontIcoFont.h"

namespace {

constexpr TExtFontBase::TGlyphRow Glyphs[] = {
#include "source/drawing/UFontIcoFontGlyphs.inc"
};

} // namespace

const TExtFontDescription& TFontIcoFont::Description()
{
    static const TExtFontDescription description { "icofont-", "IcoFont", "IcoFont",
        "IcoFont/icofont.ttf", Glyphs };
    return description;
}
