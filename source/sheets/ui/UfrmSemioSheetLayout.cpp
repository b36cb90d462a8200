/*
 * Lets the user change how a dynamic layout template spaces and sizes a sheet's items: the sheet's
 * options text goes into a dialog and the edited text is stored back in the sheet. A single
 * calculations object, owned by the caller, draws both previews, so the order in which options are
 * loaded into it matters. User changes pass from the controls into those options, then into the
 * new text and the right preview, while a guard flag keeps programmatic edit updates off that
 * path. Card templates bypass this dialog and edit a separate options text through an editor
 * service.
 */
#include "source/sheets/ui/UfrmSemioSheetLayout.h"

#include "source/sheets/USemioSheet.h"
#include "source/sheets/layout/ULayoutTemplateDynamic.h"
#include "source/sheets/layout/ULayoutTemplates.h"
#include "source/sheets/output/UUtilsSemio.h"
#include "source/sheets/ui/UfrmSemioSheet.h"
#include "source/sheets/ui/controls/UfrmColor32Picker.h"
#include "source/db/USettingsDBUser.h"
#include "source/foundation/graphics/UUtilsDPI.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "platform/base/UException.h"
#include "platform/i18n/Gettext.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>
#include <cmath>

namespace {

// Side in pixels of the square preview labels. DrawPreview scales to 4 pixels less, which leaves
// room for the label's frame.
constexpr int PreviewSide = 240;

// The unit the dialog starts with; done() stores the user's choice back. Settings that cannot be
// read give millimetres, so the dialog still opens.
TUnits UserUnits()
{
    try {
        return SettingsUserInstance().GetUnits();
    } catch (const Exception&) {
        return mmLoMetric;
    }
}

// Auto-exclusive buttons uncheck one another only among siblings, so the three alignment buttons
// must be created with the same parent. Without a glyph file the tip becomes the caption, so the
// button is never blank.
QToolButton* AlignButton(QWidget* parent, const char* name, const char* glyph, const QString& tip)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setCheckable(true);
    button->setAutoExclusive(true);
    button->setToolTip(tip);
    const QString file = FindGlyphFile(QString::fromLatin1(glyph));
    if (file.isEmpty())
        button->setText(tip);
    else
        button->setIcon(QIcon(file));
    return button;
}

} // namespace

TfrmSemioSheetLayout::TfrmSemioSheetLayout(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSemioSheetLayout"));
    setWindowTitle(_("Change Layout"));
    setLayoutDirection(QApplication::layoutDirection());
    auto* main = new QVBoxLayout(this);

    auto* previews = new QGridLayout;
    previews->addWidget(new QLabel(_("Original"), this), 0, 0);
    previews->addWidget(new QLabel(_("With new layout"), this), 0, 1);
    Image321 = new QLabel(this);
    Image321->setObjectName(QStringLiteral("Image321"));
    Image322 = new QLabel(this);
    Image322->setObjectName(QStringLiteral("Image322"));
    // The fixed size keeps the dialog from resizing when a preview has another aspect ratio.
    for (QLabel* image : { Image321, Image322 }) {
        image->setFixedSize(PreviewSide, PreviewSide);
        image->setAlignment(Qt::AlignCenter);
        image->setFrameShape(QFrame::StyledPanel);
    }
    previews->addWidget(Image321, 1, 0);
    previews->addWidget(Image322, 1, 1);
    main->addLayout(previews);

    auto* boxes = new QHBoxLayout;
    // A placement group: "Do not change", the calculated choice, the fixed choice with its
    // edit and unit; every change redraws the right preview.
    auto group = [this, boxes](const QString& title, const char* boxName,
                     std::array<const char*, 5> names, const QString& fixedCaption,
                     std::array<QRadioButton**, 3> radios, QLineEdit*& edit, QLabel*& unit) {
        // The names array holds the object names of the three radio buttons at 0 to 2, of the edit
        // at 3 and of the unit label at 4. The radios, edit and unit arguments refer to members,
        // which are filled in here.
        auto* box = new QGroupBox(title, this);
        box->setObjectName(QString::fromLatin1(boxName));
        auto* grid = new QGridLayout(box);
        // The explicit group matters in the Horizontal box, which also holds the auto-exclusive
        // alignment buttons. Without it the radio buttons and the alignment buttons would be
        // siblings in one exclusive set, and choosing an alignment would uncheck the spacing
        // choice.
        auto* buttons = new QButtonGroup(box);
        const QString captions[] = { _("Do not change"), _("Calculate"), fixedCaption };
        for (int i = 0; i < 3; ++i) {
            auto* button = new QRadioButton(captions[i], box);
            button->setObjectName(QString::fromLatin1(names[std::size_t(i)]));
            // Connected to clicked, not toggled: setChecked() then triggers no redraw while the
            // dialog is being set up, and a switch between two buttons redraws once instead of
            // twice.
            connect(button, &QRadioButton::clicked, this, &TfrmSemioSheetLayout::CreatePreview);
            buttons->addButton(button);
            // The first two choices span all three columns; the third leaves columns 1 and 2 of
            // its row to the edit and its unit.
            grid->addWidget(button, i, 0, 1, i == 2 ? 1 : 3);
            *radios[std::size_t(i)] = button;
        }
        edit = new QLineEdit(box);
        edit->setObjectName(QString::fromLatin1(names[3]));
        edit->setMaximumWidth(60);
        // Sends the edit's focus events through eventFilter, which selects the radio button of the
        // same row.
        edit->installEventFilter(this);
        // textChanged is also emitted by setText(), which is why FillEdits has to raise the guard
        // flag.
        connect(edit, &QLineEdit::textChanged, this, &TfrmSemioSheetLayout::CreatePreview);
        unit = new QLabel(_("mm"), box);
        unit->setObjectName(QString::fromLatin1(names[4]));
        grid->addWidget(edit, 2, 1);
        grid->addWidget(unit, 2, 2);
        boxes->addWidget(box);
        // The grid is returned so that the Horizontal group can take the alignment buttons as a
        // fourth row.
        return grid;
    };
    group(_("Semio Size"), "gbSize",
        { "rbSemioSizeNoChange", "rbSemioSizeUpperLeft", "rbSemioSizeCustom",
            "edtSemioSizeCustomWidth", "lblSemioSizeCustomWidthMM" },
        _("Custom Size"), { &rbSemioSizeNoChange, &rbSemioSizeUpperLeft, &rbSemioSizeCustom },
        edtSemioSizeCustomWidth, lblSemioSizeCustomWidthMM);
    QGridLayout* horizontal = group(_("Horizontal"), "gbHorizontal",
        { "rbAlignmenHorizontalNone", "rbAlignmenHorizontalNormal", "rbAlignmenHorizontalFixed",
            "edtFixedSpacingHorizontal", "lblFixedSpacingHorizontalMM" },
        _("Fixed Space"),
        { &rbAlignmenHorizontalNone, &rbAlignmenHorizontalNormal, &rbAlignmenHorizontalFixed },
        edtFixedSpacingHorizontal, lblFixedSpacingHorizontalMM);
    group(_("Vertical"), "gbVertical",
        { "rbAlignmenVerticalNone", "rbAlignmenVerticalNormal", "rbAlignmenVerticalFixed",
            "edtFixedSpacingVertical", "lblFixedSpacingVerticalMM" },
        _("Fixed Space"),
        { &rbAlignmenVerticalNone, &rbAlignmenVerticalNormal, &rbAlignmenVerticalFixed },
        edtFixedSpacingVertical, lblFixedSpacingVerticalMM);
    QWidget* horizontalBox = horizontal->parentWidget();
    btnAlignLeft = AlignButton(horizontalBox, "btnAlignLeft", "OXPNG_ICON_ALIGN_LEFT", _("Left"));
    btnAlignCenter
        = AlignButton(horizontalBox, "btnAlignCenter", "OXPNG_ICON_ALIGN_CENTER", _("Center"));
    btnAlignRight
        = AlignButton(horizontalBox, "btnAlignRight", "OXPNG_ICON_ALIGN_RIGHT", _("Right"));
    auto* aligns = new QHBoxLayout;
    for (QToolButton* button : { btnAlignLeft, btnAlignCenter, btnAlignRight }) {
        connect(button, &QToolButton::clicked, this, &TfrmSemioSheetLayout::CreatePreview);
        aligns->addWidget(button);
    }
    aligns->addStretch(1);
    horizontal->addLayout(aligns, 3, 0, 1, 3);
    main->addLayout(boxes);

    cbxMetrics = new QComboBox(this);
    cbxMetrics->setObjectName(QStringLiteral("cbxMetrics"));
    // GetFormUnits and showEvent rely on this order: index 0 is millimetres, index 1 tenths of an
    // inch.
    cbxMetrics->addItems({ _("mm"), _("tenths of inch") });
    cbxMetrics->setCurrentIndex(0);
    // FillEdits must come first. It rewrites the edits from the stored options in the new unit; if
    // CreatePreview ran before it, a "5" entered as millimetres would be read as 5 tenths of an
    // inch, which is 12.7 mm.
    connect(cbxMetrics, &QComboBox::activated, this, [this] {
        FillEdits();
        UpdateUnitLabels();
        CreatePreview();
    });
    main->addWidget(cbxMetrics, 0, Qt::AlignLeft);
    AddOkCancelButtons(*this, *main);

    // The initial state before an options text is applied.
    rbSemioSizeUpperLeft->setChecked(true);
    rbAlignmenHorizontalNormal->setChecked(true);
    rbAlignmenVerticalNormal->setChecked(true);
    btnAlignLeft->setChecked(true);
}

void TfrmSemioSheetLayout::SetWorkspace(int sizeX, int sizeY)
{
    // At least one pixel each way, because a QImage with a zero side is a null image that cannot
    // be painted on.
    FWorkspaceSizeX = std::max(sizeX, 1);
    FWorkspaceSizeY = std::max(sizeY, 1);
}

void TfrmSemioSheetLayout::SetSemioSheetLayoutCalculations(
    TSemioSheetLayoutCalculations* calculations)
{
    // Only the pointer is kept, so the calculations must live as long as the dialog uses them.
    // Null is accepted; previews and edits are then left alone.
    FCalculations = calculations;
    if (!FCalculations)
        return;
    TSemioSheetLayoutCalcOptions& options = FCalculations->SemioSheetLayoutCalcOptions();
    // The alignments are cleared before the text is taken, and this assigns FOptionsOriginal. An
    // original text of the caller's own therefore has to be set after this call.
    options.SetSemioAlignments({});
    options.SetColumnAlignment(taLeftJustify);
    FOptionsOriginal = options.AsString();
}

// Takes the text as the starting point of the edit and sets the buttons to match. The edits are
// not filled here but in showEvent, once the unit is known.
void TfrmSemioSheetLayout::SetSemioSheetLayoutCalcOptionsNew(const QString& text)
{
    FOptionsNew = text;
    TSemioSheetLayoutCalcOptions options(text);
    if (FCalculations) {
        FCalculations->SemioSheetLayoutCalcOptions().SetAsString(text);
        options = FCalculations->SemioSheetLayoutCalcOptions();
    }
    FInCreatePreview = true;
    // The buttons of a group exclude each other and the fixed choice is checked last, so it wins
    // if the text names both. If the text names neither spacing choice for a direction, that group
    // keeps its present button, at first "Calculate".
    const TSemioAlignments set = options.SemioAlignments();
    (set.Contains(paSemioSizeCustom) ? rbSemioSizeCustom : rbSemioSizeUpperLeft)->setChecked(true);
    if (set.Contains(paAlignHorizontal))
        rbAlignmenHorizontalNormal->setChecked(true);
    if (set.Contains(paFixedSpacingHorizontal))
        rbAlignmenHorizontalFixed->setChecked(true);
    if (set.Contains(paAlignVertical))
        rbAlignmenVerticalNormal->setChecked(true);
    if (set.Contains(paFixedSpacingVertical))
        rbAlignmenVerticalFixed->setChecked(true);
    switch (options.ColumnAlignment()) {
    case taCenter:
        btnAlignCenter->setChecked(true);
        break;
    case taRightJustify:
        btnAlignRight->setChecked(true);
        break;
    default:
        btnAlignLeft->setChecked(true);
        break;
    }
    FInCreatePreview = false;
}

// Hides the "Do not change" choices. Neither the constructor nor the setting of an options text
// checks them, so no group is left with an invisible selection.
void TfrmSemioSheetLayout::InitForDynamicLayout()
{
    for (QRadioButton* button :
        { rbSemioSizeNoChange, rbAlignmenHorizontalNone, rbAlignmenVerticalNone })
        button->setVisible(false);
}

// A group set to "Do not change" adds nothing, so its absence from the set carries that meaning.
// Otherwise a group adds exactly one of its two values.
TSemioAlignments TfrmSemioSheetLayout::GetFormAlignments() const
{
    TSemioAlignments set;
    if (rbSemioSizeUpperLeft->isChecked())
        set.Include(paSemioSizeUpperLeft);
    if (rbSemioSizeCustom->isChecked())
        set.Include(paSemioSizeCustom);
    if (rbAlignmenHorizontalNormal->isChecked())
        set.Include(paAlignHorizontal);
    if (rbAlignmenHorizontalFixed->isChecked())
        set.Include(paFixedSpacingHorizontal);
    if (rbAlignmenVerticalNormal->isChecked())
        set.Include(paAlignVertical);
    if (rbAlignmenVerticalFixed->isChecked())
        set.Include(paFixedSpacingVertical);
    return set;
}

TAlignment TfrmSemioSheetLayout::GetFormColAlignment() const
{
    if (btnAlignLeft->isChecked())
        return taLeftJustify;
    if (btnAlignRight->isChecked())
        return taRightJustify;
    if (btnAlignCenter->isChecked())
        return taCenter;
    // Reached only if no button is checked; left is also the initial state.
    return taLeftJustify;
}

TUnits TfrmSemioSheetLayout::GetFormUnits() const
{
    return cbxMetrics->currentIndex() == 1 ? mmLoEnglish : mmLoMetric;
}

void TfrmSemioSheetLayout::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // setCurrentIndex() does not emit activated, so the unit handler does not run here. The unit
    // has to be set before FillEdits below, which formats the numbers with it.
    cbxMetrics->setCurrentIndex(UserUnits() == mmLoEnglish ? 1 : 0);
    UpdateUnitLabels();
    if (FCalculations) {
        // Both previews share this options object, so each text is loaded right before its
        // drawing. The original goes first, which leaves the new options loaded for the edits that
        // follow.
        TSemioSheetLayoutCalcOptions& options = FCalculations->SemioSheetLayoutCalcOptions();
        options.SetAsString(FOptionsOriginal);
        DrawPreview(FPreviewOriginal, *Image321);
        options.SetAsString(FOptionsNew);
        // The buttons may hold a choice that the text lacks, such as the initial "Calculate", so
        // the right preview follows the buttons.
        options.SetSemioAlignments(GetFormAlignments());
        options.SetColumnAlignment(GetFormColAlignment());
        DrawPreview(FPreviewNew, *Image322);
    }
    FillEdits();
}

bool TfrmSemioSheetLayout::eventFilter(QObject* watched, QEvent* event)
{
    // Entering an edit chooses its radio button.
    if (event->type() == QEvent::FocusIn) {
        if (watched == edtFixedSpacingHorizontal)
            rbAlignmenHorizontalFixed->setChecked(true);
        else if (watched == edtFixedSpacingVertical)
            rbAlignmenVerticalFixed->setChecked(true);
        else if (watched == edtSemioSizeCustomWidth)
            rbSemioSizeCustom->setChecked(true);
    }
    // The focus event is only observed; passing it on lets the edit handle it as usual.
    return QDialog::eventFilter(watched, event);
}

// Accepting and rejecting both end here, so the chosen unit is remembered even when the layout
// change is cancelled.
void TfrmSemioSheetLayout::done(int result)
{
    try {
        SettingsUserInstance().SetUnits(GetFormUnits());
    } catch (const Exception&) {
        // The unit is remembered only with readable user settings.
    }
    QDialog::done(result);
}

// Needs FCalculations, which both callers check. The layout is drawn at one pixel per layout unit
// and only then scaled down: a workspace of 2000 x 2950 becomes a pixmap of 160 x 236.
void TfrmSemioSheetLayout::DrawPreview(QImage& image, QLabel& label)
{
    image = QImage(FWorkspaceSizeX, FWorkspaceSizeY, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so the page background must be filled before drawing.
    image.fill(Qt::white);
    FCalculations->DrawPreviewTo(image);
    label.setPixmap(QPixmap::fromImage(image.scaled(
        PreviewSide - 4, PreviewSide - 4, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// Carries the state of all controls into the calculations' options and redraws the right preview.
// It does nothing while the flag is up, that is during FillEdits, the setting of a new text or its
// own run.
void TfrmSemioSheetLayout::CreatePreview()
{
    if (FInCreatePreview || !FCalculations)
        return;
    FInCreatePreview = true;
    const TUnits units = GetFormUnits();
    TSemioSheetLayoutCalcOptions& options = FCalculations->SemioSheetLayoutCalcOptions();
    options.SetFixedSpacingHorizontal(TextToLayoutValue(edtFixedSpacingHorizontal->text(), units));
    options.SetFixedSpacingVertical(TextToLayoutValue(edtFixedSpacingVertical->text(), units));
    options.SetSemioSizeCustom(TextToLayoutValue(edtSemioSizeCustomWidth->text(), units));
    options.SetSemioAlignments(GetFormAlignments());
    options.SetColumnAlignment(GetFormColAlignment());
    // This text is the dialog's result. It is taken before the drawing and does not depend on it,
    // so an edit counts even without a workspace to draw in.
    FOptionsNew = options.AsString();
    if (FWorkspaceSizeX > 0)
        DrawPreview(FPreviewNew, *Image322);
    FInCreatePreview = false;
}

// Shows the stored numbers in the current unit. They come from FOptionsNew, not from the edits, so
// switching units does not convert text that was already rounded.
void TfrmSemioSheetLayout::FillEdits()
{
    if (!FCalculations)
        return;
    const bool guard = FInCreatePreview;
    // Without the guard, the first setText() would run CreatePreview while the other two edits
    // still show the old unit, and their numbers would be stored wrongly.
    FInCreatePreview = true;
    TSemioSheetLayoutCalcOptions& options = FCalculations->SemioSheetLayoutCalcOptions();
    options.SetAsString(FOptionsNew);
    const TUnits units = GetFormUnits();
    edtFixedSpacingHorizontal->setText(LayoutValueToText(options.FixedSpacingHorizontal(), units));
    edtFixedSpacingVertical->setText(LayoutValueToText(options.FixedSpacingVertical(), units));
    edtSemioSizeCustomWidth->setText(LayoutValueToText(options.SemioSizeCustom(), units));
    // Puts back the earlier value instead of false, so a caller that had already raised the guard
    // keeps it.
    FInCreatePreview = guard;
}

void TfrmSemioSheetLayout::UpdateUnitLabels()
{
    const QString unit = GetFormUnits() == mmLoEnglish ? _("tenths") : _("mm");
    for (QLabel* label :
        { lblSemioSizeCustomWidthMM, lblFixedSpacingHorizontalMM, lblFixedSpacingVerticalMM })
        label->setText(unit);
}

// ---- the sheet's Change Layout --------------------------------------------------------------

TSemioAlignments CompleteLayoutAlignments(TSemioAlignments before, TSemioAlignments edited)
{
    // Pairs of the calculated and the fixed choice, of which the result holds at least one each.
    // Where the edited set has neither, the earlier fixed choice is kept, otherwise the calculated
    // one is taken. With paFixedSpacingHorizontal before and only paAlignVertical and
    // paSemioSizeCustom edited, paFixedSpacingHorizontal is added; with nothing before, it would
    // be paAlignHorizontal.
    const std::pair<TSemioAlignment, TSemioAlignment> choices[] = {
        { paAlignHorizontal, paFixedSpacingHorizontal },
        { paAlignVertical, paFixedSpacingVertical },
        { paSemioSizeUpperLeft, paSemioSizeCustom },
    };
    for (const auto& [calculated, fixed] : choices)
        if (!edited.Contains(calculated) && !edited.Contains(fixed))
            edited.Include(before.Contains(fixed) ? fixed : calculated);
    return edited;
}

// Measures starting values from the places already in the calculations, so these must be filled in
// first. The first item is compared with its right neighbour and with the item below it, and its
// width gives the custom size.
void DeriveLayoutCalcOptions(TSemioSheetLayoutCalculations& calculations)
{
    TSemioSheetLayoutCalcOptions& options = calculations.SemioSheetLayoutCalcOptions();
    // A place of the computed layout that holds an item (not an empty slot).
    auto semio = [&calculations](int row, int column) -> const TSemioSheetLayoutItem* {
        // The row is tested first because GetColCount is asked about that row. Rows may have
        // different lengths, hence the column test per row.
        if (row >= calculations.RowCount() || column >= calculations.GetColCount(row))
            return nullptr;
        const TSemioSheetLayoutItem* item = calculations.GetSemios(row, column);
        return item && !item->Empty() ? item : nullptr;
    };
    const TSemioSheetLayoutItem* first = semio(0, 0);
    const TSemioSheetLayoutItem* second = semio(0, 1);
    const TSemioSheetLayoutItem* below = semio(1, 0);
    // The gap runs from the first item's bottom to the top of the one below, with the fraction cut
    // off: 400.7 and 431.2 give 30. If either place is missing or empty, 5 is used.
    options.SetFixedSpacingVertical(
        first && below ? int(std::trunc(below->Position().Top - first->Position().Bottom)) : 5);
    options.SetFixedSpacingHorizontal(
        first && second ? int(std::trunc(second->Position().Left - first->Position().Right)) : 5);
    // With no item in the first place there is no width to measure, and the custom size stays as
    // it was.
    if (first)
        options.SetSemioSizeCustom(
            int(std::trunc(first->Position().Right - first->Position().Left)));
}

// Returns true when the user accepted and the sheet has its new options. False covers a template
// that is not dynamic, a card sheet without a card dialog, and a cancelled dialog.
bool ChangeDynamicLayout(QWidget* owner, TSemioSheet& sheet)
{
    auto* found = dynamic_cast<TLayoutTemplateDynamic*>(
        GetDynamicLayoutTemplates().Find(sheet.LayoutTemplate()));
    if (!found)
        return false;
    // The title's room in the template's units (tenths of a millimetre or hundredths of an
    // inch), measured with the title font as the page prints it.
    const QSizeF title
        = QFontMetricsF(sheet.PrintTitleFont().ToQFont()).boundingRect(sheet.Title()).size();
    // Counts 96 pixels to the inch, which is 254 tenths of a millimetre or 100 hundredths of an
    // inch. A title 192 pixels wide becomes 508 or 200.
    const double perPixel = (found->Units() == tuInch ? 100.0 : 254.0) / 96.0;
    const QSize titleSize(int(title.width() * perPixel), int(title.height() * perPixel));
    int titleOffset = 0;

    // Card templates are dynamic templates too, so they have to be picked out before the general
    // path. They keep their settings in SemioCardOptions, not in LayoutCalcOptions.
    if (auto* card = dynamic_cast<TLayoutTemplateSemioCard*>(found)) {
        const auto& editCardLayout = SemioSheetEditorServices().EditSemioCardLayout;
        if (!editCardLayout)
            return false;
        TSemioCardCalculations cards;
        card->InitLayoutCalculations(cards, sheet, 0, titleSize, titleOffset);
        // The dialog edits a copy, so cancelling leaves the sheet's card options untouched.
        QString options = sheet.SemioCardOptions();
        if (!editCardLayout(owner, options, int(std::trunc(cards.BoundingBox().Right)),
                int(std::trunc(cards.BoundingBox().Bottom)), cards.SemioTextExternal()))
            return false;
        sheet.SetSemioCardOptions(options);
        return true;
    }

    // Declared before the dialog, which holds a pointer to it, and so destroyed after it.
    TSemioSheetLayoutCalculations calculations;
    found->InitLayoutCalculations(calculations, sheet, 0, titleSize, titleOffset);
    // The places of the layout as it prints now: the template laid out for the sheet's first
    // page.
    const std::unique_ptr<TLayoutTemplate> prepared = found->Prepare(sheet, 0, titleSize);
    // If Prepare gives no dynamic template, the cast yields null and the calculations stay as
    // InitLayoutCalculations left them.
    if (auto* laidOut = dynamic_cast<TLayoutTemplateDynamic*>(prepared.get()))
        laidOut->SetCurrentLocAndSizes(calculations);
    // A sheet without options of its own starts from the distances of its present layout, so the
    // dialog opens with numbers that match what prints. This has to follow SetCurrentLocAndSizes,
    // which supplies the places.
    if (sheet.LayoutCalcOptions().isEmpty()) {
        DeriveLayoutCalcOptions(calculations);
        sheet.SetLayoutCalcOptions(calculations.SemioSheetLayoutCalcOptions().AsString());
    }
    TfrmSemioSheetLayout dialog(owner);
    dialog.InitForDynamicLayout();
    dialog.SetWorkspace(int(std::trunc(calculations.BoundingBox().Right)),
        int(std::trunc(calculations.BoundingBox().Bottom)));
    // Comes before the two texts: it assigns the original text itself, and setting the new text
    // loads it into these calculations.
    dialog.SetSemioSheetLayoutCalculations(&calculations);
    dialog.SetSemioSheetLayoutCalcOptionsOriginal(sheet.LayoutCalcOptions());
    dialog.SetSemioSheetLayoutCalcOptionsNew(sheet.LayoutCalcOptions());
    if (ExecDialog(dialog) != QDialog::Accepted)
        return false;
    const TSemioSheetLayoutCalcOptions before(dialog.SemioSheetLayoutCalcOptionsOriginal());
    TSemioSheetLayoutCalcOptions edited(dialog.SemioSheetLayoutCalcOptionsNew());
    // If the user accepts without touching a control, the new text is still the one passed in and
    // may name no choice for a group. Completing it settles each group, with the calculated choice
    // when the original names none either, as the buttons showed.
    edited.SetSemioAlignments(
        CompleteLayoutAlignments(before.SemioAlignments(), edited.SemioAlignments()));
    sheet.SetLayoutCalcOptions(edited.AsString());
    return true;
}
