#pragma once

// The user semio window: the package of the user's own semios, or in network mode that of the
// network semios (UUserSemios.h). Pictures of a chosen folder are added, a row's name and
// categories edited, rows given or relieved of a category or deleted; OK checks the pictures,
// stores the package and applies it to the catalogue, Cancel drops the changes.

#include "source/symbols/UUserSemios.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;

class TfrmUserSemios : public QDialog
{
public:
    TfrmUserSemios(
        const TUserSemiosContext& context, bool networkSymbols, QWidget* parent = nullptr);

    // The actions of the buttons and the pop-up menu.
    void AddNewSemios();
    void DeleteSelected();
    void DeleteAll();
    void SetCategory();
    void RemoveCategory();
    // Writes back, checks the pictures and stores; false keeps the window open.
    bool StorePackage();
    // Makes the row current (as a click does).
    void SelectRow(int row);

    // Replaceable for tests; the defaults are the program's dialogs.
    std::function<QString()> ChooseFolder;
    std::function<bool(QString& category)> ChooseNewCategory;
    std::function<void(const QString&)> Message;

    [[nodiscard]] TUserSemiosModel& Model() { return FModel; }
    [[nodiscard]] QListWidget* List() const { return lbSemios; }
    [[nodiscard]] QLineEdit* NameEdit() const { return edtName; }
    [[nodiscard]] QPlainTextEdit* CategoriesMemo() const { return mmoCategories; }
    [[nodiscard]] QComboBox* CategoryGroupBox() const { return cmbCategoryGroup; }
    [[nodiscard]] QLabel* CountLabel() const { return lblUserSemiosCount; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void WriteBack();
    void ShowRow(int row);
    void FillList();
    void UpdateControls();
    [[nodiscard]] QList<int> SelectedRows() const;

    TUserSemiosContext FContext;
    TUserSemiosModel FModel;
    int FOldItemIndex = -1;
    bool FShownOnce = false;
    QLabel* lblUserSemiosCount;
    QListWidget* lbSemios;
    QLineEdit* edtName;
    QPlainTextEdit* mmoCategories;
    QLabel* Image1;
    QComboBox* cmbCategoryGroup;
    QPushButton* btnDeleteSelected;
    QMenu* pmSemios;
};
