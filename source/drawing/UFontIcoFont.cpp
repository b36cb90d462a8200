#include "source/drawing/UFontIcoFont.h"

namespace {

constexpr TExtFontBase::TGlyphRow Glyphs[] = {
#include "source/drawing/UFontIcoFontGlyphs.inc"
};

} // namespace

TExtFontClass TFontIcoFont::StaticClass()
{
    static const TExtFontClassInfo info { "TFontIcoFont",
        [] { return std::unique_ptr<TExtFontBase>(std::make_unique<TFontIcoFont>()); } };
    return &info;
}

QString TFontIcoFont::GetFontResName() const
{
    return QStringLiteral("IcoFont/icofont.ttf");
}

void TFontIcoFont::LoadChars()
{
    SetNames(QStringLiteral("icofont-"), QStringLiteral("IcoFont"), QStringLiteral("IcoFont"));
    AddGlyphRows(Glyphs);
}
