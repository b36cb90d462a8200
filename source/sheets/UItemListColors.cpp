/*
 * Turns the colour presets into compact JSON text and rebuilds them from it; the settings object
 * keeps that text.
 */
#include "source/sheets/UItemListColors.h"

#include "source/db/USettingsAdmin.h"
#include "source/sheets/UPresetJson.h"

QString TItemListColors::AsJsonString() const
{
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    for (const auto& item : FItems) {
        nlohmann::ordered_json json;
        json["Color"] = Raw(item->Color());
        json["Name"] = PresetJsonName(item->Name());
        items.push_back(std::move(json));
    }
    nlohmann::ordered_json list;
    list["Items"] = std::move(items);
    return PresetJsonText(list);
}

void TItemListColors::SetAsJsonString(const QString& text)
{
    FItems.clear();
    for (const nlohmann::ordered_json& element : ParsePresetItems(text)) {
        TItemListColor& color = Add();
        if (!element.is_object()) {
            color.SetColor(clWhite32);
            continue;
        }
        // A stored 4294901760 comes back from ReadPresetInt cut to the signed value -65536, and
        // the cast to unsigned restores 0xFFFF0000, opaque red. The default -1 becomes 0xFFFFFFFF
        // in the same way, which is opaque white.
        color.SetColor(Color32FromRaw(std::uint32_t(ReadPresetInt(element, "Color", -1))));
        color.SetName(ReadPresetString(element, "Name", QString()));
    }
}

void TItemListColors::LoadFromSettings(TSettingsAdmin& settings)
{
    SetAsJsonString(settings.GetItemListColors());
}

void TItemListColors::SaveToSettings(TSettingsAdmin& settings) const
{
    settings.SetItemListColors(AsJsonString());
}
