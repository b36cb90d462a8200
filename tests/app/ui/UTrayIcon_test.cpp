/*
 * Checks the tray icon against a real main window, with the system tray and the screen grab
 * replaced by hooks. The fixture shows the window at a known place; a test then makes a tray for
 * it and triggers menu items or emits the icon's activated signal, as a user's clicks would.
 * Several tests move the window while it is hidden, because showing or closing it must bring it
 * back to where it was hidden. The screenshot tests go on to send mouse and key events to the
 * selector the tray opens, and read the result from the clipboard.
 */
#include "source/app/ui/UTrayIcon.h"

#include "tests/app/ui/CoordinatePicture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QStatusBar>
#include <QSystemTrayIcon>

namespace {

// A main window that records its close and may refuse it, as the close questions do.
class TClosingWindow : public QMainWindow
{
public:
    bool RefuseClose = false;
    int CloseAsked = 0;
    // Visibility and position are noted inside closeEvent, because an accepted close hides the
    // window and the state it was asked in could no longer be read.
    bool VisibleAtClose = false;
    QPoint PositionAtClose;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        ++CloseAsked;
        VisibleAtClose = isVisible();
        PositionAtClose = pos();
        if (RefuseClose)
            event->ignore();
        else
            event->accept();
    }
};

class TrayIconTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tests expect the window back at this place after it was hidden.
        Window.move(120, 90);
        Window.resize(300, 200);
        Window.show();
    }

    // The hooks outlive this call, so the flag is captured by value. The caller owns the tray as a
    // local, which is destroyed before the fixture's window that it was made with.
    std::unique_ptr<TTrayIcon> MakeTray(bool available)
    {
        TTrayIconHooks hooks;
        hooks.TrayAvailable = [available] { return available; };
        hooks.GrabScreen = [] { return QPixmap::fromImage(CoordinatePicture(160, 120, 7)); };
        return std::make_unique<TTrayIcon>(Window, std::move(hooks));
    }
    // Gives null when the menu has no item of that name.
    static QAction* Item(TTrayIcon& tray, const char* name)
    {
        return tray.Menu()->findChild<QAction*>(QString::fromLatin1(name));
    }
    // Announces the menu's opening before reading the caption, so the text is the one a user would
    // see on opening it now.
    static QString OpenedCaption(TTrayIcon& tray)
    {
        Q_EMIT tray.Menu()->aboutToShow();
        return Item(tray, "mniShowOrdanix")->text();
    }

    TClosingWindow Window;
};

TEST_F(TrayIconTest, TheMenuHoldsItsItemsAndTheIconIsNamed)
{
    auto tray = MakeTray(true);
    EXPECT_TRUE(tray->IsTrayShown());
    EXPECT_EQ(tray->TrayIcon()->objectName(), QStringLiteral("TrayIcon"));
    EXPECT_EQ(tray->TrayIcon()->contextMenu(), tray->Menu());
    EXPECT_EQ(tray->Menu()->objectName(), QStringLiteral("ppmTray"));
    ASSERT_NE(Item(*tray, "mniTrayScreenshot"), nullptr);
    EXPECT_EQ(Item(*tray, "mniTrayScreenshot")->text(),
        QStringLiteral("Copy part of screen to clipboard"));
    ASSERT_NE(Item(*tray, "mniTrayExit"), nullptr);
    EXPECT_EQ(Item(*tray, "mniTrayExit")->text(), QStringLiteral("Close Ordanix"));
}

TEST_F(TrayIconTest, TheShowHideItemHidesAndBringsTheWindowBackWhereItWas)
{
    auto tray = MakeTray(true);
    EXPECT_EQ(OpenedCaption(*tray), QStringLiteral("Hide Ordanix"));

    Item(*tray, "mniShowOrdanix")->trigger();
    EXPECT_FALSE(Window.isVisible());
    EXPECT_EQ(tray->WindowToggle().HidePosition(), QPoint(120, 90));
    EXPECT_EQ(OpenedCaption(*tray), QStringLiteral("Show Ordanix"));

    // Something moved the hidden window: it still returns where the user left it.
    Window.move(5, 5);
    // The window now sits at (5, 5), so coming back to (120, 90) shows that the place is the one
    // kept at hiding, not the window's latest.
    Item(*tray, "mniShowOrdanix")->trigger();
    EXPECT_TRUE(Window.isVisible());
    EXPECT_EQ(Window.pos(), QPoint(120, 90));
    EXPECT_EQ(OpenedCaption(*tray), QStringLiteral("Hide Ordanix"));
}

TEST_F(TrayIconTest, ADoubleClickTogglesTheWindowAndOtherClicksDoNot)
{
    auto tray = MakeTray(true);
    // A single click arrives as Trigger and must leave the window shown; only then is the double
    // click tried.
    Q_EMIT tray->TrayIcon()->activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(Window.isVisible());
    Q_EMIT tray->TrayIcon()->activated(QSystemTrayIcon::DoubleClick);
    EXPECT_FALSE(Window.isVisible());
    Window.move(0, 0);
    Q_EMIT tray->TrayIcon()->activated(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(Window.isVisible());
    EXPECT_EQ(Window.pos(), QPoint(120, 90));
}

TEST_F(TrayIconTest, AWindowHiddenWhileMinimizedComesBackOpen)
{
    auto tray = MakeTray(true);
    Window.showMinimized();
    Q_EMIT tray->TrayIcon()->activated(QSystemTrayIcon::DoubleClick);
    EXPECT_FALSE(Window.isVisible());
    Q_EMIT tray->TrayIcon()->activated(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(Window.isVisible());
    // Qt counts a minimized window as visible too, so the check above alone would not prove that
    // it is open.
    EXPECT_FALSE(Window.isMinimized());
}

TEST_F(TrayIconTest, WithoutATrayTheWindowIsNeverHiddenAndMessagesGoToTheStatusBar)
{
    auto tray = MakeTray(false);
    EXPECT_FALSE(tray->IsTrayShown());
    EXPECT_FALSE(tray->TrayIcon()->isVisible());

    // Both ways of hiding are tried, since without a tray icon the user would have nothing left to
    // bring the window back with.
    Q_EMIT tray->TrayIcon()->activated(QSystemTrayIcon::DoubleClick);
    Item(*tray, "mniShowOrdanix")->trigger();
    EXPECT_TRUE(Window.isVisible());

    tray->TrayMessage(QStringLiteral("Added symbols"));
    EXPECT_EQ(Window.statusBar()->currentMessage(), QStringLiteral("Added symbols"));
}

TEST_F(TrayIconTest, CloseShowsAHiddenWindowAtItsPlaceAndRunsItsClose)
{
    auto tray = MakeTray(true);
    Item(*tray, "mniShowOrdanix")->trigger();
    ASSERT_FALSE(Window.isVisible());
    Window.move(3, 3);

    // The user answers Cancel to a close question: the window stays, shown.
    Window.RefuseClose = true;
    Item(*tray, "mniTrayExit")->trigger();
    // The window was hidden and moved to (3, 3), yet closeEvent must find it visible at (120, 90):
    // it is shown and put back before the close is asked, so a question would appear over a
    // visible window.
    EXPECT_EQ(Window.CloseAsked, 1);
    EXPECT_TRUE(Window.VisibleAtClose);
    EXPECT_EQ(Window.PositionAtClose, QPoint(120, 90));
    EXPECT_TRUE(Window.isVisible());

    Window.RefuseClose = false;
    Item(*tray, "mniTrayExit")->trigger();
    // The count runs on from the refused close, so 2 means exactly one more request.
    EXPECT_EQ(Window.CloseAsked, 2);
    EXPECT_FALSE(Window.isVisible());
}

class TrayScreenshotTest : public TrayIconTest
{
protected:
    // Follows Qt's rules for mouse events: the button is the one that caused the event, so none
    // for a move, while the held buttons are the state after it, so left for a press and a move
    // but none for a release. Delivery is immediate, which lets the event live on the stack.
    void SendMouse(QWidget* target, QEvent::Type type, const QPoint& at)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held
            = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
        QMouseEvent event(
            type, QPointF(at), target->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
    // No event loop runs in these tests, so objects given to deleteLater would stay; this deletes
    // them before the checks.
    static void Settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

TEST_F(TrayScreenshotTest, TheSelectedPartOfTheScreenGoesToTheClipboard)
{
    auto tray = MakeTray(true);
    QGuiApplication::clipboard()->clear();
    Item(*tray, "mniTrayScreenshot")->trigger();
    QWidget* selector = tray->ScreenSelector();
    ASSERT_NE(selector, nullptr);
    EXPECT_TRUE(selector->isVisible());

    // The drag runs up and to the left, so the end point is the top left corner of the selection.
    SendMouse(selector, QEvent::MouseButtonPress, { 100, 80 });
    SendMouse(selector, QEvent::MouseMove, { 40, 30 });
    SendMouse(selector, QEvent::MouseButtonRelease, { 40, 30 });
    Settle();

    EXPECT_EQ(tray->ScreenSelector(), nullptr);
    const QImage copied = QGuiApplication::clipboard()->image();
    // Both end points belong to the selection: 100 - 40 + 1 = 61 wide and 80 - 30 + 1 = 51 high.
    ASSERT_EQ(copied.size(), QSize(61, 51));
    // Red and green give a pixel's place in the grabbed picture, so the two opposite corners prove
    // that the right part was copied.
    EXPECT_EQ(copied.pixel(0, 0), qRgb(40, 30, 7));
    EXPECT_EQ(copied.pixel(60, 50), qRgb(100, 80, 7));
}

TEST_F(TrayScreenshotTest, EscapeLeavesTheClipboardAlone)
{
    auto tray = MakeTray(true);
    // Known text goes in first, so that a clipboard left alone can be told from one that was
    // emptied.
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    Item(*tray, "mniTrayScreenshot")->trigger();
    QWidget* selector = tray->ScreenSelector();
    ASSERT_NE(selector, nullptr);
    // A second request while selecting opens no second picture.
    Item(*tray, "mniTrayScreenshot")->trigger();
    EXPECT_EQ(tray->ScreenSelector(), selector);

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(selector, &escape);
    Settle();

    EXPECT_EQ(tray->ScreenSelector(), nullptr);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    EXPECT_TRUE(QGuiApplication::clipboard()->image().isNull());
}

} // namespace
