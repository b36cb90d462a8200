#pragma once

// The semio board: one semiosheet (or semio page) shown for use with a client in a window of
// its own, without frame or caption bar (moved by its header, resized by its two grips,
// snapping to the screen's edges). The sheet's rows stand one under the other with the
// current row highlighted; clocks and countdown timers in the rows move the board on while
// Play is on; clicking an item runs its actions (a sound, music, speech, a linked sheet in this
// board or a new one). Back returns to the sheets shown before.
//
// The board works on copies: the sheet handed to ShowSheetBase stays the caller's. Waiting
// for a sound and the scroll to a row run asynchronously; while they run the program's busy
// flag is held, so navigation clicks in between are dropped. No nested event loop runs.

#include "source/board/UBoardPageServices.h"
#include "source/board/USemioBoardLayout.h"
#include "source/board/USemioBoardPlay.h"
#include "source/foundation/UGuoid.h"
#include "source/foundation/UTempActions.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QColor;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QTimer;
class QToolButton;
class QVariantAnimation;
class TSemioSheet;
class TSemioSheetItem;
class TSemioSound;
class TSheetBase;
class TBitmap32;

// What a board needs of the rest of the program.
struct TSemioBoardEnvironment
{
    // The clock the clocks and timers play by; unset: the computer's.
    std::shared_ptr<IBoardClock> Clock;
    // The semiosheet or page with the id, read from the database; nullptr when none.
    std::function<std::unique_ptr<TSheetBase>(const TGuoidString& id)> LoadSheet;
    // Finds a linked sheet again by id, or by title when the id is gone (may change both).
    std::function<bool(TGuoidString& id, QString& title)> FindSheet;
    // Shows the sheet in a new board window.
    std::function<void(TSheetBase& sheet)> OpenInNewBoard;
    // A message for the user; unset: none.
    std::function<void(const QString& text)> ShowMessage;
    // The MIDI output the administrator chose for the board's music.
    std::function<QString()> MidiOutName;
};

// The running program's: its database, its sheet store, its message dialog.
[[nodiscard]] TSemioBoardEnvironment ProgramSemioBoardEnvironment();

// Where a window at frame lands when it is moved to within distance of an edge of area: that
// edge (each direction on its own); otherwise where it is.
[[nodiscard]] QPoint SnapToEdges(const QRect& frame, const QRect& area, int distance);

class TfrmSemioBoard : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmSemioBoard(TSemioBoardEnvironment environment = ProgramSemioBoardEnvironment());
    ~TfrmSemioBoard() override;
    TfrmSemioBoard(const TfrmSemioBoard&) = delete;
    TfrmSemioBoard& operator=(const TfrmSemioBoard&) = delete;

    // Shows a copy of the sheet or page; backToSheet (unless empty or the sheet's own id) is
    // where Back returns.
    void ShowSheetBase(TSheetBase& sheet, const TGuoidString& backToSheet);
    // Runs an item's actions (its extended extra info).
    void ExecuteItemActions(const QString& extraInfoEx);
    // Shows the sheet shown before the last link was followed.
    void Back();

    // Lays the sheet out again: all items (or only their places), at most every 200 ms
    // unless forced.
    void SheetToForm(bool onlyResize, bool forceHandling);
    [[nodiscard]] int CurrentRow() const { return FPlayModel.CurrentRow(); }
    void SetCurrentRow(int row);
    [[nodiscard]] bool Play() const { return FPlayModel.Play(); }
    void SetPlay(bool value);
    void UpdatePlayButtons();
    // One tick of the clocks and timers (the two-second timer calls it).
    void ClocksAndTimerTick();

    // The sound of a board event (nullptr and the empty id beyond the last event).
    [[nodiscard]] TSemioSound* SemioSound(int event) const;
    [[nodiscard]] TGuoidString SemioSoundID(int event) const;
    // Takes the catalogue's sound with the id; ignored beyond the last event or for an id the
    // catalogue lacks.
    void SetSemioSoundID(int event, const TGuoidString& id);

    [[nodiscard]] bool ShowsPage() const;
    [[nodiscard]] const TGuoidString& ShownId() const { return FShownId; }
    [[nodiscard]] const std::vector<TGuoidString>& BackToSheetHistory() const
    {
        return FBackToSheetHistory;
    }
    [[nodiscard]] const TBoardLayout& Layout() const { return FLayout; }
    [[nodiscard]] int ItemCount() const { return int(FItems.size()); }
    // The item's picture: empty until the item has come within a view's height of the view.
    [[nodiscard]] QLabel* ItemPicture(int index) const;
    [[nodiscard]] QLabel* ItemLabel(int index) const;
    [[nodiscard]] QWidget* RowShape() const { return FRowShape; }
    [[nodiscard]] QScrollArea* View() const { return sbView; }
    [[nodiscard]] QWidget* PageView() const;
    // The name font's line height the layout used.
    [[nodiscard]] int TextHeight() const { return FTextHeight; }
    [[nodiscard]] TSemioBoardPlay& PlayModel() { return FPlayModel; }
    // A sound being waited for, a scroll or a tick is still running.
    [[nodiscard]] bool IsBusy() const { return FPendingSteps > 0; }

    // How long the scroll to a row takes and the pause after a sound played waiting
    // (milliseconds; tests make them 0).
    void SetScrollDuration(int ms) { FScrollDuration = ms; }
    void SetSoundPause(int ms) { FSoundPause = ms; }
    // How long a size set from outside the grips must hold before the rows follow it
    // (milliseconds; 200 unless set, tests make it 0).
    void SetLayoutDelay(int ms);
    // How often the clocks and timers are looked at (milliseconds; two seconds unless set).
    void SetTickInterval(int ms);

    QWidget* pnlHeader = nullptr;
    QWidget* pnlFooter = nullptr;
    QLabel* lblSemioSheetName = nullptr;
    QLabel* imgSizeGripLeft = nullptr;
    QLabel* imgSizeGripRight = nullptr;
    QToolButton* btnClose = nullptr;
    QToolButton* btnPlayPauze = nullptr;
    QToolButton* btnPlayStart = nullptr;
    QToolButton* btnLast = nullptr;
    QToolButton* btnNext = nullptr;
    QToolButton* btnPrevious = nullptr;
    QToolButton* btnFirst = nullptr;
    QToolButton* btnBack = nullptr;
    QToolButton* btnStopMusic = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct TCurrentItem
    {
        std::unique_ptr<TSemioSheetItem> SemioItem;
        QLabel* Image = nullptr;
        QLabel* NameLabel = nullptr;
        // Its picture has been drawn (items are drawn when they come near the view).
        bool Rendered = false;
    };
    class TPageWidget;

    void BuildControls();
    void CreateHeaderButtons();
    void ClearItems();
    void PageToForm(IStoredSemioPage& page);
    void RenderItem(int index, const QString& extraInfo);
    // Draws the pictures not drawn yet of the items within a view's height of the view.
    void RenderItemsNearView();
    [[nodiscard]] std::unique_ptr<TBitmap32> ItemBitmap(int index, QString& extraInfo) const;
    void ShowTimerMinutes(int item, int minutes);
    void ChangeRow(int row, const TScopeGuardRef& busy, bool scroll);
    void ScrollToRow(int row, TScopeGuardRef busy);
    void PlaceRowShape(int contentY);
    void UpdateIdleState();
    void PostItemActions(const QString& extraInfoEx);
    // Plays the event's sound, then (after the pause) runs next; the busy flag stays held.
    void PlayWaiting(TSemioBoardSounds event, TScopeGuardRef busy, std::function<void()> next);
    // Runs a navigation command unless the program is busy.
    void Guarded(const std::function<void(const TScopeGuardRef&)>& command);
    void Navigate(int row);
    void StartViewDrag(const QPoint& globalPos);
    void MoveViewDrag(const QPoint& globalPos);
    void ResizeByGrip(QObject* grip, const QPoint& globalPos);
    void SnapToScreen();
    void Message(const QString& text) const;
    [[nodiscard]] int S(int value) const;
    // The colour of the sheet view (the scroll box and the rows in it).
    void SetViewColour(const QColor& colour);

    TSemioBoardEnvironment FEnvironment;
    std::unique_ptr<TSemioSheet> FSemioSheet;
    std::unique_ptr<IBoardPageView> FPageView;
    QSize FPageSize;
    TGuoidString FShownId = EmptyGuoid;
    TSemioBoardPlay FPlayModel;
    TBoardLayout FLayout;
    std::vector<TCurrentItem> FItems;
    std::array<std::unique_ptr<TSemioSound>, SemioBoardSoundsCount> FSemioSound;
    std::vector<TGuoidString> FBackToSheetHistory;
    QString FClickeExtraInfoEx;
    std::int64_t FLastSheetToFormTick = 0;
    bool FLaidOutOnce = false;
    int FTextHeight = 0;
    int FScrollDuration = 1000;
    int FSoundPause = 300;
    int FPendingSteps = 0;
    int FMidiDeviceIndex = 0;

    // Dragging the view, an item click and the size grips.
    bool FDragView = false;
    bool FDragViewIsClick = false;
    QPoint FDragViewStartMouse;
    int FDragViewStartScroll = 0;
    bool FDragWindow = false;
    QPoint FDragWindowOffset;
    bool FDragSize = false;
    QPoint FDragSizeStartMouse;
    QRect FDragSizeStartGeometry;

    QStackedWidget* PageControl1 = nullptr;
    QWidget* tsSemioSheet = nullptr;
    QWidget* tsSemioPage = nullptr;
    QScrollArea* sbView = nullptr;
    QWidget* FContent = nullptr;
    QWidget* FRowShape = nullptr;
    TPageWidget* FPageWidget = nullptr;
    QTimer* tmrClocksAndTimer = nullptr;
    QTimer* FIdleTimer = nullptr;
    QTimer* FSnapTimer = nullptr;
    QTimer* FResizeTimer = nullptr;
    QPointer<QVariantAnimation> FScrollAnimation;
};
