/*
 * Supplies the help and developer commands of the main window and the dialogs that the sheet
 * controller calls through its environment. The share and mail dialogs follow one pattern: the
 * caller's data goes into the dialog, the dialog runs, and the fields are copied back only when it
 * was accepted. Guides, addresses and settings are looked up when a command runs, not when it is
 * installed. Errors thrown by a handler are not caught here; ShowCommandError is the function for
 * showing them.
 */
#include "source/app/ui/USheetCommandsRun.h"

#include "source/app/UHelpCommands.h"
#include "source/app/UMainCommands.h"
#include "source/app/USemioSheetsGUI.h"
#include "source/app/UStartupServices.h"
#include "source/app/ui/UOrdanixApplication.h"
#include "source/app/ui/UShellOpen.h"
#include "source/app/ui/UfrmSemioSheets.h"

#include "platform/base/UException.h"
#include "platform/i18n/Gettext.h"
#include "source/db/USettingsDBAdmin.h"
#include "source/db/UDB_Interface.h"
#include "source/db/UDatabase.h"
#include "source/db/UDB_Synchronize.h"
#include "source/db/UOrdanixGlobals.h"
#include "source/db/USettings.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/UUtilsForms.h"
#include "source/online/UMailSender.h"
#include "source/online/cloud/UNimbaraOnline.h"
#include "source/online/sharing/ui/UfrmOXWUpload.h"
#include "source/online/ui/UfrmSendToEmail.h"
#include "source/sheets/layout/UCalcExpress.h"
#include "source/sheets/ui/UfrmSemioSheetSelect.h"
#include "source/sheets/ui/settings/UfrmSettingsSemiosheet.h"
#include "source/symbols/USemioCatalogueStartup.h"
#include "source/symbols/USemios.h"
#include "source/symbols/ui/UfrmSemioList.h"

#include <QApplication>
#include <QInputDialog>

#include <typeindex>

namespace {

// The cloud's key for trying a request (no account behind it).
inline constexpr const char* CloudTestKeySetting = "NimbaraTestAccessKey";
inline constexpr const char* CloudTestKeyDefault = "ordanix_test_public";

// Gives nullptr when no window of the program is active; a dialog opened then has no parent.
QWidget* ActiveWindow()
{
    return QApplication::activeWindow();
}

// Only Yes gives true; every other result of the box counts as no.
bool Ask(const QString& question)
{
    return ShowMessageDlg(question, mtConfirmation, { mbYes, mbNo }, 0) == mrYes;
}

void Tell(const QString& text)
{
    (void)ShowMessageDlg(text, mtInformation, { mbOK }, 0);
}

// A page of the maker's site, opened only once the user has seen its address.
void OpenMakerPage(const QString& address)
{
    // Checked before the question, which would otherwise ask about an empty address.
    if (address.isEmpty()) {
        (void)ShowMessageDlg(
            _("The address of the Ordanix website is not set up."), mtError, { mbOK }, 0);
        return;
    }
    if (Ask(Delphi::Format(_("Open \"%s\" in your web browser?"), { address })))
        OpenAddressOrShowIt(address);
}

void ShowGuide(const QString& title, const QString& file)
{
    (void)ShowMemoDlg(title, QString(), file, QString(), QString(), mdOK);
}

// Single leaves the switch and shares the last return with any value outside the enumeration. With
// no default branch, a compiler can warn when a new kind is not handled.
TSelectionType SelectionType(TListChoiceKind kind)
{
    switch (kind) {
    case TListChoiceKind::AllowNew:
        return stAllowNew;
    case TListChoiceKind::MultiAllowNew:
        return stMultiAllowNew;
    case TListChoiceKind::Single:
        break;
    }
    return stSingle;
}

bool ShareDialog(QWidget* owner, TShareChoice& choice)
{
    TfrmOXWUpload dialog(owner);
    dialog.SetOrdanixComOnline(choice.Client);
    dialog.SetPreviewImage(choice.PreviewImage);
    dialog.SetTitle(choice.Title);
    dialog.SetLanguageCode(choice.LanguageCode);
    dialog.SetCreateSemiosheetQRCodes(choice.QRCodes);
    dialog.SetPrivacy(choice.Privacy);
    dialog.SetTagsAsCommaText(choice.Tags);
    dialog.SetDescription(choice.Description);
    dialog.SetExistingTags(choice.ExistingTags);
    dialog.SetCreator(choice.Creator);
    dialog.SetEmail(choice.Email);
    // Up to here the choice has only been read, so the caller finds its fields unchanged after
    // Cancel.
    if (ExecDialog(dialog) != QDialog::Accepted)
        return false;
    // Client, preview image and title are input only and are not read back. The list of existing
    // tags is, so a change the dialog made to it reaches the caller.
    choice.Creator = dialog.Creator();
    choice.Email = dialog.Email();
    choice.LanguageCode = dialog.LanguageCode();
    choice.Privacy = dialog.Privacy();
    choice.QRCodes = dialog.CreateSemiosheetQRCodes();
    choice.Tags = dialog.TagsAsCommaText();
    choice.Description = dialog.Description();
    choice.ExistingTags = dialog.ExistingTags();
    return true;
}

bool MailDialog(const QString& attachmentName, TMailMessage& message)
{
    TfrmSendToEmail dialog(ActiveWindow());
    dialog.Init(attachmentName);
    // Read each time the dialog opens, so it shows the administrator's present setting.
    dialog.SetSentThroughMakerServer(SettingsAdminInstance().GetSMTPUseDefault());
    // A copy to the maker only when the user ticks it.
    dialog.SetCopyAddress(QString::fromLatin1(MakerSecondAddress));
    if (ExecDialog(dialog) != QDialog::Accepted)
        return false;
    message.From = dialog.GetFrom();
    message.To = dialog.GetTo();
    // The copy travels as Bcc, so the recipient in To does not see its address.
    message.Bcc = dialog.GetCopy();
    message.Subject = dialog.GetSubject();
    message.Message = dialog.GetMessage();
    return true;
}

void TestCloudRequest()
{
    // Both are needed below: the database for reading the key, the logged-in user for the ID the
    // cloud client is built with.
    if (!IsDB_InterfaceAssigned() || !IsLoggedinUserAssigned())
        return;
    // DatabaseSettingReader returns a function, which is called at once with the setting's name
    // and the default key to fall back on.
    const QString key = DatabaseSettingReader(GetDB_Interface())(
        QString::fromLatin1(CloudTestKeySetting), QString::fromLatin1(CloudTestKeyDefault));
    TNimbaraOnline cloud(GetOnlineDatabaseID(), GetLoggedinUser().ID(), key);
    // Only success is told here; when GetConnections returns false the command ends without a
    // message of its own.
    if (cloud.GetConnections())
        Tell(QStringLiteral("done"));
}

void CreateFileList()
{
    // Read once, so the folder and file named in the question are the ones used after Yes.
    const TSemioStartupPaths paths = SemioStartupPathsFromSettings();
    if (!Ask(Delphi::Format(_("Are you sure you want to number every semio picture below \"%s\" "
                              "anew and overwrite \"%s\"?"),
            { paths.SemioDir, paths.SemioListFile })))
        return;
    CreateSemioListFromFolder(paths.SemioDir, paths.SemioListFile);
}

} // namespace

void ShowCommandError(const std::exception& error)
{
    // A type_index stands for exactly one type, so a class derived from EFormulaError is not
    // covered by this entry and would have to be listed itself.
    ShowProgramError(error, { std::type_index(typeid(EFormulaError)) });
}

void TSheetCommandsRun::InstallCommands(TMainWindowServices& services)
{
    services.Commands[TMainCommand::HelpFAQ]
        = [] { OpenMakerPage(FaqPageAddress(ProgramAddresses().Website)); };
    services.Commands[TMainCommand::HelpNetworkSetup] = [] {
        ShowGuide(_("Network Setup"), NetworkGuideFile(SettingsInstance().GetResourcesDir()));
    };
    services.Commands[TMainCommand::HelpPortable]
        = [] { ShowGuide(_("Portable Version"), PortableGuideFile(GetLocaleDirectory())); };
    services.Commands[TMainCommand::HelpDownloadArasaac] = [] {
        // Nothing is downloaded and run here: the user gets the page to download it from.
        if (!SettingsInstance().IsPortable())
            return;
        // Only what is done is said: the page opens, the user downloads and installs.
        const QString address = DownloadsPageAddress(ProgramAddresses().Website);
        // Without an address the command ends silently, before the message could announce a page
        // that will not open.
        if (address.isEmpty())
            return;
        (void)ShowMessageDlg(
            Delphi::Format(_("The download page of the Arasaac semios opens in your web browser: "
                             "%s"),
                { address })
                + u"\n\n" + _("Make sure you are connected to the internet!"),
            mtInformation, { mbOK }, 0);
        // Opens without a question of its own, unlike OpenMakerPage, because the message above has
        // already shown the address.
        OpenAddressOrShowIt(address);
    };
    services.Commands[TMainCommand::DevelopCreateFileList] = [] { CreateFileList(); };
    services.Commands[TMainCommand::DevelopTestError1] = [] { TestCloudRequest(); };
    // Throws out of the handler, so whatever runs the command has to catch it. The type is the one
    // ShowCommandError lists.
    services.Commands[TMainCommand::DevelopTestError2]
        = [] { throw EFormulaError(QStringLiteral("Calc Error Message")); };
    // Accepts sheets, pages and page templates. Nothing else uses the result; both statics only
    // carry it to the next call.
    services.Commands[TMainCommand::DevelopSelectSemiosheet] = [] {
        // The developer's test selection lives as long as the program.
        static TGuoidString id = EmptyGuoid;
        static QString title;
        (void)ShowSheetSelectDialog(id, title, { luSemioSheet, luSemioPage, luPageTemplates });
    };
}

void InstallSheetCommandDialogs(TSemioSheetsGUIEnvironment& env)
{
    // The choice's kind is translated by SelectionType, and only mrOk counts as a selection.
    env.ChooseFromList = [](const TListChoice& choice, QString& selected) {
        return ShowListBoxDlg(choice.Title, choice.Header, QString(), mdOKCancel,
                   SelectionType(choice.Kind), choice.Items, choice.Goal, selected,
                   choice.Delimiter)
            == mrOk;
    };
    env.InputQuery = [](const QString& title, const QString& prompt, QString& value) {
        bool ok = false;
        const QString text
            = QInputDialog::getText(ActiveWindow(), title, prompt, QLineEdit::Normal, value, &ok);
        // The returned text is empty after Cancel, so ok alone tells a cancel from an empty text
        // the user confirmed. The confirmed one replaces the value, the cancelled one leaves it.
        if (ok)
            value = text;
        return ok;
    };
    env.EditSheetSettings = [](const std::vector<TSheetBase*>& sheets) {
        return EditSheetSettings(ActiveWindow(), sheets);
    };
    env.RefreshFavourites = [] { TfrmSemioList::BroadcastRefreshFavourites(); };
    env.ShareDialog = [](TShareChoice& choice) { return ShareDialog(ActiveWindow(), choice); };
    env.MailDialog = MailDialog;
    // A message hook that is already set is kept, while the dialog hooks above replace whatever
    // was there.
    if (!env.ShowMessage)
        env.ShowMessage = Tell;
}
