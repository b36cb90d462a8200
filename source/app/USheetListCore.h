#pragma once

// The sheet list of the main window without its widgets: the tree model, the selection, the
// search and the preview sheet, and ISemioSheetsGUI on top of them. The list frame adds the
// tree view, the buttons and the preview control; tests drive this class directly.

#include "source/app/ISemioSheetsGUI.h"
#include "source/app/USheetTreeModel.h"

#include <QItemSelectionModel>

#include <memory>
#include <vector>

class TSemioSheetsGUIHelper;

// The context of the running program: the logged-in user, the logon name and mode, and owners
// read from the database.
[[nodiscard]] TSheetTreeContext ProgramSheetTreeContext();

class TSheetListCore : public ISemioSheetsGUI
{
public:
    explicit TSheetListCore(TSheetTreeContext context);
    ~TSheetListCore() override;
    TSheetListCore(const TSheetListCore&) = delete;
    TSheetListCore& operator=(const TSheetListCore&) = delete;

    [[nodiscard]] TSheetTreeModel& Model() { return *FModel; }
    [[nodiscard]] QItemSelectionModel& SelectionModel() { return *FSelection; }
    [[nodiscard]] TSemioSheetsGUIHelper* Controller() const { return FController; }
    void SetController(TSemioSheetsGUIHelper* controller) { FController = controller; }

    // The selected nodes in tree order.
    [[nodiscard]] std::vector<TSheetTreeModel::TNode*> SelectedNodes();
    // Selects the first sheet whose title holds the text (any case), searching in tree order
    // from the first node, or (fromSelection) from the node after the first selected one
    // (from the first node when nothing or the last node is selected). No wrapping; false
    // with nothing found, and then nothing stays selected. An empty text or tree does nothing.
    bool FindNext(const QString& text, bool fromSelection);

    [[nodiscard]] TSheetBase* PreviewSheet() const { return FPreviewSheet; }
    // Renders a different sheet into the preview; nullptr clears it.
    void SetPreviewSheet(TSheetBase* sheet);
    // The first selected node's sheet becomes the preview sheet (nodes without one are
    // passed over).
    void PreviewFirstSelected();
    // Writes back the preview's state after others laid something out in it: shown, it shows
    // the preview sheet again; hidden, it goes.
    void RestorePrintPreview(bool show);

    // ---- ISemioSheetsGUI ------------------------------------------------------------------
    void FillSheetList(QList<TSheetBase*>& list, bool onlySelected, bool onlyOwn) override;
    void FillTagList(QStringList& list, bool onlySelected) override;
    void FillUserList(QList<TOXUserInfo*>& list, bool onlySelected) override;
    [[nodiscard]] TSheetBase* FindSheet(const TGuoidString& id) override;
    void ReloadSheet(TSheetBase*& sheet) override;
    void SelectSheet(const TGuoidString& id) override;
    void LoadBegin() override;
    void AddSheet(std::unique_ptr<TSheetBase> sheet) override;
    void RemoveSheet(TSheetBase* sheet) override;
    void LoadEnd() override;
    void ExpandSheetGroup(
        const TGuoidString& userId, const QString& windowsLoginUser, const QString& tag) override;
    void RepaintList() override;
    [[nodiscard]] TSelectionCounts GetSelectionCounts() override;
    void SelectPrintSheet(bool& canSave, bool& canReload) override;
    [[nodiscard]] TPageDocument* GetPrintPreview() override { return nullptr; }
    void ClearPrintPreview() override { }
    [[nodiscard]] bool GetShowPrintPreview() override { return false; }
    void SetShowPrintPreview(bool) override { }

protected:
    // What the widgets do; nothing without them.
    virtual void ScrollTo(const QModelIndex&) { }
    virtual void ExpandIndex(const QModelIndex&) { }
    [[nodiscard]] virtual bool TreeHasFocus() const { return false; }
    virtual void RenderPreview(TSheetBase*) { }
    virtual void UpdateView() { }
    virtual void ListBegins() { }

private:
    [[nodiscard]] TGuoidString LoggedinUserID() const;
    [[nodiscard]] QString ListWindowsLoginUser() const;
    void SelectRow(const QModelIndex& index);
    // Forgets the sheet wherever it is referred to outside the model.
    void ForgetSheet(TSheetBase* sheet);

    std::unique_ptr<TSheetTreeModel> FModel;
    std::unique_ptr<QItemSelectionModel> FSelection;
    TSemioSheetsGUIHelper* FController = nullptr;
    TSheetBase* FPreviewSheet = nullptr;
};
