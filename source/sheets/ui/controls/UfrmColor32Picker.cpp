/*
 * Lets the user pick one colour, or edit a list of colours, with a hue/saturation plane, a
 * lightness bar, opacity sliders and combo boxes. The picker and the opacity slider hold the
 * colour being edited; in list mode it belongs to the entry at FSelectedIndex and is written into
 * that entry's hex text, which is what the caller gets back. Changes made by code run under
 * FUpdatingNow, so that the widgets' signals are not taken for user edits. The Show... options
 * have to be set before the colours, and closing the dialog writes the last edit back before the
 * result is read.
 */
#include "source/sheets/ui/controls/UfrmColor32Picker.h"

#include "source/sheets/ui/controls/UColorBoxColors.h"

#include "platform/i18n/Gettext.h"
#include "source/db/USettingsDBUser.h"
#include "source/db/USettingsUser.h"
#include "source/foundation/ui/UDialogRunner.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The static lives inside the function, so it is constructed on first use and can be set from any
// other unit's start-up code.
TColorListSelection& ColorListSelection()
{
    static TColorListSelection selection;
    return selection;
}

constexpr int BarWidth = 16;
constexpr int BarGap = 6;
constexpr int ItemHeight = 16;

QColor RgbOf(TColor32 color)
{
    return QColor(RedComponent(color), GreenComponent(color), BlueComponent(color));
}

// The clamp comes before the narrowing cast, which would otherwise wrap: an alpha of 256 would
// turn into 0.
TColor32 WithAlpha(const QColor& rgb, int alpha)
{
    return Color32(std::uint8_t(rgb.red()), std::uint8_t(rgb.green()), std::uint8_t(rgb.blue()),
        std::uint8_t(std::clamp(alpha, 0, 255)));
}

// The history holds the colour without its alpha, converted by ColorFromRGB; FillHistory converts
// it back with ColorToColor32.
void AddToHistory(const QColor& rgb)
{
    SettingsUserInstance().AddColorHistory(
        std::uint32_t(Raw(ColorFromRGB(
            std::uint8_t(rgb.red()), std::uint8_t(rgb.green()), std::uint8_t(rgb.blue())))),
        false);
}

// Integer division rounds down: 128 gives 50, 254 gives 99, and only 255 gives 100.
int OpacityPercent(int alpha)
{
    return alpha * 100 / 255;
}

// List entries: the whole cell in the entry's colour; the selected one framed white, then black.
class TColorEntryDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
        const QModelIndex& index) const override
    {
        // The text decides the colour, so a cell follows its caption at once; the value in
        // UserRole is used only while the text cannot be read as hex.
        const TColor32 color = HexToColor32(index.data(Qt::DisplayRole).toString(),
            Color32FromRaw(index.data(Qt::UserRole).toUInt()));
        painter->fillRect(option.rect, RgbOf(color));
        if (option.state & QStyle::State_Selected) {
            // Three fills on top of each other make the frame: each inset of 2 leaves a ring of
            // the fill before it, so a cell 24 high keeps 16 pixels of its own colour.
            painter->fillRect(option.rect.adjusted(0, 0, 0, 0), Qt::white);
            painter->fillRect(option.rect.adjusted(2, 2, -2, -2), Qt::black);
            painter->fillRect(option.rect.adjusted(4, 4, -4, -4), RgbOf(color));
        }
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return { 48, 24 };
    }
};

} // namespace

void SetColorListSelection(TColorListSelection selection)
{
    // An empty selection removes the hook; SelectFromColorList then answers false and
    // ShowColorListButton keeps the button hidden.
    ColorListSelection() = std::move(selection);
}

bool SelectFromColorList(QWidget* owner, TColor32& color)
{
    const TColorListSelection& selection = ColorListSelection();
    return selection && selection(owner, color);
}

// The button box is owned by the dialog. Both buttons end in QDialog::accept or reject, which call
// the virtual done(), so a dialog that overrides done() can finish its work there.
void AddOkCancelButtons(QDialog& dialog, QBoxLayout& layout)
{
    auto* buttons = new QDialogButtonBox(&dialog);
    auto* ok = buttons->addButton(_("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setDefault(true);
    buttons->addButton(_("Cancel"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("btnCancel"));
    layout.addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
}

QString Color32ToHex(TColor32 color)
{
    // Leading zeros are needed because the texts are compared and cut by position: the raw value
    // 00FF0000 would otherwise come out as "FF0000", without its alpha digits.
    return QString::number(Raw(color), 16).toUpper().rightJustified(8, u'0');
}

// Returns the fallback for text that is empty, signed, not hex or longer than 8 characters.
// Shorter text fills the low digits, so "FF0000" is read as 00FF0000, with alpha 0.
TColor32 HexToColor32(const QString& text, TColor32 fallback)
{
    bool ok = false;
    const QString trimmed = text.trimmed();
    const qulonglong value = trimmed.toULongLong(&ok, 16);
    // The length limit keeps the value within 32 bits, so the cast below loses nothing. Signs are
    // tested separately because the number parser itself accepts them.
    if (!ok || trimmed.isEmpty() || trimmed.size() > 8 || trimmed.startsWith(u'-')
        || trimmed.startsWith(u'+'))
        return fallback;
    return Color32FromRaw(std::uint32_t(value));
}

// ---- TSLHColorPicker ------------------------------------------------------------------------

TSLHColorPicker::TSLHColorPicker(QWidget* parent)
    : QWidget(parent)
{
    setMinimumSize(220, 140);
    // Without tracking, move events come only while a button is held, and the colour under the
    // cursor could not be followed.
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
}

// The plane takes what the bar and the gap leave: a widget 220 wide has a plane of 198 pixels and
// a bar starting at x 204. The minimum of 1 keeps the divisions by the plane's width valid.
QRect TSLHColorPicker::PlaneRect() const
{
    return { 0, 0, std::max(1, width() - BarWidth - BarGap), height() };
}

QRect TSLHColorPicker::BarRect() const
{
    return { width() - BarWidth, 0, BarWidth, height() };
}

// Sets the colour from code without calling OnChange, so a caller that wants the change handled
// has to do that itself, as HistorySelected does.
void TSLHColorPicker::SetSelectedColor(const QColor& color)
{
    FColor = color.toRgb();
    // Greys have no hue and report -1; the former hue is kept so that the marker stays in place
    // and the hue is there again once saturation is raised.
    if (FColor.hslHueF() >= 0)
        FHue = FColor.hslHueF();
    FSaturation = FColor.hslSaturationF();
    FLightness = FColor.lightnessF();
    update();
}

// Answers the colour a pick at this point would give, without changing the state. The split
// between plane and bar and the formulas have to match PickAt, or the cursor preview would differ
// from the picked colour.
QColor TSLHColorPicker::ColorAt(QPoint point) const
{
    const QRect plane = PlaneRect();
    // right() is the last column inside the plane, hence the + 1. The gap is shared between both
    // sides: at a width of 220, x up to 200 counts as plane and the rest as bar.
    if (point.x() < plane.right() + 1 + BarGap / 2) {
        // Points outside the widget occur while dragging, so both values are clamped. Hue stops
        // short of 1.0, which would be the same red as 0.
        const double hue = std::clamp(double(point.x()) / plane.width(), 0.0, 0.9999);
        const double sat = std::clamp(1.0 - double(point.y()) / plane.height(), 0.0, 1.0);
        // The plane varies only hue and saturation; the lightness is the one currently selected,
        // although the plane is painted at 0.5.
        return QColor::fromHslF(float(hue), float(sat), float(FLightness)).toRgb();
    }
    const double light = std::clamp(1.0 - double(point.y()) / height(), 0.0, 1.0);
    return QColor::fromHslF(float(FHue), float(FSaturation), float(light)).toRgb();
}

// A pick in the plane leaves the lightness alone, and one in the bar leaves hue and saturation
// alone. The three values are stored apart from FColor, so dragging the bar down to black and up
// again brings back the same colour.
void TSLHColorPicker::PickAt(QPoint point)
{
    const QRect plane = PlaneRect();
    if (point.x() < plane.right() + 1 + BarGap / 2) {
        FHue = std::clamp(double(point.x()) / plane.width(), 0.0, 0.9999);
        FSaturation = std::clamp(1.0 - double(point.y()) / plane.height(), 0.0, 1.0);
    } else
        FLightness = std::clamp(1.0 - double(point.y()) / height(), 0.0, 1.0);
    FColor = QColor::fromHslF(float(FHue), float(FSaturation), float(FLightness)).toRgb();
    update();
    if (OnChange)
        OnChange();
}

void TSLHColorPicker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect plane = PlaneRect();
    QImage image(plane.size(), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const float sat = 1.0f - float(y) / float(image.height());
        for (int x = 0; x < image.width(); ++x)
            line[x] = QColor::fromHslF(float(x) / float(image.width()) * 0.9999f, sat, 0.5f).rgb();
    }
    painter.drawImage(plane.topLeft(), image);
    const QRect bar = BarRect();
    QLinearGradient gradient(bar.topLeft(), bar.bottomLeft());
    gradient.setColorAt(0, Qt::white);
    // White, the pure colour and black stand at lightness 1, 0.5 and 0, the same scale from top to
    // bottom that PickAt reads from the bar.
    gradient.setColorAt(0.5, QColor::fromHslF(float(FHue), float(FSaturation), 0.5f));
    gradient.setColorAt(1, Qt::black);
    painter.fillRect(bar, gradient);
    // Markers of the current hue/saturation and lightness.
    painter.setPen(Qt::black);
    // The markers invert the formulas of PickAt: in a widget 140 high, lightness 0.5 is drawn at y
    // 70.
    const QPoint mark(int(FHue * plane.width()), int((1 - FSaturation) * plane.height()));
    painter.drawEllipse(mark, 4, 4);
    const int y = int((1 - FLightness) * height());
    painter.drawRect(bar.left(), y - 1, bar.width() - 1, 2);
}

void TSLHColorPicker::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        PickAt(event->position().toPoint());
}

void TSLHColorPicker::mouseMoveEvent(QMouseEvent* event)
{
    // A move event has no button of its own, so the held buttons are tested. The pick comes first
    // because ColorAt uses the state that it changes.
    if (event->buttons() & Qt::LeftButton)
        PickAt(event->position().toPoint());
    if (OnCursorColor)
        OnCursorColor(ColorAt(event->position().toPoint()));
}

// ---- TColorPreview --------------------------------------------------------------------------

TColorPreview::TColorPreview(QWidget* parent)
    : QWidget(parent)
{
    setMinimumSize(60, 40);
}

void TColorPreview::SetColor(const QColor& color)
{
    FColor = color;
    update();
}

void TColorPreview::SetOpacity(int percent)
{
    // The opacity is a percentage, not an alpha value; the clamp keeps the alpha set in paintEvent
    // between 0 and 1.
    FOpacity = std::clamp(percent, 0, 100);
    update();
}

void TColorPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    constexpr int cell = 6;
    for (int y = 0; y < height(); y += cell)
        for (int x = 0; x < width(); x += cell)
            painter.fillRect(
                x, y, cell, cell, ((x + y) / cell) % 2 ? QColor(204, 204, 204) : Qt::white);
    // The colour is laid over the checkerboard, which shows through in proportion to the missing
    // opacity.
    QColor color = FColor;
    color.setAlphaF(float(FOpacity) / 100.0f);
    painter.fillRect(rect(), color);
    painter.setPen(Qt::gray);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// ---- TfrmColor32Picker ----------------------------------------------------------------------

TfrmColor32Picker::TfrmColor32Picker(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmColor32Picker"));
    setWindowTitle(_("Select a Color"));

    auto* layout = new QHBoxLayout(this);
    pnlColorList = new QWidget(this);
    pnlColorList->setObjectName(QStringLiteral("pnlColorList"));
    auto* listLayout = new QVBoxLayout(pnlColorList);
    listLayout->setContentsMargins(0, 0, 0, 0);
    lvColors = new QListWidget(pnlColorList);
    lvColors->setObjectName(QStringLiteral("lvColors"));
    lvColors->setItemDelegate(new TColorEntryDelegate(lvColors));
    lvColors->setDragDropMode(QAbstractItemView::InternalMove);
    lvColors->setDefaultDropAction(Qt::MoveAction);
    lvColors->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    lvColors->setFixedWidth(80);
    btnAdd = new QPushButton(_("Add"), pnlColorList);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnDelete = new QPushButton(_("Delete"), pnlColorList);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    listLayout->addWidget(lvColors);
    listLayout->addWidget(btnAdd);
    listLayout->addWidget(btnDelete);
    layout->addWidget(pnlColorList);
    // The list stays hidden unless ShowColorList asks for it.
    pnlColorList->hide();

    auto* main = new QVBoxLayout;
    layout->addLayout(main);
    pkrColor = new TSLHColorPicker(this);
    pkrColor->setObjectName(QStringLiteral("pkrColor"));
    main->addWidget(pkrColor, 1);

    auto* grid = new QGridLayout;
    main->addLayout(grid);
    grid->addWidget(new QLabel(_("Selected Color"), this), 0, 0);
    grid->addWidget(new QLabel(_("Color Under Cursor"), this), 0, 1);
    prvSelected = new TColorPreview(this);
    prvSelected->setObjectName(QStringLiteral("prvSelected"));
    prvCursor = new TColorPreview(this);
    prvCursor->setObjectName(QStringLiteral("prvCursor"));
    grid->addWidget(prvSelected, 1, 0);
    grid->addWidget(prvCursor, 1, 1);

    pnlOpacity = new QWidget(this);
    pnlOpacity->setObjectName(QStringLiteral("pnlOpacity"));
    auto* opacityLayout = new QGridLayout(pnlOpacity);
    opacityLayout->setContentsMargins(0, 0, 0, 0);
    tbOpacity = new QSlider(Qt::Horizontal, pnlOpacity);
    tbOpacity->setObjectName(QStringLiteral("tbOpacity"));
    tbOpacityCursor = new QSlider(Qt::Horizontal, pnlOpacity);
    tbOpacityCursor->setObjectName(QStringLiteral("tbOpacityCursor"));
    for (QSlider* bar : { tbOpacity, tbOpacityCursor }) {
        bar->setRange(0, 255);
        bar->setValue(255);
    }
    opacityLayout->addWidget(new QLabel(_("Opacity"), pnlOpacity), 0, 0);
    opacityLayout->addWidget(tbOpacity, 1, 0);
    opacityLayout->addWidget(tbOpacityCursor, 1, 1);
    main->addWidget(pnlOpacity);

    auto* choices = new QHBoxLayout;
    main->addLayout(choices);
    cbxColors = new QComboBox(this);
    cbxColors->setObjectName(QStringLiteral("cbxColors"));
    ColorBoxColorsInstance().HandleControl(*cbxColors);
    cbxColors->setCurrentIndex(-1);
    cbxHistory = new QComboBox(this);
    cbxHistory->setObjectName(QStringLiteral("cbxHistory"));
    btnSelect = new QPushButton(_("Select..."), this);
    btnSelect->setObjectName(QStringLiteral("btnSelect"));
    btnSelect->hide();
    choices->addWidget(cbxColors, 1);
    choices->addWidget(cbxHistory, 1);
    choices->addWidget(btnSelect);
    for (QComboBox* box : { cbxColors, cbxHistory })
        box->setIconSize(QSize(ItemHeight, ItemHeight));

    AddOkCancelButtons(*this, *main);

    // The handlers use widgets from all over the dialog, so they are connected only after
    // everything has been created and given its first values.
    pkrColor->OnChange = [this] { PickerChanged(); };
    pkrColor->OnCursorColor = [this](QColor color) { prvCursor->SetColor(color); };
    connect(tbOpacity, &QSlider::valueChanged, this, &TfrmColor32Picker::OpacityChanged);
    connect(
        tbOpacityCursor, &QSlider::valueChanged, this, &TfrmColor32Picker::CursorOpacityChanged);
    // activated is sent only for a choice by the user, so SetSelectedColor can change the current
    // index without ending up in PickListSelected.
    connect(cbxColors, &QComboBox::activated, this, &TfrmColor32Picker::PickListSelected);
    connect(cbxHistory, &QComboBox::activated, this, &TfrmColor32Picker::HistorySelected);
    connect(btnSelect, &QPushButton::clicked, this, &TfrmColor32Picker::SelectFromColorList);
    connect(btnAdd, &QPushButton::clicked, this, &TfrmColor32Picker::AddEntry);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmColor32Picker::DeleteEntry);
    connect(lvColors, &QListWidget::itemChanged, this, &TfrmColor32Picker::EntryEdited);
    connect(lvColors, &QListWidget::itemSelectionChanged, this,
        &TfrmColor32Picker::ListSelectionChanged);
    connect(lvColors->model(), &QAbstractItemModel::rowsMoved, this, [this] {
        // A drag changed the order: the edited entry is where the selection now is.
        const auto selected = lvColors->selectedItems();
        // Without this, the next write-back would go to whichever entry has moved into the old
        // row.
        FSelectedIndex = selected.isEmpty() ? -1 : lvColors->row(selected.first());
        ChangeList();
    });
    UpdateButtons();
}

bool TfrmColor32Picker::Execute(
    QWidget* parent, TColor32& color, bool showTransparency, bool showColorListButton)
{
    TfrmColor32Picker dialog(parent);
    // The options come first because SetSelectedColor reads FShowTransparency to decide whether
    // the alpha counts. On Cancel the caller's colour is not touched.
    dialog.ShowTransparency(showTransparency);
    dialog.ShowColorListButton(showColorListButton);
    dialog.SetSelectedColor(color);
    if (ExecDialog(dialog) != QDialog::Accepted)
        return false;
    color = dialog.GetSelectedColor();
    return true;
}

// Edits go into the dialog's own entries while it is open, and the caller's array is replaced only
// on OK. An empty array gets one red entry when the dialog is shown.
bool TfrmColor32Picker::Execute(
    QWidget* parent, TArrayOfColor32& colors, bool showTransparency, bool showColorListButton)
{
    TfrmColor32Picker dialog(parent);
    dialog.ShowTransparency(showTransparency);
    dialog.ShowColorListButton(showColorListButton);
    dialog.ShowColorList(true);
    dialog.SetSelectedColors(colors);
    if (ExecDialog(dialog) != QDialog::Accepted)
        return false;
    colors = dialog.GetSelectedColors();
    return true;
}

// Loads a colour into the controls but not into the list entry, which SelectListIndex or
// UpdateSelectedEntry writes. With transparency off the alpha is taken as 255.
void TfrmColor32Picker::SetSelectedColor(TColor32 color)
{
    FUpdatingNow = true;
    const int alpha = FShowTransparency ? AlphaComponent(color) : 255;
    const QColor rgb = RgbOf(color);
    pkrColor->SetSelectedColor(rgb);
    prvSelected->SetColor(rgb);
    tbOpacity->setValue(alpha);
    tbOpacityCursor->setValue(alpha);
    // OpacityChanged returns early while FUpdatingNow is set, so the preview's opacity has to be
    // set here; the cursor preview follows its slider by itself.
    prvSelected->SetOpacity(OpacityPercent(alpha));
    const int pick = TColorBoxColors::IndexOfColor(*cbxColors, color);
    if (pick >= 0)
        cbxColors->setCurrentIndex(pick);
    AddToHistory(rgb);
    // The flag is cleared, not restored, so a caller that still needs it has to set it again, as
    // EntryEdited does.
    FUpdatingNow = false;
}

// Not a plain getter: each call also records the colour in the user's history.
TColor32 TfrmColor32Picker::GetSelectedColor()
{
    const QColor rgb = pkrColor->SelectedColor();
    AddToHistory(rgb);
    return WithAlpha(rgb, FShowTransparency ? tbOpacity->value() : 255);
}

void TfrmColor32Picker::SetSelectedColors(const TArrayOfColor32& colors)
{
    // Clearing and filling the list send selection and item signals, which would otherwise write
    // the edited colour into rows that are being replaced.
    FUpdatingNow = true;
    lvColors->clear();
    for (TColor32 color : colors) {
        auto* item = new QListWidgetItem(Color32ToHex(color), lvColors);
        // UserRole keeps the last valid colour, to fall back on when the user types text that is
        // not hex.
        item->setData(Qt::UserRole, Raw(color));
        item->setFlags(item->flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled);
        item->setSizeHint(QSize(48, 24));
    }
    // The rows are new, so no entry counts as edited; the caller selects one afterwards if it
    // wants to.
    FSelectedIndex = -1;
    FUpdatingNow = false;
    UpdateButtons();
}

TArrayOfColor32 TfrmColor32Picker::GetSelectedColors() const
{
    TArrayOfColor32 colors;
    // The texts are the result, so the entry being edited has to be written back first; done()
    // sees to that before Execute reads the list.
    for (int i = 0; i < lvColors->count(); ++i)
        colors.push_back(HexToColor32(lvColors->item(i)->text()));
    return colors;
}

void TfrmColor32Picker::ShowColorList(bool show)
{
    FShowColorList = show;
    pnlColorList->setVisible(show);
}

void TfrmColor32Picker::ShowTransparency(bool show)
{
    FShowTransparency = show;
    pnlOpacity->setVisible(show);
    if (!show) {
        // With the sliders at full, both previews are drawn opaque.
        tbOpacity->setValue(255);
        tbOpacityCursor->setValue(255);
    }
}

void TfrmColor32Picker::ShowColorListButton(bool show)
{
    // The hook is looked up at this moment, so it has to be registered before the call for the
    // button to appear.
    btnSelect->setVisible(show && ColorListSelection());
}

// Changes an entry's text together with its fallback colour, and does nothing for a missing row or
// an unchanged text.
void TfrmColor32Picker::SetCaption(int index, const QString& caption)
{
    QListWidgetItem* item = lvColors->item(index);
    if (!item || item->text() == caption)
        return;
    // Both setters send itemChanged, which EntryEdited must ignore. The former flag is restored
    // because the caller may itself be in the middle of an update.
    const bool updating = FUpdatingNow;
    FUpdatingNow = true;
    item->setText(caption);
    item->setData(Qt::UserRole, Raw(HexToColor32(caption)));
    FUpdatingNow = updating;
}

void TfrmColor32Picker::ChangeList()
{
    UpdateButtons();
    if (FOnChangeList)
        FOnChangeList();
}

// Moves the editing from one entry to another; -1 only writes back. Calling it with the current
// index stores the controls' colour in that entry, as PickListSelected does.
void TfrmColor32Picker::SelectListIndex(int index)
{
    // The old entry is written before the new one is loaded, because loading overwrites the
    // controls. If entry 0 was "FFFF0000" and the picker is now at opaque blue, it becomes
    // "FF0000FF" and the change is reported; an equal text is left alone and reports nothing.
    if (FSelectedIndex >= 0 && FSelectedIndex < lvColors->count()) {
        const QString hex = Color32ToHex(GetSelectedColor());
        if (lvColors->item(FSelectedIndex)->text() != hex) {
            SetCaption(FSelectedIndex, hex);
            ChangeList();
        }
    }
    FSelectedIndex = index;
    if (index >= 0 && index < lvColors->count())
        SetSelectedColor(HexToColor32(lvColors->item(index)->text()));
    UpdateButtons();
}

void TfrmColor32Picker::UpdateSelectedEntry()
{
    // Keeps the selected entry's cell in step during a drag in the picker or on the slider;
    // without a list there is nothing to write.
    if (FShowColorList && FSelectedIndex >= 0 && FSelectedIndex < lvColors->count())
        SetCaption(FSelectedIndex, Color32ToHex(GetSelectedColor()));
}

void TfrmColor32Picker::PickerChanged()
{
    if (FUpdatingNow)
        return;
    prvSelected->SetColor(pkrColor->SelectedColor());
    UpdateSelectedEntry();
    ChangeList();
}

void TfrmColor32Picker::OpacityChanged(int position)
{
    if (FUpdatingNow)
        return;
    prvSelected->SetOpacity(OpacityPercent(position));
    UpdateSelectedEntry();
    ChangeList();
}

void TfrmColor32Picker::CursorOpacityChanged(int position)
{
    // There is no FUpdatingNow test here: the cursor preview belongs to no entry, and it has to
    // follow when SetSelectedColor moves the slider.
    prvCursor->SetOpacity(OpacityPercent(position));
}

void TfrmColor32Picker::PickListSelected(int index)
{
    if (index < 0)
        return;
    const TColor32 picked = Color32FromRaw(cbxColors->itemData(index).toUInt());
    const QColor rgb = RgbOf(picked);
    // Only red, green and blue come from the combo box; an opacity already set, say 128, is kept.
    SetSelectedColor(WithAlpha(rgb, FShowTransparency ? tbOpacity->value() : 255));
    SelectListIndex(FSelectedIndex);
}

void TfrmColor32Picker::HistorySelected(int index)
{
    if (index < 0)
        return;
    const TColor32 color = Color32FromRaw(cbxHistory->itemData(index).toUInt());
    // The picker does not report colours set from code, so PickerChanged is called by hand to
    // update the preview and the entry. The opacity stays as it is.
    pkrColor->SetSelectedColor(RgbOf(color));
    PickerChanged();
}

// Inside the class this name hides the free function SelectFromColorList, so the hook is called
// directly. The list entry takes the new colour when it is left or the dialog closes.
void TfrmColor32Picker::SelectFromColorList()
{
    TColor32 color = GetSelectedColor();
    if (ColorListSelection() && ColorListSelection()(this, color))
        SetSelectedColor(color);
}

// Inserts a copy of the selected entry right after it and keeps the original selected: with row 0
// selected, A, B becomes A, A, B. With no selection a red entry is added at the end.
void TfrmColor32Picker::AddEntry()
{
    const int selected = FSelectedIndex;
    const TColor32 color = selected >= 0 && selected < lvColors->count()
        ? HexToColor32(lvColors->item(selected)->text())
        : clRed32;
    TArrayOfColor32 colors = GetSelectedColors();
    if (selected >= 0 && selected < int(colors.size()))
        colors.insert(colors.begin() + selected + 1, color);
    else
        colors.push_back(color);
    FSelectedIndex = -1;
    SetSelectedColors(colors);
    if (selected >= 0)
        lvColors->setCurrentRow(selected);
    ChangeList();
}

void TfrmColor32Picker::DeleteEntry()
{
    const int selected = FSelectedIndex;
    // At least one entry always remains, so a list of one cannot be deleted from.
    if (lvColors->count() < 2 || selected < 0 || selected >= lvColors->count())
        return;
    TArrayOfColor32 colors = GetSelectedColors();
    colors.erase(colors.begin() + selected);
    // With no edited entry, selecting the neighbour below writes nothing back; otherwise it would
    // be given the deleted colour.
    FSelectedIndex = -1;
    SetSelectedColors(colors);
    // The count is already the new one: deleting row 2 of three entries selects row 1, while
    // deleting row 0 selects the entry that moved up.
    lvColors->setCurrentRow(std::min(selected, lvColors->count() - 1));
    ChangeList();
}

// Handles text typed into a cell: readable hex goes to the controls, and anything else brings back
// the entry's last valid colour. Text that is not in the standard form is rewritten by
// SelectListIndex when the entry is left.
void TfrmColor32Picker::EntryEdited(QListWidgetItem* item)
{
    if (FUpdatingNow)
        return;
    const int row = lvColors->row(item);
    const TColor32 old = Color32FromRaw(item->data(Qt::UserRole).toUInt());
    if (row != FSelectedIndex)
        return;
    if (item->text() == Color32ToHex(GetSelectedColor()))
        return;
    const TColor32 typed = HexToColor32(item->text(), old);
    SetSelectedColor(typed);
    // SetSelectedColor has cleared the flag, and setData sends itemChanged again, so it is set
    // once more to keep this method from being re-entered.
    FUpdatingNow = true;
    item->setData(Qt::UserRole, Raw(typed));
    FUpdatingNow = false;
    ChangeList();
}

void TfrmColor32Picker::ListSelectionChanged()
{
    if (FUpdatingNow)
        return;
    const auto selected = lvColors->selectedItems();
    // An empty selection gives -1, which writes the edited colour back and leaves no entry active.
    SelectListIndex(selected.isEmpty() ? -1 : lvColors->row(selected.first()));
}

void TfrmColor32Picker::UpdateButtons()
{
    // The same conditions as in DeleteEntry, so the button is enabled only when a click would have
    // an effect.
    btnDelete->setEnabled(lvColors->count() >= 2 && FSelectedIndex >= 0);
}

void TfrmColor32Picker::FillHistory()
{
    cbxHistory->clear();
    for (const QString& entry : SettingsUserInstance().GetColorHistory()) {
        bool ok = false;
        const uint value = entry.toUInt(&ok, 16);
        // Entries that are not hex numbers are skipped.
        if (!ok)
            continue;
        const TColor32 color = ColorToColor32(ColorFromRaw(std::int32_t(value)));
        QPixmap swatch(ItemHeight, ItemHeight);
        swatch.fill(RgbOf(color));
        // The label leaves out the two alpha digits, so "FFFF0000" is shown as "FF0000";
        // HistorySelected reads the full value from the item's data.
        cbxHistory->addItem(swatch, Color32ToHex(color).mid(2), QVariant::fromValue(Raw(color)));
    }
    // A combo box selects its first item when it is filled; -1 shows that nothing has been chosen
    // yet.
    cbxHistory->setCurrentIndex(-1);
}

void TfrmColor32Picker::showEvent(QShowEvent* event)
{
    // Without an edited entry, selecting row 0 below only loads its colour and does not overwrite
    // it with what the controls hold.
    FSelectedIndex = -1;
    if (FShowColorList) {
        if (lvColors->count() == 0)
            SetSelectedColors({ clRed32 });
        lvColors->setCurrentRow(0);
    }
    // Filled after the selection, whose colour SetSelectedColor has just recorded in the history.
    FillHistory();
    QDialog::showEvent(event);
}

// Runs for OK and Cancel alike, before Execute reads the result.
void TfrmColor32Picker::done(int result)
{
    // Clearing the selection writes the edited colour back into its entry.
    lvColors->clearSelection();
    // Covers the case in which clearing sent no signal because nothing was selected; after a
    // write-back FSelectedIndex is already -1 and the call changes no entry.
    SelectListIndex(-1);
    QDialog::done(result);
}
