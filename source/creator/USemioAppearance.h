#pragma once

// The look of semio objects changed for a selection at once: colourising, background, fading,
// the image operation before colourising, the border and where the name is printed. Each
// routine changes the objects' extra infos with the sheet item's accessors, repaints the
// objects that changed and says whether any did (an unchanged code changes nothing).

#include "source/foundation/graphics/UPrintSemioNames.h"
#include "source/foundation/graphics/USemioItemBorderStyle.h"
#include "source/sheets/USemioSheetItem.h"

#include "platform/graphics/Color32.h"

#include <vector>

class TDrawObjectsSemio;

using TSemioObjects = std::vector<TDrawObjectsSemio*>;

// The colour the colour picker starts from for colourising.
inline constexpr TColor32 DefaultColorizeColor = TColor32 { 0xFF0000FFu };

bool SetSemioColorize(const TSemioObjects& objects, TSemioItemColorize code, TColor32 color);

// Whether an object takes a background (catalogue, user and external semios, emoji, HTML text,
// composed semios, text and empty slots; not clocks, timers, photos, QR codes or text bars).
[[nodiscard]] bool TakesBackground(const TDrawObjectsSemio& object);
// The colour the background picker starts from: the first object that takes a background,
// its stored colour or DefaultColorizeColor; false when no object takes one.
[[nodiscard]] bool BackgroundStartColor(const TSemioObjects& objects, TColor32& color);
// color is written as the background colour only for pcSelectedColor.
bool SetSemioBackground(const TSemioObjects& objects, TSemioItemColorize code, TColor32 color);

bool SetSemioFadeOut(const TSemioObjects& objects, TSemioItemFade fade);
bool SetSemioBeforeColorize(const TSemioObjects& objects, TSemioItemBeforeColorize operation);
bool SetSemioBorderOnOff(const TSemioObjects& objects, bool on);
bool SetSemioPrintNames(const TSemioObjects& objects, TPrintSemioNames names);

struct TSemioBorderValues
{
    bool On = true;
    int Width = 1;
    int Round = 0;
    TSemioItemBorderStyle Style = psSolid;
    TColor32 Color {};
};
// The border shown for an object: on for codes 1 and 3, its own values, fallback for the rest.
[[nodiscard]] TSemioBorderValues SemioBorderOf(
    const TDrawObjectsSemio& object, const TSemioBorderValues& fallback);
bool SetSemioBorder(const TSemioObjects& objects, const TSemioBorderValues& border);
