#pragma once

// The options of inserting semio pictures into other documents (size, floating, the name band)
// and their text form, kept by the user settings for the word processor, the semio creator
// and the sheet. Also the display texts of the name positions.

#include "source/foundation/UUtils.h"
#include "source/foundation/graphics/UPrintSemioNames.h"
#include "platform/graphics/Color32.h"

#include <QString>
#include <QStringList>

enum TWordSizeType
{
    wstOriginal,
    wstPixels,
    wstCentimeters,
    wstInches
};

// "Original", "Pixels", "Centimeters", "Inches": the stored names.
[[nodiscard]] QString WordSizeTypeName(TWordSizeType type);
// The type whose stored name equals the text (case ignored); wstOriginal for any other text.
[[nodiscard]] TWordSizeType StrToWordSizeType(const QString& text);
// The four names translated, for display.
[[nodiscard]] QStringList WordSizeTypeDisplayNames();
// "Do not print semio titles", "Below", ... translated, in the order of TPrintSemioNames.
[[nodiscard]] QStringList PrintSemioNamesTexts();

class TWordApplicationInsertInfo
{
public:
    // The cleared state: original size 3 x 3, in line, no names, white band, names font size 20.
    TWordApplicationInsertInfo();

    TWordSizeType SizeType = wstOriginal;
    double Width = 3.0;
    double Height = 3.0;
    bool FloatAboveText = false;
    TFontData SemioNamesFont;
    TPrintSemioNames PrintSemioNames = pnNone;
    TColor SemioNamesBackColor = clWhite;
    bool UseFlexSize = false;

    // Eight fields joined by the character 8: size type, width, height, "Float"/"NoFloat",
    // the names position's ordinal, the names font text, the band colour as a decimal integer,
    // "FlexSize"/"NoFlexSize". Numbers use '.' in every locale.
    [[nodiscard]] QString AsString() const;
    // Fewer than eight fields change nothing; unreadable numbers keep their values (the names
    // position becomes pnNone).
    void SetAsString(const QString& text);
};

// The text form of new insert options; sized: width and height 100 (creator and sheet). The
// program entry installs it as the user settings' NewInsertInfoText hook.
[[nodiscard]] QString NewInsertInfoText(bool sized);
