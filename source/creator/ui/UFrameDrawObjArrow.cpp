/*
 * Edits one arrow head of a line, with the end chosen once at construction and used for both
 * reading and writing. ObjectToForm fills the controls with change reports held back, and
 * FormToObject writes all three settings into the line's own arrow. Objects that are not lines are
 * left alone in both directions.
 */
#include "source/creator/ui/UFrameDrawObjArrow.h"

#include "source/creator/UDrawObjLines.h"

#include "platform/i18n/Gettext.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QSpinBox>

#include <cmath>

using namespace Qt::StringLiterals;

TFrameDrawObjArrow::TFrameDrawObjArrow(bool atEnd, QWidget* parent)
    : TFrameDrawObj(parent)
    , FAtEnd(atEnd)
{
    setObjectName(atEnd ? u"FrameDrawObjArrowEnd"_s : u"FrameDrawObjArrowStart"_s);
    auto* layout = new QFormLayout(this);
    edtArrowSize = NewNumber(u"edtArrowSize"_s, 0, int(MaxArrowSize));
    layout->addRow(_("Arrow Size"), edtArrowSize);
    pnlArrowColor = new TColorPanel(this);
    pnlArrowColor->setObjectName(u"pnlArrowColor"_s);
    pnlArrowColor->OnChange = [this] { ObjectChanged(); };
    layout->addRow(_("Arrow Color"), pnlArrowColor);
    QGroupBox* box = nullptr;
    // The position of a caption is its radio id and is cast to TArrowHeadStyle, so this order must
    // match the enumeration.
    rgArrowStyle = NewRadioGroup(_("Arrow Style"),
        { N_("None"), N_("Three Point"), N_("Four Point"), N_("Square"), N_("Diamond"),
            N_("Circle") },
        &box);
    box->setObjectName(u"rgArrowStyle"_s);
    layout->addRow(box);
}

void TFrameDrawObjArrow::ObjectToForm(const TDrawObjLayerBase& object)
{
    const auto* line = dynamic_cast<const TDrawObjLine*>(&object);
    if (!line)
        return;
    const TArrow& arrow = FAtEnd ? line->ArrowEnd() : line->ArrowStart();
    // Setting the spin box emits valueChanged, which would otherwise report a half-filled form as
    // a user's change.
    FFilling = true;
    // The spin box holds whole numbers: a size of 2.7 shows as 2.
    edtArrowSize->setValue(int(std::trunc(arrow.Size())));
    pnlArrowColor->SetColor(arrow.Color());
    CheckIndex(*rgArrowStyle, int(arrow.Style()));
    FFilling = false;
}

void TFrameDrawObjArrow::FormToObject(TDrawObjLayerBase& object) const
{
    auto* line = dynamic_cast<TDrawObjLine*>(&object);
    if (!line)
        return;
    TArrow& arrow = FAtEnd ? line->ArrowEnd() : line->ArrowStart();
    arrow.SetSize(edtArrowSize->value());
    arrow.SetColor(pnlArrowColor->Color());
    // With no button checked the index is 0, the first style; the bounds 0 to 5 match the six
    // captions.
    arrow.SetStyle(TArrowHeadStyle(std::clamp(CheckedIndex(*rgArrowStyle), 0, 5)));
}
