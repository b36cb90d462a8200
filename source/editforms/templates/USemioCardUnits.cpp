/*
 * Converts card measures between stored fifths of a millimetre and the whole numbers the user sees
 * and types.
 */
#include "source/editforms/templates/USemioCardUnits.h"

#include "source/foundation/UDelphi.h"

int CardMeasureToShown(int stored, TUnits units)
{
    // Stored 127 is 25 mm, or 9.84 tenths of an inch, shown as 10; CardMeasureFromShown turns 10
    // back into 127.
    const int mm = int(Delphi::DivInt(stored, 5));
    if (units == mmLoEnglish)
        return int(Delphi::Round(mm * 100.0 / 254.0));
    return mm;
}

int CardMeasureFromShown(int shown, TUnits units)
{
    if (units == mmLoEnglish)
        return int(Delphi::Round(shown * 5.0 * 254.0 / 100.0));
    return shown * 5;
}

int CardMeasureFromText(const QString& text, TUnits units)
{
    // Shown values stay far below what the stored measures can hold.
    const int shown = std::clamp(Delphi::StrToIntDef(Delphi::Trim(text), 0), -100000, 100000);
    return CardMeasureFromShown(shown, units);
}

int CardSemioSizeFromText(const QString& text, TUnits units)
{
    const int size = CardMeasureFromText(text, units);
    // One shown unit is stored as 5 for millimetres and 13 for tenths of an inch.
    return size == 0 ? CardMeasureFromShown(1, units) : size;
}
