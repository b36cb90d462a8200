#pragma once

// The "Common" page of the administrator settings: the automatic check for a newer version.

#include "source/sheets/ui/settings/UFrameSettings.h"

class QCheckBox;
class TSettingsAdmin;

class TFrameSettingsAdminCommon : public TFrameSettings
{
    Q_OBJECT
public:
    explicit TFrameSettingsAdminCommon(QWidget* parent = nullptr);

    void SetEnables() override;
    void SettingsToForm(TSettingsAdmin& settings);
    void FormToSettings(TSettingsAdmin& settings);

private:
    QCheckBox* cbxCheckForUpdates;
};
