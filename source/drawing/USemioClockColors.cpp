/*
 * Stores a face type and its colours in one array and converts them to and from text. The clock
 * and timer sets add only their defaults, type limit and listener. Assigning one set to another
 * goes through the setters, which call Changed and so reach the target's listener, while reading
 * text writes the fields directly.
 */
#include "source/drawing/USemioClockColors.h"

#include "platform/base/UAssert.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/UUtilsStrings.h"

#include <QStringList>

// ------------------------------------------------------------------------------ TFaceColors

TFaceColors::TFaceColors(int typeMax, std::initializer_list<std::int32_t> colors)
    : FTypeMax(typeMax)
    , FCount(int(colors.size()))
{
    // FColors has room for nine colours, which the clock set uses in full; a longer list would be
    // written past its end.
    OX_ASSERT(FCount <= MaxColors, return );
    int i = 0;
    for (std::int32_t c : colors)
        FColors[std::size_t(i++)] = ColorFromRaw(c);
}

TFaceColors::~TFaceColors() = default;

void TFaceColors::SetType(int value)
{
    if (FType == value)
        return;
    FType = value;
    Changed();
}

void TFaceColors::SetColor(int index, TColor value)
{
    // The index is not checked; callers pass the enum constants of their own set.
    TColor& field = FColors[std::size_t(index)];
    if (field == value)
        return;
    field = value;
    Changed();
}

// The target's listener is called once per differing field, so up to ten times for a clock set.
// The target must be the same kind of set, which both AssignTo methods ensure by their cast.
void TFaceColors::AssignFaceColors(TFaceColors& dest) const
{
    dest.SetType(FType);
    for (int i = 0; i < FCount; ++i)
        dest.SetColor(i, FColors[std::size_t(i)]);
}

QString TFaceColors::AsString() const
{
    TArrayOfString pieces;
    pieces.reserve(FCount + 1);
    pieces.append(QString::number(FType));
    for (int i = 0; i < FCount; ++i)
        pieces.append(QString::number(Raw(FColors[std::size_t(i)])));
    return JoinArrayOfString(pieces, u";");
}

void TFaceColors::SetAsString(const QString& text)
{
    const TArrayOfString pieces = SplitToArrayOfString(text, u';');
    // Fields beyond the expected count are ignored.
    if (pieces.size() < FCount + 1)
        return;
    auto read = [&pieces](int i, int current) {
        int v = 0;
        return Delphi::TryStrToInt(Delphi::Trim(pieces[i]), v) ? v : current;
    };
    const int type = read(0, FType);
    // Only the type has a range: "7;..." read into a clock set, whose limit is 2, keeps the old
    // type but still takes the colours.
    if (type >= 0 && type <= FTypeMax)
        FType = type;
    for (int i = 0; i < FCount; ++i) {
        TColor& field = FColors[std::size_t(i)];
        field = ColorFromRaw(read(i + 1, Raw(field)));
    }
}

// ------------------------------------------------------------------------ TSemioClockColors

TSemioClockColors::TSemioClockColors(ISemioClockChanged* changeNotify)
    : TFaceColors(ClockTypeMax, { 0, 0xFFFFFF, 0xFFFFFF, 0, 0, 0, 0, 0xFFFFFF, 0 })
    , FChangeNotify(changeNotify)
{ }

TSemioClockColors::~TSemioClockColors() = default;

void TSemioClockColors::Changed()
{
    if (FChangeNotify)
        FChangeNotify->SemioClockChanged();
}

void TSemioClockColors::AssignTo(TPersistent& dest) const
{
    // A target of another class goes to the base implementation, as its fields would have other
    // meanings.
    if (auto* d = dynamic_cast<TSemioClockColors*>(&dest))
        AssignFaceColors(*d);
    else
        TPersistent::AssignTo(dest);
}

// -------------------------------------------------------------------- TSemioTimeTimerColors

TSemioTimeTimerColors::TSemioTimeTimerColors(ISemioTimeTimerChanged* changeNotify)
    : TFaceColors(TimeTimerTypeMax, { 0, 255, 0xFFFFFF, 0, 0, 0xFFFFFF, 0xFFFFFF, 0 })
    , FChangeNotify(changeNotify)
{ }

TSemioTimeTimerColors::~TSemioTimeTimerColors() = default;

void TSemioTimeTimerColors::Changed()
{
    if (FChangeNotify)
        FChangeNotify->SemioTimeTimerChanged();
}

void TSemioTimeTimerColors::AssignTo(TPersistent& dest) const
{
    if (auto* d = dynamic_cast<TSemioTimeTimerColors*>(&dest))
        AssignFaceColors(*d);
    else
        TPersistent::AssignTo(dest);
}
