#pragma once

// Card measures are stored in fifths of a millimetre; the card layout dialog shows them in
// whole millimetres or in tenths of an inch. Text that is no integer counts as 0.

#include "platform/print/Units.h"

#include <QString>

// mmLoEnglish shows tenths of an inch; every other unit millimetres.
[[nodiscard]] int CardMeasureToShown(int stored, TUnits units);
[[nodiscard]] int CardMeasureFromShown(int shown, TUnits units);
[[nodiscard]] int CardMeasureFromText(const QString& text, TUnits units);
// The symbol size from its edit: 0 (or no integer) counts as 1 in the shown unit.
[[nodiscard]] int CardSemioSizeFromText(const QString& text, TUnits units);
