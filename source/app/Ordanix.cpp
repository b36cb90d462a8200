// Program entry: brings up the database, the interface language and the login, then the semio
// catalogue. Until the main window exists, the semio browser is the program's window: it runs
// until the last window is closed.

#include "platform/i18n/Gettext.h"
#include "platform/shell/QuitOnSignal.h"
#include "source/symbols/UCustomSemios.h"
#include "source/db/UDB_Synchronize.h"
#include "source/db/UDatabase.h"
#include "source/db/UOrdanixGlobals.h"
#include "source/db/UOXUserInfo.h"
#include "source/symbols/USemioCatalogueStartup.h"
#include "source/symbols/USemioSettingStoreDB.h"
#include "source/db/USettings.h"
#include "source/db/USettingsDB.h"
#include "source/db/USettingsDBAdmin.h"
#include "source/db/USettingsDBUser.h"
#include "source/db/UWindowsLoginUser.h"
#include "source/db/ui/UDatabaseStartupUI.h"
#include "source/symbols/ui/UImportUserSemiosGUI.h"
#include "source/symbols/ui/UfrmSelectSymbolsSets.h"
#include "source/db/ui/UDBWdwState.h"
#include "source/symbols/ui/USemioListCommands.h"
#include "source/symbols/ui/UfrmSemioList.h"
#include "source/db/ui/UfrmUserLogin.h"
#include "source/online/UUtilsInternet.h"
#include "source/foundation/graphics/UBitmap32Utils.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "platform/base/UException.h"
#include "source/foundation/ui/UUtilsForms.h"
#include "source/foundation/ui/UUtilsWindows.h"
#include "platform/i18n/languagecodes.h"

#include <QApplication>
#include <QDialog>
#include <QLocale>
#include <QMetaObject>
#include <QPointer>
#include <QThread>

#include <cstdio>
#include <exception>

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

// The semio catalogue of the library beside the program (GlobalSemios()), with the packages
// and hidden semios of the database and the custom semios; the symbol set dialog then lists
// the sets present on this computer. A missing library is told, and the program goes on.
void StartSemioLibrary()
{
    static std::unique_ptr<TDBSemioSettingStore> store;
    store = std::make_unique<TDBSemioSettingStore>(GetDB_Interface());
    QString message;
    if (!StartSemioCatalogue(SemioStartupPathsFromSettings(), store.get(), message))
        ShowMessageDlg(message, mtWarning, { mbOK }, 0);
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

// The browser windows listen to the catalogue: they go before it.
void CloseSemioBrowsers()
{
    QList<QPointer<TfrmSemioList>> browsers;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* browser = qobject_cast<TfrmSemioList*>(widget))
            browsers.append(browser);
    for (const QPointer<TfrmSemioList>& browser : browsers)
        delete browser.data();
}

void ShutDown()
{
    CloseSemioBrowsers();
    SetWindowStateFactory({});
    (void)SetSymbolSetListFiller({});
    InstallSymbolSetImport(nullptr);
    StopSemioCatalogue([](const QString& question) { return AskYesNo(question); });
    FreeLoggedinUser();
    SetSettingsUserInstance(nullptr);
    SetSettingsAdminInstance(nullptr);
    CloseStartupDatabase();
    ResetOrdanixGlobals();
    SetLoggedinUserHooks({});
    (void)SetCustomSemioQuestion({});
    (void)SetPictureErrorHandler({});
    SetInternetErrorReporter({});
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ordanix"));
    QApplication::setApplicationDisplayName(QStringLiteral("Ordanix"));

    int exitCode = 0;
    try {
        InstallErrorDisplays();
        InstallDatabaseSettings();
        StartLanguage();
        if (!OpenStartupDatabaseWithDialogs(exitCode)) {
            ShutDown();
            return exitCode;
        }
        // Asked to stop by the system (logout, shutdown, a terminal): the windows close and
        // the usual shutdown below runs. Installed once the database engine is loaded, whose
        // own handlers would only drop the connections and leave the program running.
        const TQuitOnSignal quitOnSignal([] {
            // A dialog asked for after this would wait for a user who is leaving: it is
            // answered as if its window were closed.
            (void)SetDialogRunner([](QDialog&) { return int(QDialog::Rejected); });
            QApplication::closeAllWindows();
            QApplication::quit();
        });
        InstallWindowsLoginRightsEnvironment();
        if (LoginUser(true)) {
            StartSemioLibrary();
            // Windows remember their place per user in the database.
            SetWindowStateFactory(
                [](QWidget& form, const QString& section) { CreateWdwState(&form, section); });
            TfrmSemioList::SetWindowSetup(
                [](TfrmSemioList& form) { InstallSemioListCommands(form); });
            TfrmSemioList::ShowList();
            exitCode = QApplication::exec();
        }
    } catch (const std::exception& e) {
        const QString message = dynamic_cast<const Exception*>(&e)
            ? static_cast<const Exception&>(e).Message()
            : QString::fromUtf8(e.what());
        std::fprintf(stderr, "Ordanix: %s\n", qUtf8Printable(message));
        ShowMessageDlg(message, mtError, { mbOK }, 0);
        exitCode = 1;
    }
    ShutDown();
    return exitCode;
}
