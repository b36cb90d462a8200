#include "source/drawing/UFontCommon.h"

namespace {

constexpr TExtFontBase::TGlyphRow Glyphs[] = {
    { "-space", 0x0020, "" },
    { "brace-open", 0x007B, "" },
    { "brace-close", 0x007D, "" },
};

} // namespace

TExtFontClass TFontCommon::StaticClass()
{
    static const TExtFontClassInfo info { "TFontCommon",
        [] { return std::unique_ptr<TExtFontBase>(std::make_unique<TFontCommon>()); } };
    return &info;
}

QString TFontCommon::GetFontResName() const
{
    return QString();
}

void TFontCommon::LoadChars()
{
    SetNames(QStringLiteral("co-"), QStringLiteral("Tahoma"), QStringLiteral("Common"));
    AddGlyphRows(Glyphs);
}
