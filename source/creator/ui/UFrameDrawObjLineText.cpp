/*
 * Edits the text that belongs to a line object. Text, font and padding are read from any drawing
 * object, but the two direction switches exist only on TDrawObjLine. FFont keeps the font between
 * ObjectToForm and FormToObject, since no control here holds it.
 */
#include "source/creator/ui/UFrameDrawObjLineText.h"

#include "source/creator/UDrawObjLines.h"

#include "platform/i18n/Gettext.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

using namespace Qt::StringLiterals;

TFrameDrawObjLineText::TFrameDrawObjLineText(QWidget* parent)
    : TFrameDrawObj(parent)
{
    setObjectName(u"FrameDrawObjLineText"_s);
    auto* layout = new QFormLayout(this);
    edtText = new QLineEdit(this);
    edtText->setObjectName(u"edtText"_s);
    connect(edtText, &QLineEdit::textChanged, this, [this] { ObjectChanged(); });
    layout->addRow(edtText);
    btnFont = NewFontButton(FFont);
    layout->addRow(btnFont);
    edtPadding = NewNumber(u"edtPadding"_s, -1000, 1000);
    layout->addRow(_("Padding"), edtPadding);
    chkAutoReverseText = NewCheck(u"chkAutoReverseText"_s, _("Auto Reverse Text"));
    layout->addRow(chkAutoReverseText);
    chkReverseText = NewCheck(u"chkReverseText"_s, _("Reverse Text"));
    layout->addRow(chkReverseText);
}

void TFrameDrawObjLineText::ObjectToForm(const TDrawObjLayerBase& object)
{
    FFilling = true;
    edtText->setText(object.Text());
    // Assigned to the frame's own font, so that the object's font changes only when FormToObject
    // assigns it back.
    FFont.Assign(object.Font());
    edtPadding->setValue(object.TextPadding());
    // For other objects the two boxes keep their earlier state, which does no harm because
    // FormToObject makes the same test before it reads them.
    if (const auto* line = dynamic_cast<const TDrawObjLine*>(&object)) {
        chkAutoReverseText->setChecked(line->AutoReverseText());
        chkReverseText->setChecked(line->ReverseText());
    }
    FFilling = false;
}

void TFrameDrawObjLineText::FormToObject(TDrawObjLayerBase& object) const
{
    object.SetText(edtText->text());
    object.Font().Assign(FFont);
    object.SetTextPadding(edtPadding->value());
    if (auto* line = dynamic_cast<TDrawObjLine*>(&object)) {
        line->SetAutoReverseText(chkAutoReverseText->isChecked());
        line->SetReverseText(chkReverseText->isChecked());
    }
}
