#pragma once

// The creator window: one window class edits a free-layout semio page (workspace type
// wtSemioSheet, paper-sized) or a custom semio (wtSemio, 500 x 500) as drawing objects on the
// layers of a view. The meta data lies at the back, the objects above it, the selection frames
// (designer layers) on top.
//
// The window owns the page helper on its view, the undo history, the default look of new
// objects and the pending insertion: an add action (toolbar, menu) switches to the insert mode,
// the next press and release on the view gives the object's rectangle (a plain click places it
// at the next place of the flow), or a fill order puts it into the next free empty slot at
// once. Other units extend the window through its seams: the editing controller gets the mouse
// in the edit mode (OnEditMouse...), the side panel lives in SidePanel(), commands go into
// PopupMenu() and ActionMenu() as actions of the window.
//
// The window binds to its page through ISemioPageEditor (the page's Form) and to its custom
// semio through ICustomSemioCreator (the semio's Creator); closing saves a changed record.

#include "source/creator/UDrawObjLayers.h"
#include "source/creator/USemioCreatorAddActions.h"
#include "source/creator/USemioPage.h"
#include "source/creator/USemioPageHelper.h"
#include "source/creator/ui/USemioCreatorMessages.h"
#include "source/foundation/UObservers.h"
#include "source/symbols/UCustomSemios.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QTimer;
class QToolButton;
class TDesignerLayer;
class TDrawObjectsSemio;
class TDrawObjectsSemioEmpty;
class TLayerView;
class TSemioCreatorDefaultValues;
class TSnapshotList;
class TPictureBlockCache;
class TWordApplicationInsertInfo;
struct TLayerMouseEvent;

enum TDesignMode
{
    dmReadOnly,
    dmEdit,
    dmSelectPosition,
    dmInsertObject
};

// What the window needs of the rest of the program; unset members do the default named.
struct TSemioCreatorWindowServices
{
    // The open dialog of Graphic: the chosen picture file, empty when cancelled (unset:
    // cancelled).
    std::function<QString(QWidget* owner)> ChoosePictureFile;
    // The clip-art browser: the chosen picture, nullopt when closed without one (unset: the
    // Clipart action is disabled).
    std::function<std::optional<TBitmap32>(QWidget* owner)> ChooseClipart;
    // The file dialogs of export, import and "Save As Semio...": the file, empty when
    // cancelled (unset: cancelled).
    std::function<QString(QWidget* owner, const QString& proposed)> ChooseExportFile;
    std::function<QString(QWidget* owner)> ChooseImportFile;
    std::function<QString(QWidget* owner, const QString& proposed)> ChoosePNGFile;
    // Stores a changed page through the main controller (which handles file-kept pages);
    // unset: the page saves itself.
    std::function<void(TSemioPage& page)> SavePage;
    // A message for the user (load and database errors); unset: none.
    std::function<void(const QString& text)> ShowMessage;
    // The sheet list shows the page's new title.
    std::function<void()> RepaintSheetList;
    // The page was drawn again while it is edited: the sheet list's preview of it follows
    // (unset: nothing).
    std::function<void(TSemioPage& page)> PageRedrawn;
    // The clock (milliseconds) the side panel's preview keeps its pace by (unset: the
    // system's); a test drives the pace with its own.
    std::function<std::int64_t()> PreviewClock;
    // The default look of new objects, by workspace type (the program settings
    // SemioCreatorDefaults and SemioPageDefaults); unset: the built-in look, nothing stored.
    std::function<QString(TWorkspaceType)> ReadDefaults;
    std::function<void(TWorkspaceType, const QString&)> WriteDefaults;
    // The program setting DefaultProportionalSizing (unset: true).
    std::function<bool()> DefaultProportionalSizing;
    // Page layouts may be edited (developer mode or its switch): a page's side panel shows
    // its template version (unset: false).
    std::function<bool()> AllowEditingPageLayouts;
    // The category picker of a custom semio's "+": the chosen display names, joined by ",";
    // false when cancelled (unset: cancelled).
    std::function<bool(QString& categories)> ChooseCategories;
    // A new page whose "New Semio Page" choice was cancelled goes from the sheet list unstored,
    // its window closed (unset: the window closes and the page stays listed).
    std::function<void(TSemioPage& page)> DropNewPage;
};
[[nodiscard]] TSemioCreatorWindowServices& SemioCreatorWindowServices();

class TfrmSemioCreatorWorkSpace : public QWidget,
                                  public ISemioPageEditor,
                                  public ICustomSemioCreator,
                                  public IUndoRedo
{
    Q_OBJECT
public:
    explicit TfrmSemioCreatorWorkSpace(QWidget* parent = nullptr);
    ~TfrmSemioCreatorWorkSpace() override;

    // ---- what is edited -----------------------------------------------------------------------
    [[nodiscard]] TSemioPage* SemioPage() const { return FSemioPage; }
    [[nodiscard]] TCustomSemio* CustomSemio() const { return FCustomSemio; }
    [[nodiscard]] TWorkspaceType WorkspaceType() const { return FHelper->WorkspaceType(); }
    // A change sets the paper (pCustom for a custom semio) and the workspace size.
    void SetWorkspaceType(TWorkspaceType value);
    [[nodiscard]] TSemioPageHelper& SemioPageHelper() const { return *FHelper; }
    [[nodiscard]] TLayerView& View() const { return *FView; }
    [[nodiscard]] TLayerCollection& Layers() const;
    [[nodiscard]] TSemioCreatorDefaultValues& DefaultValues() const { return *FDefaultValues; }
    // The record is changed (the "Save" button's state).
    [[nodiscard]] bool RecordChanged() const;
    [[nodiscard]] QString SemioName() const;

    // ---- modes and insertion ------------------------------------------------------------------
    [[nodiscard]] TDesignMode DesignMode() const { return FDesignMode; }
    void SetDesignMode(TDesignMode value);
    [[nodiscard]] TInsertAction InsertAction() const { return FInsertAction; }
    void SetInsertAction(TInsertAction value);
    // The window's action of an add action (toolbar, menus).
    [[nodiscard]] QAction* AddAction(TAddAction action) const;
    // dmEdit: the action waits for the user's rectangle; dmInsertObject: the object is made at
    // the target (see the unit comment). Returns the new object, or nullptr.
    TDrawObjLayerBase* AddObjectOfAction(TAddAction action);
    // The target of a pending insertion (set from the mouse or by the fill order).
    void SetInsertRectangle(const QPointF& first, const QPointF& second);
    void SetPopUpPos(QPointF workspacePoint) { FPopUpPos = workspacePoint; }
    [[nodiscard]] TFlowPlacement& Flow() { return FFlow; }
    // The user's insert options of what is edited: "Insert Semio in Semio Page" for a page,
    // "Insert Semio in Semio Creator" for a custom semio. Raises Exception while the window
    // has no workspace type.
    [[nodiscard]] TWordApplicationInsertInfo GetApplicationInsertInfo() const;
    // The scale of a picture or semio object of this picture size placed at a point: fitted to
    // the insert options' width and height when they size in pixels, else at its own size
    // (GetFitScale keeps either within the workspace).
    [[nodiscard]] double InsertFitScale(QSize pictureSize) const;
    // A new semio object's name as the insert options have it: its font, where it is printed
    // and the colour of its band. Into or over a semio object the new one takes that object's
    // name look instead (TakeNameLook).
    void ApplyInsertOptionsLook(TDrawObjectsSemio& semio) const;
    static void TakeNameLook(TDrawObjectsSemio& semio, const TDrawObjectsSemio& from);
    // A rectangle (layout frame) or a text box at the rectangle; a text at the next place.
    TDrawObjLayerBase& AddFrame(const QRectF& rect);
    TDrawObjLayerBase& AddTextWithPosition(const QString& text, const QRectF& rect);
    TDrawObjLayerBase& AddText(const QString& text);
    // AddSemio of the page model (semio and sheet items); unset: a plain semio object at the
    // next place of the flow.
    std::function<void(int nr, const QString& name, const QString& extraInfo,
        const QString& extraInfoEx, const TGuoidString& sheetId)>
        OnAddSemio;
    // The custom copyright changed (the side panel shows it).
    std::function<void()> OnCustomCopyrightChanged;
    // The template version SaveToPage writes (the side panel's "Template Info" edits it).
    [[nodiscard]] int TemplateVersion() const { return FTemplateVersion; }
    void SetTemplateVersion(int value) { FTemplateVersion = value; }
    // The empty slot the fill order picks next (nullptr for iaInsert, iaOverwrite or when no
    // slot is free); ignoreCurrent passes over the slot marked as next.
    [[nodiscard]] TDrawObjectsSemioEmpty* FindEmptySemioLayer(bool ignoreCurrent);
    // The free slot an item added from outside the page (the semio list, a sheet) goes into:
    // the one the fill order picks, the first from the top left when the user chose none;
    // nullptr when no slot is free.
    [[nodiscard]] TDrawObjectsSemioEmpty* NextFreeEmptySemioLayer();
    // Every slot's next mark set exactly on the slot FindEmptySemioLayer picks.
    void MarkNextEmptySemio(bool ignoreCurrent);
    // The next insertion goes into the slot the fill order picks (the page model calls it).
    void PrepareInsertSelectedLayer();
    // The object the next insertion fills (an empty slot) or replaces (iaOverwrite); nullptr
    // for none.
    [[nodiscard]] TDrawObjLayerBase* InsertSelectedLayer() const { return FInsertSelectedLayer; }
    // The pending add action (nullopt: none).
    [[nodiscard]] std::optional<TAddAction> PendingAction() const { return FPendingAction; }
    // The "New Semio" kinds: a procedure the next insertion runs instead of an add action; it
    // gets the target rectangle in workspace pixels (empty at a point). Set, then
    // SetDesignMode(dmInsertObject).
    std::function<void(const QRectF& target)> PendingInsertProc;
    // An add action made an object (after its undo step).
    std::function<void(TDrawObjLayerBase& object)> OnObjectAdded;

    // ---- selection (designer layers over the edited objects) -----------------------------------
    // Every drawing object of the view in layer order (the meta data included).
    [[nodiscard]] std::vector<TDrawObjLayerBase*> DrawObjects() const;
    [[nodiscard]] std::vector<TDrawObjLayerBase*> SelectedObjects() const;
    // Puts a selection frame over the object (keeping others when add).
    TDesignerLayer& SelectLayer(TDrawObjLayerBase& object, bool add = false);
    void DeselectAll();
    // Called after every change of the selection.
    std::function<void()> OnSelectionChanged;

    // ---- seams for other units
    // ------------------------------------------------------------------- The edit mode's mouse
    // (selection, drags): called after the layer under the pointer had the event. Unset: clicks in
    // dmEdit do nothing.
    std::function<void(const TLayerMouseEvent& event, TCustomLayer* layer)> OnEditMouseDown;
    std::function<void(const TLayerMouseEvent& event, TCustomLayer* layer)> OnEditMouseMove;
    std::function<void(const TLayerMouseEvent& event, TCustomLayer* layer)> OnEditMouseUp;
    // The side panel's tab control (right of the view).
    [[nodiscard]] QTabWidget& SidePanel() const { return *FSidePanel; }
    [[nodiscard]] bool ShowPanel() const;
    void SetShowPanel(bool value);
    // The toolbar (add actions, name, save, insert action, zoom).
    [[nodiscard]] QWidget& Toolbar() const { return *FToolbar; }
    // The view's pop-up menu and the window's "Action" menu (the main window shows it while
    // the window is active).
    [[nodiscard]] QMenu& PopupMenu() const { return *FPopupMenu; }
    [[nodiscard]] QMenu& ActionMenu() const { return *FActionMenu; }

    // The object's grid snap of its handles (the editing supplies it) and its picture-change
    // event (the record is marked changed); every created, loaded or pasted object gets them.
    void SetObjectEvents(TDrawObjLayerBase& object);
    std::function<void(TDrawObjLayerBase& object)> OnSetObjectEvents;
    // The messages the window posts to itself and its idle work.
    [[nodiscard]] TCreatorMessages& Messages() const { return *FMessages; }
    // Selects the object once the events queued before have been handled.
    void PostSelectLayer(const TDrawObjLayerBase& object);
    // The initial layout of a new page (unset: a page's request waits).
    std::function<void()> OnInitialLayout;
    // Called at every idle moment after the window's own idle work (the commands' states).
    std::function<void()> OnIdle;

    // ---- changes and undo ---------------------------------------------------------------------
    void BeginUpdate() { ++FUpdate; }
    void EndUpdate();
    // The preview is due; outside an update the record is marked changed.
    void MarkChanged();
    // Clears the history and takes the first snapshot.
    void StartSnapshot();
    // One undo step of the record as it is now.
    void TakeSnapshot();
    // The compressed blocks and pictures the undo steps share.
    [[nodiscard]] const TPictureBlockCache& PictureBlocks() const { return *FPictureBlocks; }
    [[nodiscard]] bool CanUndo() const override;
    [[nodiscard]] bool CanRedo() const override;
    void Undo() override;
    void Redo() override;

    // ---- loading and saving ---------------------------------------------------------------------
    // Every drawing object in the store format; nothing when the view holds none.
    void SaveToStream(QByteArray& stream);
    // Replaces the objects by the stream's; false when something could not be read.
    bool LoadFromStream(QByteArrayView stream);
    void ClearImage();
    void LoadFromPage(TSemioPage& page) override;
    void SaveToPage(TSemioPage& page, bool includePreview) override;
    void LoadFromCustomSemio(TCustomSemio& semio) override;
    void SaveToCustomSemio(TCustomSemio& semio) override;
    // Stores the changed page or custom semio (a database error is shown, the record stays
    // changed).
    void Save();
    // The "Save" button: a page through the controller, a custom semio by itself.
    void SaveButton();
    // The workspace without grid, frames and empty slots: at its own size through the objects'
    // pictures, or (scale given) each object drawn at that scale, which paints no picture of
    // an object that is not shown.
    [[nodiscard]] TBitmap32 RenderWorkspace(std::optional<double> scale = std::nullopt);
    [[nodiscard]] QByteArray GetWorkspacePNG();
    [[nodiscard]] QByteArray GetPreviewPNG();

    // ---- the file commands
    // ------------------------------------------------------------------------
    void SemioCreatorClear();
    void SemioCreatorExport();
    void SemioCreatorImport();
    void SemioCreatorSaveAsSemio();
    // The export and import of a drawing file (".oximage"), without dialogs; the export is
    // written atomically. Raise Exception on file errors.
    void ExportToFile(const QString& fileName);
    void ImportFromFile(const QString& fileName);

    // ---- ISemioPageEditor ---------------------------------------------------------------------
    void CloseForm() override;
    void DetachSheet() override;
    [[nodiscard]] QString GetCustomCopyright() const override;
    void SetCustomCopyright(const QString& text) override;
    void SetCaption() override;
    void ReInitializeSemios() override;
    void AddSemio(int nr, const QString& name, const QString& extraInfo, const QString& extraInfoEx,
        const TGuoidString& sheetId) override;
    void SetPaperType(TPaperType value) override;
    void SetPrinterOrientation(TPrinterOrientation value) override;
    void ShowAndStart() override;
    void Activate() override;
    [[nodiscard]] TPaperType PaperType();
    [[nodiscard]] TPrinterOrientation PrinterOrientation();

    // ---- ICustomSemioCreator ------------------------------------------------------------------
    void SemioDestroyed() override;
    void RefreshCaption() override { SetCaption(); }

    // ---- default look of new objects ------------------------------------------------------------
    void LoadDefaults();
    void SaveDefaults();
    // The add actions' pictures show the default look again.
    void RefreshAddActionIcons();

    // The zoom of the view (1 = one workspace pixel per screen pixel).
    [[nodiscard]] double Zoom() const { return FZoom; }
    void SetZoom(double value);
    // The zoom list's entries: a percentage, or the page fitted into the view.
    static constexpr int ZoomFullPage = -1;
    static constexpr int ZoomPageWidth = -2;
    // Chooses an entry of the zoom list; the fitted ones follow every resize of the view.
    void SetZoomChoice(int choice);
    [[nodiscard]] int ZoomChoice() const { return FZoomChoice; }
    // The view's size followed the workspace (paper, orientation, type).
    void WorkspaceSizeChanged();

Q_SIGNALS:
    // The record's drawing changed (MarkChanged ran).
    void DrawingChanged();
    // An undo or redo step put back an earlier state (paper, grid and background too).
    void SnapshotRestored();
    // A page or custom semio was read into the window (which may already be shown).
    void RecordLoaded();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildToolbar();
    void ApplyZoomChoice();
    // The scale the zoom list's entry gives now; nullopt for a scale set directly.
    [[nodiscard]] std::optional<double> ChosenScale() const;
    void BuildMenus();
    void ViewMouseDown(const TLayerMouseEvent& event, TCustomLayer* layer);
    void ViewMouseMove(const TLayerMouseEvent& event, TCustomLayer* layer);
    void ViewMouseUp(const TLayerMouseEvent& event, TCustomLayer* layer);
    void PerformInsert();
    void PostPerformInsert(const TDrawObjLayerBase* target);
    void HandleMessage(TCreatorMessage message, std::uint64_t objectId);
    void IdleWork();
    [[nodiscard]] TDrawObjLayerBase* FindObject(std::uint64_t objectId) const;
    // The free slot that a fill order picks (nullptr for iaInsert and iaOverwrite).
    [[nodiscard]] TDrawObjectsSemioEmpty* FindEmptySemioLayer(
        bool ignoreCurrent, TInsertAction order);
    // After an insertion into or over the target: the target goes, the new object takes its
    // place (an empty slot as well).
    void ReplaceTarget(std::uint64_t targetId, const TDrawObjLayerBase* added);
    void FinishAddedObject(TDrawObjLayerBase& object, bool flow);
    // A credit line placed at a point: as wide as its line with the letters of a sheet's
    // credit, within the page.
    void FitCreditLine(TDrawObjLayerBase& object);
    void NameEdited(const QString& text);
    void UpdateSaveButton();
    void RestoreSnapshot(const TSnapshot& snapshot);
    [[nodiscard]] QPointF ToWorkspace(QPointF viewPoint) const;
    // Tells the user once what the last load could not read.
    void ReportUnreadParts(const QString& name);

    std::unique_ptr<TSemioPageHelper> FHelper;
    std::unique_ptr<TSemioCreatorDefaultValues> FDefaultValues;
    std::unique_ptr<TSnapshotList> FSnapshotList;
    // Undo steps reuse the compressed blocks of unchanged pictures.
    std::unique_ptr<TPictureBlockCache> FPictureBlocks;
    TSemioPage* FSemioPage = nullptr;
    TCustomSemio* FCustomSemio = nullptr;
    TDesignMode FDesignMode = dmEdit;
    TInsertAction FInsertAction = iaInsert;
    std::optional<TAddAction> FPendingAction;
    // The slot the next insertion fills or the object it replaces (not owned; cleared when used).
    TDrawObjLayerBase* FInsertSelectedLayer = nullptr;
    int FUpdate = 0;
    int FTemplateVersion = 0;
    bool FFormLoading = false;
    bool FNextEmptySemioUpdateNeeded = false;
    double FZoom = 1;
    // The zoom list's entry in force (0: a scale set directly).
    int FZoomChoice = 100;
    QPointF FPopUpPos;
    std::optional<QPointF> FPressPoint;
    std::optional<std::pair<QPointF, QPointF>> FInsertRect;
    TFlowPlacement FFlow;
    // The blocks the last load could not read (saved again after the objects), its messages,
    // and what the user was last told of (the blocks, or the messages when none was kept).
    std::vector<QByteArray> FUnreadBlocks;
    QStringList FLoadReport;
    QByteArray FReportedLoad;
    static constexpr int MaxReportedLoadMessages = 10;

    TLayerView* FView = nullptr;
    QScrollArea* FScroll = nullptr;
    QWidget* FToolbar = nullptr;
    QTabWidget* FSidePanel = nullptr;
    QToolButton* FPanelToggle = nullptr;
    QLineEdit* edtSemioName = nullptr;
    QPushButton* btnSave = nullptr;
    QComboBox* cbInsertAction = nullptr;
    QComboBox* cbZoom = nullptr;
    QMenu* FPopupMenu = nullptr;
    QMenu* FActionMenu = nullptr;
    std::array<QAction*, AddActionCount> FAddActions {};
    QTimer* FIdleTimer = nullptr;
    TCreatorMessages* FMessages = nullptr;
};

// The window editing custom semios, or nullptr (at most one is open).
[[nodiscard]] TfrmSemioCreatorWorkSpace* SemioCreatorWindow();
void SetSemioCreatorWindow(TfrmSemioCreatorWorkSpace* window);
