/*
 * Keeps the two texts of a QR-code item in step with the colour box and draws the code they
 * describe. A colour choice, a reset to black, newly loaded texts and changed content all lead to
 * UpdatePreview, which has GetSemioTexts rebuild the texts and then renders the first of them.
 * GetSemioTexts also stores what it built, so the next rebuild starts from that result and not
 * from the texts first loaded.
 */
#include "source/editforms/ui/UFrameSemioQRCode.h"

#include "source/editforms/ui/UItemDialogControls.h"

#include "platform/base/UException.h"
#include "platform/i18n/Gettext.h"
#include "source/sheets/USemioSheetItem.h"
#include "source/sheets/output/UUtilsSemio.h"
#include "source/sheets/ui/controls/UColorBoxColors.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFrameSemioQRCode::TFrameSemioQRCode(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FrameSemioQRCode"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QLabel(_("Preview"), this);
    layout->addWidget(caption);
    imgPreview = new QLabel(this);
    imgPreview->setObjectName(QStringLiteral("imgPreview"));
    imgPreview->setFixedSize(ItemPreviewSize, ItemPreviewSize);
    imgPreview->setAlignment(Qt::AlignCenter);
    // The label also shows error messages, which have to fit its fixed width.
    imgPreview->setWordWrap(true);
    layout->addWidget(imgPreview);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    cbxColor = new QComboBox(this);
    cbxColor->setObjectName(QStringLiteral("cbxColor"));
    ColorBoxColorsInstance().HandleControl(*cbxColor);
    form->addRow(_("QR-Code Color"), cbxColor);
    btnDefaultColors = new QPushButton(_("Use Default Colors"), this);
    btnDefaultColors->setObjectName(QStringLiteral("btnDefaultColors"));
    form->addRow(QString(), btnDefaultColors);

    connect(cbxColor, &QComboBox::activated, this, [this] { UpdatePreview(); });
    connect(btnDefaultColors, &QPushButton::clicked, this, [this] {
        SelectColor(clBlack32);
        UpdatePreview();
    });
}

void TFrameSemioQRCode::SelectColor(TColor32 color)
{
    int index = TColorBoxColors::IndexOfColor(*cbxColor, color);
    if (index < 0) {
        // A colour outside the named ones is offered as an entry of its own.
        const QColor shown = ToQColor(color);
        // The entry is labelled like "#FF8000" and carries the colour with its top byte set, the
        // form that SelectedColor reads back.
        cbxColor->addItem(
            shown.name(QColor::HexRgb).toUpper(), QVariant::fromValue(Raw(color) | 0xFF000000u));
        index = cbxColor->count() - 1;
    }
    // This does not emit activated, so callers redraw the preview themselves.
    cbxColor->setCurrentIndex(index);
}

TColor32 TFrameSemioQRCode::SelectedColor() const
{
    // Without a current entry the data converts to 0, which gives opaque black.
    return Color32FromRaw(cbxColor->currentData().toUInt() | 0xFF000000u);
}

void TFrameSemioQRCode::SetSemioTexts(const QString& extraInfo, const QString& extraInfoEx)
{
    FSemioText = extraInfo;
    FSemioTextEx = extraInfoEx;
    TColor32 color = clBlack32;
    (void)TSemioSheetItem::SemioTextGetQRCodeSemioInfo(FSemioText, color);
    // The colour must be selected before the preview is drawn: UpdatePreview writes the colour of
    // the box into the stored text and would otherwise replace the loaded colour with the previous
    // one.
    SelectColor(color);
    UpdatePreview();
}

void TFrameSemioQRCode::GetSemioTexts(QString& extraInfo, QString& extraInfoEx)
{
    extraInfo = FSemioText;
    extraInfoEx = FSemioTextEx;
    // The content is written empty here; without an OnCreateSemioTexts handler it stays so.
    TSemioSheetItem::SemioTextSetQRCodeSemioInfo(extraInfo, QString(), SelectedColor());
    if (OnCreateSemioTexts)
        OnCreateSemioTexts(*this, extraInfo, extraInfoEx);
    FSemioText = extraInfo;
    FSemioTextEx = extraInfoEx;
}

void TFrameSemioQRCode::ContentChanged()
{
    UpdatePreview();
}

void TFrameSemioQRCode::UpdatePreview()
{
    QString extraInfo;
    QString extraInfoEx;
    GetSemioTexts(extraInfo, extraInfoEx);
    try {
        const auto bitmap = CreateQRCodeSemioBitmap(extraInfo);
        // Reached only when the code could be created, so an earlier error message stays until a
        // drawing succeeds.
        FPreviewError.clear();
        ShowItemPreview(*imgPreview, bitmap->Image());
    } catch (const EQRCodeError& e) {
        // Shown in place of the code: the user sees at once that the content is too long.
        FPreviewError = e.Message();
        imgPreview->setPixmap({});
        imgPreview->setText(FPreviewError);
    }
}
