#include "source/app/ui/UfrmSemioSheets.h"

#include "source/app/URegistrations.h"
#include "platform/shell/WindowMessages.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>

namespace {

using namespace Qt::StringLiterals;
using C = TMainCommand;

// The window with services that record what it asked for.
class MainWindowTest : public ::testing::Test
{
protected:
    TMainCommandContext Context;
    TStatusTexts Status { QStringLiteral("User: AB"), QStringLiteral("Embedded (/data/ox.fdb)"),
        QStringLiteral("0.1.0.0") };
    QStringList Calls;
    int ContextReads = 0;

    TMainWindowServices Services()
    {
        TMainWindowServices s;
        s.CommandContext = [this] {
            ++ContextReads;
            return Context;
        };
        s.StatusTexts = [this] { return Status; };
        const auto record = [this](const char* name) {
            return [this, name] { Calls.append(QString::fromLatin1(name)); };
        };
        s.ShowSemios = record("semios");
        s.ShowSemiosNewWindow = record("semios new");
        s.ShowFavourites = record("favourites");
        s.SetExpertMode = [this](bool expert) {
            Calls.append(expert ? QStringLiteral("expert on") : QStringLiteral("expert off"));
            Context.ExpertMode = expert;
        };
        s.SwitchOnAllTips = record("tips on");
        s.ShowAbout = record("about");
        s.ShowVersionInformation = record("version page");
        s.FirstShow = record("first show");
        return s;
    }
};

} // namespace

// Captions and shortcuts as the menus give them.
TEST_F(MainWindowTest, MenusCarryTheirCaptionsAndShortcuts)
{
    TfrmSemioSheets window(Services());
    struct Case
    {
        C Command;
        const char* Caption;
        const char* Shortcut;
    };
    const Case cases[] = {
        { C::FileNew, "&New Semio Sheet", "Ctrl+N" },
        { C::FileLoad, "Load...", "Ctrl+L" },
        { C::FileSave, "Save", "Ctrl+S" },
        { C::FilePrint, "Print...", "Ctrl+P" },
        { C::FileSendEmail, "Send Sheets by Email...", "Ctrl+M" },
        { C::FileExport, "Export Sheets...", "Ctrl+E" },
        { C::FileExportRibbon, "Export to Ribbon...", "Alt+L" },
        { C::FileImport, "Import Sheets...", "Ctrl+I" },
        { C::FileRefresh, "&Refresh", "F5" },
        { C::FileExit, "Exit", "" },
        { C::SemioSheetUndo, "Undo", "Ctrl+Z" },
        { C::SemioSheetRedo, "Redo", "Ctrl+R" },
        { C::CreatorNew, "Create New Custom Semio", "" },
        { C::SettingsShowTips, "Show tips at startup", "" },
        { C::ToolsBingo, "Bingo Generator", "" },
        { C::WindowsShowSemios, "Show Semios", "" },
        { C::WindowsTileHorizontal, "Tile &Horizontally", "" },
        { C::DevelopSpeechTest, "Speech Test", "" },
        { C::HelpCheckUpdatesAutomatically, "Check for Updates Automatically (every 30 days)", "" },
        { C::HelpAbout, "About Ordanix...", "" },
    };
    for (const Case& c : cases) {
        QAction* action = window.Action(c.Command);
        ASSERT_NE(action, nullptr) << MainCommandName(c.Command);
        EXPECT_EQ(action->text(), QString::fromLatin1(c.Caption));
        EXPECT_EQ(action->shortcut().toString(), QString::fromLatin1(c.Shortcut)) << c.Caption;
        EXPECT_EQ(action->objectName(), QString::fromLatin1(MainCommandName(c.Command)));
    }
    for (std::size_t i = 0; i < MainCommandCount; ++i)
        EXPECT_NE(window.Action(TMainCommand(i)), nullptr) << MainCommandName(TMainCommand(i));
    QStringList menus;
    for (QAction* action : window.menuBar()->actions())
        menus.append(action->text());
    EXPECT_EQ(menus,
        (QStringList { "&File", "Semio Sheet", "Semio Creator", "Settings", "Tools", "Windows",
            "Develop", "Help" }));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Ordanix"));
    EXPECT_GE(window.minimumWidth(), 800);
    EXPECT_GE(window.minimumHeight(), 600);
}

TEST_F(MainWindowTest, CommandsFollowTheRulesWithoutAController)
{
    Context.ExpertMode = true;
    TfrmSemioSheets window(Services());
    EXPECT_FALSE(window.Action(C::FileNew)->isEnabled());
    EXPECT_FALSE(window.Action(C::SettingsUser)->isEnabled());
    EXPECT_TRUE(window.Action(C::WindowsShowSemios)->isEnabled());
    EXPECT_TRUE(window.Action(C::HelpAbout)->isEnabled());
    EXPECT_TRUE(window.Action(C::CreatorMenu)->isVisible());
    EXPECT_TRUE(window.Action(C::SettingsAdvancedUser)->isChecked());

    // Switching the expert mode off from the menu hides the expert commands at the next pass.
    window.Action(C::SettingsAdvancedUser)->trigger();
    EXPECT_EQ(Calls, QStringList { QStringLiteral("expert off") });
    QApplication::processEvents();
    EXPECT_FALSE(window.Action(C::CreatorMenu)->isVisible());
    EXPECT_FALSE(window.Action(C::SettingsAdvancedUser)->isChecked());
}

TEST_F(MainWindowTest, OpeningAMenuReevaluatesTheRules)
{
    TfrmSemioSheets window(Services());
    window.InstallHandler(C::WindowsCategoryList, [] {});
    window.UpdateCommands();
    const int before = window.CommandUpdates();
    Context.ExpertMode = true; // hidden actions also read as disabled
    Q_EMIT window.WindowsMenu()->aboutToShow();
    EXPECT_EQ(window.CommandUpdates(), before + 1);
    EXPECT_TRUE(window.Action(C::WindowsCategoryList)->isEnabled());
}

TEST_F(MainWindowTest, ScheduledUpdatesAreCoalesced)
{
    TfrmSemioSheets window(Services());
    QApplication::processEvents();
    const int before = window.CommandUpdates();
    for (int i = 0; i < 5; ++i)
        window.ScheduleCommandUpdate();
    QApplication::processEvents();
    EXPECT_EQ(window.CommandUpdates(), before + 1);
}

TEST_F(MainWindowTest, MenuCommandsReachTheirServices)
{
    TfrmSemioSheets window(Services());
    for (C command : { C::WindowsShowSemios, C::WindowsShowSemiosNew, C::WindowsFavourites,
             C::SettingsShowTips, C::HelpAbout, C::HelpVersionInformation })
        window.Action(command)->trigger();
    EXPECT_EQ(Calls,
        (QStringList { "semios", "semios new", "favourites", "tips on", "about", "version page" }));
}

// A command with its own handler runs it and follows its rule alone, without the controller;
// the others still wait for the controller.
TEST_F(MainWindowTest, HandledCommandsNeedNoController)
{
    TMainWindowServices services = Services();
    services.Commands[C::WindowsCategoryList] = [this] { Calls.append(u"category list"_s); };
    services.Commands[C::SettingsUserSemios] = [this] { Calls.append(u"user semios"_s); };
    TfrmSemioSheets window(services);
    window.UpdateCommands();
    // The rules still decide what is shown: expert commands stay hidden for beginners.
    EXPECT_FALSE(window.Action(C::WindowsCategoryList)->isVisible());
    Context.ExpertMode = true;
    Context.Administrator = true;
    window.UpdateCommands();
    EXPECT_TRUE(window.Action(C::WindowsCategoryList)->isVisible());
    EXPECT_TRUE(window.Action(C::WindowsCategoryList)->isEnabled());
    EXPECT_TRUE(window.Action(C::SettingsUserSemios)->isEnabled());
    EXPECT_FALSE(window.Action(C::SettingsNetworkSemios)->isEnabled());
    window.Action(C::WindowsCategoryList)->trigger();
    window.Action(C::SettingsUserSemios)->trigger();
    EXPECT_EQ(Calls, (QStringList { "category list", "user semios" }));
}

TEST_F(MainWindowTest, StatusBarShowsUserDatabaseAndVersion)
{
    TfrmSemioSheets window(Services());
    window.show();
    EXPECT_EQ(window.StatusPanel(0)->text(), QStringLiteral("User: AB"));
    EXPECT_EQ(window.StatusPanel(1)->text(), QStringLiteral("Embedded (/data/ox.fdb)"));
    EXPECT_EQ(window.StatusPanel(2)->text(), QStringLiteral("0.1.0.0"));
    EXPECT_EQ(window.StatusPanel(2)->toolTip(), QStringLiteral("This is your version of Ordanix"));
    EXPECT_EQ(window.StatusPanel(0)->toolTip(),
        QStringLiteral("This user is currently logged into Ordanix."));
    EXPECT_EQ(window.StatusPanel(1)->toolTip(),
        QStringLiteral("In this database file are the semiosheets being stored."));
    const QColor normal = window.StatusPanel(2)->palette().color(QPalette::WindowText);

    // A newer version online: the mark, red, and a second line in the hint.
    Status.Version = QStringLiteral("0.1.0.0 *");
    window.UpdateStatusBar();
    EXPECT_EQ(window.StatusPanel(2)->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_NE(normal, QColor(Qt::red));
    EXPECT_EQ(window.StatusPanel(2)->toolTip(),
        QStringLiteral(
            "This is your version of Ordanix\nThere is a newer version available online!"));
    EXPECT_EQ(window.StatusPanel(2)->cursor().shape(), Qt::PointingHandCursor);

    // The panel is stretched between the user and the version.
    EXPECT_GT(window.StatusPanel(1)->width(), window.StatusPanel(2)->width());

    QTest::mouseClick(window.StatusPanel(2), Qt::LeftButton);
    EXPECT_TRUE(Calls.contains(QStringLiteral("version page")));
}

TEST_F(MainWindowTest, TheFirstShowRunsItsDutiesOnce)
{
    TfrmSemioSheets window(Services());
    window.show();
    QApplication::processEvents();
    window.hide();
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(Calls.count(QStringLiteral("first show")), 1);
}

// The activation message and WM_ENSURERESTORED bring a minimised window back.
TEST_F(MainWindowTest, RestoreMessagesBringTheWindowBack)
{
    TUnitInitialisation init;
    (void)init.Run({});
    for (const char* name : { ActivationMessageName, WM_ENSURERESTORED_Name }) {
        TfrmSemioSheets window(Services());
        window.showMinimized();
        QApplication::processEvents();
        QEvent message(RegisterWindowMessage(QString::fromLatin1(name)));
        EXPECT_TRUE(QApplication::sendEvent(&window, &message));
        EXPECT_FALSE(window.isMinimized()) << name;
        EXPECT_TRUE(window.isVisible());
    }
}

// A second start brings the window back as it was before it was minimised: a maximised window
// stays maximised, and its editors keep the room they had.
TEST_F(MainWindowTest, BringingTheWindowBackKeepsItsState)
{
    TUnitInitialisation init;
    (void)init.Run({});
    struct Case
    {
        const char* Name;
        Qt::WindowStates Before;
        bool Minimise;
    };
    const Case cases[] = {
        { "maximised, minimised", Qt::WindowMaximized, true },
        { "normal, minimised", Qt::WindowNoState, true },
        { "full screen, minimised", Qt::WindowFullScreen, true },
        { "maximised, behind another window", Qt::WindowMaximized, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TfrmSemioSheets window(Services());
        window.resize(700, 500);
        auto* first = window.MdiArea()->addSubWindow(new QWidget);
        first->setWindowTitle(u"Sheet A"_s);
        auto* second = window.MdiArea()->addSubWindow(new QWidget);
        second->setWindowTitle(u"Sheet B"_s);
        window.setWindowState(c.Before);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QApplication::processEvents();
        const QSize area = window.MdiArea()->size();
        if (c.Minimise) {
            window.showMinimized();
            QApplication::processEvents();
            ASSERT_TRUE(window.isMinimized());
        }
        QEvent message(RegisterWindowMessage(QString::fromLatin1(WM_ENSURERESTORED_Name)));
        EXPECT_TRUE(QApplication::sendEvent(&window, &message));
        QApplication::processEvents();
        EXPECT_FALSE(window.isMinimized());
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.windowState() & ~Qt::WindowActive, c.Before);
        EXPECT_EQ(window.MdiArea()->size(), area) << "the editors' area changed";
    }
}

TEST_F(MainWindowTest, WindowsMenuListsTheChildWindows)
{
    TfrmSemioSheets window(Services());
    auto* first = window.MdiArea()->addSubWindow(new QWidget);
    first->setWindowTitle(QStringLiteral("Sheet A"));
    auto* second = window.MdiArea()->addSubWindow(new QWidget);
    second->setWindowTitle(QStringLiteral("Sheet B"));
    Q_EMIT window.WindowsMenu()->aboutToShow();
    QStringList titles;
    for (QAction* action : window.WindowsMenu()->actions())
        titles.append(action->text());
    EXPECT_TRUE(titles.contains(QStringLiteral("&1 Sheet A")));
    EXPECT_TRUE(titles.contains(QStringLiteral("&2 Sheet B")));
    // Opening it again lists them once.
    Q_EMIT window.WindowsMenu()->aboutToShow();
    EXPECT_EQ(window.WindowsMenu()->actions().size(), titles.size());
}

TEST_F(MainWindowTest, TheInterfaceForgetsAClosedWindow)
{
    auto window = std::make_unique<TfrmSemioSheets>(Services());
    TMainFormGUIAdapter gui(window.get());
    gui.SetCheckforUpdatesAutomaticlyevery30days(true);
    EXPECT_TRUE(gui.GetCheckforUpdatesAutomaticlyevery30days());
    EXPECT_TRUE(window->Action(C::HelpCheckUpdatesAutomatically)->isChecked());
    EXPECT_EQ(gui.GetSemioSheetsGUIHelper(), nullptr);
    window.reset();
    EXPECT_FALSE(gui.GetCheckforUpdatesAutomaticlyevery30days());
    gui.UpdateStatusBar(); // does nothing, and does not crash
}

TEST_F(MainWindowTest, ClosingTheWindowIsReported)
{
    TfrmSemioSheets window(Services());
    window.show();
    int closed = 0;
    QObject::connect(&window, &TfrmSemioSheets::Closed, [&] { ++closed; });
    window.Action(C::FileExit)->trigger();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(window.isVisible());
}

// The arrange commands of the Windows menu work on the child windows; the current child stays
// the one active last while another window has the focus, until it closes.
TEST_F(MainWindowTest, TheWindowsMenuArrangesTheChildrenAndKeepsTheCurrentOne)
{
    TfrmSemioSheets window(Services());
    window.resize(1200, 800);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QPointer<QWidget> first = new QWidget;
    first->setWindowTitle(u"Sheet A"_s);
    QPointer<QWidget> second = new QWidget;
    second->setWindowTitle(u"Sheet B"_s);
    window.AddChildWindow(*first);
    window.AddChildWindow(*second);
    QMdiArea* area = window.MdiArea();
    ASSERT_EQ(area->subWindowList().size(), 2);
    EXPECT_EQ(window.CurrentChild()->widget(), second.data());
    window.UpdateCommands();
    for (C command : { C::WindowsCascade, C::WindowsTileHorizontal, C::WindowsTileVertical,
             C::WindowsMinimizeAll, C::WindowsClose })
        EXPECT_TRUE(window.Action(command)->isEnabled()) << MainCommandName(command);

    const QRect room = area->viewport()->rect();
    const auto frames = area->subWindowList();
    window.Action(C::WindowsTileVertical)->trigger();
    // Side by side, each half the width and the full height.
    EXPECT_EQ(frames[0]->geometry(), QRect(0, 0, room.width() / 2, room.height()));
    EXPECT_EQ(frames[1]->geometry().left(), room.width() / 2);
    window.Action(C::WindowsTileHorizontal)->trigger();
    // One above the other, each the full width.
    EXPECT_EQ(frames[0]->geometry(), QRect(0, 0, room.width(), room.height() / 2));
    EXPECT_EQ(frames[1]->geometry().top(), room.height() / 2);
    window.Action(C::WindowsCascade)->trigger();
    EXPECT_NE(frames[0]->geometry().topLeft(), frames[1]->geometry().topLeft());
    window.Action(C::WindowsMinimizeAll)->trigger();
    EXPECT_TRUE(frames[0]->isMinimized());
    EXPECT_TRUE(frames[1]->isMinimized());
    frames[0]->showNormal();
    area->setActiveSubWindow(frames[0]);

    // Another window takes the focus: the first child is still the current one and Close
    // closes it.
    QWidget browser;
    browser.show();
    browser.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&browser));
    EXPECT_EQ(window.CurrentChild(), frames[0]);
    window.Action(C::WindowsClose)->trigger();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    ASSERT_EQ(area->subWindowList().size(), 1);
    EXPECT_EQ(window.CurrentChild()->widget(), second.data());
}
