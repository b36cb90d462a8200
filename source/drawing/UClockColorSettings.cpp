/*
 * Converts clock and timer looks to and from the integer arrays of the user settings. Two tables
 * tie each settings key to a getter and a setter, and the key lists from ClockColorKeys and
 * TimeTimerColorKeys decide which array slot belongs to which key. The four public functions only
 * choose a table and a key list; ToSettings and FromSettings walk the keys and find each field
 * through FieldOfKey. The order of the table rows therefore has no effect on the stored order.
 */
#include "source/drawing/UClockColorSettings.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace {

// One table row. Get and Set are plain function pointers, which the lambdas in the tables can
// become because they capture nothing.
template <class TColors> struct TField
{
    const char* Key;
    std::int32_t (*Get)(const TColors&);
    void (*Set)(TColors&, std::int32_t);
};

using TClockField = TField<TSemioClockColors>;
using TTimerField = TField<TSemioTimeTimerColors>;

// Builds a row from one property name: name() reads it and Set##name, joined by the preprocessor,
// writes it. A colour added this way needs both methods under matching names. Raw and ColorFromRaw
// convert between the colour and the stored integer.
#define OX_CLOCK_COLOR(key, name)                                                                  \
    TClockField                                                                                    \
    {                                                                                              \
        key, [](const TSemioClockColors& c) { return Raw(c.name()); },                             \
            [](TSemioClockColors& c, std::int32_t v) { c.Set##name(ColorFromRaw(v)); }             \
    }
#define OX_TIMER_COLOR(key, name)                                                                  \
    TTimerField                                                                                    \
    {                                                                                              \
        key, [](const TSemioTimeTimerColors& c) { return Raw(c.name()); },                         \
            [](TSemioTimeTimerColors& c, std::int32_t v) { c.Set##name(ColorFromRaw(v)); }         \
    }

// The fields by name, each beside its settings key.
const TClockField ClockFields[] = {
    { "ClockType", [](const TSemioClockColors& c) { return std::int32_t(c.ClockType()); },
        [](TSemioClockColors& c, std::int32_t v) { c.SetClockType(TClockType(v)); } },
    OX_CLOCK_COLOR("PCCBackground", ClockColorsBackground),
    OX_CLOCK_COLOR("PCCFace", ClockColorsFace),
    OX_CLOCK_COLOR("PCCNumbers", ClockColorsNumbers),
    OX_CLOCK_COLOR("PCCHourTicks", ClockColorsHourTicks),
    OX_CLOCK_COLOR("PCCMinuteTicks", ClockColorsMinuteTicks),
    OX_CLOCK_COLOR("PCCHourHand", ClockColorsHourHand),
    OX_CLOCK_COLOR("PCCMinuteHand", ClockColorsMinuteHand),
    OX_CLOCK_COLOR("PCCDigitalBackground", ClockColorsDigitalBackground),
    OX_CLOCK_COLOR("PCCDigitalNumbers", ClockColorsDigitalNumbers),
};

// The type row is written out because it converts an enum, not a colour. Keys are matched
// character by character, so a row is found only under its exact spelling, TCCMinuteTicks
// included.
const TTimerField TimerFields[] = {
    { "TimeTimerType",
        [](const TSemioTimeTimerColors& c) { return std::int32_t(c.TimeTimerType()); },
        [](TSemioTimeTimerColors& c, std::int32_t v) { c.SetTimeTimerType(TTimeTimerType(v)); } },
    OX_TIMER_COLOR("TTCBackground", TimeTimerColorsBackground),
    OX_TIMER_COLOR("TTCFace", TimeTimerColorsFace),
    OX_TIMER_COLOR("TTCFacePast", TimeTimerColorsFacePast),
    OX_TIMER_COLOR("TTCNumbers", TimeTimerColorsNumbers),
    OX_TIMER_COLOR("TTCFiveMinutesTicks", TimeTimerColorsFiveMinutesTicks),
    OX_TIMER_COLOR("TCCMinuteTicks", TimeTimerColorsMinuteTicks),
    OX_TIMER_COLOR("TTCDigitalBackground", TimeTimerColorsDigitalBackground),
    OX_TIMER_COLOR("TTCDigitalNumbers", TimeTimerColorsDigitalNumbers),
};

#undef OX_CLOCK_COLOR
#undef OX_TIMER_COLOR

// The field stored under a settings key.
template <class TColors, std::size_t N>
const TField<TColors>& FieldOfKey(const TField<TColors> (&fields)[N], const char* key)
{
    // A linear search is enough for about ten rows. A key without a row throws instead of being
    // skipped, so a key list and a table that have drifted apart show up on the first conversion.
    for (const TField<TColors>& field : fields)
        if (std::strcmp(field.Key, key) == 0)
            return field;
    throw std::logic_error(std::string("no colour field for the settings key ") + key);
}

// TValues appears only in the return type and cannot be deduced, so callers must name it, and with
// it the two template arguments before it.
template <class TColors, std::size_t N, class TValues, class TKeys>
TValues ToSettings(const TField<TColors> (&fields)[N], const TKeys& keys, const TColors& colors)
{
    TValues values {};
    // Slot i always belongs to keys[i], so TValues needs room for at least as many values as there
    // are keys.
    for (std::size_t i = 0; i < keys.size(); ++i)
        values[i] = FieldOfKey(fields, keys[i]).Get(colors);
    return values;
}

template <class TColors, std::size_t N, class TValues, class TKeys>
void FromSettings(
    const TField<TColors> (&fields)[N], const TKeys& keys, const TValues& values, TColors& colors)
{
    // Setters run one by one in key order, so listeners can see a half-changed look between two of
    // them. If a key has no row, the exception leaves the fields set before it changed.
    for (std::size_t i = 0; i < keys.size(); ++i)
        FieldOfKey(fields, keys[i]).Set(colors, values[i]);
}

} // namespace

TSettingsClockColorValues ClockColorsToSettings(const TSemioClockColors& colors)
{
    // std::size supplies the row count, so adding a row to the table needs no change here.
    return ToSettings<TSemioClockColors, std::size(ClockFields), TSettingsClockColorValues>(
        ClockFields, ClockColorKeys(), colors);
}

void SettingsToClockColors(const TSettingsClockColorValues& values, TSemioClockColors& colors)
{
    // All template arguments are deduced here, since the values are passed in as a parameter.
    FromSettings(ClockFields, ClockColorKeys(), values, colors);
}

TSettingsTimeTimerColorValues TimeTimerColorsToSettings(const TSemioTimeTimerColors& colors)
{
    return ToSettings<TSemioTimeTimerColors, std::size(TimerFields), TSettingsTimeTimerColorValues>(
        TimerFields, TimeTimerColorKeys(), colors);
}

void SettingsToTimeTimerColors(
    const TSettingsTimeTimerColorValues& values, TSemioTimeTimerColors& colors)
{
    FromSettings(TimerFields, TimeTimerColorKeys(), values, colors);
}
