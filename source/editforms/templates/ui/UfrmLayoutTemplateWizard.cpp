/*
 * Leads the user through a row of pages and builds a matrix layout template from the answers.
 * SetCurrentStep walks to the wanted step one at a time and MoveOneStep does the work of leaving
 * and entering each, so jumping by a step link has the same effects as pressing Next repeatedly.
 * The page fields hold the input as text until the last page, where BuildTemplate collects it with
 * Input, fills FLayoutTemplate and prints a preview. Paper and orientation live in the shared
 * printer settings, while units and margins are kept in FPageSetup as well. The first showEvent
 * fills in the defaults and starts the walk.
 */
#include "source/editforms/templates/ui/UfrmLayoutTemplateWizard.h"

#include "source/editforms/templates/USheetWizardOptions.h"
#include "source/editforms/templates/ui/UTemplatePreview.h"
#include "source/sheets/USemioSheet.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/ui/UUtilsForms.h"
#include "platform/i18n/Gettext.h"
#include "platform/print/PrinterSettings.h"
#include "platform/print/ui/PrintPreview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Indexed by TWizardSteps, with an empty entry for the step before Welcome. N_ only marks the
// texts for translation; the constructor translates them with _ when it makes the labels.
const char* const StepCaptions[]
    = { "", N_("Welcome"), N_("Page Layout"), N_("Semio Size and Distance"), N_("Semio Count"),
          N_("Semio Titles"), N_("Title"), N_("Copyright"), N_("Borders"), N_("Preview") };

QComboBox* Choice(QWidget* parent, const char* name, const QStringList& items, int selected)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->addItems(items);
    box->setCurrentIndex(selected);
    return box;
}

// The order must match TWizardTextPosition, because Input casts the combo index straight to it.
QStringList PositionNames()
{
    return { _("Top"), _("Left"), _("Right"), _("Bottom") };
}

// Each name serves both directions: left, center or right along a horizontal edge, and top, center
// or bottom along a vertical one. AlignmentOf depends on this order.
QStringList AlignmentNames()
{
    return { _("Left / Top"), _("Center"), _("Right / Bottom") };
}

TAlignment AlignmentOf(const QComboBox& box)
{
    switch (box.currentIndex()) {
    case 0:
        return taLeftJustify;
    case 2:
        return taRightJustify;
    // Covers index 1, and also -1 when nothing is selected.
    default:
        return taCenter;
    }
}

} // namespace

TfrmLayoutTemplateWizard::TfrmLayoutTemplateWizard(QWidget* parent)
    : QDialog(parent)
    , FLayoutTemplate(std::make_unique<TLayoutTemplate>())
    , FExampleSemioSheet(CreateExampleSemioSheet())
    , FPageSetupRunner(&ExecutePageSetup)
{
    setObjectName(QStringLiteral("frmLayoutTemplateWizard"));
    setWindowTitle(_("Layout Template Wizard"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    auto* main = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    main->addLayout(body, 1);
    auto* steps = new QVBoxLayout;
    body->addLayout(steps);
    // A placeholder for the step before Welcome, so that FStepLabels can be indexed by the step
    // value itself.
    FStepLabels.push_back(nullptr);
    for (int i = wsWelcome; i <= wsFinish; ++i) {
        auto* label = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>")
                                     .arg(i)
                                     .arg(QString(_(StepCaptions[i])).toHtmlEscaped()),
            this);
        label->setObjectName(QStringLiteral("lblStep%1").arg(i));
        // The link text is the step number, so "3" leads to the third page by way of the pages
        // between.
        connect(label, &QLabel::linkActivated, this,
            [this](const QString& link) { SetCurrentStep(TWizardSteps(link.toInt())); });
        steps->addWidget(label);
        FStepLabels.push_back(label);
    }
    steps->addStretch();
    FPages = new QStackedWidget(this);
    body->addWidget(FPages, 1);
    // Pages must be created in step order, because MoveOneStep finds a page in the stack by its
    // step number minus that of Welcome.
    const auto page = [this](int step) {
        auto* w = new QWidget(FPages);
        w->setObjectName(QStringLiteral("page%1").arg(step));
        FPages->addWidget(w);
        return w;
    };
    {
        QWidget* w = page(wsWelcome);
        auto* box = new QVBoxLayout(w);
        auto* text = new QLabel(_("This wizard will help you to create a layout template, after "
                                  "finishing this wizard you can use the result for printing "
                                  "semio sheets."),
            w);
        text->setWordWrap(true);
        box->addWidget(text);
        box->addStretch();
    }
    {
        QWidget* w = page(wsPageLayout);
        auto* form = new QFormLayout(w);
        FPaperSize = new QLabel(w);
        FPaperSize->setObjectName(QStringLiteral("lblPaperSize"));
        FPaperOrientation = new QLabel(w);
        FPaperOrientation->setObjectName(QStringLiteral("lblPaperOrientation"));
        FPaperMarges = new QLabel(w);
        FPaperMarges->setObjectName(QStringLiteral("lblPaperMarges"));
        form->addRow(_("Paper Size"), FPaperSize);
        form->addRow(_("Paper Orientation"), FPaperOrientation);
        form->addRow(_("Paper Marges"), FPaperMarges);
        FUnits = Choice(w, "cbUnits", { _("Millimeters"), _("Inches") }, 0);
        form->addRow(_("Units"), FUnits);
        auto* select = new QPushButton(_("Select Page Layout"), w);
        select->setObjectName(QStringLiteral("btnSelectPageLayout"));
        // Keeps Enter from opening the page setup when this button has the focus; Enter belongs to
        // Next.
        select->setAutoDefault(false);
        form->addRow(select);
        connect(select, &QPushButton::clicked, this, &TfrmLayoutTemplateWizard::SelectPageLayout);
        // Both signals share one slot, which tells them apart by sender(): a change of units
        // updates the page without opening the page setup.
        connect(FUnits, &QComboBox::activated, this, &TfrmLayoutTemplateWizard::SelectPageLayout);
    }
    {
        QWidget* w = page(wsSymbolSize);
        auto* form = new QFormLayout(w);
        form->addRow(_("Width"), FWidth = Edit(w, "edtWidth"));
        form->addRow(_("Height"), FHeight = Edit(w, "edtHeight"));
        form->addRow(_("Horizontal distance"), FDistanceX = Edit(w, "edtDistanceX"));
        form->addRow(_("Vertical distance"), FDistanceY = Edit(w, "edtDistanceY"));
    }
    {
        QWidget* w = page(wsSymbolCount);
        auto* form = new QFormLayout(w);
        form->addRow(_("Columns"), FColumns = Edit(w, "edtColumns"));
        form->addRow(_("Rows"), FRows = Edit(w, "edtRows"));
        // The counts do not depend on the units, so they get their start value here; ApplyDefaults
        // sets the measures and leaves these alone.
        FColumns->setText(QStringLiteral("3"));
        FRows->setText(QStringLiteral("3"));
    }
    {
        QWidget* w = page(wsSemioNames);
        auto* form = new QFormLayout(w);
        form->addRow(_("Text Height"), FNameHeight = Edit(w, "edtNameHeight"));
        FTitleInSemio = new QCheckBox(_("Semio title in semio"), w);
        FTitleInSemio->setObjectName(QStringLiteral("chkTitleInSemio"));
        form->addRow(FTitleInSemio);
        auto* note = new QLabel(_("(If checked then the semio will be resized when printing the "
                                  "titles, otherwise the title will be printed below the semio)"),
            w);
        note->setWordWrap(true);
        form->addRow(note);
    }
    {
        QWidget* w = page(wsTitle);
        auto* form = new QFormLayout(w);
        form->addRow(_("Text Height"), FTitleHeight = Edit(w, "edtTitleHeight"));
        form->addRow(
            _("Position"), FTitlePosition = Choice(w, "cbTitlePosition", PositionNames(), 0));
        form->addRow(
            _("Alignment"), FTitleAlignment = Choice(w, "cbTitleAlignment", AlignmentNames(), 1));
    }
    {
        QWidget* w = page(wsCopyright);
        auto* form = new QFormLayout(w);
        form->addRow(_("Text Height"), FCopyrightHeight = Edit(w, "edtCopyrightHeight"));
        form->addRow(_("Position"),
            FCopyrightPosition = Choice(w, "cbCopyrightPosition", PositionNames(), 2));
        form->addRow(_("Alignment"),
            FCopyrightAlignment = Choice(w, "cbCopyrightAlignment", AlignmentNames(), 1));
    }
    {
        QWidget* w = page(wsBorders);
        auto* box = new QVBoxLayout(w);
        FNeverBorders = new QCheckBox(_("Never show borders on sheet"), w);
        FNeverBorders->setObjectName(QStringLiteral("chkNeverBorders"));
        FPageBorder = new QCheckBox(_("Add border around page"), w);
        FPageBorder->setObjectName(QStringLiteral("chkPageBorder"));
        FPageBorder->setChecked(true);
        box->addWidget(FNeverBorders);
        box->addWidget(FPageBorder);
        box->addStretch();
    }
    {
        QWidget* w = page(wsFinish);
        w->setLayout(new QVBoxLayout);
        w->layout()->setContentsMargins(0, 0, 0, 0);
        FPrintPreview = CreateTemplatePreview(w);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    FPrevious = new QPushButton(_("< Previous"), this);
    FPrevious->setObjectName(QStringLiteral("btnPrevious"));
    FPrevious->setAutoDefault(false);
    FNext = new QPushButton(_("Next >"), this);
    FNext->setObjectName(QStringLiteral("btnNext"));
    FNext->setDefault(true);
    auto* cancel = new QPushButton(_("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    cancel->setAutoDefault(false);
    buttons->addWidget(FPrevious);
    buttons->addWidget(FNext);
    buttons->addWidget(cancel);
    main->addLayout(buttons);
    // Stops at Welcome, so that going back cannot reach the step before the first page.
    connect(FPrevious, &QPushButton::clicked, this,
        [this] { SetCurrentStep(TWizardSteps(std::max(int(FCurrentStep) - 1, int(wsWelcome)))); });
    connect(FNext, &QPushButton::clicked, this,
        [this] { SetCurrentStep(TWizardSteps(int(FCurrentStep) + 1)); });
    // Goes through the overridden reject, so Cancel asks for confirmation.
    connect(cancel, &QPushButton::clicked, this, &TfrmLayoutTemplateWizard::reject);
    FPrevious->setEnabled(false);
    resize(900, 600);
}

TfrmLayoutTemplateWizard::~TfrmLayoutTemplateWizard() = default;

QLineEdit* TfrmLayoutTemplateWizard::Edit(QWidget* page, const char* name)
{
    auto* edit = new QLineEdit(page);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

void TfrmLayoutTemplateWizard::SetLayoutTemplate(const TLayoutTemplate& layoutTemplate)
{
    FLayoutTemplate->Assign(layoutTemplate);
}

TLTUnits TfrmLayoutTemplateWizard::ChosenUnits() const
{
    return FUnits->currentIndex() == 1 ? tuInch : tuMM;
}

// Switching units replaces the entered measures and margins by the defaults of the new unit; they
// are not converted. When the unit is the one already in FPageSetup, typed values are kept.
// Setting the combo index does not emit activated, so SelectPageLayout is not entered again.
void TfrmLayoutTemplateWizard::SetUnits(TLTUnits units)
{
    FUnits->setCurrentIndex(units == tuInch ? 1 : 0);
    if ((units == tuInch) != FPageSetup.Inches) {
        FPageSetup.Inches = units == tuInch;
        ApplyDefaults(units);
    }
}

void TfrmLayoutTemplateWizard::ApplyDefaults(TLTUnits units)
{
    const TWizardValue v = WizardValueDefaults(units);
    // The margins have no edit fields, so they go directly into the template; the other measures
    // go into the text fields that Input reads.
    FLayoutTemplate->SetMargeX(v.MargeX);
    FLayoutTemplate->SetMargeY(v.MargeY);
    const auto text = [](double value) { return Delphi::FloatToStr(value); };
    FWidth->setText(text(v.SemioWidth));
    FHeight->setText(text(v.SemioHeight));
    FDistanceX->setText(text(v.SemioDistanceX));
    FDistanceY->setText(text(v.SemioDistanceY));
    FTitleHeight->setText(text(v.TitleTextHeight));
    FNameHeight->setText(text(v.SemioNameTextHeight));
    FCopyrightHeight->setText(text(v.CopyrightTextHeight));
    // The page-setup margins follow, so the margins shown are the margins used.
    const double scale = units == tuInch ? 1000 : 100;
    // Page-setup margins are whole numbers in thousandths of an inch or hundredths of a
    // millimeter: 0.5 inch becomes 500 and 12.5 mm becomes 1250. The horizontal and vertical
    // margins are each used twice to fill the four entries.
    FPageSetup.Margins
        = { int(Delphi::Round(v.MargeX * scale)), int(Delphi::Round(v.MargeY * scale)),
              int(Delphi::Round(v.MargeX * scale)), int(Delphi::Round(v.MargeY * scale)) };
}

void TfrmLayoutTemplateWizard::SelectPageLayout()
{
    // Must come first, because a change of units resets the template margins and the Inches flag
    // that the lines below read.
    SetUnits(ChosenUnits());
    const double scale = FPageSetup.Inches ? 1000 : 100;
    FPageSetup.Margins = { int(Delphi::Round(FLayoutTemplate->MargeX() * scale)),
        int(Delphi::Round(FLayoutTemplate->MargeY() * scale)),
        int(Delphi::Round(FLayoutTemplate->MargeX() * scale)),
        int(Delphi::Round(FLayoutTemplate->MargeY() * scale)) };
    FPageSetup.Paper = PrinterSettingsInstance().PaperType();
    FPageSetup.Orientation = PrinterSettingsInstance().Orientation();
    // The dialog works on a copy, so cancelling it leaves FPageSetup unchanged.
    TPageSetup setup = FPageSetup;
    // sender() is the units combo only when its signal led here. In that case, with no runner set,
    // or on Cancel, only the labels are brought up to date.
    if (sender() == FUnits || !FPageSetupRunner || !FPageSetupRunner(this, setup)) {
        RefreshPageLayoutLabels();
        return;
    }
    FPageSetup = setup;
    // Paper and orientation are stored in the shared printer settings, from which the labels,
    // Input and the preview take them.
    PrinterSettingsInstance().SetPaperType(setup.Paper);
    PrinterSettingsInstance().SetOrientation(setup.Orientation);
    // The template has one horizontal and one vertical margin, so only the first two entries are
    // taken over. With millimeters, 1500 becomes 15.
    FLayoutTemplate->SetMargeX(setup.Margins[0] / scale);
    FLayoutTemplate->SetMargeY(setup.Margins[1] / scale);
    RefreshPageLayoutLabels();
}

void TfrmLayoutTemplateWizard::RefreshPageLayoutLabels()
{
    FPaperSize->setText(PaperTypeName(PrinterSettingsInstance().PaperType()));
    FPaperOrientation->setText(
        LayoutTemplateOrientationNames().value(int(PrinterSettingsInstance().Orientation())));
    // The divisor must fit the unit in which the margins were stored, so it follows
    // FPageSetup.Inches and not the combo.
    const double scale = FPageSetup.Inches ? 1000 : 100;
    FPaperMarges->setText(Delphi::Format(QStringLiteral("%s, %s"),
        { MeasureToText(FPageSetup.Margins[0] / scale),
            MeasureToText(FPageSetup.Margins[1] / scale) }));
}

// Gathers the answers from all pages without checking them. Measures and counts are passed on as
// typed text, and BuildMatrixTemplate receives them in that form.
TMatrixTemplateInput TfrmLayoutTemplateWizard::Input() const
{
    TMatrixTemplateInput input;
    input.Units = ChosenUnits();
    input.PaperName = PaperTypeName(PrinterSettingsInstance().PaperType());
    input.Orientation = PrinterSettingsInstance().Orientation();
    input.OrientationName = LayoutTemplateOrientationNames().value(int(input.Orientation));
    input.Width = FWidth->text();
    input.Height = FHeight->text();
    input.DistanceX = FDistanceX->text();
    input.DistanceY = FDistanceY->text();
    input.Columns = FColumns->text();
    input.Rows = FRows->text();
    input.NameHeight = FNameHeight->text();
    input.SemioTitleInSemio = FTitleInSemio->isChecked();
    input.TitleHeight = FTitleHeight->text();
    input.TitlePosition = TWizardTextPosition(FTitlePosition->currentIndex());
    input.TitleAlignment = AlignmentOf(*FTitleAlignment);
    input.CopyrightHeight = FCopyrightHeight->text();
    input.CopyrightPosition = TWizardTextPosition(FCopyrightPosition->currentIndex());
    input.CopyrightAlignment = AlignmentOf(*FCopyrightAlignment);
    input.NeverShowBorders = FNeverBorders->isChecked();
    input.PageBorder = FPageBorder->isChecked();
    return input;
}

// Runs on each arrival at the last page, so changes made after going back reach the template when
// the user returns there.
void TfrmLayoutTemplateWizard::BuildTemplate()
{
    BuildMatrixTemplate(Input(), *FLayoutTemplate);
    // The limits apply to the example sheet only: with 40 columns the sheet gets 25 and the
    // template keeps its own number. A count of 0 becomes 1.
    FExampleSemioSheet->SetColumnCount(std::clamp(FLayoutTemplate->Columns(), 1, 25));
    FExampleSemioSheet->SetRowCount(std::clamp(FLayoutTemplate->Rows(), 1, 25));
    SetExampleSemioCount(*FExampleSemioSheet, FLayoutTemplate->SymbolCount());
    FExampleSemioSheet->SetPrintTitle(true);
    FExampleSemioSheet->SetPrintSemioNames(pnBelowSymbol);
    try {
        PrintIntoPreview(*FPrintPreview, *FExampleSemioSheet, PrinterSettingsInstance().PaperType(),
            FLayoutTemplate->Orientation(), FLayoutTemplate.get());
    } catch (const std::exception&) {
        // A template that cannot be printed shows an empty page, and the user can still go back
        // and change the input.
        ShowEmptyPreviewPage(*FPrintPreview, PrinterSettingsInstance().PaperType());
    }
}

// Moves one step at a time so that no page's leaving work is skipped. From Welcome straight to the
// semio size page, for example, the walk enters and leaves Page Layout, which stores units and
// margins in the template.
void TfrmLayoutTemplateWizard::SetCurrentStep(TWizardSteps step)
{
    while (FCurrentStep != step) {
        const int direction = int(step) > int(FCurrentStep) ? 1 : -1;
        MoveOneStep(TWizardSteps(int(FCurrentStep) + direction));
        // The dialog has been accepted at this point, so the walk ends.
        if (FCurrentStep == wsClose)
            return;
    }
}

void TfrmLayoutTemplateWizard::MoveOneStep(TWizardSteps step)
{
    if (step == FCurrentStep)
        return;
    // Steps outside this range have no label; the entry in front of Welcome is null.
    if (FCurrentStep >= wsWelcome && FCurrentStep <= wsFinish) {
        QLabel* left = FStepLabels[std::size_t(FCurrentStep)];
        QFont font = left->font();
        font.setBold(false);
        font.setUnderline(true);
        left->setFont(font);
    }
    // Leaving Page Layout in either direction copies its units and margins to the template, even
    // if the page setup was never opened.
    if (FCurrentStep == wsPageLayout) {
        const bool inches = ChosenUnits() == tuInch;
        const double scale = inches ? 1000 : 100;
        FLayoutTemplate->SetUnits(inches ? tuInch : tuMM);
        FLayoutTemplate->SetMargeX(FPageSetup.Margins[0] / scale);
        FLayoutTemplate->SetMargeY(FPageSetup.Margins[1] / scale);
    }
    // Undoes the "Finish" caption when the user goes back from the preview.
    if (FCurrentStep == wsFinish)
        FNext->setText(_("Next >"));
    // Set before accept(), and SetCurrentStep reads it after each move to decide whether to go on.
    FCurrentStep = step;
    // Accepting comes after the leaving work above and skips the entering work below, as this step
    // has no page.
    if (step == wsClose) {
        accept();
        return;
    }
    FPrevious->setEnabled(step != wsNotStarted && step != wsWelcome);
    if (step >= wsWelcome && step <= wsFinish) {
        QLabel* label = FStepLabels[std::size_t(step)];
        QFont font = label->font();
        font.setBold(true);
        font.setUnderline(false);
        label->setFont(font);
        FPages->setCurrentIndex(int(step) - int(wsWelcome));
    }
    // The printer settings can have changed since the labels were last written, so they are read
    // again on entering.
    if (step == wsPageLayout)
        RefreshPageLayoutLabels();
    if (step == wsFinish) {
        BuildTemplate();
        FNext->setText(_("Finish"));
    }
}

// QDialog sends Escape and the window's close button here too, so each way of abandoning the
// wizard asks first. Answering no keeps it open with its input.
void TfrmLayoutTemplateWizard::reject()
{
    if (AskYesNo(_("Are you sure you want to close this wizard?")))
        QDialog::reject();
}

void TfrmLayoutTemplateWizard::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window can be shown more than once, for instance after being minimized. Only the first
    // time may set defaults, or the user's input and position would be lost.
    if (FStarted)
        return;
    FStarted = true;
    // This also overwrites the margins of a template passed to SetLayoutTemplate before the first
    // show. The defaults must be in place before the walk starts, since the pages show and use
    // them.
    ApplyDefaults(tuMM);
    SetCurrentStep(wsWelcome);
}
