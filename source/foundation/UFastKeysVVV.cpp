/*
 * Keeps a vector of (key A, key B, value) entries sorted by key A, then key B, and answers lookups
 * by bisection. Keys and values are converted to the table's type codes on the way in, and both
 * FindKey forms convert what they look for, so comparisons meet like kinds. When the pair form of
 * FindKey misses, its index is the insertion point, which SetValues and IncValue use to keep the
 * order. Both Merge forms build a separate list of converted entries and pass it to MergePairs.
 */
#include "source/foundation/UFastKeysVVV.h"

#include "source/foundation/UFastKeysVV.h"

TFastKeyValuesVVV::TFastKeyValuesVVV(
    std::uint16_t keyAType, std::uint16_t valueType, std::uint16_t keyBType)
    : FValueType(valueType)
    , FKeyAType(keyAType)
    , FKeyBType(keyBType)
{
    FastKeys::CheckType(keyAType);
    FastKeys::CheckType(valueType);
    FastKeys::CheckType(keyBType);
    // The integer 0 passed here takes effect only for varVariant; the other value types get their
    // own zero or empty text from FastVarNullValue.
    FNullValue = FastVarNullValue(valueType, TFastVariant(std::int32_t(0)));
}

TFastKeyValuesVVV::~TFastKeyValuesVVV() = default;

// Key B is compared only when the A keys tie. Both keys must already be converted to the table's
// key types, as FindKey does once before its bisection.
int TFastKeyValuesVVV::ComparePairs(
    const TFastKeyPairVVV& a, const TFastVariant& keyA, const TFastVariant& keyB) const
{
    const int c = CompareFastKey(FKeyAType, a.KeyA, keyA);
    return c != 0 ? c : CompareFastKey(FKeyBType, a.KeyB, keyB);
}

bool TFastKeyValuesVVV::FindKey(
    const TFastVariant& keyA, const TFastVariant& keyB, int& index) const
{
    // Conversion decides matches, not just speed: in a varDouble table the text "2.5" becomes the
    // number 2.5, while unconverted it would rank after every number and never be found. A key
    // that cannot be converted raises EVariantError.
    const TFastVariant a = keyA.ConvertTo(FKeyAType);
    const TFastVariant b = keyB.ConvertTo(FKeyBType);
    return FastKeys::FindSorted(
        FFastKeyPairs, [&](const TFastKeyPairVVV& p) { return ComparePairs(p, a, b); }, index);
}

bool TFastKeyValuesVVV::FindKey(const TFastVariant& keyA, int& index) const
{
    const TFastVariant a = keyA.ConvertTo(FKeyAType);
    // Plain bisection on key A; stops at the first entry it meets with this key A.
    int low = 0;
    // With no entries high starts at -1, so the loop is skipped and index becomes 0.
    int high = Count() - 1;
    while (low <= high) {
        const int middle = low + (high - low) / 2;
        const int c = CompareFastKey(FKeyAType, FFastKeyPairs[std::size_t(middle)].KeyA, a);
        if (c == 0) {
            index = middle;
            return true;
        }
        if (c < 0)
            low = middle + 1;
        else
            high = middle - 1;
    }
    // low is now the position of the first entry with a greater key A. With A keys 2, 4, 4, 8 and
    // 5 sought, the probes at 1 and 2 move low to 3, the probe at 3 moves high to 2, and index is
    // 3.
    index = low;
    return false;
}

int TFastKeyValuesVVV::IndexOfKey(const TFastVariant& keyA, const TFastVariant& keyB) const
{
    int index = 0;
    return FindKey(keyA, keyB, index) ? index : -1;
}

// An absent pair and a pair that stores the null value give the same result; IndexOfKey tells them
// apart.
TFastVariant TFastKeyValuesVVV::GetValues(const TFastVariant& keyA, const TFastVariant& keyB) const
{
    int index = 0;
    return FindKey(keyA, keyB, index) ? FFastKeyPairs[std::size_t(index)].Value : FNullValue;
}

void TFastKeyValuesVVV::SetValues(
    const TFastVariant& keyA, const TFastVariant& keyB, const TFastVariant& value)
{
    // Converted before the search, so a value that cannot be converted raises while the table is
    // still unchanged.
    TFastVariant stored = value.ConvertTo(FValueType);
    int index = 0;
    if (FindKey(keyA, keyB, index))
        FFastKeyPairs[std::size_t(index)].Value = std::move(stored);
    else
        FFastKeyPairs.insert(FFastKeyPairs.begin() + index,
            TFastKeyPairVVV {
                keyA.ConvertTo(FKeyAType), keyB.ConvertTo(FKeyBType), std::move(stored) });
}

// An absent pair counts as 0: it is inserted with delta as its value, and delta is returned. The
// result is returned as an integer but stored in the value type, so 5 added to a new pair of a
// varString table stores the text "5".
std::int32_t TFastKeyValuesVVV::IncValue(
    const TFastVariant& keyA, const TFastVariant& keyB, std::int32_t delta)
{
    int index = 0;
    if (FindKey(keyA, keyB, index)) {
        TFastKeyPairVVV& pair = FFastKeyPairs[std::size_t(index)];
        const std::int32_t result = FastKeys::AddToValue(pair.Value, delta);
        pair.Value = TFastVariant(result).ConvertTo(FValueType);
        return result;
    }
    FFastKeyPairs.insert(FFastKeyPairs.begin() + index,
        TFastKeyPairVVV { keyA.ConvertTo(FKeyAType), keyB.ConvertTo(FKeyBType),
            TFastVariant(delta).ConvertTo(FValueType) });
    return delta;
}

TFastVariant TFastKeyValuesVVV::GetKeyAOfIndex(int index) const
{
    // The vector's operator[] does no range check, so CheckIndex has to come first, here and in
    // the other by-index methods.
    CheckIndex(index, Count());
    return FFastKeyPairs[std::size_t(index)].KeyA;
}

TFastVariant TFastKeyValuesVVV::GetKeyBOfIndex(int index) const
{
    CheckIndex(index, Count());
    return FFastKeyPairs[std::size_t(index)].KeyB;
}

TFastVariant TFastKeyValuesVVV::GetValueOfIndex(int index) const
{
    CheckIndex(index, Count());
    return FFastKeyPairs[std::size_t(index)].Value;
}

// Replaces the value only. Entries are ordered by their keys, so nothing has to move.
void TFastKeyValuesVVV::SetValueOfIndex(int index, const TFastVariant& value)
{
    CheckIndex(index, Count());
    FFastKeyPairs[std::size_t(index)].Value = value.ConvertTo(FValueType);
}

int TFastKeyValuesVVV::GetKeysA(std::unique_ptr<TFastKeyValuesV>& keys) const
{
    if (!keys)
        keys = std::make_unique<TFastKeyValuesV>(FKeyAType);
    keys->Clear();
    for (const TFastKeyPairVVV& pair : FFastKeyPairs)
        keys->AddKey(pair.KeyA);
    return keys->Count();
}

int TFastKeyValuesVVV::GetKeysB(
    const TFastVariant& keyA, std::unique_ptr<TFastKeyValuesV>& keys) const
{
    if (!keys)
        keys = std::make_unique<TFastKeyValuesV>(FKeyBType);
    // Cleared before the search, so that an unknown key A leaves an empty set and not the keys of
    // an earlier call.
    keys->Clear();
    int index = 0;
    if (!FindKey(keyA, index))
        return keys->Count();
    const TFastVariant a = keyA.ConvertTo(FKeyAType);
    // The entries of one key A lie together; FindKey landed on one of them.
    int first = index;
    // Bisection may land inside the run, so step back to its start. With A keys 3, 5, 5, 5, 9 and
    // 5 sought, FindKey stops at 2, first becomes 1, and the loop below reads entries 1 to 3.
    while (
        first > 0 && CompareFastKey(FKeyAType, FFastKeyPairs[std::size_t(first - 1)].KeyA, a) == 0)
        --first;
    for (int i = first;
         i < Count() && CompareFastKey(FKeyAType, FFastKeyPairs[std::size_t(i)].KeyA, a) == 0; ++i)
        keys->AddKey(FFastKeyPairs[std::size_t(i)].KeyB);
    return keys->Count();
}

void TFastKeyValuesVVV::Merge(const QStringList& lines, TFastKeyMergeOptions options)
{
    if (options.IsEmpty())
        return;
    TFastKeyPairsVVV incoming;
    incoming.reserve(std::size_t(lines.size()));
    for (const QString& line : lines) {
        const qsizetype eqA = line.indexOf(u'=');
        if (eqA < 0)
            continue;
        const qsizetype eqB = line.indexOf(u'=', eqA + 1);
        if (eqB < 0)
            continue;
        // For "a=b=c=d" eqA is 1 and eqB is 3, which gives key A "a", key B "b" and value "c=d".
        // Unreadable number text does not raise here: FastVarFromText puts its fallback in place.
        incoming.push_back({ FastVarFromText(FKeyAType, line.left(eqA)),
            FastVarFromText(FKeyBType, line.mid(eqA + 1, eqB - eqA - 1)),
            FastVarFromText(FValueType, line.mid(eqB + 1)) });
    }
    MergePairs(std::move(incoming), options);
}

void TFastKeyValuesVVV::Merge(const TFastKeyValuesBase& other, TFastKeyMergeOptions options)
{
    if (options.IsEmpty())
        return;
    // The other table may have different type codes, since its entries are converted below; only
    // its class has to match. Unlike the text form, this conversion raises EVariantError on a
    // value that does not fit, before this table is touched.
    const auto* table = dynamic_cast<const TFastKeyValuesVVV*>(&other);
    if (table == nullptr)
        throw EConvertError(QStringLiteral("Invalid class typecast"));
    TFastKeyPairsVVV incoming;
    incoming.reserve(table->FFastKeyPairs.size());
    for (const TFastKeyPairVVV& pair : table->FFastKeyPairs)
        incoming.push_back({ pair.KeyA.ConvertTo(FKeyAType), pair.KeyB.ConvertTo(FKeyBType),
            pair.Value.ConvertTo(FValueType) });
    MergePairs(std::move(incoming), options);
}

void TFastKeyValuesVVV::MergePairs(TFastKeyPairsVVV incoming, TFastKeyMergeOptions options)
{
    FastKeys::MergeSorted(
        FFastKeyPairs, std::move(incoming), options,
        [this](const TFastKeyPairVVV& a, const TFastKeyPairVVV& b) {
            return ComparePairs(a, b.KeyA, b.KeyB);
        },
        [this, options](TFastKeyPairVVV& present, const TFastKeyPairVVV& in) {
            FastKeys::MergeValue(present.Value, in.Value, options, FValueType);
        },
        [this](TFastKeyPairVVV& pair) {
            // Entries reset to the null value are left out by SaveToStrings.
            pair.Value = FNullValue;
            return false;
        });
}

void TFastKeyValuesVVV::SaveToStrings(QStringList& lines) const
{
    lines.reserve(lines.size() + qsizetype(FFastKeyPairs.size()));
    // Appends to lines without clearing them. Entries with the null value are skipped, because
    // GetValues gives that same value for an absent pair. In a varVariant table this also skips a
    // double or date of 0, which SameValue equates with the integer 0.
    for (const TFastKeyPairVVV& pair : FFastKeyPairs)
        if (!pair.Value.SameValue(FNullValue))
            lines.append(FastVarToText(FKeyAType, pair.KeyA) + u'='
                + FastVarToText(FKeyBType, pair.KeyB) + u'='
                + FastVarToText(FValueType, pair.Value));
}

void TFastKeyValuesVVV::AssignTo(TPersistent& dest) const
{
    if (auto* table = dynamic_cast<TFastKeyValuesVVV*>(&dest)) {
        // The type codes travel with the entries: their order holds only under the key types they
        // were sorted by, so the target cannot keep its own.
        table->FKeyAType = FKeyAType;
        table->FKeyBType = FKeyBType;
        table->FValueType = FValueType;
        table->FNullValue = FNullValue;
        table->FFastKeyPairs = FFastKeyPairs;
        return;
    }
    TFastKeyValuesBase::AssignTo(dest);
}
