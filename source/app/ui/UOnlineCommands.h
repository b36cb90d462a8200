#pragma once

// The online parts of the running program, wired once a user is logged in: the cloud client's
// configuration, the mail sender chosen by the administrator's settings, the cloud status and
// its jobs, the help mails to the maker and the update check. Everything here goes again at
// the end of the run.

#include <QString>

#include <memory>
#include <vector>

class ISemioSettingStore;
class TfrmSemioSheets;
class TNimbaraSheetStore;
class TVersionCheck;
class TVersionDocumentChecker;
struct TMainWindowServices;

class TOnlineServicesRun
{
public:
    // Configures the cloud client, the mail sender and the cloud status broadcast.
    TOnlineServicesRun();
    // Stops the cloud status and the clip-art transfers and takes everything back.
    ~TOnlineServicesRun();
    TOnlineServicesRun(const TOnlineServicesRun&) = delete;
    TOnlineServicesRun& operator=(const TOnlineServicesRun&) = delete;

    // The Help menu's mails and update checks, and the sheet list's cloud hooks.
    void InstallCommands(TMainWindowServices& services);
    // The controller's cloud jobs and status, the first show's version check and the check
    // for missing semios it starts.
    void InstallController(TfrmSemioSheets& window, ISemioSettingStore* semioStore);

    // Whether the cloud service is on for this run (not switched off on the command line).
    [[nodiscard]] static bool CloudOn();
    // Fetches the cloud status of the logged-in user's sheets again (when the cloud is on).
    static void RestartCloudStatus();

private:
    // The logged-in user's sheets of this logon as the cloud reaches them; nullptr without a
    // sheet store or user.
    [[nodiscard]] static std::unique_ptr<TNimbaraSheetStore> NewCloudSheets();
    [[nodiscard]] TNimbaraSheetStore* CloudSheets();

    // The local database of the cloud jobs, per logged-in user and logon; jobs of an earlier
    // user may still run on theirs, so none goes before the end of the run.
    std::vector<std::unique_ptr<TNimbaraSheetStore>> FCloudSheets;
    QString FCloudSheetsUser;
    std::unique_ptr<class TProgramVersionSettings> FVersionSettings;
    std::unique_ptr<TVersionDocumentChecker> FChecker;
    std::unique_ptr<TVersionCheck> FVersionCheck;
};

// Sends a mail to the maker from the help dialog (InitAskForhelp or InitProposeImprovement);
// "The message has been sent." on success. The copy to the maker's second address goes only
// when the user ticks it.
void SendHelpMail(bool askForHelp);
