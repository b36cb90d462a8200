#pragma once

// "Select Semio Folder": the semio folder page alone, with OK and Cancel.

#include <QDialog>

#include <memory>

class TFrameSettingsAdminSemioFolder;
class TSettingsAdmin;

class TfrmSettingsSemioDir : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSettingsSemioDir(QWidget* parent = nullptr);
    ~TfrmSettingsSemioDir() override;

    // Copies the settings into the dialog's copy and shows them.
    void SetSettingsAdmin(TSettingsAdmin& settings);
    // The copy with the page's choice (written when OK was accepted).
    [[nodiscard]] TSettingsAdmin& SettingsAdmin() { return *FSettingsAdmin; }

    // OK writes the page into the copy; a folder that cannot be read is told and the dialog
    // stays open.
    void done(int result) override;

private:
    std::unique_ptr<TSettingsAdmin> FSettingsAdmin;
    TFrameSettingsAdminSemioFolder* FrameSettingsAdminSemioFolder1;
};

// Shows "Select Semio Folder" on the settings; on OK their folder choice becomes the dialog's
// and the next GetFullSemioDir reads it again. True when the user confirmed.
bool ShowChangeSemioDir(TSettingsAdmin& settings, QWidget* owner = nullptr);
