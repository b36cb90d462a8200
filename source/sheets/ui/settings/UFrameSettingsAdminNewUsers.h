#pragma once

// The "New Users" page of the administrator settings: the settings every new user starts
// with, kept as the JSON text of user settings and edited in the user settings dialog.

#include "source/sheets/ui/settings/UFrameSettings.h"

class QPushButton;
class TSettingsAdmin;

class TFrameSettingsAdminNewUsers : public TFrameSettings
{
    Q_OBJECT
public:
    explicit TFrameSettingsAdminNewUsers(QWidget* parent = nullptr);

    void InitFrame() override;
    void SettingsToForm(TSettingsAdmin& settings);
    void FormToSettings(TSettingsAdmin& settings);
    // Opens the user settings dialog on the template; on OK the template is the result.
    void EditNewUserSettings();
    [[nodiscard]] const QString& NewUserSettings() const { return FNewUserSettings; }

private:
    QPushButton* btnNewUserSettings;
    QString FNewUserSettings;
};
