#pragma once

// What the editor's item commands do to the texts of one item, without a window: borders,
// colourising, backgrounds, fading, image operations, titles and the entries of the item
// menu's colour submenus. Every routine returns whether the item changed, so that the editor
// marks only changed items for a new thumbnail and the sheet as changed.

#include "source/sheets/USemioSheetItem.h"
#include "source/sheets/editor/USemioSheetItemModel.h"
#include "source/symbols/USemioItemColorize.h"

#include <QString>

#include <vector>

// The border of an item as the border commands read and write it.
struct TItemBorder
{
    bool On = false;
    int Width = 0;
    int Round = 0;
    TSemioItemBorderStyle Style = psSolid;
    TColor32 Color = Color32FromRaw(0);
    friend bool operator==(const TItemBorder&, const TItemBorder&) = default;
};

// On for pbBorder and pbWhiteBackgroundBorder.
[[nodiscard]] bool ItemBorderOn(const TEasySemioSheetItem& item);

// The switch and the values of the border written into the item.
bool ApplyItemBorder(TEasySemioSheetItem& item, const TItemBorder& border);
// Only the switch.
bool ApplyItemBorderSwitch(TEasySemioSheetItem& item, bool on);

// True with at most one item. Otherwise the switch, then width, rounding and colour, then
// style of each item are compared with the first item's. The values of an item are read over
// those of the item before it, starting from zero, so an item without values of its own
// counts as having those of the item before.
[[nodiscard]] bool AllItemsHaveSameBorder(const std::vector<TEasySemioSheetItem>& items);

// Colourise code and colour.
bool ApplyItemColorize(TEasySemioSheetItem& item, TSemioItemColorize code, TColor32 color);
// The colourising colour of the item, opaque blue when it has none.
[[nodiscard]] TColor32 ItemColorizeColor(const TEasySemioSheetItem& item);

// The clock colours (timer false) or the time-timer colours as text.
bool ApplyItemFaceColors(TEasySemioSheetItem& item, bool timer, const QString& colors);

// Fade step; empty spaces are left alone.
bool ApplyItemFade(TEasySemioSheetItem& item, TSemioItemFade fade);

// The image operation, keeping the item's colour replacements.
bool ApplyItemBeforeColorize(TEasySemioSheetItem& item, TSemioItemBeforeColorize operation);

// Whether the background command acts on the item, and whether the item gives the starting
// colour of a colour question (text, HTML, Corvale, text bar and emoji items and semios).
[[nodiscard]] bool BackgroundChangeable(int tag);
[[nodiscard]] bool BackgroundGivesColor(int tag);
[[nodiscard]] TColor32 ItemBackgroundColor(const TEasySemioSheetItem& item);
// The background code of the menu (pcGood and pcWrong mean black and white there) with the
// chosen colour for pcSelectedColor. Text and HTML text items take no background instead of
// white; a photo reacts only to black and white, through its border code; text bars keep an
// opaque background colour in their extended extra info.
bool ApplyItemBackground(TEasySemioSheetItem& item, TSemioItemColorize code, TColor32 chosen);

// The title pattern: "#i#" the count k of the item among the chosen ones (from 0), "#j#" k + 1,
// "#k#" the item's position in the sheet, "#l#" that position + 1.
[[nodiscard]] QString ChangeTitlePattern(const QString& pattern, int k, int position);

// One entry of a colour submenu: caption (untranslated), value, whether it asks for a colour.
struct TItemMenuEntry
{
    const char* Caption;
    int Tag;
    enum TAsk
    {
        askNothing,
        askPicker,
        askColorList,
        separator
    } Ask
        = askNothing;
};
// Colourise: "None", "Good", "Wrong", "Red", "Green", a separator, "Select a Color...",
// "Select from Color List...", then the named colours.
[[nodiscard]] const std::vector<TItemMenuEntry>& ColorizeMenuEntries();
// Background: "None", the two questions, "Black", "White", "Red", "Green", the named colours.
[[nodiscard]] const std::vector<TItemMenuEntry>& BackgroundMenuEntries();
// Fade out: "None", "10%" ... "90%".
[[nodiscard]] const std::vector<TItemMenuEntry>& FadeOutMenuEntries();
// Image operations in the order of TSemioItemBeforeColorize.
[[nodiscard]] const std::vector<TItemMenuEntry>& BeforeColorizeMenuEntries();
