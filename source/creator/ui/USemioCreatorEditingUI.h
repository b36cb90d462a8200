#pragma once

// What the creator window edits with: the mouse in edit mode (selection, rubber band, group
// drags with grid snap, handles, snapping into empty slots), the Edit commands (copy, paste,
// duplicate, delete, select all, z-order, copy page image, undo, redo) in the window's pop-up
// and "Action" menus, snapshot requests of other windows, and the side panel's "Workspace"
// tab (paper, orientation, grid, background colour, preview). One per window, owned by it.

#include "source/creator/USemioCreatorEditing.h"
#include "source/creator/USemioCreatorUndo.h"
#include "source/creator/USemioCreatorWorkspace.h"

#include <QObject>
#include <QPointer>
#include <QKeySequence>
#include <QWidget>

#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QListWidget;
class QPushButton;
class QSpinBox;
class QLabel;
class QLineEdit;
class TfrmSemioCreatorWorkSpace;

// The "Workspace" tab of the side panel.
class TSemioCreatorSidePanel : public QWidget
{
    Q_OBJECT
public:
    TSemioCreatorSidePanel(TfrmSemioCreatorWorkSpace& window, QWidget* parent = nullptr);
    ~TSemioCreatorSidePanel() override;

    // The controls show the meta data's values (no handler runs while they are filled).
    void ShowSettings();
    // Chosen in the lists: the window takes the paper or orientation, the grid follows the new
    // workspace, and an undo step is taken.
    void ChoosePaper(TPaperType paper);
    void ChooseOrientation(TPrinterOrientation orientation);
    // A typed grid size: 0 < size < 101 becomes the grid's (the grid is shown); anything else
    // changes nothing. True when taken.
    bool ChangeGridSize(const QString& text);
    // The grid layer over the workspace, made when missing; made again after a size change.
    void RecreateGridLayer();
    // The preview is due (the drawing changed); it is rendered at an idle moment, at most once
    // per TPreviewPace::IntervalMs.
    void PreviewDue();
    [[nodiscard]] bool PreviewPending() const;
    [[nodiscard]] int PreviewRenderings() const;

    // The custom copyright line of the page or custom semio (the copyright object shows it);
    // each edit writes it into the meta data, and leaving the edit after a change is an undo
    // step.
    QLineEdit* edtCustomCopyright = nullptr;
    QComboBox* cmbPaperType = nullptr;
    QComboBox* cmbOrientation = nullptr;
    QCheckBox* chkShowGrid = nullptr;
    QCheckBox* chkSnapToGrid = nullptr;
    QLineEdit* edtGridSize = nullptr;
    QComboBox* cmbBackground = nullptr;
    QCheckBox* chkTransparent = nullptr;
    QLabel* imgPreview = nullptr;
    // "Template Info": the page's template version (pages only, while page layouts may be
    // edited); a page with a version above 0 can be saved as a page layout.
    QGroupBox* grpTemplateInfo = nullptr;
    QSpinBox* edtTemplateVersion = nullptr;
    // "Categories" (custom semios only): "+" adds the picked names that are not listed yet,
    // "-" removes the selected one; each change is an undo step.
    QGroupBox* grpCategories = nullptr;
    QListWidget* lbCategories = nullptr;
    QPushButton* btnCategoryAdd = nullptr;
    QPushButton* btnCategoryDelete = nullptr;
    void AddCategories();
    void DeleteCategory();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CustomCopyrightEdited(const QString& text);
    void CustomCopyrightFinished();
    void BackgroundChanged();
    void CategoriesChanged(const QStringList& categories);
    void RenderPreview();

    TfrmSemioCreatorWorkSpace& FWindow;
    std::unique_ptr<TPacedRendering> FPreview;
    bool FFormLoading = false;
    // The copyright was typed since the last undo step.
    bool FCopyrightEdited = false;
};

class TSemioCreatorEditingUI : public QObject
{
    Q_OBJECT
public:
    explicit TSemioCreatorEditingUI(TfrmSemioCreatorWorkSpace& window);
    ~TSemioCreatorEditingUI() override;

    [[nodiscard]] TSemioCreatorEditing& Editing() { return *FEditing; }
    [[nodiscard]] TSemioCreatorSidePanel& SidePanel() { return *FPanel; }

    // ---- the Edit commands
    void CopyObjects();
    void PasteObjects();
    void DuplicateObjects();
    void DeleteObjects();
    void SelectAll();
    void BringToFront();
    void SendToBack();
    void CopyPageImage();

private:
    QAction* AddCommand(const char* name, const QString& caption, const QKeySequence& keys,
        void (TSemioCreatorEditingUI::*command)());
    void UpdateCommands();

    TfrmSemioCreatorWorkSpace& FWindow;
    std::unique_ptr<TSemioCreatorEditing> FEditing;
    TSnapshotRequests FRequests;
    QPointer<TSemioCreatorSidePanel> FPanel;
    std::vector<QAction*> FSelectionCommands;
    QAction* FPaste = nullptr;
    QAction* FUndo = nullptr;
    QAction* FRedo = nullptr;
};

// Gives a creator window its editing (once; later calls return the same one).
TSemioCreatorEditingUI& InstallCreatorEditing(TfrmSemioCreatorWorkSpace& window);
