#include "source/app/ui/USheetFileDialogs.h"

#include "platform/i18n/Gettext.h"
#include "source/foundation/ui/UDialogRunner.h"

#include <QApplication>
#include <QFileDialog>

namespace {

using namespace Qt::StringLiterals;

// A dialog of sheet packages, above the active window.
void PreparePackageDialog(QFileDialog& dialog, const QString& objectName)
{
    dialog.setObjectName(objectName);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setDefaultSuffix(u"oxzip"_s);
    dialog.setNameFilter(_("Ordanix Exports") + u" (*.oxzip)"_s);
}

QString Run(QFileDialog& dialog)
{
    if (ExecDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}

} // namespace

QString ChooseSheetFileDialog(const QString& proposedFileName)
{
    QFileDialog dialog(QApplication::activeWindow(), _("Select Ordanix Export File"));
    PreparePackageDialog(dialog, u"SaveDialogExports"_s);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The controller asks before overwriting.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.selectFile(proposedFileName);
    return Run(dialog);
}

QString ChooseExportFileDialog()
{
    QFileDialog dialog(QApplication::activeWindow(), _("Select Ordanix Export File"));
    PreparePackageDialog(dialog, u"SaveDialogExports"_s);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    return Run(dialog);
}

QString ChooseImportFileDialog()
{
    QFileDialog dialog(QApplication::activeWindow(), _("Select Ordanix Export File"));
    PreparePackageDialog(dialog, u"OpenDialogExports"_s);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return Run(dialog);
}
