#include "source/app/ui/UStatisticsRun.h"

#include "source/app/UMainCommands.h"
#include "source/app/UMainMessages.h"
#include "source/app/USemioSheetsGUI.h"
#include "source/app/UStartupServices.h"
#include "source/app/UStatisticsCommands.h"
#include "source/app/ui/UShellOpen.h"
#include "source/app/ui/UfrmSemioSheets.h"
#include "source/db/UOrdanixGlobals.h"
#include "source/db/UDB_Synchronize.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/UUtilsFeedback.h"
#include "source/foundation/ui/UUtilsForms.h"
#include "source/online/UUtilsInternet.h"
#include "source/online/statistics/UUseLogging.h"
#include "source/online/statistics/ui/UfrmStatistics.h"
#include "source/sheets/USheetList.h"

#include <QCoreApplication>

#include <memory>

TStatisticsRun::TStatisticsRun()
{
    SetSemioPageTextReader(SemioPageStatisticsText);
}

TStatisticsRun::~TStatisticsRun()
{
    SetSemioPageTextReader({});
}

void TStatisticsRun::InstallCommands(TMainWindowServices& services)
{
    services.Commands[TMainCommand::HelpStatistics] = [this] {
        if (FCommands)
            FCommands->DoShowStatistics();
    };
    services.Commands[TMainCommand::DevelopReadStatistics] = [this] {
        if (FCommands)
            FCommands->DoReadStatistics();
    };
}

void TStatisticsRun::InstallController(TfrmSemioSheets& window)
{
    TSemioSheetsGUIHelper* controller = window.Controller();
    if (!controller)
        return;
    FWindow = &window;
    TStatisticsHooks hooks;
    hooks.AskYesNoCancel = [](const QString& question) {
        switch (ShowMessageDlg(question, mtConfirmation, mbYesNoCancel, 0)) {
        case mrYes:
            return TStatisticsAnswer::Yes;
        case mrNo:
            return TStatisticsAnswer::No;
        default:
            return TStatisticsAnswer::Cancel;
        }
    };
    hooks.AskYesNo = [](const QString& question) {
        return ShowMessageDlg(question, mtConfirmation, { mbYes, mbNo }, 0) == mrYes;
    };
    hooks.ShowMessage
        = [](const QString& text) { (void)ShowMessageDlg(text, mtInformation, { mbOK }, 0); };
    hooks.ShowDialog = [w = &window](const TStatistics& statistics, bool internalUse,
                           const QStringList& files, const QString& folder) {
        TfrmStatistics dialog(w);
        dialog.SetInternalUse(internalUse);
        dialog.FillSemioUse(statistics);
        dialog.SetSentFiles(files);
        dialog.HtmlFolder = folder;
        // The report page was just written: opened with the desktop's program for it, or its
        // path shown to copy when there is none.
        dialog.OpenFile = OpenFileOrShowIt;
        const int result = ExecDialog(dialog);
        if (result == TfrmStatistics::SaveResult)
            return TStatisticsDialogResult::Save;
        if (result == TfrmStatistics::SendResult && !internalUse)
            return TStatisticsDialogResult::Send;
        return TStatisticsDialogResult::Close;
    };
    hooks.ChooseFolder = [w = &window](const QString& caption, const QString&) {
        return SelectFolderDialog(w, caption);
    };
    hooks.FillSheets = [controller](TSheetList& sheets) {
        QList<TSheetBase*> list;
        controller->List().FillSheetList(list, false, false);
        for (TSheetBase* sheet : list)
            sheets.append(sheet);
    };
    hooks.Progress = [w = &window, form = std::shared_ptr<TFeedbackForm>()](
                         const QString& text, int position, int max) mutable {
        if (position >= max) {
            form.reset();
            return;
        }
        if (!form) {
            form = std::make_shared<TFeedbackForm>(w);
            form->SetMessageString(text);
            form->SetPB_Max(max);
            form->show();
        }
        form->SetPB_Position(position);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    hooks.StatisticsHost = [] { return ProgramAddresses().StatisticsHost; };
    hooks.CaFile = InternetServices().CaFile;
    FCommands = std::make_unique<TStatisticsCommands>(GetDB_Interface(), std::move(hooks));

    TSemioSheetsGUIEnvironment& env = controller->Environment();
    env.FormShow.StartUseLogging = [this] { FCommands->StartUseLogging(); };
    env.FormShow.TestAskForStatistics = [this, controller] {
        if (FCommands->ShouldAsk())
            controller->Messages().PostDoAskStatistics();
    };
    env.DoAskStatistics = [this] { FCommands->DoAskStatistics(); };
    controller->Messages().Handlers().DoAskStatistics = env.DoAskStatistics;
}
