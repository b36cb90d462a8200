/*
 * Lets the user change the semio folder alone, working on a private copy of the administrator
 * settings. SetSettingsAdmin fills the copy and the page, done writes the page into the copy on
 * OK, and ShowChangeSemioDir then carries just the two folder values back to the caller's
 * settings.
 */
#include "source/sheets/ui/settings/UfrmSettingsSemioDir.h"

#include "platform/base/UException.h"
#include "platform/i18n/Gettext.h"
#include "source/db/USettingsAdmin.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/UUtilsForms.h"
#include "source/foundation/ui/UUtilsWindows.h"
#include "source/sheets/ui/controls/UfrmColor32Picker.h"
#include "source/sheets/ui/settings/UFrameSettingsAdminSemioFolder.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TfrmSettingsSemioDir::TfrmSettingsSemioDir(QWidget* parent)
    : QDialog(parent)
    , FSettingsAdmin(std::make_unique<TSettingsAdmin>())
{
    setObjectName(u"frmSettingsSemioDir"_s);
    setWindowTitle(_("Select Semio Folder"));
    auto* layout = new QVBoxLayout(this);
    FrameSettingsAdminSemioFolder1 = new TFrameSettingsAdminSemioFolder(this);
    FrameSettingsAdminSemioFolder1->InitFrame();
    layout->addWidget(FrameSettingsAdminSemioFolder1);
    AddOkCancelButtons(*this, *layout);
    ApplyBiDiMode(*this);
    FitButtonFonts(*this);
}

// Defined here because the header only declares TSettingsAdmin, and the unique_ptr needs the
// complete type to delete it.
TfrmSettingsSemioDir::~TfrmSettingsSemioDir() = default;

void TfrmSettingsSemioDir::SetSettingsAdmin(TSettingsAdmin& settings)
{
    settings.AssignTo(*FSettingsAdmin);
    FrameSettingsAdminSemioFolder1->SettingsToForm(*FSettingsAdmin);
}

void TfrmSettingsSemioDir::done(int result)
{
    if (result == QDialog::Accepted) {
        // The error is caught here because exceptions must not pass through Qt's event handling.
        // Returning without QDialog::done keeps the dialog open for another try.
        try {
            FrameSettingsAdminSemioFolder1->FormToSettings(*FSettingsAdmin);
        } catch (const Exception& error) {
            ShowMessageDlg(error.Message(), mtError, { mbOK }, 0);
            return;
        }
    }
    QDialog::done(result);
}

bool ShowChangeSemioDir(TSettingsAdmin& settings, QWidget* owner)
{
    TfrmSettingsSemioDir dialog(owner);
    dialog.SetSettingsAdmin(settings);
    if (ExecDialog(dialog) != QDialog::Accepted)
        return false;
    settings.SetUseCustomSemioDir(dialog.SettingsAdmin().GetUseCustomSemioDir());
    settings.SetCustomSemioDir(dialog.SettingsAdmin().GetCustomSemioDir());
    // The folder found for the old choice is dropped, or it would stay in use after the change.
    settings.ForgetSemioDirCache();
    return true;
}
