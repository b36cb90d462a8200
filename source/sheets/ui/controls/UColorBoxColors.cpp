#include "source/sheets/ui/controls/UColorBoxColors.h"

#include "platform/i18n/Gettext.h"

#include <QComboBox>
#include <QPixmap>

namespace {

constexpr TNamedColor Colors[] = { { N_("White"), Color32(0xFF, 0xFF, 0xFF) },
    { N_("Black"), Color32(0, 0, 0) }, { N_("Red"), Color32(0xFF, 0, 0) },
    { N_("Green"), Color32(0, 0x80, 0) }, { N_("Yellow"), Color32(0xFF, 0xFF, 0) },
    { N_("Orange"), Color32(0xFF, 0xA5, 0) }, { N_("Blue"), Color32(0, 0, 0xFF) },
    { N_("Pink"), Color32(0xFF, 0xC0, 0xCB) }, { N_("Purple"), Color32(0x80, 0, 0x80) },
    { N_("Maroon"), Color32(0x80, 0, 0) }, { N_("Olive"), Color32(0x80, 0x80, 0) },
    { N_("Navy"), Color32(0, 0, 0x80) }, { N_("Teal"), Color32(0, 0x80, 0x80) },
    { N_("Gray"), Color32(0x80, 0x80, 0x80) }, { N_("Silver"), Color32(0xC0, 0xC0, 0xC0) },
    { N_("Lime"), Color32(0, 0xFF, 0) }, { N_("Fuchsia"), Color32(0xFF, 0, 0xFF) },
    { N_("Aqua"), Color32(0, 0xFF, 0xFF) }, { N_("Light Gray"), Color32(0xC0, 0xC0, 0xC0) },
    { N_("Dark Gray"), Color32(0x80, 0x80, 0x80) },
    { N_("Money Green"), Color32(0xC0, 0xDC, 0xC0) }, { N_("Sky Blue"), Color32(0xA6, 0xCA, 0xF0) },
    { N_("Cream"), Color32(0xFF, 0xFB, 0xF0) }, { N_("Medium Gray"), Color32(0xA0, 0xA0, 0xA4) } };

QPixmap Swatch(TColor32 color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(ToQColor(Color32FromRaw(Raw(color) | 0xFF000000u)));
    return pixmap;
}

} // namespace

std::span<const TNamedColor> TColorBoxColors::NamedColors()
{
    return Colors;
}

void TColorBoxColors::HandleControl(QComboBox& box, unsigned options) const
{
    box.clear();
    if (options & cbCustomColor)
        box.addItem(_("Custom..."), QVariant::fromValue(0u));
    if (options & cbIncludeNone)
        box.addItem(_("None"), QVariant());
    for (const TNamedColor& color : Colors)
        box.addItem(Swatch(color.Color), _(color.Name), QVariant::fromValue(Raw(color.Color)));
}

int TColorBoxColors::IndexOfColor(const QComboBox& box, TColor32 color)
{
    for (int i = 0; i < box.count(); ++i) {
        const QVariant data = box.itemData(i);
        if (data.isValid() && !box.itemIcon(i).isNull()
            && ((data.toUInt() ^ Raw(color)) & 0xFFFFFFu) == 0)
            return i;
    }
    return -1;
}

TColorBoxColors& ColorBoxColorsInstance()
{
    static TColorBoxColors instance;
    return instance;
}
