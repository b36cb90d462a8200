#include "source/app/ui/UfrmSemioSheets.h"

#include "source/app/UMainMessages.h"

#include "source/app/URegistrations.h"
#include "source/app/UStartupServices.h"

#include "platform/base/UException.h"
#include "platform/i18n/Gettext.h"
#include "platform/shell/WindowMessages.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/ui/UfrmSemioSheet.h"
#include "source/creator/ui/USemioCreatorInspector.h"
#include "source/creator/ui/USemioCreatorCommandStates.h"
#include "source/creator/ui/UfrmSemioCreatorWorkSpace.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/graphics/UUtilsDPI.h"
#include "source/foundation/ui/UMdiWindows.h"
#include "source/foundation/ui/UUtilsWindows.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QLabel>
#include <QMdiArea>
#include <QLayout>
#include <QPointer>
#include <QMdiSubWindow>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyle>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

namespace {

using C = TMainCommand;

inline constexpr int SheetListWidth = 239;
inline constexpr int SheetListMinimumWidth = 95;
inline constexpr int UserPanelWidth = 300;
inline constexpr int DatabasePanelWidth = 50;
inline constexpr int VersionPanelWidth = 80;

int Scaled(const QWidget& widget, int pixelsAt96Dpi)
{
    return pixelsAt96Dpi * widget.logicalDpiX() / 96;
}

// The host of the sharing site, for the captions that name it.
QString SharingSiteName()
{
    const QString host = QUrl(ProgramAddresses().SharingSite).host();
    return host.isEmpty() ? ProgramAddresses().SharingSite : host;
}

} // namespace

QIcon ProgramIcon()
{
    const QString logo = FindGlyphFile(QStringLiteral("OXPNG_LOGO"));
    return logo.isEmpty() ? QApplication::style()->standardIcon(QStyle::SP_ComputerIcon)
                          : QIcon(logo);
}

TfrmSemioSheets::TfrmSemioSheets(TMainWindowServices services, QWidget* parent)
    : QMainWindow(parent)
    , FServices(std::move(services))
{
    setObjectName(QStringLiteral("frmSemioSheets"));
    ApplyBiDiMode(*this);
    setWindowTitle(_("Ordanix"));
    // Child windows take it too.
    setWindowIcon(ProgramIcon());
    setMinimumSize(800, 600);
    QFont windowFont(QStringLiteral("Tahoma"));
    windowFont.setPixelSize(12);
    setFont(windowFont);

    FSplitter = new QSplitter(Qt::Horizontal, this);
    FSplitter->setChildrenCollapsible(false);
    // The sheet list docks here.
    FSheetListPanel = new QWidget(FSplitter);
    FSheetListPanel->setObjectName(QStringLiteral("pnlSheetList"));
    FSheetListPanel->setMinimumWidth(Scaled(*this, SheetListMinimumWidth));
    auto* listLayout = new QVBoxLayout(FSheetListPanel);
    listLayout->setContentsMargins(0, 0, 0, 0);
    FSheetList = new TframeSemioSheetsList(
        FServices.SheetTreeContext, FServices.SheetListHooks, FSheetListPanel);
    listLayout->addWidget(FSheetList);
    FMdiArea = new QMdiArea(FSplitter);
    FMdiArea->setObjectName(QStringLiteral("mdiArea"));
    FMdiArea->setBackground(palette().brush(QPalette::Dark));
    // A child that reaches past the area (larger than it, or moved or left there) can always
    // be scrolled to.
    FMdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    FMdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    FSplitter->addWidget(FSheetListPanel);
    FSplitter->addWidget(FMdiArea);
    FSplitter->setStretchFactor(0, 0);
    FSplitter->setStretchFactor(1, 1);
    FSplitter->setSizes({ Scaled(*this, SheetListWidth), 800 });
    setCentralWidget(FSplitter);

    BuildMenus();
    BuildStatusBar();
    InstallOwnHandlers();
    if (FServices.CreateController) {
        FController = FServices.CreateController(*FSheetList);
        FSheetList->SetController(FController.get());
        // What the controller needs of the child windows, unless the program decides it.
        TSemioSheetsGUIEnvironment& env = FController->Environment();
        if (!env.CurrentSheet)
            env.CurrentSheet = [this]() -> TSheetBase* {
                TfrmSemioSheet* editor = CurrentSheetEditor();
                if (TfrmSemioCreatorWorkSpace* creator = CurrentCreator(); creator && !editor)
                    return creator->SemioPage();
                return editor ? editor->SemioSheet() : nullptr;
            };
        if (!env.CloseSheetWindows)
            env.CloseSheetWindows = [this](const TGuoidString& id) {
                for (QMdiSubWindow* child : FMdiArea->subWindowList()) {
                    auto* editor = qobject_cast<TfrmSemioSheet*>(child->widget());
                    if (editor && editor->SemioSheet() && editor->SemioSheet()->ID() == id)
                        child->close();
                    auto* creator = qobject_cast<TfrmSemioCreatorWorkSpace*>(child->widget());
                    if (creator && creator->SemioPage() && creator->SemioPage()->ID() == id)
                        child->close();
                }
            };
        InstallControllerHandlers();
    }
    for (const auto& [command, handler] : FServices.Commands)
        if (handler)
            InstallHandler(command, handler);
    connect(&FSheetList->SelectionModel(), &QItemSelectionModel::selectionChanged, this,
        [this] { ScheduleCommandUpdate(); });

    connect(FMdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* child) {
        // Focus in a menu, a dialog or another window leaves no child active: the last one
        // stays the current one until it closes.
        if (child)
            FCurrentChild = child;
        ScheduleCommandUpdate();
    });
    connect(qApp, &QApplication::focusChanged, this, [this] { ScheduleCommandUpdate(); });
    // A key or a mouse button pressed anywhere lets a lost database connection be tried again.
    qApp->installEventFilter(this);
    auto* connectionTimer = new QTimer(this);
    connectionTimer->setObjectName(QStringLiteral("tmrConnection"));
    connectionTimer->setInterval(1000);
    connect(connectionTimer, &QTimer::timeout, this, [this] { CheckConnection(); });
    connectionTimer->start();
    UpdateCommands();
}

TfrmSemioSheets::~TfrmSemioSheets()
{
    // The children go after this part of the window is gone: focus moving away from the
    // list's controls, the area's windows and the list's selection must not reach the window
    // any more, nor the list the controller.
    qApp->removeEventFilter(this);
    QObject::disconnect(qApp, nullptr, this, nullptr);
    QObject::disconnect(FMdiArea, nullptr, this, nullptr);
    QObject::disconnect(&FSheetList->SelectionModel(), nullptr, this, nullptr);
    FSheetList->SetController(nullptr);
    FController.reset();
}

void TfrmSemioSheets::RunController(const std::function<void(TSemioSheetsGUIHelper&)>& command)
{
    if (!FController)
        return;
    try {
        // Keyboard shortcuts reach here without a menu opening: the sheet to act on is
        // chosen now.
        bool canSave = false;
        bool canReload = false;
        FSheetList->SelectPrintSheet(canSave, canReload);
        command(*FController);
    } catch (const EAbort&) {
        // Stopped by the user.
    } catch (const std::exception& e) {
        if (FServices.ShowError)
            FServices.ShowError(e);
    }
    ScheduleCommandUpdate();
}

void TfrmSemioSheets::InstallHandler(TMainCommand command, std::function<void()> handler)
{
    FHandlers[std::size_t(command)] = std::move(handler);
    ScheduleCommandUpdate();
}

bool TfrmSemioSheets::HasHandler(TMainCommand command) const
{
    return bool(FHandlers[std::size_t(command)]);
}

void TfrmSemioSheets::RefillLayoutTemplateLists()
{
    QList<QObject*> children;
    for (QMdiSubWindow* child : FMdiArea->subWindowList())
        if (child->widget())
            children.append(child->widget());
    TMainMessages::RefillLayoutTemplateLists(children);
}

void TfrmSemioSheets::RunHandler(TMainCommand command)
{
    const std::function<void()> handler = FHandlers[std::size_t(command)];
    if (!handler)
        return;
    // A refresh that comes while the command's dialogs are open waits for its end.
    const TSemioSheetsGUIHelper::TCommandScope scope(FController.get());
    try {
        handler();
    } catch (const EAbort&) {
        // Stopped by the user.
    } catch (const std::exception& e) {
        if (FServices.ShowError)
            FServices.ShowError(e);
    }
    ScheduleCommandUpdate();
}

void TfrmSemioSheets::InstallOwnHandlers()
{
    const auto service = [this](TMainCommand command, const std::function<void()>& run) {
        if (run)
            InstallHandler(command, run);
    };
    InstallHandler(C::FileExit, [this] { close(); });
    service(C::WindowsShowSemios, FServices.ShowSemios);
    service(C::WindowsShowSemiosNew, FServices.ShowSemiosNewWindow);
    service(C::WindowsFavourites, FServices.ShowFavourites);
    service(C::SettingsShowTips, FServices.SwitchOnAllTips);
    service(C::HelpAbout, FServices.ShowAbout);
    service(C::HelpVersionInformation, FServices.ShowVersionInformation);
    if (FServices.SetExpertMode)
        InstallHandler(C::SettingsAdvancedUser, [this] {
            FServices.SetExpertMode(Action(C::SettingsAdvancedUser)->isChecked());
            // The sheet list shows what the mode adds at once.
            FSheetList->CheckExpertMode();
        });
    InstallHandler(C::WindowsShowPreview, [this] {
        const bool show = Action(C::WindowsShowPreview)->isChecked();
        if (FServices.SetShowSheetPreview)
            FServices.SetShowSheetPreview(show);
        FSheetList->SetShowPrintPreview(show);
    });
    InstallHandler(C::WindowsCascade, [this] { FMdiArea->cascadeSubWindows(); });
    InstallHandler(C::WindowsTileHorizontal, [this] { TileChildren(Qt::Vertical); });
    InstallHandler(C::WindowsTileVertical, [this] { TileChildren(Qt::Horizontal); });
    InstallHandler(C::WindowsMinimizeAll, [this] {
        for (QMdiSubWindow* child : FMdiArea->subWindowList())
            child->showMinimized();
    });
    // The creator's file commands act on the active creator window.
    const auto creator = [this](TMainCommand command, void (TfrmSemioCreatorWorkSpace::*run)()) {
        InstallHandler(command, [this, run] {
            if (TfrmSemioCreatorWorkSpace* window = CurrentCreator())
                (window->*run)();
        });
    };
    creator(C::CreatorClear, &TfrmSemioCreatorWorkSpace::SemioCreatorClear);
    creator(C::CreatorSavePNG, &TfrmSemioCreatorWorkSpace::SemioCreatorSaveAsSemio);
    creator(C::CreatorImport, &TfrmSemioCreatorWorkSpace::SemioCreatorImport);
    creator(C::CreatorExport, &TfrmSemioCreatorWorkSpace::SemioCreatorExport);
    // "Default Values..." of the creator and of the page being edited.
    for (const TMainCommand command : { C::CreatorDefaultValues, C::SemioSheetDefaultValues })
        InstallHandler(command, [this] {
            if (TfrmSemioCreatorWorkSpace* window = CurrentCreator())
                EditCreatorDefaultValues(*window);
        });
    InstallHandler(C::WindowsClose, [this] {
        if (QMdiSubWindow* child = CurrentChild())
            child->close();
    });
}

void TfrmSemioSheets::TileChildren(Qt::Orientation stacking)
{
    QList<QMdiSubWindow*> children;
    for (QMdiSubWindow* child : FMdiArea->subWindowList())
        if (!child->isMinimized() && child->isVisible())
            children.append(child);
    if (children.isEmpty())
        return;
    QList<QSize> minimums;
    for (QMdiSubWindow* child : children) {
        if (child->isMaximized())
            child->showNormal();
        minimums.append(child->minimumSize().expandedTo(child->minimumSizeHint()));
    }
    // Tiled from the area's origin, in the room the area has without scroll bars; where the
    // windows reach past it in one direction, the scroll bar of that direction takes its room
    // from the other.
    for (QScrollBar* bar : { FMdiArea->horizontalScrollBar(), FMdiArea->verticalScrollBar() })
        bar->setValue(0);
    const QSize room = FMdiArea->maximumViewportSize();
    QList<QRect> places = TiledPlaces(room, minimums, stacking);
    QRect used;
    for (const QRect& place : places)
        used |= place;
    const int bar = FMdiArea->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, FMdiArea);
    const QSize left(room.width() - (used.height() > room.height() ? bar : 0),
        room.height() - (used.width() > room.width() ? bar : 0));
    if (left != room)
        places = TiledPlaces(left, minimums, stacking);
    for (qsizetype i = 0; i < children.size(); ++i)
        children[i]->setGeometry(places[i]);
}

namespace {

// Keeps a child window at least as large as its widget needs, whenever the widget's layout
// changes: a widget is never cut by its window, and an area too small for it scrolls to the
// rest. A window that grows so stays within the area as far as it can: it moves back from the
// right and bottom edges as far as it grew past them (a part that the user had put outside
// stays outside), and it is drawn anew.
class TChildMinimumSize : public QObject
{
public:
    TChildMinimumSize(QMdiSubWindow& frame, QWidget& area)
        : QObject(&frame)
        , FFrame(frame)
        , FArea(&area)
    { }

    void Update()
    {
        if (QLayout* layout = FFrame.widget() ? FFrame.widget()->layout() : nullptr)
            layout->activate();
        // A minimised window's hint is the size of its icon.
        if (FFrame.isMinimized())
            return;
        const QSize room = FArea ? FArea->size() : QSize();
        const QSize smallest = FFrame.minimumSizeHint();
        if (smallest == FFrame.minimumSize())
            return;
        const QRect before = FFrame.geometry();
        FFrame.setMinimumSize(smallest);
        const QRect after = FFrame.geometry();
        if (after == before || FFrame.isMaximized() || FFrame.isMinimized())
            return;
        if (room.isValid())
            FFrame.move(Within(before, after, room));
        // The window is drawn anew with every part of it: drawing the window alone left the
        // part of a sheet editor's items that the window grew over showing the area's grey.
        FFrame.update();
        for (QWidget* part : FFrame.findChildren<QWidget*>())
            part->update();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Measured once the widget has laid itself out again.
        if (event->type() == QEvent::LayoutRequest)
            QMetaObject::invokeMethod(
                this, [this] { Update(); }, Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }

private:
    // Where a window that grew from "before" to "after" stands within an area of the size
    // "room": its right and bottom edges no further out than the area's or than they were.
    [[nodiscard]] static QPoint Within(const QRect& before, const QRect& after, const QSize& room)
    {
        // Along one direction: the window's start and length, where it ended before, and the
        // area's length.
        const auto along = [](int start, int length, int oldEnd, int roomLength) {
            const int limit = std::max(oldEnd, roomLength);
            return start + length <= limit ? start : std::max(std::min(0, start), limit - length);
        };
        return { along(after.x(), after.width(), before.x() + before.width(), room.width()),
            along(after.y(), after.height(), before.y() + before.height(), room.height()) };
    }

    QMdiSubWindow& FFrame;
    QPointer<QWidget> FArea;
};

} // namespace

void TfrmSemioSheets::AddChildWindow(QWidget& child)
{
    QMdiSubWindow* frame = FMdiArea->addSubWindow(&child);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->setWindowIcon(windowIcon());
    const QSize room = FMdiArea->viewport()->size();
    // No size given to the window (by the user or a stored window state) makes it smaller
    // than its child needs; the child's needs grow as it is filled.
    auto* keeper = new TChildMinimumSize(*frame, *FMdiArea->viewport());
    child.installEventFilter(keeper);
    keeper->Update();
    // A child that fits the area opens at its own size where the area places it; a larger
    // one fills the area.
    const QSize wanted = frame->size();
    if (room.isValid() && (wanted.width() > room.width() || wanted.height() > room.height()))
        frame->showMaximized();
    else
        frame->show();
    FMdiArea->setActiveSubWindow(frame);
    FCurrentChild = frame;
}

QMdiSubWindow* TfrmSemioSheets::CurrentChild() const
{
    if (QMdiSubWindow* active = FMdiArea->activeSubWindow())
        return active;
    if (FCurrentChild && FMdiArea->subWindowList().contains(FCurrentChild.data()))
        return FCurrentChild;
    return FMdiArea->currentSubWindow();
}

TfrmSemioCreatorWorkSpace* TfrmSemioSheets::CurrentCreator() const
{
    QMdiSubWindow* child = CurrentChild();
    return child ? qobject_cast<TfrmSemioCreatorWorkSpace*>(child->widget()) : nullptr;
}

TfrmSemioSheet* TfrmSemioSheets::CurrentSheetEditor() const
{
    QMdiSubWindow* child = CurrentChild();
    return child ? qobject_cast<TfrmSemioSheet*>(child->widget()) : nullptr;
}

void TfrmSemioSheets::InstallControllerHandlers()
{
    using H = TSemioSheetsGUIHelper;
    const std::pair<TMainCommand, void (*)(H&)> routes[] = {
        { C::FileNew, [](H& c) { c.DoSheetNew(); } },
        { C::FilePageNew, [](H& c) { c.DoPageNew(); } },
        { C::FileSave, [](H& c) { c.SemioSheetSave(false); } },
        { C::FileSaveAs, [](H& c) { c.SemioSheetSave(true); } },
        { C::FileReload, [](H& c) { c.SemioSheetReload(false); } },
        { C::FilePrintPreview, [](H& c) { c.PrintPreview(); } },
        { C::FilePrint, [](H& c) { c.PrintPreview(); } },
        { C::FileSaveAsPDF, [](H& c) { c.SaveSheetAsPDF(); } },
        { C::FileSaveAsGraphic, [](H& c) { c.SaveSheetAsFile(); } },
        { C::FileRefresh, [](H& c) { c.DoRefresh(); } },
        { C::FileExport, [](H& c) { c.ExportSheets(); } },
        { C::FileImport, [](H& c) { c.ImportSheets(); } },
        { C::FileExportRibbon, [](H& c) { c.DoExportToRibbon(); } },
        { C::FileExportRTF, [](H& c) { c.DoExportToRTF(); } },
        { C::FileExportWord, [](H& c) { c.DoExportToWord(); } },
        { C::FileLoad, [](H& c) { c.SemioSheetLoad(); } },
        { C::SemioSheetUndo, [](H& c) { c.DoUndo(); } },
        { C::SemioSheetRedo, [](H& c) { c.DoRedo(); } },
        { C::SettingsShowTemplates, [](H& c) { c.ToggleShowTemplates(); } },
        { C::FileSemioBoard, [](H& c) { c.SemioBoardOpen(true, EmptyGuoid); } },
        { C::FileSemioBoardNew, [](H& c) { c.SemioBoardOpen(false, EmptyGuoid); } },
        { C::ToolsRewardCards, [](H& c) { c.DoShowCustomRewardCards(); } },
        { C::ToolsBingo, [](H& c) { c.DoShowBingoGenerator(); } },
        { C::FileOXWUpload, [](H& c) { c.DoOrdanixComUploadCurrent(); } },
        { C::SemioSheetShare, [](H& c) { c.DoOrdanixComUploadCurrent(); } },
        { C::FileOXWDelete, [](H& c) { c.DoOrdanixComDeleteSheets(); } },
        { C::FileOXWDeleteAll, [](H& c) { c.DoOrdanixComDeleteAllSheets(); } },
        { C::FileSendEmail, [](H& c) { c.DoSheetSendEmail(); } },
        { C::FileSendEmailPDF, [](H& c) { c.DoSendSheetByEmailAsPDF(); } },
    };
    for (const auto& [command, run] : routes)
        InstallHandler(command, [this, run = run] { RunController(run); });
    const TSemioSheetsGUIEnvironment& env = FController->Environment();
    if (env.Login)
        InstallHandler(
            C::FileSwitchUser, [this] { RunController([](H& c) { c.DoSwitchUser(); }); });
    if (env.ShowUserManager)
        InstallHandler(
            C::SettingsUserManager, [this] { RunController([](H& c) { c.DoShowUserManager(); }); });
    if (FServices.ShowSynchronization)
        InstallHandler(C::FileSynchronization, [this] {
            RunController([this](H& c) { c.DoSynchronization(FServices.ShowSynchronization); });
        });
}

QAction* TfrmSemioSheets::AddCommand(
    QMenu* menu, TMainCommand command, const QString& caption, const QKeySequence& shortcut)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(MainCommandName(command)));
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    FActions[std::size_t(command)] = action;
    connect(action, &QAction::triggered, this, [this, command] { RunHandler(command); });
    return action;
}

void TfrmSemioSheets::SetMenuCommand(QMenu* menu, TMainCommand command)
{
    menu->setObjectName(QString::fromLatin1(MainCommandName(command)));
    menu->menuAction()->setObjectName(QString::fromLatin1(MainCommandName(command)));
    FActions[std::size_t(command)] = menu->menuAction();
}

void TfrmSemioSheets::BuildMenus()
{
    QMenuBar* bar = menuBar();
    const QString site = SharingSiteName();

    QMenu* file = bar->addMenu(_("&File"));
    file->setObjectName(QStringLiteral("mniFile"));
    AddCommand(file, C::FileNew, _("&New Semio Sheet"), QKeySequence(Qt::CTRL | Qt::Key_N));
    AddCommand(file, C::FilePageNew, _("New Semio Page"));
    AddCommand(file, C::FileLoad, _("Load..."), QKeySequence(Qt::CTRL | Qt::Key_L));
    AddCommand(file, C::FileSave, _("Save"), QKeySequence(Qt::CTRL | Qt::Key_S));
    AddCommand(file, C::FileSaveAs, _("Save As..."));
    AddCommand(file, C::FileReload, _("Reload"));
    file->addSeparator();
    AddCommand(file, C::FileSemioBoard, _("Open Semio Board..."));
    AddCommand(file, C::FileSemioBoardNew, _("Open Another Semio Board..."));
    file->addSeparator();
    AddCommand(file, C::FilePrintPreview, _("Print Preview..."));
    AddCommand(file, C::FilePrint, _("Print..."), QKeySequence(Qt::CTRL | Qt::Key_P));
    AddCommand(file, C::FileSaveAsPDF, _("Save As PDF..."));
    AddCommand(file, C::FileSaveAsGraphic, _("Save As Graphic File..."));
    file->addSeparator();
    AddCommand(file, C::FileOXWSearch, _("Semiosheets Online Search..."));
    QMenu* share = file->addMenu(_("Share on") + u' ' + site);
    SetMenuCommand(share, C::FileOXWShare);
    AddCommand(share, C::FileOXWUpload,
        Delphi::Format(_("Share the selected semiosheets on %s"), { site }));
    AddCommand(share, C::FileOXWDelete,
        Delphi::Format(_("Remove the selected semiosheets from %s"), { site }));
    AddCommand(
        share, C::FileOXWDeleteAll, Delphi::Format(_("Remove all semiosheets from %s"), { site }));
    AddCommand(
        file, C::FileSendEmail, _("Send Sheets by Email..."), QKeySequence(Qt::CTRL | Qt::Key_M));
    AddCommand(file, C::FileSendEmailPDF, _("Send Sheet by Email as PDF..."));
    file->addSeparator();
    AddCommand(file, C::FileExport, _("Export Sheets..."), QKeySequence(Qt::CTRL | Qt::Key_E));
    AddCommand(
        file, C::FileExportRibbon, _("Export to Ribbon..."), QKeySequence(Qt::ALT | Qt::Key_L));
    AddCommand(file, C::FileExportRTF, _("Export to RTF..."));
    AddCommand(file, C::FileExportWord, _("Export to Word..."));
    AddCommand(file, C::FileImport, _("Import Sheets..."), QKeySequence(Qt::CTRL | Qt::Key_I));
    file->addSeparator();
    AddCommand(file, C::FileSwitchUser, _("Switch User..."));
    AddCommand(file, C::FileTranslateSemionames, _("Translate Semionames..."));
    AddCommand(file, C::FileImportSymbolSetPackage, _("Import Symbol Set Package..."));
    AddCommand(file, C::FileSynchronization, _("Synchronization..."));
    AddCommand(file, C::FileRefresh, _("&Refresh"), QKeySequence(Qt::Key_F5));
    file->addSeparator();
    AddCommand(file, C::FileExit, _("Exit"));

    QMenu* sheet = bar->addMenu(_("Semio Sheet"));
    SetMenuCommand(sheet, C::SemioSheetMenu);
    AddCommand(sheet, C::SemioSheetUndo, _("Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    AddCommand(sheet, C::SemioSheetRedo, _("Redo"), QKeySequence(Qt::CTRL | Qt::Key_R));
    AddCommand(sheet, C::SemioSheetShare, _("Share on") + u' ' + site);
    AddCommand(sheet, C::SemioSheetWizard, _("Wizard..."));
    AddCommand(sheet, C::SemioSheetDefaultValues, _("Default Values..."));

    QMenu* creator = bar->addMenu(_("Semio Creator"));
    SetMenuCommand(creator, C::CreatorMenu);
    AddCommand(creator, C::CreatorNew, _("Create New Custom Semio"));
    AddCommand(creator, C::CreatorManage, _("Manage Custom Semios"));
    creator->addSeparator();
    AddCommand(creator, C::CreatorClear, _("Clear"));
    AddCommand(creator, C::CreatorSavePNG, _("Save as Semio PNG..."));
    AddCommand(creator, C::CreatorImport, _("Import..."));
    AddCommand(creator, C::CreatorExport, _("Export..."));
    AddCommand(creator, C::CreatorDefaultValues, _("Default Values..."));
    // The active creator window's "Action" menu joins this one while the window is active.
    FCreatorActionMenu = creator->addMenu(_("Action"));
    FCreatorActionMenu->setObjectName(QStringLiteral("mniCreatorAction"));
    FCreatorActionMenu->menuAction()->setVisible(false);
    connect(FCreatorActionMenu, &QMenu::aboutToShow, this, [this] { FillCreatorActionMenu(); });

    QMenu* settings = bar->addMenu(_("Settings"));
    settings->setObjectName(QStringLiteral("mniSettings"));
    AddCommand(settings, C::SettingsAdvancedUser, _("Advanced User"))->setCheckable(true);
    AddCommand(settings, C::SettingsShowTips, _("Show tips at startup"));
    settings->addSeparator();
    AddCommand(settings, C::SettingsSemiosheet, _("Current Semiosheet Settings..."));
    AddCommand(settings, C::SettingsUser, _("User Settings..."));
    AddCommand(settings, C::SettingsAdministrator, _("Administrator Settings..."));
    AddCommand(settings, C::SettingsUserManager, _("User Manager..."));
    AddCommand(settings, C::SettingsUserSemios, _("User Semios..."));
    AddCommand(settings, C::SettingsNetworkSemios, _("Network Semios..."));
    AddCommand(settings, C::SettingsShowTemplates, _("Show Templates"))->setCheckable(true);
    AddCommand(settings, C::SettingsLayoutTemplates, _("Manage Layout Templates..."));
    AddCommand(settings, C::SettingsCustomTranslations, _("Custom Translations..."));
    AddCommand(settings, C::SettingsConfigureDatabase, _("Configure Database..."));

    QMenu* tools = bar->addMenu(_("Tools"));
    tools->setObjectName(QStringLiteral("mniTools"));
    AddCommand(tools, C::ToolsRewardCards, _("Reward Cards"));
    AddCommand(tools, C::ToolsBingo, _("Bingo Generator"));

    FWindowsMenu = bar->addMenu(_("Windows"));
    FWindowsMenu->setObjectName(QStringLiteral("mniWindows"));
    AddCommand(FWindowsMenu, C::WindowsShowSemios, _("Show Semios"));
    AddCommand(FWindowsMenu, C::WindowsShowSemiosNew, _("Show Semios in New Window"));
    AddCommand(FWindowsMenu, C::WindowsFavourites, _("Show Favourite Semios"));
    AddCommand(FWindowsMenu, C::WindowsCategoryList, _("Category List"));
    AddCommand(FWindowsMenu, C::WindowsShowPreview, _("Show Preview"))->setCheckable(true);
    FWindowsMenu->addSeparator();
    AddCommand(FWindowsMenu, C::WindowsCascade, _("&Cascade"))->setStatusTip(_("Cascade"));
    AddCommand(FWindowsMenu, C::WindowsTileHorizontal, _("Tile &Horizontally"))
        ->setStatusTip(_("Tile Horizontal"));
    AddCommand(FWindowsMenu, C::WindowsTileVertical, _("&Tile Vertically"))
        ->setStatusTip(_("Tile Vertical"));
    AddCommand(FWindowsMenu, C::WindowsMinimizeAll, _("&Minimize All"))
        ->setStatusTip(_("Minimize All"));
    AddCommand(FWindowsMenu, C::WindowsClose, _("C&lose"))->setStatusTip(_("Close"));

    QMenu* develop = bar->addMenu(_("Develop"));
    SetMenuCommand(develop, C::DevelopMenu);
    AddCommand(develop, C::DevelopCreateFileList, _("Create File List"));
    AddCommand(develop, C::DevelopCreateSemioPackage, _("Create Semio Package"));
    AddCommand(develop, C::DevelopMergeSemioPackage, _("Merge Semio Package and Save"));
    AddCommand(develop, C::DevelopDumpSymbolPackage, _("Dump Symbol Package to c:\\test\\import"));
    AddCommand(develop, C::DevelopReadStatistics, _("Read Statistics"));
    AddCommand(develop, C::DevelopCreateSemionamesPot, _("Create semionames.pot"));
    AddCommand(develop, C::DevelopTestError1, _("Test Error 1"));
    AddCommand(develop, C::DevelopTestError2, _("Test Error 2"));
    AddCommand(develop, C::DevelopSelectSemiosheet, _("Select Semiosheet..."));
    AddCommand(develop, C::DevelopSpeechTest, _("Speech Test"));

    QMenu* help = bar->addMenu(_("Help"));
    help->setObjectName(QStringLiteral("mniHelp"));
    AddCommand(help, C::HelpCheckUpdates, _("Check for Application Updates"));
    AddCommand(help, C::HelpCheckUpdatesAutomatically,
        _("Check for Updates Automatically (every 30 days)"))
        ->setCheckable(true);
    AddCommand(help, C::HelpVersionInformation, _("View version information on website"));
    AddCommand(help, C::HelpDownloadArasaac, _("Download and install Arasaac semios"));
    help->addSeparator();
    AddCommand(help, C::HelpFAQ, _("Frequently Asked Questions..."));
    AddCommand(help, C::HelpAskForHelp, _("Ask for Help..."));
    AddCommand(help, C::HelpProposeImprovement, _("Propose an Improvement..."));
    AddCommand(help, C::HelpPortable, _("Information about this portable version..."));
    AddCommand(
        help, C::HelpNetworkSetup, _("Information about Ordanix in a network environment..."));
    AddCommand(help, C::HelpTranslationStatus, _("Translations Status..."));
    AddCommand(help, C::HelpStatistics, _("Statistics..."));
    help->addSeparator();
    AddCommand(help, C::HelpAbout, _("About Ordanix..."));

    // Every top menu re-evaluates the rules before it drops down.
    for (QMenu* menu : { file, sheet, creator, settings, tools, FWindowsMenu, develop, help })
        connect(menu, &QMenu::aboutToShow, this, [this] { UpdateCommands(); });
    connect(FWindowsMenu, &QMenu::aboutToShow, this, [this] { FillWindowList(); });
}

void TfrmSemioSheets::FillCreatorActionMenu()
{
    FCreatorActionMenu->clear();
    if (TfrmSemioCreatorWorkSpace* creator = CurrentCreator())
        ::FillCreatorActionMenu(*creator, *FCreatorActionMenu);
}

void TfrmSemioSheets::FillWindowList()
{
    for (QAction* action : FWindowListActions)
        delete action;
    FWindowListActions.clear();
    const QList<QMdiSubWindow*> children = FMdiArea->subWindowList();
    if (children.isEmpty())
        return;
    FWindowListActions.append(FWindowsMenu->addSeparator());
    int number = 1;
    for (QMdiSubWindow* child : children) {
        QAction* action = FWindowsMenu->addAction(
            QStringLiteral("&%1 %2").arg(number++).arg(child->windowTitle()));
        action->setCheckable(true);
        action->setChecked(child == FMdiArea->activeSubWindow());
        connect(action, &QAction::triggered, FMdiArea,
            [area = FMdiArea, window = QPointer<QMdiSubWindow>(child)] {
                if (window)
                    area->setActiveSubWindow(window);
            });
        FWindowListActions.append(action);
    }
}

void TfrmSemioSheets::BuildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    for (std::size_t i = 0; i < FPanels.size(); ++i) {
        auto* panel = new QLabel(bar);
        panel->setObjectName(QStringLiteral("pnlStatus%1").arg(i));
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        FPanels[i] = panel;
    }
    FPanels[0]->setFixedWidth(Scaled(*this, UserPanelWidth));
    FPanels[1]->setMinimumWidth(Scaled(*this, DatabasePanelWidth));
    FPanels[2]->setMinimumWidth(Scaled(*this, VersionPanelWidth));
    // The version text starts 2 pixels in from the panel's edge.
    FPanels[2]->setIndent(2);
    FPanels[2]->setCursor(Qt::PointingHandCursor);
    FPanels[2]->installEventFilter(this);
    FPanels[0]->setToolTip(_("This user is currently logged into Ordanix."));
    FPanels[1]->setToolTip(_("In this database file are the semiosheets being stored."));
    bar->addWidget(FPanels[0], 0);
    bar->addWidget(FPanels[1], 1);
    bar->addWidget(FPanels[2], 0);
}

void TfrmSemioSheets::UpdateStatusBar()
{
    // The expert mode may have changed with the user.
    FSheetList->CheckExpertMode();
    const TStatusTexts texts = FServices.StatusTexts ? FServices.StatusTexts() : TStatusTexts();
    FPanels[0]->setText(texts.User);
    FDatabaseText = texts.Database;
    ShowConnectionState(FServices.ConnectionLost && FServices.ConnectionLost());
    FPanels[2]->setText(texts.Version);
    const bool newer = texts.Version.contains(u'*');
    QPalette palette = FPanels[2]->palette();
    palette.setColor(QPalette::WindowText,
        newer ? QColor(Qt::red) : this->palette().color(QPalette::WindowText));
    FPanels[2]->setPalette(palette);
    QString hint = _("This is your version of Ordanix");
    if (newer)
        hint += u'\n' + _("There is a newer version available online!");
    FPanels[2]->setToolTip(hint);
}

void TfrmSemioSheets::CheckConnection()
{
    const auto lost = [this] { return FServices.ConnectionLost && FServices.ConnectionLost(); };
    if (lost() && FServices.RetryConnection)
        FServices.RetryConnection();
    if (lost() != FConnectionLostShown)
        ShowConnectionState(lost());
}

void TfrmSemioSheets::ShowConnectionState(bool lost)
{
    // Only what the window knows already: the other texts may need the database.
    FConnectionLostShown = lost;
    FPanels[1]->setText(lost ? FDatabaseText + QStringLiteral(" - ")
                + _("The database cannot be reached; Ordanix tries again.")
                             : FDatabaseText);
    QPalette palette = FPanels[1]->palette();
    palette.setColor(
        QPalette::WindowText, lost ? QColor(Qt::red) : this->palette().color(QPalette::WindowText));
    FPanels[1]->setPalette(palette);
}

bool TfrmSemioSheets::eventFilter(QObject* watched, QEvent* event)
{
    if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress)
        && event->spontaneous() && FServices.UserActed)
        FServices.UserActed();
    if (watched == FPanels[2] && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (FServices.ShowVersionInformation)
            FServices.ShowVersionInformation();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmSemioSheets::UpdateCommands()
{
    FUpdatePending = false;
    ++FCommandUpdates;
    TMainCommandContext context;
    try {
        context = CurrentCommandContext();
    } catch (const std::exception& e) {
        // The state could not be read: the commands stay as they are, and the error is told
        // as every error is.
        if (FServices.ShowError)
            FServices.ShowError(e);
        return;
    }
    FCreatorActionMenu->menuAction()->setVisible(context.CreatorActive);
    // The sheet list's preview follows the user's setting, also when the settings dialog
    // changed it; a command that shows its sheets in the preview keeps it until it ends.
    if (FController && !FController->CommandRunning())
        FSheetList->SetShowPrintPreview(context.ShowSheetPreview);
    ApplyMainCommandStates(ComputeMainCommandStates(context), FActions);
}

TMainCommandContext TfrmSemioSheets::CurrentCommandContext()
{
    // The program's state as it was read last when the database does not answer now: the
    // window's own state (the editors, the list) still decides, so that Save and Exit follow
    // what the user does. The error is told as every error is (a lost connection once).
    if (FServices.CommandContext) {
        try {
            FProgramContext = FServices.CommandContext();
        } catch (const std::exception& e) {
            if (FServices.ShowError)
                FServices.ShowError(e);
        }
    }
    TMainCommandContext context = FProgramContext;
    for (std::size_t i = 0; i < MainCommandCount; ++i)
        context.Handled[i] = bool(FHandlers[i]);
    if (FController) {
        context.Selection = FSheetList->GetSelectionCounts();
        TSheetBase* current = FController->GetCurrentSemioSheet();
        context.HasUndo = FController->GetHasUndo();
        context.HasRedo = FController->GetHasRedo();
        context.HasCurrentSheet = current != nullptr;
        context.SemioSheetFormActive = dynamic_cast<TSemioSheet*>(current) != nullptr;
        context.CurrentSheetMaySave = current && current->IsAllowedToSave(false);
        bool canSave = false;
        bool canReload = false;
        FSheetList->SelectPrintSheet(canSave, canReload);
        context.HasPrintSheet = FController->PrintSemioSheet() != nullptr;
        context.PrintSheetIsCurrentSemioSheet
            = context.SemioSheetFormActive && FController->PrintSemioSheet() == current;
        context.SaveReloadPossible = canSave;
        context.ReloadPossible = canReload;
        context.ShowTemplates = FController->TemplateVersionFilter() == tvIgnore;
    }
    context.HasChildWindows = !MdiArea()->subWindowList().isEmpty();
    if (TfrmSemioCreatorWorkSpace* creator = CurrentCreator()) {
        context.CreatorActive = true;
        context.CurrentSheetIsPageWithEditor = creator->SemioPage() != nullptr;
    }
    return context;
}

void TfrmSemioSheets::ScheduleCommandUpdate()
{
    if (FUpdatePending)
        return;
    FUpdatePending = true;
    QTimer::singleShot(0, this, [this] {
        if (FUpdatePending)
            UpdateCommands();
    });
}

bool TfrmSemioSheets::CheckforUpdatesAutomatically() const
{
    return Action(C::HelpCheckUpdatesAutomatically)->isChecked();
}

void TfrmSemioSheets::SetCheckforUpdatesAutomatically(bool value)
{
    Action(C::HelpCheckUpdatesAutomatically)->setChecked(value);
}

void TfrmSemioSheets::BringToFront()
{
    if (isMinimized()) {
        // Not showNormal(): a maximised window would come back at its normal size, with its
        // editors cut at the edge.
        const Qt::WindowStates kept = (windowState() | FStateBeforeMinimized)
            & (Qt::WindowMaximized | Qt::WindowFullScreen);
        setWindowState(kept);
        show();
    } else if (isHidden()) {
        show();
    }
    raise();
    activateWindow();
    // The semio boards stand in front of the main window: they stay there, the last one
    // active, as the user left them.
    QWidget* front = nullptr;
    if (FController)
        for (QObject* object : FController->SemioBoards())
            if (auto* board = qobject_cast<QWidget*>(object); board && board->isVisible()) {
                board->raise();
                front = board;
            }
    if (front)
        front->activateWindow();
    QApplication::alert(this);
}

void TfrmSemioSheets::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange && isMinimized()) {
        // Some window systems report only "minimised": what the window was before is kept here.
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        if (!(change->oldState() & Qt::WindowMinimized))
            FStateBeforeMinimized
                = change->oldState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
    }
    QMainWindow::changeEvent(event);
}

bool TfrmSemioSheets::event(QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type >= QEvent::User
        && (type == FindWindowMessage(QString::fromLatin1(ActivationMessageName))
            || type == FindWindowMessage(QString::fromLatin1(WM_ENSURERESTORED_Name)))) {
        BringToFront();
        return true;
    }
    if (type == QEvent::WindowTitleChange && !FRetitling) {
        // A maximised child puts its title into the window's as "Ordanix - [child]", and the
        // desktop adds the program's name to a title that does not end with it: the name
        // would show twice. The child's title comes first instead.
        const QString title = windowTitle();
        const QString prefix = _("Ordanix") + QStringLiteral(" - [");
        if (title.startsWith(prefix) && title.endsWith(u']')) {
            const QScopedValueRollback retitling(FRetitling, true);
            setWindowTitle(title.mid(prefix.size(), title.size() - prefix.size() - 1)
                + QStringLiteral(" - ") + _("Ordanix"));
        }
    }
    // A fetch of the cloud status ended: the sheet list shows the new states.
    if (type >= QEvent::User
        && type == FindWindowMessage(QString::fromLatin1(WM_NIMBARAUPDATED_Name))) {
        FSheetList->RepaintList();
        return true;
    }
    return QMainWindow::event(event);
}

void TfrmSemioSheets::closeEvent(QCloseEvent* event)
{
    if (FController) {
        try {
            if (!FController->HandleFormCloseQuery()) {
                event->ignore();
                return;
            }
            FController->HandleFormClose();
        } catch (const EAbort&) {
            event->ignore();
            return;
        } catch (const std::exception& e) {
            // A save that failed keeps the program running: nothing is lost unasked.
            if (FServices.ShowError)
                FServices.ShowError(e);
            event->ignore();
            return;
        }
        FSheetList->SetShowPrintPreview(false);
    }
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        Q_EMIT Closed();
}

void TfrmSemioSheets::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    UpdateStatusBar();
    UpdateCommands();
    if (FShownOnce)
        return;
    FShownOnce = true;
    // After the window is on screen: the first-show duties may open dialogs over it.
    QTimer::singleShot(0, this, [this] {
        if (FServices.FirstShow)
            FServices.FirstShow();
        RunController([](TSemioSheetsGUIHelper& c) { c.HandleFormShow(); });
    });
}

TMainFormGUIAdapter::TMainFormGUIAdapter(TfrmSemioSheets* window)
    : FWindow(window)
{ }

bool TMainFormGUIAdapter::GetCheckforUpdatesAutomaticlyevery30days()
{
    return FWindow && FWindow->CheckforUpdatesAutomatically();
}

void TMainFormGUIAdapter::SetCheckforUpdatesAutomaticlyevery30days(bool value)
{
    if (FWindow)
        FWindow->SetCheckforUpdatesAutomatically(value);
}

ISemioSheetsGUI* TMainFormGUIAdapter::GetSemioSheetsGUI()
{
    return FWindow ? FWindow->SheetList() : nullptr;
}

TSemioSheetsGUIHelper* TMainFormGUIAdapter::GetSemioSheetsGUIHelper()
{
    return FWindow ? FWindow->Controller() : nullptr;
}

void TMainFormGUIAdapter::UpdateStatusBar()
{
    if (FWindow)
        FWindow->UpdateStatusBar();
}
