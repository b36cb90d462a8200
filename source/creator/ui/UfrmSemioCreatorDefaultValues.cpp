/*
 * Lets the user edit the default look of new objects in a dialog that works on its own copy of the
 * values. Each setter stores its value, brings the matching control into line and redraws one
 * preview; edits in the controls and clicks on the previews end in the same setters. FUpdating
 * marks changes the setters make to controls, so that these do not call back.
 * ExecuteSemioCreatorDefaultValues fills the dialog, runs it and copies the values back only after
 * OK.
 */
#include "source/creator/ui/UfrmSemioCreatorDefaultValues.h"

#include "source/creator/UDrawObjShapes.h"
#include "source/creator/UPropertyDisplayNames.h"
#include "source/creator/USemioCreatorDefaultValues.h"
#include "source/foundation/UUtils.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/sheets/ui/controls/UfrmColor32Picker.h"

#include "platform/i18n/Gettext.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr QSize PreviewSize(120, 40);

QLabel* NewPreview(QWidget* parent, const QString& name, bool clickable)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setFixedSize(PreviewSize);
    if (clickable)
        label->setCursor(Qt::PointingHandCursor);
    return label;
}

// The list of an enumeration's values by their display names, the ordinal with each item.
void FillEnumList(QComboBox& list, const TTypeInfo& type, int count)
{
    for (int ordinal = 0; ordinal < count && ordinal < int(type.Members().size()); ++ordinal) {
        const QString text = GetEnumDisplayName(type.Name(), type.Members()[std::size_t(ordinal)]);
        // A value without a display name is left out, so index and ordinal can differ: if ordinal
        // 1 is skipped, ordinal 2 sits at index 1. That is why the ordinal is stored with the
        // item.
        if (!text.isEmpty())
            list.addItem(text, ordinal);
    }
    // The opened list shows all its entries without scrolling.
    list.setMaxVisibleItems(list.count());
}

void SelectOrdinal(QComboBox& list, int ordinal)
{
    // An ordinal not in the list gives -1, which clears the selection.
    list.setCurrentIndex(list.findData(ordinal));
}

} // namespace

TfrmSemioCreatorDefaultValues::TfrmSemioCreatorDefaultValues(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(_("Default Values"));
    auto* grid = new QGridLayout;
    int row = 0;
    // Captions arrive marked with N_ and are translated here. A null control or preview leaves its
    // cell empty, and the row counter moves on either way.
    auto addRow = [&](const char* caption, QWidget* control, QLabel* preview) {
        grid->addWidget(new QLabel(_(caption), this), row, 0);
        if (control)
            grid->addWidget(control, row, 1);
        if (preview)
            grid->addWidget(preview, row, 2);
        ++row;
    };

    FBorderWidthEdit = new QSpinBox(this);
    FBorderWidthEdit->setObjectName(u"edtBorderWidth"_s);
    FBorderWidthEdit->setRange(0, 100);
    FBorderStyleList = new QComboBox(this);
    FBorderStyleList->setObjectName(u"cmbBorderStyle"_s);
    FillEnumList(*FBorderStyleList, BorderStyleTypeInfo(), 5);
    FFillStyleList = new QComboBox(this);
    FFillStyleList->setObjectName(u"cmbFillStyle"_s);
    FillEnumList(*FFillStyleList, FillStyleTypeInfo(), 4);
    FPreviews[pvBorderWidth] = NewPreview(this, u"imgBorderWidth"_s, false);
    FPreviews[pvBorderColor] = NewPreview(this, u"imgBorderColor"_s, true);
    FPreviews[pvBorderStyle] = NewPreview(this, u"imgBorderStyle"_s, false);
    FPreviews[pvFillColors] = NewPreview(this, u"imgFillColors"_s, true);
    FPreviews[pvFillStyle] = NewPreview(this, u"imgFillStyle"_s, true);
    FFontLabel = new QLabel(_("Click here to select another font"), this);
    FFontLabel->setObjectName(u"lblFont"_s);
    FFontLabel->setCursor(Qt::PointingHandCursor);
    // Labels have no clicked signal, so eventFilter watches them for the mouse. The casts give the
    // list one element type.
    for (QWidget* clickable : { static_cast<QWidget*>(FPreviews[pvBorderColor]),
             static_cast<QWidget*>(FPreviews[pvFillColors]),
             static_cast<QWidget*>(FPreviews[pvFillStyle]), static_cast<QWidget*>(FFontLabel) })
        clickable->installEventFilter(this);

    addRow(N_("Border Width"), FBorderWidthEdit, FPreviews[pvBorderWidth]);
    addRow(N_("Border Color"), nullptr, FPreviews[pvBorderColor]);
    addRow(N_("Border Style"), FBorderStyleList, FPreviews[pvBorderStyle]);
    addRow(N_("Fill Colors"), nullptr, FPreviews[pvFillColors]);
    addRow(N_("Fill Style"), FFillStyleList, FPreviews[pvFillStyle]);
    grid->addWidget(new QLabel(_("Font"), this), row, 0);
    grid->addWidget(FFontLabel, row, 1, 1, 2);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(_("OK"), QDialogButtonBox::AcceptRole)->setObjectName(u"OK"_s);
    buttons->addButton(_("Cancel"), QDialogButtonBox::RejectRole)->setObjectName(u"Cancel"_s);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);

    connect(FBorderWidthEdit, &QSpinBox::valueChanged, this, [this](int value) {
        if (!FUpdating)
            SetBorderWidth(value);
    });
    connect(FBorderStyleList, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Index -1 means no selection; its empty data would read as ordinal 0 and set a style
        // nobody chose.
        if (!FUpdating && index >= 0)
            SetBorderStyle(TSemioItemBorderStyle(FBorderStyleList->itemData(index).toInt()));
    });
    connect(FFillStyleList, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!FUpdating && index >= 0)
            SetFillStyle(TFillStyle(FFillStyleList->itemData(index).toInt()));
    });

    // The pickers are replaceable members, so a caller can set others after construction.
    PickColor
        = [this](TColor32& color) { return TfrmColor32Picker::Execute(this, color, true, true); };
    PickColors = [this](TArrayOfColor32& colors) {
        return TfrmColor32Picker::Execute(this, colors, true, true);
    };
    PickFont = [this](TFont& font) { return ExecuteFontDialog(this, font); };

    // White pictures stand in until the setters run, so Preview gives an image of full size from
    // the start.
    for (int i = 0; i < pvCount; ++i) {
        QImage blank(PreviewSize, QImage::Format_ARGB32_Premultiplied);
        blank.fill(Qt::white);
        FPreviews[i]->setPixmap(QPixmap::fromImage(blank));
    }
}

// Draws a sample rectangle in a layer collection of its own and puts the picture on the label.
// Each preview shows one property against fixed surroundings, so a setter needs to redraw only its
// own.
void TfrmSemioCreatorDefaultValues::DrawPreview(
    TPreview which, const std::function<void(TDrawObjLayerBase&)>& configure)
{
    TLayerCollection layers;
    auto& rect = layers.Add<TDrawObjRectangle>();
    // A margin of 10 pixels on each side leaves room for the border: 120 by 40 gives a rectangle
    // of 100 by 20.
    rect.Position(QRectF(10, 10, PreviewSize.width() - 20, PreviewSize.height() - 20), 0);
    configure(rect);
    QImage image(PreviewSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    layers.PrepareToPaint();
    {
        // The painter's block ends before the image is used, so painting is finished by then.
        QPainter painter(&image);
        layers.Paint(painter);
    }
    FPreviews[which]->setPixmap(QPixmap::fromImage(image));
}

QImage TfrmSemioCreatorDefaultValues::Preview(int row) const
{
    // A row out of range gives a null image.
    if (row < 0 || row >= pvCount)
        return {};
    return FPreviews[row]->pixmap().toImage();
}

void TfrmSemioCreatorDefaultValues::SetBorderWidth(int value)
{
    FBorderWidth = value;
    // Without the flag, a width of 150 would be clamped to 100 by the spin box, whose signal would
    // then overwrite the stored 150.
    FUpdating = true;
    FBorderWidthEdit->setValue(value);
    FUpdating = false;
    DrawPreview(pvBorderWidth, [value](TDrawObjLayerBase& o) {
        // With no fill colours the sample shows its border alone.
        o.SetFillColors({});
        o.SetBorderWidth(value);
    });
}

void TfrmSemioCreatorDefaultValues::SetBorderColor(TColor32 value)
{
    FBorderColor = value;
    DrawPreview(pvBorderColor, [value](TDrawObjLayerBase& o) {
        o.SetFillColors({});
        // A fixed width keeps the colour in sight even when the chosen border width is 0.
        o.SetBorderWidth(4);
        o.SetBorderColor(value);
    });
}

void TfrmSemioCreatorDefaultValues::SetBorderStyle(TSemioItemBorderStyle value)
{
    FBorderStyle = value;
    FUpdating = true;
    SelectOrdinal(*FBorderStyleList, int(value));
    FUpdating = false;
    DrawPreview(pvBorderStyle, [value](TDrawObjLayerBase& o) {
        o.SetFillColors({});
        o.SetBorderStyle(value);
    });
}

void TfrmSemioCreatorDefaultValues::SetFillColors(const TArrayOfColor32& value)
{
    FFillColors = value;
    DrawPreview(pvFillColors, [value](TDrawObjLayerBase& o) {
        o.SetBorderWidth(0);
        o.SetFillColors(value);
        // The gradient brings the colours of the list into view, whatever fill style is chosen.
        o.SetFillStyle(TFillStyle::fsGradiant);
    });
}

void TfrmSemioCreatorDefaultValues::SetFillStyle(TFillStyle value)
{
    FFillStyle = value;
    FUpdating = true;
    SelectOrdinal(*FFillStyleList, int(value));
    FUpdating = false;
    DrawPreview(pvFillStyle, [value](TDrawObjLayerBase& o) {
        o.SetBorderWidth(0);
        // Three fixed sample colours make the styles tell apart; the chosen fill colours play no
        // part here.
        o.SetFillColors({ Color32FromRaw(0xFFFF0000u), Color32FromRaw(0xFF0000FFu),
            Color32FromRaw(0xFF007F00u) });
        o.SetFillStyle(value);
    });
}

void TfrmSemioCreatorDefaultValues::SetTextFont(const TFont& value)
{
    FTextFont.Assign(value);
    // The font row has no picture: the label shows the font on itself.
    FFontLabel->setFont(FTextFont.ToQFont());
}

// Acts on the release of the left button and consumes it when one of the watched labels was hit.
// Both fill previews open the colour picker, as the fill style is chosen in its list.
bool TfrmSemioCreatorDefaultValues::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == FPreviews[pvBorderColor])
            ChooseBorderColor();
        else if (watched == FPreviews[pvFillColors] || watched == FPreviews[pvFillStyle])
            ChooseFillColors();
        else if (watched == FFontLabel)
            ChooseFont();
        else
            return QDialog::eventFilter(watched, event);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmSemioCreatorDefaultValues::ChooseBorderColor()
{
    // The picker works on a copy, so a cancelled choice leaves the stored colour and its preview
    // alone.
    TColor32 color = FBorderColor;
    if (PickColor && PickColor(color))
        SetBorderColor(color);
}

void TfrmSemioCreatorDefaultValues::ChooseFillColors()
{
    TArrayOfColor32 colors = FFillColors;
    if (PickColors && PickColors(colors))
        SetFillColors(colors);
}

void TfrmSemioCreatorDefaultValues::ChooseFont()
{
    TFont font;
    font.Assign(FTextFont);
    if (PickFont && PickFont(font))
        SetTextFont(font);
}

bool ExecuteSemioCreatorDefaultValues(QWidget* owner, TSemioCreatorDefaultValues& values)
{
    TfrmSemioCreatorDefaultValues dialog(owner);
    // The setters run before the dialog opens, so controls and previews start from the caller's
    // values.
    dialog.SetBorderWidth(values.BorderWidth());
    dialog.SetBorderColor(values.BorderColor());
    dialog.SetBorderStyle(values.BorderStyle());
    dialog.SetFillColors(values.FillColors());
    dialog.SetFillStyle(values.FillStyle());
    dialog.SetTextFont(values.TextFont());
    // Any result but OK returns before the first write, so the caller's values stay whole.
    if (ExecDialog(dialog) != QDialog::Accepted)
        return false;
    values.SetBorderWidth(dialog.BorderWidth());
    values.SetBorderColor(dialog.BorderColor());
    values.SetBorderStyle(dialog.BorderStyle());
    values.SetFillColors(dialog.FillColors());
    values.SetFillStyle(dialog.FillStyle());
    values.TextFont().Assign(dialog.TextFont());
    return true;
}

bool ExecuteFontDialog(QWidget* owner, TFont& font)
{
    QFontDialog dialog(font.ToQFont(), owner);
    if (ExecDialog(dialog) != QDialog::Accepted)
        return false;
    const QFont chosen = dialog.selectedFont();
    font.SetName(chosen.family());
    // Qt reports -1 for a font sized in pixels; the old size is kept then.
    if (chosen.pointSize() > 0)
        font.SetSize(chosen.pointSize());
    // The flags are built afresh from the chosen font, so a style switched off in the dialog is
    // dropped: bold and italic give fsBold | fsItalic and nothing else.
    font.SetStyle((chosen.bold() ? fsBold : 0) | (chosen.italic() ? fsItalic : 0)
        | (chosen.underline() ? fsUnderline : 0) | (chosen.strikeOut() ? fsStrikeOut : 0));
    return true;
}
