/*
 * Edits the options of a semio card and shows the result as a picture at once. CreatePreview
 * copies the fields into FSemioCardOptions and passes that as text to FSemioCardCalculations, from
 * which the result is read. FInCreatePreview blocks the preview while code fills the fields; it
 * stays on until showEvent, so the workspace and the options have to be set before the dialog is
 * shown.
 */
#include "source/editforms/templates/ui/UfrmSemioCardLayout.h"

#include "source/editforms/templates/USemioCardUnits.h"
#include "source/editforms/templates/ui/UfrmExtFontPicker.h"
#include "source/db/USettingsDBUser.h"
#include "source/db/USettingsUser.h"
#include "source/drawing/UExtFonts.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "platform/i18n/Gettext.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

TfrmSemioCardLayout::TfrmSemioCardLayout(QWidget* parent)
    : QDialog(parent)
    , FGlyphPicker(&TfrmExtFontPicker::Execute)
{
    setObjectName(QStringLiteral("frmSemioCardLayout"));
    setWindowTitle(_("Semio Card Layout"));
    setMinimumSize(570, 515);
    auto* main = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    main->addLayout(top, 1);
    auto* grid = new QGridLayout;
    top->addLayout(grid);
    // Three parallel lists: entry i gives the object name, caption and member of row i.
    const char* const names[] = { "edtTop", "edtLeft", "edtRight", "edtBottom", "edtSemioSize" };
    const QString captions[] = { _("Top"), _("Left"), _("Right"), _("Bottom"), _("Semio Size") };
    QLineEdit** edits[] = { &FTop, &FLeft, &FRight, &FBottom, &FSemioSize };
    for (int i = 0; i < 5; ++i) {
        grid->addWidget(new QLabel(captions[i], this), i, 0);
        *edits[i] = new QLineEdit(this);
        (*edits[i])->setObjectName(QString::fromLatin1(names[i]));
        grid->addWidget(*edits[i], i, 1);
        FUnitLabels[std::size_t(i)] = new QLabel(this);
        grid->addWidget(FUnitLabels[std::size_t(i)], i, 2);
        // Fires on each setText as well as on typing, which is why the fields are filled only
        // under FInCreatePreview.
        connect(*edits[i], &QLineEdit::textChanged, this, &TfrmSemioCardLayout::CreatePreview);
        // The first four rows are the sides in the order of TSide, so i serves as the side; the
        // fifth, the semio size, has no glyph.
        if (i < 4) {
            auto* button = new QPushButton(this);
            button->setObjectName(QStringLiteral("btnGlyph%1").arg(i));
            button->setMinimumWidth(56);
            FGlyphButtons[std::size_t(i)] = button;
            grid->addWidget(button, i, 3);
            if (const int image = ExtFontRegistry().GetImageList32Index(
                    QStringLiteral("fa-caret-down"), ColorFromRGB(0, 0, 255));
                image >= 0)
                button->setIcon(QPixmap::fromImage(
                    ExtFontRegistry().ImageList32()[std::size_t(image)].scaled(12, 12)));
            connect(button, &QPushButton::clicked, this, [this, i] { ChooseGlyph(TSide(i)); });
        }
    }
    FUnits = new QComboBox(this);
    FUnits->setObjectName(QStringLiteral("cbUnits"));
    // SetUnits picks the entry by position: 0 for millimetres, 1 for tenths of an inch.
    FUnits->addItem(_("mm"), int(mmLoMetric));
    FUnits->addItem(_("tenths of inch"), int(mmLoEnglish));
    grid->addWidget(FUnits, 5, 1);
    grid->setRowStretch(6, 1);
    FPreviewLabel = new QLabel(this);
    FPreviewLabel->setObjectName(QStringLiteral("imgPreview"));
    FPreviewLabel->setAlignment(Qt::AlignCenter);
    FPreviewLabel->setMinimumSize(240, 320);
    top->addWidget(FPreviewLabel, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    main->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // activated fires on a choice by the user, not on setCurrentIndex, so SetUnits does not come
    // through here. The fields are refilled from the stored measures in the new unit before
    // CreatePreview reads them back.
    connect(FUnits, &QComboBox::activated, this, [this] {
        const bool guard = FInCreatePreview;
        FInCreatePreview = true;
        FillEdits();
        FInCreatePreview = guard;
        CreatePreview();
    });
    SetUnits(mmLoMetric);
}

void TfrmSemioCardLayout::SetWorkspace(int iWorkspaceSizeX, int iWorkspaceSizeY)
{
    // At least 1 keeps the preview image from being empty, since both values become its size in
    // pixels.
    FWorkspaceSizeX = std::clamp(iWorkspaceSizeX, 1, 20000);
    FWorkspaceSizeY = std::clamp(iWorkspaceSizeY, 1, 20000);
}

void TfrmSemioCardLayout::SetSemioTextExternal(bool value)
{
    FSemioCardCalculations.SetSemioTextExternal(value);
}

QString TfrmSemioCardLayout::SemioCardOptions() const
{
    return FSemioCardCalculations.SemioCardOptions();
}

void TfrmSemioCardLayout::SetSemioCardOptions(const QString& value)
{
    // The calculations object parses the text, and the parsed options are taken back as the copy
    // that the fields are filled from.
    FSemioCardCalculations.SetSemioCardOptions(value);
    FSemioCardOptions = FSemioCardCalculations.Options();
}

TUnits TfrmSemioCardLayout::Units() const
{
    return TUnits(FUnits->currentData().toInt());
}

void TfrmSemioCardLayout::SetUnits(TUnits units)
{
    FUnits->setCurrentIndex(units == mmLoEnglish ? 1 : 0);
    // Saved and restored rather than cleared, so a caller that already blocks the preview, such as
    // showEvent, still blocks it afterwards.
    const bool guard = FInCreatePreview;
    FInCreatePreview = true;
    FillEdits();
    FInCreatePreview = guard;
}

// Must run with FInCreatePreview set: setText fires textChanged, and CreatePreview would then read
// fields that are not filled yet back into the options.
void TfrmSemioCardLayout::FillEdits()
{
    const TUnits units = Units();
    const TSemioCardOptions& o = FSemioCardOptions;
    FTop->setText(QString::number(CardMeasureToShown(o.MarginTop, units)));
    FLeft->setText(QString::number(CardMeasureToShown(o.MarginLeft, units)));
    FRight->setText(QString::number(CardMeasureToShown(o.MarginRight, units)));
    FBottom->setText(QString::number(CardMeasureToShown(o.MarginBottom, units)));
    FSemioSize->setText(QString::number(CardMeasureToShown(o.SemioSize, units)));
    const QString label = units == mmLoEnglish ? _("tenths") : _("mm");
    for (QLabel* l : FUnitLabels)
        l->setText(label);
    for (int i = 0; i < 4; ++i)
        ShowGlyph(TSide(i));
}

// Gives a reference into FSemioCardOptions, so that ChooseGlyph can assign through it. Bottom
// leaves the switch for the last return, which also covers a value outside the enum.
QString& TfrmSemioCardLayout::Glyph(TSide side)
{
    switch (side) {
    case sdTop:
        return FSemioCardOptions.SymbolCharTop;
    case sdLeft:
        return FSemioCardOptions.SymbolCharLeft;
    case sdRight:
        return FSemioCardOptions.SymbolCharRight;
    case sdBottom:
        break;
    }
    return FSemioCardOptions.SymbolCharBottom;
}

void TfrmSemioCardLayout::ShowGlyph(TSide side)
{
    QPushButton* button = FGlyphButtons[std::size_t(side)];
    const QString& name = Glyph(side);
    button->setToolTip(name);
    // An empty name, or one that yields code 0, leaves the button without text.
    const char16_t unicode = name.isEmpty() ? 0 : ExtFontRegistry().GetUnicodeOfName(name);
    if (unicode == 0) {
        button->setText(QString());
        return;
    }
    button->setFont(QFont(ExtFontRegistry().GetFontNameOfName(name)));
    button->setText(QString(QChar(unicode)));
}

void TfrmSemioCardLayout::ChooseGlyph(TSide side)
{
    // The picker works on a copy, so a cancelled choice leaves the glyph alone. After a choice,
    // CreatePreview passes the new name to the calculations, where SemioCardOptions reads it.
    QString name = Glyph(side);
    if (!FGlyphPicker || !FGlyphPicker(this, name))
        return;
    Glyph(side) = name;
    ShowGlyph(side);
    CreatePreview();
}

void TfrmSemioCardLayout::CreatePreview()
{
    if (FInCreatePreview)
        return;
    FInCreatePreview = true;
    const TUnits units = Units();
    FSemioCardOptions.SemioSize = CardSemioSizeFromText(FSemioSize->text(), units);
    FSemioCardOptions.MarginTop = CardMeasureFromText(FTop->text(), units);
    FSemioCardOptions.MarginLeft = CardMeasureFromText(FLeft->text(), units);
    FSemioCardOptions.MarginRight = CardMeasureFromText(FRight->text(), units);
    FSemioCardOptions.MarginBottom = CardMeasureFromText(FBottom->text(), units);
    FSemioCardCalculations.SetSemioCardOptions(FSemioCardOptions.AsString());

    // The cards are counted for the area as given and again with its sides swapped. If 3 rows of 4
    // fit upright and 5 rows of 3 turned, 15 beats 12 and the turned picture is used; a tie stays
    // upright.
    const auto box = [](int w, int h) { return TLayoutFloatRect { 0, 0, float(w), float(h) }; };
    FSemioCardCalculations.SetBoundingBox(box(FWorkspaceSizeX, FWorkspaceSizeY));
    const int upright
        = FSemioCardCalculations.GetRowCount() * FSemioCardCalculations.GetColumnCount();
    FSemioCardCalculations.SetBoundingBox(box(FWorkspaceSizeY, FWorkspaceSizeX));
    const int turned
        = FSemioCardCalculations.GetRowCount() * FSemioCardCalculations.GetColumnCount();
    FTurned = turned > upright;
    if (FTurned) {
        FPreview = QImage(FWorkspaceSizeY, FWorkspaceSizeX, QImage::Format_ARGB32);
    } else {
        // The calculations still hold the swapped box from the second count, so the upright one
        // has to be put back before drawing.
        FSemioCardCalculations.SetBoundingBox(box(FWorkspaceSizeX, FWorkspaceSizeY));
        FPreview = QImage(FWorkspaceSizeX, FWorkspaceSizeY, QImage::Format_ARGB32);
    }
    FSemioCardCalculations.DrawPreviewTo(FPreview);
    FPreviewLabel->setPixmap(QPixmap::fromImage(
        FPreview.scaled(FPreviewLabel->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    FInCreatePreview = false;
}

void TfrmSemioCardLayout::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FInCreatePreview = true;
    // Any setting other than tenths of an inch is shown as millimetres.
    SetUnits(SettingsUserInstance().GetUnits() == mmLoEnglish ? mmLoEnglish : mmLoMetric);
    FInCreatePreview = false;
    CreatePreview();
}

void TfrmSemioCardLayout::hideEvent(QHideEvent* event)
{
    // Runs however the dialog closes, so the unit is kept after Cancel too.
    SettingsUserInstance().SetUnits(Units());
    QDialog::hideEvent(event);
}

bool ExecuteSemioCardLayout(QWidget* parent, QString& semioCardOptions, int workspaceSizeX,
    int workspaceSizeY, bool semioTextExternal)
{
    TfrmSemioCardLayout form(parent ? parent : QApplication::activeWindow());
    form.SetWorkspace(workspaceSizeX, workspaceSizeY);
    form.SetSemioTextExternal(semioTextExternal);
    form.SetSemioCardOptions(semioCardOptions);
    if (ExecDialog(form) != QDialog::Accepted)
        return false;
    semioCardOptions = form.SemioCardOptions();
    return true;
}
