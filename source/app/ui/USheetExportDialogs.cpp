#include "source/app/ui/USheetExportDialogs.h"

#include "source/app/USemioSheetsGUI.h"

#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/UUtilsForms.h"
#include "source/sheets/ui/settings/UFrameSettingsUserExportRibbon.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QUrl>

QString ChooseExportDocumentDialog(const TExportDocumentDialog& request)
{
    QFileDialog dialog(QApplication::activeWindow(), request.Title);
    dialog.setObjectName(request.Name);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setDefaultSuffix(request.Extension);
    dialog.setNameFilter(request.FilterName + QStringLiteral(" (*.") + request.Extension + u')');
    dialog.selectFile(request.ProposedName);
    if (ExecDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void InstallSheetExportDialogs(TSemioSheetsGUIEnvironment& environment)
{
    environment.ChooseExportDocument = ChooseExportDocumentDialog;
    environment.ChooseExportFolder = [](const QString& caption) {
        return SelectFolderDialog(QApplication::activeWindow(), caption);
    };
    environment.EditRibbonOptions = [](QString& options) {
        return EditExportRibbonOptions(QApplication::activeWindow(), options);
    };
    environment.ShowMessage
        = [](const QString& text) { (void)ShowMessageDlg(text, mtInformation, { mbOK }, 0); };
    // Only files this program has just written reach here, never names from outside.
    environment.OpenDocument = [](const QString& fileName) {
        (void)QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
    };
}
