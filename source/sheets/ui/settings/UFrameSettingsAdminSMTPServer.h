#pragma once

// The "SMTP Server" page: the program's own mail account, or the administrator's server. The
// password is shown masked.

#include "source/sheets/ui/settings/UFrameSettings.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class TSettingsAdmin;

class TFrameSettingsAdminSMTPServer : public TFrameSettings
{
    Q_OBJECT
public:
    explicit TFrameSettingsAdminSMTPServer(QWidget* parent = nullptr);

    void SetEnables() override;
    void SettingsToForm(TSettingsAdmin& settings);
    // A port that is no number is stored as 25.
    void FormToSettings(TSettingsAdmin& settings);

private:
    QCheckBox* cbxUseDefault;
    QLineEdit* edtServer;
    QLineEdit* edtPort;
    QLineEdit* edtAccountName;
    QLineEdit* edtPassword;
    QLabel* FLabels[4] {};
};
