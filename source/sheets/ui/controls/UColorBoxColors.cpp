/*
 * Fills combo boxes with a fixed palette and translates between their rows and colours. The class
 * keeps no state; a row's kind is read from the box itself. A named colour has a colour as data
 * and a swatch icon, "Custom..." has a colour but no icon, and "None" has invalid data. The
 * lookups below depend on these marks, so rows added elsewhere have to keep to them.
 */
#include "source/sheets/ui/controls/UColorBoxColors.h"

#include "platform/i18n/Gettext.h"
#include "source/sheets/ui/controls/UfrmColor32Picker.h"

#include <QComboBox>
#include <QPixmap>

namespace {

// N_ only marks the names for translation; _ translates them when a box is filled. Some colours
// occur twice: 0xC0C0C0 is both Silver and Light Gray, and a search by colour finds Silver, the
// earlier one.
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
    // Forced opaque, so that a colour with zero alpha still gives a visible swatch.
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
    // The data starts as 0, so the row reads as opaque black until a colour is stored on it.
    if (options & cbCustomColor)
        box.addItem(_("Custom..."), QVariant::fromValue(0u));
    if (options & cbIncludeNone)
        box.addItem(_("None"), QVariant());
    for (const TNamedColor& color : Colors)
        box.addItem(Swatch(color.Color), _(color.Name), QVariant::fromValue(Raw(color.Color)));
    // Every name shows whole, however the form placed the box.
    box.setSizeAdjustPolicy(QComboBox::AdjustToContents);
    box.setMinimumWidth(box.sizeHint().width());
}

int TColorBoxColors::IndexOfColor(const QComboBox& box, TColor32 color)
{
    for (int i = 0; i < box.count(); ++i) {
        const QVariant data = box.itemData(i);
        // The icon test leaves out "Custom...", even when it holds the same colour. The mask drops
        // alpha: 0x00FF0000 and 0xFFFF0000 differ by 0xFF000000, which masks to 0 and so matches.
        if (data.isValid() && !box.itemIcon(i).isNull()
            && ((data.toUInt() ^ Raw(color)) & 0xFFFFFFu) == 0)
            return i;
    }
    return -1;
}

namespace {

int CustomRow(const QComboBox& box)
{
    const int row = box.findText(_("Custom..."));
    return row >= 0 && box.itemIcon(row).isNull() ? row : -1;
}

} // namespace

void TColorBoxColors::SelectColor(QComboBox& box, TColor32 color)
{
    int row = IndexOfColor(box, color);
    if (row < 0) {
        // Without a "Custom..." row the index stays -1 and the box ends up with no selection.
        row = CustomRow(box);
        if (row >= 0)
            box.setItemData(row, QVariant::fromValue(Raw(color) | 0xFF000000u));
    }
    box.setCurrentIndex(row);
}

void TColorBoxColors::SelectNone(QComboBox& box)
{
    box.setCurrentIndex(box.findText(_("None")));
}

std::optional<TColor32> TColorBoxColors::SelectedColor(const QComboBox& box)
{
    // "None" carries an invalid QVariant, which sets it apart from a stored 0, that is, black.
    const QVariant data = box.currentData();
    if (box.currentIndex() < 0 || !data.isValid())
        return std::nullopt;
    return Color32FromRaw(data.toUInt() | 0xFF000000u);
}

bool TColorBoxColors::ChooseCustomColor(QComboBox& box, QWidget* parent, int previousRow)
{
    const int row = CustomRow(box);
    if (row < 0)
        return false;
    // The "Custom..." row is normally current by now, so the picker opens on the colour that row
    // last kept.
    TColor32 color = SelectedColor(box).value_or(clBlack32);
    if (!TfrmColor32Picker::Execute(parent, color, false, false)) {
        // The row's stored colour is left alone; only the selection goes back.
        box.setCurrentIndex(previousRow);
        return false;
    }
    box.setItemData(row, QVariant::fromValue(Raw(color) | 0xFF000000u));
    box.setCurrentIndex(row);
    return true;
}

TColorBoxColors& ColorBoxColorsInstance()
{
    static TColorBoxColors instance;
    return instance;
}
