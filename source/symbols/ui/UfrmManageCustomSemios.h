#pragma once

// The custom semio manager: every custom semio of every user in one list (name and the
// owner's initials), a preview of the current one, and the commands to open one in the semio
// creator, make a new one or a copy, delete, and export and import ".oxsemio" files, so that
// custom semios move between databases. Importing asks, through the synchronisation's conflict
// dialog, what to do with a semio that exists here with another drawing.

#include "source/foundation/UGuoid.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TCustomSemio;
class TCustomSemios;
class TDB_Storage;

// The semio creator's side of the manager; the creator window installs it. Without it the
// manager cannot open, add or copy semios (its buttons stay disabled).
struct TCustomSemioCreatorServices
{
    // The custom semio open in the creator, or none.
    std::function<TCustomSemio*()> OpenSemio;
    // Stores the pending changes of the semio open in the creator.
    std::function<void()> SavePending;
    // A new custom semio in the creator: a copy of source, or an empty one for nullptr.
    std::function<void(TCustomSemio* source)> NewCustomSemio;
    // Opens the semio in the creator.
    std::function<void(TCustomSemio& semio)> EditCustomSemio;
};
[[nodiscard]] TCustomSemioCreatorServices& CustomSemioCreatorServices();

class TfrmManageCustomSemios : public QDialog
{
    Q_OBJECT

public:
    // The list and the storage are the program's (or a test's); neither is owned.
    TfrmManageCustomSemios(TDB_Storage& storage, TCustomSemios& list, QWidget* parent = nullptr);
    ~TfrmManageCustomSemios() override;

    // The semio to select when the list is filled; EmptyGuoid for none.
    void SetPreSelectSemio(const TGuoidString& id) { FPreSelectSemio = id; }
    [[nodiscard]] TCustomSemio* CurrentSemio() const { return FCurrentSemio; }
    [[nodiscard]] int SortColumnIndex() const { return FSortColumnIndex; }

    // Reloads the list from the database and fills the rows.
    void FillList();
    void SortByColumn(int column);
    // The commands behind the buttons.
    void AddSemio();
    void CopySemio();
    void EditSemio();
    void DeleteSelected();
    void ExportSelected();
    void ImportFile();

    // The file dialogs and the plain message box; tests replace them.
    std::function<QString()> ChooseExportFile;
    std::function<QString()> ChooseImportFile;
    std::function<void(const QString& text)> Message;

    [[nodiscard]] QTreeWidget* List() const { return lvCustomSemios; }
    [[nodiscard]] QLabel* NameLabel() const { return lblName; }
    [[nodiscard]] QLabel* Image() const { return Image1; }
    [[nodiscard]] QListWidget* Categories() const { return lbCategories; }
    [[nodiscard]] QPushButton* AddButton() const { return btnAdd; }
    [[nodiscard]] QPushButton* EditButton() const { return btnEdit; }
    [[nodiscard]] QPushButton* DeleteButton() const { return btnDelete; }
    [[nodiscard]] QPushButton* CopyButton() const { return btnCopy; }
    [[nodiscard]] QPushButton* ExportButton() const { return btnExport; }
    [[nodiscard]] QPushButton* ImportButton() const { return btnImport; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    [[nodiscard]] std::vector<TCustomSemio*> SelectedSemios() const;
    [[nodiscard]] static TCustomSemio* SemioOf(const QTreeWidgetItem* row);
    void SetCurrentSemio(TCustomSemio* semio);
    void UpdateButtons();
    void DeleteRow(QTreeWidgetItem* row);
    [[nodiscard]] QString AskFile(bool save) const;

    TDB_Storage& FStorage;
    TCustomSemios& FList;
    TCustomSemio* FCurrentSemio = nullptr;
    TGuoidString FPreSelectSemio = EmptyGuoid;
    int FSortColumnIndex = 0;

    QTreeWidget* lvCustomSemios;
    QLabel* lblName;
    QLabel* Image1;
    QListWidget* lbCategories;
    QPushButton* btnAdd;
    QPushButton* btnEdit;
    QPushButton* btnDelete;
    QPushButton* btnCopy;
    QPushButton* btnExport;
    QPushButton* btnImport;
    QPushButton* btnClose;
};

// The main window's command: the manager on the program's database and list, modal,
// preselecting the semio open in the creator.
void ShowManageCustomSemios(QWidget* parent = nullptr);
