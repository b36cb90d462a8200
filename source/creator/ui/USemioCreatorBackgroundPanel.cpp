/*
 * Builds the side-panel tab that edits a creator window's background picture, its flood fill and
 * the two insertion settings. Background values live in the page's meta data, while the insertion
 * options go straight to the program settings. A background edit refills the point list if the
 * points changed, lets BackgroundOptionsChanged copy the controls into the meta data and repaint,
 * and then takes a snapshot for undo. ShowSettings runs the other way, with FFormLoading set so
 * that the handlers do not write back. Page clicks and dropped files arrive through eventFilter,
 * which depends on filters set in the constructor and in InstallCreatorBackgroundPanel.
 */
#include "source/creator/ui/USemioCreatorBackgroundPanel.h"

#include "platform/i18n/Gettext.h"
#include "source/creator/UDrawObjects3.h"
#include "source/creator/USemioCreatorWorkspace.h"
#include "source/creator/USemioPageHelper.h"
#include "source/creator/ui/ULayerView.h"
#include "source/creator/ui/USemioCreatorSemiosUI.h"
#include "source/creator/ui/UfrmSemioCreatorWorkSpace.h"
#include "source/db/USettings.h"
#include "source/foundation/graphics/UBitmap32Utils.h"

#include <QCheckBox>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr const char* ObjectName = "tsBackground";

} // namespace

TSemioCreatorBackgroundPanel::TSemioCreatorBackgroundPanel(
    TfrmSemioCreatorWorkSpace& window, QWidget* parent)
    : QWidget(parent)
    , FWindow(window)
{
    // InstallCreatorBackgroundPanel finds an existing tab by this name, so both must use the same
    // constant.
    setObjectName(QString::fromLatin1(ObjectName));
    setAcceptDrops(true);
    auto* layout = new QVBoxLayout(this);

    auto* picture = new QGroupBox(_("Background Image"), this);
    auto* pictureLayout = new QVBoxLayout(picture);
    btnLoad = new QPushButton(_("Load Background Image"), picture);
    btnErase = new QPushButton(_("Erase Background Image"), picture);
    pictureLayout->addWidget(btnLoad);
    pictureLayout->addWidget(btnErase);
    chkFloodfill = new QCheckBox(_("Floodfill background"), picture);
    pictureLayout->addWidget(chkFloodfill);
    auto* toleranceRow = new QHBoxLayout;
    edtTolerance = new QSpinBox(picture);
    // The spin box clamps what ShowSettings puts in, so a stored tolerance of 300 would show as
    // 255, and the next option change would store 255.
    edtTolerance->setRange(0, 255);
    toleranceRow->addWidget(new QLabel(_("Tolerance"), picture));
    toleranceRow->addWidget(edtTolerance, 1);
    pictureLayout->addLayout(toleranceRow);
    pictureLayout->addWidget(new QLabel(_("Fill positions"), picture));
    lstFillPositions = new QListWidget(picture);
    pictureLayout->addWidget(lstFillPositions);
    auto* pointRow = new QHBoxLayout;
    btnAddPoint = new QPushButton(u"+"_s, picture);
    btnAddPoint->setToolTip(_("Select a point in the image to fill with background color"));
    btnDeletePoint = new QPushButton(u"-"_s, picture);
    btnDeletePoint->setToolTip(_("Select and remove a fill point from the list"));
    btnResetPoints = new QPushButton(u"R"_s, picture);
    btnResetPoints->setToolTip(_("Only use the fill color in the corner"));
    for (QPushButton* button : { btnAddPoint, btnDeletePoint, btnResetPoints }) {
        button->setFixedWidth(30);
        pointRow->addWidget(button);
    }
    pointRow->addStretch(1);
    pictureLayout->addLayout(pointRow);
    btnEndSelection = new QPushButton(_("End Position Selection"), picture);
    btnEndSelection->setVisible(false);
    pictureLayout->addWidget(btnEndSelection);
    layout->addWidget(picture);

    auto* insertion = new QGroupBox(_("Semio insertion"), this);
    auto* insertionLayout = new QVBoxLayout(insertion);
    rbInsertAsImage = new QRadioButton(_("Insert as Image"), insertion);
    rbInsertAsSemio = new QRadioButton(_("Insert as Semio"), insertion);
    insertionLayout->addWidget(rbInsertAsImage);
    insertionLayout->addWidget(rbInsertAsSemio);
    layout->addWidget(insertion);
    auto* imageOption = new QGroupBox(_("Default image option"), this);
    auto* imageLayout = new QVBoxLayout(imageOption);
    chkProportionalSizing = new QCheckBox(_("Proportional Sizing"), imageOption);
    imageLayout->addWidget(chkProportionalSizing);
    layout->addWidget(imageOption);
    layout->addStretch(1);

    connect(btnLoad, &QPushButton::clicked, this, [this] {
        // With no file chooser set, the name stays empty and the click does nothing, just as when
        // the chooser returns an empty name. The message is kept for a named file that could not
        // be loaded.
        const auto& choose = SemioCreatorWindowServices().ChoosePictureFile;
        const QString file = choose ? choose(&FWindow) : QString();
        if (!file.isEmpty() && !LoadBackgroundFile(file))
            if (const auto& show = SemioCreatorWindowServices().ShowMessage)
                show(_("The file is not a picture."));
    });
    connect(btnErase, &QPushButton::clicked, this, [this] { EraseBackground(); });
    connect(chkFloodfill, &QCheckBox::toggled, this, [this] {
        // Without this guard, merely showing the panel would mark the document changed and add an
        // undo step.
        if (FFormLoading)
            return;
        BackgroundOptionsChanged();
        FWindow.TakeSnapshot();
    });
    connect(edtTolerance, &QSpinBox::valueChanged, this, [this] {
        if (FFormLoading)
            return;
        BackgroundOptionsChanged();
        FWindow.TakeSnapshot();
    });
    // The row is -1 when no entry is current, which switches the delete button off.
    connect(lstFillPositions, &QListWidget::currentRowChanged, this,
        [this](int row) { btnDeletePoint->setEnabled(row >= 0); });
    connect(btnAddPoint, &QPushButton::clicked, this, [this] {
        // Nothing in the picture has changed yet, so no snapshot is taken here. The next left
        // press on the view goes to SelectPosition.
        FWindow.SetDesignMode(dmSelectPosition);
        ModeChanged();
    });
    connect(btnDeletePoint, &QPushButton::clicked, this, [this] {
        // FillPositionList adds one entry per point in the same order, so the list row is also the
        // index of the point. It has to be read before the refill clears the list.
        const int row = lstFillPositions->currentRow();
        if (row < 0)
            return;
        MetaData().BackgroundFillPositionsDelete(row);
        FillPositionList();
        BackgroundOptionsChanged();
        FWindow.TakeSnapshot();
    });
    connect(btnResetPoints, &QPushButton::clicked, this, [this] { ResetFillPositions(); });
    connect(btnEndSelection, &QPushButton::clicked, this, [this] {
        FWindow.SetDesignMode(dmEdit);
        ModeChanged();
        FWindow.TakeSnapshot();
    });
    // The two radio buttons share a group box and exclude each other, so this one signal covers
    // both choices: picking "Insert as Semio" switches this button off and arrives here with on ==
    // false.
    connect(rbInsertAsImage, &QRadioButton::toggled, this, [this](bool on) {
        if (!FFormLoading)
            SettingsInstance().SetSemioInsertMode(
                on ? TSemioInsertMode::piAsBitmap : TSemioInsertMode::piAsSemio);
    });
    connect(chkProportionalSizing, &QCheckBox::toggled, this, [this](bool on) {
        if (!FFormLoading)
            SettingsInstance().SetDefaultProportionalSizing(on);
    });
    FView = &FWindow.View();
    FView->installEventFilter(this);
    ShowSettings();
}

// Asked of the page helper at each use, so the panel keeps no pointer of its own to the meta data.
TDrawObjectMetaData& TSemioCreatorBackgroundPanel::MetaData() const
{
    return FWindow.SemioPageHelper().GetDrawObjectMetaData();
}

void TSemioCreatorBackgroundPanel::ShowSettings()
{
    // Must be set before the first control changes. If the meta data held tolerance 40 while the
    // spin box still showed 10, toggling the check box would run BackgroundOptionsChanged and
    // write 10 over the 40 before the next line reads it.
    FFormLoading = true;
    const TDrawObjectMetaData& meta = MetaData();
    chkFloodfill->setChecked(meta.BackgroundDoReplace());
    edtTolerance->setValue(meta.BackgroundReplaceTolerance());
    FillPositionList();
    const bool asImage = SettingsInstance().GetSemioInsertMode() == TSemioInsertMode::piAsBitmap;
    rbInsertAsImage->setChecked(asImage);
    rbInsertAsSemio->setChecked(!asImage);
    chkProportionalSizing->setChecked(SettingsInstance().GetDefaultProportionalSizing());
    ModeChanged();
    FFormLoading = false;
}

void TSemioCreatorBackgroundPanel::showEvent(QShowEvent* event)
{
    // The panel is not told of changes made elsewhere, so the controls are filled again each time
    // it appears.
    QWidget::showEvent(event);
    ShowSettings();
}

void TSemioCreatorBackgroundPanel::FillPositionList()
{
    lstFillPositions->clear();
    for (const QPoint& point : MetaData().BackgroundFillPositions())
        lstFillPositions->addItem(u"(%1,%2)"_s.arg(point.x()).arg(point.y()));
    // Set explicitly because a list that was already without a current row sends no
    // currentRowChanged, and a new button starts out enabled.
    btnDeletePoint->setEnabled(lstFillPositions->currentRow() >= 0);
}

void TSemioCreatorBackgroundPanel::ModeChanged()
{
    btnEndSelection->setVisible(FWindow.DesignMode() == dmSelectPosition);
}

// Writes both controls whichever one changed, so they must already show the wanted values. It
// takes no snapshot: the callers do that last, so one user action with several changes gives one
// undo step.
void TSemioCreatorBackgroundPanel::BackgroundOptionsChanged()
{
    TDrawObjectMetaData& meta = MetaData();
    meta.SetBackgroundDoReplace(chkFloodfill->isChecked());
    meta.SetBackgroundReplaceTolerance(edtTolerance->value());
    meta.RePaint();
    FWindow.MarkChanged();
}

bool TSemioCreatorBackgroundPanel::LoadBackgroundFile(const QString& fileName)
{
    if (!QFileInfo(fileName).isFile())
        return false;
    bool transparent = false;
    std::unique_ptr<TBitmap32> picture
        = LoadImageFileToBitmap32(fileName, false, clWhite32, false, true, transparent);
    // The checks come before the meta data is touched, so a file that cannot be read leaves the
    // old background in place.
    if (!picture || picture->Empty())
        return false;
    const int side = CreatorPictureLimit();
    // Done before the picture is moved into the meta data, since the local object must not be used
    // for its pixels afterwards.
    LimitBitmap32Size(*picture, QPoint(side, side));
    TDrawObjectMetaData& meta = MetaData();
    meta.SetPicture(std::move(*picture));
    TSemioPageHelper& page = FWindow.SemioPageHelper();
    meta.Position(QRectF(0, 0, page.WorkspaceSizeX(), page.WorkspaceSizeY()), 0);
    // The picture is stretched over the page, as the page prints it: the page keeps its paper
    // and orientation whatever the picture's shape.
    page.UpdateWorkspaceSize();
    // The fill points are positions in the picture, so those chosen for the previous one do not
    // carry over.
    meta.ResetBackgroundFillPositions();
    FillPositionList();
    BackgroundOptionsChanged();
    FWindow.TakeSnapshot();
    return true;
}

void TSemioCreatorBackgroundPanel::EraseBackground()
{
    TDrawObjectMetaData& meta = MetaData();
    meta.ResetBackgroundFillPositions();
    FillPositionList();
    meta.ClearBackGround();
    // Runs after the clearing, so the flood fill switch and tolerance shown in the panel are
    // stored again and outlast the erase.
    BackgroundOptionsChanged();
    FWindow.TakeSnapshot();
}

void TSemioCreatorBackgroundPanel::ResetFillPositions()
{
    MetaData().ResetBackgroundFillPositions();
    FillPositionList();
    BackgroundOptionsChanged();
    FWindow.TakeSnapshot();
}

void TSemioCreatorBackgroundPanel::SelectPosition(const QPointF& workspacePoint)
{
    TDrawObjectMetaData& meta = MetaData();
    // Converts from page to picture coordinates, because the background is stretched over the
    // workspace and the two sizes usually differ. A press that yields no point changes nothing but
    // the mode.
    const std::optional<QPoint> point = FillPointOfWorkspacePoint(workspacePoint, meta.Pic().Size(),
        QSize(FWindow.SemioPageHelper().WorkspaceSizeX(),
            FWindow.SemioPageHelper().WorkspaceSizeY()));
    if (point && !meta.Pic().Empty()) {
        meta.BackgroundFillPositionsAdd(*point);
        FillPositionList();
        BackgroundOptionsChanged();
        // Each point is a step of its own: undo takes it back alone.
        FWindow.TakeSnapshot();
    }
    // One press ends the mode, so a second point needs another click on the "+" button.
    FWindow.SetDesignMode(dmEdit);
    ModeChanged();
}

// Serves two watched objects: the window's view for picking a fill point, and the panel itself for
// file drops.
bool TSemioCreatorBackgroundPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FView && event->type() == QEvent::MouseButtonPress
        && FWindow.DesignMode() == dmSelectPosition) {
        const auto* press = static_cast<QMouseEvent*>(event);
        // Other buttons fall through to the normal handling and leave the selection mode on.
        if (press->button() == Qt::LeftButton) {
            SelectPosition(FWindow.Layers().ViewportToLayer(press->position()));
            // Consumes the press, so the view does not also treat it as a click on an object.
            return true;
        }
    }
    if (watched == this && FWindow.DesignMode() == dmEdit
        && (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove
            || event->type() == QEvent::Drop)) {
        // The cast fits all three event types, as Qt derives the drag enter and drag move events
        // from QDropEvent.
        auto* drop = static_cast<QDropEvent*>(event);
        const QList<QUrl> urls = drop->mimeData()->urls();
        if (urls.size() != 1 || !urls.front().isLocalFile())
            return false;
        // The drag events must be accepted as well, or Qt would not deliver the drop. The file
        // itself is read at the drop alone.
        drop->acceptProposedAction();
        if (event->type() == QEvent::Drop)
            (void)LoadBackgroundFile(urls.front().toLocalFile());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

TSemioCreatorBackgroundPanel& InstallCreatorBackgroundPanel(TfrmSemioCreatorWorkSpace& window)
{
    // addTab moves the panel into the tab widget's inner stack, so this search has to be recursive
    // and not limited to direct children.
    if (auto* existing = window.SidePanel().findChild<TSemioCreatorBackgroundPanel*>(
            QString::fromLatin1(ObjectName)))
        return *existing;
    auto* panel = new TSemioCreatorBackgroundPanel(window);
    window.SidePanel().addTab(panel, _("Background"));
    // The panel filters its own events; without this line the drag and drop branch of eventFilter
    // would not run.
    panel->installEventFilter(panel);
    return *panel;
}
