#pragma once

// The program's main window: the sheet list on the left, the child windows (sheet editors,
// the creator, semio lists) in the MDI area, the main menu and a status bar of three panels
// (the user, the database, the program version).
//
// Which commands are visible and enabled follows the rules of UMainCommands, evaluated from
// what the services report, whenever the window becomes idle after a change and whenever a
// menu opens. A command runs its handler and is enabled only while it has one: the window
// installs its own, the controller's (once the controller exists) and those of
// TMainWindowServices::Commands; later parts of the program add theirs with InstallHandler.
// The window knows the rest of the program only through TMainWindowServices.
//
// Sheet editors and the other child windows live in the MDI area (AddChildWindow). The current
// child is the active one; while a menu, a dialog or another window has the focus it stays the
// one active last, until it closes.

#include "source/app/UMainCommands.h"
#include "source/app/UMainFormGUI.h"
#include "source/app/USemioSheetsGUI.h"
#include "source/app/ui/UFrameSemioSheetsList.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <functional>
#include <map>
#include <memory>

class QIcon;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QSplitter;
class TfrmSemioSheet;
class TfrmSemioCreatorWorkSpace;

// The three texts of the status bar.
struct TStatusTexts
{
    QString User;
    QString Database;
    QString Version;
};

struct TMainWindowServices
{
    // The state the command rules are evaluated on.
    std::function<TMainCommandContext()> CommandContext;
    std::function<TStatusTexts()> StatusTexts;
    // File menu: the synchronisation wizard (the controller closes the editors before and
    // lists the sheets again after it).
    std::function<void()> ShowSynchronization;
    // Windows menu: the semio browser.
    std::function<void()> ShowSemios;
    std::function<void()> ShowSemiosNewWindow;
    std::function<void()> ShowFavourites;
    // Settings menu.
    std::function<void(bool expert)> SetExpertMode;
    // Windows menu "Show Preview": stores the user's choice (the check mark and the sheet
    // list's preview follow the context's ShowSheetPreview).
    std::function<void(bool show)> SetShowSheetPreview;
    std::function<void()> SwitchOnAllTips;
    // Help menu and the version panel.
    std::function<void()> ShowAbout;
    std::function<void()> ShowVersionInformation;
    // Runs once, when the window is shown for the first time (start-up tips and duties).
    std::function<void()> FirstShow;
    // Handlers of commands carried out without the controller.
    std::map<TMainCommand, std::function<void()>> Commands;
    // The sheet list: who looks at it and what its buttons reach outside the controller.
    TSheetTreeContext SheetTreeContext;
    TSheetListFrameHooks SheetListHooks;
    // Makes the controller behind the sheet list (unset: the window has none). The window
    // hands it the list and routes the sheet commands of its menus to it.
    std::function<std::unique_ptr<TSemioSheetsGUIHelper>(ISemioSheetsGUI&)> CreateController;
    // Shows what a command raised (unset: nothing is shown).
    std::function<void(const std::exception&)> ShowError;
    // Whether the database cannot be reached; while so one more attempt, when the connection
    // state allows one (the window asks every second); and the user pressed a key or a mouse
    // button anywhere in the program, which allows the next attempt at once.
    std::function<bool()> ConnectionLost;
    std::function<void()> RetryConnection;
    std::function<void()> UserActed;
};

// The program's own icon (its logo); the style's computer icon when the logo is missing.
[[nodiscard]] QIcon ProgramIcon();

class TfrmSemioSheets : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmSemioSheets(TMainWindowServices services, QWidget* parent = nullptr);
    ~TfrmSemioSheets() override;
    TfrmSemioSheets(const TfrmSemioSheets&) = delete;
    TfrmSemioSheets& operator=(const TfrmSemioSheets&) = delete;

    [[nodiscard]] QAction* Action(TMainCommand command) const
    {
        return FActions[std::size_t(command)];
    }
    [[nodiscard]] QMdiArea* MdiArea() const { return FMdiArea; }
    [[nodiscard]] QMenu* WindowsMenu() const { return FWindowsMenu; }
    [[nodiscard]] QLabel* StatusPanel(int index) const { return FPanels.at(std::size_t(index)); }
    [[nodiscard]] TframeSemioSheetsList* SheetList() const { return FSheetList; }
    [[nodiscard]] TSemioSheetsGUIHelper* Controller() const { return FController.get(); }

    // Makes the command run the handler (an empty one removes it); the command is enabled by
    // its rule from the next pass on.
    void InstallHandler(TMainCommand command, std::function<void()> handler);
    [[nodiscard]] bool HasHandler(TMainCommand command) const;

    // Shows the window as a child in the MDI area and makes it the active one; the child
    // window closes (and goes) with its frame.
    void AddChildWindow(QWidget& child);
    // The active child, else the child active last; nullptr without children.
    [[nodiscard]] QMdiSubWindow* CurrentChild() const;
    // The current child when it is a sheet editor.
    [[nodiscard]] TfrmSemioSheet* CurrentSheetEditor() const;
    // The creator window that is the current child, or nullptr.
    [[nodiscard]] TfrmSemioCreatorWorkSpace* CurrentCreator() const;

    // One pass of the command rules (also what the idle handling runs).
    void UpdateCommands();
    // Asks for one pass once the events in the queue are handled; calls in between add none.
    void ScheduleCommandUpdate();
    void UpdateStatusBar();
    // What the window's timer does every second: a new attempt while the database cannot be
    // reached, and the status line showing whether it can.
    void CheckConnection();
    // Restores a minimised or hidden window to the state it had (a maximised one comes back
    // maximised), raises it and draws the user's attention to it.
    void BringToFront();
    // Every child window fills its lists of layout templates again (posted).
    void RefillLayoutTemplateLists();

    [[nodiscard]] bool CheckforUpdatesAutomatically() const;
    void SetCheckforUpdatesAutomatically(bool value);

    // Passes done so far (tests).
    [[nodiscard]] int CommandUpdates() const { return FCommandUpdates; }

Q_SIGNALS:
    // The window was closed: the program ends.
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenus();
    void BuildStatusBar();
    QAction* AddCommand(QMenu* menu, TMainCommand command, const QString& caption,
        const QKeySequence& shortcut = {});
    void SetMenuCommand(QMenu* menu, TMainCommand command);
    void FillWindowList();
    // The active creator window's "Action" commands, as they are enabled now.
    void FillCreatorActionMenu();
    // The window's own commands (exit, window arrangement, preview, services it was given).
    void InstallOwnHandlers();
    // The sheet commands of the menus, carried out by the controller.
    void InstallControllerHandlers();
    void RunHandler(TMainCommand command);
    void ShowConnectionState(bool lost);
    // What the command rules are evaluated on now; raises when it cannot be read.
    [[nodiscard]] TMainCommandContext CurrentCommandContext();
    // Horizontal: side by side; vertical: one above the other.
    void TileChildren(Qt::Orientation stacking);
    // Runs a controller command; what it raises goes to the error display.
    void RunController(const std::function<void(TSemioSheetsGUIHelper&)>& command);

    TMainWindowServices FServices;
    std::array<QAction*, MainCommandCount> FActions {};
    std::array<std::function<void()>, MainCommandCount> FHandlers {};
    QPointer<QMdiSubWindow> FCurrentChild;
    QSplitter* FSplitter = nullptr;
    QWidget* FSheetListPanel = nullptr;
    TframeSemioSheetsList* FSheetList = nullptr;
    std::unique_ptr<TSemioSheetsGUIHelper> FController;
    QMdiArea* FMdiArea = nullptr;
    QMenu* FWindowsMenu = nullptr;
    QMenu* FCreatorActionMenu = nullptr;
    QList<QAction*> FWindowListActions;
    std::array<QLabel*, 3> FPanels {};
    // What the program's services told of its state at the last pass that could read it.
    TMainCommandContext FProgramContext;
    // The database panel's text, and whether it shows that the database cannot be reached.
    QString FDatabaseText;
    bool FConnectionLostShown = false;
    // Maximised or full screen before the window was last minimised.
    Qt::WindowStates FStateBeforeMinimized = Qt::WindowNoState;
    bool FUpdatePending = false;
    bool FShownOnce = false;
    bool FRetitling = false;
    int FCommandUpdates = 0;
};

// The window as IMainFormGUI, for SetMainFormGUI. The interface outlives nothing: once the
// window is gone its operations do nothing and report no sheet list and no controller.
class TMainFormGUIAdapter : public IMainFormGUI
{
public:
    explicit TMainFormGUIAdapter(TfrmSemioSheets* window);

    bool GetCheckforUpdatesAutomaticlyevery30days() override;
    void SetCheckforUpdatesAutomaticlyevery30days(bool value) override;
    ISemioSheetsGUI* GetSemioSheetsGUI() override;
    TSemioSheetsGUIHelper* GetSemioSheetsGUIHelper() override;
    void UpdateStatusBar() override;

private:
    QPointer<TfrmSemioSheets> FWindow;
};
