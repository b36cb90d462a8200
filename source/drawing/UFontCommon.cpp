/*
 * Describes three characters of a system face; with no file name, Load adds no font file.
 */
#include "source/drawing/UFontCommon.h"

namespace {

// The blank's icon text is "co--space", with two hyphens.
constexpr TExtFontBase::TGlyphRow Glyphs[] = {
    { "-space", 0x0020, "" },
    { "brace-open", 0x007B, "" },
    { "brace-close", 0x007D, "" },
};

} // namespace

const TExtFontDescription& TFontCommon::Description()
{
    static const TExtFontDescription description { "co-", "Tahoma", "Common", "", Glyphs };
    return description;
}
