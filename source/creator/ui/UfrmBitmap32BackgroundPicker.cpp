/*
 * Lets the user pick points on a picture from which its background is flood filled, with a colour
 * and a tolerance. A press on the image view is mapped to a picture pixel and joins
 * FFillPositions, which the list box repeats row for row. Edits call FlagPreview, which queues one
 * ShowBitmap for all of them, and that redoes the fills starting from FBitmap. Selecting a row
 * runs a timer that shrinks a red circle around its point. The caller's values change only when
 * the dialog is accepted.
 */
#include "source/creator/ui/UfrmBitmap32BackgroundPicker.h"

#include "platform/i18n/Gettext.h"
#include "source/foundation/graphics/UBitmap32Ops.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/UUtilsWindows.h"
#include "source/sheets/ui/controls/UColorBoxColors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The first circle drawn is 60 - 4 = 56 wide and appears at once; 14 steps of 200 ms later the
// width is 0, so a marker is visible for about 2.8 seconds.
constexpr int MarkerStartSide = 60;
constexpr int MarkerShrink = 4;
constexpr int MarkerStepMs = 200;

} // namespace

// ---- TBackgroundPickerImage -------------------------------------------------------------------

TBackgroundPickerImage::TBackgroundPickerImage(QWidget* parent)
    : QWidget(parent)
{
    setMinimumSize(200, 200);
}

void TBackgroundPickerImage::SetImage(const QImage& image)
{
    FImage = image;
    update();
}

QRectF TBackgroundPickerImage::PictureRect() const
{
    if (FImage.isNull() || width() <= 0 || height() <= 0)
        return {};
    // The smaller ratio fits the whole picture: 100 x 50 in a 400 x 400 widget gets scale min(4,
    // 8) = 4 and becomes 400 x 200 at (0, 100).
    const double scale
        = std::min(double(width()) / FImage.width(), double(height()) / FImage.height());
    const double w = FImage.width() * scale;
    const double h = FImage.height() * scale;
    return QRectF((width() - w) / 2, (height() - h) / 2, w, h);
}

// Undoes the drawing scale, with (-1, -1) for a point outside the picture. For a 100 x 50 picture
// drawn 400 x 200 at (0, 100), the point (10, 102) gives 2.5 and 0.5, hence pixel (2, 0).
QPoint TBackgroundPickerImage::PixelAt(QPointF widgetPoint) const
{
    const QRectF r = PictureRect();
    if (r.isEmpty())
        return { -1, -1 };
    // floor, not a plain cast: a cast would turn -0.5 into 0 and count a press just left of the
    // picture as column 0.
    const double x = std::floor((widgetPoint.x() - r.left()) * FImage.width() / r.width());
    const double y = std::floor((widgetPoint.y() - r.top()) * FImage.height() / r.height());
    if (x < 0 || y < 0 || x >= FImage.width() || y >= FImage.height())
        return { -1, -1 };
    return { int(x), int(y) };
}

// The added half leads to the middle of the pixel: (2, 0) in the example of PixelAt gives (10,
// 102) again.
QPointF TBackgroundPickerImage::WidgetPointOf(QPoint pixel) const
{
    const QRectF r = PictureRect();
    if (r.isEmpty())
        return {};
    return { r.left() + (pixel.x() + 0.5) * r.width() / FImage.width(),
        r.top() + (pixel.y() + 0.5) * r.height() / FImage.height() };
}

void TBackgroundPickerImage::SetMarker(const QRect& marker)
{
    FMarker = marker;
    update();
}

void TBackgroundPickerImage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    if (!FImage.isNull()) {
        // Enlarged pixels stay sharp.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(PictureRect(), FImage);
    }
    // The marker is painted over the picture and never enters FImage.
    if (!FMarker.isEmpty()) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(Qt::red, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(FMarker);
    }
}

void TBackgroundPickerImage::mousePressEvent(QMouseEvent* event)
{
    if (OnPress)
        OnPress(event->position());
}

// ---- TfrmBitmap32BackgroundPicker -------------------------------------------------------------

TfrmBitmap32BackgroundPicker::TfrmBitmap32BackgroundPicker(QWidget* owner, const TBitmap32& picture)
    : QDialog(owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    FBitmap.Assign(picture);
    setObjectName(QStringLiteral("frmBitmap32BackgroundPicker"));
    ApplyBiDiMode(*this);
    setWindowTitle(_("Background Picker"));
    setSizeGripEnabled(true);
    setMinimumSize(550, 350);

    FImageView = new TBackgroundPickerImage(this);
    FImageView->OnPress = [this](QPointF p) { ImagePressed(p); };

    chkTransparent = new QCheckBox(_("Transparent Background"), this);
    cmbColor = new QComboBox(this);
    ColorBoxColorsInstance().HandleControl(*cmbColor, TColorBoxColors::cbCustomColor);
    cmbColor->setIconSize(QSize(16, 16));
    auto* lblTolerance = new QLabel(_("Color Tolerance"), this);
    edtTolerance = new QSpinBox(this);
    edtTolerance->setRange(0, 255);
    edtTolerance->setValue(0);
    auto* lblFill = new QLabel(_("Fill positions"), this);
    lbFillPositions = new QListWidget(this);
    QFont bold(QStringLiteral("Arial"));
    bold.setBold(true);
    btnRemove = new QPushButton(QStringLiteral("-"), this);
    btnRemove->setToolTip(_("Select and remove a fill point from the list"));
    btnRemove->setFont(bold);
    btnRemove->setFixedWidth(28);
    btnReset = new QPushButton(QStringLiteral("R"), this);
    btnReset->setToolTip(_("Reset all fill positions"));
    btnReset->setFont(bold);
    btnReset->setFixedWidth(28);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(_("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(_("Cancel"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);

    auto* right = new QVBoxLayout;
    right->addWidget(chkTransparent);
    right->addWidget(cmbColor);
    right->addWidget(lblTolerance);
    right->addWidget(edtTolerance);
    right->addWidget(lblFill);
    auto* listRow = new QHBoxLayout;
    listRow->addWidget(lbFillPositions, 1);
    auto* listButtons = new QVBoxLayout;
    listButtons->addWidget(btnRemove);
    listButtons->addWidget(btnReset);
    listButtons->addStretch(1);
    listRow->addLayout(listButtons);
    right->addLayout(listRow, 1);
    auto* top = new QHBoxLayout;
    top->addWidget(FImageView, 1);
    top->addLayout(right);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(buttons);

    FMarkerTimer = new QTimer(this);
    FMarkerTimer->setInterval(MarkerStepMs);
    connect(FMarkerTimer, &QTimer::timeout, this, [this] { MarkerStep(); });

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // clicked and activated fire only for user actions, so a setter that changes these controls
    // calls FlagPreview itself.
    connect(chkTransparent, &QCheckBox::clicked, this, [this] { FlagPreview(); });
    connect(cmbColor, &QComboBox::activated, this, [this](int) { FlagPreview(); });
    connect(edtTolerance, &QSpinBox::valueChanged, this, [this] { FlagPreview(); });
    connect(lbFillPositions, &QListWidget::itemSelectionChanged, this, [this] {
        const int row = lbFillPositions->currentRow();
        const bool selected = row >= 0 && !lbFillPositions->selectedItems().isEmpty();
        // The row is used as index into FFillPositions, so list and vector must have the same
        // order. Without a selection, (-1, -1) ends the marker.
        SetCurrentPoint(selected ? FFillPositions[std::size_t(row)] : QPoint(-1, -1));
        UpdateRemoveButton();
    });
    connect(btnRemove, &QPushButton::clicked, this, [this] {
        const int row = lbFillPositions->currentRow();
        if (row < 0 || lbFillPositions->selectedItems().isEmpty()
            || std::size_t(row) >= FFillPositions.size())
            return;
        FFillPositions.erase(FFillPositions.begin() + row);
        FillPositionsToForm();
        FlagPreview();
    });
    connect(btnReset, &QPushButton::clicked, this, [this] {
        FFillPositions.clear();
        FillPositionsToForm();
        FlagPreview();
    });

    resize(650, 420);
    FitButtonFonts(*this);
    UpdateRemoveButton();
    FlagPreview();
}

TfrmBitmap32BackgroundPicker::~TfrmBitmap32BackgroundPicker() = default;

// The colour's own alpha is dropped and the check box decides: red gives 00FF0000 when checked and
// FFFF0000 when not. Without a selected colour it is white.
TColor32 TfrmBitmap32BackgroundPicker::BackgroundColor32() const
{
    const TColor32 color = TColorBoxColors::SelectedColor(*cmbColor).value_or(clWhite32);
    const std::uint32_t rgb = Raw(color) & 0x00FFFFFFu;
    return TColor32 { chkTransparent->isChecked() ? rgb : (rgb | 0xFF000000u) };
}

void TfrmBitmap32BackgroundPicker::SetBackgroundColor32(TColor32 value)
{
    TColorBoxColors::SelectColor(*cmbColor, TColor32 { Raw(value) | 0xFF000000u });
    // True only for an alpha byte of 0. A partly transparent 80FF0000 leaves the box unchecked and
    // therefore reads back with alpha FF.
    chkTransparent->setChecked(Raw(value) < 0x01000000u);
    FlagPreview();
}

int TfrmBitmap32BackgroundPicker::BackgroundReplaceTolerance() const
{
    return edtTolerance->value();
}

void TfrmBitmap32BackgroundPicker::SetBackgroundReplaceTolerance(int value)
{
    edtTolerance->setValue(std::clamp(value, 0, 255));
    FlagPreview();
}

void TfrmBitmap32BackgroundPicker::SetBackgroundFillPositions(const std::vector<QPoint>& value)
{
    FFillPositions = value;
    FillPositionsToForm();
    FlagPreview();
}

void TfrmBitmap32BackgroundPicker::FillPositionsToForm()
{
    // Clearing and refilling the list could otherwise run the selection handler while the rows are
    // incomplete. Because the list stays silent, the remove button is updated by hand below.
    const QSignalBlocker block(lbFillPositions);
    lbFillPositions->clear();
    for (const QPoint& p : FFillPositions)
        lbFillPositions->addItem(QStringLiteral("(%1,%2)").arg(p.x()).arg(p.y()));
    lbFillPositions->setCurrentRow(-1);
    UpdateRemoveButton();
}

void TfrmBitmap32BackgroundPicker::UpdateRemoveButton()
{
    btnRemove->setEnabled(!lbFillPositions->selectedItems().isEmpty());
}

// FNeedsUpdate says that the preview is out of date, FIdleQueued that a timer call is waiting.
// They are separate because ImagePressed can draw at once, after which the waiting call finds
// nothing to do.
void TfrmBitmap32BackgroundPicker::FlagPreview()
{
    FNeedsUpdate = true;
    if (FIdleQueued)
        return;
    // At the next idle moment, once for all changes made meanwhile.
    FIdleQueued = true;
    QTimer::singleShot(0, this, [this] {
        FIdleQueued = false;
        if (FNeedsUpdate)
            ShowBitmap();
    });
}

void TfrmBitmap32BackgroundPicker::ShowBitmap()
{
    TBitmap32 preview;
    // Starts from FBitmap each time and not from the last preview, so the fill of a removed point
    // disappears and a new tolerance applies to all points.
    preview.Assign(FBitmap);
    if (!preview.Empty())
        FloodFillBitmap32Points(
            preview, FFillPositions, BackgroundColor32(), BackgroundReplaceTolerance());
    FImageView->SetImage(preview.TakeImage());
    FNeedsUpdate = false;
}

// The last drawn preview; a change still waiting for the idle call is not in it yet.
const QImage& TfrmBitmap32BackgroundPicker::Preview() const
{
    return FImageView->Image();
}

void TfrmBitmap32BackgroundPicker::ImagePressed(QPointF widgetPoint)
{
    // PixelAt needs an image to map the point, and the first preview may still be waiting.
    if (FImageView->Image().isNull())
        ShowBitmap();
    const QPoint pixel = FImageView->PixelAt(widgetPoint);
    // A negative y needs no test, because PixelAt returns -1 for both coordinates or for neither.
    // A pixel pressed twice is added twice.
    if (pixel.x() < 0 || pixel.x() >= FBitmap.Width() || pixel.y() >= FBitmap.Height())
        return;
    FFillPositions.push_back(pixel);
    FillPositionsToForm();
    FlagPreview();
}

// Restarts the circle at full size, even in the middle of an earlier one. With (-1, -1) the direct
// step clears the marker and the timer ends at its first tick.
void TfrmBitmap32BackgroundPicker::SetCurrentPoint(QPoint value)
{
    FCurrentPoint = value;
    FMarkerSize = QSize(MarkerStartSide, MarkerStartSide);
    MarkerStep();
    FMarkerTimer->start();
}

void TfrmBitmap32BackgroundPicker::MarkerStep()
{
    if (FCurrentPoint.x() == -1 || FCurrentPoint.y() == -1 || FMarkerSize.width() <= 0) {
        FImageView->SetMarker({});
        FMarkerTimer->stop();
        return;
    }
    FMarkerSize -= QSize(MarkerShrink, MarkerShrink);
    // Worked out at each step, so the circle follows the picture when the dialog is resized.
    const QPoint centre = FImageView->WidgetPointOf(FCurrentPoint).toPoint();
    FImageView->SetMarker(QRect(centre.x() - FMarkerSize.width() / 2,
        centre.y() - FMarkerSize.height() / 2, FMarkerSize.width(), FMarkerSize.height()));
}

bool ExecuteBitmap32BackgroundPicker(
    QWidget* owner, const TBitmap32& picture, TBackgroundPickerValues& values)
{
    TfrmBitmap32BackgroundPicker form(owner, picture);
    // The three setters run before the dialog's event loop, so their preview requests join the
    // constructor's in one fill.
    form.SetBackgroundColor32(values.Color32);
    form.SetBackgroundReplaceTolerance(values.Tolerance);
    form.SetBackgroundFillPositions(values.FillPositions);
    if (ExecDialog(form) != QDialog::Accepted)
        return false;
    values.Color32 = form.BackgroundColor32();
    values.Tolerance = form.BackgroundReplaceTolerance();
    values.FillPositions = form.BackgroundFillPositions();
    return true;
}
