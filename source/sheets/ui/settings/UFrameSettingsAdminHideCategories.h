#pragma once

// The "Hide Categories" page: the categories whose semios users do not see.

#include "source/sheets/ui/settings/UFrameSettings.h"

#include <QStringList>

class QListWidget;
class TSettingsAdmin;

class TFrameSettingsAdminHideCategories : public TFrameSettings
{
    Q_OBJECT
public:
    explicit TFrameSettingsAdminHideCategories(QWidget* parent = nullptr);

    // Lists every category, hidden ones included, by its display name.
    void InitFrame() override;
    void SettingsToForm(TSettingsAdmin& settings);
    void FormToSettings(TSettingsAdmin& settings);

private:
    QListWidget* lstCategories;
};
