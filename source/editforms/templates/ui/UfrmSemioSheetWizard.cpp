/*
 * Leads the user through the settings of a semiosheet, page by page, beside a live preview.
 * ReadForm and WriteForm move the widgets' state as one TSheetWizardForm, while FSemioSheetCopy is
 * a working sheet that takes the changes and is what the preview draws. Drawing is left to a
 * timer, whose IdleCheck redraws when that copy counts as changed. FIgnoreChanges silences the
 * change handlers while code fills the widgets. SheetToForm loads the caller's sheet before the
 * dialog is shown, and FormToSheet writes to it after OK.
 */
#include "source/editforms/templates/ui/UfrmSemioSheetWizard.h"

#include "source/editforms/templates/ui/UTemplatePreview.h"
#include "source/editforms/templates/ui/UfrmLayoutTemplateSelect.h"
#include "source/db/USettingsDBUser.h"
#include "source/db/USettingsUser.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/USemioSheetItem.h"
#include "source/sheets/layout/ULayoutTemplateDynamic.h"
#include "source/sheets/ui/UfrmSemioSheetLayout.h"
#include "source/sheets/ui/controls/UfrmColor32Picker.h"
#include "source/foundation/UDBObject.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/UUtilsForms.h"
#include "platform/i18n/Gettext.h"
#include "platform/print/PrinterSettings.h"
#include "platform/print/ui/PrintPreview.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Object name and heading of one page; the heading is only marked for translation here and is
// translated when PageEntered shows it.
struct TPageInfo
{
    const char* Name;
    const char* Title;
};

// Indexed by TPage, so the entries have to stay in the order of that enum and of the blocks in
// BuildPages.
const TPageInfo PageInfos[] = {
    { "wpWelcome", N_("Create a new semiosheet") },
    { "wpStep1_Title", N_("Title and copyright") },
    { "wpStep2_Layout", N_("Layout") },
    { "wpStep2b_LayoutOptions", N_("Layout Options") },
    { "wpStep3a_SemiosDescription", N_("Semio titles") },
    { "wpStep3b_SemiosBorder", N_("Borders of semios") },
};

// The position of a caption is the id of its radio button and, by a cast in ReadForm, the
// TPrintSemioNames value. A new entry has to match that enum and the loop count in BuildPages.
const char* const SemioNameCaptions[] = { N_("Do not print"), N_("Below"), N_("Above"),
    N_("In symbol top"), N_("In symbol bottom"), N_("In border top"), N_("In border bottom") };

QRadioButton* Radio(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = new QRadioButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    // Push buttons in a QDialog are auto-default, so a focused one would answer to Enter. With
    // that off, Enter goes to the default button, Next.
    button->setAutoDefault(false);
    return button;
}

// Two exclusive choices side by side in their own panel.
QWidget* RadioPair(QWidget* parent, const char* name, std::pair<const char*, QString> first,
    std::pair<const char*, QString> second, QRadioButton*& a, QRadioButton*& b)
{
    // Radio buttons exclude each other within one parent, so the panel keeps two pairs on the same
    // page apart, as on the title page. Its name also tells apart the pairs from YesNo, whose
    // buttons are all named Yes and No.
    auto* panel = new QWidget(parent);
    panel->setObjectName(QString::fromLatin1(name));
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    a = Radio(panel, first.first, first.second);
    b = Radio(panel, second.first, second.second);
    row->addWidget(a);
    row->addWidget(b);
    row->addStretch();
    return panel;
}

QWidget* YesNo(QWidget* parent, const char* name, QRadioButton*& yes, QRadioButton*& no)
{
    return RadioPair(parent, name, { "Yes", _("Yes") }, { "No", _("No") }, yes, no);
}

QSlider* TrackBar(QWidget* parent, const char* name)
{
    auto* bar = new QSlider(Qt::Horizontal, parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setRange(SheetRowCountMin, SheetRowCountMax);
    bar->setSingleStep(1);
    // A page step equal to the single step makes a click beside the handle move by just one row or
    // column.
    bar->setPageStep(1);
    return bar;
}

// Milliseconds since the first call, plus 100000. Measured against a last time of 0, even the
// first result is past the 1001 ms that CreatePreview waits.
qint64 MonotonicMilliseconds()
{
    static const qint64 start = QDateTime::currentMSecsSinceEpoch();
    return QDateTime::currentMSecsSinceEpoch() - start + 100000;
}

void FillChoices(QComboBox& box, const TItemChoices& choices)
{
    for (const auto& [caption, value] : choices)
        box.addItem(caption, value);
}

// A value that is not among the choices selects the first one.
void SelectChoice(QComboBox& box, int value)
{
    const int index = box.findData(value);
    box.setCurrentIndex(index >= 0 ? index : 0);
}

} // namespace

TfrmSemioSheetWizard::TfrmSemioSheetWizard(QWidget* parent)
    : QDialog(parent)
    , FSemioSheetCopy(std::make_unique<TSemioSheet>())
    , FTickCount(MonotonicMilliseconds)
{
    setObjectName(QStringLiteral("frmSemioSheetWizard"));
    setWindowTitle(_("Semiosheet Wizard"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    BuildPages();
    FSelectRunner = [this](QString& id, TPrintSemioNames& names) {
        return ExecuteLayoutTemplateSelect(id, names, this);
    };
    FIdleTimer = new QTimer(this);
    FIdleTimer->setInterval(200);
    connect(FIdleTimer, &QTimer::timeout, this, &TfrmSemioSheetWizard::IdleCheck);
    // Over a smaller main window the wizard takes no more room than the window has.
    QSize size(900, 560);
    // Each side takes the smaller value: a parent window of 1280 by 500 gives 900 by 500. The
    // minimum size hint is applied last, so the layout's own needs win over a very small window.
    if (parent)
        size = size.boundedTo(parent->window()->size()).expandedTo(minimumSizeHint());
    resize(size);
}

TfrmSemioSheetWizard::~TfrmSemioSheetWizard() = default;

void TfrmSemioSheetWizard::BuildPages()
{
    // The pages beside the preview, the buttons below both: the row of seven buttons does not
    // widen the pages' column.
    auto* whole = new QVBoxLayout(this);
    auto* main = new QHBoxLayout;
    whole->addLayout(main, 1);
    auto* left = new QVBoxLayout;
    main->addLayout(left, 3);
    auto* previewPanel = new QWidget(this);
    previewPanel->setObjectName(QStringLiteral("PreviewPanel"));
    previewPanel->setLayout(new QVBoxLayout);
    previewPanel->layout()->setContentsMargins(0, 0, 0, 0);
    previewPanel->setMinimumWidth(320);
    main->addWidget(previewPanel, 2);
    FPrintPreview = CreateTemplatePreview(previewPanel);

    FPageTitle = new QLabel(this);
    FPageTitle->setObjectName(QStringLiteral("PageTitle"));
    QFont bold = FPageTitle->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    FPageTitle->setFont(bold);
    FPageSubtitle = new QLabel(this);
    FPageSubtitle->setObjectName(QStringLiteral("PageSubtitle"));
    left->addWidget(FPageTitle);
    left->addWidget(FPageSubtitle);
    FPages = new QStackedWidget(this);
    left->addWidget(FPages, 1);

    // The index only picks the name; the position in the stack comes from the order of the calls,
    // so the blocks below must follow TPage.
    const auto page = [this](int index) {
        auto* w = new QWidget(FPages);
        w->setObjectName(QString::fromLatin1(PageInfos[index].Name));
        FPages->addWidget(w);
        return w;
    };

    // Welcome
    {
        QWidget* w = page(wpWelcome);
        auto* box = new QVBoxLayout(w);
        auto* text = new QLabel(_("You can enter information in the following steps to create a "
                                  "new semiosheet. It is always possible to change the semiosheet "
                                  "after finishing this wizard."),
            w);
        text->setWordWrap(true);
        box->addWidget(text);
        box->addStretch();
    }
    // Title and copyright
    {
        QWidget* w = page(wpStep1_Title);
        auto* box = new QVBoxLayout(w);
        box->addWidget(new QLabel(_("Title of semiosheet"), w));
        FTitle = new QLineEdit(w);
        FTitle->setObjectName(QStringLiteral("edtTitle"));
        FTitle->setMaxLength(SheetTitleMaxLength);
        box->addWidget(FTitle);
        box->addWidget(new QLabel(_("Do you want to print the title on paper?"), w));
        box->addWidget(YesNo(w, "pnlPrintTitle", FPrintTitleYes, FPrintTitleNo));
        // Question and answers share one panel, so that showEvent can hide them together.
        FAllPagesPanel = new QWidget(w);
        FAllPagesPanel->setObjectName(QStringLiteral("pnlAllPages"));
        auto* all = new QVBoxLayout(FAllPagesPanel);
        all->setContentsMargins(0, 0, 0, 0);
        all->addWidget(new QLabel(_("Do you want to print the title on all pages?"), w));
        all->addWidget(YesNo(FAllPagesPanel, "pnlAllPagesYesNo", FAllPagesYes, FAllPagesNo));
        box->addWidget(FAllPagesPanel);
        auto* fontRow = new QHBoxLayout;
        fontRow->addWidget(new QLabel(_("Change the font used for the title"), w));
        QPushButton* font = Button(w, "btnTitleFont", _("Font"));
        fontRow->addWidget(font);
        fontRow->addStretch();
        box->addLayout(fontRow);
        box->addWidget(new QLabel(_("Custom Copyright message"), w));
        FCopyright = new QLineEdit(w);
        FCopyright->setObjectName(QStringLiteral("edtCopyright"));
        box->addWidget(FCopyright);
        box->addStretch();
        connect(font, &QPushButton::clicked, this, [this] { ChooseFont(true); });
        connect(FTitle, &QLineEdit::textChanged, this, &TfrmSemioSheetWizard::FormChanged);
        connect(FCopyright, &QLineEdit::textChanged, this, &TfrmSemioSheetWizard::FormChanged);
        // toggled fires for both buttons of a pair, so one switch runs FormChanged twice; each run
        // copies the whole form afresh.
        for (QRadioButton* b : { FPrintTitleYes, FPrintTitleNo, FAllPagesYes, FAllPagesNo })
            connect(b, &QRadioButton::toggled, this, &TfrmSemioSheetWizard::FormChanged);
    }
    // Layout
    {
        QWidget* w = page(wpStep2_Layout);
        auto* box = new QVBoxLayout(w);
        FLayoutGroup = new QButtonGroup(this);
        // Long choices: their texts wrap, so that the wizard fits a small main window.
        const auto choice = [w, box](const char* name, const QString& text) {
            QRadioButton* radio = Radio(w, name, QString());
            box->addLayout(
                WrappedRadioRow(*radio, text, QString::fromLatin1(name) + QStringLiteral("Text")));
            return radio;
        };
        FLayoutDefault = choice("rbLayoutDefault",
            _("The number of rows and columns will decide the size of the semios. (Papersize and "
              "Orientation can be changed in the printer settings) "));
        FLayoutFlex = choice("rbLayoutFlex", _("Set the size and space between semios"));
        FLayoutSemioCard = choice("rbLayoutSemioCard",
            _("Set the size and margin of semios (prints maximum of semiocards on 1 sheet)"));
        FLayoutSelection = choice("rbLayoutSelection", _("Select a layout template from a list"));
        int id = 0;
        for (QRadioButton* b :
            { FLayoutDefault, FLayoutFlex, FLayoutSemioCard, FLayoutSelection }) {
            // ReadForm casts the ids 0 to 3 to TSheetWizardLayout, so this list has to keep the
            // order of that enum. Unlike toggled, clicked is not fired by setChecked, so code that
            // checks one of these buttons has to call RefreshLayoutControls itself.
            FLayoutGroup->addButton(b, id++);
            connect(b, &QRadioButton::clicked, this, &TfrmSemioSheetWizard::LayoutOptionClicked);
        }
        FSelected = new QLabel(w);
        FSelected->setObjectName(QStringLiteral("lblSelected"));
        box->addWidget(FSelected);
        FSelectTemplate = Button(w, "btnSelectLayoutTemplate", _("Select Layout Template"));
        box->addWidget(FSelectTemplate, 0, Qt::AlignLeft);
        box->addStretch();
        connect(FSelectTemplate, &QPushButton::clicked, this,
            &TfrmSemioSheetWizard::SelectLayoutTemplate);
    }
    // Layout options
    {
        QWidget* w = page(wpStep2b_LayoutOptions);
        auto* form = new QFormLayout(w);
        const auto bar
            = [&](const char* name, const QString& caption, QSlider*& slider, QLabel*& value) {
                  slider = TrackBar(w, name);
                  value = new QLabel(w);
                  value->setObjectName(QString::fromLatin1(name) + QStringLiteral("Value"));
                  value->setMinimumWidth(24);
                  auto* row = new QHBoxLayout;
                  row->addWidget(slider, 1);
                  row->addWidget(value);
                  form->addRow(caption, row);
                  // The inner function keeps copies of the two pointers, taken once both widgets
                  // exist; it outlives the reference parameters they come from.
                  connect(slider, &QSlider::valueChanged, this, [this, slider, value] {
                      value->setText(QString::number(slider->value()));
                      FormChanged();
                  });
              };
        bar("tbRows", _("Number of rows"), FRows, FRowsValue);
        bar("tbColumns", _("Number of columns"), FColumns, FColumnsValue);
        form->addRow(_("Papersize"),
            RadioPair(w, "pnlPaper", { "rbA4", QStringLiteral("A4") },
                { "rbLetter", QStringLiteral("Letter") }, FA4, FLetter));
        form->addRow(_("Orientation"),
            RadioPair(w, "pnlOrientation", { "rbPortrait", _("Portrait") },
                { "rbLandscape", _("Landscape") }, FPortrait, FLandscape));
        FChangeSize
            = Button(w, "btnChangeSemioSize", _("Change semio size and space between semios"));
        form->addRow(FChangeSize);
        for (QRadioButton* b : { FA4, FLetter, FPortrait, FLandscape })
            connect(b, &QRadioButton::toggled, this, [this](bool on) {
                // Going from A4 to Letter fires toggled twice, once off and once on; only the
                // button that goes on counts.
                if (!on || FIgnoreChanges)
                    return;
                // CreatePreview takes paper and orientation straight from these buttons, so the
                // copy is marked here, whatever FormChanged finds different in it.
                FSemioSheetCopy->SetChanged(true);
                FormChanged();
            });
        connect(FChangeSize, &QPushButton::clicked, this, &TfrmSemioSheetWizard::ChangeSemioSize);
    }
    // Semio titles
    {
        QWidget* w = page(wpStep3a_SemiosDescription);
        auto* box = new QVBoxLayout(w);
        auto* group = new QGroupBox(_("Print semio titles"), w);
        auto* groupBox = new QVBoxLayout(group);
        FNamesGroup = new QButtonGroup(this);
        for (int i = 0; i < 7; ++i) {
            auto* b = new QRadioButton(_(SemioNameCaptions[i]), group);
            b->setObjectName(QStringLiteral("rbSemioNames%1").arg(i));
            FNamesGroup->addButton(b, i);
            groupBox->addWidget(b);
            connect(b, &QRadioButton::toggled, this, [this](bool on) {
                if (on)
                    FormChanged();
            });
        }
        box->addWidget(group);
        auto* fontRow = new QHBoxLayout;
        fontRow->addWidget(new QLabel(_("Change the font used for the semio titles"), w));
        QPushButton* font = Button(w, "btnSemioNameFont", _("Font"));
        fontRow->addWidget(font);
        fontRow->addStretch();
        box->addLayout(fontRow);
        box->addStretch();
        connect(font, &QPushButton::clicked, this, [this] { ChooseFont(false); });
    }
    // Borders
    {
        QWidget* w = page(wpStep3b_SemiosBorder);
        auto* box = new QVBoxLayout(w);
        auto* group = new QGroupBox(_("Semio border"), w);
        auto* form = new QFormLayout(group);
        FBorderOn = new QCheckBox(_("Border"), group);
        FBorderOn->setObjectName(QStringLiteral("chkBorder"));
        form->addRow(FBorderOn);
        FBorderWidth = new QSpinBox(group);
        FBorderWidth->setObjectName(QStringLiteral("edtBorderWidth"));
        FBorderWidth->setRange(0, SheetBorderWidthMax);
        form->addRow(_("Width"), FBorderWidth);
        FBorderRound = new QComboBox(group);
        FBorderRound->setObjectName(QStringLiteral("cbBorderRound"));
        FillChoices(*FBorderRound, BorderRoundChoices());
        form->addRow(_("Round"), FBorderRound);
        FBorderStyle = new QComboBox(group);
        FBorderStyle->setObjectName(QStringLiteral("cbBorderStyle"));
        FillChoices(*FBorderStyle, BorderStyleChoices());
        form->addRow(_("Style"), FBorderStyle);
        FBorderColor = Button(group, "btnBorderColor", _("Color"));
        form->addRow(_("Color"), FBorderColor);
        box->addWidget(group);
        box->addStretch();
        // The border widgets report to BorderChanged rather than FormChanged, because FBorder has
        // to be updated before the form is read.
        connect(FBorderOn, &QCheckBox::toggled, this, &TfrmSemioSheetWizard::BorderChanged);
        connect(FBorderWidth, &QSpinBox::valueChanged, this, &TfrmSemioSheetWizard::BorderChanged);
        connect(FBorderRound, &QComboBox::currentIndexChanged, this,
            &TfrmSemioSheetWizard::BorderChanged);
        connect(FBorderStyle, &QComboBox::currentIndexChanged, this,
            &TfrmSemioSheetWizard::BorderChanged);
        connect(
            FBorderColor, &QPushButton::clicked, this, &TfrmSemioSheetWizard::ChooseBorderColor);
    }

    FShowWizard = new QCheckBox(_("Show this wizard for new semiosheets"), this);
    FShowWizard->setObjectName(QStringLiteral("chkShowWizard"));
    left->addWidget(FShowWizard);
    auto* buttons = new QHBoxLayout;
    FStart = Button(this, "btnStart", _("To &Start Page"));
    FLast = Button(this, "btnLast", _("To &Last Page"));
    FBack = Button(this, "btnBack", _("< &Back"));
    FNext = Button(this, "btnNext", _("&Next >"));
    FFinish = Button(this, "btnFinish", _("&Finish"));
    FCancel = Button(this, "btnCancel", _("Cancel"));
    FHelp = Button(this, "btnHelp", _("&Help"));
    FHelp->setEnabled(false);
    for (QPushButton* b : { FStart, FLast, FBack, FNext, FFinish, FCancel, FHelp })
        buttons->addWidget(b);
    whole->addLayout(buttons);
    FNext->setDefault(true);
    connect(FStart, &QPushButton::clicked, this, [this] { GoToPage(TPage(0)); });
    connect(FLast, &QPushButton::clicked, this, [this] { GoToPage(wpStep3b_SemiosBorder); });
    connect(FBack, &QPushButton::clicked, this, &TfrmSemioSheetWizard::GoBack);
    connect(FNext, &QPushButton::clicked, this, &TfrmSemioSheetWizard::GoNext);
    connect(FFinish, &QPushButton::clicked, this, &QDialog::accept);
    connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
    FPages->setCurrentIndex(0);
    // Comes last because it uses the headings and navigation buttons made above; setCurrentIndex
    // alone updates neither.
    PageEntered();
}

TSheetWizardForm TfrmSemioSheetWizard::ReadForm() const
{
    TSheetWizardForm form;
    form.Title = FTitle->text();
    form.PrintTitle = FPrintTitleYes->isChecked();
    form.PrintTitleAllPages = FAllPagesYes->isChecked();
    form.CustomCopyright = FCopyright->text();
    const int layout = FLayoutGroup->checkedId();
    // checkedId is -1 while no button is checked, and that becomes slNone; the semio titles below
    // fall back to pnNone in the same way.
    form.Layout = layout < 0 ? slNone : TSheetWizardLayout(layout);
    form.Paper = FLetter->isChecked() ? spLetter : spA4;
    form.Orientation = FLandscape->isChecked() ? poLandscape : poPortrait;
    form.SelectedLayoutId = FSelectedLayoutId;
    form.Rows = FRows->value();
    form.Columns = FColumns->value();
    const int names = FNamesGroup->checkedId();
    form.PrintSemioNames = names < 0 ? pnNone : TPrintSemioNames(names);
    // Taken from FBorder and not from the widgets, because none of them holds the colour.
    form.Border = FBorder;
    return form;
}

// Call it with FIgnoreChanges set, as SheetToForm does. Otherwise the signal of the first widget
// would make FormChanged read the rest of the form, still with its old values, into
// FSemioSheetCopy.
void TfrmSemioSheetWizard::WriteForm(const TSheetWizardForm& form)
{
    FTitle->setText(form.Title);
    (form.PrintTitle ? FPrintTitleYes : FPrintTitleNo)->setChecked(true);
    (form.PrintTitleAllPages ? FAllPagesYes : FAllPagesNo)->setChecked(true);
    FCopyright->setText(form.CustomCopyright);
    // An exclusive group does not let its checked button be unchecked. Lifting that for a moment
    // clears all four, which is the state wanted for slNone.
    FLayoutGroup->setExclusive(false);
    for (QAbstractButton* b : FLayoutGroup->buttons())
        b->setChecked(false);
    FLayoutGroup->setExclusive(true);
    if (form.Layout != slNone)
        FLayoutGroup->button(int(form.Layout))->setChecked(true);
    FSelectedLayoutId = form.SelectedLayoutId;
    FRows->setValue(form.Rows);
    FColumns->setValue(form.Columns);
    // valueChanged stays silent when the slider already stands at the value, so the labels are
    // written directly.
    FRowsValue->setText(QString::number(FRows->value()));
    FColumnsValue->setText(QString::number(FColumns->value()));
    (form.Paper == spLetter ? FLetter : FA4)->setChecked(true);
    (form.Orientation == poLandscape ? FLandscape : FPortrait)->setChecked(true);
    if (QAbstractButton* b = FNamesGroup->button(int(form.PrintSemioNames)))
        b->setChecked(true);
    FBorder = form.Border;
    FBorderOn->setChecked(FBorder.OnOff);
    FBorderWidth->setValue(FBorder.Width);
    SelectChoice(*FBorderRound, FBorder.Round);
    SelectChoice(*FBorderStyle, int(FBorder.Style));
}

void TfrmSemioSheetWizard::SheetToForm(TSemioSheet& sheet)
{
    // The old value is put back at the end, since the flag may already be on, as showEvent expects
    // it to be before the first show.
    const bool ignore = FIgnoreChanges;
    FIgnoreChanges = true;
    FSemioSheetCopy->Assign(sheet);
    FSemioSheetCopy->SetVersion(DBVersionFileOnly);
    // Makes the timer draw a first preview although nothing has been edited yet.
    FSemioSheetCopy->SetChanged(true);
    // A sheet with semios of its own, say 5, gives -1 and the preview shows those; an empty one
    // gives 0 and CreatePreview fills the copy with examples.
    FExampleSemioCount = sheet.SemioSheetItemCount() > 0 ? -1 : sheet.SemioSheetItemCount();
    TSheetWizardForm form;
    form.SheetToForm(sheet);
    WriteForm(form);
    RefreshSelectedLabel();
    RefreshLayoutControls();
    FIgnoreChanges = ignore;
}

// The copy goes along because it holds choices that ReadForm does not collect, such as the fonts
// set by ChooseFont. FormChanged names the copy as the target too, so both arguments can be the
// same sheet.
void TfrmSemioSheetWizard::FormToSheet(TSemioSheet& sheet)
{
    ReadForm().FormToSheet(sheet, *FSemioSheetCopy);
}

void TfrmSemioSheetWizard::FormChanged()
{
    if (FIgnoreChanges)
        return;
    FormToSheet(*FSemioSheetCopy);
}

void TfrmSemioSheetWizard::LayoutOptionClicked()
{
    FormChanged();
    RefreshLayoutControls();
}

void TfrmSemioSheetWizard::RefreshLayoutControls()
{
    const bool card = FLayoutSemioCard->isChecked();
    // Only the card sizes have a dialog of their own so far.
    FChangeSize->setVisible(card);
    FSelectTemplate->setEnabled(FLayoutSelection->isChecked());
    // The list type is spelled out because sliders and radio buttons give no single pointer type
    // to deduce. The paper size is not in the list and stays open for cards.
    for (QWidget* w : std::initializer_list<QWidget*> { FRows, FColumns, FPortrait, FLandscape })
        w->setEnabled(!card);
    UpdateButtons();
}

void TfrmSemioSheetWizard::RefreshSelectedLabel()
{
    FSelected->setText(_("Selected:") + u' ' + LayoutTemplateDisplayName(FSelectedLayoutId));
}

void TfrmSemioSheetWizard::SelectLayoutTemplate()
{
    // The runner gets local copies, so a cancelled choice changes nothing here.
    QString id = FSelectedLayoutId;
    TPrintSemioNames names = FSemioSheetCopy->PrintSemioNames();
    if (!FSelectRunner || !FSelectRunner(id, names))
        return;
    FSelectedLayoutId = id;
    FSemioSheetCopy->SetPrintSemioNames(names);
    const bool ignore = FIgnoreChanges;
    // Checking the button fires toggled, which would run FormChanged before the template is set on
    // the copy. The names were already stored directly.
    FIgnoreChanges = true;
    if (QAbstractButton* b = FNamesGroup->button(int(names)))
        b->setChecked(true);
    FIgnoreChanges = ignore;
    FSemioSheetCopy->SetLayoutTemplate(FSelectedLayoutId);
    RefreshSelectedLabel();
}

void TfrmSemioSheetWizard::ChangeSemioSize()
{
    // Brings the copy up to date first, so that the size dialog starts from the current choices;
    // its result stays in the copy.
    FormToSheet(*FSemioSheetCopy);
    if (ChangeDynamicLayout(this, *FSemioSheetCopy))
        FSemioSheetCopy->SetChanged(true);
}

// Serves both font buttons: true edits the font of the sheet title, false that of the semio
// titles. The choice is stored in the copy, as no widget of the wizard shows it.
void TfrmSemioSheetWizard::ChooseFont(bool title)
{
    TFontData font
        = title ? FSemioSheetCopy->PrintTitleFont() : FSemioSheetCopy->PrintSemioNameFont();
    QFontDialog dialog(font.ToQFont(), this);
    dialog.setObjectName(QStringLiteral("FontDialog"));
    dialog.setOption(QFontDialog::DontUseNativeDialog, true);
    if (ExecDialog(dialog) != QDialog::Accepted)
        return;
    TFontData chosen = font;
    chosen.AssignQFont(dialog.selectedFont());
    // Fonts are compared by their text form; picking the same one again does not touch the copy.
    if (FontToString(chosen) == FontToString(font))
        return;
    if (title)
        FSemioSheetCopy->SetPrintTitleFont(chosen);
    else
        FSemioSheetCopy->SetPrintSemioNameFont(chosen);
}

void TfrmSemioSheetWizard::ChooseBorderColor()
{
    TColor32 color = FBorder.Color32;
    if (!TfrmColor32Picker::Execute(this, color, false, false))
        return;
    // BorderChanged reads no colour from the widgets, so it has to be stored here before the call.
    FBorder.Color32 = color;
    BorderChanged();
}

// Refreshes FBorder from the four widgets, leaving its colour alone, and puts it on the items in
// the copy. FormToSheet comes after that because ReadForm takes the border from FBorder.
void TfrmSemioSheetWizard::BorderChanged()
{
    if (FIgnoreChanges)
        return;
    FBorder.OnOff = FBorderOn->isChecked();
    FBorder.Width = FBorderWidth->value();
    FBorder.Round = FBorderRound->currentData().toInt();
    FBorder.Style = TSemioItemBorderStyle(FBorderStyle->currentData().toInt());
    SetBorderOfItems(*FSemioSheetCopy, FBorder);
    FormToSheet(*FSemioSheetCopy);
}

// Draws the copy into the preview, at most about once a second. False means that it is too early
// and nothing was drawn; IdleCheck then keeps the change for a later tick.
bool TfrmSemioSheetWizard::CreatePreview()
{
    const qint64 now = FTickCount();
    if (now - FPreviewUpdateLastTime < 1001)
        return false;
    try {
        // -1 stands for a sheet with its own semios, which are left alone. Otherwise the number of
        // examples is worked out anew for the chosen layout each time, and FBorder is passed along
        // for them.
        if (FExampleSemioCount != -1) {
            const int layout = FLayoutGroup->checkedId();
            FExampleSemioCount = WizardExampleSemioCount(
                layout < 0 ? slNone : TSheetWizardLayout(layout), *FSemioSheetCopy);
            SetExampleSemioCount(*FSemioSheetCopy, FExampleSemioCount, &FBorder);
        }
        const TPrinterOrientation orientation = FLandscape->isChecked() ? poLandscape : poPortrait;
        // The shared printer settings, the copy and the print call below all get the same
        // orientation, read from the button at this moment.
        PrinterSettingsInstance().SetOrientation(orientation);
        const TPaperType paper = FLetter->isChecked() ? pLetter : pA4;
        FSemioSheetCopy->SetOrientation(orientation);
        PrintIntoPreview(*FPrintPreview, *FSemioSheetCopy, paper, orientation, nullptr);
    } catch (const std::exception&) {
        // A preview that cannot be built leaves the wizard usable.
    }
    // Taken after the drawing, so the pause starts at its end: drawing from 105000 to 107500
    // allows the next one at 108501. An exception ends up here too, and the true result keeps a
    // failing preview from being tried again until the next change.
    FPreviewUpdateLastTime = FTickCount();
    return true;
}

void TfrmSemioSheetWizard::IdleCheck()
{
    // CreatePreview stands last in the condition, so it runs only for a pending change. The mark
    // is cleared after drawing and not before, because drawing itself sets the orientation and
    // examples on the copy.
    if (FSemioSheetCopy->Changed() && !FIgnoreChanges && CreatePreview())
        FSemioSheetCopy->SetChanged(false);
}

// Set it before the dialog is shown: showEvent hides the widgets that this mode leaves out on the
// first show only.
void TfrmSemioSheetWizard::SetShowSemioPage(bool value)
{
    FShowSemioPage = value;
}

bool TfrmSemioSheetWizard::ShowSemiosheetWizard() const
{
    return FShowWizard->isChecked();
}

void TfrmSemioSheetWizard::SetShowSemiosheetWizard(bool value)
{
    FShowWizard->setChecked(value);
}

TfrmSemioSheetWizard::TPage TfrmSemioSheetWizard::CurrentPage() const
{
    return TPage(FPages->currentIndex());
}

// Asked afresh at each move, so the path follows the current layout choice: with a template from
// the list, the page for rows, columns and paper is passed over.
bool TfrmSemioSheetWizard::PageSkipped(int page) const
{
    if (page == wpWelcome && FShowSemioPage)
        return true;
    return page == wpStep2b_LayoutOptions && FLayoutSelection->isChecked();
}

// From the layout page at 2 with a listed template, 3 is skipped and 4 is shown. On the last page,
// 5, the next index equals the count of 6 and nothing happens.
void TfrmSemioSheetWizard::GoNext()
{
    int page = FPages->currentIndex() + 1;
    while (page < FPages->count() && PageSkipped(page))
        ++page;
    if (page < FPages->count())
        GoToPage(TPage(page));
}

// With the welcome page skipped, going back from 1 runs down to -1 and the page stays.
void TfrmSemioSheetWizard::GoBack()
{
    int page = FPages->currentIndex() - 1;
    while (page >= 0 && PageSkipped(page))
        --page;
    if (page >= 0)
        GoToPage(TPage(page));
}

// A skipped target is passed in the forward direction, so To Start Page lands on 1 when 0 is
// skipped. The bound stops at the last page, which keeps the index valid.
void TfrmSemioSheetWizard::GoToPage(TPage page)
{
    int index = int(page);
    while (index < FPages->count() - 1 && PageSkipped(index))
        ++index;
    FPages->setCurrentIndex(index);
    PageEntered();
}

// Has to be called after each page change, since nothing listens to the stack itself. The subtitle
// depends on the layout choice made earlier, so it is worked out on entry; an empty one is hidden
// and takes no room.
void TfrmSemioSheetWizard::PageEntered()
{
    const int index = FPages->currentIndex();
    FPageTitle->setText(_(PageInfos[index].Title));
    QString subtitle;
    if (index == wpStep2b_LayoutOptions) {
        if (FLayoutDefault->isChecked())
            subtitle = _("Flexible Sizes and Distances");
        else if (FLayoutSemioCard->isChecked())
            subtitle = _("Semiocard - Fixed Sizes");
        else
            subtitle = _("Fixed Sizes and Distances");
    }
    FPageSubtitle->setText(subtitle);
    FPageSubtitle->setVisible(!subtitle.isEmpty());
    UpdateButtons();
}

// Back and To Start Page are measured against the first page that is not skipped. With the welcome
// page left out that is 1, so both are off there although the index is above 0.
void TfrmSemioSheetWizard::UpdateButtons()
{
    int first = 0;
    while (first < FPages->count() - 1 && PageSkipped(first))
        ++first;
    FBack->setEnabled(FPages->currentIndex() > first);
    FStart->setEnabled(FPages->currentIndex() > first);
    FNext->setEnabled(FPages->currentIndex() < FPages->count() - 1);
    FLast->setEnabled(FPages->currentIndex() < FPages->count() - 1);
}

void TfrmSemioSheetWizard::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The setup below needs FIgnoreChanges on and turns it off, so a later show returns here. From
    // then on edits reach the copy.
    if (!FIgnoreChanges)
        return;
    FIgnoreChanges = false;
    if (FShowSemioPage) {
        FShowWizard->hide();
        FLayoutDefault->hide();
        FLayoutSemioCard->hide();
        FAllPagesPanel->hide();
        // The default and card choices are hidden in this mode, so a visible one is checked.
        // setChecked does not fire clicked, so the two steps of LayoutOptionClicked follow by
        // hand.
        FLayoutFlex->setChecked(true);
        FormToSheet(*FSemioSheetCopy);
        RefreshLayoutControls();
        if (FPages->currentIndex() == wpWelcome)
            GoToPage(wpStep1_Title);
    }
    RefreshSelectedLabel();
    FIdleTimer->start();
}

bool ExecuteSemioSheetWizard(TSemioSheet& Sheet, bool OnlyWhenEnabled)
{
    return ExecuteSemioSheetWizard(Sheet, OnlyWhenEnabled, false);
}

bool ExecuteSemioSheetWizard(TSemioSheet& Sheet, bool OnlyWhenEnabled, bool ShowSemioPage)
{
    TSettingsUser& settings = SettingsUserInstance();
    // A wizard that is switched off counts as accepted: the result is true and Sheet stays as it
    // was.
    if (OnlyWhenEnabled && !settings.GetShowSemiosheetWizard())
        return true;
    TfrmSemioSheetWizard form(QApplication::activeWindow());
    // Loaded before the dialog runs, because showEvent may already write the form into the working
    // copy.
    form.SheetToForm(Sheet);
    form.SetShowSemiosheetWizard(settings.GetShowSemiosheetWizard());
    form.SetShowSemioPage(ShowSemioPage);
    const bool ok = ExecDialog(form) == QDialog::Accepted;
    if (ok) {
        form.FormToSheet(Sheet);
        // Runs after FormToSheet, so that it sees the border just written to Sheet.
        StoreBorderAsUserDefault(Sheet, settings);
    }
    // With ShowSemioPage the check box is hidden and the setting is left alone; otherwise its
    // state is kept even after Cancel.
    if (!ShowSemioPage)
        settings.SetShowSemiosheetWizard(form.ShowSemiosheetWizard());
    return ok;
}
