/*
 * Edits the angle of an icon or a curly brace, two types whose angle is reached through separate
 * casts. The spin box holds the working value; the buttons change it only through setValue, so a
 * click takes the same path as a typed number. FShownAngle remembers the angle that was loaded,
 * for the reset.
 */
#include "source/creator/ui/UFrameDrawObjRotation.h"

#include "source/creator/UDrawObjArrowBrace.h"
#include "source/creator/UDrawObjIcon.h"

#include "platform/i18n/Gettext.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

using namespace Qt::StringLiterals;

TFrameDrawObjRotation::TFrameDrawObjRotation(QWidget* parent)
    : TFrameDrawObj(parent)
{
    setObjectName(u"FrameDrawObjRotation"_s);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(new QLabel(_("Angle"), this));
    edtAngle = NewNumber(u"edtAngle"_s, -360, 360);
    layout->addWidget(edtAngle);
    btnMinus15 = new QPushButton(_("- 15"), this);
    btnMinus15->setObjectName(u"btnMinus15"_s);
    btnPlus15 = new QPushButton(_("+ 15"), this);
    btnPlus15->setObjectName(u"btnPlus15"_s);
    btnReset = new QPushButton(_("&Reset"), this);
    btnReset->setObjectName(u"btnReset"_s);
    for (QPushButton* button : { btnMinus15, btnPlus15, btnReset })
        layout->addWidget(button);
    // Steps add up from the shown value and are not rounded to multiples of 15: from 10 two clicks
    // give -5 and then -20.
    connect(btnMinus15, &QPushButton::clicked, this,
        [this] { edtAngle->setValue(edtAngle->value() - 15); });
    connect(btnPlus15, &QPushButton::clicked, this,
        [this] { edtAngle->setValue(edtAngle->value() + 15); });
    // Goes back to the loaded angle, not to 0: an object loaded at 30 and turned to 60 returns to
    // 30.
    connect(btnReset, &QPushButton::clicked, this, [this] { edtAngle->setValue(FShownAngle); });
}

void TFrameDrawObjRotation::ObjectToForm(const TDrawObjLayerBase& object)
{
    int angle = 0;
    if (const auto* icon = dynamic_cast<const TDrawObjIcon*>(&object))
        angle = icon->Angle();
    else if (const auto* brace = dynamic_cast<const TDrawObjCurlyBrace*>(&object))
        angle = brace->Angle();
    else
        return;
    // Reached only with an angle in hand; other objects have already left above, with FShownAngle
    // unchanged.
    FFilling = true;
    edtAngle->setValue(angle);
    FShownAngle = angle;
    FFilling = false;
}

void TFrameDrawObjRotation::FormToObject(TDrawObjLayerBase& object) const
{
    if (auto* icon = dynamic_cast<TDrawObjIcon*>(&object))
        icon->SetAngle(edtAngle->value());
    else if (auto* brace = dynamic_cast<TDrawObjCurlyBrace*>(&object))
        brace->SetAngle(edtAngle->value());
}
