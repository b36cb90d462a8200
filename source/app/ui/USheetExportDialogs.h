#pragma once

// The dialogs of the sheet exports in the running program: the save dialogs, the folder
// chooser, the ribbon options, the messages and opening a written document with the desktop's
// program for it. They go into the controller's environment.

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

struct TSemioSheetsGUIEnvironment;
struct TExportDocumentDialog;
class TFileDialogFolders;

// The save dialog of an export, in the folder of the export's kind of file: the chosen file,
// empty when cancelled. An existing file is replaced only after the user confirms.
[[nodiscard]] QString ChooseExportDocumentDialog(
    TFileDialogFolders& folders, const TExportDocumentDialog& request);

// Fills the file dialogs (sheet packages and exports, which remember their folders together)
// and the other export members of the environment.
void InstallSheetExportDialogs(TSemioSheetsGUIEnvironment& environment);

// Where "Copy To Word" and "Add To Word Document" put their pictures: a Word document the user
// chooses (an existing one is added to, a missing one made), with the user's insert options;
// afterwards the user may open it. The chosen document is proposed the next time.
class TWordDocumentTarget
{
public:
    // False when the user cancelled the choice of the document.
    bool AddPictures(const std::vector<QByteArray>& pngs);

    // The document chooser; empty when cancelled. Unset: a save dialog that does not ask
    // before adding to an existing file.
    std::function<QString(const QString& proposed)> ChooseDocument;
    // Unset: Yes/No question and the desktop's program.
    std::function<bool(const QString& question)> AskYesNo;
    std::function<void(const QString& fileName)> OpenDocument;

private:
    QString FLastDocument;
};

// Fills the editor's and the browser's Word hooks with one shared target.
void InstallWordInsertCommands();
