#include "source/drawing/USemioClockColors.h"

#include "source/utils/UDelphi.h"
#include "source/utils/UUtilsStrings.h"

#include <QStringList>

#include <array>

namespace {

// Reads `count` integer fields; false (nothing read) when there are fewer pieces.
template <std::size_t N> bool ReadFields(const QString& text, std::array<int, N>& values)
{
    const TArrayOfString pieces = SplitToArrayOfString(text, u';');
    if (pieces.size() < qsizetype(N))
        return false;
    for (std::size_t i = 0; i < N; ++i) {
        int v = 0;
        if (Delphi::TryStrToInt(Delphi::Trim(pieces[qsizetype(i)]), v))
            values[i] = v;
    }
    return true;
}

template <std::size_t N> QString JoinFields(const std::array<int, N>& values)
{
    TArrayOfString pieces;
    pieces.reserve(qsizetype(N));
    for (int v : values)
        pieces.append(QString::number(v));
    return JoinArrayOfString(pieces, u";");
}

} // namespace

// ------------------------------------------------------------------------ TSemioClockColors

TSemioClockColors::TSemioClockColors(ISemioClockChanged* changeNotify)
    : FChangeNotify(changeNotify)
{ }

TSemioClockColors::~TSemioClockColors() = default;

void TSemioClockColors::Changed()
{
    if (FChangeNotify)
        FChangeNotify->SemioClockChanged();
}

void TSemioClockColors::SetColor(TColor& field, TColor value)
{
    if (field == value)
        return;
    field = value;
    Changed();
}

void TSemioClockColors::SetClockType(TClockType value)
{
    if (FClockType == value)
        return;
    FClockType = value;
    Changed();
}

void TSemioClockColors::SetClockColorsBackground(TColor v)
{
    SetColor(FClockColorsBackground, v);
}
void TSemioClockColors::SetClockColorsFace(TColor v)
{
    SetColor(FClockColorsFace, v);
}
void TSemioClockColors::SetClockColorsNumbers(TColor v)
{
    SetColor(FClockColorsNumbers, v);
}
void TSemioClockColors::SetClockColorsHourTicks(TColor v)
{
    SetColor(FClockColorsHourTicks, v);
}
void TSemioClockColors::SetClockColorsMinuteTicks(TColor v)
{
    SetColor(FClockColorsMinuteTicks, v);
}
void TSemioClockColors::SetClockColorsHourHand(TColor v)
{
    SetColor(FClockColorsHourHand, v);
}
void TSemioClockColors::SetClockColorsMinuteHand(TColor v)
{
    SetColor(FClockColorsMinuteHand, v);
}
void TSemioClockColors::SetClockColorsDigitalBackground(TColor v)
{
    SetColor(FClockColorsDigitalBackground, v);
}
void TSemioClockColors::SetClockColorsDigitalNumbers(TColor v)
{
    SetColor(FClockColorsDigitalNumbers, v);
}

QString TSemioClockColors::AsString() const
{
    const std::array<int, 10> values { int(FClockType), Raw(FClockColorsNumbers),
        Raw(FClockColorsFace), Raw(FClockColorsBackground), Raw(FClockColorsHourHand),
        Raw(FClockColorsMinuteTicks), Raw(FClockColorsHourTicks), Raw(FClockColorsMinuteHand),
        Raw(FClockColorsDigitalNumbers), Raw(FClockColorsDigitalBackground) };
    return JoinFields(values);
}

void TSemioClockColors::SetAsString(const QString& text)
{
    std::array<int, 10> v { int(FClockType), Raw(FClockColorsNumbers), Raw(FClockColorsFace),
        Raw(FClockColorsBackground), Raw(FClockColorsHourHand), Raw(FClockColorsMinuteTicks),
        Raw(FClockColorsHourTicks), Raw(FClockColorsMinuteHand), Raw(FClockColorsDigitalNumbers),
        Raw(FClockColorsDigitalBackground) };
    if (!ReadFields(text, v))
        return;
    if (v[0] >= 0 && v[0] <= ClockTypeMax)
        FClockType = TClockType(v[0]);
    FClockColorsNumbers = ColorFromRaw(v[1]);
    FClockColorsFace = ColorFromRaw(v[2]);
    FClockColorsBackground = ColorFromRaw(v[3]);
    FClockColorsHourHand = ColorFromRaw(v[4]);
    FClockColorsMinuteTicks = ColorFromRaw(v[5]);
    FClockColorsHourTicks = ColorFromRaw(v[6]);
    FClockColorsMinuteHand = ColorFromRaw(v[7]);
    FClockColorsDigitalNumbers = ColorFromRaw(v[8]);
    FClockColorsDigitalBackground = ColorFromRaw(v[9]);
}

void TSemioClockColors::AssignTo(TPersistent& dest) const
{
    auto* d = dynamic_cast<TSemioClockColors*>(&dest);
    if (!d) {
        TPersistent::AssignTo(dest);
        return;
    }
    d->SetClockType(FClockType);
    d->SetClockColorsBackground(FClockColorsBackground);
    d->SetClockColorsFace(FClockColorsFace);
    d->SetClockColorsNumbers(FClockColorsNumbers);
    d->SetClockColorsHourTicks(FClockColorsHourTicks);
    d->SetClockColorsMinuteTicks(FClockColorsMinuteTicks);
    d->SetClockColorsHourHand(FClockColorsHourHand);
    d->SetClockColorsMinuteHand(FClockColorsMinuteHand);
    d->SetClockColorsDigitalNumbers(FClockColorsDigitalNumbers);
    d->SetClockColorsDigitalBackground(FClockColorsDigitalBackground);
}

// -------------------------------------------------------------------- TSemioTimeTimerColors

TSemioTimeTimerColors::TSemioTimeTimerColors(ISemioTimeTimerChanged* changeNotify)
    : FChangeNotify(changeNotify)
{ }

TSemioTimeTimerColors::~TSemioTimeTimerColors() = default;

void TSemioTimeTimerColors::Changed()
{
    if (FChangeNotify)
        FChangeNotify->SemioTimeTimerChanged();
}

void TSemioTimeTimerColors::SetColor(TColor& field, TColor value)
{
    if (field == value)
        return;
    field = value;
    Changed();
}

void TSemioTimeTimerColors::SetTimeTimerType(TTimeTimerType value)
{
    if (FTimeTimerType == value)
        return;
    FTimeTimerType = value;
    Changed();
}

void TSemioTimeTimerColors::SetTimeTimerColorsBackground(TColor v)
{
    SetColor(FTimeTimerColorsBackground, v);
}
void TSemioTimeTimerColors::SetTimeTimerColorsFace(TColor v)
{
    SetColor(FTimeTimerColorsFace, v);
}
void TSemioTimeTimerColors::SetTimeTimerColorsFacePast(TColor v)
{
    SetColor(FTimeTimerColorsFacePast, v);
}
void TSemioTimeTimerColors::SetTimeTimerColorsNumbers(TColor v)
{
    SetColor(FTimeTimerColorsNumbers, v);
}
void TSemioTimeTimerColors::SetTimeTimerColorsFiveMinutesTicks(TColor v)
{
    SetColor(FTimeTimerColorsFiveMinutesTicks, v);
}
void TSemioTimeTimerColors::SetTimeTimerColorsMinuteTicks(TColor v)
{
    SetColor(FTimeTimerColorsMinuteTicks, v);
}
void TSemioTimeTimerColors::SetTimeTimerColorsDigitalBackground(TColor v)
{
    SetColor(FTimeTimerColorsDigitalBackground, v);
}
void TSemioTimeTimerColors::SetTimeTimerColorsDigitalNumbers(TColor v)
{
    SetColor(FTimeTimerColorsDigitalNumbers, v);
}

QString TSemioTimeTimerColors::AsString() const
{
    const std::array<int, 9> values { int(FTimeTimerType), Raw(FTimeTimerColorsNumbers),
        Raw(FTimeTimerColorsFace), Raw(FTimeTimerColorsBackground),
        Raw(FTimeTimerColorsMinuteTicks), Raw(FTimeTimerColorsFiveMinutesTicks),
        Raw(FTimeTimerColorsFacePast), Raw(FTimeTimerColorsDigitalNumbers),
        Raw(FTimeTimerColorsDigitalBackground) };
    return JoinFields(values);
}

void TSemioTimeTimerColors::SetAsString(const QString& text)
{
    std::array<int, 9> v { int(FTimeTimerType), Raw(FTimeTimerColorsNumbers),
        Raw(FTimeTimerColorsFace), Raw(FTimeTimerColorsBackground),
        Raw(FTimeTimerColorsMinuteTicks), Raw(FTimeTimerColorsFiveMinutesTicks),
        Raw(FTimeTimerColorsFacePast), Raw(FTimeTimerColorsDigitalNumbers),
        Raw(FTimeTimerColorsDigitalBackground) };
    if (!ReadFields(text, v))
        return;
    if (v[0] >= 0 && v[0] <= TimeTimerTypeMax)
        FTimeTimerType = TTimeTimerType(v[0]);
    FTimeTimerColorsNumbers = ColorFromRaw(v[1]);
    FTimeTimerColorsFace = ColorFromRaw(v[2]);
    FTimeTimerColorsBackground = ColorFromRaw(v[3]);
    FTimeTimerColorsMinuteTicks = ColorFromRaw(v[4]);
    FTimeTimerColorsFiveMinutesTicks = ColorFromRaw(v[5]);
    FTimeTimerColorsFacePast = ColorFromRaw(v[6]);
    FTimeTimerColorsDigitalNumbers = ColorFromRaw(v[7]);
    FTimeTimerColorsDigitalBackground = ColorFromRaw(v[8]);
}

void TSemioTimeTimerColors::AssignTo(TPersistent& dest) const
{
    auto* d = dynamic_cast<TSemioTimeTimerColors*>(&dest);
    if (!d) {
        TPersistent::AssignTo(dest);
        return;
    }
    d->SetTimeTimerType(FTimeTimerType);
    d->SetTimeTimerColorsBackground(FTimeTimerColorsBackground);
    d->SetTimeTimerColorsFace(FTimeTimerColorsFace);
    d->SetTimeTimerColorsNumbers(FTimeTimerColorsNumbers);
    d->SetTimeTimerColorsFiveMinutesTicks(FTimeTimerColorsFiveMinutesTicks);
    d->SetTimeTimerColorsMinuteTicks(FTimeTimerColorsMinuteTicks);
    d->SetTimeTimerColorsFacePast(FTimeTimerColorsFacePast);
    d->SetTimeTimerColorsDigitalNumbers(FTimeTimerColorsDigitalNumbers);
    d->SetTimeTimerColorsDigitalBackground(FTimeTimerColorsDigitalBackground);
}
