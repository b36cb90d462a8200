#include "source/app/ui/UStartupUI.h"

#include "source/app/UFormatSettings.h"
#include "source/app/UHandOverQueue.h"
#include "source/app/UParamImports.h"
#include "source/app/UProgramVersion.h"
#include "source/app/UStartupServices.h"
#include "source/app/UStartupTips.h"
#include "source/app/USheetListCore.h"
#include "source/app/ui/UOrdanixApplication.h"
#include "source/app/ui/USettingsCommands.h"
#include "source/app/ui/UOnlineCommands.h"
#include "source/app/ui/USharingCommands.h"
#include "source/app/ui/USheetCommandsRun.h"
#include "source/app/ui/UStatisticsRun.h"
#include "source/app/ui/USheetExportDialogs.h"
#include "source/app/ui/USemioSheetsGUIServices.h"
#include "source/app/ui/USheetFileDialogs.h"
#include "source/app/ui/UFacebookPosting.h"
#include "source/app/ui/UShellOpen.h"
#include "source/app/ui/UTipDialog.h"
#include "source/app/ui/UTrayIcon.h"
#include "source/app/ui/UfrmAbout.h"

#include "platform/base/UException.h"
#include "platform/i18n/Gettext.h"
#include "platform/shell/QuitOnSignal.h"
#include "platform/shell/SingleInstance.h"
#include "source/db/ui/UfrmSyncComparer.h"
#include "source/sheets/USheetDBRecords.h"
#include "source/symbols/UCustomSemios.h"
#include "source/db/UDBConnectionFile.h"
#include "source/db/UDB_Synchronize.h"
#include "source/db/UDatabase.h"
#include "source/db/UDB_Settings.h"
#include "source/db/UOXUserInfo.h"
#include "source/db/UOrdanixGlobals.h"
#include "source/symbols/USemioCatalogueStartup.h"
#include "source/symbols/USemioSettingStoreDB.h"
#include "source/db/USettings.h"
#include "source/db/USettingsDB.h"
#include "source/db/USettingsDBAdmin.h"
#include "source/db/USettingsDBUser.h"
#include "source/db/UWindowsLoginUser.h"
#include "source/db/ui/UDBWdwState.h"
#include "source/db/ui/UDatabaseStartupUI.h"
#include "source/db/ui/UfrmSynchronization.h"
#include "source/symbols/ui/UImportUserSemiosGUI.h"
#include "source/sheets/package/USemioExportImport.h"
#include "source/symbols/UImportUserSemios.h"
#include "source/sheets/package/ui/UfrmSemioImport.h"
#include "source/db/USettingsUser.h"
#include "source/symbols/ui/USemioListCommands.h"
#include "source/symbols/ui/USymbolLibraryCommands.h"
#include "source/symbols/ui/UfrmManageCustomSemios.h"
#include "source/symbols/ui/UfrmCreateSemiopackage.h"
#include "source/symbols/ui/UfrmTranslateSemionames.h"
#include "source/symbols/ui/UfrmTranslationStatus.h"
#include "source/symbols/ui/UfrmSelectSymbolsSets.h"
#include "source/symbols/ui/UfrmSemioList.h"
#include "source/db/ui/UfrmUserLogin.h"
#include "source/db/ui/UfrmUserManager.h"
#include "source/online/UUtilsInternet.h"
#include "source/online/ui/UfrmOpenClipartBrowser.h"
#include "source/foundation/graphics/UBitmap32Utils.h"
#include "platform/files/SafeFile.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/UUtils.h"
#include "source/foundation/ui/print/UfrmPrintPreview.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/UUtilsForms.h"
#include "source/foundation/ui/UUtilsWindows.h"
#include "platform/i18n/languagecodes.h"
#include "platform/graphics/FontSubstitutions.h"
#include "source/drawing/UExtFonts.h"
#include "source/drawing/URegisterIconFonts.h"
#include "source/creator/UDrawObjRegistration.h"
#include "source/creator/ui/UDrawObjectsSemioUI.h"
#include "source/creator/ui/USemioCreatorOpen.h"
#include "source/creator/ui/USemioCreatorSemiosUI.h"
#include "source/sheets/USemioSheet.h"
#include "source/creator/ui/UfrmSemioCreatorWorkSpace.h"
#include "source/creator/ui/UfrmSemioPageInitialLayout.h"
#include "source/creator/UDrawObjStore.h"
#include "source/creator/UDrawObjects3.h"
#include "source/creator/USemioPage.h"
#include "source/creator/USemioPageHelper.h"
#include "source/board/UBoardPageServices.h"
#include "source/sheets/layout/ULayoutTemplateDynamic.h"
#include "source/creator/ui/UfrmBitmap32BackgroundPicker.h"
#include "source/sheets/layout/USemioCard.h"
#include "source/editforms/UEmojiOne.h"
#include "source/sheets/editor/USemioSheetInsertRules.h"
#include "source/sheets/output/USemioRenderServices.h"
#include "source/sheets/output/USemioSheetOutput.h"
#include "source/sheets/output/UUtilsWordAutomation.h"
#include "source/sheets/ui/controls/UfrmSemioClockColorSettings.h"
#include "source/sheets/ui/USheetServicesUI.h"
#include "source/sheets/ui/UfrmSemioSheet.h"
#include "source/sheets/ui/controls/UfrmColor32Picker.h"
#include "source/editforms/templates/ui/UfrmSemioCardLayout.h"
#include "source/editforms/templates/ui/UfrmSemioSheetWizard.h"
#include "source/editforms/templates/ui/UfrmLayoutTemplateManage.h"
#include "source/sheets/layout/ULayoutTemplateDBRecord.h"
#include "source/sheets/layout/ULayoutTemplates.h"
#include "source/sheets/editor/USemioSheetItemCommands.h"
#include "source/sheets/ui/settings/UFrameSettingsUserBorder.h"
#include "source/editforms/ui/UItemDialogControls.h"
#include "source/editforms/ui/UItemDialogs.h"
#include "source/symbols/USemios.h"
#include "source/symbols/USymbolSets.h"
#include "source/sheets/layout/UCalcExpress.h"
#include "source/sheets/USemioSheetDBStore.h"
#include "source/foundation/threads/UTimerThread.h"
#include "source/db/USettingsAdmin.h"
#include "source/board/UBoardAudio.h"
#include "source/board/ui/UBoardServices.h"
#include "source/board/ui/UfrmTextToSpeechTest.h"
#include "source/board/ui/UfrmBingoCardsGenerator.h"
#include "source/board/ui/UfrmRewardCard.h"
#include "source/board/ui/UfrmSemioBoard.h"
#include "source/app/UMainFormGUI.h"

#include <QDir>
#include <QApplication>
#include <QDebug>
#include <QPointer>
#include <QTimer>
#include <QDialog>
#include <QFileDialog>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaObject>
#include <QPageLayout>
#include <QScreen>
#include <QPrinter>
#include <QPrinterInfo>
#include <QThread>

#include <cstdio>
#include <optional>

// ---- printers, messages, instance ------------------------------------------------------------

QStringList TSystemPrinters::PrinterNames()
{
    return QPrinterInfo::availablePrinterNames();
}

void TSystemPrinters::ReadDefaultPrinterOrientation()
{
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    if (printer.isNull())
        throw Exception(QStringLiteral("There is no default printer."));
    QPrinter device(printer);
    (void)device.pageLayout().orientation();
}

void TStartupMessenger::ShowInstallationError(const QString& text)
{
    ShowMessageDlg(text, mtCustom, { mbOK }, 0);
}

void TStartupMessenger::ShowNotice(const QString& text)
{
    ShowMessageDlg(text, mtInformation, { mbOK }, 0);
}

void TStartupMessenger::ShowDatabaseError(const QString& prefix, const std::exception& error)
{
    ShowDatabaseErrorWithPrefix(prefix, error);
}

TSingleInstanceGuard::TSingleInstanceGuard() = default;
TSingleInstanceGuard::~TSingleInstanceGuard() = default;

TInstanceLock TSingleInstanceGuard::TakeLock(const QString& name)
{
    return CreateSingleInstanceMutex(name);
}

QString TSingleInstanceGuard::LockFolder() const
{
    return SingleInstanceFallbackDirectory();
}

THandOverResult TSingleInstanceGuard::HandOver(const QString& name, const QStringList& params)
{
    return ActivateOtherInstance(name, params);
}

void TSingleInstanceGuard::Listen(const QString& name, THandOverQueue& queue)
{
    FReceiver = std::make_unique<TSingleInstanceReceiver>();
    FReceiver->OnEnsureRestored = [&queue] { queue.RequestRestore(); };
    // A message's files go to the queue together, so that the import sees them as one.
    FReceiver->OnParams = [&queue](const QStringList& params) { (void)queue.AddParams(params); };
    FReceiver->Admit = [&queue](const QStringList& params) { return queue.HasRoomFor(params); };
    FReceiver->OnRefused = [](const QString& reason) {
        std::fprintf(
            stderr, "Ordanix: refused a message of another start: %s\n", qUtf8Printable(reason));
    };
    FReceiver->OnHandlerFailed = [](const QString& error) {
        std::fprintf(
            stderr, "Ordanix: a message of another start failed: %s\n", qUtf8Printable(error));
    };
    if (!FReceiver->Listen(name))
        std::fprintf(stderr, "Ordanix: later starts cannot reach this one (no socket)\n");
}

// ---- the main window's view of the program ---------------------------------------------------

namespace {

bool IsGroupLogonType(TWindowsLoginUserType type)
{
    return type == wlWindowsUserName || type == wlEnvironmentVar;
}

} // namespace

TMainCommandContext ProgramCommandContext()
{
    TMainCommandContext c;
    TSettings& settings = SettingsInstance();
    TSettingsUser& user = SettingsUserInstance();
    TWindowsLoginUser& logon = WindowsLoginUserInstance();
    const TWindowsLoginUserType logonType = logon.WindowsLoginUserType();
    c.ExpertMode = user.GetExpertMode() == emAdvanced;
    c.Administrator = IsLoggedinUserAdministrator();
    c.GroupMode = TOXUserInfoStrings::UseAsGroup();
    c.Rights = IsLoggedinUserAssigned() ? GetLoggedinUser().Rights() : TUserRights();
    c.Portable = settings.IsPortable();
    c.Developer = settings.IsDeveloper();
    c.AllowEditingPageLayouts = settings.GetAllowEditingPageLayouts();
    c.AllowDatabaseSave = logon.AllowDatabaseSave();
    c.WindowsLogonMode = IsGroupLogonType(logonType) || logonType == wlOfficeApplication;
    c.TranslatorAvailable = settings.IsTranslator()
        || QFileInfo::exists(
            GetLocaleDirectory() + QStringLiteral("/en/LC_MESSAGES/semionames.po"));
    c.NeverCheckVersion = SettingsAdminInstance().GetLastVersionNeverCheck();
    c.ShowSheetPreview = user.GetShowSheetPreview();
    c.ArasaacDownloadPending = IsDownloadPortableArasaacNeeded();
    return c;
}

bool IsDownloadPortableArasaacNeeded()
{
    // Portable: the ARASAAC set is still to be installed while its probe picture is missing.
    return SettingsInstance().IsPortable()
        && !QFileInfo::exists(QDir(SemioStartupPathsFromSettings().SemioDir)
                                  .filePath(QStringLiteral("ARASAAC Symbol Set/2239.png")));
}

QString DatabaseStatusText(const TOXConnectionInfo& info)
{
    return ConnectionTypeNames().at(std::size_t(info.ConnectionType)) + QStringLiteral(" (")
        + TDB_Interface::DatabaseConnectString(info) + u')';
}

TStatusTexts ProgramStatusTexts()
{
    TStatusTexts texts;
    if (IsLoggedinUserAssigned()) {
        QString user = GetLoggedinUser().Initials();
        TWindowsLoginUser& logon = WindowsLoginUserInstance();
        if (IsGroupLogonType(logon.WindowsLoginUserType())) {
            const QString name = logon.GetWindowsLoginUser();
            user += QStringLiteral("::")
                + (name.isEmpty() ? TWindowsLoginUser::GetNoUsername() : name);
        }
        texts.User = Delphi::Format(_("User: %s"), { user });
    }
    if (IsDB_InterfaceAssigned())
        texts.Database = DatabaseStatusText(GetDB_Interface().ConnectionInfo());
    texts.Version = VersionTextWithUpdateMark(SettingsInstance().GetOnlineVersion());
    return texts;
}

namespace {

// The semio board windows, the reward cards and the bingo cards. A link followed into a new
// board asks the controller, so that the board is closed with the others.
void InstallBoardCommands(TSemioSheetsGUIEnvironment& env, ISemioSheetsGUI& list)
{
    env.NewSemioBoard = []() -> QObject* {
        TSemioBoardEnvironment board = ProgramSemioBoardEnvironment();
        board.OpenInNewBoard = [](TSheetBase& sheet) {
            const std::shared_ptr<IMainFormGUI> main
                = IsMainFormGUIAssigned() ? GetMainFormGUI() : nullptr;
            if (TSemioSheetsGUIHelper* controller
                = main ? main->GetSemioSheetsGUIHelper() : nullptr)
                controller->SemioBoardOpenWithSheet(&sheet, false, EmptyGuoid);
        };
        return new TfrmSemioBoard(std::move(board));
    };
    env.ShowInSemioBoard = [](QObject* object, TSheetBase& sheet, const TGuoidString& backTo) {
        auto* board = qobject_cast<TfrmSemioBoard*>(object);
        if (!board)
            return;
        board->show();
        board->raise();
        board->activateWindow();
        board->ShowSheetBase(sheet, backTo);
    };
    auto* listWidget = dynamic_cast<QWidget*>(&list);
    env.ShowRewardCards
        = [listWidget] { TfrmRewardCard::Execute(listWidget ? listWidget->window() : nullptr); };
    env.ShowBingoGenerator = [&list, listWidget] {
        TfrmBingoCardsGenerator::ShowBingoGenerator(
            ProgramBingoEnvironment(list), listWidget ? listWidget->window() : nullptr);
    };
    // Semios dropped into the creator from a sheet of the list take that sheet's looks; a new
    // page's example layout takes the paper of the list's print preview. Both only while the
    // list lives.
    const QPointer<QObject> alive(dynamic_cast<QObject*>(&list));
    CreatorSemioServices().FindSemioSheet = [&list, alive](const TGuoidString& id) {
        return alive ? dynamic_cast<TSemioSheet*>(list.FindSheet(id)) : nullptr;
    };
    InitialLayoutPrintPreview().Document
        = [&list, alive]() { return alive ? list.GetPrintPreview() : nullptr; };
    InitialLayoutPrintPreview().Shown
        = [&list, alive] { return alive && list.GetShowPrintPreview(); };
    InitialLayoutPrintPreview().SetShown = [&list, alive](bool show) {
        if (!alive)
            return;
        if (auto* core = dynamic_cast<TSheetListCore*>(&list))
            core->RestorePrintPreview(show);
        else
            list.SetShowPrintPreview(show);
    };
}

// The controller of the running program.
std::unique_ptr<TSemioSheetsGUIHelper> CreateProgramController(
    ISemioSheetsGUI& list, ISemioSettingStore* semioStore)
{
    TSemioSheetsGUIEnvironment env;
    env.Store = dynamic_cast<TSemioSheetDBStore*>(SheetServices().Store);
    // A new sheet passes the new-sheet wizard unless the user or the command line switched it
    // off.
    env.Wizard = [](TSemioSheet& sheet, bool onlyWhenEnabled) {
        return ExecuteSemioSheetWizard(sheet, onlyWhenEnabled);
    };
    env.AskYesNo = [](const QString& question) { return AskYesNo(question); };
    // The chooser shows above the main window, which holds the list.
    auto* listWidget = dynamic_cast<QWidget*>(&list);
    auto chooser
        = std::make_shared<TSemioImportChooser>(listWidget ? listWidget->window() : nullptr);
    env.ImportChooser = [chooser]() -> ISheetImportChooser* { return chooser.get(); };
    InstallSheetExportDialogs(env);
    InstallSheetCommandDialogs(env);
    InstallWordInsertCommands();
    env.StoreLibraryChanges
        = [] { StoreSemioCatalogueChanges([](const QString&) { return false; }); };
    env.Timer = &TimerThreadInstance();
    env.IsTerminating = [] { return QCoreApplication::closingDown(); };
    TFormShowHooks& show = env.FormShow;
    show.PortableMode = SettingsInstance().IsPortable();
    show.DeveloperMode = SettingsInstance().IsDeveloper();
    show.TemplateForceRenew = SettingsInstance().ForceRenewTemplates();
    // The portable warning is shown once per user.
    show.PortableWarningShown = [] {
        return IsLoggedinUserAssigned()
            && SettingsGetBoolean(GetDB_Interface(), QStringLiteral("PortableWarningShown"),
                GetLoggedinUser().ID(), EmptyGuoid, false);
    };
    show.SetPortableWarningShown = [] {
        if (IsLoggedinUserAssigned())
            (void)SettingsSetBoolean(GetDB_Interface(), QStringLiteral("PortableWarningShown"),
                GetLoggedinUser().ID(), EmptyGuoid, true);
    };
    show.IsDownloadPortableArasaacNeeded = IsDownloadPortableArasaacNeeded;
    env.InitialTemplatesDir = [] { return SettingsInstance().GetInitialTemplatesDir(); };
    show.ShowMessage
        = [](const QString& text) { (void)ShowMessageDlg(text, mtInformation, { mbOK }, 0); };
    show.ShowStartupTips = [] {
        ShowStartupTips(SettingsUserInstance(), ProgramAddresses(),
            [](const QStringList& tips, bool showAtStart) {
                TTipDialog dialog;
                dialog.Tips = tips;
                dialog.ShowAtStart = showAtStart;
                dialog.Execute(QApplication::activeWindow());
                return dialog.ShowAtStart;
            });
    };
    env.MustImportOlderVersion = MustImportOlderVersion;
    env.OlderVersionSheetFile = [] { return SettingsInstance().GetSemioSheetFile(); };
    env.OlderVersionImported = [] {
        SaveOlderVersionImportInfo(
            TDB_Interface::DatabaseConnectString(GetDB_Interface().ConnectionInfo()),
            Delphi::Now());
    };
    env.CustomSemioChanged = [] {
        const auto& open = CustomSemioCreatorServices().OpenSemio;
        const TCustomSemio* semio = open ? open() : nullptr;
        return semio && semio->Changed();
    };
    env.SaveCustomSemio = [] {
        if (const auto& save = CustomSemioCreatorServices().SavePending)
            save();
    };
    env.EmptyPhotoDirOnClose
        = [] { return SettingsAdminInstance().GetLargeNetworkEmptyPhotoDir(); };
    env.PhotoDir = [] { return SettingsInstance().GetSemioPhotoDir(); };
    env.Login = [] { return LoginUser(false); };
    env.UserSwitched = [semioStore] {
        if (IsMainFormGUIAssigned())
            GetMainFormGUI()->UpdateStatusBar();
        // The semio names in the new user's languages, his favourites and hidden semios.
        ReloadSemioCatalogue(semioStore);
    };
    env.ShowUserManager = [] { ShowUserManager(QApplication::activeWindow()); };
    env.ReloadLayoutTemplates = [listWidget] {
        if (TDB_Storage* storage = LayoutTemplateListServices().Storage
                ? LayoutTemplateListServices().Storage()
                : nullptr)
            GetLayoutTemplates().Load(*storage);
        if (auto* window
            = qobject_cast<TfrmSemioSheets*>(listWidget ? listWidget->window() : nullptr))
            window->RefillLayoutTemplateLists();
    };
    InstallBoardCommands(env, list);
    return std::make_unique<TSemioSheetsGUIHelper>(list, std::move(env));
}

} // namespace

TBingoEnvironment ProgramBingoEnvironment(ISemioSheetsGUI& list)
{
    TBingoEnvironment bingo;
    bingo.FindSheet = [&list](const TGuoidString& id) { return list.FindSheet(id); };
    bingo.AddSheet
        = [&list](std::unique_ptr<TSheetBase> sheet) { list.AddSheet(std::move(sheet)); };
    bingo.SelectSheet = [&list](const TGuoidString& id) { list.SelectSheet(id); };
    bingo.OpenSheets = [&list] {
        QList<TSheetBase*> sheets;
        list.FillSheetList(sheets, false, false);
        return sheets;
    };
    return bingo;
}

TMainWindowServices ProgramMainWindowServices(ISemioSettingStore* semioStore)
{
    TMainWindowServices s;
    s.SheetTreeContext = ProgramSheetTreeContext();
    s.SheetListHooks.ShowSemios = [] { (void)TfrmSemioList::ShowList(); };
    s.SheetListHooks.ShowFavourites = [] { (void)TfrmSemioList::ShowListFavourites(); };
    s.SheetListHooks.ExpertMode
        = [] { return SettingsUserInstance().GetExpertMode() == emAdvanced; };
    s.SheetListHooks.DeveloperMode = [] { return SettingsInstance().IsDeveloper(); };
    s.SheetListHooks.ShowError = [](const std::exception& e) { ShowCommandError(e); };
    s.ShowError = [](const std::exception& e) { ShowCommandError(e); };
    s.CreateController
        = [semioStore](ISemioSheetsGUI& list) { return CreateProgramController(list, semioStore); };
    s.CommandContext = ProgramCommandContext;
    s.StatusTexts = ProgramStatusTexts;
    s.ConnectionLost
        = [] { return IsDB_InterfaceAssigned() && GetDB_Interface().ConnectionState().Lost(); };
    s.RetryConnection = [] {
        if (IsDB_InterfaceAssigned())
            (void)GetDB_Interface().RetryConnection();
    };
    s.UserActed = [] {
        if (IsDB_InterfaceAssigned())
            GetDB_Interface().ConnectionState().UserActed();
    };
    s.ShowSemios = [] { (void)TfrmSemioList::ShowList(); };
    s.ShowSemiosNewWindow = [] { (void)TfrmSemioList::ShowListNewWindow(); };
    s.ShowFavourites = [] { (void)TfrmSemioList::ShowListFavourites(); };
    s.ShowSynchronization = [] {
        if (IsDB_InterfaceAssigned())
            ShowSynchronizationWizard(GetDB_Interface(), QApplication::activeWindow());
    };
    s.SetExpertMode = [](bool expert) {
        SettingsUserInstance().SetExpertMode(expert ? emAdvanced : emBeginner);
    };
    s.SetShowSheetPreview = [](bool show) { SettingsUserInstance().SetShowSheetPreview(show); };
    s.SwitchOnAllTips = [] { SetAllStartupTips(SettingsUserInstance(), true); };
    s.ShowAbout = [] { TfrmAbout::Execute(QApplication::activeWindow()); };
    s.ShowVersionInformation = [] { OpenAddressOrShowIt(ProgramAddresses().VersionInformation); };
    // The symbol library's windows and tools.
    const auto active = [] { return QApplication::activeWindow(); };
    s.Commands[TMainCommand::SettingsUserSemios]
        = [semioStore, active] { ShowUserSemiosWindow(semioStore, false, active()); };
    s.Commands[TMainCommand::SettingsNetworkSemios]
        = [semioStore, active] { ShowUserSemiosWindow(semioStore, true, active()); };
    s.Commands[TMainCommand::SettingsCustomTranslations]
        = [semioStore, active] { ShowCustomTranslationsWindow(semioStore, active()); };
    s.Commands[TMainCommand::WindowsCategoryList] = [] { ShowCategoryListWindow(); };
    s.Commands[TMainCommand::FileImportSymbolSetPackage]
        = [semioStore, active] { ImportSymbolSetPackageDialog(semioStore, active()); };
    s.Commands[TMainCommand::DevelopCreateSemionamesPot] = [] { WriteSemioNamesTemplate(); };
    s.Commands[TMainCommand::DevelopCreateSemioPackage]
        = [semioStore, active] { ShowCreateSemioPackageWindow(semioStore, active()); };
    s.Commands[TMainCommand::DevelopMergeSemioPackage]
        = [semioStore] { MergeSemioPackageCommand(semioStore); };
    s.Commands[TMainCommand::FileTranslateSemionames]
        = [active] { ShowTranslateSemionamesWindow(active()); };
    s.Commands[TMainCommand::HelpTranslationStatus]
        = [active] { ShowTranslationStatusWindow(active()); };
    s.Commands[TMainCommand::DevelopDumpSymbolPackage]
        = [active] { DumpSymbolSetPackageDialog(active()); };
    s.Commands[TMainCommand::SettingsLayoutTemplates] = [active] {
        ExecuteLayoutTemplateManage(active());
        // Open editors offer the templates as they are now.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<TfrmSemioSheets*>(widget))
                window->RefillLayoutTemplateLists();
    };
    s.Commands[TMainCommand::CreatorManage] = [active] { ShowManageCustomSemios(active()); };
    s.Commands[TMainCommand::CreatorNew] = [] { (void)NewCustomSemio(nullptr); };
    s.Commands[TMainCommand::DevelopSpeechTest]
        = [active] { (void)TfrmTextToSpeechTest::Execute(active()); };
    InstallSettingsCommands(s, semioStore);
    return s;
}

// ---- the start-up ----------------------------------------------------------------------------

namespace {

// The interface language before anyone logged in: the system's, when it is translated.
void StartLanguage()
{
    SetForceBiDiRightToLeft(SettingsInstance().ForceBiDiRightToLeft());
    QString code = QLocale::system().name();
    const QStringList installed = GetInstalledLanguages("default");
    if (!installed.contains(code))
        code = code.left(2);
    if (!installed.contains(code))
        code = QStringLiteral("en");
    UseLanguage(code);
    ApplyLanguageDirection(code);
}

// The language of the user settings (this computer's before a login, the user's after it),
// when it is one the program has.
void ApplySettingsLanguage()
{
    const QString code = SettingsUserInstance().GetLanguage();
    if (code.isEmpty() || !GetInstalledLanguages("default").contains(code))
        return;
    UseLanguage(code);
    ApplyLanguageDirection(code);
}

// The program-wide settings come from the database once it is open; user and administrator
// settings are read again whenever another user logs in.
void InstallDatabaseSettings()
{
    SetSettingsInstance(std::make_unique<TSettingsDB>(TProgramEnvironment::FromProcess()));
    TLoggedinUserHooks hooks;
    hooks.ClearReadCaches = [] {
        if (auto* user = dynamic_cast<TSettingsDBUser*>(&SettingsUserInstance()))
            user->LoggedinUserChanged();
        SettingsAdminInstance().ClearReadStatus();
    };
    SetLoggedinUserHooks(std::move(hooks));
    (void)SetCustomSemioQuestion([](const QString& message) { return AskYesNoCancel(message); });
}

// Pictures that cannot be read and failed uploads are told to the user in the message dialog.
// Both can happen in worker threads: the dialog is then shown by the GUI thread.
void InstallErrorDisplays()
{
    const auto show = [](const QString& message) {
        const auto display = [message] { ShowMessageDlg(message, mtError, { mbOK }, 0); };
        if (QThread::currentThread() == qApp->thread())
            display();
        else
            QMetaObject::invokeMethod(qApp, display, Qt::QueuedConnection);
    };
    (void)SetPictureErrorHandler(show);
    SetInternetErrorReporter(show);
}

// The semio catalogue of the library beside the program, with the packages and hidden semios
// of the database and the custom semios; the symbol set dialog then lists the sets present on
// this computer. A missing library is told, and the program goes on.
void StartSemioLibrary(std::unique_ptr<TDBSemioSettingStore>& store)
{
    store = std::make_unique<TDBSemioSettingStore>(GetDB_Interface());
    // The administrator's settings list the library's categories, and the descriptions of the
    // category groups name the groups' categories from the first load on.
    InstallCategoryKeywords();
    try {
        SettingsAdminInstance().ApplyCategoryGroupTranslations();
    } catch (const Exception& e) {
        qWarning().noquote() << "The names of the category groups were not applied:" << e.Message();
    }
    QString message;
    if (!StartSemioCatalogue(SemioStartupPathsFromSettings(), store.get(), message))
        ShowMessageDlg(message, mtWarning, { mbOK }, 0);
    if (const QString notice = SettingsInstance().TakeEarlierDataNotice(); !notice.isEmpty())
        ShowMessageDlg(notice, mtInformation, { mbOK }, 0);
    // Archives and folders dropped on the browser extend the user's package in the database.
    InstallSymbolSetImport(store.get());
    (void)SetSymbolSetListFiller([] {
        TSymbolSetList sets;
        FillSymbolSetList(sets, false, true, true);
        QList<TSymbolSetRow> rows;
        for (const TSymbolSetListEntry& entry : sets)
            rows.append({ entry.Name, entry.Number });
        return rows;
    });
}

// What lives from the start to the shutdown.
struct TRunState
{
    std::unique_ptr<TQuitOnSignal> QuitOnSignal;
    std::unique_ptr<TDBSemioSettingStore> SemioStore;
    std::unique_ptr<TStartupServices> Services;
    std::unique_ptr<TOnlineServicesRun> Online;
    std::unique_ptr<TSharingServicesRun> Sharing;
    std::unique_ptr<TStatisticsRun> Statistics;
    std::unique_ptr<TfrmSemioSheets> MainWindow;
    // Files of a second start: imported through the chooser above the main window.
    std::unique_ptr<TSemioImportChooser> ImportChooser;
    std::unique_ptr<TParamImports> ParamImports;
};

void ShutDown(TRunState& run)
{
    run.ParamImports.reset();
    run.ImportChooser.reset();
    UninstallSemioSheetsGUIServices();
    run.MainWindow.reset();
    // The cloud jobs went with the window; the cloud status and the transfers go now.
    run.Online.reset();
    run.Sharing.reset();
    run.Statistics.reset();
    // The music, speech and sound threads end here, before the application object.
    UninstallBoardServices();
    ShutDownBoardAudio();
    // The browser windows listen to the catalogue: they go before it.
    (void)CloseSemioBrowsers();
    SetWindowStateFactory({});
    (void)SetSymbolSetListFiller({});
    InstallSymbolSetImport(nullptr);
    SetCategoryKeywords(nullptr);
    StopSemioCatalogue([](const QString& question) { return AskYesNo(question); });
    run.SemioStore.reset();
    run.Services.reset();
    FreeLoggedinUser();
    SetSettingsUserInstance(nullptr);
    SetSettingsAdminInstance(nullptr);
    CloseStartupDatabase();
    ResetOrdanixGlobals();
    SetLoggedinUserHooks({});
    (void)SetCustomSemioQuestion({});
    (void)SetSyncPreviewProvider({});
    LayoutTemplateListServices() = {};
    FreeLayoutTemplateLists();
    (void)SetPictureErrorHandler({});
    SetInternetErrorReporter({});
    run.QuitOnSignal.reset();
}

} // namespace

namespace {

// The editor opens the item dialogs by kind: for Properties, and for a new item when its kind
// has a dialog (otherwise the new item keeps its starting values). The colour picker offers
// the administrator's colour list.
void InstallItemDialogs()
{
    TSemioSheetEditorServices& editor = SemioSheetEditorServices();
    editor.EditItem = [](QWidget* owner, TSemioSheetItemEdit& item) {
        TItemDialogValues values { item.Nr, item.Title, item.ExtraInfo, item.ExtraInfoEx, item.Font,
            {} };
        if (item.KeptPicture) {
            values.KeptPicture = std::make_unique<TOXBitmapInfo>();
            values.KeptPicture->Assign(*item.KeptPicture);
        }
        if (!ExecuteItemDialog(owner, values))
            return false;
        item = { values.Nr, values.Title, values.ExtraInfo, values.ExtraInfoEx, values.Font,
            std::move(values.KeptPicture) };
        return true;
    };
    editor.EditNewItem = [](QWidget* owner, TSemioSheetItemEdit& item) {
        if (!HasItemDialog(item.Nr))
            return true;
        TItemDialogValues values { item.Nr, item.Title, item.ExtraInfo, item.ExtraInfoEx, item.Font,
            {} };
        if (!ExecuteNewItemDialog(owner, values))
            return false;
        item.Title = values.Title;
        item.ExtraInfo = values.ExtraInfo;
        item.ExtraInfoEx = values.ExtraInfoEx;
        item.Font = values.Font;
        item.KeptPicture = std::move(values.KeptPicture);
        return true;
    };
    // Kinds whose dialog is not there yet cannot be inserted or edited.
    editor.HasItemDialog = [](int kind) { return HasItemDialog(kind); };
    editor.SheetWizard
        = [](QWidget*, TSemioSheet& sheet) { return ExecuteSemioSheetWizard(sheet, false, false); };
    editor.EditSemioCardLayout = ExecuteSemioCardLayout;
    // A new page of the creator may start from the wizard's example layout.
    InitialLayoutWizard()
        = [](QWidget*, TSemioSheet& sheet) { return ExecuteSemioSheetWizard(sheet, false, true); };
    // The item dialogs name semios by the catalogue's titles.
    TItemDialogServices dialogs;
    dialogs.InCatalogue = [](int nr) { return TSemios::IndexOfId(GlobalSemios(), nr) >= 0; };
    dialogs.SemioTitle = [](int nr) {
        const int index = TSemios::IndexOfId(GlobalSemios(), nr);
        return index < 0 ? QString() : GlobalSemios()->GetSemio(index).Title;
    };
    // "Select Semio..." of the semio dialog: the browser's chooser (it answers the number it
    // was given when cancelled).
    dialogs.SelectSemio = [](QWidget* owner, int& nr) {
        const int picked = TfrmSemioList::SelectSemio(nr, false, owner);
        if (picked == nr)
            return false;
        nr = picked;
        return true;
    };
    // The timer dialog's link opens the page the program's settings name.
    dialogs.TimeTimerInfoUrl = [] { return ProgramAddresses().TimeTimerInfo; };
    // The photo dialog's clip art: the browser's chosen picture under its cleaned name.
    dialogs.BrowseClipart = [](QWidget*, QString& name, QImage& picture) {
        TfrmOpenClipartBrowser& browser = ClipartBrowserInstance();
        if (ExecDialog(browser) != QDialog::Accepted || !browser.ClipartPNG())
            return false;
        name = browser.ClipartFileName();
        picture = *browser.ClipartPNG();
        return true;
    };
    // "Create Custom Semio" of "Adjust Semio": the picture as shown opens in the creator.
    dialogs.NewCustomSemioFromBitmap
        = [](QWidget*, const QImage& picture, const QString& title, const QString& categories) {
              TBitmap32 bitmap;
              bitmap.AssignImage(picture);
              (void)NewCustomSemioFromBitmap(bitmap, title, categories);
          };
    SetItemDialogServices(std::move(dialogs));
    editor.EditClockColors = EditClockColorSettings;
    editor.EditBorderSettings = [](QWidget* owner, TItemBorder& border, bool& onlySelection) {
        return EditItemBorderSettings(owner, border.On, border.Width, border.Round, border.Style,
            border.Color, onlySelection);
    };
}

// The board's view of a free-layout page: the page's objects scaled into the board's
// picture, without empty slots.
class TBoardPageView final : public IBoardPageView
{
public:
    TBoardPageView(TSemioPage& page, QSize size, QString& error)
    {
        TStoreReadReport report;
        (void)FHelper.LoadSemioPageIntoImage(page, &report);
        error = report.Messages.join(u'\n');
        FHelper.HideEmptySemios();
        const int width = std::max(FHelper.WorkspaceSizeX(), 1);
        FHelper.Layers().SetViewport(double(size.width()) / width, QPoint());
        FHelper.Layers().PrepareToPaint();
    }
    [[nodiscard]] TColor32 Background() const override
    {
        return FHelper.GetDrawObjectMetaData().BackgroundColor32();
    }
    void Paint(QPainter& painter) const override { FHelper.Layers().Paint(painter); }
    [[nodiscard]] QString ActionAt(QPointF point) const override
    {
        TLayerCollection& layers = FHelper.Layers();
        for (int i = layers.Count() - 1; i >= 0; --i) {
            auto* object = dynamic_cast<TDrawObjLayerBase*>(&layers.Items(i));
            if (!object || !object->Visible() || dynamic_cast<TDrawObjectMetaData*>(object))
                continue;
            if (!object->SemioExtraInfoEx().isEmpty() && object->HitTest(point))
                return object->SemioExtraInfoEx();
        }
        return {};
    }

private:
    mutable TSemioPageHelperImage FHelper;
};

// Pages on the board and the bingo cards' page layouts.
void InstallBoardPageServices()
{
    TBoardPageServices& board = BoardPageServices();
    board.CreateView = [](IStoredSemioPage& stored, QSize size,
                           QString& error) -> std::unique_ptr<IBoardPageView> {
        auto* page = dynamic_cast<TSemioPage*>(&stored.Sheet());
        if (!page)
            return nullptr;
        page->CheckFullLoad();
        return std::make_unique<TBoardPageView>(*page, size, error);
    };
    board.SheetToPages = [](TSemioSheet& sheet, TLayoutTemplatePage& layout) {
        auto* page = layout.SemioPage() ? dynamic_cast<TSemioPage*>(&layout.SemioPage()->Sheet())
                                        : nullptr;
        if (!page)
            return std::vector<std::unique_ptr<TSheetBase>>();
        return SemioSheetToSemioPages(sheet, *page);
    };
}

} // namespace

std::shared_ptr<TDB_Storage> LayoutTemplateStorage(TDB_Interface& db)
{
    auto storage = std::make_shared<TDB_Storage>(db);
    RegisterLayoutTemplateRecords(*storage);
    // Page templates are semio pages: without their record the list finds none.
    RegisterSheetRecords(*storage, SemioPageFactory());
    return storage;
}

void InstallWindowStates()
{
    SetWindowStateFactory(
        [](QWidget& form, const QString& section) { (void)CreateWdwState(&form, section); });
}

void RememberMainWindowPlace(QWidget& window)
{
    // The first start fills the screen: the child windows (a sheet editor with every control
    // of an advanced user, the creator) show whole side by side. Restored, the window keeps
    // most of the screen.
    if (const QScreen* screen = window.screen()) {
        const QSize room = screen->availableGeometry().size();
        window.resize(
            QSize(room.width() * 9 / 10, room.height() * 9 / 10).expandedTo(window.minimumSize()));
    }
    CreateWdwState(window, QStringLiteral("frmSemioSheets"));
    // Later starts open it as it was left, maximised again when it was closed maximised.
    if (auto* state = window.findChild<TDBWdwState*>(QString(), Qt::FindDirectChildrenOnly)) {
        state->SetIgnoreState(false);
        state->SetFirstState(TDBWdwState::wsMaximized);
    }
}

void InstallProgramSheetServices()
{
    InstallSemioSheetOutput();
    // Sheets print through page templates, pages show on the board and make bingo cards.
    InstallSemioPageTemplates();
    InstallBoardPageServices();
    SemioCreatorWindowServices().ChooseClipart = [](QWidget*) -> std::optional<TBitmap32> {
        TfrmOpenClipartBrowser& browser = ClipartBrowserInstance();
        if (ExecDialog(browser) != QDialog::Accepted || !browser.ClipartPNG())
            return std::nullopt;
        TBitmap32 picture;
        picture.AssignImage(*browser.ClipartPNG());
        return picture;
    };
    InstallSemioRenderServices();
    // The print previews' save dialogs start where the user last saved from one.
    SetPrintPreviewFolders(
        { [] { return SettingsInstance().GetLastSaveFolder(QStringLiteral("print")); },
            [](const QString& folder) {
                SettingsInstance().SetLastSaveFolder(QStringLiteral("print"), folder);
            } });
    // The layout templates users made live in the database beside the built-in ones.
    auto templates = LayoutTemplateStorage(GetDB_Interface());
    LayoutTemplateListServices().Storage = [templates] { return templates.get(); };
    try {
        GetLayoutTemplates().Load(*templates);
        // A start that imports the older version stores the templates of its file too.
        if (MustImportOlderVersion())
            (void)GetLayoutTemplates().Load(
                SettingsInstance().GetLayoutTemplatesFile(), templates.get());
    } catch (const Exception& e) {
        // The built-in templates stay usable; the sheets keep their template ids.
        qWarning().noquote() << "The stored layout templates cannot be read:" << e.Message();
    }
    // Card previews draw their margin glyphs in the icon fonts.
    SemioCardServices().GlyphOfName = [](const QString& name, QString& fontName, char32_t& c) {
        const char16_t unicode = ExtFontRegistry().GetUnicodeOfName(name);
        if (unicode == 0)
            return false;
        fontName = ExtFontRegistry().GetFontNameOfName(name);
        c = unicode;
        return true;
    };
    InstallSemioSheetEditor();
    InstallSheetPackaging();
    // The synchronisation's conflict dialog shows sheets as they print.
    (void)SetSyncPreviewProvider(StoredRecordPreview);
    InstallSheetServicesUI();
    InstallFacebookPosting(DatabaseSettingReader(GetDB_Interface()));
    InstallEmojiCatalogue(SettingsInstance().ProgramDir() + QStringLiteral("emoji/"));
    SemioListSheetServices().CreateValidSemioExtraInfo
        = [](ISemioListSheet& sheet, QString& extraInfo, QString& extraInfoEx) {
              CreateValidSemioExtraInfo(dynamic_cast<TSheetBase*>(&sheet), extraInfo, extraInfoEx);
          };
    SemioListSheetServices().ExecuteBackgroundPicker
        = [](QWidget* owner, const TBitmap32& picture, TColor32& color, int& tolerance,
              std::vector<QPoint>& fillPoints) {
              TBackgroundPickerValues values { color, tolerance, fillPoints };
              if (!ExecuteBitmap32BackgroundPicker(owner, picture, values))
                  return false;
              color = values.Color32;
              tolerance = values.Tolerance;
              fillPoints = values.FillPositions;
              return true;
          };
    TSettingsUserHooks hooks = SettingsUserHooks();
    hooks.NewInsertInfoText = NewInsertInfoText;
    SetSettingsUserHooks(std::move(hooks));
    InstallItemDialogs();
    // After the item dialogs: the board adds the actions dialog to their services.
    InstallBoardServices();
    InstallDrawObjectsSemioUI();
}

namespace {

// Marks that the notice of a missing printer was shown, in the user's configuration folder:
// the check runs before the database opens.
QString PrinterNoticeMarker()
{
    const QString config = TProgramEnvironment::FromProcess().ConfigDir;
    return config.isEmpty() ? QString() : config + QStringLiteral("Ordanix/printer-notice-shown");
}

bool PrinterNoticeShown()
{
    const QString marker = PrinterNoticeMarker();
    return !marker.isEmpty() && QFileInfo::exists(marker);
}

void SetPrinterNoticeShown(bool shown)
{
    const QString marker = PrinterNoticeMarker();
    if (marker.isEmpty())
        return;
    if (!shown) {
        (void)QFile::remove(marker);
        return;
    }
    // Failures are passed over: the notice then comes again at the next start.
    (void)QDir().mkpath(QFileInfo(marker).path());
    QFile file(marker);
    (void)file.open(QIODevice::WriteOnly);
}

} // namespace

TParamImportHooks ProgramParamImportHooks(
    std::function<ISheetImportChooser*()> chooser, ISemioSettingStore* semioStore)
{
    TParamImportHooks hooks;
    hooks.ImportUserSemiosFile = [semioStore](const QString& file) {
        ImportUserSemiosFile(file, ImportContextFromSettings(semioStore));
    };
    hooks.Chooser = std::move(chooser);
    hooks.ShowError = ShowErrorMessage;
    return hooks;
}

std::unique_ptr<TParamImports> StartParamImports(
    TfrmSemioSheets& window, THandOverQueue& queue, TParamImportHooks hooks)
{
    auto imports = std::make_unique<TParamImports>(queue, std::move(hooks));
    if (TSemioSheetsGUIHelper* controller = window.Controller()) {
        std::function<bool()>& login = controller->Environment().Login;
        // A file imported while the login is open would go to the user who is leaving, and
        // leave the list with him.
        login = [imports = QPointer<TParamImports>(imports.get()), login = std::move(login)] {
            std::optional<TParamImports::THold> hold;
            if (imports)
                hold.emplace(*imports);
            return login && login();
        };
    }
    return imports;
}

TStartupResult RunOrdanix(TOrdanixApplication& app)
{
    TRunState run;
    TSystemPrinters printers;
    TStartupMessenger messenger;
    TSingleInstanceGuard guard;
    THandOverQueue handOver;

    TStartupCollaborators c;
    c.ProgramDir = TProgramEnvironment::FromProcess().ProgramDir;
    c.LocaleDir = GetLocaleDirectory();
    c.Arguments = QCoreApplication::arguments().mid(1);
    c.Initialisation = &ProgramInitialisation();
    c.Registrations.RegisterIconFonts = RegisterIconFonts;
    c.Registrations.RegisterDrawObjectsSemioClasses = RegisterDrawObjectsSemioClasses;
    c.Registrations.RegisterDrawObjects3Classes = RegisterDrawObjects3Classes;
    c.Registrations.RegisterDrawObjClasses = RegisterDrawObjClasses;
    c.Registrations.InstallFontSubstitutions = InstallFontSubstitutions;
    c.Registrations.CreateFormulaEvaluator = CreateFormulaEvaluator;
    c.InstanceGuard = &guard;
    c.Printers = &printers;
    c.PrinterNoticeShown = PrinterNoticeShown;
    c.SetPrinterNoticeShown = SetPrinterNoticeShown;
    c.Messenger = &messenger;
    c.HandOver = &handOver;
    c.FixFormats = FixFormatSettings;
    c.PrepareTranslation = [] {
        InstallErrorDisplays();
        InstallDatabaseSettings();
        StartLanguage();
        QApplication::setApplicationName(QStringLiteral("Ordanix"));
    };
    c.OpenDatabase = [] {
        InstallDatabaseStartupUI();
        try {
            OpenStartupDatabase();
        } catch (const TDatabaseResetIdDone&) {
            return TDatabaseOpening::IdReset;
        }
        return TDatabaseOpening::Opened;
    };
    c.DatabaseOpened = [&run] {
        // Asked to stop by the system (logout, shutdown, a terminal): the windows close and
        // the usual shutdown runs. Installed once the database engine is loaded, whose own
        // handlers would only drop the connections and leave the program running.
        run.QuitOnSignal = std::make_unique<TQuitOnSignal>([] {
            // A dialog asked for after this would wait for a user who is leaving: changed
            // sheets are stored, other dialogs are closed.
            (void)SetDialogRunner(AnswerDialogAtSystemStop);
            QApplication::closeAllWindows();
            QApplication::quit();
        });
        InstallWindowsLoginRightsEnvironment();
        // Work folders of imports and exports, and temporary files, that a crash or a kill
        // left behind.
        RemoveLeftoverWorkFolders();
        RemoveTempFilesOfGoneRuns(GetTempDirectory());
        // The login makes the user's settings, which take the board's default sounds.
        InstallBoardSettingsHooks();
    };
    c.ApplyComputerLanguage = ApplySettingsLanguage;
    c.LoadConfigFileSemioDir = ::LoadConfigFileSemioDir;
    c.SetApplicationTitle = [] { QApplication::setApplicationDisplayName(_("Ordanix")); };
    c.Login = [] { return LoginUser(true); };
    c.AfterLogin = [&run] {
        ApplySettingsLanguage();
        TDB_Interface::SetConnectionInfoTypeNames();
        run.Services = std::make_unique<TStartupServices>(
            GetDB_Interface(), DatabaseSettingReader(GetDB_Interface()));
        run.Online = std::make_unique<TOnlineServicesRun>();
        run.Sharing = std::make_unique<TSharingServicesRun>();
        run.Statistics = std::make_unique<TStatisticsRun>();
        StartSemioLibrary(run.SemioStore);
        InstallWindowStates();
        TfrmSemioList::SetWindowSetup([](TfrmSemioList& form) { InstallSemioListCommands(form); });
        InstallProgramSheetServices();
    };
    // The program's own command line is imported like a second start's, once the main window
    // shows.
    const QStringList arguments = c.Arguments;
    c.ShowMainWindow = [&run, &handOver, arguments] {
        TMainWindowServices services = ProgramMainWindowServices(run.SemioStore.get());
        if (run.Online)
            run.Online->InstallCommands(services);
        if (run.Sharing)
            run.Sharing->InstallCommands(services);
        if (run.Statistics)
            run.Statistics->InstallCommands(services);
        TSheetCommandsRun().InstallCommands(services);
        run.MainWindow = std::make_unique<TfrmSemioSheets>(std::move(services));
        TfrmSemioSheets* window = run.MainWindow.get();
        if (run.Online)
            run.Online->InstallController(*window, run.SemioStore.get());
        if (run.Sharing)
            run.Sharing->InstallController(*window);
        if (run.Statistics)
            run.Statistics->InstallController(*window);
        InstallSemioSheetsGUIServices(*window);
        if (TSemioSheetsGUIHelper* controller = window->Controller()) {
            controller->RememberPhotoDirFiles();
            controller->LoadFirstTime();
        }
        if (!IsMainFormGUIAssigned())
            SetMainFormGUI(std::make_shared<TMainFormGUIAdapter>(window));
        RememberMainWindowPlace(*window);
        QObject::connect(
            window, &TfrmSemioSheets::Closed, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        QObject::connect(
            &handOver, &THandOverQueue::RestoreRequested, window, &TfrmSemioSheets::BringToFront);
        run.ImportChooser = std::make_unique<TSemioImportChooser>(window);
        run.ParamImports = StartParamImports(*window, handOver,
            ProgramParamImportHooks(
                [&run]() -> ISheetImportChooser* { return run.ImportChooser.get(); },
                run.SemioStore.get()));
        // The main window's first show hands the command line to the import, which queues
        // each file and takes it through the import chooser.
        if (TSemioSheetsGUIHelper* controller = window->Controller()) {
            TFormShowHooks& show = controller->Environment().FormShow;
            show.Parameters = arguments;
            show.HandleParam = [&run](const QString& param) {
                if (run.ParamImports)
                    run.ParamImports->HandleParam(param);
            };
        }
        // The tray icon belongs to the window; the controller's notes show as its balloons.
        auto* tray = new TTrayIcon(*window);
        if (TSemioSheetsGUIHelper* controller = window->Controller()) {
            controller->Environment().TrayMessage
                = [tray = QPointer<TTrayIcon>(tray)](const QString& text) {
                      if (tray)
                          tray->TrayMessage(text);
                  };
        }
        window->show();
        // What the browser's first searches need is made in the background from now on.
        QTimer::singleShot(0, window, [] {
            if (TSemios* semios = GlobalSemios())
                semios->PrepareSearchInBackground();
        });
    };
    c.RunEventLoop = [] { return QApplication::exec(); };
    c.ShutDown = [&run] { ShutDown(run); };
    c.Log
        = [](const QString& line) { std::fprintf(stderr, "Ordanix: %s\n", qUtf8Printable(line)); };

    // The main window is the program's window: closing a browser never ends it.
    app.setQuitOnLastWindowClosed(false);
    TStartupSequence sequence(std::move(c));
    return sequence.Run();
}
