#include "source/db/ui/UDatabaseStartupUI.h"

#include "source/db/UDatabase.h"
#include "source/db/ui/UfrmDBConnection.h"
#include "source/db/ui/UfrmWelcomeWizard.h"

#include "platform/i18n/Gettext.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/UUtilsForms.h"
#include "source/foundation/ui/UUtilsFeedback.h"
#include "source/foundation/ui/UfrmThreadedMessages.h"

#include <QPushButton>

#include <exception>
#include <memory>

namespace {

// Work of the start-up in a thread of its own, behind the progress window; what the work
// raises is kept for the caller.
class TStartupWorkThread : public TMessagesThread
{
public:
    TStartupWorkThread(QString text, std::function<void()> work)
        : FText(std::move(text))
        , FWork(std::move(work))
    { }

    [[nodiscard]] std::exception_ptr Error() const { return FError; }

protected:
    void Execute() override
    {
        SendStatus(FText);
        try {
            FWork();
        } catch (...) {
            FError = std::current_exception();
        }
        TMessagesThread::Execute();
    }

private:
    QString FText;
    std::function<void()> FWork;
    std::exception_ptr FError;
};

void RunWithProgress(const QString& text, const std::function<void()>& work)
{
    auto thread = std::make_unique<TStartupWorkThread>(text, work);
    TStartupWorkThread* job = thread.get();
    TfrmThreadedMessages window(nullptr, std::move(thread));
    window.setWindowTitle(_("Ordanix"));
    window.SetCloseWhenDone(true);
    // Half a database is no use: the work cannot be stopped. It has no steps to count either:
    // the status line says what happens.
    window.StopReadyButton()->hide();
    if (TFeedbackForm* feedback = window.Feedback())
        feedback->SetMessageString(QString());
    (void)ExecDialog(window);
    // Closed by the system before the work ran: it runs here.
    if (!job->Started())
        work();
    job->WaitFor();
    if (job->Error())
        std::rethrow_exception(job->Error());
}

} // namespace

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
    ui.RunLongTask = RunWithProgress;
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
