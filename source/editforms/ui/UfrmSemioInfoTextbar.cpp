/*
 * Edits a text bar: its text, font, width in columns, alignment and background. SetSemioTexts
 * takes the two stored strings apart into the controls and keeps copies of both; GetSemioTexts
 * writes the edited values over those copies, so it has to come after a load to build on an
 * existing item. Width and alignment live in the two combo boxes, and the cell bars below them
 * hold no choice of their own: a click sets the combo, and painting asks it. The font lives in
 * FFont, with lblFont as its sample, and the background in the swatch.
 */
#include "source/editforms/ui/UfrmSemioInfoTextbar.h"

#include "source/editforms/ui/UItemDialogControls.h"

#include "platform/graphics/Color32.h"
#include "platform/i18n/Gettext.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/sheets/UExtraInfoEx.h"
#include "source/sheets/USemioSheetItem.h"
#include "source/sheets/ui/controls/UfrmColor32Picker.h"

#include <QComboBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

// A bar of cells, some of them blue, that selects by a click (the column and alignment bars).
class TTextbarCellBar : public QWidget
{
public:
    TTextbarCellBar(int cells, QWidget* parent)
        : QWidget(parent)
        , FCells(cells)
    {
        setFixedHeight(16);
        setMinimumWidth(8 * cells);
        setCursor(Qt::PointingHandCursor);
    }
    // Asked for each cell at every paint, so the bar stores no selection; its owner has to call
    // update() when the answer changes. Without it all cells are white.
    std::function<bool(int cell)> IsSelected;
    // Gets the raw x and the bar's width, and leaves it to the owner to turn them into a value.
    std::function<void(int x, int width)> OnClick;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter canvas(this);
        // Whole pixels: a bar 300 wide with 8 cells gives cells of 37, which cover 296 pixels and
        // leave the last 4 unpainted.
        const int cell = width() / FCells;
        canvas.setPen(Qt::black);
        for (int i = 0; i < FCells; ++i) {
            const bool selected = IsSelected && IsSelected(i);
            canvas.setBrush(selected ? QColor(Qt::blue) : QColor(Qt::white));
            // A one-pixel pen draws the lower edge at y + height, so the rectangle is one less
            // than the widget to keep that line inside it. Neighbouring cells share their border
            // line.
            canvas.drawRect(i * cell, 0, cell, height() - 1);
        }
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && OnClick)
            OnClick(int(event->position().x()), width());
    }

private:
    int FCells;
};

namespace {

constexpr int ColumnCells = 8;

// The swatch opens the colour picker when clicked.
class TClickableColorPreview : public TColorPreview
{
public:
    using TColorPreview::TColorPreview;
    std::function<void()> OnClick;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && OnClick)
            OnClick();
    }
};

// The look of a text bar without stored keys.
TFontData DefaultTextbarFont()
{
    // Also the fallback SetSemioTexts offers when the stored look names no font.
    TFontData font;
    font.Name = QStringLiteral("Arial");
    font.Size = 12;
    return font;
}

QString AlignmentCaption(TAlignment alignment)
{
    // A value outside the three alignments reads as left, the same fallback SetSemioTexts uses.
    switch (alignment) {
    case taCenter:
        return _("Center Justify");
    case taRightJustify:
        return _("Right Justify");
    default:
        return _("Left Justify");
    }
}

} // namespace

// The signals are connected after the combos are filled, because adding the first item to an empty
// QComboBox already changes its index, at a time when the bars do not exist yet. ShowFont comes
// last since it reads both lblFont and cbxAlignment.
TfrmSemioInfoTextbar::TfrmSemioInfoTextbar(QWidget* parent)
    : QDialog(parent)
    , FFont(DefaultTextbarFont())
{
    setObjectName(QStringLiteral("frmSemioInfoTextbar"));
    setWindowTitle(_("Textbar"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    edtText = new QLineEdit(this);
    edtText->setObjectName(QStringLiteral("edtText"));
    form->addRow(_("Text in textbar"), edtText);

    lblFont = new QLabel(this);
    lblFont->setObjectName(QStringLiteral("lblFont"));
    lblFont->setMinimumWidth(300);
    lblFont->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so eventFilter watches for the press.
    lblFont->installEventFilter(this);
    form->addRow(_("Font used for textbar"), lblFont);
    btnFont = new QPushButton(_("Select Font..."), this);
    btnFont->setObjectName(QStringLiteral("btnFont"));
    form->addRow(QString(), btnFont);

    cbxColumns = new QComboBox(this);
    cbxColumns->setObjectName(QStringLiteral("cbxColumns"));
    // "All the columns" has to stay first: index 0 is the start choice and the one SetSemioTexts
    // takes for a number that is not in this table.
    const std::pair<const char*, int> columns[] = { { "All the columns", TextbarAllColumns },
        { "One column width", 1 }, { "Two columns width", 2 }, { "Three columns width", 3 },
        { "Four columns width", 4 }, { "Five columns width", 5 }, { "Six columns width", 6 },
        { "Seven columns width", 7 } };
    for (const auto& [caption, number] : columns)
        cbxColumns->addItem(_(caption), number);
    form->addRow(_("Width"), cbxColumns);
    pbColumns = new TTextbarCellBar(ColumnCells, this);
    pbColumns->setObjectName(QStringLiteral("pbColumns"));
    // The stored 9999 is cut to 8, so all eight cells turn blue; a width of 3 marks cells 0, 1 and
    // 2.
    pbColumns->IsSelected
        = [this](int cell) { return cell < std::min(SelectedColumns(), ColumnCells); };
    // ColumnsAt gives 1 to 7 or TextbarAllColumns, and the combo holds each of these, so findData
    // finds an entry for every click.
    pbColumns->OnClick = [this](int x, int width) {
        cbxColumns->setCurrentIndex(cbxColumns->findData(ColumnsAt(x, width)));
        pbColumns->update();
    };
    form->addRow(QString(), pbColumns);

    cbxAlignment = new QComboBox(this);
    cbxAlignment->setObjectName(QStringLiteral("cbxAlignment"));
    // The order left, centre, right is also the order of the bar's cells: pbAlignment compares the
    // combo's index with the cell number.
    for (const TAlignment alignment : { taLeftJustify, taCenter, taRightJustify })
        cbxAlignment->addItem(AlignmentCaption(alignment), int(alignment));
    form->addRow(_("Alignment"), cbxAlignment);
    pbAlignment = new TTextbarCellBar(3, this);
    pbAlignment->setObjectName(QStringLiteral("pbAlignment"));
    pbAlignment->IsSelected = [this](int cell) { return cbxAlignment->currentIndex() == cell; };
    pbAlignment->OnClick = [this](int x, int width) {
        cbxAlignment->setCurrentIndex(cbxAlignment->findData(int(AlignmentAt(x, width))));
        pbAlignment->update();
        ShowFont();
    };
    form->addRow(QString(), pbAlignment);

    // OnClick belongs to the derived class, while cpBackground is a plain TColorPreview pointer,
    // hence the second variable.
    auto* swatch = new TClickableColorPreview(this);
    cpBackground = swatch;
    cpBackground->setObjectName(QStringLiteral("cpBackground"));
    cpBackground->setFixedSize(48, 24);
    cpBackground->setCursor(Qt::PointingHandCursor);
    swatch->OnClick = [this] { ChooseBackground(); };
    form->addRow(_("Background"), cpBackground);

    auto* buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    btnActions = new QPushButton(_("Actions"), this);
    btnActions->setObjectName(QStringLiteral("btnActions"));
    btnActions->hide();
    buttons->addWidget(btnActions);
    buttons->addStretch(1);
    AddOkCancelButtons(*this, *buttons);
    // The first function hands out the texts with the edits made so far, and the second loads
    // texts into the open dialog, replacing those edits.
    ConnectActionsButton(
        *btnActions, *this,
        [this](QString& extraInfo, QString& extraInfoEx) { GetSemioTexts(extraInfo, extraInfoEx); },
        [this](const QString& extraInfo, const QString& extraInfoEx) {
            SetSemioTexts(extraInfo, extraInfoEx);
        });

    connect(btnFont, &QPushButton::clicked, this, [this] { ChooseFont(); });
    connect(
        cbxColumns, &QComboBox::currentIndexChanged, pbColumns, [this] { pbColumns->update(); });
    connect(cbxAlignment, &QComboBox::currentIndexChanged, this, [this] {
        pbAlignment->update();
        ShowFont();
    });
    ShowFont();
}

bool TfrmSemioInfoTextbar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lblFont && event->type() == QEvent::MouseButtonPress) {
        ChooseFont();
        // The press is used up here; the label does not see it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// On a bar 160 wide a cell is 20: x = 45 gives 45 / 20 + 1 = 3 columns, and x = 145 gives 8, which
// means all. A bar narrower than 8 pixels would make the cell 0, so it is at least 1 to keep the
// division valid; an x left of the bar ends at one column.
int TfrmSemioInfoTextbar::ColumnsAt(int x, int width)
{
    const int cell = std::max(1, width / ColumnCells);
    const int columns = x / cell + 1;
    if (columns > 7)
        return TextbarAllColumns;
    return std::max(columns, 1);
}

// Thirds of the width: at 300, x up to 99 is left, 100 to 199 centre, and from 200 on right.
TAlignment TfrmSemioInfoTextbar::AlignmentAt(int x, int width)
{
    if (x < width / 3)
        return taLeftJustify;
    if (x < 2 * width / 3)
        return taCenter;
    return taRightJustify;
}

int TfrmSemioInfoTextbar::SelectedColumns() const
{
    return cbxColumns->currentData().toInt();
}

TAlignment TfrmSemioInfoTextbar::SelectedAlignment() const
{
    return TAlignment(cbxAlignment->currentData().toInt());
}

// Makes the label a sample of the text bar in its font, colour and alignment. It has to be called
// after each change of FFont or of the alignment combo, as nothing else refreshes the label.
void TfrmSemioInfoTextbar::ShowFont()
{
    lblFont->setFont(FFont.ToQFont());
    QPalette palette = lblFont->palette();
    palette.setColor(QPalette::WindowText, ToQColor(TColor { FFont.Color }));
    lblFont->setPalette(palette);
    lblFont->setText(QStringLiteral("%1, %2").arg(FFont.Name).arg(FFont.Size));
    const TAlignment alignment = SelectedAlignment();
    lblFont->setAlignment(Qt::AlignVCenter
        | (alignment == taCenter              ? Qt::AlignHCenter
                : alignment == taRightJustify ? Qt::AlignRight
                                              : Qt::AlignLeft));
}

void TfrmSemioInfoTextbar::ChooseFont()
{
    QFontDialog dialog(FFont.ToQFont(), this);
    // Cancel leaves FFont and the sample as they were.
    if (ExecDialog(dialog) != QDialog::Accepted)
        return;
    FFont.AssignQFont(dialog.selectedFont());
    ShowFont();
}

void TfrmSemioInfoTextbar::ChooseBackground()
{
    const QColor shown = cpBackground->Color();
    // Only red, green and blue go to the picker. The opacity is a value of its own in the swatch,
    // which this method does not set and GetSemioTexts reads back.
    TColor32 color = Color32(shown.red(), shown.green(), shown.blue());
    if (!TfrmColor32Picker::Execute(this, color, false, true))
        return;
    cpBackground->SetColor(ToQColor(color));
}

void TfrmSemioInfoTextbar::SetSemioTexts(const QString& extraInfo, const QString& extraInfoEx)
{
    FSemioText = extraInfo;
    edtText->setText(TSemioSheetItem::SemioTextGetText(extraInfo));
    const IExtraInfoExPtr info = CreateExtraInfoEx(extraInfoEx);
    // The font in use goes in as the fallback, and the result is written back to the info.
    // FSemioTextEx thus names a font even when the loaded text had none.
    StringToFont(info->GetTextbarFont(FontToString(FFont)), FFont);
    info->SetTextbarFont(FontToString(FFont));
    // findData gives -1 for a number the combo does not offer, say 12; the max turns that into
    // index 0, all the columns. The alignment below falls back to left in the same way.
    const int columns = cbxColumns->findData(info->GetTextbarColumns(TextbarAllColumns));
    cbxColumns->setCurrentIndex(std::max(columns, 0));
    const int alignment = cbxAlignment->findData(info->GetTextbarAlignment(taLeftJustify));
    cbxAlignment->setCurrentIndex(std::max(alignment, 0));
    const TColor32 background = info->GetBackgroundColor32(clWhite32);
    QColor color = ToQColor(background);
    // The swatch takes an opaque colour and the opacity apart from it in percent: alpha 255
    // becomes 100, and alpha 128 becomes 12800 / 255 = 50.
    color.setAlpha(255);
    cpBackground->SetColor(color);
    cpBackground->SetOpacity(AlphaComponent(background) * 100 / 255);
    FSemioTextEx = info->GetAsString();
    ShowFont();
}

void TfrmSemioInfoTextbar::GetSemioTexts(QString& extraInfo, QString& extraInfoEx)
{
    extraInfo = FSemioText;
    // Works on the caller's copy; FSemioText stays as loaded, and the edit holds the current text.
    TSemioSheetItem::SemioTextSetText(extraInfo, edtText->text());
    const IExtraInfoExPtr info = CreateExtraInfoEx(FSemioTextEx);
    info->SetTextbarFont(FontToString(FFont));
    info->SetTextbarColumns(SelectedColumns());
    info->SetTextbarAlignment(int(SelectedAlignment()));
    const QColor color = cpBackground->Color();
    // Back from percent to alpha: 100 gives 255 and 50 gives 127. The clamp keeps the result
    // within one byte.
    const int alpha = std::clamp(cpBackground->Opacity() * 255 / 100, 0, 255);
    info->SetBackgroundColor32(Color32(color.red(), color.green(), color.blue(), alpha));
    // Kept as the base for the next call, so the Actions button can ask for the texts repeatedly
    // while the dialog is open.
    FSemioTextEx = info->GetAsString();
    extraInfoEx = FSemioTextEx;
}

bool ExecuteTextbarItemDialog(QWidget* owner, QString& extraInfo, QString& extraInfoEx)
{
    TfrmSemioInfoTextbar dialog(owner);
    dialog.SetSemioTexts(extraInfo, extraInfoEx);
    // On cancel the caller's strings are untouched, since the dialog worked on its own copies.
    if (ExecDialog(dialog) != QDialog::Accepted)
        return false;
    dialog.GetSemioTexts(extraInfo, extraInfoEx);
    return true;
}
