#pragma once

// The ribbon export: all items of a sheet in one strip picture, side by side or one above the
// other, each in a square of the chosen size, optionally without the sheet's colouring,
// borders and fading. The options are kept per user as one text.

#include "platform/graphics/Bitmap32.h"

#include <QString>

#include <memory>

class TSemioSheet;

class TSemioSheetRibbonInfo
{
public:
    bool IsVertical = true;
    bool RemoveLayout = false;
    bool ShowOptionsDialog = true;

    [[nodiscard]] int Width() const { return FWidth; }
    // Kept within 10 to 283.
    void SetWidth(int value);

    // "IsVertical<TAB>Width<TAB>RemoveLayout<TAB>ShowOptionsDialog", booleans as "-1"/"0".
    [[nodiscard]] QString AsString() const;
    // Fewer than four fields change nothing; a field that does not read keeps its value; the
    // width is taken as it is.
    void SetAsString(const QString& text);

private:
    int FWidth = 70;
};

class TSemioSheetRibbon
{
public:
    explicit TSemioSheetRibbon(TSemioSheet* sheet)
        : FSheet(sheet)
    { }

    [[nodiscard]] TSemioSheetRibbonInfo& Info() { return FInfo; }

    // The strip, transparent where an item has no picture; nullptr for no sheet or a sheet
    // without items (the caller tells the user "Nothing to export"). The sheet's save-inks are
    // what they were afterwards, also after a failure.
    [[nodiscard]] std::unique_ptr<TBitmap32> ToBitmap32();

private:
    TSemioSheet* FSheet;
    TSemioSheetRibbonInfo FInfo;
};
