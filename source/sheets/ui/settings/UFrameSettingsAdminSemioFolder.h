#pragma once

// The "Semio Folder" page: the symbol library in the default folder beside the program or in a
// folder the administrator chooses. Also the body of the "Select Semio Folder" dialog.

#include "source/sheets/ui/settings/UFrameSettings.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TSettingsAdmin;

class TFrameSettingsAdminSemioFolder : public TFrameSettings
{
    Q_OBJECT
public:
    explicit TFrameSettingsAdminSemioFolder(QWidget* parent = nullptr);

    void InitFrame() override;
    void SetEnables() override;
    void SettingsToForm(TSettingsAdmin& settings);
    // Raises EConvertError when the custom folder is chosen and cannot be read; nothing is
    // stored then.
    void FormToSettings(TSettingsAdmin& settings);
    // The folder picker on the edit's folder.
    void BrowseFolder();

private:
    QLabel* lblDefaultFolder;
    QRadioButton* rbDefault;
    QRadioButton* rbCustom;
    QLineEdit* edtCustomFolder;
    QPushButton* btnBrowse;
};
