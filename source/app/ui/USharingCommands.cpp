/*
 * Connects the sheet-sharing client with the program for the lifetime of one TSharingServicesRun.
 * The constructor fills program-wide settings and hooks and the destructor empties them, so two
 * objects alive at once would share them, and the first to go would clear them for the other. The
 * menu command and the controller's hook both end in ShowSearch, which hands the search window its
 * callbacks and runs it until it is closed.
 */
#include "source/app/ui/USharingCommands.h"

#include "platform/i18n/Gettext.h"
#include "source/app/UProgramVersion.h"
#include "source/app/UMainCommands.h"
#include "source/app/USemioSheetsGUI.h"
#include "source/app/UStartupServices.h"
#include "source/app/ui/UShellOpen.h"
#include "source/app/ui/UfrmSemioSheets.h"
#include "source/db/USettings.h"
#include "source/db/UOXUserInfo.h"
#include "source/db/UOrdanixGlobals.h"
#include "source/foundation/ui/URunWithCancel.h"
#include "source/foundation/ui/UUtilsForms.h"
#include "source/online/UUtilsInternet.h"
#include "source/online/sharing/UOXWClasses.h"
#include "source/online/sharing/ui/UfrmOXWSearch.h"
#include "source/online/sharing/ui/UfrmOXWSelectTags.h"
#include "source/sheets/USheetList.h"
#include "source/sheets/ui/settings/USettingsDialogServices.h"

#include <QApplication>
#include <QUrl>

namespace {

// The tags of the service in the program's language; an error is told and gives none.
QStringList ExistingTags()
{
    // Texts are added only after GetTags has returned, so a failed request leaves the list empty.
    // EAbort is caught ahead of Exception, which keeps a cancel from being shown as an error.
    QStringList texts;
    try {
        TOrdanixComOnline client(GetOnlineDatabaseID());
        TOXWTags tags;
        client.GetTags(GetCurrentLanguage().left(2), tags);
        for (const TOXWTag& tag : tags)
            texts.append(tag.Text);
    } catch (const EAbort&) {
        // Cancelled by the user: no tags of the service this time.
    } catch (const Exception& e) {
        (void)ShowMessageDlg(e.Message(), mtError, { mbOK }, 0);
    }
    return texts;
}

// The search window over the main window; downloads go to the controller's import.
void ShowSearch(TfrmSemioSheets* window)
{
    TSemioSheetsGUIHelper* controller = window ? window->Controller() : nullptr;
    TOXWSearchHooks hooks;
    // Without a controller the import hook stays empty, but the search window still opens.
    if (controller)
        hooks.ImportPackage = [controller](const QString& file, const QString& title) {
            controller->ImportDownloadedSheets(file, title);
        };
    hooks.OpenUrl = OpenAddressOrShowIt;
    hooks.Confirm = [](const QString& question) {
        return ShowMessageDlg(question, mtConfirmation, { mbYes, mbNo }, 0) == mrYes;
    };
    hooks.ShowMessage
        = [](const QString& text) { (void)ShowMessageDlg(text, mtError, { mbOK }, 0); };
    TfrmOXWSearch search(
        GetOnlineDatabaseID(), SettingsInstance().IsDeveloper(), std::move(hooks), window);
    // The first two characters are the language code: "de_AT" becomes "de".
    search.SetLanguage(GetCurrentLanguage().left(2));
    search.exec();
}

} // namespace

TSharingServicesRun::TSharingServicesRun()
{
    const TProgramAddresses addresses = ProgramAddresses();
    TOXWConfig config;
    config.BaseUrl = addresses.SharingSite;
    config.Signature = addresses.SharingSignature;
    config.ProgramVersion = ProgramVersionText();
    config.CaFile = InternetServices().CaFile;
    SetOXWConfig(config);
    // A slow site never freezes the program: each transfer runs beside the window thread
    // behind a window with Cancel.
    SetOXWTransferRunner([](const TOXWTransfer& transfer) {
        RunWithCancel(QApplication::activeWindow(), _("Waiting for the sharing site..."), transfer);
    });

    TSettingsDialogServices& settings = SettingsDialogServices();
    settings.SelectOnlineTags
        = [existing = std::optional<QStringList>()](QWidget* owner, QString& tags) mutable {
              // The first call fetches the tags and the lambda keeps them for later ones. An empty
              // list after an error or a cancel counts as fetched too.
              if (!existing)
                  existing = ExistingTags();
              // "a, b,,c" splits into "a", " b" and "c", since empty parts are skipped; trimming
              // then gives "a", "b" and "c", which are joined again as "a,b,c".
              QStringList selected = tags.split(u',', Qt::SkipEmptyParts);
              for (QString& tag : selected)
                  tag = tag.trimmed();
              if (!TfrmOXWSelectTags::Execute(owner, *existing, selected))
                  return false;
              // Written only after OK, so Cancel leaves the caller's text as it was, spaces
              // included.
              tags = selected.join(u',');
              return true;
          };
    settings.OnlineLinks = [](TSheetBase& sheet, QString& slideshow, QString& exportFile) {
        const TGuoidString database = GetOnlineDatabaseID();
        // Both addresses name the same database and sheet; the last argument alone tells them
        // apart, 0 for the slideshow and -1 for the export file.
        slideshow = TOrdanixComOnline::CreateURL(database, sheet.ID(), 0);
        exportFile = TOrdanixComOnline::CreateURL(database, sheet.ID(), -1);
    };
    // The host is worked out at each call, so it follows the program addresses instead of a copy
    // taken here.
    SetUserRightsSharingHost([] { return QUrl(ProgramAddresses().SharingSite).host(); });
}

TSharingServicesRun::~TSharingServicesRun()
{
    TSettingsDialogServices& settings = SettingsDialogServices();
    settings.SelectOnlineTags = {};
    settings.OnlineLinks = {};
    SetUserRightsSharingHost({});
    SetOXWTransferRunner({});
    SetOXWConfig({});
}

void TSharingServicesRun::InstallCommands(TMainWindowServices& services)
{
    services.Commands[TMainCommand::FileOXWSearch] = [] {
        TfrmSemioSheets* window = nullptr;
        // The loop does not stop at a match, so the last main window found is used. With none,
        // ShowSearch gets nullptr and opens without a parent.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* main = qobject_cast<TfrmSemioSheets*>(widget))
                window = main;
        ShowSearch(window);
    };
}

void TSharingServicesRun::InstallController(TfrmSemioSheets& window)
{
    // The hook holds a plain pointer to the window, so it must not be called once the window is
    // gone.
    if (TSemioSheetsGUIHelper* controller = window.Controller())
        controller->Environment().OXWSearch = [w = &window] { ShowSearch(w); };
}
