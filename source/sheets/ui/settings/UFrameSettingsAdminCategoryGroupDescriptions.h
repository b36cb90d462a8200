#pragma once

// The "Category Group Descriptions" page: the names shown for the nine category groups.

#include "source/db/USettingsAdmin.h"
#include "source/sheets/ui/settings/UFrameSettings.h"

#include <array>

class QLineEdit;

class TFrameSettingsAdminCategoryGroupDescriptions : public TFrameSettings
{
    Q_OBJECT
public:
    explicit TFrameSettingsAdminCategoryGroupDescriptions(QWidget* parent = nullptr);

    void InitFrame() override;
    void SettingsToForm(TSettingsAdmin& settings);
    // Raises when two groups would show the same name.
    void FormToSettings(TSettingsAdmin& settings);

private:
    std::array<class QLabel*, CategoryGroupCount> FLabels {};
    std::array<QLineEdit*, CategoryGroupCount> FEdits {};
};
