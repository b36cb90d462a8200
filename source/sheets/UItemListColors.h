#pragma once

// The administrator's named colours, offered wherever a semio colour is chosen. The list
// travels as compact JSON {"Items":[{"Color":4294901760,"Name":"Red"},...]}: the ARGB colour as
// an unsigned 32-bit number, then the name. A colour object without a usable "Color" reads as
// opaque white.

#include "platform/graphics/Color32.h"
#include "source/sheets/UPresetList.h"

#include <nlohmann/json_fwd.hpp>

#include <QString>

#include <memory>
#include <vector>

class TSettingsAdmin;

class TItemListColor
{
public:
    [[nodiscard]] const QString& Name() const noexcept { return FName; }
    void SetName(const QString& value) { FName = value; }
    [[nodiscard]] TColor32 Color() const noexcept { return FColor; }
    void SetColor(TColor32 value) noexcept { FColor = value; }

private:
    QString FName;
    TColor32 FColor = clTransparent32;
};

class TItemListColors : public TPresetList<TItemListColor>
{
public:
    [[nodiscard]] QString AsJsonString() const;
    // Empties the list, then appends a colour for each element of "Items"; a text that is not
    // JSON, or holds no "Items" array, leaves the list empty.
    void SetAsJsonString(const QString& text);

    void LoadFromSettings(TSettingsAdmin& settings);
    void SaveToSettings(TSettingsAdmin& settings) const;
};
