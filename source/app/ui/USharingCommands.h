#pragma once

// The sheet-sharing service in the running program: the client's configuration (the sharing
// site and its signature from the program addresses), the sheet settings page's tag chooser
// and web links, the sharing host the user rights name, and the online search of the File
// menu and the sheet list. Everything goes again at the end of the run.

class TfrmSemioSheets;
struct TMainWindowServices;

class TSharingServicesRun
{
public:
    TSharingServicesRun();
    ~TSharingServicesRun();
    TSharingServicesRun(const TSharingServicesRun&) = delete;
    TSharingServicesRun& operator=(const TSharingServicesRun&) = delete;

    // File > "Semiosheets Online Search...".
    void InstallCommands(TMainWindowServices& services);
    // The controller's search (the sheet list's pop-up), whose downloads go through the
    // import chooser.
    void InstallController(TfrmSemioSheets& window);
};
