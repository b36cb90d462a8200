/*
 * Builds the administrator pages, fills them from a private copy of the settings and reads them
 * back into that copy. EditSettingsAdmin runs the whole course: it loads the copy, runs the dialog
 * and, after OK, assigns the copy to the caller's settings. Closing with OK passes through done,
 * which transfers the pages first and stays open when one of them raises an Exception. The network
 * and semio folder pages are made only for some installations, so their pointers can be null and
 * are tested at each use.
 */
#include "source/sheets/ui/settings/UfrmSettingsAdmin.h"

#include "platform/base/UException.h"
#include "platform/i18n/BiDi.h"
#include "platform/i18n/Gettext.h"
#include "source/db/ULocalSettings.h"
#include "source/db/UOXUserInfo.h"
#include "source/db/USettings.h"
#include "source/db/USettingsAdmin.h"
#include "source/db/UWindowsLoginUser.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/UUtilsForms.h"
#include "source/foundation/ui/UUtilsWindows.h"
#include "source/sheets/ui/controls/UfrmColor32Picker.h"
#include "source/sheets/ui/settings/UFrameSettings.h"
#include "source/sheets/ui/settings/UFrameSettingsAdminCategoryGroupDescriptions.h"
#include "source/sheets/ui/settings/UFrameSettingsAdminCommon.h"
#include "source/sheets/ui/settings/UFrameSettingsAdminHideCategories.h"
#include "source/sheets/ui/settings/UFrameSettingsAdminNetwork.h"
#include "source/sheets/ui/settings/UFrameSettingsAdminNewUsers.h"
#include "source/sheets/ui/settings/UFrameSettingsAdminProxyServer.h"
#include "source/sheets/ui/settings/UFrameSettingsAdminSMTPServer.h"
#include "source/sheets/ui/settings/UFrameSettingsAdminSemioBoardSounds.h"
#include "source/sheets/ui/settings/UFrameSettingsAdminSemioFolder.h"
#include "source/sheets/ui/settings/USettingsDialogServices.h"
#include "source/sheets/ui/settings/UfrmSettingsItemListBorders.h"
#include "source/sheets/ui/settings/UfrmSettingsItemListColors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TfrmSettingsAdmin::TfrmSettingsAdmin(QWidget* parent)
    : QDialog(parent)
    , FSettingsAdmin(std::make_unique<TSettingsAdmin>())
    , FPanels(new TCategoryPanelGroup(this))
{
    setObjectName(u"frmSettingsAdmin"_s);
    setWindowTitle(_("Administrator Settings"));
    FPanels->setObjectName(u"CategoryPanelGroup1"_s);
    const TSettings& program = SettingsInstance();
    FFrameCommon = new TFrameSettingsAdminCommon;
    FPanels->AddPanel(_("Common"), FFrameCommon);
    FFrameColors = new TFrameSettingsAdminItemListColors;
    FPanels->AddPanel(_("Colors List"), FFrameColors);
    FFrameBorders = new TFrameSettingsAdminItemListBorders;
    FPanels->AddPanel(_("Borders List"), FFrameBorders);
    // Elsewhere the pointer stays null, and SettingsAdmin then leaves the logon kind alone as
    // well.
    if (program.IsLargeNetwork()) {
        FFrameNetwork = new TFrameSettingsAdminNetwork;
        FPanels->AddPanel(_("Network"), FFrameNetwork);
    }
    FFrameNewUsers = new TFrameSettingsAdminNewUsers;
    // The title reads "New Groups" or "New Users", depending on how the program names its users.
    FPanels->AddPanel(Delphi::Format(_("New %s"),
                          { TOXUserInfoStrings::UseAsGroup() ? _("Groups") : _("Users") }),
        FFrameNewUsers);
    // A portable program gets no page for the semio folder, and the pointer stays null.
    if (!program.IsPortable()) {
        FFrameSemioFolder = new TFrameSettingsAdminSemioFolder;
        FPanels->AddPanel(_("Semio Folder"), FFrameSemioFolder);
    }
    FFrameSMTP = new TFrameSettingsAdminSMTPServer;
    FPanels->AddPanel(_("SMTP Server"), FFrameSMTP);
    FFrameProxy = new TFrameSettingsAdminProxyServer;
    FPanels->AddPanel(_("Proxy Server"), FFrameProxy);
    FFrameHideCategories = new TFrameSettingsAdminHideCategories;
    FPanels->AddPanel(_("Hide Categories"), FFrameHideCategories);
    FFrameCategoryGroups = new TFrameSettingsAdminCategoryGroupDescriptions;
    FPanels->AddPanel(_("Category Group Descriptions"), FFrameCategoryGroups);
    FFrameSounds = new TFrameSettingsAdminSemioBoardSounds;
    FPanels->AddPanel(_("Semioboard Sounds"), FFrameSounds);
    lblStorageName = new QLabel(this);
    lblStorageName->setObjectName(u"lblStorageName"_s);
    LayoutSettingsDialog(*this, *FPanels, lblStorageName);
}

// Defined here because the unique_ptr needs the complete TSettingsAdmin to delete it, and the
// header only declares that class.
TfrmSettingsAdmin::~TfrmSettingsAdmin() = default;

void TfrmSettingsAdmin::SetSettingsAdmin(TSettingsAdmin& settings)
{
    settings.AssignTo(*FSettingsAdmin);
    // The copy starts out as unchanged, so its flag speaks only of what is set from here on.
    FSettingsAdmin->SetChanged(false);
    TSettingsAdmin& copy = *FSettingsAdmin;
    FFrameCommon->SettingsToForm(copy);
    FFrameColors->SettingsToForm(copy);
    FFrameBorders->SettingsToForm(copy);
    if (FFrameNetwork)
        FFrameNetwork->SettingsToForm(copy);
    FFrameNewUsers->SettingsToForm(copy);
    if (FFrameSemioFolder)
        FFrameSemioFolder->SettingsToForm(copy);
    FFrameSMTP->SettingsToForm(copy);
    FFrameProxy->SettingsToForm(copy);
    FFrameHideCategories->SettingsToForm(copy);
    FFrameCategoryGroups->SettingsToForm(copy);
    FFrameSounds->SettingsToForm(copy);
}

// Runs twice for an accepted dialog: in done, where a refusal can still be shown, and again in
// EditSettingsAdmin to fetch the copy. It must therefore give the same result when repeated. If a
// page raises, the pages before it are already in the copy, but the caller's settings are
// untouched.
TSettingsAdmin& TfrmSettingsAdmin::SettingsAdmin()
{
    TSettingsAdmin& copy = *FSettingsAdmin;
    FFrameCommon->FormToSettings(copy);
    FFrameNewUsers->FormToSettings(copy);
    if (FFrameSemioFolder)
        FFrameSemioFolder->FormToSettings(copy);
    FFrameSMTP->FormToSettings(copy);
    FFrameProxy->FormToSettings(copy);
    FFrameHideCategories->FormToSettings(copy);
    FFrameSounds->FormToSettings(copy);
    if (FFrameNetwork) {
        FFrameNetwork->FormToSettings(copy);
        // The chosen kind is used at once.
        TWindowsLoginUser& logon = WindowsLoginUserInstance();
        // The comparison keeps the switch and the notice to real changes, so a second transfer of
        // the same choice does not repeat them.
        if (copy.GetWindowsLoginUserType() != logon.WindowsLoginUserType()) {
            logon.SetWindowsLoginUserType(copy.GetWindowsLoginUserType());
            // Called after the switch, so that whoever is told already finds the new kind in
            // place. The callback may be unset.
            if (SettingsDialogServices().WindowsLoginKindChanged)
                SettingsDialogServices().WindowsLoginKindChanged();
        }
    }
    FFrameCategoryGroups->FormToSettings(copy);
    FFrameColors->FormToSettings(copy);
    FFrameBorders->FormToSettings(copy);
    return copy;
}

// QDialog's accept and reject both end here, so this one override covers every way of closing with
// a result. Any result but Accepted skips the transfer and drops what was typed.
void TfrmSettingsAdmin::done(int result)
{
    if (result == QDialog::Accepted) {
        try {
            (void)SettingsAdmin();
        } catch (const Exception& error) {
            ShowMessageDlg(error.Message(), mtError, { mbOK }, 0);
            // Leaving without the base call is what keeps the dialog open, with the user's input
            // still on the pages.
            return;
        }
    }
    QDialog::done(result);
}

void TfrmSettingsAdmin::showEvent(QShowEvent* event)
{
    lblStorageName->setText(TLocalSettings::StorageName());
    // The two list pages choose their selected row here and not in the constructor, because their
    // entries arrive later, through SetSettingsAdmin.
    FFrameColors->ShowFrame();
    FFrameBorders->ShowFrame();
    FPanels->SetEnables();
    QDialog::showEvent(event);
}

bool EditSettingsAdmin(QWidget* owner, TSettingsAdmin& settings)
{
    TfrmSettingsAdmin dialog(owner);
    dialog.SetSettingsAdmin(settings);
    // On Cancel only the dialog's copy is thrown away; the caller's settings have not been written
    // to.
    if (ExecDialog(dialog) != QDialog::Accepted)
        return false;
    // The pages were transferred when OK was accepted; the copy is taken over as it is.
    dialog.SettingsAdmin().AssignTo(settings);
    // Works on the caller's object, so it has to come after the copy has been assigned to it.
    settings.ApplyCategoryGroupTranslations();
    return true;
}
