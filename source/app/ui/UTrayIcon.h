#pragma once

// The program's icon in the system tray: its double click and first menu item hide the main
// window and bring it back at the place it had; the menu also copies part of the screen to
// the clipboard and closes the program. Messages for the user show as balloons of the icon.
//
// Where the desktop has no tray the icon is not shown, the main window is never hidden (there
// would be no way back) and messages go to the main window's status bar.

#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QSystemTrayIcon;
class QWidget;

// Hides a window and shows it again where it was.
class TTrayWindowToggle
{
public:
    explicit TTrayWindowToggle(QWidget& window);

    // Whether hiding is allowed (only while something can bring the window back).
    void SetHideAllowed(bool allowed) { FHideAllowed = allowed; }
    [[nodiscard]] bool HideAllowed() const { return FHideAllowed; }

    [[nodiscard]] bool IsWindowShown() const;
    // "Hide Ordanix" while the window shows, "Show Ordanix" while it is hidden.
    [[nodiscard]] QString ShowHideCaption() const;
    // Shown: its place is kept and it is hidden (when allowed; else it comes to the front).
    // Hidden: it is shown at the kept place.
    void Toggle();
    // Shows a hidden window at the kept place and brings it to the front.
    void ShowWindow();
    [[nodiscard]] QPoint HidePosition() const { return FHidePosition; }

private:
    QPointer<QWidget> FWindow;
    QPoint FHidePosition;
    bool FHideAllowed = true;
};

struct TTrayIconHooks
{
    // Whether the desktop has a tray; unset: asks Qt.
    std::function<bool()> TrayAvailable;
    // A picture of the screen under the mouse; unset: the screen is grabbed.
    std::function<QPixmap()> GrabScreen;
};

class TTrayIcon : public QObject
{
    Q_OBJECT
public:
    explicit TTrayIcon(QWidget& mainWindow, TTrayIconHooks hooks = {});
    ~TTrayIcon() override;
    TTrayIcon(const TTrayIcon&) = delete;
    TTrayIcon& operator=(const TTrayIcon&) = delete;

    [[nodiscard]] bool IsTrayShown() const { return FTrayShown; }
    [[nodiscard]] QSystemTrayIcon* TrayIcon() const { return FTrayIcon; }
    [[nodiscard]] QMenu* Menu() const { return FMenu.get(); }
    [[nodiscard]] TTrayWindowToggle& WindowToggle() { return FToggle; }

    // Shows the text as a balloon titled with the application's title.
    void TrayMessage(const QString& text);
    // Opens the screen picture on which the user selects the part that goes to the clipboard.
    void CopyPartOfScreen();
    // Shows a hidden main window at its kept place and closes it (its usual questions run).
    void CloseMainWindow();

    // The window of the running selection; nullptr when none.
    [[nodiscard]] QWidget* ScreenSelector() const { return FSelector; }

private:
    void UpdateCaptions();

    QPointer<QWidget> FMainWindow;
    TTrayIconHooks FHooks;
    TTrayWindowToggle FToggle;
    std::unique_ptr<QMenu> FMenu;
    QSystemTrayIcon* FTrayIcon = nullptr;
    QAction* FmniShowOrdanix = nullptr;
    QAction* FmniTrayScreenshot = nullptr;
    QAction* FmniTrayExit = nullptr;
    QPointer<QWidget> FSelector;
    bool FTrayShown = false;
};
