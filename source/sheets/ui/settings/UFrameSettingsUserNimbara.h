#pragma once

// The cloud page of the user settings: the access key (shown masked) and a link to register.

#include "source/sheets/ui/settings/UFrameSettings.h"

class QLineEdit;
class QPushButton;
class TSettingsUser;

class TFrameSettingsUserNimbara : public TFrameSettings
{
    Q_OBJECT
public:
    explicit TFrameSettingsUserNimbara(QWidget* parent = nullptr);

    void SettingsToForm(TSettingsUser& settings);
    void FormToSettings(TSettingsUser& settings);

private:
    QLineEdit* edtAccessKey;
    QPushButton* btnVisit;
};
