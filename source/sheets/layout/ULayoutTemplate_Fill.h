#pragma once

// The fixed layout templates built into the program: overlays for talker devices, A4
// matrices, a circle, sticker sheets and a sheet of symbols and text. Each has a fixed GUID
// that sheets store to name it.

class TLayoutTemplates;

// Adds the seventeen built-in fixed templates to the list (those failing Internalcheck are
// left out).
void FillLayoutTemplates(TLayoutTemplates& list);
