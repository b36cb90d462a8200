/*
 * Edits the text of a drawing object with its font, padding and offsets. Text, font and padding
 * are read from any object, the offsets only from a TDrawObjTextBase. ObjectToForm fills the
 * controls under FFilling and copies the font into FFont; FormToObject writes all of it back.
 */
#include "source/creator/ui/UFrameDrawObjText.h"

#include "source/creator/UDrawObjLayers.h"

#include "platform/i18n/Gettext.h"

#include <QFormLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

using namespace Qt::StringLiterals;

TFrameDrawObjText::TFrameDrawObjText(QWidget* parent)
    : TFrameDrawObj(parent)
{
    setObjectName(u"FrameDrawObjText"_s);
    auto* layout = new QFormLayout(this);
    memText = new QPlainTextEdit(this);
    memText->setObjectName(u"memText"_s);
    memText->setMaximumHeight(70);
    // Setting the text from the program emits this signal too, which is why ObjectToForm raises
    // FFilling first.
    connect(memText, &QPlainTextEdit::textChanged, this, [this] { ObjectChanged(); });
    layout->addRow(memText);
    btnFont = NewFontButton(FFont);
    layout->addRow(btnFont);
    edtPadding = NewNumber(u"edtPadding"_s, -1000, 1000);
    edtTextOffsetX = NewNumber(u"edtTextOffsetX"_s, -10000, 10000);
    edtTextOffsetY = NewNumber(u"edtTextOffsetY"_s, -10000, 10000);
    layout->addRow(_("Padding"), edtPadding);
    layout->addRow(_("Text Offset X"), edtTextOffsetX);
    layout->addRow(_("Text Offset Y"), edtTextOffsetY);
}

void TFrameDrawObjText::ObjectToForm(const TDrawObjLayerBase& object)
{
    FFilling = true;
    memText->setPlainText(object.Text());
    FFont.Assign(object.Font());
    edtPadding->setValue(object.TextPadding());
    // Another kind of object leaves the offset boxes with their previous numbers; FormToObject
    // repeats the test and so does not write them to it.
    if (const auto* shape = dynamic_cast<const TDrawObjTextBase*>(&object)) {
        edtTextOffsetX->setValue(shape->TextOffsetX());
        edtTextOffsetY->setValue(shape->TextOffsetY());
    }
    FFilling = false;
}

void TFrameDrawObjText::FormToObject(TDrawObjLayerBase& object) const
{
    object.SetText(memText->toPlainText());
    // The font has no control that holds its value, so the frame's copy is what is written.
    object.Font().Assign(FFont);
    object.SetTextPadding(edtPadding->value());
    if (auto* shape = dynamic_cast<TDrawObjTextBase*>(&object)) {
        shape->SetTextOffsetX(edtTextOffsetX->value());
        shape->SetTextOffsetY(edtTextOffsetY->value());
    }
}
