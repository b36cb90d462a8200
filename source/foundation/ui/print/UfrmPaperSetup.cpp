/*
 * Lets the user choose a printer, a paper and an orientation, and hands the choice back through
 * getters. The paper list carries each type's ordinal as item data, which PaperType and
 * SetPaperType use to translate between rows and types. The dialog stores nothing itself: the
 * caller fills it before showing it and reads it after it was accepted.
 */
#include "source/foundation/ui/print/UfrmPaperSetup.h"

#include "platform/i18n/Gettext.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

TfrmPaperSetup::TfrmPaperSetup(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPaperSetup"));
    setWindowTitle(_("Page Setup"));
    cbxPrinter = new QComboBox(this);
    cbxPrinter->setObjectName(QStringLiteral("cbxPrinter"));
    cbxPaper = new QComboBox(this);
    cbxPaper->setObjectName(QStringLiteral("cbxPaper"));
    for (int i = 0; i < PaperTypeCount; ++i) {
        // Sizes are in tenths of a millimetre: 2100 by 2970 is listed as "210 x 297 mm", and
        // dividing by 10.0 keeps a fraction such as 215.9.
        const QSize size = PaperSize(TPaperType(i));
        cbxPaper->addItem(QStringLiteral("%1 (%2 x %3 mm)")
                              .arg(PaperTypeName(TPaperType(i)))
                              .arg(size.width() / 10.0)
                              .arg(size.height() / 10.0),
            i);
    }
    rbPortrait = new QRadioButton(_("Portrait"), this);
    rbPortrait->setObjectName(QStringLiteral("rbPortrait"));
    rbLandscape = new QRadioButton(_("Landscape"), this);
    rbLandscape->setObjectName(QStringLiteral("rbLandscape"));
    rbPortrait->setChecked(true);

    auto* orientation = new QVBoxLayout;
    orientation->addWidget(rbPortrait);
    orientation->addWidget(rbLandscape);
    auto* form = new QFormLayout;
    form->addRow(_("Printer"), cbxPrinter);
    form->addRow(_("Paper"), cbxPaper);
    form->addRow(_("Orientation"), orientation);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(_("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOk"));
    QPushButton* cancel = buttons->addButton(_("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    SetPaperType(pA4);
}

void TfrmPaperSetup::SetPrinters(const QStringList& names, const QString& chosen)
{
    cbxPrinter->clear();
    cbxPrinter->addItems(names);
    // indexOf gives -1 for an unknown name, which max turns into 0, the first printer. With no
    // printers at all nothing gets selected and PrinterName is empty.
    cbxPrinter->setCurrentIndex(std::max(0, int(names.indexOf(chosen))));
}

QString TfrmPaperSetup::PrinterName() const
{
    return cbxPrinter->currentText();
}

TPaperType TfrmPaperSetup::PaperType() const
{
    // Read from the item data rather than the row number, so the rows could be sorted or thinned
    // out without changing the result.
    return PaperTypeFromOrdinal(cbxPaper->currentData().toInt());
}

void TfrmPaperSetup::SetPaperType(TPaperType paper)
{
    const int index = cbxPaper->findData(int(paper));
    // A paper that is not in the list falls back to A4 instead of leaving the box without a
    // choice.
    cbxPaper->setCurrentIndex(index >= 0 ? index : cbxPaper->findData(int(pA4)));
}

TPrinterOrientation TfrmPaperSetup::Orientation() const
{
    return rbLandscape->isChecked() ? poLandscape : poPortrait;
}

// The two radio buttons share a parent and exclude each other, so checking one unchecks the other.
void TfrmPaperSetup::SetOrientation(TPrinterOrientation orientation)
{
    (orientation == poLandscape ? rbLandscape : rbPortrait)->setChecked(true);
}
