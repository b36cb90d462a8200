#pragma once

// The editor window of one semiosheet: a toolbar with the sheet's settings and the insert
// buttons, and the grid of item thumbnails. While the window is open its item model is the
// sheet's item store (the sheet forwards every item operation here); when it closes, the
// items go back into the sheet.
//
// Every editing command is one undo step: it takes a snapshot of the sheet before and after
// its change (TSemioSheetHistory). Loading, opening and undo keep every item, also one whose
// semio the catalogue does not know or whose picture is missing (it shows a placeholder);
// only the interactive paths (insert commands, drops, pastes) refuse unknown semios.
//
// Items travel between windows in the program's semio format (USemioDragDrop.h) with a
// sender token per window; files dropped from the file manager become photo items in the
// photo folder, pictures dragged from a web page are downloaded in the background and
// inserted when the download completes. Programmatic updates of the controls never run the
// handlers meant for the user.

#include "source/sheets/USemioSheet.h"
#include "source/sheets/editor/USemioSheetHistory.h"
#include "source/sheets/editor/USemioSheetItemModel.h"
#include "source/symbols/USemioDragDrop.h"
#include "source/foundation/UIntegerArray.h"
#include "source/foundation/UObservers.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QElapsedTimer;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QMimeData;
class QPushButton;
class QTimer;
class QToolButton;
class TDownloader;
class TOXBitmapInfos;
class TSemioSheetItemDelegate;
class TSemioSheetListView;

struct TItemBorder;
struct TLayoutControls;
class TSemioSheetItemMenu;
class TSemioSheetLayoutControls;

// An item's values as its dialog edits them; Font is the sheet's item-text font (text items).
// KeptPicture: a photo item's picture the sheet keeps, a copy in, the dialog's renewed one out
// (copies of the edit share it; the sheet keeps a copy of its own).
struct TSemioSheetItemEdit
{
    int Nr = 0;
    QString Title;
    QString ExtraInfo;
    QString ExtraInfoEx;
    TFontData Font;
    std::shared_ptr<const TOXBitmapInfo> KeptPicture;
};

// What the editor needs from the rest of the program. Unset members have sensible defaults.
struct TSemioSheetEditorServices
{
    // The item dialog of a new item of the kind (item.Nr); it may change the title, both
    // extra infos and the font (the sheet's text font, which text items print in), and give a
    // kept picture (photos). False when the user cancelled. Unset: the
    // starting values are taken as they are.
    std::function<bool(QWidget* owner, TSemioSheetItemEdit& item)> EditNewItem;
    // The semio the Semio command inserts, proposed first; -1 when cancelled. Unset: the
    // semio browser's chooser.
    std::function<int(QWidget* owner, int proposed)> SelectSemio;
    // The picture file of a catalogue semio; empty when the catalogue does not know the number
    // or the file is missing. Unset: the program's catalogue.
    std::function<QString(int nr)> SemioFileName;
    // Save button and the save of a changed sheet as its window closes (unset: the sheet saves
    // itself), and Show Semios button (unset: the browser).
    std::function<void(TSemioSheet&)> SaveSheet;
    std::function<void()> ShowSemios;
    // Renders the live preview of the sheet; exceptions are ignored.
    std::function<void(TSemioSheet&)> UpdatePreview;
    // Milliseconds of a monotonic clock (the preview throttle). Unset: the steady clock.
    std::function<qint64()> Ticks;
    // The dialog of an existing item's kind (Properties); false when cancelled or when the
    // kind has no dialog. Unset: Properties is disabled.
    std::function<bool(QWidget* owner, TSemioSheetItemEdit& item)> EditItem;
    // Border Settings: the border shown and edited, and whether it applies to the selected
    // items only. Unset: the entry is disabled.
    std::function<bool(QWidget* owner, TItemBorder& border, bool& onlySelection)>
        EditBorderSettings;
    // Clock (timer false) or time-timer colour settings: the colours as text and the
    // "apply to all" choice, which the user may change only when applyToAllEnabled.
    std::function<bool(
        QWidget* owner, bool timer, QString& colors, bool& applyToAll, bool applyToAllEnabled)>
        EditClockColors;
    // The sheet wizard on the editor's sheet; false when cancelled.
    std::function<bool(QWidget* owner, TSemioSheet& sheet)> SheetWizard;
    // The card layout dialog on a card sheet's options text, with the printable area in card
    // units and whether the names print outside the cards; false when cancelled. Unset: card
    // sheets get no layout dialog.
    std::function<bool(QWidget* owner, QString& semioCardOptions, int workspaceSizeX,
        int workspaceSizeY, bool semioTextExternal)>
        EditSemioCardLayout;
    // Copy To Word: the pictures of the items go into a Word document the user chooses.
    // Unset: the entry is disabled.
    std::function<void(
        QWidget* owner, TSemioSheet& sheet, const std::vector<TSemioSheetItemEdit>& items)>
        CopyToWord;
    // The board's actions dialog on an item's extended extra info ("Actions..."); true with the
    // edited text. Unset: the entry is hidden.
    std::function<bool(QWidget* owner, QString& extraInfoEx)> EditActions;
    // Whether the kind of an item (its Nr, 0 for every semio) has its dialog. The insert
    // commands of the special kinds (they are made through their dialog) and Properties are
    // enabled only for kinds with one. Unset: every kind has one.
    std::function<bool(int kind)> HasItemDialog;
    // The picture of an insert button: the item (nr a kind or a semio) drawn side x side on
    // white, a text bar with the caption; a null image when it cannot be drawn. A picture that
    // shows nothing gives way to the kind's glyph. Unset: the editor's own pictures.
    std::function<QImage(int nr, const QString& caption, int side)> InsertButtonPicture;
};
[[nodiscard]] TSemioSheetEditorServices& SemioSheetEditorServices();

// Makes SemioSheetServices().CreateEditor open this window: as a top-level window, or given to
// host, which places it (the main window takes it into its MDI area).
void InstallSemioSheetEditor(std::function<void(QWidget& editor)> host = {});

class TfrmSemioSheet : public QWidget, public ISemioSheetEditor, public IUndoRedo
{
    Q_OBJECT
public:
    // Limits of what a drop or a paste may carry.
    static constexpr int MaxTransferItems = 2000;
    static constexpr qint64 MaxDroppedFileBytes = 64LL * 1024 * 1024;
    static constexpr int MaxPasteRepeat = 100;
    // The preview is rendered at most once within this many milliseconds.
    static constexpr qint64 PreviewInterval = 1000;

    TfrmSemioSheet(TSemioSheet& sheet, QWidget* parent = nullptr);
    ~TfrmSemioSheet() override;

    // ---- ISheetForm and ISemioSheetEditor ------------------------------------------------
    void CloseForm() override;
    void DetachSheet() override;
    // The item is kept whatever its number, except -1 (no item at all); see the unit comment.
    void AddSemio(int nr, const QString& name, const QString& extraInfo, const QString& extraInfoEx,
        int insertPosition, bool overwrite) override;
    void SemioInfo(
        int index, int& nr, QString& name, QString& extraInfo, QString& extraInfoEx) override;
    void SemioInfoSet(int index, int nr, const QString& name, const QString& extraInfo,
        const QString& extraInfoEx) override;
    [[nodiscard]] int SemioCount() override;
    void ClearList() override;
    void SemioSheetToForm() override;
    void CreateAndDestroyColumns(int columnCount, bool changeItems) override;
    void ReInitializeSemios() override;
    void ShowAndStart() override;
    void Activate() override;

    // ---- IUndoRedo ---------------------------------------------------------------------
    [[nodiscard]] bool CanUndo() const override;
    [[nodiscard]] bool CanRedo() const override;
    void Undo() override;
    void Redo() override;

    // ---- state -------------------------------------------------------------------------
    [[nodiscard]] TSemioSheet* SemioSheet() const { return FSemioSheet; }
    [[nodiscard]] TSemioSheetItemModel& Model() const { return *FModel; }
    [[nodiscard]] QListView& ListView() const;
    [[nodiscard]] TSemioSheetHistory& History() const { return *FSnapshotList; }
    [[nodiscard]] bool Overwrite() const { return FOverwrite; }
    void SetOverwrite(bool value);
    [[nodiscard]] bool EditFavourites() const { return FEditFavourites; }
    void SetEditFavourites(bool value);
    [[nodiscard]] TSemioSenderHandle SenderToken() const { return FSenderToken; }
    [[nodiscard]] bool NeedPreviewUpdate() const { return FNeedPreviewUpdate; }
    // The item menu and the toolbar, for the commands other units add.
    [[nodiscard]] QMenu& ItemMenu() const { return *PopupMenu1; }
    [[nodiscard]] QWidget& Toolbar() const { return *pnlToolbar; }
    // The item commands of the item menu (Properties, borders, colours, titles...).
    [[nodiscard]] TSemioSheetItemMenu& ItemCommands() const { return *FItemMenu; }
    // The layout-template and fill-order controls.
    [[nodiscard]] TSemioSheetLayoutControls& LayoutControls() const { return *FLayoutControls; }

    // ---- operations --------------------------------------------------------------------
    void StartSnapshot();
    void TakeSnapshot();
    void NeedPreviewUpdateNow() { FNeedPreviewUpdate = true; }
    // The idle work: preview (throttled) and favourites changes.
    void IdleStep();
    // The numbers (0 and above) of the selected items in selection order, or of all items.
    [[nodiscard]] IIntegerArrayRef GetItemNrsAsArray(bool selection) const;
    // Behind the first selected item; the end when nothing is selected.
    [[nodiscard]] int GetListViewInsertIndex() const;
    // The rows selected, ascending.
    [[nodiscard]] std::vector<int> SelectedRows() const;
    void SelectRows(const std::vector<int>& rows);
    void CompleteLastRow(bool keepSpaces);
    // Column Add / Column Remove buttons.
    void ColumnAdd();
    void ColumnRemove();
    // The items at a and b change places (the move arrows); one undo step.
    void ExchangeItems(int a, int b);
    // Asks for an exchange the way a click on an arrow does: carried out later unless a drop
    // comes first.
    void PostExchangeItems(int a, int b);
    // Renaming in place; an empty text becomes " ".
    void RenameItem(int row, const QString& text);
    // Duplicates the selected items behind the first selected one (the Copy command).
    void DuplicateSelection();
    // Removes the selected items, one undo step (Delete, the Del and Backspace keys).
    void DeleteSelection();
    // The item at row has a dialog Properties can open.
    [[nodiscard]] bool CanShowProperties(int row) const;
    // The insert command of an item kind (SEMIONR_...), or of a semio for 0.
    void InsertItem(int kind);
    // Change Layout: the layout dialog of the sheet's dynamic template; one undo step.
    void ChangeLayout();
    // Shows the sheet-setting controls the layout template leaves to the user.
    void ApplyLayoutControls(const TLayoutControls& controls);

    // ---- drag and drop, clipboard ------------------------------------------------------
    // The drag data of the rows: the semio format (header and item lines) and the picture
    // files of catalogue semios.
    [[nodiscard]] QMimeData* CreateDragData(const std::vector<int>& rows) const;
    // A drop before row (SemioCount() at the end). True when it was taken.
    bool DropData(const QMimeData& data, int row);
    void CopyToClipboard();
    // Items of the clipboard's semio format at the insert position; returns whether there
    // were any.
    bool PasteFromClipboard(bool withSnapshots);
    // Asks how many times, then pastes that often (clamped).
    void PasteSpecial();
    // The download of a dropped web picture; for tests.
    [[nodiscard]] TDownloader& Downloader() const { return *FDropURLDownloader; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateControls();
    void CreateInsertActions();
    void ConnectToolbar();
    void UpdateCaption();
    void UpdateGrid();
    void UpdatePreview();
    void UpdateActions();
    // Beginners see neither overwriting, nor the column buttons, nor the alignment.
    void ApplyExpertMode();
    // The details window, when it is open, shows the item at row.
    void ShowDetails(int row);
    void MarkChanged();
    // A toolbar change: snapshot, change, snapshot.
    void Command(const std::function<void(TSemioSheet&)>& change);
    [[nodiscard]] QString FileOfSemio(int nr) const;
    [[nodiscard]] bool SemioAllowed(int nr) const;
    void PrepareJob(TSemioSheetItemPictureJob& job) const;
    // The list shows the sheet as it prints: the captions where the names print, and the
    // thumbnails drawn again when what they take from the sheet besides its border changed
    // (names in the border take room from the pictures; a layout template may print no item
    // frames).
    void ShowSheetLook();
    void InsertAt(int& position, bool overwrite, const TEasySemioSheetItem& item);
    // Drop helpers; position grows by one per item inserted.
    bool DropSemios(const TDropSemioTarget& target, int& position, bool overwrite);
    bool DropFiles(const QStringList& files, int& position, bool overwrite);
    bool DropHtml(const QString& html, int position, bool overwrite);
    bool InsertWebPicture(
        const QByteArray& bytes, const QString& name, int position, bool overwrite);
    void InsertPhotoFile(
        const QString& fileName, const QString& caption, int& position, bool overwrite);
    void RefuseTransfer(const QString& message) const;
    // A photo item whose picture file is gone takes the picture the sending sheet keeps in
    // the database, under a new identifier in this sheet (the pictures are read once per
    // transfer into senderPictures). withPhotoDir: a bare file name is looked for in the
    // photo folder first.
    void AdoptSenderPhoto(QString& extraInfo, const TGuoidString& senderSheet,
        std::unique_ptr<TOXBitmapInfos>& senderPictures, bool withPhotoDir);

    TSemioSheet* FSemioSheet;
    bool FOverwrite = false;
    // The expert mode last applied to the controls; advanced at creation.
    bool FExpertModeAdvanced = true;
    bool FEditFavourites = false;
    bool FNeedPreviewUpdate = false;
    qint64 FPreviewUpdateLastTime = 0;
    bool FPreviewRendered = false;
    bool FDropping = false;
    // What the thumbnails shown were drawn for: the room for names in the border (the shrink
    // value) and whether the sheet's print frames no item.
    std::pair<int, bool> FThumbnailLook { 0, false };
    TSemioSenderHandle FSenderToken;
    std::vector<std::pair<int, int>> FPendingExchanges;
    std::unique_ptr<TSemioSheetHistory> FSnapshotList;
    std::unique_ptr<TDownloader> FDropURLDownloader;
    TSemioSheetItemModel* FModel = nullptr;
    TSemioSheetItemDelegate* FDelegate = nullptr;
    QTimer* FIdleTimer = nullptr;
    TSemioSheetItemMenu* FItemMenu = nullptr;
    TSemioSheetLayoutControls* FLayoutControls = nullptr;
    // What the layout template shows, before the user's expert mode is applied.
    bool FLayoutColumnButtons = true;
    bool FLayoutAlignment = true;

    QWidget* pnlToolbar = nullptr;
    QLineEdit* edtTitle = nullptr;
    QCheckBox* cbxPrintTitle = nullptr;
    QComboBox* cmbPrintSemioNames = nullptr;
    QComboBox* cmbColumnCount = nullptr;
    QLabel* lblColRowCnt = nullptr;
    QComboBox* cmbRowCount = nullptr;
    QLabel* lblXYPerPage = nullptr;
    QCheckBox* cbxCenterOnRow = nullptr;
    QLabel* lblAlignment = nullptr;
    QComboBox* cmbAlignment = nullptr;
    QCheckBox* cbxPrintCuttingEdges = nullptr;
    QPushButton* btnSemioProperties = nullptr;
    QPushButton* btnColumnAdd = nullptr;
    QPushButton* btnColumnDelete = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnShowSemios = nullptr;
    QToolButton* btnOverWrite = nullptr;
    QToolButton* btnEditFavourites = nullptr;
    QWidget* pnlInsertButtons = nullptr;
    TSemioSheetListView* elvSemios = nullptr;
    QMenu* PopupMenu1 = nullptr;

public:
    // The commands (named as in the menus), for tests and the other command units.
    QAction* actNewSemio = nullptr;
    QAction* actNewSpace = nullptr;
    QAction* actNewTextSemio = nullptr;
    QAction* actNewPhotoSemio = nullptr;
    QAction* actNewCorvaleSemio = nullptr;
    QAction* actNewEmojiSemio = nullptr;
    QAction* actNewClockSemio = nullptr;
    QAction* actNewTimeTimerSemio = nullptr;
    QAction* actNewQRCode = nullptr;
    QAction* actNewTextbar = nullptr;
    QAction* mniSemioCopy = nullptr;
    QAction* mniSemioCopyToClipboard = nullptr;
    QAction* mniSemioPaste = nullptr;
    QAction* mniSemioPasteSpecial = nullptr;
    QAction* mniSemioDelete = nullptr;
};
