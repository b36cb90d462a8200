#pragma once

// The appearance choices every item dialog offers alike: the border box, the colourise colour,
// the image operation done before colourising (with its colour-replacement rules) and the
// background colour, read from an item's extra info and extended extra info and written back
// on top of them, so that codes and values the dialog does not show are kept.

#include "platform/graphics/Color32.h"
#include "source/foundation/graphics/USemioItemBorderStyle.h"
#include "source/sheets/USemioSheetItem.h"

#include <QString>
#include <QStringList>

#include <span>

class TColorSections;

class TItemAppearance
{
public:
    // Loads both texts. The border box is ticked when the item prints with a frame (a
    // "border" code, with or without a white background).
    void Load(const QString& extraInfo, const QString& extraInfoEx);

    // The loaded extra info with the dialog's choices written over it: the frame (a white
    // background is kept), colourise, image operation with its rules, background code. A
    // choice equal to what was loaded is not written, so OK without a change gives the loaded
    // texts back unchanged.
    [[nodiscard]] QString BuildSemioText() const;
    // The loaded extended extra info with the colourise colour, the rules and the background
    // colour written; the extra info is built first. Returns both.
    void Build(QString& extraInfo, QString& extraInfoEx) const;
    // The choices written over other texts (an item dialog whose frame builds the texts): the
    // same rules as Build, the border compared with the code these texts hold.
    void WriteChoices(QString& extraInfo, QString& extraInfoEx) const;

    [[nodiscard]] const QString& SemioText() const { return FSemioText; }
    [[nodiscard]] const QString& SemioTextEx() const { return FSemioTextEx; }

    // The item prints with a frame.
    bool Border = true;
    TSemioItemColorize Colorize = pcNone;
    TColor32 ColorizeColor32 = Color32FromRaw(0x00FFFEFF);
    TSemioItemBeforeColorize BeforeColorize = piNone;
    QString ReplaceColorInfo;
    TSemioItemColorize BackgroundColorize = pcNone;
    TColor32 BackgroundColor32 = clWhite32;

    // The item's own border, for the preview.
    int BorderWidth = 0;
    int BorderRound = 0;
    TSemioItemBorderStyle BorderStyle {};
    TColor32 BorderColor32 = clBlack32;

private:
    struct TLoaded
    {
        TSemioItemColorize Colorize = pcNone;
        TColor32 ColorizeColor32 {};
        TSemioItemBeforeColorize BeforeColorize = piNone;
        QString ReplaceColorInfo;
        TSemioItemColorize BackgroundColorize = pcNone;
        TColor32 BackgroundColor32 {};
    };
    TLoaded FLoaded;
    QString FSemioText;
    QString FSemioTextEx;
};

// An item with this code prints a frame around it.
[[nodiscard]] bool IsFramed(TSemioItemBorder border);

// The choice of a colour drop-down turned into a colourise code: none, good, wrong or the
// colour (opaque) with the named code of its value, else pcSelectedColor.
struct TColorizeChoice
{
    TSemioItemColorize Colorize;
    TColor32 Color;
};
[[nodiscard]] TColorizeChoice ColorizeNone();
[[nodiscard]] TColorizeChoice ColorizeGood();
[[nodiscard]] TColorizeChoice ColorizeWrong();
[[nodiscard]] TColorizeChoice ColorizeColor(TColor32 color);

// The image operations by their names ("piNone" ... "piRotate270"), as the lists key them.
[[nodiscard]] QString BeforeColorizeName(TSemioItemBeforeColorize operation);
// An unknown name gives piNone.
[[nodiscard]] TSemioItemBeforeColorize BeforeColorizeFromName(const QString& name);

// One image operation of the lists: its caption (untranslated), its image index in
// BeforeColorizeGlyphs (-1 none) and its glyph name (nullptr none).
struct TImageOperation
{
    TSemioItemBeforeColorize Operation;
    const char* Caption;
    int ImageIndex;
    const char* Glyph;
};
// "None", "Negative", "Greyscale", "Adjust Semio", "Flip Horzontal", "Flip Vertical",
// "Rotate 90", "Rotate 180", "Rotate 270".
[[nodiscard]] std::span<const TImageOperation> ImageOperations();

// The entries of the "Before colorize" lists, each keyed by its operation's name: "None",
// "Negative", "Greyscale", with withAdjustSemio "Adjust Semio" (the entry that shows the face's
// first button), "Flip Horzontal", "Flip Vertical", "Rotate 90", "Rotate 180", "Rotate 270".
// Image indexes refer to the glyphs BeforeColorizeGlyphs names, in that order.
void CreateBeforeColorizeSections(TColorSections& sections, bool withAdjustSemio);
[[nodiscard]] QStringList BeforeColorizeGlyphs();
// The image index an operation's entry shows (-1 none).
[[nodiscard]] int BeforeColorizeImageIndex(TSemioItemBeforeColorize operation);
