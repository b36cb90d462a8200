/*
 * Builds the properties form for lines and makes the line its preview shows. The constructor
 * stacks the frames in the order of the AddFrame calls, and CreatePreviewObject lays a line of the
 * object's own class into the preview rectangle. Objects that are not lines are refused through
 * NotSupported.
 */
#include "source/creator/ui/UfrmDrawObjLine.h"

#include "source/creator/UDrawObjLines.h"
#include "source/creator/ui/UFrameDrawObjArrow.h"
#include "source/creator/ui/UFrameDrawObjBorder.h"
#include "source/creator/ui/UFrameDrawObjLineText.h"

using namespace Qt::StringLiterals;

TfrmDrawObjLine::TfrmDrawObjLine(QWidget* parent)
    : TfrmDrawObjBase(parent)
{
    setObjectName(u"frmDrawObjLine"_s);
    FrameLineText = AddFrame(new TFrameDrawObjLineText);
    FrameBorder = AddFrame(new TFrameDrawObjBorder);
    FrameArrowStart = AddFrame(new TFrameDrawObjArrow(false));
    FrameArrowEnd = AddFrame(new TFrameDrawObjArrow(true));
}

TDrawObjLayerBase& TfrmDrawObjLine::CreatePreviewObject(
    TLayerCollection& layers, const TDrawObjLayerBase& object, const QRectF& rect)
{
    if (!dynamic_cast<const TDrawObjLine*>(&object))
        NotSupported(object);
    auto& preview = dynamic_cast<TDrawObjLine&>(SameClass(layers, object));
    // A Bezier line takes four points, here the corners in Z order; a plain line takes two, the
    // diagonal.
    if (dynamic_cast<const TDrawObjBezier*>(&object))
        preview.Position(TArrayOfFloatPoint {
            rect.topLeft(), rect.topRight(), rect.bottomLeft(), rect.bottomRight() });
    else
        preview.Position(TArrayOfFloatPoint { rect.topLeft(), rect.bottomRight() });
    return preview;
}
