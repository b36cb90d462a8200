#pragma once

// The FastKeys table of key pairs (key A, key B) -> value, sorted by key A, then key B: the
// extra form fields of an online request, (category, value) -> picture index of the composed
// semios. Types, conversions and merge rules are those of TFastKeyValuesVV, except that the
// null value of a varVariant value is the integer 0.
//
// Lines hold key A, '=', key B, '=', value: the first '=' ends key A, the next ends key B and
// the rest is the value; lines with fewer than two '=' are skipped. Key A and key B can
// therefore hold no '='; a value can.

#include "source/foundation/UFastKeys.h"
#include "source/foundation/UFastKeysV.h"
#include "source/foundation/UFastVariant.h"

#include <memory>
#include <vector>

struct TFastKeyPairVVV
{
    TFastVariant KeyA;
    TFastVariant KeyB;
    TFastVariant Value;
};
using TFastKeyPairsVVV = std::vector<TFastKeyPairVVV>;

class TFastKeyValuesVVV : public TFastKeyVector<TFastKeyPairVVV>
{
public:
    // Note the order of the codes: key A, value, key B.
    TFastKeyValuesVVV(std::uint16_t keyAType, std::uint16_t valueType, std::uint16_t keyBType);
    TFastKeyValuesVVV(const TFastKeyValuesVVV&) = default;
    TFastKeyValuesVVV& operator=(const TFastKeyValuesVVV&) = default;
    ~TFastKeyValuesVVV() override;

    [[nodiscard]] std::uint16_t KeyAType() const { return FKeyAType; }
    [[nodiscard]] std::uint16_t KeyBType() const { return FKeyBType; }
    [[nodiscard]] std::uint16_t ValueType() const { return FValueType; }
    [[nodiscard]] const TFastVariant& NullValue() const { return FNullValue; }

    bool FindKey(const TFastVariant& keyA, const TFastVariant& keyB, int& index) const;
    // Bisection on key A alone: when found, the index of one of the entries with this key A.
    bool FindKey(const TFastVariant& keyA, int& index) const;
    [[nodiscard]] int IndexOfKey(const TFastVariant& keyA, const TFastVariant& keyB) const;
    [[nodiscard]] TFastVariant GetValues(const TFastVariant& keyA, const TFastVariant& keyB) const;
    void SetValues(const TFastVariant& keyA, const TFastVariant& keyB, const TFastVariant& value);
    std::int32_t IncValue(const TFastVariant& keyA, const TFastVariant& keyB, std::int32_t delta);

    [[nodiscard]] TFastVariant GetKeyAOfIndex(int index) const;
    [[nodiscard]] TFastVariant GetKeyBOfIndex(int index) const;
    [[nodiscard]] TFastVariant GetValueOfIndex(int index) const;
    void SetValueOfIndex(int index, const TFastVariant& value);

    // Empties keys (or makes a set of the key A type when there is none) and adds every
    // distinct key A; returns the set's count.
    int GetKeysA(std::unique_ptr<TFastKeyValuesV>& keys) const;
    // Empties keys (or makes a set of the key B type) and adds the key B of every entry whose
    // key A equals keyA; returns the set's count.
    int GetKeysB(const TFastVariant& keyA, std::unique_ptr<TFastKeyValuesV>& keys) const;

    using TFastKeyValuesBase::Merge;
    void Merge(const QStringList& lines, TFastKeyMergeOptions options) override;
    void Merge(const TFastKeyValuesBase& other, TFastKeyMergeOptions options) override;
    void SaveToStrings(QStringList& lines) const override;

    [[nodiscard]] const TFastKeyPairsVVV& Pairs() const { return FFastKeyPairs; }

protected:
    void AssignTo(TPersistent& dest) const override;

private:
    void MergePairs(TFastKeyPairsVVV incoming, TFastKeyMergeOptions options);
    [[nodiscard]] int ComparePairs(
        const TFastKeyPairVVV& a, const TFastVariant& keyA, const TFastVariant& keyB) const;

    std::uint16_t FValueType;
    std::uint16_t FKeyAType;
    std::uint16_t FKeyBType;
    TFastVariant FNullValue;
};
