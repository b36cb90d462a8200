/*
 * Keeps a sorted vector of keys, all converted to the table's one type code. Lookups go through
 * FindKey, whose index is also the place where a missing key belongs. Both Merge forms first build
 * a separate vector of converted keys and then hand it to MergeKeys, so the table changes only in
 * that last step.
 */
#include "source/foundation/UFastKeysV.h"

#include "source/foundation/UFastKeysVV.h"

TFastKeyValuesV::TFastKeyValuesV(std::uint16_t keyType)
    : FKeyType(keyType)
{
    FastKeys::CheckType(keyType);
}

TFastKeyValuesV::~TFastKeyValuesV() = default;

int TFastKeyValuesV::AddKey(const TFastVariant& key)
{
    int index = 0;
    // A failed search leaves the insertion position in index: adding 20 to 10 and 30 gives 1, and
    // the order holds without sorting again.
    if (!FindKey(key, index))
        FFastKeyPairs.insert(FFastKeyPairs.begin() + index, key.ConvertTo(FKeyType));
    return index;
}

bool TFastKeyValuesV::Contains(const TFastVariant& key) const
{
    int index = 0;
    return FindKey(key, index);
}

bool TFastKeyValuesV::FindKey(const TFastVariant& key, int& index) const
{
    // Converted once, before the search, so that both compared keys have the table's type; a key
    // that cannot be converted raises here, hence also from Contains and IndexOfKey.
    const TFastVariant sought = key.ConvertTo(FKeyType);
    return FastKeys::FindSorted(
        FFastKeyPairs, [&](const TFastVariant& k) { return CompareFastKey(FKeyType, k, sought); },
        index);
}

int TFastKeyValuesV::IndexOfKey(const TFastVariant& key) const
{
    int index = 0;
    return FindKey(key, index) ? index : -1;
}

TFastVariant TFastKeyValuesV::GetKeyOfIndex(int index) const
{
    CheckIndex(index, Count());
    return FFastKeyPairs[std::size_t(index)];
}

void TFastKeyValuesV::Merge(const QStringList& lines, TFastKeyMergeOptions options)
{
    if (options.IsEmpty())
        return;
    TFastKeyV incoming;
    incoming.reserve(std::size_t(lines.size()));
    for (const QString& line : lines)
        incoming.push_back(FastVarFromText(FKeyType, line));
    MergeKeys(std::move(incoming), options);
}

void TFastKeyValuesV::Merge(const TFastKeyValuesBase& other, TFastKeyMergeOptions options)
{
    if (options.IsEmpty())
        return;
    const auto* table = dynamic_cast<const TFastKeyValuesV*>(&other);
    if (table == nullptr)
        throw EConvertError(QStringLiteral("Invalid class typecast"));
    TFastKeyV incoming;
    incoming.reserve(table->FFastKeyPairs.size());
    for (const TFastVariant& key : table->FFastKeyPairs)
        incoming.push_back(key.ConvertTo(FKeyType));
    MergeKeys(std::move(incoming), options);
}

void TFastKeyValuesV::MergeKeys(TFastKeyV incoming, TFastKeyMergeOptions options)
{
    // A key has no value to update, so that callback is empty; the last one returns true to have
    // the key itself removed.
    FastKeys::MergeSorted(
        FFastKeyPairs, std::move(incoming), options,
        [this](const TFastVariant& a, const TFastVariant& b) {
            return CompareFastKey(FKeyType, a, b);
        },
        [](TFastVariant&, const TFastVariant&) {}, [](TFastVariant&) { return true; });
}

void TFastKeyValuesV::SaveToStrings(QStringList& lines) const
{
    lines.reserve(lines.size() + qsizetype(FFastKeyPairs.size()));
    for (const TFastVariant& key : FFastKeyPairs)
        lines.append(FastVarToText(FKeyType, key));
}

void TFastKeyValuesV::AssignTo(TPersistent& dest) const
{
    if (auto* table = dynamic_cast<TFastKeyValuesV*>(&dest)) {
        // The type must go along with the keys, which are converted to it and ordered by it.
        table->FKeyType = FKeyType;
        table->FFastKeyPairs = FFastKeyPairs;
        return;
    }
    TFastKeyValuesBase::AssignTo(dest);
}
