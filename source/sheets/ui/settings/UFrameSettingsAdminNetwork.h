#pragma once

// The "Network" page of the administrator settings (large networks only): how users are
// recognised from the logon, and two restrictions of the users' folders and symbol sets.

#include "source/sheets/ui/settings/UFrameSettings.h"

class QCheckBox;
class QComboBox;
class TSettingsAdmin;

class TFrameSettingsAdminNetwork : public TFrameSettings
{
    Q_OBJECT
public:
    explicit TFrameSettingsAdminNetwork(QWidget* parent = nullptr);

    void InitFrame() override;
    void SettingsToForm(TSettingsAdmin& settings);
    void FormToSettings(TSettingsAdmin& settings);

private:
    QComboBox* cmbWindowsLogin;
    QCheckBox* cbxEmptyPhotoDir;
    QCheckBox* cbxDisableSaveSymbolsets;
};
