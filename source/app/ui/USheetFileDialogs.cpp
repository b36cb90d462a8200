#include "source/app/ui/USheetFileDialogs.h"

#include "source/app/USemioSheetsGUI.h"

#include "platform/i18n/Gettext.h"
#include "source/foundation/ui/UDialogRunner.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

using namespace Qt::StringLiterals;

const QString PackageKind = u"oxzip"_s;

// A dialog of sheet packages, above the active window, in the kind's folder.
void PreparePackageDialog(
    QFileDialog& dialog, const QString& objectName, const TFileDialogFolders& folders)
{
    dialog.setObjectName(objectName);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setDefaultSuffix(u"oxzip"_s);
    dialog.setNameFilter(_("Ordanix Exports") + u" (*.oxzip)"_s);
    dialog.setDirectory(folders.InitialFolder(PackageKind));
}

QString Run(QFileDialog& dialog, TFileDialogFolders& folders)
{
    if (ExecDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString file = dialog.selectedFiles().front();
    folders.Remember(PackageKind, file);
    return file;
}

} // namespace

QString TFileDialogFolders::DocumentsFolder()
{
    return TLastSaveFolders::StandardFolder(QStandardPaths::DocumentsLocation);
}

QString TFileDialogFolders::InitialFolder(const QString& kind) const
{
    return FFolders.InitialFolder(kind, QStandardPaths::DocumentsLocation);
}

void TFileDialogFolders::Remember(const QString& kind, const QString& chosenFile)
{
    FFolders.Remember(kind, chosenFile);
}

QString ChooseSheetFileDialog(TFileDialogFolders& folders, const QString& proposedFileName)
{
    QFileDialog dialog(QApplication::activeWindow(), _("Select Ordanix Export File"));
    PreparePackageDialog(dialog, u"SaveDialogExports"_s, folders);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The controller asks before overwriting.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.selectFile(proposedFileName);
    return Run(dialog, folders);
}

QString ChooseExportFileDialog(TFileDialogFolders& folders, const QString& proposedFileName)
{
    QFileDialog dialog(QApplication::activeWindow(), _("Select Ordanix Export File"));
    PreparePackageDialog(dialog, u"SaveDialogExports"_s, folders);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.selectFile(proposedFileName);
    return Run(dialog, folders);
}

QString ChooseImportFileDialog(TFileDialogFolders& folders)
{
    QFileDialog dialog(QApplication::activeWindow(), _("Select Ordanix Export File"));
    PreparePackageDialog(dialog, u"OpenDialogExports"_s, folders);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return Run(dialog, folders);
}

void InstallSheetFileDialogs(
    TSemioSheetsGUIEnvironment& environment, const std::shared_ptr<TFileDialogFolders>& folders)
{
    environment.ChooseSheetFile
        = [folders](const QString& proposed) { return ChooseSheetFileDialog(*folders, proposed); };
    environment.ChooseExportFile
        = [folders](const QString& proposed) { return ChooseExportFileDialog(*folders, proposed); };
    environment.ChooseImportFile = [folders] { return ChooseImportFileDialog(*folders); };
}
