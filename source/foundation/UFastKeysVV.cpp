/*
 * Keeps pairs of variants sorted by key, with keys and values converted to the table's two type
 * codes on the way in. Single lookups and changes go through FindKey, whose index is either the
 * pair found or the place to insert one. Both Merge forms collect converted pairs first and pass
 * them to MergePairs, which settles equal keys through MergeValue. The null value made in the
 * constructor ties the rest together: it answers for absent keys, replaces deleted values and
 * marks the pairs that are not written.
 */
#include "source/foundation/UFastKeysVV.h"

#include <limits>

namespace FastKeys {

void CheckType(std::uint16_t typeCode)
{
    // The key-only table calls this too, so its constructor raises the same text with this class
    // name.
    if (!IsSupportedFastVarType(typeCode))
        throw EArgumentException(QStringLiteral("Type not supported in TFastKeyValuesVV"));
}

void MergeValue(TFastVariant& present, const TFastVariant& incoming, TFastKeyMergeOptions options,
    std::uint16_t valueType)
{
    // Update wins when both options are set. The value is stored without conversion, so callers
    // must pass one already of valueType, as both Merge forms do.
    if (options.Contains(moUpdate)) {
        present = incoming;
        return;
    }
    if (!options.Contains(moIncrement) || !present.IsNumber() || !incoming.IsNumber())
        return;
    if (present.GetKind() == TFastVariant::Kind::Integer
        && incoming.GetKind() == TFastVariant::Kind::Integer) {
        // Added as unsigned because signed overflow is undefined; 2147483647 plus 1 wraps to
        // -2147483648.
        present = TFastVariant(
            std::int32_t(std::uint32_t(present.AsInteger()) + std::uint32_t(incoming.AsInteger())));
        return;
    }
    const double sum = present.AsDouble() + incoming.AsDouble();
    // A present date stays a date after the addition. This matters in a varVariant table, where
    // the conversion below leaves the kind as it is.
    TFastVariant result = present.GetKind() == TFastVariant::Kind::Date
        ? TFastVariant::FromDate(sum)
        : TFastVariant(sum);
    present = result.ConvertTo(valueType);
}

std::int32_t AddToValue(const TFastVariant& present, std::int32_t delta)
{
    if (present.GetKind() == TFastVariant::Kind::Integer) {
        // The 64-bit sum cannot overflow, so the range is tested before narrowing: 2147483647 plus
        // 1 raises here, whereas MergeValue wraps.
        const std::int64_t sum = std::int64_t(present.AsInteger()) + delta;
        if (sum < std::numeric_limits<std::int32_t>::min()
            || sum > std::numeric_limits<std::int32_t>::max())
            throw EVariantError(QStringLiteral(
                "Overflow while converting variant of type (Integer) into type (Integer)"));
        return std::int32_t(sum);
    }
    // The result is a 32-bit integer even for a fractional value, so 2.5 plus 1 does not come back
    // as 3.5.
    return TFastVariant(present.AsDouble() + delta).AsInteger();
}

} // namespace FastKeys

TFastKeyValuesVV::TFastKeyValuesVV(std::uint16_t keyType, std::uint16_t valueType)
    : FValueType(valueType)
    , FKeyType(keyType)
{
    FastKeys::CheckType(keyType);
    FastKeys::CheckType(valueType);
    // Derived only after both codes have passed the check; it must always match FValueType.
    FNullValue = FastVarNullValue(valueType, TFastVariant::Null());
}

TFastKeyValuesVV::~TFastKeyValuesVV() = default;

int TFastKeyValuesVV::CompareKeys(const TFastVariant& a, const TFastVariant& b) const
{
    return CompareFastKey(FKeyType, a, b);
}

bool TFastKeyValuesVV::FindKey(const TFastVariant& key, int& index) const
{
    const TFastVariant sought = key.ConvertTo(FKeyType);
    return FastKeys::FindSorted(
        FFastKeyPairs, [&](const TFastKeyPairVV& p) { return CompareKeys(p.Key, sought); }, index);
}

int TFastKeyValuesVV::IndexOfKey(const TFastVariant& key) const
{
    int index = 0;
    return FindKey(key, index) ? index : -1;
}

TFastVariant TFastKeyValuesVV::GetValues(const TFastVariant& key) const
{
    int index = 0;
    return FindKey(key, index) ? FFastKeyPairs[std::size_t(index)].Value : FNullValue;
}

void TFastKeyValuesVV::SetValues(const TFastVariant& key, const TFastVariant& value)
{
    // Converted before the table is touched, so a value that cannot be converted leaves the pairs
    // as they were.
    TFastVariant stored = value.ConvertTo(FValueType);
    int index = 0;
    if (FindKey(key, index))
        FFastKeyPairs[std::size_t(index)].Value = std::move(stored);
    else
        FFastKeyPairs.insert(FFastKeyPairs.begin() + index,
            TFastKeyPairVV { key.ConvertTo(FKeyType), std::move(stored) });
}

std::int32_t TFastKeyValuesVV::IncValue(const TFastVariant& key, std::int32_t delta)
{
    int index = 0;
    if (FindKey(key, index)) {
        TFastKeyPairVV& pair = FFastKeyPairs[std::size_t(index)];
        // May raise on overflow, in which case the pair still holds its old value.
        const std::int32_t result = FastKeys::AddToValue(pair.Value, delta);
        pair.Value = TFastVariant(result).ConvertTo(FValueType);
        return result;
    }
    // The pair is inserted even for a delta of 0; in an integer table it then counts as a pair but
    // is not written by SaveToStrings.
    FFastKeyPairs.insert(FFastKeyPairs.begin() + index,
        TFastKeyPairVV { key.ConvertTo(FKeyType), TFastVariant(delta).ConvertTo(FValueType) });
    return delta;
}

TFastVariant TFastKeyValuesVV::GetKeyOfIndex(int index) const
{
    CheckIndex(index, Count());
    return FFastKeyPairs[std::size_t(index)].Key;
}

TFastVariant TFastKeyValuesVV::GetValueOfIndex(int index) const
{
    CheckIndex(index, Count());
    return FFastKeyPairs[std::size_t(index)].Value;
}

void TFastKeyValuesVV::SetValueOfIndex(int index, const TFastVariant& value)
{
    CheckIndex(index, Count());
    FFastKeyPairs[std::size_t(index)].Value = value.ConvertTo(FValueType);
}

void TFastKeyValuesVV::Merge(const QStringList& lines, TFastKeyMergeOptions options)
{
    if (options.IsEmpty())
        return;
    TFastKeyPairsVV incoming;
    incoming.reserve(std::size_t(lines.size()));
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        // Only the first '=' splits the line: "7=a=b" gives the key text "7" and the value text
        // "a=b".
        incoming.push_back({ FastVarFromText(FKeyType, line.left(eq)),
            FastVarFromText(FValueType, line.mid(eq + 1)) });
    }
    MergePairs(std::move(incoming), options);
}

void TFastKeyValuesVV::Merge(const TFastKeyValuesBase& other, TFastKeyMergeOptions options)
{
    // Tested before the cast, so empty options return without an error even for another class of
    // table.
    if (options.IsEmpty())
        return;
    const auto* table = dynamic_cast<const TFastKeyValuesVV*>(&other);
    if (table == nullptr)
        throw EConvertError(QStringLiteral("Invalid class typecast"));
    TFastKeyPairsVV incoming;
    incoming.reserve(table->FFastKeyPairs.size());
    // Copying into a separate vector means that a failed conversion leaves this table unchanged,
    // and that a table can be merged with itself.
    for (const TFastKeyPairVV& pair : table->FFastKeyPairs)
        incoming.push_back({ pair.Key.ConvertTo(FKeyType), pair.Value.ConvertTo(FValueType) });
    MergePairs(std::move(incoming), options);
}

void TFastKeyValuesVV::MergePairs(TFastKeyPairsVV incoming, TFastKeyMergeOptions options)
{
    FastKeys::MergeSorted(
        FFastKeyPairs, std::move(incoming), options,
        [this](
            const TFastKeyPairVV& a, const TFastKeyPairVV& b) { return CompareKeys(a.Key, b.Key); },
        [this, options](TFastKeyPairVV& present, const TFastKeyPairVV& in) {
            FastKeys::MergeValue(present.Value, in.Value, options, FValueType);
        },
        [this](TFastKeyPairVV& pair) {
            // A deleted pair is emptied, not removed: returning false keeps the key in place, so
            // Count does not fall, and saving skips the pair.
            pair.Value = FNullValue;
            return false;
        });
}

void TFastKeyValuesVV::SaveToStrings(QStringList& lines) const
{
    lines.reserve(lines.size() + qsizetype(FFastKeyPairs.size()));
    for (const TFastKeyPairVV& pair : FFastKeyPairs)
        if (!pair.Value.SameValue(FNullValue))
            lines.append(
                FastVarToText(FKeyType, pair.Key) + u'=' + FastVarToText(FValueType, pair.Value));
}

void TFastKeyValuesVV::AssignTo(TPersistent& dest) const
{
    if (auto* table = dynamic_cast<TFastKeyValuesVV*>(&dest)) {
        // Types, null value and pairs change together, since the key type decides the search order
        // and the null value decides which pairs are written.
        table->FKeyType = FKeyType;
        table->FValueType = FValueType;
        table->FNullValue = FNullValue;
        table->FFastKeyPairs = FFastKeyPairs;
        return;
    }
    TFastKeyValuesBase::AssignTo(dest);
}
