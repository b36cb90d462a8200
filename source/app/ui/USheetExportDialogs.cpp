#include "source/app/ui/USheetExportDialogs.h"

#include "source/app/USemioSheetsGUI.h"
#include "source/app/ui/USheetFileDialogs.h"
#include "source/app/ui/UShellOpen.h"

#include "platform/i18n/Gettext.h"
#include "platform/graphics/Bitmap32.h"

#include "source/db/USettingsDBUser.h"
#include "source/sheets/export/USemioSheetWord.h"
#include "source/sheets/ui/UfrmSemioSheet.h"
#include "source/symbols/USemioListActions.h"
#include "source/symbols/USemios.h"
#include "source/symbols/ui/USemioListCommands.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/UUtilsForms.h"
#include "source/sheets/ui/settings/UFrameSettingsUserExportRibbon.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

namespace {

QString ChooseWordDocumentDialog(const QString& proposed)
{
    QFileDialog dialog(QApplication::activeWindow(), _("Select Word Document"));
    dialog.setObjectName(QStringLiteral("SaveDialogWordInsert"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // The pictures are added to an existing document, which is never replaced.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setLabelText(QFileDialog::Accept, _("Add"));
    dialog.setDefaultSuffix(QStringLiteral("docx"));
    dialog.setNameFilter(_("Word Document") + QStringLiteral(" (*.docx)"));
    dialog.selectFile(proposed);
    if (ExecDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

TWordApplicationInsertInfo UserWordInsertOptions()
{
    TWordApplicationInsertInfo options;
    options.SetAsString(SettingsUserInstance().GetWordApplicationInsertInfo());
    return options;
}

} // namespace

QString ChooseExportDocumentDialog(
    TFileDialogFolders& folders, const TExportDocumentDialog& request)
{
    QFileDialog dialog(QApplication::activeWindow(), request.Title);
    dialog.setObjectName(request.Name);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setDefaultSuffix(request.Extension);
    dialog.setNameFilter(request.FilterName + QStringLiteral(" (*.") + request.Extension + u')');
    dialog.setDirectory(folders.InitialFolder(request.Extension));
    dialog.selectFile(request.ProposedName);
    if (ExecDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString file = dialog.selectedFiles().constFirst();
    folders.Remember(request.Extension, file);
    return file;
}

void InstallSheetExportDialogs(TSemioSheetsGUIEnvironment& environment)
{
    auto folders = std::make_shared<TFileDialogFolders>();
    InstallSheetFileDialogs(environment, folders);
    environment.ChooseExportDocument = [folders](const TExportDocumentDialog& request) {
        return ChooseExportDocumentDialog(*folders, request);
    };
    environment.ChooseExportFolder = [](const QString& caption) {
        return SelectFolderDialog(QApplication::activeWindow(), caption);
    };
    environment.EditRibbonOptions = [](QString& options) {
        return EditExportRibbonOptions(QApplication::activeWindow(), options);
    };
    environment.ShowMessage
        = [](const QString& text) { (void)ShowMessageDlg(text, mtInformation, { mbOK }, 0); };
    environment.OpenDocument = OpenFileOrShowIt;
}

bool TWordDocumentTarget::AddPictures(const std::vector<QByteArray>& pngs)
{
    if (pngs.empty())
        return true;
    const QString proposed = FLastDocument.isEmpty()
        ? QDir(TFileDialogFolders::DocumentsFolder())
              .filePath(_("Semios") + QStringLiteral(".docx"))
        : FLastDocument;
    const QString document
        = ChooseDocument ? ChooseDocument(proposed) : ChooseWordDocumentDialog(proposed);
    if (document.isEmpty())
        return false;
    InsertPicturesIntoWordDocument(document, pngs, UserWordInsertOptions());
    FLastDocument = document;
    const bool open = AskYesNo ? AskYesNo(_("Do you want to open the document now?"))
                               : ::AskYesNo(_("Do you want to open the document now?"));
    if (open)
        (OpenDocument ? OpenDocument : OpenFileOrShowIt)(document);
    return true;
}

void InstallWordInsertCommands()
{
    auto target = std::make_shared<TWordDocumentTarget>();
    SemioSheetEditorServices().CopyToWord = [target](QWidget*, TSemioSheet& sheet,
                                                const std::vector<TSemioSheetItemEdit>& items) {
        std::vector<TWordInsertItem> pictures;
        for (const TSemioSheetItemEdit& item : items)
            pictures.push_back({ item.Nr, item.Title, item.ExtraInfo, item.ExtraInfoEx });
        (void)target->AddPictures(SheetItemsWordPngs(sheet, pictures, UserWordInsertOptions()));
    };
    SemioListSheetServices().AddToWordDocument = [target](const std::vector<std::int32_t>& nrs) {
        TSemios* semios = GlobalSemios();
        if (!semios)
            return;
        const TWordApplicationInsertInfo options = UserWordInsertOptions();
        std::vector<QByteArray> pngs;
        for (const std::int32_t nr : nrs) {
            const int index = semios->IndexOfId(nr);
            std::unique_ptr<TBitmap32> picture = LoadTransparentSemioBitmap(*semios, nr);
            if (index >= 0 && picture)
                pngs.push_back(WordInsertPng(*picture, semios->GetSemio(index).Title, options));
        }
        (void)target->AddPictures(pngs);
    };
}
