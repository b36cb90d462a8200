#include "source/creator/UDrawObjRegistration.h"

#include "source/creator/UDrawObjGraphic.h"
#include "source/creator/UDrawObjShapes.h"
#include "source/creator/UDrawObjects3.h"

void RegisterDrawObjClasses()
{
    RegisterDrawObjClass<TDrawObjGraphic>();
    RegisterDrawObjClass<TDrawObjPolygon>();
    RegisterDrawObjClass<TDrawObjStar>();
    RegisterDrawObjClass<TDrawObjArrow>();
    RegisterDrawObjClass<TDrawObjArc>();
    RegisterDrawObjClass<TDrawObjRectangle>();
    RegisterDrawObjClass<TDrawObjEllipse>();
    RegisterDrawObjClass<TDrawObjDiamond>();
}

void RegisterDrawObjects3Classes()
{
    // A page has one meta-data object: a second one in a stored drawing is not read.
    RegisterDrawObjClass<TDrawObjectMetaData>(true);
}
