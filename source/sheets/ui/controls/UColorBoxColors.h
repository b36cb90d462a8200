#pragma once

// The 24 named colours every colour combo box of the program offers, in their fixed order,
// and the routine that fills a combo box with them (a swatch, the translated name and the
// colour as the entry's data).

#include "platform/graphics/Color32.h"

#include <QString>

#include <optional>
#include <span>

class QComboBox;
class QWidget;

struct TNamedColor
{
    const char* Name; // English; shown translated
    TColor32 Color;
};

class TColorBoxColors
{
public:
    [[nodiscard]] static std::span<const TNamedColor> NamedColors();

    enum TColorBoxOption : unsigned
    {
        cbNone = 0,
        cbIncludeNone = 1, // "None" first
        cbCustomColor = 2, // "Custom..." first
    };

    // Fills the box with the named colours (data: the ARGB colour as unsigned).
    void HandleControl(QComboBox& box, unsigned options = cbNone) const;
    // The index of the first entry of exactly this RGB (alpha ignored); -1 when none.
    [[nodiscard]] static int IndexOfColor(const QComboBox& box, TColor32 color);
    // Selects the entry of the colour; a colour that is not listed is kept on the "Custom..."
    // entry (the box must have one) and that entry is selected.
    static void SelectColor(QComboBox& box, TColor32 color);
    // Selects "None" (the box must have it).
    static void SelectNone(QComboBox& box);
    // The selected colour, opaque; nullopt for "None" or no selection.
    [[nodiscard]] static std::optional<TColor32> SelectedColor(const QComboBox& box);
    // The "Custom..." entry was chosen: the colour picker opens on the current colour; on OK
    // the entry keeps the new colour and the result is true; on Cancel the box shows
    // previousRow again.
    static bool ChooseCustomColor(QComboBox& box, QWidget* parent, int previousRow);
};

[[nodiscard]] TColorBoxColors& ColorBoxColorsInstance();
