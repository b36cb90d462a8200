/*
 * Adds the "Regular" switch to the shared dialog and builds the brace shown in its preview. The
 * two frames carry their own values, while chkRegular travels through the OwnControls hooks, which
 * the base calls after the frames, for the preview as well as for the edited object.
 */
#include "source/creator/ui/UfrmDrawObjCurlyBrace.h"

#include "source/creator/UDrawObjArrowBrace.h"
#include "source/creator/ui/UFrameDrawObjBorder.h"
#include "source/creator/ui/UFrameDrawObjRotation.h"

#include "platform/i18n/Gettext.h"

#include <QCheckBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TfrmDrawObjCurlyBrace::TfrmDrawObjCurlyBrace(QWidget* parent)
    : TfrmDrawObjBase(parent)
{
    setObjectName(u"frmDrawObjCurlyBrace"_s);
    FrameBorder = AddFrame(new TFrameDrawObjBorder);
    FrameRotation = AddFrame(new TFrameDrawObjRotation);
    chkRegular = new QCheckBox(_("Regular"), this);
    chkRegular->setObjectName(u"chkRegular"_s);
    connect(chkRegular, &QCheckBox::toggled, this, [this] { PreviewChanged(); });
    FramesLayout().addWidget(chkRegular);
}

void TfrmDrawObjCurlyBrace::OwnControlsToForm(const TDrawObjLayerBase& object)
{
    // An object of another class leaves the box as it is.
    if (const auto* brace = dynamic_cast<const TDrawObjCurlyBrace*>(&object))
        chkRegular->setChecked(brace->Regular());
}

void TfrmDrawObjCurlyBrace::OwnControlsToObject(TDrawObjLayerBase& object) const
{
    // Setting it again would rebuild the brace.
    if (auto* brace = dynamic_cast<TDrawObjCurlyBrace*>(&object);
        brace && brace->Regular() != chkRegular->isChecked())
        brace->SetRegular(chkRegular->isChecked());
}

TDrawObjLayerBase& TfrmDrawObjCurlyBrace::CreatePreviewObject(
    TLayerCollection& layers, const TDrawObjLayerBase& object, const QRectF& rect)
{
    const auto* brace = dynamic_cast<const TDrawObjCurlyBrace*>(&object);
    if (!brace)
        NotSupported(object);
    // SameClass creates by the class name of an object already known to be a brace; a mismatch
    // would throw std::bad_cast.
    auto& preview = dynamic_cast<TDrawObjCurlyBrace&>(SameClass(layers, object));
    preview.Position(rect, brace->Angle());
    return preview;
}
