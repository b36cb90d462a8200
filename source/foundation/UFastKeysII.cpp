/*
 * Keeps integer pairs in one vector sorted by key, with each key held once. Lookups and single
 * changes go through FindKey, whose index is either the pair's place or the place to insert it, so
 * the order survives without sorting. Merge parses lines into a second vector and lets
 * FastKeys::MergeSorted join the two, passing in this table's rules for updating and deleting.
 */
#include "source/foundation/UFastKeysII.h"

#include "source/foundation/UDelphi.h"

#include <limits>

namespace {

// Fallback given to StrToIntDef for a key that does not parse; a real key of this value cannot be
// told from it.
constexpr std::int32_t NotANumberKey = std::numeric_limits<std::int32_t>::max();

std::int32_t WrappingAdd(std::int32_t a, std::int32_t b)
{
    // Signed overflow is undefined in C++, so the sum is made unsigned: 2147483647 + 1 gives
    // -2147483648.
    return std::int32_t(std::uint32_t(a) + std::uint32_t(b));
}

int CompareKeys(std::int32_t a, std::int32_t b)
{
    // Compares instead of subtracting, since the difference of two distant keys can overflow.
    // Bisection and merge must share this order.
    return a < b ? -1 : (a > b ? 1 : 0);
}

} // namespace

TFastKeyValuesII::~TFastKeyValuesII() = default;

bool TFastKeyValuesII::FindKey(std::int32_t key, int& index) const
{
    // With keys 2, 5, 9 and 6 sought, the search passes 5, stops below 9 and returns false with
    // index 2, where 6 belongs.
    return FastKeys::FindSorted(
        FFastKeyPairs, [key](const TFastKeyPairII& p) { return CompareKeys(p.Key, key); }, index);
}

int TFastKeyValuesII::IndexOfKey(std::int32_t key) const
{
    int index = 0;
    return FindKey(key, index) ? index : -1;
}

std::int32_t TFastKeyValuesII::GetValues(std::int32_t key) const
{
    int index = 0;
    return FindKey(key, index) ? FFastKeyPairs[std::size_t(index)].Value : 0;
}

void TFastKeyValuesII::SetValues(std::int32_t key, std::int32_t value)
{
    int index = 0;
    // A value of 0 is stored like any other: the pair stays in the vector and in Count, though it
    // is not written as text.
    if (FindKey(key, index))
        FFastKeyPairs[std::size_t(index)].Value = value;
    else
        FFastKeyPairs.insert(FFastKeyPairs.begin() + index, TFastKeyPairII { key, value });
}

std::int32_t TFastKeyValuesII::IncValue(std::int32_t key, std::int32_t delta)
{
    int index = 0;
    if (FindKey(key, index)) {
        TFastKeyPairII& pair = FFastKeyPairs[std::size_t(index)];
        pair.Value = WrappingAdd(pair.Value, delta);
        return pair.Value;
    }
    FFastKeyPairs.insert(FFastKeyPairs.begin() + index, TFastKeyPairII { key, delta });
    return delta;
}

std::int32_t TFastKeyValuesII::GetKeyOfIndex(int index) const
{
    CheckIndex(index, Count());
    return FFastKeyPairs[std::size_t(index)].Key;
}

std::int32_t TFastKeyValuesII::GetValueOfIndex(int index) const
{
    CheckIndex(index, Count());
    return FFastKeyPairs[std::size_t(index)].Value;
}

void TFastKeyValuesII::SetValueOfIndex(int index, std::int32_t value)
{
    CheckIndex(index, Count());
    // Only the value can be changed by position; a changed key could break the sorted order
    // FindKey relies on.
    FFastKeyPairs[std::size_t(index)].Value = value;
}

std::int32_t TFastKeyValuesII::IncValueOfIndex(int index, std::int32_t delta)
{
    CheckIndex(index, Count());
    TFastKeyPairII& pair = FFastKeyPairs[std::size_t(index)];
    pair.Value = WrappingAdd(pair.Value, delta);
    return pair.Value;
}

void TFastKeyValuesII::Merge(const QStringList& lines, TFastKeyMergeOptions options)
{
    if (options.IsEmpty())
        return;
    TFastKeyPairsII incoming;
    incoming.reserve(std::size_t(lines.size()));
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const int key = Delphi::StrToIntDef(QStringView(line).left(eq), NotANumberKey);
        if (key == NotANumberKey)
            continue;
        // A line such as 7=abc is kept as key 7 with value 0, so it can still overwrite a present
        // value.
        incoming.push_back({ key, Delphi::StrToIntDef(QStringView(line).mid(eq + 1), 0) });
    }
    FastKeys::MergeSorted(
        FFastKeyPairs, std::move(incoming), options,
        [](const TFastKeyPairII& a, const TFastKeyPairII& b) { return CompareKeys(a.Key, b.Key); },
        [options](TFastKeyPairII& present, const TFastKeyPairII& in) {
            // Also runs for repeated incoming keys: 3=4 and 3=5 merged into a table without key 3
            // give 9 with moAdd and moIncrement, but 5 once moUpdate is set. With neither, the
            // present value stays.
            if (options.Contains(moUpdate))
                present.Value = in.Value;
            else if (options.Contains(moIncrement))
                present.Value = WrappingAdd(present.Value, in.Value);
        },
        [](TFastKeyPairII& pair) {
            // Returning false keeps the pair in the vector with value 0, so Count does not drop.
            pair.Value = 0;
            return false;
        });
}

void TFastKeyValuesII::SaveToStrings(QStringList& lines) const
{
    lines.reserve(lines.size() + qsizetype(FFastKeyPairs.size()));
    for (const TFastKeyPairII& pair : FFastKeyPairs)
        if (pair.Value != 0)
            lines.append(QString::number(pair.Key) + u'=' + QString::number(pair.Value));
}

void TFastKeyValuesII::AssignTo(TPersistent& dest) const
{
    if (auto* table = dynamic_cast<TFastKeyValuesII*>(&dest)) {
        // Copies the vector directly, so pairs with value 0 come along, which a copy through text
        // would lose.
        table->FFastKeyPairs = FFastKeyPairs;
        return;
    }
    TFastKeyValuesBase::AssignTo(dest);
}
