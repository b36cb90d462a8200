/*
 * Edits the border of a drawing object through three controls. ObjectToForm loads them from the
 * object while FFilling is raised, FormToObject writes them back, and a colour changed in the
 * panel goes to ObjectChanged.
 */
#include "source/creator/ui/UFrameDrawObjBorder.h"

#include "source/creator/UDrawObjLayers.h"

#include "platform/i18n/Gettext.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QSpinBox>

#include <cmath>

using namespace Qt::StringLiterals;

TFrameDrawObjBorder::TFrameDrawObjBorder(QWidget* parent)
    : TFrameDrawObj(parent)
{
    setObjectName(u"FrameDrawObjBorder"_s);
    auto* layout = new QFormLayout(this);
    edtBorderWidth = NewNumber(u"edtBorderWidth"_s, 0, 100);
    layout->addRow(_("Border Width"), edtBorderWidth);
    pnlBorderColor = new TColorPanel(this);
    pnlBorderColor->setObjectName(u"pnlBorderColor"_s);
    pnlBorderColor->OnChange = [this] { ObjectChanged(); };
    layout->addRow(_("Border Color"), pnlBorderColor);
    QGroupBox* box = nullptr;
    // The order of the captions is the stored value: the button at index 1, Dash, is written as
    // TSemioItemBorderStyle(1).
    rgBorderStyle = NewRadioGroup(_("Border Style"),
        { N_("Solid"), N_("Dash"), N_("Dot"), N_("Dash Dot"), N_("Dash Dot Dot") }, &box);
    box->setObjectName(u"rgBorderStyle"_s);
    layout->addRow(box);
}

void TFrameDrawObjBorder::ObjectToForm(const TDrawObjLayerBase& object)
{
    FFilling = true;
    // The box takes whole numbers, so a width of 2.7 is shown as 2.
    edtBorderWidth->setValue(int(std::trunc(object.BorderWidth())));
    pnlBorderColor->SetColor(object.BorderColor());
    CheckIndex(*rgBorderStyle, int(object.BorderStyle()));
    FFilling = false;
}

void TFrameDrawObjBorder::FormToObject(TDrawObjLayerBase& object) const
{
    object.SetBorderWidth(edtBorderWidth->value());
    object.SetBorderColor(pnlBorderColor->Color());
    // An index of -1 would become 0, Solid; a sixth style needs the bound 4 raised as well.
    object.SetBorderStyle(TSemioItemBorderStyle(std::clamp(CheckedIndex(*rgBorderStyle), 0, 4)));
}
