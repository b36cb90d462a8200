/*
 * Builds the "Workspace" tab of a creator window and connects that window's mouse, selection,
 * clipboard and history to the object editing. The side panel writes what the user sets straight
 * into the window's drawing metadata or through the window's setters, and ShowSettings reads it
 * back into the controls under a loading flag, so that filling the form does not count as an edit.
 * The editing class hands mouse events to TSemioCreatorEditing, whose callbacks come back as
 * redraws, change marks and snapshots. Its commands are actions shared by the pop-up, the action
 * menu and the shortcuts. InstallCreatorEditing is the entry point and makes one set per window.
 */
#include "source/creator/ui/USemioCreatorEditingUI.h"

#include "platform/i18n/Gettext.h"
#include "source/creator/UDrawObjects3.h"
#include "source/creator/USemioCreatorClipboard.h"
#include "source/creator/USemioPage.h"
#include "source/creator/USemioPageHelper.h"
#include "source/creator/ui/ULayerView.h"
#include "source/creator/ui/USemioCreatorSemiosUI.h"
#include "source/creator/ui/UfrmSemioCreatorWorkSpace.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/UUndoRedoKeys.h"
#include "source/sheets/ui/controls/UColorBoxColors.h"
#include "source/symbols/UCustomSemios.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Side in pixels of the square preview. It sizes the label and the image and also sets the
// rendering scale, so the three stay in step.
constexpr int PreviewSide = 283;

// Returns a reference to the window's own metadata: a setter called on it changes the drawing's
// settings at once, with no apply step.
TDrawObjectMetaData& MetaData(TfrmSemioCreatorWorkSpace& window)
{
    return window.SemioPageHelper().GetDrawObjectMetaData();
}

} // namespace

// ---- TSemioCreatorSidePanel -------------------------------------------------------------------

TSemioCreatorSidePanel::TSemioCreatorSidePanel(TfrmSemioCreatorWorkSpace& window, QWidget* parent)
    : QWidget(parent)
    , FWindow(window)
{
    setObjectName(u"tsWorkspace"_s);
    auto* layout = new QVBoxLayout(this);

    auto* paper = new QGroupBox(_("Paper"), this);
    auto* paperForm = new QFormLayout(paper);
    cmbPaperType = new QComboBox(paper);
    cmbPaperType->setObjectName(u"cmbPaperType"_s);
    // Each row carries its enum value as an int. The handlers cast this back and ShowSettings
    // searches for it, so the order of the rows is free to change.
    for (const TPaperListEntry& entry : PaperListEntries())
        cmbPaperType->addItem(entry.Text, int(entry.Value));
    cmbOrientation = new QComboBox(paper);
    cmbOrientation->setObjectName(u"cmbOrientation"_s);
    cmbOrientation->addItem(_("Portrait"), int(poPortrait));
    cmbOrientation->addItem(_("Landscape"), int(poLandscape));
    paperForm->addRow(_("Paper"), cmbPaperType);
    paperForm->addRow(_("Orientation"), cmbOrientation);
    layout->addWidget(paper);

    auto* copyright = new QGroupBox(_("Custom Copyright message"), this);
    auto* copyrightLayout = new QVBoxLayout(copyright);
    edtCustomCopyright = new QLineEdit(copyright);
    edtCustomCopyright->setObjectName(u"edtCustomCopyright"_s);
    copyrightLayout->addWidget(edtCustomCopyright);
    layout->addWidget(copyright);

    auto* grid = new QGroupBox(_("Grid"), this);
    auto* gridLayout = new QVBoxLayout(grid);
    chkShowGrid = new QCheckBox(_("Show Grid"), grid);
    chkSnapToGrid = new QCheckBox(_("Snap to Grid"), grid);
    auto* sizeRow = new QHBoxLayout;
    edtGridSize = new QLineEdit(grid);
    // Read-only because a new size has to pass ParseGridSize; it comes in through the button's
    // dialog.
    edtGridSize->setReadOnly(true);
    auto* btnGridSize = new QPushButton(u"..."_s, grid);
    btnGridSize->setObjectName(u"btnGridSize"_s);
    btnGridSize->setFixedWidth(30);
    sizeRow->addWidget(new QLabel(_("Grid Size"), grid));
    sizeRow->addWidget(edtGridSize, 1);
    sizeRow->addWidget(btnGridSize);
    gridLayout->addWidget(chkShowGrid);
    gridLayout->addWidget(chkSnapToGrid);
    gridLayout->addLayout(sizeRow);
    layout->addWidget(grid);

    auto* background = new QGroupBox(_("Use this color as background"), this);
    auto* backgroundLayout = new QVBoxLayout(background);
    cmbBackground = new QComboBox(background);
    ColorBoxColorsInstance().HandleControl(*cmbBackground, TColorBoxColors::cbCustomColor);
    chkTransparent = new QCheckBox(_("Transparent when saving as png"), background);
    backgroundLayout->addWidget(cmbBackground);
    backgroundLayout->addWidget(chkTransparent);
    layout->addWidget(background);

    grpCategories = new QGroupBox(_("Categories"), this);
    grpCategories->setObjectName(u"grpCategories"_s);
    auto* categoriesLayout = new QHBoxLayout(grpCategories);
    lbCategories = new QListWidget(grpCategories);
    lbCategories->setObjectName(u"lbCategories"_s);
    lbCategories->setMaximumHeight(90);
    auto* categoryButtons = new QVBoxLayout;
    btnCategoryAdd = new QPushButton(u"+"_s, grpCategories);
    btnCategoryAdd->setObjectName(u"btnCategoryAdd"_s);
    btnCategoryDelete = new QPushButton(u"-"_s, grpCategories);
    btnCategoryDelete->setObjectName(u"btnCategoryDelete"_s);
    for (QPushButton* button : { btnCategoryAdd, btnCategoryDelete }) {
        button->setFixedWidth(30);
        categoryButtons->addWidget(button);
    }
    categoryButtons->addStretch(1);
    categoriesLayout->addWidget(lbCategories, 1);
    categoriesLayout->addLayout(categoryButtons);
    layout->addWidget(grpCategories);
    connect(btnCategoryAdd, &QPushButton::clicked, this, &TSemioCreatorSidePanel::AddCategories);
    connect(
        btnCategoryDelete, &QPushButton::clicked, this, &TSemioCreatorSidePanel::DeleteCategory);

    grpTemplateInfo = new QGroupBox(_("Template Info"), this);
    grpTemplateInfo->setObjectName(u"grpTemplateInfo"_s);
    auto* templateForm = new QFormLayout(grpTemplateInfo);
    edtTemplateVersion = new QSpinBox(grpTemplateInfo);
    edtTemplateVersion->setObjectName(u"edtTemplateVersion"_s);
    // A spin box starts with the range 0 to 99 and clamps what it is given: a stored version of
    // 250 would show as 99. The full int range shows every stored value unchanged.
    edtTemplateVersion->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    templateForm->addRow(_("Template Version"), edtTemplateVersion);
    layout->addWidget(grpTemplateInfo);

    imgPreview = new QLabel(this);
    imgPreview->setFixedSize(PreviewSide, PreviewSide);
    layout->addWidget(imgPreview);
    layout->addStretch(1);

    // Must exist before the window's signals are connected below, since PreviewDue uses it without
    // a check.
    FPreview = std::make_unique<TPacedRendering>(
        *this, [this] { RenderPreview(); }, SemioCreatorWindowServices().PreviewClock);

    // textEdited comes from typing only, not from setText, so text put in by the callback below or
    // by ShowSettings is not taken for an edit.
    connect(edtCustomCopyright, &QLineEdit::textEdited, this,
        &TSemioCreatorSidePanel::CustomCopyrightEdited);
    connect(edtCustomCopyright, &QLineEdit::editingFinished, this,
        &TSemioCreatorSidePanel::CustomCopyrightFinished);
    // The page model and the sheet settings set the copyright through the window.
    window.OnCustomCopyrightChanged = [panel = QPointer<TSemioCreatorSidePanel>(this)] {
        // The window keeps this callback and may outlive the panel, hence the guarded pointer. The
        // comparison matters while the user types: setText with the same text would still throw
        // the cursor to the end of the line.
        if (panel
            && panel->edtCustomCopyright->text() != MetaData(panel->FWindow).CustomCopyright())
            panel->edtCustomCopyright->setText(MetaData(panel->FWindow).CustomCopyright());
    };
    // valueChanged also fires for setValue, so the loading flag keeps ShowSettings from marking a
    // freshly loaded record as changed.
    connect(edtTemplateVersion, &QSpinBox::valueChanged, this, [this](int value) {
        if (FFormLoading || value == FWindow.TemplateVersion())
            return;
        FWindow.SetTemplateVersion(value);
        FWindow.MarkChanged();
    });
    // activated reports a choice by the user and stays silent on setCurrentIndex. It also fires
    // when the current row is chosen again.
    connect(cmbPaperType, &QComboBox::activated, this, [this](int row) {
        if (!FFormLoading)
            ChoosePaper(TPaperType(cmbPaperType->itemData(row).toInt()));
    });
    connect(cmbOrientation, &QComboBox::activated, this, [this](int row) {
        if (!FFormLoading)
            ChooseOrientation(TPrinterOrientation(cmbOrientation->itemData(row).toInt()));
    });
    // toggled fires for setChecked too; without the flag, filling the form would write the
    // settings back while they are still being read.
    connect(chkShowGrid, &QCheckBox::toggled, this, [this](bool on) {
        if (FFormLoading)
            return;
        MetaData(FWindow).SetGridShow(on);
        RecreateGridLayer();
    });
    // Nothing is redrawn here: the editing asks for the snap size through SnapGridSize and so
    // picks up the new setting by itself.
    connect(chkSnapToGrid, &QCheckBox::toggled, this, [this](bool on) {
        if (!FFormLoading)
            MetaData(FWindow).SetGridSnap(on);
    });
    connect(btnGridSize, &QPushButton::clicked, this, [this] {
        QInputDialog dialog(this);
        dialog.setWindowTitle(_("Grid Size"));
        dialog.setLabelText(_("Enter a new Grid size (1..100)"));
        dialog.setTextValue(edtGridSize->text());
        // A text that ParseGridSize refuses leaves the old size in place, which is why the result
        // can be dropped.
        if (ExecDialog(dialog) == QDialog::Accepted)
            (void)ChangeGridSize(dialog.textValue());
    });
    connect(cmbBackground, &QComboBox::activated, this, [this](int row) {
        if (FFormLoading)
            return;
        // A row without data stands for a custom colour. If the user cancels the colour dialog,
        // nothing is stored and no snapshot is taken.
        if (cmbBackground->itemData(row).isNull()
            && !TColorBoxColors::ChooseCustomColor(*cmbBackground, this, 0))
            return;
        {
            // Choosing a colour makes the background opaque again. With its signals on, clearing
            // the box would run BackgroundChanged once more and leave two snapshots for one
            // choice.
            const QSignalBlocker block(chkTransparent);
            chkTransparent->setChecked(false);
        }
        BackgroundChanged();
    });
    connect(chkTransparent, &QCheckBox::toggled, this, [this] {
        if (!FFormLoading)
            BackgroundChanged();
    });
    connect(&window, &TfrmSemioCreatorWorkSpace::DrawingChanged, this, [this] { PreviewDue(); });
    connect(
        &window, &TfrmSemioCreatorWorkSpace::SnapshotRestored, this, [this] { ShowSettings(); });
    connect(&window, &TfrmSemioCreatorWorkSpace::RecordLoaded, this, [this] { ShowSettings(); });
}

// Fills every control from the window's current state. It is the one way back from data to form,
// used after loading, after undo or redo and after the panel's own larger changes, and it may run
// at any time because it takes no snapshot.
void TSemioCreatorSidePanel::ShowSettings()
{
    FFormLoading = true;
    TDrawObjectMetaData& meta = MetaData(FWindow);
    const bool page = FWindow.WorkspaceType() == wtSemioSheet;
    if (edtCustomCopyright->text() != meta.CustomCopyright())
        edtCustomCopyright->setText(meta.CustomCopyright());
    // findData gives -1 for a value that is not in the list, and the box then shows no choice
    // rather than a wrong one.
    cmbPaperType->setCurrentIndex(cmbPaperType->findData(int(meta.PaperType())));
    cmbOrientation->setCurrentIndex(cmbOrientation->findData(int(meta.PrinterOrientation())));
    cmbPaperType->setEnabled(page);
    cmbOrientation->setEnabled(page);
    chkShowGrid->setChecked(meta.GridShow());
    chkSnapToGrid->setChecked(meta.GridSnap());
    edtGridSize->setText(QString::number(meta.GridSize()));
    // The alpha byte is forced to opaque so that a transparent background still finds its colour
    // in the list: 0x00FF8040 is looked up as 0xFFFF8040. Whether it is transparent shows in the
    // check box alone.
    TColorBoxColors::SelectColor(
        *cmbBackground, TColor32 { Raw(meta.BackgroundColor32()) | 0xFF000000u });
    // Below 0x01000000 the alpha byte is zero. 0x00FFFFFF therefore ticks the box, and 0xFFFFFFFF
    // does not.
    chkTransparent->setChecked(Raw(meta.BackgroundColor32()) < 0x01000000u);
    grpCategories->setVisible(FWindow.CustomSemio() != nullptr);
    QStringList categories;
    TCustomSemio::CategoriesToList(categories, meta.DisplayCategories());
    lbCategories->clear();
    lbCategories->addItems(categories);
    // The service is optional: when it is not set, the template group stays hidden, as it does for
    // a window without a page.
    const auto& allowLayouts = SemioCreatorWindowServices().AllowEditingPageLayouts;
    grpTemplateInfo->setVisible(FWindow.SemioPage() && allowLayouts && allowLayouts());
    edtTemplateVersion->setValue(FWindow.TemplateVersion());
    FFormLoading = false;
    RecreateGridLayer();
}

// Runs for each typed character. The metadata is set and the window marked as changed at once, but
// the snapshot waits for CustomCopyrightFinished, so that a whole line becomes one undo step
// instead of one per letter.
void TSemioCreatorSidePanel::CustomCopyrightEdited(const QString& text)
{
    TDrawObjectMetaData& meta = MetaData(FWindow);
    if (FFormLoading || text == meta.CustomCopyright())
        return;
    meta.SetCustomCopyright(text);
    // A page keeps the line in its own record too, also once the window has closed.
    if (TSemioPage* page = FWindow.SemioPage())
        page->TSheetBase::SetCustomCopyright(text);
    FWindow.SemioPageHelper().UpdateCopyrightObject(nullptr);
    FCopyrightEdited = true;
    FWindow.MarkChanged();
}

void TSemioCreatorSidePanel::CustomCopyrightFinished()
{
    // Leaving the edit without typing takes no step.
    if (!FCopyrightEdited)
        return;
    // Cleared before the snapshot, so a second editingFinished for the same text, such as Return
    // followed by leaving the field, adds no further step.
    FCopyrightEdited = false;
    FWindow.TakeSnapshot();
}

// Merges the chosen names, which come as one comma-separated text, into the list. With A and B
// listed, "B, C,,C" adds only C: B is already there, the blank is trimmed, the empty part is
// skipped and the second C is a duplicate.
void TSemioCreatorSidePanel::AddCategories()
{
    const auto& choose = SemioCreatorWindowServices().ChooseCategories;
    QString chosen;
    if (!choose || !choose(chosen))
        return;
    QStringList categories;
    for (int i = 0; i < lbCategories->count(); ++i)
        categories.append(lbCategories->item(i)->text());
    const qsizetype before = categories.size();
    for (const QString& part : chosen.split(u','))
        if (const QString name = part.trimmed(); !name.isEmpty() && !categories.contains(name))
            categories.append(name);
    // Names are only ever appended here, so an equal count means an equal list, and then no
    // snapshot is taken.
    if (categories.size() != before)
        CategoriesChanged(categories);
}

// Leaves out the current row by its position, not by its text. Without a current row nothing
// happens.
void TSemioCreatorSidePanel::DeleteCategory()
{
    const int row = lbCategories->currentRow();
    if (row < 0)
        return;
    QStringList categories;
    for (int i = 0; i < lbCategories->count(); ++i)
        if (i != row)
            categories.append(lbCategories->item(i)->text());
    CategoriesChanged(categories);
}

// Stores the names as one string and then refills the list from that string, so the panel shows
// what was really kept. The snapshot comes last and holds the new categories.
void TSemioCreatorSidePanel::CategoriesChanged(const QStringList& categories)
{
    MetaData(FWindow).SetDisplayCategories(TCustomSemio::CategoriesToString(categories));
    ShowSettings();
    FWindow.TakeSnapshot();
}

void TSemioCreatorSidePanel::showEvent(QShowEvent* event)
{
    // The window loads its record after it was made: show what it holds now.
    ShowSettings();
    QWidget::showEvent(event);
}

// The order counts: the paper sets the workspace size that RecreateGridLayer reads, and the
// snapshot has to come after all changes. ShowSettings calls RecreateGridLayer again, which keeps
// a grid layer that already fits.
void TSemioCreatorSidePanel::ChoosePaper(TPaperType paper)
{
    FWindow.SetPaperType(paper);
    RecreateGridLayer();
    ShowSettings();
    FWindow.TakeSnapshot();
}

void TSemioCreatorSidePanel::ChooseOrientation(TPrinterOrientation orientation)
{
    FWindow.SetPrinterOrientation(orientation);
    RecreateGridLayer();
    ShowSettings();
    FWindow.TakeSnapshot();
}

// Returns false and changes nothing when the text is not a valid size. Otherwise the field is
// filled from the metadata, not from the typed text, so it shows the value in use.
bool TSemioCreatorSidePanel::ChangeGridSize(const QString& text)
{
    const std::optional<double> size = ParseGridSize(text);
    if (!size)
        return false;
    MetaData(FWindow).SetGridSize(*size);
    edtGridSize->setText(QString::number(MetaData(FWindow).GridSize()));
    RecreateGridLayer();
    // Shows the grid at its new size even when Show Grid is off. The setting itself is untouched,
    // so the next RecreateGridLayer brings the layer back in line with it.
    if (TGridLayer* grid = FindGridLayer(FWindow.Layers()))
        grid->SetVisible(true);
    FWindow.View().update();
    return true;
}

// Keeps one grid layer that matches the workspace and the grid size. A layer that still fits only
// has its visibility set; otherwise it is deleted and made anew. Call it after changing the paper,
// the orientation, the grid size or the grid's visibility.
void TSemioCreatorSidePanel::RecreateGridLayer()
{
    TLayerCollection& layers = FWindow.Layers();
    const QSize workspace(
        FWindow.SemioPageHelper().WorkspaceSizeX(), FWindow.SemioPageHelper().WorkspaceSizeY());
    if (TGridLayer* old = FindGridLayer(layers)) {
        // Drawn again only when the workspace or the size changed.
        if (old->Location() == QRectF(QPointF(0, 0), QSizeF(workspace))
            && old->GridSize() == MetaData(FWindow).GridSize()) {
            old->SetVisible(MetaData(FWindow).GridShow());
            FWindow.View().update();
            return;
        }
        layers.Delete(layers.IndexOf(*old));
    }
    TGridLayer& grid = layers.Add<TGridLayer>();
    grid.SetGridSize(MetaData(FWindow).GridSize());
    // The loop below raises the selection frames over the new grid. It walks down from the top, so
    // moving a frame to the front shifts only positions that were already visited and no frame is
    // skipped.
    grid.SetVisible(MetaData(FWindow).GridShow());
    // Under the selection frames.
    for (int i = layers.Count() - 1; i >= 0; --i)
        if (dynamic_cast<TDesignerLayer*>(&layers.Items(i)))
            layers.Items(i).BringToFront();
    FWindow.View().update();
}

// Builds the stored colour from both controls. With 0xFF3366CC chosen, rgb is 0x003366CC; that is
// stored as it is when transparent, or as 0xFF3366CC when opaque. The colour thus survives under a
// zero alpha and returns when the box is cleared. Without a chosen colour, white is used.
void TSemioCreatorSidePanel::BackgroundChanged()
{
    const TColor32 chosen = TColorBoxColors::SelectedColor(*cmbBackground).value_or(clWhite32);
    const std::uint32_t rgb = Raw(chosen) & 0x00FFFFFFu;
    TDrawObjectMetaData& meta = MetaData(FWindow);
    meta.SetBackgroundColor32(TColor32 { chkTransparent->isChecked() ? rgb : rgb | 0xFF000000u });
    meta.RePaint();
    FWindow.View().update();
    FWindow.TakeSnapshot();
}

TSemioCreatorSidePanel::~TSemioCreatorSidePanel() = default;

// Only asks for a new preview. FPreview decides when RenderPreview runs, so a burst of drawing
// changes need not cause a rendering for each.
void TSemioCreatorSidePanel::PreviewDue()
{
    FPreview->Due();
}

bool TSemioCreatorSidePanel::PreviewPending() const
{
    return FPreview->Pending();
}

int TSemioCreatorSidePanel::PreviewRenderings() const
{
    return FPreview->Renderings();
}

void TSemioCreatorSidePanel::RenderPreview()
{
    // Drawn at the preview's own size: objects out of the view get no picture of their own.
    const int side = std::max({ FWindow.SemioPageHelper().WorkspaceSizeX(),
        FWindow.SemioPageHelper().WorkspaceSizeY(), 1 });
    // Scales by the longer side: a workspace of 1132 by 800 gives 283 / 1132 = 0.25 and a picture
    // of about 283 by 200. The scale stops at 1.0 for small workspaces, and the minimum of 1 for
    // the side avoids a division by zero.
    TBitmap32 rendering = FWindow.RenderWorkspace(std::min(1.0, double(PreviewSide) / side));
    QImage preview(PreviewSide, PreviewSide, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels. The fill has alpha 0, so the margins beside the drawing
    // stay transparent.
    preview.fill(QColor(0xC0, 0xC0, 0xC0, 0));
    if (!rendering.Empty()) {
        // Fits the picture into the square and centres it. A rendering of 100 by 50 becomes 283 by
        // 141 and starts at y = (283 - 141) / 2 = 71.
        const QSize fitted = QSize(rendering.Width(), rendering.Height())
                                 .scaled(PreviewSide, PreviewSide, Qt::KeepAspectRatio);
        QPainter painter(&preview);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(QRect((PreviewSide - fitted.width()) / 2,
                              (PreviewSide - fitted.height()) / 2, fitted.width(), fitted.height()),
            rendering.Image());
    }
    imgPreview->setPixmap(QPixmap::fromImage(preview));
    // Other views of the page follow at the same pace.
    if (TSemioPage* page = FWindow.SemioPage())
        if (const auto& redrawn = SemioCreatorWindowServices().PageRedrawn)
            redrawn(*page);
}

// ---- TSemioCreatorEditingUI -------------------------------------------------------------------

TSemioCreatorEditingUI::TSemioCreatorEditingUI(TfrmSemioCreatorWorkSpace& window)
    : QObject(&window)
    , FWindow(window)
    , FEditing(std::make_unique<TSemioCreatorEditing>(window.Layers()))
{
    // InstallCreatorEditing finds the existing instance by this name, so the two must match.
    setObjectName(u"CreatorEditing"_s);
    // The window's view (and its layers) goes before this child of the window.
    connect(&window.View(), &QObject::destroyed, this, [this] { FEditing->LayersDestroyed(); });
    TSemioCreatorEditing& editing = *FEditing;
    // Asked afresh at each use, so changes in the panel apply at once. No value means no snapping,
    // which is also the answer while no grid layer exists.
    editing.SnapGridSize = [this]() -> std::optional<double> {
        const TDrawObjectMetaData& meta = MetaData(FWindow);
        if (!meta.GridSnap() || !FindGridLayer(FWindow.Layers()))
            return std::nullopt;
        return meta.GridSize();
    };
    // The window's handler called here is the one installed further down, so a selection made by
    // the editing also passes through AdoptFrames and whatever handler was set earlier.
    editing.OnSelectionChanged = [this](TDrawObjLayerBase*) {
        UpdateCommands();
        if (FWindow.OnSelectionChanged)
            FWindow.OnSelectionChanged();
    };
    editing.OnDragging = [this] { FWindow.View().update(); };
    editing.OnModified = [this] { FWindow.MarkChanged(); };
    editing.OnSnapshot = [this] { FWindow.TakeSnapshot(); };
    // Objects the window makes or loads snap their handles to the grid.
    window.OnSetObjectEvents
        = [this](TDrawObjLayerBase& object) { FEditing->HookObjectEvents(object); };
    // Frames the window makes (an added object is selected) follow the same drag rules.
    window.OnSelectionChanged = [this, previous = window.OnSelectionChanged] {
        // The handler that was set before is captured and still runs, after the frames and
        // commands are up to date. Code that later assigns OnSelectionChanged has to chain in the
        // same way, or this step is lost.
        FEditing->AdoptFrames();
        UpdateCommands();
        if (previous)
            previous();
    };
    // The window passes its mouse events on. Moves need no redraw here because OnDragging asks for
    // one; the release redraws in any case.
    window.OnEditMouseDown
        = [this](const TLayerMouseEvent& e, TCustomLayer* layer) { FEditing->MouseDown(e, layer); };
    window.OnEditMouseMove
        = [this](const TLayerMouseEvent& e, TCustomLayer*) { FEditing->MouseMove(e); };
    window.OnEditMouseUp = [this](const TLayerMouseEvent& e, TCustomLayer*) {
        FEditing->MouseUp(e);
        FWindow.View().update();
    };

    // A page's ID goes first, then a semio's; a window with neither gives no value. The functions
    // are filled in before Attach, so that a request arriving right after it finds them ready.
    FRequests.RecordID = [this]() -> std::optional<TGuoidString> {
        if (TSemioPage* page = FWindow.SemioPage())
            return page->ID();
        if (TCustomSemio* semio = FWindow.CustomSemio())
            return semio->ID();
        return std::nullopt;
    };
    FRequests.TakeSnapshot = [this] { FWindow.TakeSnapshot(); };
    SnapshotSubject()->Attach(FRequests);

    QMenu& popup = FWindow.PopupMenu();
    QMenu& actions = FWindow.ActionMenu();
    popup.addSeparator();
    // The keys reach the window's history wherever the focus is inside the window.
    InstallUndoRedoKeys(FWindow, FWindow);
    // Undo and Redo pass no command and connect their own handlers, so the read-only check inside
    // AddCommand does not apply to them.
    FUndo = AddCommand("actUndo", _("Undo"), TUndoRedoKeys::UndoKeys(), nullptr);
    connect(FUndo, &QAction::triggered, this, [this] { FWindow.Undo(); });
    FRedo = AddCommand("actRedo", _("Redo"), TUndoRedoKeys::RedoKeys(), nullptr);
    connect(FRedo, &QAction::triggered, this, [this] { FWindow.Redo(); });
    popup.addSeparator();
    actions.addSeparator();
    // Actions in this list are enabled by the selection alone. Paste is kept apart because it
    // depends on the clipboard.
    FSelectionCommands.push_back(AddCommand("actCopyObjects", _("Copy Objects"), QKeySequence::Copy,
        &TSemioCreatorEditingUI::CopyObjects));
    FPaste = AddCommand("actPasteObjects", _("Paste Objects"), QKeySequence::Paste,
        &TSemioCreatorEditingUI::PasteObjects);
    FSelectionCommands.push_back(AddCommand("actDuplicateObjects", _("Duplicate Objects"),
        QKeySequence(u"Ctrl+D"_s), &TSemioCreatorEditingUI::DuplicateObjects));
    FSelectionCommands.push_back(AddCommand(
        "actDelete", _("Delete"), QKeySequence::Delete, &TSemioCreatorEditingUI::DeleteObjects));
    (void)AddCommand("actSelectAll", _("Select All"), QKeySequence::SelectAll,
        &TSemioCreatorEditingUI::SelectAll);
    popup.addSeparator();
    FSelectionCommands.push_back(AddCommand("actBringToFront", _("Bring to Front"), QKeySequence(),
        &TSemioCreatorEditingUI::BringToFront));
    FSelectionCommands.push_back(AddCommand(
        "actSendToBack", _("Send to Back"), QKeySequence(), &TSemioCreatorEditingUI::SendToBack));
    popup.addSeparator();
    (void)AddCommand("mniCopyPageImage", _("Copy Page Image to Clipboard"), QKeySequence(),
        &TSemioCreatorEditingUI::CopyPageImage);
    // Another program can change the clipboard without any event reaching this class, so the state
    // of Paste is checked again just before the menu shows.
    connect(&popup, &QMenu::aboutToShow, this, [this] { UpdateCommands(); });
    connect(
        &window, &TfrmSemioCreatorWorkSpace::DrawingChanged, this, [this] { UpdateCommands(); });

    // The panel scrolls rather than making the window taller than a small screen.
    auto* scroll = new QScrollArea(&window.SidePanel());
    scroll->setObjectName(u"sbWorkspace"_s);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    FPanel = new TSemioCreatorSidePanel(window, scroll);
    scroll->setWidget(FPanel);
    window.SidePanel().insertTab(0, scroll, _("Workspace"));
    window.SidePanel().setCurrentIndex(0);
    UpdateCommands();
}

// The subject holds functions that capture this object, so it has to let go of them before they
// are destroyed. Members are still alive while this body runs.
TSemioCreatorEditingUI::~TSemioCreatorEditingUI()
{
    SnapshotSubject()->Detach(FRequests);
}

QAction* TSemioCreatorEditingUI::AddCommand(const char* name, const QString& caption,
    const QKeySequence& keys, void (TSemioCreatorEditingUI::*command)())
{
    auto* action = new QAction(caption, &FWindow);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(keys);
    // Undo and redo answer in the whole window; the keys of the object commands act on the
    // drawing only while the workspace has the focus (Delete in a list deletes no object).
    const bool wholeWindow = keys == TUndoRedoKeys::UndoKeys() || keys == TUndoRedoKeys::RedoKeys();
    // Qt measures the context against the widget that holds the action. This choice and the
    // addAction calls below therefore belong together: a WidgetShortcut action has to sit on the
    // view to answer while the view has the focus.
    action->setShortcutContext(wholeWindow ? Qt::WidgetWithChildrenShortcut : Qt::WidgetShortcut);
    // The mode is checked when the action fires, not when it is made, so a later change of mode
    // counts. In read-only mode every command passed in here does nothing, copying included.
    if (command)
        connect(action, &QAction::triggered, this, [this, command] {
            if (FWindow.DesignMode() != dmReadOnly)
                (this->*command)();
        });
    if (wholeWindow)
        FWindow.addAction(action);
    else
        FWindow.View().addAction(action);
    FWindow.PopupMenu().addAction(action);
    FWindow.ActionMenu().addAction(action);
    return action;
}

// Uses the Paste, Undo and Redo actions without a check, so it must not run before the constructor
// has added them. It is cheap to repeat, and several handlers call it for the same event.
void TSemioCreatorEditingUI::UpdateCommands()
{
    const bool selected = FEditing->CountSelected() > 0;
    for (QAction* action : FSelectionCommands)
        action->setEnabled(selected);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    FPaste->setEnabled(data && ObjectsStoreTextOf(*data).has_value());
    FUndo->setEnabled(FWindow.CanUndo());
    FRedo->setEnabled(FWindow.CanRedo());
}

void TSemioCreatorEditingUI::CopyObjects()
{
    std::vector<TDrawObjLayerBase*> objects = FEditing->GetSelection();
    if (objects.empty())
        return;
    // The selection comes topmost first. Objects C, B, A are stored as A, B, C, so adding them in
    // stored order puts C on top again.
    std::reverse(objects.begin(), objects.end()); // layer order, bottom first
    // The clipboard takes ownership of the data, hence the release. The update that follows
    // enables Paste straight away.
    QGuiApplication::clipboard()->setMimeData(ObjectsMimeData(ObjectsStoreText(objects)).release());
    UpdateCommands();
}

void TSemioCreatorEditingUI::PasteObjects()
{
    // The old selection goes first, so that afterwards just the pasted objects are selected. It is
    // cleared even when the clipboard holds no objects.
    FEditing->DeselectAll();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    const std::optional<QByteArray> text = data ? ObjectsStoreTextOf(*data) : std::nullopt;
    if (!text)
        return;
    const QSize workspace(
        FWindow.SemioPageHelper().WorkspaceSizeX(), FWindow.SemioPageHelper().WorkspaceSizeY());
    const double grid = MetaData(FWindow).GridSize();
    (void)PasteObjectsStoreText(FWindow.Layers(), *text, [&](TDrawObjLayerBase& object) {
        (void)LimitObjectPicture(object, CreatorPictureLimit());
        FWindow.Flow().Place(object, workspace, grid);
        FWindow.SetObjectEvents(object);
        FEditing->SelectAddedObject(object);
    });
    FWindow.View().update();
    // Taken once, after the last object, so that one undo removes the whole paste.
    FWindow.TakeSnapshot();
    UpdateCommands();
}

void TSemioCreatorEditingUI::DuplicateObjects()
{
    // A copy of the selection is needed because DeselectAll empties it before the duplicates are
    // made.
    const std::vector<TDrawObjLayerBase*> selection = FEditing->GetSelection();
    if (selection.empty())
        return;
    FEditing->DeselectAll();
    // The leading :: picks the free function; a plain name would find this method, which takes no
    // arguments. The copies end up selected, ready to be moved.
    for (TDrawObjLayerBase* copy : ::DuplicateObjects(FWindow.Layers(), selection)) {
        FWindow.SetObjectEvents(*copy);
        FEditing->SelectAddedObject(*copy);
    }
    FWindow.View().update();
    FWindow.TakeSnapshot();
    UpdateCommands();
}

void TSemioCreatorEditingUI::DeleteObjects()
{
    FEditing->DeleteSelected();
    FWindow.View().update();
}

void TSemioCreatorEditingUI::SelectAll()
{
    // Stricter than the check in AddCommand, which stops only the read-only mode: here any mode
    // other than editing, such as inserting, selects nothing.
    if (FWindow.DesignMode() != dmEdit)
        return;
    FEditing->SelectAll();
    FWindow.View().update();
}

void TSemioCreatorEditingUI::BringToFront()
{
    FEditing->BringToFront(FEditing->GetSelection());
    FWindow.View().update();
}

void TSemioCreatorEditingUI::SendToBack()
{
    FEditing->SendToBack(FEditing->GetSelection());
    FWindow.View().update();
}

void TSemioCreatorEditingUI::CopyPageImage()
{
    // An empty page image leaves the clipboard as it was. A real one replaces its contents, copied
    // objects included, and Paste follows at the next UpdateCommands.
    const QImage image = PageImage(FWindow.Layers());
    if (!image.isNull())
        QGuiApplication::clipboard()->setImage(image);
}

// May be called repeatedly: later calls return the first instance. A second one would add another
// Workspace tab and every command twice. The window owns the object as its child, so callers must
// not delete it.
TSemioCreatorEditingUI& InstallCreatorEditing(TfrmSemioCreatorWorkSpace& window)
{
    if (auto* existing = window.findChild<TSemioCreatorEditingUI*>(
            u"CreatorEditing"_s, Qt::FindDirectChildrenOnly))
        return *existing;
    return *new TSemioCreatorEditingUI(window);
}
