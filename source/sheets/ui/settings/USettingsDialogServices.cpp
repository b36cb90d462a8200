#include "source/sheets/ui/settings/USettingsDialogServices.h"

TSettingsDialogServices& SettingsDialogServices()
{
    static TSettingsDialogServices services;
    return services;
}
