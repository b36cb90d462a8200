#include "source/app/ui/UTrayIcon.h"

#include "platform/i18n/Gettext.h"
#include "source/app/ui/UScreenAreaSelector.h"
#include "source/app/ui/UfrmSemioSheets.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QSystemTrayIcon>

namespace {

// How long a message stays without a tray, in milliseconds.
constexpr int StatusMessageTime = 10000;

QScreen* ScreenUnderMouse()
{
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    return screen ? screen : QGuiApplication::primaryScreen();
}

} // namespace

TTrayWindowToggle::TTrayWindowToggle(QWidget& window)
    : FWindow(&window)
    , FHidePosition(window.pos())
{ }

bool TTrayWindowToggle::IsWindowShown() const
{
    return FWindow && FWindow->isVisible();
}

QString TTrayWindowToggle::ShowHideCaption() const
{
    return IsWindowShown() ? _("Hide Ordanix") : _("Show Ordanix");
}

void TTrayWindowToggle::Toggle()
{
    if (!FWindow)
        return;
    if (!IsWindowShown() || !FHideAllowed) {
        ShowWindow();
        return;
    }
    FHidePosition = FWindow->pos();
    FWindow->hide();
}

void TTrayWindowToggle::ShowWindow()
{
    if (!FWindow)
        return;
    if (!FWindow->isVisible())
        FWindow->move(FHidePosition);
    // A window hidden while minimized would come back as a mere task-bar entry.
    FWindow->setWindowState(FWindow->windowState() & ~Qt::WindowMinimized);
    FWindow->show();
    FWindow->raise();
    FWindow->activateWindow();
}

TTrayIcon::TTrayIcon(QWidget& mainWindow, TTrayIconHooks hooks)
    : QObject(&mainWindow)
    , FMainWindow(&mainWindow)
    , FHooks(std::move(hooks))
    , FToggle(mainWindow)
    , FMenu(std::make_unique<QMenu>())
{
    setObjectName(QStringLiteral("TrayIconController"));
    FMenu->setObjectName(QStringLiteral("ppmTray"));
    FmniShowOrdanix = FMenu->addAction(FToggle.ShowHideCaption());
    FmniShowOrdanix->setObjectName(QStringLiteral("mniShowOrdanix"));
    // The default item, as the double click does the same.
    QFont bold = FmniShowOrdanix->font();
    bold.setBold(true);
    FmniShowOrdanix->setFont(bold);
    FmniTrayScreenshot = FMenu->addAction(_("Copy part of screen to clipboard"));
    FmniTrayScreenshot->setObjectName(QStringLiteral("mniTrayScreenshot"));
    FMenu->addSeparator();
    FmniTrayExit = FMenu->addAction(_("Close Ordanix"));
    FmniTrayExit->setObjectName(QStringLiteral("mniTrayExit"));
    connect(FMenu.get(), &QMenu::aboutToShow, this, &TTrayIcon::UpdateCaptions);
    connect(FmniShowOrdanix, &QAction::triggered, this, [this] { FToggle.Toggle(); });
    connect(FmniTrayScreenshot, &QAction::triggered, this, &TTrayIcon::CopyPartOfScreen);
    connect(FmniTrayExit, &QAction::triggered, this, &TTrayIcon::CloseMainWindow);

    FTrayIcon = new QSystemTrayIcon(this);
    FTrayIcon->setObjectName(QStringLiteral("TrayIcon"));
    // The window's icon, else the program's.
    const QIcon icon = mainWindow.windowIcon();
    FTrayIcon->setIcon(icon.isNull() ? ProgramIcon() : icon);
    FTrayIcon->setToolTip(QApplication::applicationDisplayName());
    FTrayIcon->setContextMenu(FMenu.get());
    connect(FTrayIcon, &QSystemTrayIcon::activated, this,
        [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::DoubleClick)
                FToggle.Toggle();
        });
    const bool available
        = FHooks.TrayAvailable ? FHooks.TrayAvailable() : QSystemTrayIcon::isSystemTrayAvailable();
    if (available)
        FTrayIcon->show();
    FTrayShown = available;
    // Without a tray nothing could bring a hidden window back.
    FToggle.SetHideAllowed(available);
}

TTrayIcon::~TTrayIcon()
{
    if (FSelector)
        delete FSelector.data();
    // The icon goes before the menu it shows.
    delete FTrayIcon;
    FTrayIcon = nullptr;
}

void TTrayIcon::UpdateCaptions()
{
    FmniShowOrdanix->setText(FToggle.ShowHideCaption());
}

void TTrayIcon::TrayMessage(const QString& text)
{
    if (FTrayShown && QSystemTrayIcon::supportsMessages()) {
        FTrayIcon->showMessage(QApplication::applicationDisplayName(), text);
        return;
    }
    if (auto* window = qobject_cast<QMainWindow*>(FMainWindow.data()))
        window->statusBar()->showMessage(text, StatusMessageTime);
}

void TTrayIcon::CopyPartOfScreen()
{
    if (FSelector) {
        FSelector->raise();
        FSelector->activateWindow();
        return;
    }
    QScreen* screen = ScreenUnderMouse();
    const QPixmap picture
        = FHooks.GrabScreen ? FHooks.GrabScreen() : (screen ? screen->grabWindow(0) : QPixmap());
    if (picture.isNull())
        return;
    auto* selector = new TScreenAreaSelector(picture);
    selector->setAttribute(Qt::WA_DeleteOnClose);
    selector->OnSelected = [](const QImage& part) { QGuiApplication::clipboard()->setImage(part); };
    FSelector = selector;
    if (screen && !FHooks.GrabScreen) {
        selector->setGeometry(screen->geometry());
        selector->showFullScreen();
    } else {
        selector->show();
    }
    selector->raise();
    selector->activateWindow();
    selector->setFocus();
}

void TTrayIcon::CloseMainWindow()
{
    if (!FMainWindow)
        return;
    FToggle.ShowWindow();
    FMainWindow->close();
}
