#include "source/creator/ui/UfrmSemioCreatorWorkSpace.h"

#include "platform/base/UException.h"
#include "platform/i18n/Gettext.h"
#include "source/foundation/ui/UMdiWindows.h"
#include "source/creator/UDesignerLayer.h"
#include "source/creator/UDrawObjIcon.h"
#include "source/creator/UDrawObjLines.h"
#include "source/creator/UDrawObjShapes.h"
#include "source/creator/UDrawObjStore.h"
#include "source/creator/UDrawObjects3.h"
#include "source/creator/UDrawObjectsSemioKinds.h"
#include "source/creator/USemioCreatorDefaultValues.h"
#include "source/creator/USemioCreatorEditing.h"
#include "source/creator/UPictureBlockCache.h"
#include "source/creator/USemioPageSnapshot.h"
#include "source/creator/ui/ULayerView.h"
#include "source/creator/ui/USemioCreatorSemiosUI.h"
#include "source/db/UDB_Interface.h"
#include "source/db/USettingsDBUser.h"
#include "source/sheets/USemioSheetItem.h"
#include "source/sheets/output/UUtilsWordAutomation.h"
#include "source/sheets/editor/USemioSheetLayoutRules.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/USnapshot.h"
#include "source/foundation/UTextFiles.h"
#include "source/foundation/UUtils.h"
#include "source/foundation/graphics/UBitmap32Utils.h"
#include "source/foundation/graphics/UUtilsDPI.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The toolbar rows scroll sideways when the window is narrower than they are, so that they never
// widen the window beyond its frame (the side panel at the right would be cut off).
//
// The rows rest at their start, where the add buttons used most are. Moving the focus with the
// keyboard (Tab after typing the name) scrolls them only to a control of which nothing shows,
// and only as far as it needs; the focus that a disabled control hands on scrolls them not at
// all; once the focus leaves the rows, they go back to their start.
// (A scroll area otherwise scrolls every control reached this way into sight with a margin of
// 50 pixels, which hid the first buttons behind the Save button at the end of the rows.)
class TToolbarScrollArea : public QScrollArea
{
public:
    explicit TToolbarScrollArea(QWidget* parent)
        : QScrollArea(parent)
    {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
            if (Holds(old) && !Holds(now))
                BackToStart();
        });
    }

    bool focusNextPrevChild(bool next) override
    {
        const QWidget* before = window()->focusWidget();
        const bool wasInside = Holds(before);
        // A control that is disabled (Save, once the page is saved) hands the focus on by
        // itself: the rows stay where they are.
        const bool handedOn = before && !before->isEnabled();
        if (!QWidget::focusNextPrevChild(next))
            return false;
        QWidget* focus = window()->focusWidget();
        if (!Holds(focus)) {
            if (wasInside)
                BackToStart();
            return true;
        }
        if (handedOn)
            return true;
        // Sideways only: the rows always show whole from top to bottom.
        const QRect shown(focus->mapTo(viewport(), QPoint(0, 0)), focus->size());
        if (shown.right() < 0 || shown.left() >= viewport()->width()) {
            QScrollBar* bar = horizontalScrollBar();
            bar->setValue(bar->value()
                + (shown.left() < 0 ? shown.left() : shown.right() - viewport()->width() + 1));
        }
        return true;
    }

    [[nodiscard]] QSize sizeHint() const override
    {
        return { widget() ? widget()->sizeHint().width() : 0, RowsHeight() };
    }
    [[nodiscard]] QSize minimumSizeHint() const override { return { 0, RowsHeight() }; }

    // The rows grow once their controls are polished and filled: the area follows (the
    // scroll area watches the rows already).
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool handled = QScrollArea::eventFilter(watched, event);
        if (watched == widget()
            && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize))
            FitHeightLater();
        return handled;
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QScrollArea::resizeEvent(event);
        FitHeightLater();
    }

private:
    [[nodiscard]] bool Holds(const QWidget* control) const
    {
        return control && widget() && widget()->isAncestorOf(control);
    }
    // Not within a resize: a height fitted there resizes the rows again, and their layout,
    // which handles the outer resize last, would keep its outer, stale size.
    void FitHeightLater()
    {
        QMetaObject::invokeMethod(
            this, [this] { FitHeight(); }, Qt::QueuedConnection);
    }
    void FitHeight()
    {
        if (height() != RowsHeight())
            setFixedHeight(RowsHeight());
    }
    void BackToStart()
    {
        for (QScrollBar* bar : { horizontalScrollBar(), verticalScrollBar() })
            bar->setValue(bar->minimum());
    }

    // The rows, and the scroll bar below them while they do not fit.
    [[nodiscard]] int RowsHeight() const
    {
        if (!widget())
            return 0;
        int rows = widget()->sizeHint().height();
        if (widget()->minimumSizeHint().width() > width())
            rows += horizontalScrollBar()->sizeHint().height();
        return rows;
    }
};

QPointer<TfrmSemioCreatorWorkSpace>& CustomSemioWindow()
{
    static QPointer<TfrmSemioCreatorWorkSpace> window;
    return window;
}

// A click moved less than this (view pixels) places the object at a point.
constexpr int ClickSlop = 3;
// An object placed by a click gets this size (workspace pixels).
constexpr int ClickObjectSide = 100;
constexpr int ButtonSide = 44;
constexpr int ButtonPicture = 40;

// The picture of an add action's button: a sample object of its class on white, in the look
// new objects get.
QIcon AddActionIcon(TAddAction action, const TSemioCreatorDefaultValues& defaults)
{
    TLayerCollection layers;
    TBitmap32 picture(ButtonPicture, ButtonPicture, clWhite32);
    TAddObjectRequest request;
    request.Action = action;
    request.First = QPointF(4, 4);
    request.Second = QPointF(36, 36);
    QString text;
    switch (action) {
    case TAddAction::PlainText:
        text = _("Text");
        break;
    case TAddAction::Icon:
        break;
    case TAddAction::Graphic:
        request.Action = TAddAction::PlainText;
        text = _("Graphic");
        break;
    case TAddAction::Clipart:
        request.Action = TAddAction::PlainText;
        text = _("Clipart");
        break;
    case TAddAction::Title:
        request.Action = TAddAction::PlainText;
        text = _("Title");
        break;
    case TAddAction::Copyright:
        request.Action = TAddAction::PlainText;
        text = _("Copyright");
        break;
    case TAddAction::Point:
        request.First = request.Second = QPointF(35, 35);
        break;
    default:
        break;
    }
    TDrawObjLayerBase* object = CreateObjectOfAction(layers, request);
    if (object) {
        if (request.Action != TAddAction::PlainText && action != TAddAction::Icon) {
            ApplyDefaultLook(*object, action, defaults);
            // The border as it looks on the page: the sample is a fifth of a new object.
            object->SetBorderWidth(std::min(object->BorderWidth(), 2.0));
        }
        if (auto* band = dynamic_cast<TDrawObjWideBezier*>(object)) {
            band->SetFillWidth(6);
            band->SetBorderWidth(12);
        }
        // The icon's and the texts' padding (20 pixels) would leave no room on a button.
        if (auto* glyphs = dynamic_cast<TDrawObjIcon*>(object))
            glyphs->SetPadding(1);
        if (!text.isEmpty()) {
            object->Font().SetName(QApplication::font().family());
            object->Font().SetSize(7);
            object->SetFillColors(TArrayOfColor32 { clBlack32 });
            object->SetText(text);
        }
        layers.SetViewBitmapSize(QSize(ButtonPicture, ButtonPicture));
        try {
            layers.PaintTo(picture);
        } catch (const std::exception&) {
            // The button keeps its white picture.
        }
    }
    return QIcon(QPixmap::fromImage(picture.Image()));
}

// Takes the angle of an insertion target (shapes with a rectangle, texts, pictures and semio
// objects turn; other objects count as 0) and turns the target back, so that its location is
// its unturned box. Empty slots keep their angle.
template <class T> bool TakeAngle(TDrawObjLayerBase& target, int& angle)
{
    auto* turned = dynamic_cast<T*>(&target);
    if (!turned)
        return false;
    angle = turned->Angle();
    if (angle != 0 && !dynamic_cast<TDrawObjectsSemioEmpty*>(&target))
        turned->SetAngle(0);
    return true;
}

int TakeTargetAngle(TDrawObjLayerBase& target)
{
    int angle = 0;
    (void)(TakeAngle<TDrawObjTextBase>(target, angle) || TakeAngle<TDrawObjGraphic>(target, angle)
        || TakeAngle<TDrawObjectsSemio>(target, angle));
    return angle;
}

struct TInsertActionEntry
{
    TInsertAction Action;
    const char* Caption;
};
constexpr TInsertActionEntry InsertActionEntries[] = {
    { iaInsert, "Insert" },
    { iaOverwrite, "Overwrite" },
    { iaFillTopLeft, "Fill Empty" },
    { iaFillTopRight, "Fill Empty" },
    { iaFillBottomLeft, "Fill Empty" },
    { iaFillBottomRight, "Fill Empty" },
    { iaFillLeftTop, "Fill Empty" },
    { iaFillLeftBottom, "Fill Empty" },
    { iaFillRightTop, "Fill Empty" },
    { iaFillRightBottom, "Fill Empty" },
};

// The corner an insert action's entry names, for its tooltip.
QString InsertActionHint(TInsertAction action)
{
    switch (action) {
    case iaFillTopLeft:
        return _("Rows from the top, each from the left");
    case iaFillTopRight:
        return _("Rows from the top, each from the right");
    case iaFillBottomLeft:
        return _("Rows from the bottom, each from the left");
    case iaFillBottomRight:
        return _("Rows from the bottom, each from the right");
    case iaFillLeftTop:
        return _("Columns from the left, each from the top");
    case iaFillLeftBottom:
        return _("Columns from the left, each from the bottom");
    case iaFillRightTop:
        return _("Columns from the right, each from the top");
    case iaFillRightBottom:
        return _("Columns from the right, each from the bottom");
    default:
        return {};
    }
}

// The eight "Fill Empty" entries share their caption: their pictures show the order.
QIcon InsertActionIcon(TInsertAction action)
{
    for (const auto& [order, glyph] : FillOrders()) {
        if (order != action)
            continue;
        try {
            return QIcon(
                QPixmap::fromImage(LoadResourcePng(QPoint(24, 24), glyph, clTransparent32)));
        } catch (const Exception&) {
            return {}; // a missing glyph leaves the entry without a picture
        }
    }
    return {};
}

} // namespace

TSemioCreatorWindowServices& SemioCreatorWindowServices()
{
    static TSemioCreatorWindowServices services;
    return services;
}

TfrmSemioCreatorWorkSpace* SemioCreatorWindow()
{
    return CustomSemioWindow().data();
}

// ---- creation -------------------------------------------------------------------------------

TfrmSemioCreatorWorkSpace::TfrmSemioCreatorWorkSpace(QWidget* parent)
    : QWidget(parent, parent ? Qt::Widget : Qt::Window)
    , FDefaultValues(std::make_unique<TSemioCreatorDefaultValues>())
    , FSnapshotList(std::make_unique<TSnapshotList>())
    , FPictureBlocks(std::make_unique<TPictureBlockCache>())
{
    setObjectName(u"frmSemioCreatorWorkSpace"_s);
    setLayoutDirection(Qt::LeftToRight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* toolbarArea = new TToolbarScrollArea(this);
    toolbarArea->setObjectName(u"pnlToolbarArea"_s);
    FToolbar = new QWidget(toolbarArea);
    FToolbar->setObjectName(u"pnlToolbar"_s);
    layout->addWidget(toolbarArea);

    auto* body = new QHBoxLayout;
    layout->addLayout(body, 1);
    FScroll = new QScrollArea(this);
    FScroll->setObjectName(u"pnlMain"_s);
    FScroll->setAlignment(Qt::AlignCenter);
    FScroll->setBackgroundRole(QPalette::Dark);
    FView = new TLayerView;
    FView->setObjectName(u"Image"_s);
    FView->setContextMenuPolicy(Qt::CustomContextMenu);
    // A click gives the workspace the focus: the object commands' keys act only there.
    FView->setFocusPolicy(Qt::StrongFocus);
    FScroll->setWidget(FView);
    // "Full page" and "Page width" follow the size of the view.
    FScroll->installEventFilter(this);
    body->addWidget(FScroll, 1);
    FPanelToggle = new QToolButton(this);
    FPanelToggle->setObjectName(u"lblShowPanel"_s);
    FPanelToggle->setAutoRaise(true);
    FPanelToggle->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    body->addWidget(FPanelToggle);
    FSidePanel = new QTabWidget(this);
    FSidePanel->setObjectName(u"PageControl1"_s);
    FSidePanel->setMinimumWidth(250);
    body->addWidget(FSidePanel);
    connect(FPanelToggle, &QToolButton::clicked, this, [this] { SetShowPanel(!ShowPanel()); });

    FHelper = std::make_unique<TSemioPageHelper>(FView->Layers(), wtUnknown);
    FView->OnMouseDown
        = [this](const TLayerMouseEvent& e, TCustomLayer* layer) { ViewMouseDown(e, layer); };
    FView->OnMouseMove
        = [this](const TLayerMouseEvent& e, TCustomLayer* layer) { ViewMouseMove(e, layer); };
    FView->OnMouseUp
        = [this](const TLayerMouseEvent& e, TCustomLayer* layer) { ViewMouseUp(e, layer); };

    FMessages = new TCreatorMessages(this);
    FMessages->OnMessage
        = [this](TCreatorMessage message, std::uint64_t id) { HandleMessage(message, id); };
    FMessages->OnIdle = [this] { IdleWork(); };
    BuildMenus();
    BuildToolbar();
    toolbarArea->setWidget(FToolbar);
    connect(FView, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        FPopUpPos = ToWorkspace(at);
        // The menu takes the release of the button that opened it: what the press started
        // (an object following the pointer) ends here.
        FView->EndMouse();
        FPopupMenu->popup(FView->mapToGlobal(at));
    });

    FIdleTimer = new QTimer(this);
    FIdleTimer->setInterval(200);
    connect(FIdleTimer, &QTimer::timeout, this, &TfrmSemioCreatorWorkSpace::UpdateSaveButton);
    FIdleTimer->start();
    SetShowPanel(true);
    resize(1000, 750);
}

TfrmSemioCreatorWorkSpace::~TfrmSemioCreatorWorkSpace()
{
    FIdleTimer->stop();
    QObject::disconnect(edtSemioName, nullptr, this, nullptr);
    if (TSemioPage* page = FSemioPage) {
        FSemioPage = nullptr;
        if (page->Form() == this)
            page->SetForm(nullptr);
    }
    if (TCustomSemio* semio = FCustomSemio) {
        FCustomSemio = nullptr;
        if (semio->Creator() == this)
            semio->SetCreator(nullptr);
    }
    // The selection frames and objects go before the helper that works on them.
    FView->Layers().Clear();
}

void TfrmSemioCreatorWorkSpace::BuildToolbar()
{
    auto* rows = new QVBoxLayout(FToolbar);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    auto* first = new QHBoxLayout;
    first->setSpacing(4);
    rows->addLayout(first);
    int count = 0;
    const TAddAction* order = ToolbarAddActions(count);
    for (int i = 0; i < count; ++i) {
        if (i == ToolbarAddActionsBeforeGap)
            first->addSpacing(10);
        QAction* action = FAddActions[std::size_t(order[i])];
        auto* button = new QToolButton(FToolbar);
        button->setObjectName(u"btn"_s + QString::fromLatin1(AddActionInfo(order[i]).Name));
        button->setDefaultAction(action);
        button->setIconSize(QSize(ButtonPicture, ButtonPicture));
        button->setFixedSize(ButtonSide, ButtonSide);
        button->setCursor(Qt::PointingHandCursor);
        button->setCheckable(false);
        first->addWidget(button);
    }
    first->addStretch(1);

    // The second row is the fuller one: with the first row's spacing and the name and insert
    // lists at their smallest, both rows fit the creator maximised in the main window of a
    // 1366 x 768 screen.
    auto* second = new QHBoxLayout;
    second->setSpacing(first->spacing());
    rows->addLayout(second);
    // The second row: "New Semio" kinds are added by their unit (SecondToolbarRow).
    auto* kinds = new QWidget(FToolbar);
    kinds->setObjectName(u"pnlSemioKinds"_s);
    auto* kindsLayout = new QHBoxLayout(kinds);
    kindsLayout->setContentsMargins(0, 0, 0, 0);
    kindsLayout->setSpacing(first->spacing());
    second->addWidget(kinds);
    second->addStretch(1);

    second->addWidget(new QLabel(_("Zoom"), FToolbar));
    cbZoom = new QComboBox(FToolbar);
    cbZoom->setObjectName(u"cbZoom"_s);
    cbZoom->addItem(_("Full page"), ZoomFullPage);
    cbZoom->addItem(_("Page width"), ZoomPageWidth);
    for (const int percent : { 25, 50, 75, 100, 125, 150, 200 })
        cbZoom->addItem(QStringLiteral("%1%").arg(percent), percent);
    cbZoom->setCurrentIndex(cbZoom->findData(100));
    connect(cbZoom, &QComboBox::activated, this,
        [this](int index) { SetZoomChoice(cbZoom->itemData(index).toInt()); });
    second->addWidget(cbZoom);

    second->addWidget(new QLabel(_("Name"), FToolbar));
    edtSemioName = new QLineEdit(FToolbar);
    edtSemioName->setObjectName(u"edtSemioName"_s);
    edtSemioName->setMinimumWidth(100);
    connect(edtSemioName, &QLineEdit::textEdited, this, &TfrmSemioCreatorWorkSpace::NameEdited);
    connect(edtSemioName, &QLineEdit::editingFinished, this, [this] {
        if (FSnapshotList->Active())
            TakeSnapshot();
    });
    second->addWidget(edtSemioName);

    btnSave = new QPushButton(_("Save"), FToolbar);
    btnSave->setObjectName(u"btnSave"_s);
    btnSave->setEnabled(false);
    connect(btnSave, &QPushButton::clicked, this, [this] {
        try {
            SaveButton();
        } catch (const EAbort&) {
            // The user cancelled.
        }
    });
    second->addWidget(btnSave);

    cbInsertAction = new QComboBox(FToolbar);
    cbInsertAction->setObjectName(u"pnlInsertAction"_s);
    cbInsertAction->setIconSize(QSize(24, 24));
    for (const TInsertActionEntry& entry : InsertActionEntries) {
        cbInsertAction->addItem(
            InsertActionIcon(entry.Action), _(entry.Caption), int(entry.Action));
        cbInsertAction->setItemData(
            cbInsertAction->count() - 1, InsertActionHint(entry.Action), Qt::ToolTipRole);
    }
    connect(cbInsertAction, &QComboBox::activated, this, [this](int index) {
        SetInsertAction(TInsertAction(cbInsertAction->itemData(index).toInt()));
        DeselectAll();
        MarkNextEmptySemio(true);
    });
    second->addWidget(cbInsertAction);
}

void TfrmSemioCreatorWorkSpace::BuildMenus()
{
    FPopupMenu = new QMenu(this);
    FPopupMenu->setObjectName(u"PopupMenu1"_s);
    FActionMenu = new QMenu(_("Action"), this);
    FActionMenu->setObjectName(u"mniAction"_s);
    QMenu* newObject = FPopupMenu->addMenu(_("New Object"));
    newObject->setObjectName(u"mniNewObject"_s);
    for (int i = 0; i < AddActionCount; ++i) {
        const auto add = TAddAction(i);
        auto* action = new QAction(_(AddActionInfo(add).Caption), this);
        action->setObjectName(QString::fromLatin1(AddActionInfo(add).Name));
        action->setToolTip(action->text());
        action->setIcon(AddActionIcon(add, *FDefaultValues));
        connect(action, &QAction::triggered, this, [this, add] {
            if (FDesignMode == dmInsertObject && FPendingAction == add)
                return;
            SetDesignMode(dmEdit);
            (void)AddObjectOfAction(add);
        });
        FAddActions[std::size_t(i)] = action;
        addAction(action);
    }
    int count = 0;
    const TAddAction* order = ToolbarAddActions(count);
    for (int i = 0; i < count; ++i) {
        if (i == ToolbarAddActionsBeforeGap)
            newObject->addSeparator();
        // A menu entry inserts at the point where the menu opened.
        auto* entry = newObject->addAction(
            FAddActions[std::size_t(order[i])]->icon(), FAddActions[std::size_t(order[i])]->text());
        const TAddAction add = order[i];
        connect(entry, &QAction::triggered, this, [this, add] {
            if (FDesignMode == dmReadOnly)
                return;
            FInsertRect.reset();
            FPendingAction = add;
            PendingInsertProc = {};
            const QPointF at = FPopUpPos;
            FDesignMode = dmInsertObject;
            FPopUpPos = at;
            (void)AddObjectOfAction(add);
            SetDesignMode(dmEdit);
        });
    }
    const bool clipart = bool(SemioCreatorWindowServices().ChooseClipart);
    FAddActions[std::size_t(TAddAction::Clipart)]->setEnabled(clipart);
}

// ---- what is edited ---------------------------------------------------------------------------

TLayerCollection& TfrmSemioCreatorWorkSpace::Layers() const
{
    return FView->Layers();
}

void TfrmSemioCreatorWorkSpace::SetWorkspaceType(TWorkspaceType value)
{
    if (value == FHelper->WorkspaceType())
        return;
    FHelper->SetWorkspaceType(value);
    if (value == wtSemio)
        FHelper->GetDrawObjectMetaData().SetPaperType(pCustom);
    WorkspaceSizeChanged();
}

TWordApplicationInsertInfo TfrmSemioCreatorWorkSpace::GetApplicationInsertInfo() const
{
    TWordApplicationInsertInfo options;
    switch (WorkspaceType()) {
    case wtSemio:
        options.SetAsString(SettingsUserInstance().GetSemioCreatorApplicationInsertInfo());
        break;
    case wtSemioSheet:
        options.SetAsString(SettingsUserInstance().GetSemioSheetApplicationInsertInfo());
        break;
    default:
        throw Exception(u"Workspace stype not yet set!"_s);
    }
    return options;
}

double TfrmSemioCreatorWorkSpace::InsertFitScale(QSize pictureSize) const
{
    const TWordApplicationInsertInfo options = GetApplicationInsertInfo();
    const QSize workspace(FHelper->WorkspaceSizeX(), FHelper->WorkspaceSizeY());
    if (options.SizeType != wstPixels)
        return GetFitScale(pictureSize, pictureSize.width(), pictureSize.height(), workspace);
    // A size typed as no positive number asks for no size: the picture's own, as rule two of
    // the fit has it. A huge one is as large as the workspace allows anyway.
    const auto side
        = [](double value) { return value >= 1 ? int(std::lround(std::min(value, 1e6))) : 0; };
    return GetFitScale(pictureSize, side(options.Width), side(options.Height), workspace);
}

void TfrmSemioCreatorWorkSpace::ApplyInsertOptionsLook(TDrawObjectsSemio& semio) const
{
    const TWordApplicationInsertInfo options = GetApplicationInsertInfo();
    semio.Font().AssignFontData(options.SemioNamesFont);
    semio.SetPrintSemioNames(options.PrintSemioNames);
    // The band is never see-through: the options' colour resolves to an opaque one.
    semio.SetFillColor(ColorToColor32(options.SemioNamesBackColor));
}

void TfrmSemioCreatorWorkSpace::TakeNameLook(
    TDrawObjectsSemio& semio, const TDrawObjectsSemio& from)
{
    semio.Font().AssignFontData(from.Font().ToFontData());
    semio.SetPrintSemioNames(from.PrintSemioNames());
    // A place laid out without a band colour leaves the options' colour.
    if (!from.FillColors().empty())
        semio.SetFillColors(from.FillColors());
}

void TfrmSemioCreatorWorkSpace::WorkspaceSizeChanged()
{
    FHelper->UpdateWorkspaceSize();
    const QSize workspace(FHelper->WorkspaceSizeX(), FHelper->WorkspaceSizeY());
    // A fitted zoom follows the new paper.
    if (FZoomChoice < 0)
        if (const std::optional<double> scale = ChosenScale())
            FZoom = *scale;
    FView->SetViewport(FZoom, QPoint());
    FView->setFixedSize(
        int(std::ceil(workspace.width() * FZoom)), int(std::ceil(workspace.height() * FZoom)));
    FFlow.Reset(FHelper->GetDrawObjectMetaData().GridSize());
    FView->update();
}

void TfrmSemioCreatorWorkSpace::SetZoom(double value)
{
    if (value <= 0)
        return;
    // A scale of the list is chosen there; any other is kept as it is.
    const double percent = value * 100;
    const int index = std::abs(percent - std::round(percent)) < 1e-9
        ? cbZoom->findData(int(std::round(percent)))
        : -1;
    FZoomChoice = index >= 0 ? int(std::round(percent)) : 0;
    if (index >= 0)
        cbZoom->setCurrentIndex(index);
    if (value == FZoom)
        return;
    FZoom = value;
    WorkspaceSizeChanged();
}

void TfrmSemioCreatorWorkSpace::SetZoomChoice(int choice)
{
    const int index = cbZoom->findData(choice);
    if (index < 0)
        return;
    cbZoom->setCurrentIndex(index);
    FZoomChoice = choice;
    ApplyZoomChoice();
}

std::optional<double> TfrmSemioCreatorWorkSpace::ChosenScale() const
{
    if (FZoomChoice > 0)
        return FZoomChoice / 100.0;
    if (FZoomChoice != ZoomFullPage && FZoomChoice != ZoomPageWidth)
        return std::nullopt;
    // The view's client area less a margin, so that no scroll bar is needed.
    const QSize client = FScroll->maximumViewportSize() - QSize(30, 30);
    const double width = std::max(1, FHelper->WorkspaceSizeX());
    const double height = std::max(1, FHelper->WorkspaceSizeY());
    double scale = client.width() / width;
    if (FZoomChoice == ZoomFullPage)
        scale = std::min(scale, client.height() / height);
    if (scale <= 0)
        return std::nullopt;
    return scale;
}

void TfrmSemioCreatorWorkSpace::ApplyZoomChoice()
{
    const std::optional<double> scale = ChosenScale();
    if (!scale || *scale == FZoom)
        return;
    FZoom = *scale;
    WorkspaceSizeChanged();
}

bool TfrmSemioCreatorWorkSpace::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FScroll && event->type() == QEvent::Resize)
        ApplyZoomChoice();
    return QWidget::eventFilter(watched, event);
}

bool TfrmSemioCreatorWorkSpace::RecordChanged() const
{
    if (FSemioPage)
        return FSemioPage->Changed();
    if (FCustomSemio)
        return FCustomSemio->Changed();
    return false;
}

QString TfrmSemioCreatorWorkSpace::SemioName() const
{
    return edtSemioName->text();
}

TPaperType TfrmSemioCreatorWorkSpace::PaperType()
{
    return FHelper->GetDrawObjectMetaData().PaperType();
}

TPrinterOrientation TfrmSemioCreatorWorkSpace::PrinterOrientation()
{
    return FHelper->GetDrawObjectMetaData().PrinterOrientation();
}

void TfrmSemioCreatorWorkSpace::SetPaperType(TPaperType value)
{
    // A custom semio keeps its square workspace.
    if (WorkspaceType() == wtSemio)
        value = pCustom;
    TDrawObjectMetaData& meta = FHelper->GetDrawObjectMetaData();
    if (meta.PaperType() == value)
        return;
    meta.SetPaperType(value);
    WorkspaceSizeChanged();
}

void TfrmSemioCreatorWorkSpace::SetPrinterOrientation(TPrinterOrientation value)
{
    TDrawObjectMetaData& meta = FHelper->GetDrawObjectMetaData();
    if (meta.PrinterOrientation() == value)
        return;
    meta.SetPrinterOrientation(value);
    WorkspaceSizeChanged();
}

bool TfrmSemioCreatorWorkSpace::ShowPanel() const
{
    return FSidePanel->isVisible() || !FSidePanel->isHidden();
}

void TfrmSemioCreatorWorkSpace::SetShowPanel(bool value)
{
    FSidePanel->setVisible(value);
    FPanelToggle->setText(value ? u"\u203A"_s : u"\u2039"_s);
    FPanelToggle->setToolTip(value ? _("Hide panel") : _("Show panel"));
}

// ---- modes and insertion ----------------------------------------------------------------------

void TfrmSemioCreatorWorkSpace::SetDesignMode(TDesignMode value)
{
    if (value == FDesignMode)
        return;
    if (value != dmEdit)
        DeselectAll();
    const TDesignMode old = FDesignMode;
    FDesignMode = value;
    for (QAction* action : FAddActions)
        action->setCheckable(false);
    FNextEmptySemioUpdateNeeded = true;
    FMessages->IdleDue();
    if (value == dmInsertObject) {
        FView->setCursor(Qt::CrossCursor);
        TDrawObjectsSemioEmpty* slot = nullptr;
        if (FPendingAction || PendingInsertProc)
            slot = FindEmptySemioLayer(false);
        if (slot) {
            // The insertion goes into the free slot at once, without a click.
            FInsertSelectedLayer = slot;
            PostPerformInsert(slot);
        } else if (FPendingAction) {
            QAction* action = FAddActions[std::size_t(*FPendingAction)];
            action->setCheckable(true);
            action->setChecked(true);
        }
    } else if (old == dmInsertObject) {
        FView->unsetCursor();
        FPressPoint.reset();
    }
    for (QToolButton* button : FToolbar->findChildren<QToolButton*>())
        button->setCursor(value == dmEdit ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The star of a changed record shows in the edit mode only.
    SetCaption();
}

void TfrmSemioCreatorWorkSpace::SetInsertAction(TInsertAction value)
{
    FInsertAction = value;
    const int index = cbInsertAction->findData(int(value));
    if (index >= 0)
        cbInsertAction->setCurrentIndex(index);
}

QAction* TfrmSemioCreatorWorkSpace::AddAction(TAddAction action) const
{
    return FAddActions.at(std::size_t(action));
}

void TfrmSemioCreatorWorkSpace::SetInsertRectangle(const QPointF& first, const QPointF& second)
{
    FInsertRect = std::make_pair(first, second);
}

TDrawObjLayerBase* TfrmSemioCreatorWorkSpace::AddObjectOfAction(TAddAction action)
{
    if (FDesignMode == dmReadOnly)
        return nullptr;
    if (FDesignMode != dmInsertObject) {
        // The object is made when the user has pointed, or (with a fill order and a free
        // slot) by the insertion the insert mode posts.
        FPendingAction = action;
        PendingInsertProc = {};
        SetDesignMode(dmInsertObject);
        return nullptr;
    }
    const TSemioCreatorWindowServices& services = SemioCreatorWindowServices();
    TAddObjectRequest request;
    request.Action = action;
    request.FontName = font().family();
    request.ProportionalSizing
        = services.DefaultProportionalSizing ? services.DefaultProportionalSizing() : true;
    bool flow = false;
    int angle = 0;
    TDrawObjLayerBase* target
        = FInsertAction != iaInsert || dynamic_cast<TDrawObjectsSemioEmpty*>(FInsertSelectedLayer)
        ? FInsertSelectedLayer
        : nullptr;
    FInsertSelectedLayer = nullptr;
    const std::uint64_t targetId = target ? target->ObjectId() : 0;
    if (target) {
        // The new object takes the target's unturned box and its angle.
        angle = TakeTargetAngle(*target);
        const QRectF box = target->Location().toAlignedRect();
        request.First = box.topLeft();
        request.Second = box.bottomRight();
        FFlow.SetNext(box.topLeft().toPoint());
    } else if (FInsertRect) {
        request.First = FInsertRect->first;
        request.Second = FInsertRect->second;
        FFlow.SetNext(QRectF(request.First, request.Second).normalized().topLeft().toPoint());
    } else {
        // A click places an object of a usable size; the flow puts it in line.
        request.First = FPopUpPos;
        request.Second = FPopUpPos + QPointF(ClickObjectSide, ClickObjectSide);
        if (action == TAddAction::Line || action == TAddAction::Bezier)
            request.Second = FPopUpPos + QPointF(ClickObjectSide, 0);
        FFlow.SetNext(FPopUpPos.toPoint());
        flow = true;
    }
    FInsertRect.reset();
    request.Angle = angle;
    if (action == TAddAction::Graphic) {
        const QString file
            = services.ChoosePictureFile ? services.ChoosePictureFile(this) : QString();
        if (file.isEmpty())
            return nullptr;
        bool transparent = false;
        std::unique_ptr<TBitmap32> picture
            = LoadImageFileToBitmap32(file, false, clWhite32, false, true, transparent);
        if (!picture)
            return nullptr;
        request.Picture = std::move(*picture);
    } else if (action == TAddAction::Clipart) {
        if (!services.ChooseClipart)
            return nullptr;
        request.Picture = services.ChooseClipart(this);
        if (!request.Picture)
            return nullptr;
    }
    if (request.Picture) // pictures enter at most as large as the picture size setting
        LimitBitmap32Size(*request.Picture, QPoint(CreatorPictureLimit(), CreatorPictureLimit()));
    if (request.Picture && flow) {
        // Pictures placed at a point take the size of the user's insert options.
        const QSize size = request.Picture->Size();
        const double scale = InsertFitScale(size);
        request.Second = request.First + QPointF(size.width() * scale, size.height() * scale);
    }
    TDrawObjLayerBase* object = CreateObjectOfAction(Layers(), request);
    if (!object)
        return nullptr;
    ApplyDefaultLook(*object, action, *FDefaultValues);
    if (flow && action == TAddAction::Copyright)
        FitCreditLine(*object);
    FinishAddedObject(*object, flow);
    if (flow && action == TAddAction::Copyright) {
        // Placed with a click, the credit lies on the page whole, however many lines it has.
        const double margin = std::max(FHelper->GetDrawObjectMetaData().GridSize(), 1.0);
        const QRectF box = object->Location();
        const double right = FHelper->WorkspaceSizeX() - margin;
        const double bottom = FHelper->WorkspaceSizeY() - margin;
        if (box.right() > right)
            object->SetLeft(std::floor(std::max(margin, right - box.width())));
        if (box.bottom() > bottom)
            object->SetTop(std::floor(std::max(margin, bottom - box.height())));
    }
    object->RePaint();
    ReplaceTarget(targetId, object);
    FHelper->UpdateCopyrightObject(nullptr);
    TakeSnapshot();
    if (OnObjectAdded)
        OnObjectAdded(*object);
    return object;
}

void TfrmSemioCreatorWorkSpace::FitCreditLine(TDrawObjLayerBase& object)
{
    auto* credit = dynamic_cast<TDrawObjTextCopyright*>(&object);
    if (!credit)
        return;
    // The credit must be readable: its letters as large as a sheet prints its credit, on one
    // line when the page has the room, between the page's margins of one grid step.
    const double margin = std::max(FHelper->GetDrawObjectMetaData().GridSize(), 1.0);
    const QSizeF room(
        FHelper->WorkspaceSizeX() - 2 * margin, FHelper->WorkspaceSizeY() - 2 * margin);
    QSizeF size
        = credit->BoxForLetters(PageCreditPoints * PageWorkspacePixelsPerPoint, room.width());
    // A credit too long for the page at those letters takes the page's room in smaller ones.
    if (size.height() > room.height() && !room.isEmpty())
        size = room;
    if (!size.isEmpty())
        credit->Position(QRectF(credit->Location().topLeft(), size), credit->Angle());
}

TDrawObjectsSemioEmpty* TfrmSemioCreatorWorkSpace::FindEmptySemioLayer(bool ignoreCurrent)
{
    return FindEmptySemioLayer(ignoreCurrent, FInsertAction);
}

TDrawObjectsSemioEmpty* TfrmSemioCreatorWorkSpace::NextFreeEmptySemioLayer()
{
    const bool fillOrder = FInsertAction != iaInsert && FInsertAction != iaOverwrite;
    return FindEmptySemioLayer(false, fillOrder ? FInsertAction : iaFillTopLeft);
}

TDrawObjectsSemioEmpty* TfrmSemioCreatorWorkSpace::FindEmptySemioLayer(
    bool ignoreCurrent, TInsertAction order)
{
    if (order == iaInsert || order == iaOverwrite)
        return nullptr;
    std::vector<TDrawObjectsSemioEmpty*> slots;
    TDrawObjectsSemioEmpty* selected = nullptr;
    if (!FHelper->GetEmptySemios(slots, ignoreCurrent, selected))
        return nullptr;
    if (selected)
        return selected;
    const bool columns = order >= iaFillLeftTop;
    const auto rows = FHelper->EmptySlotRows(columns);
    if (rows.empty())
        return nullptr;
    const bool lastRow = order == iaFillBottomLeft || order == iaFillBottomRight
        || order == iaFillRightTop || order == iaFillRightBottom;
    const bool lastSlot = order == iaFillTopRight || order == iaFillBottomRight
        || order == iaFillLeftBottom || order == iaFillRightBottom;
    const auto& row = lastRow ? rows.back() : rows.front();
    return lastSlot ? row.back() : row.front();
}

void TfrmSemioCreatorWorkSpace::PrepareInsertSelectedLayer()
{
    FInsertSelectedLayer = FindEmptySemioLayer(false);
}

void TfrmSemioCreatorWorkSpace::MarkNextEmptySemio(bool ignoreCurrent)
{
    TDrawObjectsSemioEmpty* next = FindEmptySemioLayer(ignoreCurrent);
    TLayerCollection& layers = Layers();
    for (int i = 0; i < layers.Count(); ++i)
        if (auto* slot = dynamic_cast<TDrawObjectsSemioEmpty*>(&layers.Items(i)))
            slot->SetIsNextEmptySemio(slot == next);
}

void TfrmSemioCreatorWorkSpace::FinishAddedObject(TDrawObjLayerBase& object, bool flow)
{
    SetObjectEvents(object);
    object.RePaint();
    if (flow)
        FFlow.Place(object, QSize(FHelper->WorkspaceSizeX(), FHelper->WorkspaceSizeY()),
            FHelper->GetDrawObjectMetaData().GridSize());
}

TDrawObjLayerBase& TfrmSemioCreatorWorkSpace::AddFrame(const QRectF& rect)
{
    auto& frame = Layers().Add<TDrawObjRectangle>();
    frame.Position(rect, 0);
    FinishAddedObject(frame, false);
    return frame;
}

TDrawObjLayerBase& TfrmSemioCreatorWorkSpace::AddTextWithPosition(
    const QString& text, const QRectF& rect)
{
    auto& box = Layers().Add<TDrawObjText>();
    box.SetText(text);
    box.Position(rect, 0);
    FinishAddedObject(box, false);
    return box;
}

TDrawObjLayerBase& TfrmSemioCreatorWorkSpace::AddText(const QString& text)
{
    DeselectAll();
    auto& box = Layers().Add<TDrawObjText>();
    box.SetText(text);
    box.Position(QRectF(FFlow.Next(), QSizeF(0, 0)), 0);
    FinishAddedObject(box, true);
    SelectLayer(box);
    return box;
}

void TfrmSemioCreatorWorkSpace::SetObjectEvents(TDrawObjLayerBase& object)
{
    if (OnSetObjectEvents)
        OnSetObjectEvents(object);
    // A changed picture marks the record changed (not while the window loads or renders, nor
    // when a loaded semio first draws itself to be shown).
    object.SetOnBitmapChangeEvent([this] {
        if (FUpdate == 0 && !Layers().Painting())
            MarkChanged();
    });
}

void TfrmSemioCreatorWorkSpace::ReplaceTarget(
    std::uint64_t targetId, const TDrawObjLayerBase* added)
{
    TDrawObjLayerBase* target = targetId ? FindObject(targetId) : nullptr;
    // An object put into an empty slot takes it: the slot goes like any other target.
    if (!target || target == added)
        return;
    if (target->Designer())
        DeselectAll();
    TLayerCollection& layers = Layers();
    layers.Delete(layers.IndexOf(*target));
}

TDrawObjLayerBase* TfrmSemioCreatorWorkSpace::FindObject(std::uint64_t objectId) const
{
    for (TDrawObjLayerBase* object : DrawObjects())
        if (object->ObjectId() == objectId)
            return object;
    return nullptr;
}

void TfrmSemioCreatorWorkSpace::PostSelectLayer(const TDrawObjLayerBase& object)
{
    FMessages->Post(TCreatorMessage::SelectControlLayer, object.ObjectId());
}

void TfrmSemioCreatorWorkSpace::HandleMessage(TCreatorMessage message, std::uint64_t objectId)
{
    switch (message) {
    case TCreatorMessage::SelectControlLayer:
        if (TDrawObjLayerBase* object = FindObject(objectId))
            SelectLayer(*object);
        break;
    case TCreatorMessage::PerformInsert:
        if (FDesignMode != dmInsertObject)
            break;
        // The slot chosen when the insertion was posted, when it is still there and free;
        // else the one the fill order picks now.
        FInsertSelectedLayer = FindObject(objectId);
        if (!FInsertSelectedLayer)
            FInsertSelectedLayer = FindEmptySemioLayer(false);
        FInsertRect.reset();
        PerformInsert();
        FInsertSelectedLayer = nullptr;
        FPendingAction.reset();
        PendingInsertProc = {};
        SetDesignMode(dmEdit);
        FNextEmptySemioUpdateNeeded = true;
        FMessages->IdleDue();
        break;
    case TCreatorMessage::PerformInitialLayout:
        if (OnInitialLayout)
            OnInitialLayout();
        break;
    }
}

void TfrmSemioCreatorWorkSpace::IdleWork()
{
    if (FNextEmptySemioUpdateNeeded) {
        FNextEmptySemioUpdateNeeded = false;
        MarkNextEmptySemio(false);
    }
    UpdateSaveButton();
    if (FSemioPage && FSemioPage->RequestInitialLayout() && OnInitialLayout) {
        FSemioPage->SetRequestInitialLayout(false);
        FMessages->Post(TCreatorMessage::PerformInitialLayout);
    }
    if (OnIdle)
        OnIdle();
}

void TfrmSemioCreatorWorkSpace::PerformInsert()
{
    if (PendingInsertProc) {
        QRectF target;
        if (FInsertSelectedLayer)
            target = FInsertSelectedLayer->Location().toAlignedRect();
        else if (FInsertRect)
            target = QRectF(FInsertRect->first, FInsertRect->second).normalized();
        else
            target = QRectF(FPopUpPos, QSizeF(0, 0));
        FInsertRect.reset();
        const auto proc = PendingInsertProc;
        proc(target);
        MarkChanged();
        return;
    }
    if (FPendingAction)
        (void)AddObjectOfAction(*FPendingAction);
}

void TfrmSemioCreatorWorkSpace::PostPerformInsert(const TDrawObjLayerBase* target)
{
    // A later request replaces a waiting one: at most one insertion is pending.
    FMessages->Post(TCreatorMessage::PerformInsert, target ? target->ObjectId() : 0);
}

QPointF TfrmSemioCreatorWorkSpace::ToWorkspace(QPointF viewPoint) const
{
    return Layers().ViewportToLayer(viewPoint);
}

void TfrmSemioCreatorWorkSpace::ViewMouseDown(const TLayerMouseEvent& event, TCustomLayer* layer)
{
    if (FDesignMode == dmInsertObject) {
        if (event.Button == Qt::LeftButton)
            FPressPoint = event.Pos;
        return;
    }
    if (FDesignMode == dmEdit && OnEditMouseDown)
        OnEditMouseDown(event, layer);
}

void TfrmSemioCreatorWorkSpace::ViewMouseMove(const TLayerMouseEvent& event, TCustomLayer* layer)
{
    if (FDesignMode == dmInsertObject)
        return;
    if (FDesignMode == dmEdit && OnEditMouseMove)
        OnEditMouseMove(event, layer);
}

void TfrmSemioCreatorWorkSpace::ViewMouseUp(const TLayerMouseEvent& event, TCustomLayer* layer)
{
    if (FDesignMode == dmInsertObject) {
        if (event.Button != Qt::LeftButton || !FPressPoint)
            return;
        const QPointF press = *FPressPoint;
        FPressPoint.reset();
        const QPointF moved = event.Pos - press;
        FPopUpPos = ToWorkspace(press);
        if (std::abs(moved.x()) > ClickSlop || std::abs(moved.y()) > ClickSlop)
            SetInsertRectangle(ToWorkspace(press), ToWorkspace(event.Pos));
        else
            FInsertRect.reset();
        // The target: the fill order's slot, else a pressed empty slot or (Overwrite) the
        // pressed object.
        FInsertSelectedLayer = FindEmptySemioLayer(false);
        if (!FInsertSelectedLayer) {
            TDrawObjLayerBase* pressed = DrawObjectAt(Layers(), press);
            if (dynamic_cast<TDrawObjectsSemioEmpty*>(pressed) || FInsertAction == iaOverwrite)
                FInsertSelectedLayer = pressed;
        }
        PerformInsert();
        FInsertSelectedLayer = nullptr;
        // Ctrl keeps the mode: several objects of the kind in a row.
        if (!(event.Modifiers & Qt::ControlModifier)) {
            FPendingAction.reset();
            PendingInsertProc = {};
            SetDesignMode(dmEdit);
        }
        return;
    }
    if (FDesignMode == dmEdit && OnEditMouseUp)
        OnEditMouseUp(event, layer);
}

void TfrmSemioCreatorWorkSpace::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && FDesignMode == dmInsertObject) {
        DeselectAll();
        FPendingAction.reset();
        PendingInsertProc = {};
        SetDesignMode(dmEdit);
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---- selection ----------------------------------------------------------------------------------

std::vector<TDrawObjLayerBase*> TfrmSemioCreatorWorkSpace::DrawObjects() const
{
    std::vector<TDrawObjLayerBase*> objects;
    const TLayerCollection& layers = Layers();
    for (int i = 0; i < layers.Count(); ++i)
        if (auto* object = dynamic_cast<TDrawObjLayerBase*>(&layers.Items(i)))
            objects.push_back(object);
    return objects;
}

std::vector<TDrawObjLayerBase*> TfrmSemioCreatorWorkSpace::SelectedObjects() const
{
    std::vector<TDrawObjLayerBase*> selected;
    const TLayerCollection& layers = Layers();
    for (int i = 0; i < layers.Count(); ++i)
        if (auto* designer = dynamic_cast<TDesignerLayer*>(&layers.Items(i)))
            if (designer->ChildLayer())
                selected.push_back(designer->ChildLayer());
    return selected;
}

TDesignerLayer& TfrmSemioCreatorWorkSpace::SelectLayer(TDrawObjLayerBase& object, bool add)
{
    if (!add)
        DeselectAll();
    TLayerCollection& layers = Layers();
    for (int i = 0; i < layers.Count(); ++i)
        if (auto* designer = dynamic_cast<TDesignerLayer*>(&layers.Items(i)))
            if (designer->ChildLayer() == &object)
                return *designer;
    auto& designer = layers.Add<TDesignerLayer>();
    designer.SetChildLayer(&object);
    if (OnSelectionChanged)
        OnSelectionChanged();
    return designer;
}

void TfrmSemioCreatorWorkSpace::DeselectAll()
{
    TLayerCollection& layers = Layers();
    bool removed = false;
    for (int i = layers.Count() - 1; i >= 0; --i)
        if (dynamic_cast<TDesignerLayer*>(&layers.Items(i))) {
            layers.Delete(i);
            removed = true;
        }
    if (removed && OnSelectionChanged)
        OnSelectionChanged();
}

// ---- changes and undo ---------------------------------------------------------------------------

void TfrmSemioCreatorWorkSpace::EndUpdate()
{
    if (FUpdate > 0)
        --FUpdate;
}

void TfrmSemioCreatorWorkSpace::MarkChanged()
{
    if (FUpdate == 0) {
        if (FSemioPage)
            FSemioPage->SetChanged(true);
        if (FCustomSemio)
            FCustomSemio->SetChanged(true);
    }
    UpdateSaveButton();
    FView->update();
    FNextEmptySemioUpdateNeeded = true;
    FMessages->IdleDue();
    Q_EMIT DrawingChanged();
}

void TfrmSemioCreatorWorkSpace::StartSnapshot()
{
    FSnapshotList->Clear();
    FSnapshotList->SetActive(true);
    // Custom semios: unchanged pictures are not compressed again.
    const TUsePictureBlockCache useCache(*FPictureBlocks);
    if (FSemioPage)
        FSnapshotList->ActionDo(
            std::make_unique<TCompactPageSnapshot>(*FSemioPage, *FPictureBlocks));
    else if (FCustomSemio)
        FSnapshotList->ActionDo(std::make_unique<TSnapshotCustomSemio>(*FCustomSemio));
}

void TfrmSemioCreatorWorkSpace::TakeSnapshot()
{
    MarkChanged();
    if (!FSnapshotList->Active())
        return;
    // Custom semios: unchanged pictures are not compressed again.
    const TUsePictureBlockCache useCache(*FPictureBlocks);
    if (FSemioPage)
        FSnapshotList->ActionDo(
            std::make_unique<TCompactPageSnapshot>(*FSemioPage, *FPictureBlocks));
    else if (FCustomSemio)
        FSnapshotList->ActionDo(std::make_unique<TSnapshotCustomSemio>(*FCustomSemio));
}

bool TfrmSemioCreatorWorkSpace::CanUndo() const
{
    return FSnapshotList->HasUndo();
}

bool TfrmSemioCreatorWorkSpace::CanRedo() const
{
    return FSnapshotList->HasRedo();
}

void TfrmSemioCreatorWorkSpace::Undo()
{
    if (!CanUndo())
        return;
    if (TSnapshot* snapshot = FSnapshotList->ActionUndo())
        RestoreSnapshot(*snapshot);
}

void TfrmSemioCreatorWorkSpace::Redo()
{
    if (!CanRedo())
        return;
    if (TSnapshot* snapshot = FSnapshotList->ActionRedo())
        RestoreSnapshot(*snapshot);
}

void TfrmSemioCreatorWorkSpace::RestoreSnapshot(const TSnapshot& snapshot)
{
    DeselectAll();
    if (FSemioPage) {
        if (const auto* page = dynamic_cast<const TSnapshotSemioPage*>(&snapshot))
            page->RestoreSnapshot(*FSemioPage);
        else if (const auto* compact = dynamic_cast<const TCompactPageSnapshot*>(&snapshot))
            compact->RestoreSnapshot(*FSemioPage, FPictureBlocks.get());
        FSemioPage->SetChanged(true);
    } else if (FCustomSemio) {
        if (auto* semio = dynamic_cast<TSnapshotCustomSemio*>(const_cast<TSnapshot*>(&snapshot))) {
            semio->RestoreSnapshot(*FCustomSemio);
            // The semio's categories step back with its drawing, whose meta data holds them.
            ScanDrawObjectsToLists(FCustomSemio->PageMem(), [this](const TStoreValueList& list) {
                if (list.Value(u"_classname_") != u"TDrawObjectMetaData"_s)
                    return;
                const QString categories = list.Value(u"DisplayCategories");
                FCustomSemio->SetSemioCategories(categories);
                FHelper->GetDrawObjectMetaData().SetDisplayCategories(categories);
            });
        }
        FCustomSemio->SetChanged(true);
    }
    UpdateSaveButton();
    FView->update();
    // Undo and redo come from the window's own commands and from the main window's menu.
    Q_EMIT SnapshotRestored();
    Q_EMIT DrawingChanged();
}

// ---- loading and saving
// ---------------------------------------------------------------------------

void TfrmSemioCreatorWorkSpace::ClearImage()
{
    DeselectAll();
    FHelper->ClearLayers();
    FUnreadBlocks.clear();
    FLoadReport.clear();
}

void TfrmSemioCreatorWorkSpace::SaveToStream(QByteArray& stream)
{
    if (!DrawObjects().empty()) {
        // A custom semio is named as its drawing. A page's drawing keeps the title it prints
        // (a converted page prints its sheet's title under a list title of its own); renaming
        // the page in the window renames both.
        if (!FSemioPage)
            FHelper->GetDrawObjectMetaData().SetDisplayName(edtSemioName->text());
        SaveDrawObjectsToStream(Layers(), stream);
    }
    // What this program could not read goes back as it came.
    for (const QByteArray& block : FUnreadBlocks)
        AppendKeptLines(stream, block);
}

void TfrmSemioCreatorWorkSpace::ReportUnreadParts(const QString& name)
{
    if (FLoadReport.isEmpty())
        return;
    const QString messages = FLoadReport.mid(0, MaxReportedLoadMessages).join(u'\n');
    // An undo step reads the same drawing again (the kept blocks now at its end): the user
    // was told once.
    QByteArray reported;
    for (const QByteArray& block : FUnreadBlocks)
        reported.append(block);
    if (reported.isEmpty())
        reported = messages.toUtf8();
    if (reported == FReportedLoad)
        return;
    FReportedLoad = reported;
    if (const auto& show = SemioCreatorWindowServices().ShowMessage)
        show(Delphi::Format(_("Parts of \"%s\" could not be read. They are kept and saved again "
                              "as they are."),
                 { name })
            + u"\n\n"_s + messages);
}

bool TfrmSemioCreatorWorkSpace::LoadFromStream(QByteArrayView stream)
{
    ClearImage();
    TStoreReadReport report;
    const auto keep = qScopeGuard([this, &report] {
        FUnreadBlocks = std::move(report.UnreadBlocks);
        FLoadReport = report.Messages;
        WorkspaceSizeChanged();
    });
    (void)LoadDrawObjectsFromStream(
        Layers(), stream, [this](TDrawObjLayerBase& object) { SetObjectEvents(object); }, &report);
    return report.Complete();
}

void TfrmSemioCreatorWorkSpace::LoadFromPage(TSemioPage& page)
{
    BeginUpdate();
    FFormLoading = true;
    const auto done = qScopeGuard([this] {
        FFormLoading = false;
        EndUpdate();
    });
    FHelper->SetWorkspaceType(wtSemioSheet);
    try {
        (void)LoadFromStream(page.PageMem());
    } catch (const Exception& e) {
        if (const auto& show = SemioCreatorWindowServices().ShowMessage)
            show(Delphi::Format(_("An error occured while loading a sheet, please inform the "
                                  "developer about this problem. (%s)"),
                { e.Message() }));
    }
    ReportUnreadParts(page.Title());
    FSemioPage = &page;
    TDrawObjectMetaData& meta = FHelper->GetDrawObjectMetaData();
    meta.SetID(page.ID());
    // The title the page prints is the one its drawing holds; a drawing without one prints the
    // page's.
    if (meta.DisplayName().isEmpty())
        meta.SetDisplayName(page.Title());
    meta.SetPaperType(TPaperType(page.PaperType()));
    meta.SetPrinterOrientation(page.GetOrientation());
    FTemplateVersion = page.TemplateVersion();
    edtSemioName->setText(page.Title());
    WorkspaceSizeChanged();
    SetCaption();
    // What shows the drawing (the side panel's preview) follows the loaded one.
    Q_EMIT DrawingChanged();
    Q_EMIT RecordLoaded();
    // The idle work offers a new page's initial layout.
    FMessages->IdleDue();
}

void TfrmSemioCreatorWorkSpace::SaveToPage(TSemioPage& page, bool includePreview)
{
    QByteArray stream;
    SaveToStream(stream);
    page.SetPageMem(stream);
    if (includePreview) {
        const QByteArray png = GetWorkspacePNG();
        if (!png.isEmpty())
            page.SetPrintPNGData(png);
    }
    page.SetTitle(edtSemioName->text());
    page.SetOrientation(PrinterOrientation());
    page.SetPaperType(int(PaperType()));
    page.SetTemplateVersion(FTemplateVersion);
}

void TfrmSemioCreatorWorkSpace::LoadFromCustomSemio(TCustomSemio& semio)
{
    BeginUpdate();
    FFormLoading = true;
    const auto done = qScopeGuard([this] {
        FFormLoading = false;
        EndUpdate();
    });
    if (FCustomSemio && FCustomSemio != &semio && FCustomSemio->Creator() == this)
        FCustomSemio->SetCreator(nullptr);
    FCustomSemio = nullptr;
    FHelper->SetWorkspaceType(wtSemio);
    try {
        (void)LoadFromStream(semio.PageMem());
    } catch (const Exception& e) {
        if (const auto& show = SemioCreatorWindowServices().ShowMessage)
            show(Delphi::Format(_("An error occured while loading a sheet, please inform the "
                                  "developer about this problem. (%s)"),
                { e.Message() }));
    }
    ReportUnreadParts(semio.SemioName());
    FCustomSemio = &semio;
    semio.SetCreator(this);
    TDrawObjectMetaData& meta = FHelper->GetDrawObjectMetaData();
    meta.SetID(semio.ID());
    meta.SetDisplayName(semio.SemioName());
    meta.SetDisplayCategories(semio.SemioCategories());
    meta.SetPaperType(pCustom);
    edtSemioName->setText(semio.SemioName());
    WorkspaceSizeChanged();
    semio.SetChanged(false);
    SetCaption();
    Q_EMIT DrawingChanged();
    Q_EMIT RecordLoaded();
}

void TfrmSemioCreatorWorkSpace::SaveToCustomSemio(TCustomSemio& semio)
{
    QByteArray stream;
    SaveToStream(stream);
    semio.PageMem() = stream;
    const QByteArray png = GetPreviewPNG();
    QImage picture;
    if (!png.isEmpty() && picture.loadFromData(png, "PNG")) {
        semio.SemioPNG() = picture;
        semio.SetSemioHash(ElfHash(png));
    } else if (const auto& show = SemioCreatorWindowServices().ShowMessage) {
        // The semio keeps its old picture and hash.
        show(_("The picture of the semio could not be made; it keeps its old picture."));
    }
    semio.SetSemioName(edtSemioName->text());
    semio.SetSemioCategories(FHelper->GetDrawObjectMetaData().DisplayCategories());
}

void TfrmSemioCreatorWorkSpace::Save()
{
    const auto& show = SemioCreatorWindowServices().ShowMessage;
    if (FSemioPage && FSemioPage->Changed()) {
        TSemioPage& page = *FSemioPage;
        SaveToPage(page, true);
        // The page stores what was just written, without asking the window again.
        const TEditorFlushed flushed(page);
        try {
            // Through the controller, when there is one: a page kept in no file yet asks where
            // (a cancelled dialog leaves it unsaved).
            if (const auto& save = SemioCreatorWindowServices().SavePage)
                save(page);
            else
                page.Save(false);
        } catch (const EDBInterface& e) {
            if (show)
                show(e.Message());
        }
    }
    if (FCustomSemio && FCustomSemio->Changed()) {
        SaveToCustomSemio(*FCustomSemio);
        try {
            (void)FCustomSemio->Save(false);
        } catch (const EDBInterface& e) {
            if (show)
                show(e.Message());
        }
    }
    UpdateSaveButton();
    SetCaption();
}

void TfrmSemioCreatorWorkSpace::SaveButton()
{
    if (FSemioPage) {
        if (const auto& save = SemioCreatorWindowServices().SavePage) {
            save(*FSemioPage);
            UpdateSaveButton();
            SetCaption();
            return;
        }
    }
    Save();
}

TBitmap32 TfrmSemioCreatorWorkSpace::RenderWorkspace(std::optional<double> scale)
{
    BeginUpdate();
    // Selection frames and empty slots never appear in pictures.
    std::vector<TCustomLayer*> hidden;
    TLayerCollection& layers = Layers();
    for (int i = 0; i < layers.Count(); ++i) {
        TCustomLayer& layer = layers.Items(i);
        const bool design = dynamic_cast<TDesignerLayer*>(&layer)
            || dynamic_cast<TGridLayer*>(&layer) || dynamic_cast<TDrawObjectsSemioEmpty*>(&layer);
        if (design && layer.Visible()) {
            layer.SetVisible(false);
            hidden.push_back(&layer);
        }
    }
    const auto restore = qScopeGuard([&] {
        for (TCustomLayer* layer : hidden)
            layer->SetVisible(true);
        EndUpdate();
    });
    return scale ? FHelper->RenderAtScale(*scale) : FHelper->GetAsBitmap32();
}

QByteArray TfrmSemioCreatorWorkSpace::GetWorkspacePNG()
{
    return PagePicturePng(RenderWorkspace());
}

QByteArray TfrmSemioCreatorWorkSpace::GetPreviewPNG()
{
    try {
        const TBitmap32 bitmap = RenderWorkspace();
        const QPoint fitted = ScaleSizeToFit(
            QPoint(SemioBitmapSize, SemioBitmapSize), QPoint(bitmap.Width(), bitmap.Height()));
        TBitmap32 preview(std::max(fitted.x(), 1), std::max(fitted.y(), 1), clTransparentWhite32);
        {
            QPainter painter(&preview.MutableImage());
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(QRect(0, 0, preview.Width(), preview.Height()), bitmap.Image());
        }
        return Bitmap32ToPngImage(preview, false, true, 0, 9, clBlack32).value_or(QByteArray());
    } catch (const std::exception&) {
        return {};
    }
}

// ---- the file commands
// ---------------------------------------------------------------------------

void TfrmSemioCreatorWorkSpace::SemioCreatorClear()
{
    DeselectAll();
    ClearImage();
    WorkspaceSizeChanged();
    TakeSnapshot();
}

void TfrmSemioCreatorWorkSpace::ExportToFile(const QString& fileName)
{
    QByteArray stream;
    SaveToStream(stream);
    WriteFileAtomically(fileName, stream);
}

void TfrmSemioCreatorWorkSpace::ImportFromFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(Delphi::Format(_("Cannot open file \"%s\". %s"),
            { QDir::toNativeSeparators(fileName), file.errorString() }));
    const QByteArray stream = file.readAll();
    // Reading a drawing replaces every object; the history goes on from the new drawing.
    const TWorkspaceType type = WorkspaceType();
    (void)LoadFromStream(stream);
    ReportUnreadParts(QFileInfo(fileName).fileName());
    if (type == wtSemio)
        FHelper->GetDrawObjectMetaData().SetPaperType(pCustom);
    WorkspaceSizeChanged();
    TakeSnapshot();
}

void TfrmSemioCreatorWorkSpace::SemioCreatorExport()
{
    const auto& choose = SemioCreatorWindowServices().ChooseExportFile;
    const QString file = choose ? choose(this, edtSemioName->text()) : QString();
    if (!file.isEmpty())
        ExportToFile(file);
}

void TfrmSemioCreatorWorkSpace::SemioCreatorImport()
{
    const auto& choose = SemioCreatorWindowServices().ChooseImportFile;
    const QString file = choose ? choose(this) : QString();
    if (!file.isEmpty())
        ImportFromFile(file);
}

void TfrmSemioCreatorWorkSpace::SemioCreatorSaveAsSemio()
{
    const auto& choose = SemioCreatorWindowServices().ChoosePNGFile;
    const QString file = choose ? choose(this, edtSemioName->text()) : QString();
    if (file.isEmpty())
        return;
    const QByteArray png = GetPreviewPNG();
    if (png.isEmpty())
        return;
    WriteFileAtomically(file, png);
}

// ---- the page's and the semio's editor
// ---------------------------------------------------------------

void TfrmSemioCreatorWorkSpace::CloseForm()
{
    QWidget* window = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
}

void TfrmSemioCreatorWorkSpace::DetachSheet()
{
    // The page is going: nothing of it may be written back any more.
    FSemioPage = nullptr;
    CloseForm();
}

void TfrmSemioCreatorWorkSpace::SemioDestroyed()
{
    FCustomSemio = nullptr;
    CloseForm();
}

QString TfrmSemioCreatorWorkSpace::GetCustomCopyright() const
{
    return FHelper->GetDrawObjectMetaData().CustomCopyright();
}

void TfrmSemioCreatorWorkSpace::SetCustomCopyright(const QString& text)
{
    FHelper->GetDrawObjectMetaData().SetCustomCopyright(text);
    if (OnCustomCopyrightChanged)
        OnCustomCopyrightChanged();
}

void TfrmSemioCreatorWorkSpace::SetCaption()
{
    const bool star = FDesignMode == dmEdit && RecordChanged();
    QString caption;
    if (FSemioPage)
        caption = FSemioPage->Title() + (star ? u"*"_s : QString()) + u" - "_s + _("Semio Page");
    else
        caption = FHelper->GetDrawObjectMetaData().DisplayName() + (star ? u"*"_s : QString())
            + u" - "_s + _("Semio Creator");
    setWindowTitle(caption);
}

void TfrmSemioCreatorWorkSpace::ReInitializeSemios()
{
    for (TDrawObjLayerBase* object : DrawObjects())
        if (auto* semio = dynamic_cast<TDrawObjectsSemio*>(object))
            semio->Changed();
    FView->update();
}

void TfrmSemioCreatorWorkSpace::AddSemio(int nr, const QString& name, const QString& extraInfo,
    const QString& extraInfoEx, const TGuoidString& sheetId)
{
    if (OnAddSemio) {
        OnAddSemio(nr, name, extraInfo, extraInfoEx, sheetId);
        return;
    }
    // Without the semio unit: into the next free slot, else a plain semio object at the next
    // place of the flow.
    if (TDrawObjectsSemioEmpty* slot = NextFreeEmptySemioLayer()) {
        // The new semio takes the slot's name look (the slot goes).
        const TSemioSheetItem item(nr, name, extraInfo, extraInfoEx);
        const TArrayOfColor32 band = slot->FillColors().empty()
            ? TArrayOfColor32 { ColorToColor32(GetApplicationInsertInfo().SemioNamesBackColor) }
            : slot->FillColors();
        TDrawObjLayerBase& added = FHelper->AddSemioAtLocation(item, sheetId, nullptr, *slot,
            slot->Font().ToFontData(), slot->PrintSemioNames(), TSaveInks());
        // A text bar becomes a text box, whose fill would be its background.
        if (auto* semio = dynamic_cast<TDrawObjectsSemio*>(&added))
            semio->SetFillColors(band);
        added.RePaint();
        SetObjectEvents(added);
        MarkNextEmptySemio(false);
        TakeSnapshot();
        return;
    }
    auto& semio = Layers().Add<TDrawObjectsSemio>();
    semio.SetSemioNr(nr);
    semio.SetText(name);
    semio.SetSemioExtraInfo(extraInfo);
    semio.SetSemioExtraInfoEx(extraInfoEx);
    ApplyInsertOptionsLook(semio);
    semio.DrawSemio();
    const QSize image = semio.ImageSize();
    const double scale = InsertFitScale(image);
    const QPointF at = FFlow.Next();
    semio.Position(QRectF(at, QSizeF(image.width() * scale, image.height() * scale)), 0);
    FinishAddedObject(semio, true);
    TakeSnapshot();
}

void TfrmSemioCreatorWorkSpace::ShowAndStart()
{
    show();
    FView->setFocus();
    StartSnapshot();
}

void TfrmSemioCreatorWorkSpace::Activate()
{
    BringWindowToFront(*this);
}

void TfrmSemioCreatorWorkSpace::NameEdited(const QString& text)
{
    if (FFormLoading)
        return;
    FHelper->GetDrawObjectMetaData().SetDisplayName(text);
    if (FSemioPage) {
        FSemioPage->SetTitle(text);
        if (const auto& repaint = SemioCreatorWindowServices().RepaintSheetList)
            repaint();
    } else if (FCustomSemio) {
        FCustomSemio->SetSemioName(text);
    }
    MarkChanged();
    SetCaption();
}

void TfrmSemioCreatorWorkSpace::UpdateSaveButton()
{
    btnSave->setEnabled(RecordChanged());
}

// ---- default look
// ----------------------------------------------------------------------------------

void TfrmSemioCreatorWorkSpace::LoadDefaults()
{
    const auto& read = SemioCreatorWindowServices().ReadDefaults;
    if (!read)
        return;
    const QString text = read(WorkspaceType());
    if (!text.isEmpty())
        FDefaultValues->LoadFromBytes(text.toUtf8());
    RefreshAddActionIcons();
}

void TfrmSemioCreatorWorkSpace::SaveDefaults()
{
    if (const auto& write = SemioCreatorWindowServices().WriteDefaults)
        write(WorkspaceType(), QString::fromUtf8(FDefaultValues->SaveToBytes()));
    RefreshAddActionIcons();
}

void TfrmSemioCreatorWorkSpace::RefreshAddActionIcons()
{
    for (int i = 0; i < AddActionCount; ++i)
        if (QAction* action = FAddActions[std::size_t(i)])
            action->setIcon(AddActionIcon(TAddAction(i), *FDefaultValues));
}

// ---- life cycle
// ------------------------------------------------------------------------------------

void TfrmSemioCreatorWorkSpace::closeEvent(QCloseEvent* event)
{
    try {
        Save();
    } catch (const EAbort&) {
        event->ignore();
        return;
    } catch (const Exception& e) {
        // Nothing is lost: the window stays open with the changes.
        if (const auto& show = SemioCreatorWindowServices().ShowMessage)
            show(e.Message());
        event->ignore();
        return;
    }
    if (CustomSemioWindow() == this)
        CustomSemioWindow() = nullptr;
    if (TSemioPage* page = FSemioPage) {
        FSemioPage = nullptr;
        if (page->Form() == this)
            page->SetForm(nullptr);
    }
    if (TCustomSemio* semio = FCustomSemio) {
        FCustomSemio = nullptr;
        if (semio->Creator() == this)
            semio->SetCreator(nullptr);
    }
    event->accept();
}

void SetSemioCreatorWindow(TfrmSemioCreatorWorkSpace* window)
{
    CustomSemioWindow() = window;
}
