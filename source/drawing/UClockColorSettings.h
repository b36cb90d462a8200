#pragma once

// The user's default clock and timer looks as the user settings keep them: one integer per
// setting key, in the order of the keys (type, background, face, numbers, ...), which is not
// the order of the colour sets' one-line text form. Each direction goes field by field, by
// name, so neither order can be mistaken for the other.

#include "source/db/USettingsDB.h"
#include "source/drawing/USemioClockColors.h"

[[nodiscard]] TSettingsClockColorValues ClockColorsToSettings(const TSemioClockColors& colors);
// Sets every field through its setter (one notification per changed value).
void SettingsToClockColors(const TSettingsClockColorValues& values, TSemioClockColors& colors);

[[nodiscard]] TSettingsTimeTimerColorValues TimeTimerColorsToSettings(
    const TSemioTimeTimerColors& colors);
void SettingsToTimeTimerColors(
    const TSettingsTimeTimerColorValues& values, TSemioTimeTimerColors& colors);
