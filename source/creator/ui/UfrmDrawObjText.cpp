/*
 * Builds the properties form for objects that can hold text in a box and makes the object its
 * preview shows. The constructor stacks the frames from the top, and the preview object fills the
 * given rectangle unturned.
 */
#include "source/creator/ui/UfrmDrawObjText.h"

#include "source/creator/UDrawObjLayers.h"
#include "source/creator/ui/UFrameDrawObjBorder.h"
#include "source/creator/ui/UFrameDrawObjColors.h"
#include "source/creator/ui/UFrameDrawObjText.h"

using namespace Qt::StringLiterals;

TfrmDrawObjText::TfrmDrawObjText(QWidget* parent)
    : TfrmDrawObjBase(parent)
{
    setObjectName(u"frmDrawObjText"_s);
    FrameColors = AddFrame(new TFrameDrawObjColors);
    FrameText = AddFrame(new TFrameDrawObjText);
    FrameBorder = AddFrame(new TFrameDrawObjBorder);
}

TDrawObjLayerBase& TfrmDrawObjText::CreatePreviewObject(
    TLayerCollection& layers, const TDrawObjLayerBase& object, const QRectF& rect)
{
    // The cast below needs this base class, so other objects are turned away before a layer is
    // made for them.
    if (!dynamic_cast<const TDrawObjTextBase*>(&object))
        NotSupported(object);
    auto& preview = dynamic_cast<TDrawObjTextBase&>(SameClass(layers, object));
    preview.Position(rect, 0);
    return preview;
}
