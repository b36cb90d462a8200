/*
 * Ties the internet services to the main window for the lifetime of one TOnlineServicesRun. The
 * constructor fills process-wide settings for the cloud client, clip-art, mail and status
 * broadcast, and the destructor empties them again. InstallCommands fills the menu and sheet list
 * hooks, while InstallController gives the controller its cloud callbacks and builds the update
 * check. The menu commands look up FVersionCheck when clicked, so they do nothing until
 * InstallController has created it. Several installed lambdas hold the run or the window by plain
 * pointer, so both must outlive the last call.
 */
#include "source/app/ui/UOnlineCommands.h"

#include "source/app/UMainMessages.h"
#include "source/app/UProgramVersion.h"
#include "source/app/UVersionChecker.h"
#include "source/app/ui/UShellOpen.h"
#include "source/app/ui/UfrmSemioSheets.h"

#include "platform/i18n/Gettext.h"
#include "platform/shell/WindowMessages.h"
#include "source/app/URegistrations.h"
#include "source/db/UOXUserInfo.h"
#include "source/db/UOrdanixGlobals.h"
#include "source/db/USettings.h"
#include "source/db/USettingsDBAdmin.h"
#include "source/db/USettingsDBUser.h"
#include "source/db/UWindowsLoginUser.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/UUtilsForms.h"
#include "source/foundation/ui/UfrmThreadedMessages.h"
#include "source/online/UClipartDownloader.h"
#include "source/online/UMailSender.h"
#include "source/online/UUtilsInternet.h"
#include "source/online/cloud/UNimbaraSheets.h"
#include "source/online/cloud/UNimbaraStatus.h"
#include "source/online/cloud/UNimbaraThreads.h"
#include "source/sheets/USemioSheetDBStore.h"
#include "source/sheets/USheetList.h"
#include "source/symbols/ui/USymbolLibraryCommands.h"
#include "source/symbols/ui/UfrmSendTranslation.h"

#include <QApplication>
#include <QCoreApplication>
#include <QSplitter>

// The values the update check keeps, in the program and administrator settings.
class TProgramVersionSettings : public IVersionCheckSettings
{
public:
    QString LastVersion() override { return SettingsInstance().GetLastVersion(); }
    double LastVersionDate() override { return SettingsInstance().GetLastVersionDate(); }
    void SetLastVersion(const QString& version, double date) override
    {
        // Version and date describe one release and are written together, so that a later read
        // does not pair a new version with an old date.
        SettingsInstance().SetLastVersion(version);
        SettingsInstance().SetLastVersionDate(date);
    }
    double OnlineVersionDate() override { return SettingsInstance().GetOnlineVersionDate(); }
    void SetOnlineVersion(const QString& version, double date) override
    {
        SettingsInstance().SetOnlineVersion(version);
        SettingsInstance().SetOnlineVersionDate(date);
    }
    bool NeverCheck() override { return SettingsAdminInstance().GetLastVersionNeverCheck(); }
    void SetNeverCheck(bool value) override
    {
        SettingsAdminInstance().SetLastVersionNeverCheck(value);
    }
};

namespace {

QWidget* ActiveWindow()
{
    return QApplication::activeWindow();
}

TVersionAnswer AskVersionDialog(TVersionDialog dialog, const QString& text)
{
    // Stays in force only for a dialog value that matches no case; the answer is then Ok without a
    // box having been shown.
    int result = mrOk;
    switch (dialog) {
    case TVersionDialog::UpToDate:
    case TVersionDialog::LocalNewer:
        // Cancel is offered beside OK so that the caller can tell the two apart: mbCancel ends as
        // TVersionAnswer::Cancel, not Ok.
        result = ShowMessageDlg(text, mtInformation, { mbOK, mbCancel }, 0);
        break;
    case TVersionDialog::NewerOnline:
        result = ShowMessageDlg(text, mtConfirmation, { mbYes, mbNo, mbCancel }, 0);
        break;
    case TVersionDialog::NeverCheckInfo:
        result = ShowMessageDlg(text, mtInformation, { mbOK }, 0);
        break;
    case TVersionDialog::Unverifiable:
        result = ShowMessageDlg(text, mtError, { mbOK }, 0);
        break;
    case TVersionDialog::DownloadFailed:
        result = ShowMessageDlg(text, mtWarning, { mbOK }, 0);
        break;
    }
    switch (result) {
    case mrYes:
        return TVersionAnswer::Yes;
    case mrNo:
        return TVersionAnswer::No;
    case mrOk:
        return TVersionAnswer::Ok;
    // Whatever is not a plain yes, no or OK counts as Cancel, so an unexpected dialog result does
    // not pass for consent.
    default:
        return TVersionAnswer::Cancel;
    }
}

// Every top-level window hears that the cloud status changed (posted, never sent).
void PostNimbaraUpdated()
{
    const QEvent::Type type = FindWindowMessage(QString::fromLatin1(WM_NIMBARAUPDATED_Name));
    if (type == QEvent::None)
        return;
    // Each window needs an event of its own, because postEvent takes ownership and Qt deletes the
    // event after delivery.
    for (QWidget* window : QApplication::topLevelWidgets())
        QCoreApplication::postEvent(window, new QEvent(type));
}

} // namespace

TOnlineServicesRun::TOnlineServicesRun()
{
    const TInternetServices services = InternetServices();
    TNimbaraConfig cloud;
    cloud.BaseUrl = services.NimbaraBaseUrl;
    cloud.Signature = services.NimbaraSignature;
    cloud.CaFile = services.CaFile;
    cloud.ProgramVersion = ProgramVersionText();
    SetNimbaraConfig(cloud);
    ClipartDownloaderInstance().Options().CaFile = services.CaFile;
    // The lambda captures nothing and reads the administrator's settings whenever it is called, so
    // it holds no copy of the account data itself.
    SetMailSender(MailSenderFromSettings([] {
        TSettingsAdmin& admin = SettingsAdminInstance();
        TMailSettings s;
        s.UseRelay = admin.GetSMTPUseDefault();
        s.Server = admin.GetCurrentSMTPServer();
        s.Port = admin.GetCurrentSMTPPort();
        s.AccountName = admin.GetCurrentSMTPAccountname();
        s.Password = admin.GetCurrentSMTPAccountpassword();
        return s;
    }));
    SetNimbaraUpdatedNotifier(PostNimbaraUpdated);
}

TOnlineServicesRun::~TOnlineServicesRun()
{
    // The version check was built on references to FChecker and FVersionSettings, so it has to go
    // before them. The stores in FCloudSheets are members and are released after this body, when
    // the cloud status object is already gone.
    FVersionCheck.reset();
    FChecker.reset();
    FreeNimbaraStatusInstance();
    FreeClipartDownloaderInstance();
    SetNimbaraUpdatedNotifier({});
    SetMailSender({});
    SetNimbaraConfig({});
}

bool TOnlineServicesRun::CloudOn()
{
    return SettingsInstance().IsCloud();
}

void TOnlineServicesRun::RestartCloudStatus()
{
    // The user test protects GetLoggedinUser() below, which is needed for the user's ID.
    if (!CloudOn() || !IsLoggedinUserAssigned())
        return;
    // The status object is handed a new store of its own rather than one from FCloudSheets, which
    // this static method cannot reach. That argument is nullptr when the sheet store is not a
    // TSemioSheetDBStore.
    NimbaraStatusInstance().Start(GetOnlineDatabaseID(), GetLoggedinUser().ID(),
        SettingsUserInstance().GetNimbaraAccessKey(), NewCloudSheets());
}

std::unique_ptr<TNimbaraSheetStore> TOnlineServicesRun::NewCloudSheets()
{
    // The cast gives nullptr both when there is no store and when the store is of another kind, so
    // one test covers both.
    auto* store = dynamic_cast<TSemioSheetDBStore*>(SheetServices().Store);
    if (!store || !IsLoggedinUserAssigned())
        return nullptr;
    // Without a search function the logon stays empty, and the sheets are still created for the
    // user.
    const QString logon = SheetServices().SearchWindowsLoginUser
        ? SheetServices().SearchWindowsLoginUser()
        : QString();
    return std::make_unique<TNimbaraSheetStore>(*store, GetLoggedinUser().ID(), logon);
}

TNimbaraSheetStore* TOnlineServicesRun::CloudSheets()
{
    std::unique_ptr<TNimbaraSheetStore> sheets = NewCloudSheets();
    if (!sheets)
        return nullptr;
    // The line break keeps the two parts apart: joined directly, ID "A" with logon "BC" would give
    // the same key as ID "AB" with logon "C".
    const QString key = sheets->UserId().ToString() + u'\n' + sheets->WindowsLoginUser();
    // Only the latest key is compared, so the users A, B, A in turn leave three entries. When the
    // key is unchanged, the store just made is dropped and the existing one returned. Growing the
    // vector moves the owning pointers, not the stores, so pointers returned earlier stay valid.
    if (FCloudSheets.empty() || FCloudSheetsUser != key) {
        FCloudSheets.push_back(std::move(sheets));
        FCloudSheetsUser = key;
    }
    return FCloudSheets.back().get();
}

void SendHelpMail(bool askForHelp)
{
    TfrmSendTranslation dialog(ActiveWindow());
    if (askForHelp)
        dialog.InitAskForhelp();
    else
        dialog.InitProposeImprovement();
    dialog.SetCopyAddress(QString::fromLatin1(MakerSecondAddress));
    if (ExecDialog(dialog) != QDialog::Accepted)
        return;
    TMailMessage message;
    message.From = dialog.GetFrom();
    message.To = QString::fromLatin1(MakerSupportAddress);
    message.Bcc = dialog.GetCopy();
    message.Message = dialog.GetMessage();
    message.Subject = dialog.GetSubject();
    if (SendMailMessage(message))
        ShowMessageDlg(_("The message has been sent."), mtInformation, { mbOK }, 0);
}

void TOnlineServicesRun::InstallCommands(TMainWindowServices& services)
{
    services.Commands[TMainCommand::HelpAskForHelp] = [] { SendHelpMail(true); };
    services.Commands[TMainCommand::HelpProposeImprovement] = [] { SendHelpMail(false); };
    services.Commands[TMainCommand::HelpCheckUpdates] = [this] {
        if (FVersionCheck)
            FVersionCheck->CheckExeUpdates();
    };
    services.Commands[TMainCommand::HelpCheckUpdatesAutomatically] = [this] {
        if (FVersionCheck)
            FVersionCheck->ToggleCheckforUpdatesAutomaticlyevery30days();
    };
    // Read at each call, so the hook follows a login or logout. It also asks for a user, which
    // CloudOn() alone does not.
    services.SheetListHooks.CloudOn = [] { return CloudOn() && IsLoggedinUserAssigned(); };
    // The cloud status starts with the window; its column needs the room.
    services.FirstShow = [previous = services.FirstShow] {
        // The earlier hook was copied into the lambda before being replaced, so the two run as a
        // chain. Calling InstallCommands twice on the same services would therefore widen the list
        // twice.
        if (previous)
            previous();
        if (!CloudOn())
            return;
        RestartCloudStatus();
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<TfrmSemioSheets*>(widget))
                if (auto* splitter = window->findChild<QSplitter*>()) {
                    // Moves 100 pixels from the second pane to the first: 250 and 750 become 350
                    // and 650. With 200 and 60 the second stops at 0 instead of going negative,
                    // and QSplitter fits the sum of 300 to its real width. A splitter without
                    // exactly two panes is left alone.
                    QList<int> sizes = splitter->sizes();
                    if (sizes.size() == 2) {
                        sizes[0] += 100;
                        sizes[1] = std::max(0, sizes[1] - 100);
                        splitter->setSizes(sizes);
                    }
                }
    };
    services.SheetListHooks.NimbaraAccessKey
        = [] { return SettingsUserInstance().GetNimbaraAccessKey(); };
}

void TOnlineServicesRun::InstallController(TfrmSemioSheets& window, ISemioSettingStore* semioStore)
{
    // Without a controller nothing below is set up, the update check included.
    TSemioSheetsGUIHelper* controller = window.Controller();
    if (!controller)
        return;
    TSemioSheetsGUIEnvironment& env = controller->Environment();
    if (CloudOn()) {
        // The context is put together for each job, so a job started after a change of user gets
        // the new ID, key and sheets. Sheets is a borrowed pointer; FCloudSheets keeps the
        // ownership.
        env.CloudJobContext = [this] {
            TCloudJobContext context;
            context.DatabaseId = GetOnlineDatabaseID();
            context.UserId = GetLoggedinUser().ID();
            context.AccessKey = SettingsUserInstance().GetNimbaraAccessKey();
            context.Sheets = CloudSheets();
            return context;
        };
        env.ShowCloudJob = [window = &window](std::unique_ptr<TNimbaraBaseThread> job) {
            // The progress window takes over the job and deletes itself when closed. show() does
            // not wait, so the caller continues while the window is open.
            auto* progress = new TfrmThreadedMessages(window, std::move(job));
            progress->setAttribute(Qt::WA_DeleteOnClose);
            progress->setWindowTitle(_("Nimbara"));
            progress->show();
        };
        env.RestartCloudStatus = RestartCloudStatus;
    }
    // The check for missing semios the version check starts, once per program version.
    env.StartOnlineSemioCheck = [this, semioStore, window = &window] {
        const TInternetServices services = InternetServices();
        // The callback ignores its text argument and looks up FVersionCheck when it runs, since
        // that object is created further down.
        RunOnlineSemioCheck(semioStore, window, { services.UpdateBaseUrl, services.CaFile },
            [this](const QString&) {
                if (FVersionCheck)
                    FVersionCheck->StoreCheckedVersion();
            });
    };
    // Has to follow the assignment above, because the handler receives what env holds at this
    // moment. The same applies to IsUpgradeMode below.
    controller->Messages().Handlers().StartOnlineSemioCheck = env.StartOnlineSemioCheck;

    // The update check: the maker's version document for this version.
    TVersionCheckerHooks hooks;
    hooks.DocumentUrl = []() -> QString {
        return InternetServices().UpdateBaseUrl + QStringLiteral("/downloads/semioexe.php?version=")
            + ProgramVersionText();
    };
    hooks.LocalVersion = [] { return ProgramVersionText(); };
    hooks.Ask = AskVersionDialog;
    hooks.Options.CaFile = InternetServices().CaFile;
    // Checker and settings must exist before TVersionCheck, which receives references to both.
    FChecker = std::make_unique<TVersionDocumentChecker>(std::move(hooks));
    FVersionSettings = std::make_unique<TProgramVersionSettings>();
    TVersionCheckHooks check;
    check.FileVersion = [] { return ProgramVersionText(); };
    check.TemplateForceRenew = [] { return SettingsInstance().ForceRenewTemplates(); };
    // Taken over as it is now, so env.FormShow.CheckTemplates must be filled in before
    // InstallController is called.
    check.CheckTemplates = env.FormShow.CheckTemplates;
    check.PostOnlineSemioCheck = [controller] { controller->Messages().PostOnlineSemioCheck(); };
    check.UpdateStatusBar = [window = &window] { window->UpdateStatusBar(); };
    check.SetCheckMark
        = [window = &window](bool on) { window->SetCheckforUpdatesAutomatically(on); };
    check.ShowMessage
        = [](const QString& text) { (void)ShowMessageDlg(text, mtInformation, { mbOK }, 0); };
    check.OpenUrl = OpenAddressOrShowIt;
    FVersionCheck = std::make_unique<TVersionCheck>(*FChecker, *FVersionSettings, std::move(check));
    // The two objects need each other, so the way back is set once both exist: the check got the
    // checker in its constructor, and the checker gets a plain pointer here.
    FChecker->SetCheck(FVersionCheck.get());
    // Answers false as long as there is no version check.
    env.IsUpgradeMode = [this] { return FVersionCheck && FVersionCheck->UpgradeMode(); };
    controller->Messages().Handlers().IsUpgradeMode = env.IsUpgradeMode;
    env.FormShow.CheckLastVersion = [this] {
        if (FVersionCheck)
            FVersionCheck->CheckLastVersion();
    };
}
