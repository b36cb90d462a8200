#pragma once

// The sheet list docked on the left of the main window: the tree of sheets grouped by owner,
// logon name and tag, the search with Find Next, the sheet buttons and pop-up menu, the
// preview of the selected sheet and the label that collapses the panel. Every command is a
// call into the controller; the list logic itself is TSheetListCore.

#include "source/app/USheetListCore.h"

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class QTreeView;
class TPrintPreview;

struct TSheetListFrameHooks
{
    std::function<void()> ShowSemios;
    std::function<void()> ShowFavourites;
    // The user's expert mode (emAdvanced).
    std::function<bool()> ExpertMode;
    // Whether the program runs for its developers (the viewer export); unset: no.
    std::function<bool()> DeveloperMode;
    // Shows what a command raised (the program's error display).
    std::function<void(const std::exception&)> ShowError;
    // Whether the cloud service is on (the "Online" column and the "Nimbara" submenu), and the
    // user's cloud access key (deleting and overwriting online need a private one). Unset: off.
    std::function<bool()> CloudOn;
    std::function<QString()> NimbaraAccessKey;
};

class TframeSemioSheetsList : public QWidget, public TSheetListCore
{
    Q_OBJECT
public:
    TframeSemioSheetsList(
        TSheetTreeContext context, TSheetListFrameHooks hooks, QWidget* parent = nullptr);
    ~TframeSemioSheetsList() override;

    [[nodiscard]] QTreeView* Tree() const { return vtSheets; }
    [[nodiscard]] QMenu* PopupMenu() const { return FPopup; }
    [[nodiscard]] TPrintPreview* PreviewControl() const { return FPreview; }

    // Shows or hides what expert mode adds (the page button, the search).
    void CheckExpertMode();
    // Enables the buttons from the selection.
    void UpdateButtons();
    // Applies the pop-up menu's rules (also what opening it does).
    void UpdatePopupMenu();
    [[nodiscard]] bool Collapsed() const { return FCollapsed; }
    void SetCollapsed(bool value);

    // ---- ISemioSheetsGUI: the preview ------------------------------------------------------
    [[nodiscard]] TPageDocument* GetPrintPreview() override;
    void ClearPrintPreview() override;
    [[nodiscard]] bool GetShowPrintPreview() override;
    void SetShowPrintPreview(bool show) override;

protected:
    void ScrollTo(const QModelIndex& index) override;
    void ExpandIndex(const QModelIndex& index) override;
    [[nodiscard]] bool TreeHasFocus() const override;
    void RenderPreview(TSheetBase* sheet) override;
    void UpdateView() override;
    void ListBegins() override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void CreatePopupMenu();
    // The items that organise, share and mail sheets, inserted before the given item.
    void CreateOrganiseItems(QAction* before);
    void CreateShareItems(QAction* before);
    void UpdateOrganiseItems(const TSelectionCounts& counts);
    // A pop-up item before the given one (nullptr: at the end) that runs a controller command.
    QAction* InsertItem(QMenu* menu, QAction* before, const QString& caption, const char* name,
        void (*run)(TSemioSheetsGUIHelper&));
    // Runs a controller command; what it raises goes to the error display.
    void Run(const std::function<void(TSemioSheetsGUIHelper&)>& command);
    void FitPreviewPanel();
    [[nodiscard]] bool DatabaseSave() const;
    [[nodiscard]] bool CloudOn() const;

    TSheetListFrameHooks FHooks;
    QPushButton* btnShowSemios = nullptr;
    QPushButton* btnShowFavourites = nullptr;
    QTreeView* vtSheets = nullptr;
    QWidget* pnlSearch = nullptr;
    QLineEdit* edtFilter = nullptr;
    QToolButton* btnFilterClear = nullptr;
    QPushButton* btnNewSheet = nullptr;
    QPushButton* btnNewPage = nullptr;
    QPushButton* btnOpen = nullptr;
    QPushButton* btnDelete = nullptr;
    QWidget* pnlPreview = nullptr;
    QLabel* lblHideList = nullptr;
    TPrintPreview* FPreview = nullptr;
    QMenu* FPopup = nullptr;
    QAction* mniOpen = nullptr;
    QAction* mniSemioBoard = nullptr;
    QAction* mniNew = nullptr;
    QAction* mniNewPage = nullptr;
    QAction* mniCopy = nullptr;
    QAction* mniDelete = nullptr;
    QAction* mniSaveTemplate = nullptr;
    QAction* mniSettings = nullptr;
    QMenu* mniTags = nullptr;
    QAction* mniTagDelete = nullptr;
    QAction* mniTagRename = nullptr;
    QAction* mniGiveTo = nullptr;
    QAction* mniGiveToWindowsUser = nullptr;
    QAction* mniConvertToPage = nullptr;
    QAction* mniFavouritesAdd = nullptr;
    QMenu* mniOrdanixCom = nullptr;
    QAction* mniOrdanixComUpload = nullptr;
    QAction* mniOrdanixComDelete = nullptr;
    QAction* mniOrdanixComDeleteAll = nullptr;
    QAction* mniSendEmail = nullptr;
    QAction* mniSendEmailPDF = nullptr;
    QAction* mniExport = nullptr;
    QAction* mniImport = nullptr;
    QAction* mniOXWSearch = nullptr;
    QAction* mniExportSemioView = nullptr;
    QAction* mniExportAgenda = nullptr;
    QAction* mniExportRTF = nullptr;
    QAction* mniExportWord = nullptr;
    QAction* mniExportRibbon = nullptr;
    QMenu* mniNimbara = nullptr;
    QAction* mniNimbaraSync = nullptr;
    QAction* mniNimbaraDownloadAll = nullptr;
    QAction* mniNimbaraDownload = nullptr;
    QAction* mniNimbaraUpload = nullptr;
    QAction* mniNimbaraDelete = nullptr;
    bool FCollapsed = false;
    bool FCollapsing = false;
    int FWidthBeforeCollapse = 0;
};
