/*
 * Lets the user edit a TPageSetup in a modal dialog: paper, orientation and margins.
 * ExecutePageSetup fills the form with SetPageSetup, runs it and, on OK, takes the result from
 * PageSetup. FSetup keeps the whole record between those two calls.
 */
#include "source/editforms/templates/ui/UfrmPageSetup.h"

#include "source/foundation/UDelphi.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "platform/i18n/Gettext.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

TfrmPageSetup::TfrmPageSetup(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPageSetup"));
    setWindowTitle(_("Page Setup"));
    auto* box = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    box->addLayout(form);
    FPaper = new QComboBox(this);
    FPaper->setObjectName(QStringLiteral("cbPaper"));
    // The enum value travels as item data, so SetPageSetup and PageSetup do not depend on list
    // positions.
    for (int i = 0; i < PaperTypeCount; ++i)
        FPaper->addItem(PaperTypeName(TPaperType(i)), i);
    form->addRow(_("Paper Size"), FPaper);
    auto* orientation = new QWidget(this);
    auto* row = new QHBoxLayout(orientation);
    row->setContentsMargins(0, 0, 0, 0);
    FPortrait = new QRadioButton(_("Portrait"), orientation);
    FPortrait->setObjectName(QStringLiteral("rbPortrait"));
    FLandscape = new QRadioButton(_("Landscape"), orientation);
    FLandscape->setObjectName(QStringLiteral("rbLandscape"));
    row->addWidget(FPortrait);
    row->addWidget(FLandscape);
    form->addRow(_("Orientation"), orientation);
    const QString captions[] = { _("Left"), _("Top"), _("Right"), _("Bottom") };
    for (std::size_t i = 0; i < FMargins.size(); ++i) {
        FMargins[i] = new QDoubleSpinBox(this);
        FMargins[i]->setObjectName(QStringLiteral("edtMargin%1").arg(i));
        FMargins[i]->setDecimals(2);
        FMargins[i]->setRange(0, 200);
        form->addRow(captions[i], FMargins[i]);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    box->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    SetPageSetup(FSetup);
}

void TfrmPageSetup::SetPageSetup(const TPageSetup& setup)
{
    FSetup = setup;
    // findData gives -1 for a paper that is not in the list; the first entry is taken then.
    FPaper->setCurrentIndex(std::max(FPaper->findData(int(setup.Paper)), 0));
    (setup.Orientation == poLandscape ? FLandscape : FPortrait)->setChecked(true);
    // The scale turns stored units into shown ones: 2500 appears as 25.00 mm, or as 2.50 in with
    // Inches set.
    const double scale = setup.Inches ? 1000.0 : 100.0;
    for (std::size_t i = 0; i < FMargins.size(); ++i) {
        FMargins[i]->setSuffix(setup.Inches ? QStringLiteral(" in") : QStringLiteral(" mm"));
        FMargins[i]->setValue(setup.Margins[i] / scale);
        FMargins[i]->setVisible(setup.ShowMargins);
    }
}

TPageSetup TfrmPageSetup::PageSetup() const
{
    // Inches and ShowMargins have no widget, so they come from the stored copy; Inches also picks
    // the scale below.
    TPageSetup setup = FSetup;
    setup.Paper = TPaperType(FPaper->currentData().toInt());
    setup.Orientation = FLandscape->isChecked() ? poLandscape : poPortrait;
    const double scale = setup.Inches ? 1000.0 : 100.0;
    // Rounding matters because a spin box value times the scale can land just below the whole
    // number, and a plain cast to int would then lose one unit.
    for (std::size_t i = 0; i < FMargins.size(); ++i)
        setup.Margins[i] = int(Delphi::Round(FMargins[i]->value() * scale));
    return setup;
}

bool ExecutePageSetup(QWidget* parent, TPageSetup& setup)
{
    TfrmPageSetup form(parent);
    form.SetPageSetup(setup);
    // On Cancel the caller's setup stays as it was.
    if (ExecDialog(form) != QDialog::Accepted)
        return false;
    setup = form.PageSetup();
    return true;
}
