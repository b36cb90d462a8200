#pragma once

// How the creator window opens: for a page (the page model's editor), for a custom semio (the
// custom-semio manager, the semio browser's "Create New Custom Semio", the colour-replacement
// picker), and where the window goes (the main window's MDI area, given as the host).
//
// One window edits custom semios at a time: opening another semio stores the pending changes
// of the one open and reuses the window. Each page has a window of its own.

#include "platform/graphics/Bitmap32.h"
#include "source/db/ULastSaveFolders.h"

#include <QHash>
#include <QStandardPaths>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class QWidget;
class TCustomSemio;
class TKeyWords;
class TSemios;
class TfrmSemioCreatorWorkSpace;

// Makes the page model open pages in the creator (SemioPageServices().CreateEditor) and fills
// the custom-semio manager's creator services. host places a new window (the main window takes
// it into its MDI area); unset: a top-level window.
void InstallSemioCreator(std::function<void(QWidget& window)> host = {});
// Takes all of it back (the main window is going).
void UninstallSemioCreator();

// The custom-semio window: the open one after storing its pending changes, or a new one.
[[nodiscard]] TfrmSemioCreatorWorkSpace& CreateSemioCreatorWindow();
// Opens the semio in the creator and starts its undo history.
TfrmSemioCreatorWorkSpace& EditCustomSemio(TCustomSemio& semio);
// A new custom semio in the program's list, opened: a copy of source (named "<name> - (Copy)",
// owned by the logged-in user, new id, not stored yet), or an empty one for nullptr.
TfrmSemioCreatorWorkSpace& NewCustomSemio(TCustomSemio* source);
// What a custom semio made from catalogue semio nr starts with: the semio's title followed
// by " - (Copy)" and every category that holds the number. Nothing when the catalogue has no
// such semio or its picture file is missing.
struct TCustomSemioCopy
{
    QString Name;
    QString Categories;
};
[[nodiscard]] std::optional<TCustomSemioCopy> CustomSemioCopyOf(
    const TSemios& semios, const TKeyWords& keyWords, std::int32_t nr);
// A new custom semio whose workspace the catalogue semio nr covers.
TfrmSemioCreatorWorkSpace& NewCustomSemioFromSemio(
    std::int32_t nr, const QString& name, const QString& categories);
// A new custom semio with the picture as its background (the "Adjust Semio" and colour
// replacement pickers' "Create Custom Semio").
TfrmSemioCreatorWorkSpace& NewCustomSemioFromBitmap(
    const TBitmap32& picture, const QString& name, const QString& categories);

// The program's dialogs, messages and settings behind SemioCreatorWindowServices() (file
// dialogs, the message box, the default look of new objects in the program settings).
void InstallSemioCreatorDialogs();

// The folders the creator's file dialogs start in (see TLastSaveFolders).
using TCreatorFileFolders = TLastSaveFolders;

struct TCreatorFileDialog
{
    QWidget* Owner = nullptr;
    // The kind of file: the dialogs of one kind start where the user last chose such a file.
    QString Kind;
    QString Caption;
    QString Filter;
    // The extension a saved file gets when the user typed none (without the dot).
    QString Extension;
    // The proposed file name without extension (save dialogs).
    QString Proposed;
    // Where the kind of file starts before the user chose one.
    QStandardPaths::StandardLocation Standard = QStandardPaths::DocumentsLocation;
    bool Save = false;
};

// A file dialog of the creator through the dialog runner: the chosen file, empty when
// cancelled; the folder is remembered for the kind.
[[nodiscard]] QString RunCreatorFileDialog(
    TCreatorFileFolders& folders, const TCreatorFileDialog& request);
