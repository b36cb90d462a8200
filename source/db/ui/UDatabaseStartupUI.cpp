#include "source/db/ui/UDatabaseStartupUI.h"

#include "source/db/UDatabase.h"
#include "source/db/ui/UfrmDBConnection.h"
#include "source/db/ui/UfrmWelcomeWizard.h"

#include "platform/i18n/Gettext.h"
#include "source/foundation/ui/UUtilsForms.h"

void InstallDatabaseStartupUI()
{
    TDatabaseStartupUI ui;
    ui.ShowMessage = [](const QString& text) { ShowMessageDlg(text, mtCustom, { mbOK }, 0); };
    ui.AskYesNo = [](const QString& text) { return AskYesNo(text); };
    ui.ShowWelcomeWizard
        = [](TOXConnectionInfo& connection) { return ShowWelcomeWizard(connection); };
    ui.ShowConnectionDialog
        = [](TOXConnectionInfo& connection, bool onlyNetwork, bool takeDatabaseName) {
              return ShowDatabaseConnectionDialog(connection, onlyNetwork, takeDatabaseName);
          };
    SetDatabaseStartupUI(ui);
}

bool OpenStartupDatabaseWithDialogs(int& exitCode)
{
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
