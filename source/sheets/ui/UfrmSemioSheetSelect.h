#pragma once

// The modal dialog in which the user picks one semiosheet, semio page or page template from
// the database: a tree grouped by owner, logon name and tag, a search over the titles, and OK
// while a sheet is selected.
//
//     TGuoidString id = link.SheetID;
//     QString title = link.SheetTitle;
//     if (ShowSheetSelectDialog(id, title, { luSemioSheet }))
//         link.Set(id, title);

#include "source/sheets/USheetListHelper.h"

#include <QDialog>

#include <memory>

class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TfrmSemioSheetSelect : public QDialog
{
    Q_OBJECT

public:
    // context: the tree's view of the program (tests hand in their own).
    explicit TfrmSemioSheetSelect(TSheetSelectContext context, QWidget* parent = nullptr);
    ~TfrmSemioSheetSelect() override;

    // Replaces the contents with the kinds asked for from the storage (of all users, filtered
    // on the current logon name) and fills the tree.
    void LoadContents(TDB_Storage& storage, TLookupSemioContents contents);
    // Replaces the contents with the sheets given, which stay their owner's, and fills the tree.
    void ShowSheets(const QList<TSheetBase*>& sheets);
    [[nodiscard]] TSheetContents& Contents() { return FContents; }
    // Fills the tree again from the contents (after they were changed directly).
    void FillTree();

    // The selected sheet's id and title; EmptyGuoid and "" when no sheet node is selected.
    [[nodiscard]] TGuoidString Selected() const;
    [[nodiscard]] QString SelectedTitle() const;
    // Selects every node of the sheet with that id and scrolls to it.
    void SetSelected(const TGuoidString& id);

    [[nodiscard]] bool HideTags() const { return FHideTags; }
    void SetHideTags(bool value) { FHideTags = value; }

    [[nodiscard]] const TSheetTree& Tree() const { return FTree; }

private:
    void BuildControls();
    void AddItems(QTreeWidgetItem* parent, TSheetTreeNode& node);
    [[nodiscard]] TSheetBase* SheetOf(const QTreeWidgetItem* item) const;
    [[nodiscard]] TSheetBase* SelectedSheet() const;
    void SelectionChanged();
    void ItemDoubleClicked(QTreeWidgetItem* item);

    TSheetContents FContents;
    TSheetTree FTree;
    TGuoidString FOldSelected = EmptyGuoid;
    bool FHideTags = false;

    QTreeWidget* vtSheets = nullptr;
    QLineEdit* edtSearch = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
};

// Lets the user pick a sheet of the kinds asked for, starting at the linked sheet (found again
// by id or title). True on OK, with the chosen id and title; else both stay. False without a
// database.
bool ShowSheetSelectDialog(TGuoidString& id, QString& title, TLookupSemioContents contents);

// The same dialog over the sheets given (the semiosheets open in the main window, for a user who
// keeps sheets in files), which must live while it is shown.
bool ShowOpenSheetSelectDialog(TGuoidString& id, QString& title, const QList<TSheetBase*>& sheets);
