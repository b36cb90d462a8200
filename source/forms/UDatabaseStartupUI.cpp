/*
 * Gives the database start-up its dialogs as a set of callbacks, then opens the database and turns
 * the outcome into a success flag and an exit code.
 */
#include "source/forms/UDatabaseStartupUI.h"

#include "source/UDatabase.h"
#include "source/forms/UfrmDBConnection.h"
#include "source/forms/UfrmWelcomeWizard.h"

#include "platform/i18n/Gettext.h"
#include "source/utils/UUtilsForms.h"

void InstallDatabaseStartupUI()
{
    TDatabaseStartupUI ui;
    ui.ShowMessage = [](const QString& text) { ShowMessageDlg(text, mtCustom, {mbOK}, 0); };
    ui.AskYesNo = [](const QString& text) { return AskYesNo(text); };
    ui.ShowWelcomeWizard = [](TOXConnectionInfo& connection) {
        return ShowWelcomeWizard(connection);
    };
    ui.ShowConnectionDialog = [](TOXConnectionInfo& connection, bool onlyNetwork,
                                 bool takeDatabaseName) {
        return ShowDatabaseConnectionDialog(connection, onlyNetwork, takeDatabaseName);
    };
    SetDatabaseStartupUI(ui);
}

// True leaves the database open. False means the program should end with exitCode: 0 after
// TDatabaseResetIdDone, which shows no message here, 1 after another exception.
bool OpenStartupDatabaseWithDialogs(int& exitCode)
{
    // Must come before the opening, which may need the callbacks.
    InstallDatabaseStartupUI();
    try {
        OpenStartupDatabase();
        exitCode = 0;
        return true;
    } catch (const TDatabaseResetIdDone&) {
        exitCode = 0;
    } catch (const std::exception& e) {
        ShowDatabaseErrorWithPrefix(_("Unable to connect with the database. Error:"), e);
        exitCode = 1;
    }
    CloseStartupDatabase();
    return false;
}
