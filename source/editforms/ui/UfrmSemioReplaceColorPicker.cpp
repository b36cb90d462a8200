/*
 * Edits the list of recolouring rules of a picture: colour replacement from a point, rectangles,
 * ellipses and dots. FRules is the master copy; the list box, the controls, the shape on the
 * picture and the picture itself are all derived from it. A click or drag on the picture adds
 * rules or selects one, and selecting a single row loads it into the controls and lays a draggable
 * shape over it. Edits go back into FRules, then to the row's text, the shape and a redraw.
 * FIgnoreChanges is set while the code fills controls itself, so that their signals are not taken
 * for the user's input.
 */
#include "source/editforms/ui/UfrmSemioReplaceColorPicker.h"

#include "platform/i18n/Gettext.h"
#include "source/creator/UDesignerLayer.h"
#include "source/creator/UDrawObjLines.h"
#include "source/creator/UDrawObjShapes.h"
#include "source/creator/USemioCreatorWorkspace.h"
#include "source/editforms/ui/UItemDialogControls.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/sheets/USemioSheetItem.h"
#include "source/sheets/ui/controls/UfrmColor32Picker.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int PictureSize = 283;
constexpr int DefaultTolerance = 90;
constexpr int DefaultSize = 10;
constexpr TColor32 DefaultColor = Color32FromRaw(0xFF0000FF);

// A row: white (selected blue), a 60-pixel swatch of the rule's colour, the display text at 70.
class TRuleDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
        const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        painter->fillRect(option.rect, selected ? QColor(Qt::blue) : QColor(Qt::white));
        // The colour travels as a raw number under UserRole. RefreshList and SelectColor store it
        // there, and it must follow each change of a rule's colour for the swatch to be right.
        const TColor32 color = Color32FromRaw(index.data(Qt::UserRole).toUInt());
        painter->fillRect(
            QRect(option.rect.left() + 1, option.rect.top() + 1, 58, option.rect.height() - 2),
            ToQColor(color));
        QFont font = option.font;
        font.setBold(selected);
        painter->setFont(font);
        painter->setPen(selected ? Qt::white : Qt::black);
        painter->drawText(option.rect.adjusted(70, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
            index.data(Qt::DisplayRole).toString());
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return { 200, 14 };
    }
};

QPoint Pixel(const QMouseEvent* event)
{
    return event->position().toPoint();
}

TLayerMouseEvent LayerEvent(const QMouseEvent& event)
{
    // Keeps the fractional position for the layers, while Pixel rounds to whole picture pixels for
    // the rules.
    return { event.position(), event.button(), event.buttons(), event.modifiers() };
}

// A rule's place on the picture: 0 up to the last pixel.
int ClampToPicture(int value)
{
    return std::clamp(value, 0, PictureSize - 1);
}

bool InPicture(QPoint pixel)
{
    // Needed because Qt keeps sending moves to the widget where the button went down, even outside
    // it, so a drag can give -5 or 300.
    return pixel.x() >= 0 && pixel.y() >= 0 && pixel.x() < PictureSize && pixel.y() < PictureSize;
}

} // namespace

// ---- TReplacePictureView --------------------------------------------------------------------

TReplacePictureView::TReplacePictureView(QWidget* parent)
    : QWidget(parent)
{
    // The view has exactly the picture's size, so a mouse position is a picture pixel without any
    // scaling.
    setFixedSize(PictureSize, PictureSize);
    // Without tracking, moves would arrive only with a button down, and the outline could not
    // follow the free pointer.
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
    FLayers.SetViewBitmapSize(QSize(PictureSize, PictureSize));
    FLayers.OnChange = [this](TCustomLayer*) { update(); };
}

TReplacePictureView::~TReplacePictureView()
{
    // The layers go with the view; nothing is told of their removal any more.
    FLayers.OnChange = nullptr;
    FLayers.Clear();
}

void TReplacePictureView::SetPictureCursor(Qt::CursorShape shape)
{
    // Remembered because ShowCursorAt swaps in a layer's cursor and needs this one to go back to.
    FPictureCursor = shape;
    setCursor(shape);
}

void TReplacePictureView::ShowCursorAt(const QPointF& pos)
{
    // A layer that holds the mouse decides the cursor even when the pointer has left it, so the
    // cursor does not flicker during a quick drag.
    const TCustomLayer* held = FLayers.MouseListener();
    const TCustomLayer* layer = held ? held : FLayers.FindMouseLayerAtPos(pos);
    const Qt::CursorShape shape = layer ? layer->Cursor() : FPictureCursor;
    if (cursor().shape() != shape)
        setCursor(shape);
}

void TReplacePictureView::SetPicture(const QImage& picture)
{
    FPicture = picture;
    update();
}

void TReplacePictureView::SetOutline(TReplaceAction action, QPoint at, QPoint size)
{
    FOutline = action;
    FOutlineAt = at;
    FOutlineSize = size;
    update();
}

void TReplacePictureView::paintEvent(QPaintEvent*)
{
    // Painted from the bottom up: the picture, the outline of the shape about to be placed, then
    // the layers, so the editable shape and its handles stay on top.
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.drawImage(0, 0, FPicture);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    switch (FOutline) {
    case raPoint:
        // For a dot the position is the centre and the width is the radius; for the other two it
        // is the top left corner. At (50, 50) with size 10 by 20 the dot spans x 40 to 60, and the
        // rectangle starts at 50.
        painter.drawEllipse(FOutlineAt, FOutlineSize.x(), FOutlineSize.x());
        break;
    case raRectangle:
        painter.drawRect(QRect(FOutlineAt, QSize(FOutlineSize.x(), FOutlineSize.y())));
        break;
    case raEllipse:
        painter.drawEllipse(QRect(FOutlineAt, QSize(FOutlineSize.x(), FOutlineSize.y())));
        break;
    // Selecting and colour replacement have no outline.
    default:
        break;
    }
    FLayers.Paint(painter);
}

void TReplacePictureView::mousePressEvent(QMouseEvent* event)
{
    // A press on the shape or one of its handles belongs to the shape.
    if (FLayers.MouseDown(LayerEvent(*event))) {
        ShowCursorAt(event->position());
        return;
    }
    if (event->button() == Qt::LeftButton && OnPress)
        OnPress(Pixel(event));
}

void TReplacePictureView::mouseMoveEvent(QMouseEvent* event)
{
    // Taken before the layers handle the move. While a shape is held, the picture's own callbacks
    // stay silent, so dragging a shape neither adds dots nor moves the outline.
    const bool shapeHeld = FLayers.MouseListener() != nullptr;
    (void)FLayers.MouseMove(LayerEvent(*event));
    ShowCursorAt(event->position());
    if (shapeHeld)
        return;
    if ((event->buttons() & Qt::LeftButton) && OnDrag)
        OnDrag(Pixel(event));
    // Runs for moves with and without a button, after OnDrag.
    if (OnMove)
        OnMove(Pixel(event));
}

void TReplacePictureView::mouseReleaseEvent(QMouseEvent* event)
{
    // A release that a layer takes does not reach OnRelease, just as its press did not reach
    // OnPress.
    if (FLayers.MouseUp(LayerEvent(*event))) {
        ShowCursorAt(event->position());
        return;
    }
    if (event->button() == Qt::LeftButton && OnRelease)
        OnRelease();
}

// ---- TfrmSemioReplaceColorPicker ------------------------------------------------------------

TfrmSemioReplaceColorPicker::TfrmSemioReplaceColorPicker(QWidget* parent)
    : QDialog(parent)
    , FCurrent(QPoint(-1, -1), DefaultTolerance, DefaultColor)
{
    setObjectName(QStringLiteral("frmSemioReplaceColorPicker"));
    setWindowTitle(_("Adjust Semio"));
    // The constructor used for FCurrent takes a place, a tolerance and a colour, so the size is
    // set apart. The place (-1, -1) lies outside the picture: no rule chosen.
    FCurrent.FSize = QPoint(DefaultSize, DefaultSize);

    auto* layout = new QHBoxLayout(this);
    imgPicture = new TReplacePictureView(this);
    imgPicture->setObjectName(QStringLiteral("imgPicture"));
    layout->addWidget(imgPicture, 0, Qt::AlignTop);

    auto* side = new QVBoxLayout;
    layout->addLayout(side);
    auto* form = new QFormLayout;
    side->addLayout(form);
    cbxAction = new QComboBox(this);
    cbxAction->setObjectName(QStringLiteral("cbxAction"));
    // The captions must keep the order of TReplaceAction, because the index is cast to the action
    // and back.
    cbxAction->addItems({ _("Select Position"), _("Color replace"), _("Rectangle"), _("Ellipse"),
        _("Point (repeating)") });
    form->addRow(_("Action"), cbxAction);
    edtTolerance = new QSpinBox(this);
    edtTolerance->setObjectName(QStringLiteral("edtTolerance"));
    edtTolerance->setRange(0, 255);
    edtTolerance->setValue(DefaultTolerance);
    form->addRow(_("Color Tolerance"), edtTolerance);
    edtSizeX = new QSpinBox(this);
    edtSizeX->setObjectName(QStringLiteral("edtSizeX"));
    edtSizeX->setRange(0, PictureSize);
    edtSizeX->setValue(DefaultSize);
    form->addRow(_("Size width / Radius"), edtSizeX);
    edtSizeY = new QSpinBox(this);
    edtSizeY->setObjectName(QStringLiteral("edtSizeY"));
    edtSizeY->setRange(0, PictureSize);
    edtSizeY->setValue(DefaultSize);
    form->addRow(_("Size height"), edtSizeY);
    auto* colorRow = new QHBoxLayout;
    prvColor = new TColorPreview(this);
    prvColor->setObjectName(QStringLiteral("prvColor"));
    prvColor->setFixedSize(40, 20);
    btnSelectColor = new QPushButton(_("Select..."), this);
    btnSelectColor->setObjectName(QStringLiteral("btnSelectColor"));
    colorRow->addWidget(prvColor);
    colorRow->addWidget(btnSelectColor);
    form->addRow(_("Color"), colorRow);

    side->addWidget(new QLabel(_("Fill positions"), this));
    lstRules = new QListWidget(this);
    lstRules->setObjectName(QStringLiteral("lstRules"));
    lstRules->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstRules->setItemDelegate(new TRuleDelegate(lstRules));
    side->addWidget(lstRules, 1);
    auto* listButtons = new QHBoxLayout;
    side->addLayout(listButtons);
    const auto button = [&](const char* name, const QString& caption, const QString& hint) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(hint);
        listButtons->addWidget(b);
        return b;
    };
    btnRemove = button(
        "btnRemove", QStringLiteral("-"), _("Select and remove a fill point from the list"));
    btnReset = button("btnReset", QStringLiteral("R"), _("Reset all fill positions"));
    btnTop = button("btnTop", QStringLiteral("\u2912"), QString());
    btnUp = button("btnUp", QStringLiteral("\u2191"), QString());
    btnDown = button("btnDown", QStringLiteral("\u2193"), QString());
    btnBottom = button("btnBottom", QStringLiteral("\u2913"), QString());

    btnCreateCustomSemio = new QPushButton(_("Create Custom Semio"), this);
    btnCreateCustomSemio->setObjectName(QStringLiteral("btnCreateCustomSemio"));
    // Without the service there is nothing to open, so the button is hidden.
    btnCreateCustomSemio->setVisible(ItemDialogServices().NewCustomSemioFromBitmap != nullptr);
    side->addWidget(btnCreateCustomSemio, 0, Qt::AlignLeft);
    connect(btnCreateCustomSemio, &QPushButton::clicked, this, [this] { CreateCustomSemio(); });

    AddOkCancelButtons(*this, *side);

    imgPicture->OnPress = [this](QPoint pixel) { ClickPicture(pixel); };
    imgPicture->OnDrag = [this](QPoint pixel) { DragPicture(pixel); };
    imgPicture->OnRelease = [this] { ReleasePicture(); };
    imgPicture->OnMove = [this](QPoint pixel) {
        // Only the three actions that place a shape of a given size get an outline; for the others
        // raSelectPosition is passed, which paints none.
        const TReplaceAction action = Action();
        imgPicture->SetOutline(action == raPoint || action == raRectangle || action == raEllipse
                ? action
                : raSelectPosition,
            pixel, QPoint(edtSizeX->value(), edtSizeY->value()));
    };
    // The activated signal comes only from the user's choice, so the setCurrentIndex in SetAction
    // does not call SetAction again.
    connect(cbxAction, &QComboBox::activated, this,
        [this](int index) { SetAction(TReplaceAction(index)); });
    // Unlike activated, valueChanged also fires when the code sets a number; ValueChanged
    // therefore checks FIgnoreChanges.
    for (QSpinBox* box : { edtTolerance, edtSizeX, edtSizeY })
        connect(box, &QSpinBox::valueChanged, this, [this] { ValueChanged(); });
    connect(btnSelectColor, &QPushButton::clicked, this, [this] { SelectColor(); });
    connect(lstRules, &QListWidget::itemSelectionChanged, this, [this] { SelectionChanged(); });
    connect(btnRemove, &QPushButton::clicked, this, [this] { RemoveSelected(); });
    connect(btnReset, &QPushButton::clicked, this, [this] { ResetAll(); });
    connect(btnTop, &QPushButton::clicked, this, [this] { Move(0); });
    // With no selection value(0) gives 0, and Move turns the request down because it wants exactly
    // one selected row.
    connect(btnUp, &QPushButton::clicked, this, [this] { Move(SelectedRows().value(0) - 1); });
    connect(btnDown, &QPushButton::clicked, this, [this] { Move(SelectedRows().value(0) + 1); });
    connect(btnBottom, &QPushButton::clicked, this, [this] { Move(FRules.Count() - 1); });
    prvColor->SetColor(ToQColor(DefaultColor));
    // Creates FDragRedraw, which dragging and PacedRedraws use without a null check.
    SetRedrawClock({});
    UpdateButtons();
}

TfrmSemioReplaceColorPicker::~TfrmSemioReplaceColorPicker()
{
    // Runs while the view still exists: Qt deletes child widgets only in the base destructor,
    // after this body.
    RemoveShape();
}

void TfrmSemioReplaceColorPicker::SetRedrawClock(std::function<std::int64_t()> clock)
{
    // The old pacer goes before the new one is made, so there are never two that redraw this
    // dialog.
    FDragRedraw.reset();
    FDragRedraw = std::make_unique<TPacedRendering>(
        *this, [this] { Redraw(); }, std::move(clock));
}

int TfrmSemioReplaceColorPicker::PacedRedraws() const
{
    return FDragRedraw->Renderings();
}

void TfrmSemioReplaceColorPicker::SetSemioInfo(const QString& title, const QString& categories)
{
    FTitle = title;
    FCategories = categories;
}

void TfrmSemioReplaceColorPicker::SetPicture(const QImage& picture)
{
    // Kept without the rules applied, as the source ShownPicture starts from each time.
    FPicture = picture.convertToFormat(QImage::Format_ARGB32);
    Redraw();
}

void TfrmSemioReplaceColorPicker::SetRules(const QString& rules)
{
    FRules.SetAsString(rules);
    RefreshList(-1);
    Redraw();
}

TReplaceAction TfrmSemioReplaceColorPicker::Action() const
{
    // An index of -1, for no choice, counts as the first action, selecting.
    return TReplaceAction(std::max(0, cbxAction->currentIndex()));
}

void TfrmSemioReplaceColorPicker::SetAction(TReplaceAction action)
{
    cbxAction->setCurrentIndex(int(action));
    imgPicture->SetPictureCursor(action == raSelectPosition ? Qt::ArrowCursor : Qt::CrossCursor);
    // Placing something new ends the editing of the old rule. Clearing a selection also runs
    // SelectionChanged, which puts FCurrent and the swatch back to their defaults, while the spin
    // boxes keep their numbers.
    if (action != raSelectPosition) {
        imgPicture->SetOutline(raSelectPosition, {}, {});
        lstRules->clearSelection();
        RemoveShape();
    }
    // With the focus on the list, the Delete key works at once on the selected rules.
    lstRules->setFocus();
}

QImage TfrmSemioReplaceColorPicker::ShownPicture() const
{
    // The rules are applied afresh to a bitmap made from the loaded picture. Removing or changing
    // a rule thus needs no undo, but each redraw costs a full pass over all rules.
    TBitmap32 bitmap;
    bitmap.AssignImage(FPicture);
    ApplyReplaceColorInfo(bitmap, FRules.AsString());
    return bitmap.Image();
}

void TfrmSemioReplaceColorPicker::Redraw()
{
    imgPicture->SetPicture(ShownPicture());
}

void TfrmSemioReplaceColorPicker::ClickPicture(QPoint pixel)
{
    if (!InPicture(pixel))
        return;
    // A new rule takes its colour from FCurrent, but its tolerance and size from the spin boxes.
    const TColor32 color = FCurrent.FColor32;
    switch (Action()) {
    case raColorReplace:
        FRules.Add(
            std::make_unique<TSemioReplaceColorInfoItem>(pixel, edtTolerance->value(), color));
        break;
    case raRectangle:
    case raEllipse:
        FRules.Add(std::make_unique<TSemioReplaceColorInfoItem>(pixel, color, edtSizeX->value(),
            edtSizeY->value(), Action() == raRectangle ? prRect : prEllipse));
        break;
    case raPoint:
        FRules.AddPoint(pixel, color, edtSizeX->value());
        // Marks that the list box lags behind FRules; ReleasePicture rebuilds it. The early return
        // keeps the dot action going for the rest of the drag.
        FPointsDragged = true;
        Redraw();
        return;
    case raSelectPosition:
        // Searched from the end, so where two rules cover the same pixel the later one is chosen.
        // A click on no rule leaves the selection alone.
        for (int i = FRules.Count() - 1; i >= 0; --i)
            if (FRules.GetItem(i).AtPos(pixel.x(), pixel.y())) {
                RefreshList(i);
                return;
            }
        return;
    }
    // These actions place one rule per click. The dialog then goes back to selecting, and
    // RefreshList picks the new last row, which shows its shape ready for adjusting.
    SetAction(raSelectPosition);
    RefreshList(FRules.Count() - 1);
    Redraw();
}

void TfrmSemioReplaceColorPicker::DragPicture(QPoint pixel)
{
    // Drags matter only for dots, and the parts of a stroke outside the picture are left out.
    if (Action() != raPoint || !InPicture(pixel))
        return;
    FRules.AddPoint(pixel, FCurrent.FColor32, edtSizeX->value());
    FPointsDragged = true;
    Redraw();
}

void TfrmSemioReplaceColorPicker::ReleasePicture()
{
    // A release after a plain click has no new dots to list.
    if (!FPointsDragged)
        return;
    FPointsDragged = false;
    // Selecting the last row makes SelectionChanged switch to raSelectPosition, which is why the
    // action is set back afterwards.
    RefreshList(FRules.Count() - 1);
    // Points keep the action going.
    if (Action() != raPoint)
        SetAction(raPoint);
}

void TfrmSemioReplaceColorPicker::RefreshList(int select)
{
    // Clearing the list would otherwise report an empty selection halfway through and reset the
    // controls.
    FIgnoreChanges = true;
    lstRules->clear();
    for (int i = 0; i < FRules.Count(); ++i) {
        auto* item = new QListWidgetItem(FRules.GetItem(i).ToString(), lstRules);
        item->setData(Qt::UserRole, Raw(FRules.GetItem(i).FColor32));
    }
    FIgnoreChanges = false;
    // Callers may pass -1, or Count() - 1 of an empty list, which is also -1; then no row is
    // selected.
    if (select >= 0 && select < FRules.Count())
        lstRules->setCurrentRow(select);
    // Called directly because the signals of the rebuild were ignored: with nothing selected, this
    // is what removes the old shape and resets FCurrent.
    SelectionChanged();
}

QList<int> TfrmSemioReplaceColorPicker::SelectedRows() const
{
    QList<int> rows;
    for (const QListWidgetItem* item : lstRules->selectedItems())
        rows.append(lstRules->row(item));
    // The selection comes in no promised order; RemoveSelected relies on ascending rows.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TfrmSemioReplaceColorPicker::SelectionChanged()
{
    if (FIgnoreChanges)
        return;
    const QList<int> rows = SelectedRows();
    // One row is loaded and gets the shape, and no row resets everything. With several rows the
    // shape stays as long as its own row is among them, so the whole group can be dragged by it.
    if (rows.size() == 1) {
        LoadRuleIntoControls(rows.first());
        if (Action() != raSelectPosition)
            SetAction(raSelectPosition);
        ShowShape(rows.first());
    } else if (rows.isEmpty()) {
        RemoveShape();
        FCurrent = TSemioReplaceColorInfoItem(QPoint(-1, -1), DefaultTolerance, DefaultColor);
        FCurrent.FSize = QPoint(DefaultSize, DefaultSize);
        prvColor->SetColor(ToQColor(DefaultColor));
        prvColor->SetOpacity(100);
    } else if (!rows.contains(FShapeRow)) {
        RemoveShape();
    }
    UpdateButtons();
}

void TfrmSemioReplaceColorPicker::LoadRuleIntoControls(int index)
{
    const TSemioReplaceColorInfoItem& rule = FRules.GetItem(index);
    // Each setValue fires ValueChanged, which writes all the boxes into the selected rules.
    // Without the flag, setting the tolerance would already store the previous rule's size in this
    // one.
    FIgnoreChanges = true;
    FCurrent = rule;
    edtTolerance->setValue(rule.FTolerance);
    edtSizeX->setValue(rule.FSize.x());
    // A dot uses only the width, as its radius, so the height box keeps its number.
    if (rule.FSemioReplaceType != prPoint)
        edtSizeY->setValue(rule.FSize.y());
    QColor shown = ToQColor(rule.FColor32);
    prvColor->SetColor(QColor(shown.red(), shown.green(), shown.blue()));
    // The swatch wants percent: alpha 255 gives 100, alpha 128 gives 50.
    prvColor->SetOpacity(AlphaComponent(rule.FColor32) * 100 / 255);
    FIgnoreChanges = false;
}

void TfrmSemioReplaceColorPicker::ValueChanged()
{
    if (FIgnoreChanges)
        return;
    FCurrent.FTolerance = edtTolerance->value();
    FCurrent.FSize = QPoint(edtSizeX->value(), edtSizeY->value());
    const QList<int> rows = SelectedRows();
    // Every selected rule takes all the boxes, not just the one that changed. With a 10 by 10 and
    // a 20 by 30 rectangle selected, a new width of 15 gives both that width and the height in
    // edtSizeY. Dots keep their own height value.
    for (int row : rows) {
        TSemioReplaceColorInfoItem& rule = FRules.GetItem(row);
        rule.FTolerance = edtTolerance->value();
        rule.FSize = QPoint(edtSizeX->value(),
            rule.FSemioReplaceType == prPoint ? rule.FSize.y() : edtSizeY->value());
        lstRules->item(row)->setText(rule.ToString());
    }
    PlaceShape();
    // With no rows selected the numbers only prepare the next rule, and the picture stays the
    // same.
    if (!rows.isEmpty())
        Redraw();
}

void TfrmSemioReplaceColorPicker::SelectColor()
{
    TColor32 color = FCurrent.FColor32;
    if (!TfrmColor32Picker::Execute(this, color, FShowTransparency, true))
        return;
    // Kept even without a selection: the next rule placed takes this colour.
    FCurrent.FColor32 = color;
    prvColor->SetColor(QColor(RedComponent(color), GreenComponent(color), BlueComponent(color)));
    prvColor->SetOpacity(AlphaComponent(color) * 100 / 255);
    const QList<int> rows = SelectedRows();
    for (int row : rows) {
        FRules.GetItem(row).FColor32 = color;
        lstRules->item(row)->setText(FRules.GetItem(row).ToString());
        // The delegate paints the row's swatch from this number, so it changes along with the
        // rule.
        lstRules->item(row)->setData(Qt::UserRole, Raw(color));
    }
    PlaceShape();
    if (!rows.isEmpty())
        Redraw();
}

void TfrmSemioReplaceColorPicker::RemoveSelected()
{
    const QList<int> rows = SelectedRows();
    if (rows.isEmpty())
        return;
    // From the last row to the first, since a deletion moves the rows after it: with rows 1 and 3,
    // deleting 1 first would turn 3 into 2.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        FRules.Delete(*it);
    RefreshList(FRules.Count() - 1);
    Redraw();
}

void TfrmSemioReplaceColorPicker::ResetAll()
{
    FRules.Clear();
    RefreshList(-1);
    Redraw();
}

void TfrmSemioReplaceColorPicker::Move(int to)
{
    const QList<int> rows = SelectedRows();
    // Moves only a single selected row, and ignores targets off either end; moving up from row 0
    // asks for -1 and ends here.
    if (rows.size() != 1 || to < 0 || to >= FRules.Count() || to == rows.first())
        return;
    // Reorders through the text form, with one line for each rule. Moving row 0 of A, B, C to 2
    // leaves B, C after takeAt, and the insert at 2 gives B, C, A. SetAsString replaces the rules,
    // so the list is rebuilt too.
    QStringList lines = FRules.AsString().split(u'\n');
    const QString moved = lines.takeAt(rows.first());
    lines.insert(to, moved);
    FRules.SetAsString(lines.join(u'\n'));
    RefreshList(to);
    Redraw();
}

void TfrmSemioReplaceColorPicker::UpdateButtons()
{
    const QList<int> rows = SelectedRows();
    const bool single = rows.size() == 1;
    btnRemove->setEnabled(!rows.isEmpty());
    // Up and Top need a row above, Down and Bottom a row below; the same limits hold in Move.
    btnTop->setEnabled(single && rows.first() > 0);
    btnUp->setEnabled(single && rows.first() > 0);
    btnDown->setEnabled(single && rows.first() < FRules.Count() - 1);
    btnBottom->setEnabled(single && rows.first() < FRules.Count() - 1);
}

void TfrmSemioReplaceColorPicker::keyPressEvent(QKeyEvent* event)
{
    // Delete removes rules only while the list has the focus; elsewhere the key takes its usual
    // way.
    if (event->key() == Qt::Key_Delete && lstRules->hasFocus()) {
        RemoveSelected();
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---- the editable shape ------------------------------------------------------------------------

void TfrmSemioReplaceColorPicker::ShowShape(int row)
{
    // The designer holds the mouse while a shape is dragged; the shape stays until the release.
    if (FDesigner && FDesigner->DragState() != DragStateNone)
        return;
    // There is at most one shape and one designer, so the old pair goes before a new one is added.
    RemoveShape();
    if (row < 0 || row >= FRules.Count())
        return;
    TLayerCollection& layers = imgPicture->Layers();
    const TSemioReplaceColorInfoItem& rule = FRules.GetItem(row);
    switch (rule.FSemioReplaceType) {
    case prRect:
        FShape = &layers.Add<TDrawObjRectangle>();
        break;
    case prEllipse:
        FShape = &layers.Add<TDrawObjEllipse>();
        break;
    // A colour replacement has only a starting pixel, so it shares the dot with prPoint;
    // PlaceShape tells them apart by the radius.
    case prColor:
    case prPoint:
        FShape = &layers.Add<TDrawObjPoint>();
        break;
    }
    // Set before PlaceShape, which finds the rule through this row and does nothing while it is
    // -1.
    FShapeRow = row;
    FShape->SetBorderWidth(0);
    PlaceShape();
    FDesigner = &layers.Add<TDesignerLayer>();
    FDesigner->SetChildLayer(FShape);
    // A drag runs ShapeGrabbed once, then ShapeMoving or ShapeResized for each step, then
    // ShapeReleased. The moving step depends on the places that the grab recorded.
    FDesigner->OnMouseDown = [this](TCustomLayer&, const TLayerMouseEvent&) { ShapeGrabbed(); };
    FDesigner->OnMoving = [this](TDesignerLayer&, const QRectF&, QRectF& newLocation, int,
                              Qt::KeyboardModifiers) { ShapeMoving(newLocation); };
    FDesigner->OnButtonMoving = [this](TDesignerLayer&) { ShapeResized(); };
    FDesigner->OnMouseUp = [this](TCustomLayer&, const TLayerMouseEvent&) { ShapeReleased(); };
}

// Copies the rule's colour, place and size to the shape. Safe to call with no shape, or with a row
// that no longer exists: both return early.
void TfrmSemioReplaceColorPicker::PlaceShape()
{
    if (!FShape || FShapeRow < 0 || FShapeRow >= FRules.Count())
        return;
    const TSemioReplaceColorInfoItem& rule = FRules.GetItem(FShapeRow);
    const QPointF at(rule.FLocation);
    FShape->BeginUpdate();
    FShape->SetFillColor(rule.FColor32);
    FShape->SetBorderColor(rule.FColor32);
    if (auto* dot = dynamic_cast<TDrawObjPoint*>(FShape)) {
        // A flood fill's seed is one pixel; a dot has its radius.
        dot->SetRadius(rule.FSemioReplaceType == prPoint ? std::max(1, rule.FSize.x()) : 1);
        dot->Position(at);
    } else if (auto* box = dynamic_cast<TDrawObjTextBase*>(FShape)) {
        // A width or height of 0 is shown as one pixel so that there is still a shape to grab; the
        // rule itself keeps its 0.
        box->Position(
            QRectF(at, QSizeF(std::max(1, rule.FSize.x()), std::max(1, rule.FSize.y()))), 0);
    }
    FShape->EndUpdate();
}

void TfrmSemioReplaceColorPicker::RemoveShape()
{
    TLayerCollection& layers = imgPicture->Layers();
    if (FDesigner) {
        // The designer lets go of the shape and is deleted first, so it never refers to a deleted
        // layer. The collection owns both layers, and the pointers here are cleared as soon as
        // theirs are deleted.
        FDesigner->SetChildLayer(nullptr);
        layers.Delete(layers.IndexOf(*FDesigner));
        FDesigner = nullptr;
    }
    if (FShape) {
        layers.Delete(layers.IndexOf(*FShape));
        FShape = nullptr;
    }
    FShapeRow = -1;
    FGrabbed.clear();
}

// Records where the shape and each affected rule stand as the drag begins. A press that starts no
// drag leaves FGrabbed empty, and ShapeMoving then does nothing.
void TfrmSemioReplaceColorPicker::ShapeGrabbed()
{
    FGrabbed.clear();
    if (!FShape || FDesigner->DragState() == DragStateNone)
        return;
    FGrabbedShapeAt = FShape->Location().topLeft();
    QList<int> rows = SelectedRows();
    // The shape's own rule always takes part, even if its row is not selected.
    if (!rows.contains(FShapeRow))
        rows.append(FShapeRow);
    for (int row : rows)
        FGrabbed.emplace_back(row, FRules.GetItem(row).FLocation);
}

void TfrmSemioReplaceColorPicker::ShapeMoving(QRectF& newLocation)
{
    if (FGrabbed.empty())
        return;
    // The way the pointer went, cut so that the shape's own rule stays on the picture; every
    // selected rule moves that way and never below 0.
    const QPointF way = newLocation.topLeft() - FGrabbedShapeAt;
    // Measured from the grab and not from the last step, so rounding and cutting do not add up
    // over a long drag.
    QPoint delta(qRound(way.x()), qRound(way.y()));
    // With the shape's rule at x = 270 and the pointer 30 to the right, 300 is cut to 282 and the
    // way becomes 12. A second rule at 100 then goes to 112, not 130.
    for (const auto& [row, from] : FGrabbed)
        if (row == FShapeRow)
            delta = QPoint(ClampToPicture(from.x() + delta.x()) - from.x(),
                ClampToPicture(from.y() + delta.y()) - from.y());
    for (const auto& [row, from] : FGrabbed) {
        FRules.GetItem(row).FLocation
            = QPoint(ClampToPicture(from.x() + delta.x()), ClampToPicture(from.y() + delta.y()));
        ShowRuleText(row);
    }
    // Handed back to the designer, so the shape stops at the edge together with its rule.
    newLocation.moveTopLeft(FGrabbedShapeAt + QPointF(delta));
    FCurrent.FLocation = FRules.GetItem(FShapeRow).FLocation;
    // Mouse steps come faster than the picture can be rebuilt, so the redraw is only requested
    // here and paced by FDragRedraw.
    FDragRedraw->Due();
}

void TfrmSemioReplaceColorPicker::ShapeResized()
{
    auto* box = dynamic_cast<TDrawObjTextBase*>(FShape);
    // A dot is not a TDrawObjTextBase, so the cast gives null and its size is changed only through
    // the spin box.
    if (!box || FShapeRow < 0)
        return;
    // The shape's rectangle cut to the picture.
    const TArrayOfFloatPoint corners = box->ControlBtnsAsFloat();
    if (corners.size() != 2)
        return;
    // Dragging a handle past the opposite side swaps the corners; normalized puts left before
    // right again.
    const QRectF r = QRectF(corners[0], corners[1]).normalized();
    const int left = std::clamp(qRound(r.left()), 0, PictureSize - 1);
    const int top = std::clamp(qRound(r.top()), 0, PictureSize - 1);
    // The right edge is cut first, then the left is taken off: from 200 to 300 leaves 283 - 200 =
    // 83, and from -10 to 50 starts at 0 with a width of 50.
    const int width = std::clamp(std::min(qRound(r.right()), PictureSize) - left, 0, PictureSize);
    const int height = std::clamp(std::min(qRound(r.bottom()), PictureSize) - top, 0, PictureSize);
    QList<int> rows = SelectedRows();
    if (!rows.contains(FShapeRow))
        rows.append(FShapeRow);
    // All selected rectangles and ellipses take the same place and size as the shape; dots and
    // colour replacements in the selection stay as they are.
    for (int row : rows) {
        TSemioReplaceColorInfoItem& rule = FRules.GetItem(row);
        if (rule.FSemioReplaceType != prRect && rule.FSemioReplaceType != prEllipse)
            continue;
        rule.FLocation = QPoint(left, top);
        rule.FSize = QPoint(width, height);
        ShowRuleText(row);
    }
    FCurrent.FLocation = QPoint(left, top);
    FCurrent.FSize = QPoint(width, height);
    // Otherwise setting the width would run ValueChanged while edtSizeY still holds the old
    // height, and that height would go into the rules.
    FIgnoreChanges = true;
    edtSizeX->setValue(width);
    edtSizeY->setValue(height);
    FIgnoreChanges = false;
    FDragRedraw->Due();
}

void TfrmSemioReplaceColorPicker::ShapeReleased()
{
    FGrabbed.clear();
    // The shape shows the rule as it was stored: cut to the picture.
    PlaceShape();
    // A redraw still waiting for its turn is done now, so the picture shows the final place when
    // the drag ends.
    if (FDragRedraw->Pending())
        FDragRedraw->Now();
}

void TfrmSemioReplaceColorPicker::ShowRuleText(int row)
{
    // The list box may have no such row, in which case item gives null.
    if (QListWidgetItem* item = lstRules->item(row))
        item->setText(FRules.GetItem(row).ToString());
}

void TfrmSemioReplaceColorPicker::CreateCustomSemio()
{
    const auto& create = ItemDialogServices().NewCustomSemioFromBitmap;
    if (!create)
        return;
    // The creator is a window of its own; the rules placed so far stay with the item.
    const QImage picture = ShownPicture();
    accept();
    // The dialog has just been accepted, so its parent serves as the owner of what opens next.
    create(parentWidget(), picture, FTitle, FCategories);
}

bool ExecuteReplaceColorPicker(QWidget* owner, const QImage& picture, QString& rules,
    bool showTransparency, const QString& title, const QString& categories)
{
    TfrmSemioReplaceColorPicker dialog(owner);
    dialog.SetSemioInfo(title, categories);
    dialog.SetShowTransparency(showTransparency);
    dialog.SetPicture(picture);
    dialog.SetRules(rules);
    // On cancel the caller's rules stay as they were; the dialog edited its own copy.
    if (ExecDialog(dialog) != QDialog::Accepted)
        return false;
    rules = dialog.Rules();
    return true;
}

bool EditReplaceColorInfo(QWidget* owner, const QImage& picture, QString& extraInfo,
    QString& extraInfoEx, bool showTransparency, const QString& title, const QString& categories)
{
    QString rules;
    (void)TSemioSheetItem::SemioGetBeforeColorize(extraInfo, extraInfoEx, rules);
    // Both item strings are written only after OK, with piReplaceColors stored beside the rules to
    // say which kind of colouring they are.
    if (!ExecuteReplaceColorPicker(owner, picture, rules, showTransparency, title, categories))
        return false;
    TSemioSheetItem::SemioSetBeforeColorize(extraInfo, extraInfoEx, piReplaceColors, rules);
    return true;
}
