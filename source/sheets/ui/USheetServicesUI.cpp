#include "source/sheets/ui/USheetServicesUI.h"

#include "platform/i18n/Gettext.h"
#include "platform/print/PageDocument.h"
#include "source/db/UWindowsLoginUser.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/UUtilsForms.h"
#include "source/foundation/ui/print/UfrmPrintPreview.h"
#include "source/sheets/USheetList.h"

#include <QApplication>
#include <QWidget>

namespace {

TAskAnswer AskSheetQuestion(const QString& question)
{
    switch (AskYesNoCancel(question)) {
    case 2:
        return TAskAnswer::Yes;
    case 1:
        return TAskAnswer::No;
    default:
        return TAskAnswer::Cancel;
    }
}

} // namespace

void PrepareSheetPreview(TfrmPrintPreview& window, TSheetBase& sheet)
{
    TPrintPreview& preview = *window.PrintPreview();
    TPageDocument& document = preview.Document();
    sheet.SetPrintPaper(document);
    // The page setup starts from what the print starts from (a page's own paper), and only
    // what the user chooses there changes the printer settings.
    window.SetPaperSetupStart(TPaperSetupStart { document.PaperType(), document.Orientation() });
    window.SetOnReprintNeeded([&sheet](TPrintPreview& target) {
        target.Clear();
        sheet.DoReprint(target.Document());
        // The pages went into the document directly: the window learns of them here.
        target.SetCurrentPage(1);
    });
    window.Clear();
    window.SetTitle(sheet.Title());
    document.SetTitle(QStringLiteral("Ordanix - ") + sheet.Title());
    window.OnReprintNeeded()(preview);
}

void ShowSheetPrintPreview(TSheetBase& sheet)
{
    TfrmPrintPreview window(QApplication::activeWindow());
    PrepareSheetPreview(window, sheet);
    ExecDialog(window);
    window.SetOnReprintNeeded({});
}

namespace {

// Saving from the sheet list shows no preview: what its notice line would say (a template
// printed on a paper larger than the one chosen) is told before the file is asked for.
void TellPreviewNotices(TfrmPrintPreview& window)
{
    const QStringList& notices = window.PrintPreview()->Document().Notices();
    if (!notices.isEmpty())
        (void)ShowMessageDlg(notices.join(u"\n\n"), mtInformation, { mbOK }, 0);
}

} // namespace

void SaveSheetAsFileUI(TSheetBase& sheet)
{
    TfrmPrintPreview window(QApplication::activeWindow());
    PrepareSheetPreview(window, sheet);
    TellPreviewNotices(window);
    // Of a sheet of several pages, the picture holds the first, and the user is told so.
    (void)window.DoSaveAsFile();
    window.SetOnReprintNeeded({});
}

void SaveSheetAsPDFUI(TSheetBase& sheet)
{
    TfrmPrintPreview window(QApplication::activeWindow());
    PrepareSheetPreview(window, sheet);
    TellPreviewNotices(window);
    window.DoSaveAsPDF();
    window.SetOnReprintNeeded({});
}

void InstallSheetServicesUI()
{
    TSheetServices& services = SheetServices();
    services.ShowPrintPreview = ShowSheetPrintPreview;
    services.SaveSheetAsFile = SaveSheetAsFileUI;
    services.SaveSheetAsPDF = SaveSheetAsPDFUI;
    InstallSheetQuestions(services, false);
}

void InstallSheetQuestions(TSheetServices& services, bool onlyWhereMissing)
{
    if (!onlyWhereMissing || !services.AskYesNoCancel)
        services.AskYesNoCancel = AskSheetQuestion;
    if (!onlyWhereMissing || !services.AllowDatabaseSave)
        services.AllowDatabaseSave = [] { return WindowsLoginUserInstance().AllowDatabaseSave(); };
    if (!onlyWhereMissing || !services.SearchWindowsLoginUser)
        services.SearchWindowsLoginUser
            = [] { return WindowsLoginUserInstance().SearchWindowsLoginUser(); };
}
