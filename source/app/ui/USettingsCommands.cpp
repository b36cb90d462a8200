/*
 * Puts the settings dialogs behind the main window's commands and applies what a confirmed dialog
 * changed to the running program. The user and administrator handlers take the catalogue key
 * before the dialog and compare it afterwards, so the catalogue is loaded again only when one of
 * its inputs differs. The sheet handler turns to a creator window with a page first and to the
 * sheet editor otherwise. Windows are looked up among the application's top-level widgets at each
 * call, so no handler keeps a pointer to one. The semio store is captured as a plain pointer and
 * must outlive the handlers.
 */
#include "source/app/ui/USettingsCommands.h"

#include "source/app/ui/UOnlineCommands.h"

#include "source/app/UStartupServices.h"
#include "source/app/UStartupTips.h"
#include "source/app/ui/UShellOpen.h"
#include "source/creator/USemioPage.h"
#include "source/creator/USemioPageHelper.h"
#include "source/creator/ui/UfrmSemioCreatorWorkSpace.h"
#include "source/db/UDBConnectionFile.h"
#include "source/db/UDB_Interface.h"
#include "source/db/UDB_Synchronize.h"
#include "source/db/UOrdanixGlobals.h"
#include "source/db/ui/UfrmDBConnection.h"
#include "source/foundation/UDelphi.h"
#include "platform/i18n/Gettext.h"
#include "source/db/USettingsDBAdmin.h"
#include "source/db/USettingsDBUser.h"
#include "source/db/USettingsUser.h"
#include "source/db/USettings.h"
#include "source/foundation/ui/UUtilsForms.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/ui/UfrmSemioSheet.h"
#include "source/sheets/ui/USemioSheetItemMenu.h"
#include "source/sheets/ui/controls/UfrmColor32Picker.h"
#include "source/sheets/ui/settings/USettingsDialogServices.h"
#include "source/sheets/ui/settings/UfrmSettingsAdmin.h"
#include "source/sheets/ui/settings/UfrmSettingsItemListColors.h"
#include "source/sheets/ui/settings/UfrmSettingsSemiosheet.h"
#include "source/sheets/ui/settings/UfrmSettingsUser.h"
#include "source/symbols/USemioCatalogueStartup.h"
#include "source/symbols/ui/UfrmSemioList.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace {

// What decides which catalogue is loaded and how it names semios.
QStringList CatalogueKey()
{
    // The lists are compared element by element, so a startup path or language that affects
    // loading has to stand here; one left out could change in a dialog without a reload.
    const TSemioStartupPaths paths = SemioStartupPathsFromSettings();
    return { paths.SemioListFile, paths.CategoriesFile, paths.SemioDir, paths.UserSemioDir,
        paths.SymbolLanguages, paths.SearchLanguages, paths.HiddenCategories };
}

// Installed as a function rather than as a value, so each call reads the user settings as they are
// at that moment.
TSemioSheetDefaults UserSheetDefaults()
{
    TSettingsUser& user = SettingsUserInstance();
    TSemioSheetDefaults defaults;
    defaults.PrintSemioNameFont = user.GetPrintSemioNameFont();
    defaults.PrintTitleFont = user.GetPrintTitleFont();
    defaults.PrintSemioTextFont = user.GetPrintSemioTextFont();
    defaults.BorderColor32 = user.GetBorderColor32();
    defaults.BorderWidth = user.GetBorderWidth();
    defaults.BorderRound = user.GetBorderRound();
    defaults.BorderStyle = user.GetBorderStyle();
    defaults.BorderOnOff = user.GetBorderOnOff();
    // The expert mode shrinks to a flag here: emAdvanced gives true, any other mode false.
    defaults.ExpertModeAdvanced = user.GetExpertMode() == emAdvanced;
    // The loop relies on SoundIDs having room for at least SemioBoardSoundsCount entries.
    for (int i = 0; i < SemioBoardSoundsCount; ++i)
        defaults.SoundIDs.at(std::size_t(i)) = user.GetSemioSoundLastUsedId(i);
    return defaults;
}

} // namespace

void ConfigureDatabase()
{
    ShowMessageDlg(_("Changing the database configuration can be dangerous, please only change "
                     "the settings if you have a good reason.")
            + u'\n'
            + Delphi::Format(_("The savest setting is the \"%s\" setting"),
                { ConnectionTypeNames().at(std::size_t(ctEmbeddedProgramDir)) }),
        mtWarning, { mbOK }, 0);
    // A copy: the running connection stays as it is until the next start.
    TOXConnectionInfo connection = GetDB_Interface().ConnectionInfo();
    // Cancel leaves before the write, so the connection file keeps its content.
    if (!ShowConfigureDatabaseDialog(connection))
        return;
    WriteConnectionInfoIni(GetConnectionIniFileName(), connection);
    ShowMessageDlg(_("The configuration has been saved. Please restart Ordanix to use it."),
        mtInformation, { mbOK }, 0);
}

// The first main window found gives the answer, even when that answer is nullptr; further
// top-level widgets are not asked.
TfrmSemioSheet* CurrentSheetEditor()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<TfrmSemioSheets*>(widget))
            return main->CurrentSheetEditor();
    return nullptr;
}

TfrmSemioCreatorWorkSpace* CurrentCreator()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<TfrmSemioSheets*>(widget))
            return main->CurrentCreator();
    return nullptr;
}

bool EditCreatorPageSettings(
    TfrmSemioCreatorWorkSpace& creator, const std::function<bool(TSheetBase&)>& edit)
{
    TSemioPage* page = creator.SemioPage();
    if (!page)
        return false;
    // The order matters: the page is loaded in full, then takes the window's drawing, and only
    // then goes to the dialog, which works on the page itself and not on a copy.
    page->CheckFullLoad();
    // The dialog shows what the window holds now.
    creator.SaveToPage(*page, true);
    const QString before = creator.GetCustomCopyright();
    if (!edit(*page))
        return false;
    const QString copyright = page->GetCustomCopyright();
    creator.SetCustomCopyright(copyright);
    if (copyright != before) {
        creator.SemioPageHelper().UpdateCopyrightObject(nullptr);
        creator.TakeSnapshot();
    }
    return true;
}

int CloseSemioBrowsers()
{
    // The browsers are collected before the first is deleted. Should deleting one take another
    // with it, its QPointer turns null, and deleting null does nothing.
    QList<QPointer<TfrmSemioList>> browsers;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* browser = qobject_cast<TfrmSemioList*>(widget))
            browsers.append(browser);
    for (const QPointer<TfrmSemioList>& browser : browsers)
        delete browser.data();
    // Counts the browsers found, including one that went away together with another.
    return int(browsers.size());
}

void ReloadSemioCatalogue(ISemioSettingStore* semioStore)
{
    // Browsers must be gone before the catalogue is replaced, since they listen to it. However
    // many were open, a single ShowList call follows at the end.
    const bool browserOpen = CloseSemioBrowsers() > 0;
    QString message;
    if (!StartSemioCatalogue(SemioStartupPathsFromSettings(), semioStore, message))
        ShowMessageDlg(message, mtWarning, { mbOK }, 0);
    // Reached after a failed load too, so there may be no catalogue to prepare.
    if (TSemios* semios = GlobalSemios())
        semios->PrepareSearchInBackground();
    if (browserOpen)
        (void)TfrmSemioList::ShowList();
}

void InstallSettingsCommands(TMainWindowServices& services, ISemioSettingStore* semioStore)
{
    TSettingsDialogServices& dialogs = SettingsDialogServices();
    dialogs.AnyStartupTipsEnabled = AnyStartupTipsEnabled;
    dialogs.SetAllStartupTips = SetAllStartupTips;
    dialogs.VisitNimbara = [] { (void)ShellOpenAddress(ProgramAddresses().Nimbara); };
    dialogs.WindowsLoginKindChanged = [] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* main = qobject_cast<TfrmSemioSheets*>(widget))
                main->UpdateStatusBar();
    };
    // Defaults that are already set stay in force; the user settings only fill a gap.
    if (!SemioSheetServices().Defaults)
        SemioSheetServices().Defaults = UserSheetDefaults;
    SetColorListSelection(
        [](QWidget* owner, TColor32& color) { return SelectItemListColor(owner, color, false); });

    // Asked for when a command runs, because the active window at installation need not be the one
    // the dialog belongs to.
    const auto active = [] { return QApplication::activeWindow(); };
    services.Commands[TMainCommand::SettingsUser] = [semioStore, active] {
        TSettingsUser& user = SettingsUserInstance();
        // The tip rows are read before the dialog copies them.
        (void)AnyStartupTipsEnabled(user);
        // The key and the language are copies taken before the dialog, which writes into the same
        // settings object; read later, they would already hold the new values.
        const QStringList before = CatalogueKey();
        const QString language = user.GetLanguage();
        if (!EditSettingsUser(active(), user))
            return;
        // The program's texts change with a new start only.
        if (user.GetLanguage() != language)
            (void)ShowMessageDlg(
                _("After restarting the new settings will be used."), mtInformation, { mbOK }, 0);
        if (CatalogueKey() != before)
            ReloadSemioCatalogue(semioStore);
        // A new access key shows at once.
        TOnlineServicesRun::RestartCloudStatus();
    };
    services.Commands[TMainCommand::SettingsAdministrator] = [semioStore, active] {
        TSettingsAdmin& admin = SettingsAdminInstance();
        const QStringList before = CatalogueKey();
        if (!EditSettingsAdmin(active(), admin))
            return;
        // The remembered semio folder is dropped before the key is built again, so that an old
        // value cannot hide a changed folder.
        admin.ForgetSemioDirCache();
        if (CatalogueKey() != before)
            ReloadSemioCatalogue(semioStore);
    };
    services.Commands[TMainCommand::SettingsSemiosheet] = [active] {
        if (TfrmSemioCreatorWorkSpace* creator = CurrentCreator();
            creator && creator->SemioPage()) {
            EditCreatorPageSettings(*creator,
                [active](TSheetBase& page) { return EditSheetSettings(active(), { &page }); });
            // Leaves after Cancel as well, so a sheet editor is never offered in place of the
            // creator's page.
            return;
        }
        TfrmSemioSheet* editor = CurrentSheetEditor();
        TSemioSheet* sheet = editor ? editor->SemioSheet() : nullptr;
        if (!sheet)
            return;
        sheet->CheckFullLoad();
        if (!EditSheetSettings(active(), { sheet }))
            return;
        // The dialog changed the sheet, not the editor, so the form is filled from the sheet again
        // before its semios and preview are renewed.
        editor->SemioSheetToForm();
        editor->ReInitializeSemios();
        editor->NeedPreviewUpdateNow();
    };
    // Checked once, at installation: the database interface has to be assigned before this call,
    // or the command gets no handler.
    if (IsDB_InterfaceAssigned())
        services.Commands[TMainCommand::SettingsConfigureDatabase] = [] { ConfigureDatabase(); };
    services.Commands[TMainCommand::SemioSheetWizard] = [] {
        if (TfrmSemioSheet* editor = CurrentSheetEditor())
            editor->ItemCommands().DoSemiosheetWizard();
    };
}
