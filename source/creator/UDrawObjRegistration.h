#pragma once

// The drawing-object classes a stored drawing may name, entered once at start-up (before any
// drawing is read back) into the class list of UDrawObjLayers.h.

// The pictures and shapes.
void RegisterDrawObjClasses();
// The page's meta data and the objects of texts and icons.
void RegisterDrawObjects3Classes();
// The semio objects.
void RegisterDrawObjectsSemioClasses();
// Every class a stored drawing may name (the three above; registering twice adds nothing).
void RegisterAllDrawObjClasses();
