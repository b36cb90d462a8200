/*
 * Fills the class list through which stored drawings come back to life. The writer in
 * UDrawObjStore.cpp puts a class's own name into the header of its block, and the loader there
 * looks that name up in the list to create the object. A block whose name is not found gives no
 * object and is skipped with a message. A class that is to be read back therefore needs a line in
 * one of the three groups, run before the first load.
 */
#include "source/creator/UDrawObjRegistration.h"

#include "source/creator/UDrawObjGraphic.h"
#include "source/creator/UDrawObjShapes.h"
#include "source/creator/UDrawObjects3.h"
#include "source/creator/UDrawObjArrowBrace.h"
#include "source/creator/UDrawObjIcon.h"
#include "source/creator/UDrawObjLines.h"
#include "source/creator/UDrawObjectsSemioKinds.h"

void RegisterDrawObjClasses()
{
    RegisterDrawObjClass<TDrawObjGraphic>();
    RegisterDrawObjClass<TDrawObjPoint>();
    RegisterDrawObjClass<TDrawObjLine>();
    RegisterDrawObjClass<TDrawObjBezier>();
    RegisterDrawObjClass<TDrawObjWideBezier>();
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
    RegisterDrawObjClass<TDrawObjText>();
    RegisterDrawObjClass<TDrawObjSimpleArrow>();
    RegisterDrawObjClass<TDrawObjIcon>();
    RegisterDrawObjClass<TDrawObjTextEx>();
    RegisterDrawObjClass<TDrawObjTextCopyright>();
    RegisterDrawObjClass<TDrawObjTextTitle>();
    RegisterDrawObjClass<TDrawObjCurlyBrace>();
}

void RegisterDrawObjectsSemioClasses()
{
    RegisterDrawObjClass<TDrawObjectsSemio>();
    RegisterDrawObjClass<TDrawObjectsSemioClock>();
    RegisterDrawObjClass<TDrawObjectsSemioTimeTimer>();
    RegisterDrawObjClass<TDrawObjectsSemioPhoto>();
    RegisterDrawObjClass<TDrawObjectsSemioText>();
    RegisterDrawObjClass<TDrawObjectsSemioSymbolset>();
    RegisterDrawObjClass<TDrawObjectsSemioHtml>();
    RegisterDrawObjClass<TDrawObjectsSemioEmpty>();
}

// Entering the three groups together spares a caller from choosing; a group left out would make
// the loader skip its objects as unknown.
void RegisterAllDrawObjClasses()
{
    RegisterDrawObjClasses();
    RegisterDrawObjects3Classes();
    RegisterDrawObjectsSemioClasses();
}
