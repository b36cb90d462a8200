#pragma once

// The "Semiosheets Online" page of the sheet settings: the description and tags used when the
// sheet is shared, the day it was shared ("never" before), and the web addresses of its
// slideshow and download (read-only, each with a button that copies it to the clipboard,
// disabled while the sheet has no address).

#include "source/sheets/ui/settings/UFrameSettings.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TSheetBase;

class TFrameSettingsSemiosheetOXW : public TFrameSettings
{
    Q_OBJECT
public:
    explicit TFrameSettingsSemiosheetOXW(QWidget* parent = nullptr);

    void SettingsToForm(TSheetBase& sheet);
    void FormToSettings(TSheetBase& sheet);

    // "Select Tags": the sharing service's tag chooser (disabled without one).
    void SelectTags();
    [[nodiscard]] QString Tags() const { return FTags; }

private:
    void ShowTags();

    QString FTags;
    QPlainTextEdit* memDescription;
    QLabel* lblTags;
    QPushButton* btnSelectTags;
    QLabel* lblShared;
    QLineEdit* edtSlideshow;
    QPushButton* btnCopySlideshow = nullptr;
    QLineEdit* edtExportFile;
    QPushButton* btnCopyExportFile = nullptr;
};
