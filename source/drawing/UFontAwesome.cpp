#include "source/drawing/UFontAwesome.h"

namespace {

constexpr TExtFontBase::TGlyphRow Glyphs[] = {
#include "source/drawing/UFontAwesomeGlyphs.inc"
};

} // namespace

TExtFontClass TFontAwesome::StaticClass()
{
    static const TExtFontClassInfo info { "TFontAwesome",
        [] { return std::unique_ptr<TExtFontBase>(std::make_unique<TFontAwesome>()); } };
    return &info;
}

QString TFontAwesome::GetFontResName() const
{
    return QStringLiteral("FontAwesome/fontawesome-webfont.ttf");
}

void TFontAwesome::LoadChars()
{
    SetNames(
        QStringLiteral("fa-"), QStringLiteral("FontAwesome"), QStringLiteral("FontAwesome Icons"));
    AddGlyphRows(Glyphs);
}
