#pragma once

// The FastKeys table of variant keys and variant values, for example custom-semio identifier
// -> catalogue number, user name -> number of sheets, semio number -> background text.
//
// A table is made with one type code for its keys and one for its values (varInteger,
// varDouble, varDate, varOleStr, varString or varVariant; any other raises
// EArgumentException "Type not supported in TFastKeyValuesVV"). Keys and values are converted
// to their type when stored (varVariant stores them unchanged); a value that cannot be
// converted raises EVariantError. Key order and text forms: see UFastVariant.h. Absent keys
// give the null value of the value type (0, "", or Null for varVariant); pairs holding the
// null value are not written.
//
// Reading a line: the key is the text before the first '=' (a key text that is not a number
// becomes the integer key 2147483647 in an integer-keyed table), the value the rest.
//
// moIncrement (without moUpdate) adds an incoming number to a present number: integers wrap
// around at 32 bits, other numbers are added as doubles; text values are left as they are.

#include "source/foundation/UFastKeys.h"
#include "source/foundation/UFastVariant.h"

#include <vector>

struct TFastKeyPairVV
{
    TFastVariant Key;
    TFastVariant Value;
};
using TFastKeyPairsVV = std::vector<TFastKeyPairVV>;

class TFastKeyValuesVV : public TFastKeyVector<TFastKeyPairVV>
{
public:
    TFastKeyValuesVV(std::uint16_t keyType, std::uint16_t valueType);
    TFastKeyValuesVV(const TFastKeyValuesVV&) = default;
    TFastKeyValuesVV& operator=(const TFastKeyValuesVV&) = default;
    ~TFastKeyValuesVV() override;

    [[nodiscard]] std::uint16_t KeyType() const { return FKeyType; }
    [[nodiscard]] std::uint16_t ValueType() const { return FValueType; }
    [[nodiscard]] const TFastVariant& NullValue() const { return FNullValue; }

    bool FindKey(const TFastVariant& key, int& index) const;
    [[nodiscard]] int IndexOfKey(const TFastVariant& key) const;
    [[nodiscard]] TFastVariant GetValues(const TFastVariant& key) const;
    void SetValues(const TFastVariant& key, const TFastVariant& value);
    // Present: the value plus delta, as a 32-bit integer, stored in the value type and
    // returned. Absent: the pair (key, delta) is inserted and delta returned.
    std::int32_t IncValue(const TFastVariant& key, std::int32_t delta);

    [[nodiscard]] TFastVariant GetKeyOfIndex(int index) const;
    [[nodiscard]] TFastVariant GetValueOfIndex(int index) const;
    void SetValueOfIndex(int index, const TFastVariant& value);

    using TFastKeyValuesBase::Merge;
    void Merge(const QStringList& lines, TFastKeyMergeOptions options) override;
    // Takes the entries of another TFastKeyValuesVV directly (converted to this table's
    // types); another class of table raises EConvertError.
    void Merge(const TFastKeyValuesBase& other, TFastKeyMergeOptions options) override;
    void SaveToStrings(QStringList& lines) const override;

    [[nodiscard]] const TFastKeyPairsVV& Pairs() const { return FFastKeyPairs; }

protected:
    // Another TFastKeyValuesVV gets the type codes, null value and a copy of the pairs.
    void AssignTo(TPersistent& dest) const override;

private:
    void MergePairs(TFastKeyPairsVV incoming, TFastKeyMergeOptions options);
    [[nodiscard]] int CompareKeys(const TFastVariant& a, const TFastVariant& b) const;

    std::uint16_t FValueType;
    std::uint16_t FKeyType;
    TFastVariant FNullValue;
};

namespace FastKeys {

// Raises "Type not supported in TFastKeyValuesVV" for a type code the tables do not accept.
void CheckType(std::uint16_t typeCode);
// A present value meeting an incoming one: moUpdate takes the incoming value, moIncrement
// (without moUpdate) adds it (see the unit comment).
void MergeValue(TFastVariant& present, const TFastVariant& incoming, TFastKeyMergeOptions options,
    std::uint16_t valueType);
// IncValue's addition: present + delta as a 32-bit integer (EVariantError when it cannot be).
[[nodiscard]] std::int32_t AddToValue(const TFastVariant& present, std::int32_t delta);

} // namespace FastKeys
