/*
 * Edits the ribbon export options as one text, with TSemioSheetRibbonInfo as the translator in
 * both directions. StringToForm parses the text into such an info and sets the controls from it;
 * FormToString fills a new info from the controls and returns its text. As a settings page the
 * frame passes that text from and to TSettingsUser. EditExportRibbonOptions puts the same frame
 * into a modal dialog and works on the caller's string instead, so it stores nothing in the
 * settings itself.
 */
#include "source/sheets/ui/settings/UFrameSettingsUserExportRibbon.h"

#include "platform/i18n/Gettext.h"
#include "source/db/USettingsUser.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/UUtilsWindows.h"
#include "source/sheets/export/USemioSheetRibbon.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrameSettingsUserExportRibbon::TFrameSettingsUserExportRibbon(QWidget* parent)
    : TFrameSettings(parent)
{
    setObjectName(u"FrameSettingsUserExportRibbon"_s);
    auto* orientation = new QGroupBox(_("Orientation"), this);
    rbVertical = new QRadioButton(_("Vertical"), orientation);
    rbVertical->setObjectName(u"rbVertical"_s);
    rbHorizontal = new QRadioButton(_("Horizontal"), orientation);
    rbHorizontal->setObjectName(u"rbHorizontal"_s);
    auto* radios = new QVBoxLayout(orientation);
    radios->addWidget(rbVertical);
    radios->addWidget(rbHorizontal);
    cbxRemoveLayout = new QCheckBox(_("Remove Layout"), this);
    cbxRemoveLayout->setObjectName(u"cbxRemoveLayout"_s);
    edtWidth = new QLineEdit(this);
    edtWidth->setObjectName(u"edtWidth"_s);
    edtWidth->setMaximumWidth(ScaleToDpi(80));
    cbxShowOptionsDialog = new QCheckBox(_("Show options dialog before exporting"), this);
    cbxShowOptionsDialog->setObjectName(u"cbxShowOptionsDialog"_s);
    auto* width = new QHBoxLayout;
    width->addWidget(new QLabel(_("Width"), this));
    width->addWidget(edtWidth);
    width->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(orientation);
    layout->addWidget(cbxRemoveLayout);
    layout->addLayout(width);
    layout->addWidget(cbxShowOptionsDialog);
    // Comes last because it writes to all the controls created above. It leaves one of the two
    // radio buttons checked even before a caller loads real options.
    StringToForm(QString());
}

void TFrameSettingsUserExportRibbon::SettingsToForm(TSettingsUser& settings)
{
    StringToForm(settings.GetExportRibbonInfo());
}

void TFrameSettingsUserExportRibbon::FormToSettings(TSettingsUser& settings)
{
    settings.SetExportRibbonInfo(FormToString());
}

void TFrameSettingsUserExportRibbon::StringToForm(const QString& text)
{
    TSemioSheetRibbonInfo info;
    info.SetAsString(text);
    // Both buttons must be set. They share a parent and so exclude each other, and Qt ignores
    // unchecking the button that is checked. With Vertical on and a horizontal text, this call
    // changes nothing; checking Horizontal on the next line is what clears Vertical.
    rbVertical->setChecked(info.IsVertical);
    rbHorizontal->setChecked(!info.IsVertical);
    cbxRemoveLayout->setChecked(info.RemoveLayout);
    // Shows the width the info holds after parsing, which can differ from the number in the text.
    edtWidth->setText(QString::number(info.Width()));
    cbxShowOptionsDialog->setChecked(info.ShowOptionsDialog);
}

QString TFrameSettingsUserExportRibbon::FormToString() const
{
    TSemioSheetRibbonInfo info;
    info.IsVertical = rbVertical->isChecked();
    info.RemoveLayout = cbxRemoveLayout->isChecked();
    // A width that does not parse skips SetWidth, so the info keeps the width it was created with.
    // A number goes through SetWidth, which applies the range: 500 typed here ends up as 283 in
    // the text, while the edit still shows 500.
    int width = 0;
    if (Delphi::TryStrToInt(edtWidth->text(), width))
        info.SetWidth(width);
    info.ShowOptionsDialog = cbxShowOptionsDialog->isChecked();
    return info.AsString();
}

TfrmSettingsExportRibbon::TfrmSettingsExportRibbon(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(u"frmSettingsExportRibbon"_s);
    setWindowTitle(_("Export as Ribbon"));
    auto* layout = new QVBoxLayout(this);
    FrameSettingsUserExportRibbon1 = new TFrameSettingsUserExportRibbon(this);
    layout->addWidget(FrameSettingsUserExportRibbon1);
    auto* buttons = new QDialogButtonBox(this);
    // The roles decide which signal the box emits: AcceptRole leads to accepted and so to
    // accept(), RejectRole to rejected and reject().
    auto* exportButton = buttons->addButton(_("Export"), QDialogButtonBox::AcceptRole);
    exportButton->setObjectName(u"btnOk"_s);
    exportButton->setDefault(true);
    buttons->addButton(_("Cancel"), QDialogButtonBox::RejectRole)->setObjectName(u"btnCancel"_s);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    ApplyBiDiMode(*this);
}

// The caller's text is replaced only after "Export"; any other way of closing the dialog leaves it
// untouched. The dialog lives on the stack, so the options are read from its frame before the
// function returns.
bool EditExportRibbonOptions(QWidget* owner, QString& optionsText)
{
    TfrmSettingsExportRibbon dialog(owner);
    dialog.Frame().StringToForm(optionsText);
    if (ExecDialog(dialog) != QDialog::Accepted)
        return false;
    optionsText = dialog.Frame().FormToString();
    return true;
}
