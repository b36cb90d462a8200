/*
 * Holds the program's one set of dialog services and builds the sound list from it.
 */
#include "source/sheets/ui/settings/USettingsDialogServices.h"

#include "platform/i18n/Gettext.h"

TSettingsDialogServices& SettingsDialogServices()
{
    static TSettingsDialogServices services;
    return services;
}

std::vector<TSettingsSound> SettingsSounds()
{
    std::vector<TSettingsSound> sounds;
    if (SettingsDialogServices().Sounds)
        sounds = SettingsDialogServices().Sounds();
    // Puts "No Sound" in front unless the list already starts with it, so the result is never
    // empty.
    if (sounds.empty() || sounds.front().ID != EmptyGuoid)
        sounds.insert(sounds.begin(), TSettingsSound { EmptyGuoid, _("No Sound"), {}, -1 });
    return sounds;
}
