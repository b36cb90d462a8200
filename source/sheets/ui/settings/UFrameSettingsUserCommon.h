#pragma once

// The "Common" page of the user settings: advanced user, start-up tips, sheet preview, the new
// sheet wizard, the browser's double-click action and the units.

#include "source/sheets/ui/settings/UFrameSettings.h"

#include <functional>

class QCheckBox;
class QComboBox;
class TSettingsUser;

class TFrameSettingsUserCommon : public TFrameSettings
{
    Q_OBJECT
public:
    explicit TFrameSettingsUserCommon(QWidget* parent = nullptr);

    void InitFrame() override;
    void SetEnables() override;
    void SettingsToForm(TSettingsUser& settings);
    void FormToSettings(TSettingsUser& settings);

    // Unset: the command-line switches notips, nopreview and nosheetwizard disable the
    // matching boxes.
    bool IgnoreCommandParameters = false;
    // "Advanced User" was clicked; the new state.
    std::function<void(bool advanced)> OnAdvancedUserChanged;

private:
    QCheckBox* cbxAdvancedUser;
    QCheckBox* cbxShowTips;
    QCheckBox* cbxShowPreview;
    QCheckBox* cbxShowSemiosheetWizard;
    QComboBox* cmbDoubleClick;
    QComboBox* cmbUnits;
    // The tips box as it was shown: only a change is written.
    bool FTipsShown = false;
};
