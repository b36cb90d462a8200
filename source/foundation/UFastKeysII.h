#pragma once

// The FastKeys table of 32-bit integer keys and 32-bit integer values. A value of 0 and an
// absent key are the same in the text forms: pairs whose value is 0 are not written.
//
// Reading a line: the text before the first '=' is the key (a line whose key is not a number,
// or is 2147483647, is skipped), the text after it the value (0 when it is not a number).
// moIncrement adds the incoming value to a present one (when moUpdate is not given);
// additions wrap around at 32 bits.

#include "source/foundation/UFastKeys.h"

#include <cstdint>
#include <vector>

struct TFastKeyPairII
{
    std::int32_t Key = 0;
    std::int32_t Value = 0;
    friend bool operator==(const TFastKeyPairII&, const TFastKeyPairII&) = default;
};
using TFastKeyPairsII = std::vector<TFastKeyPairII>;

class TFastKeyValuesII : public TFastKeyVector<TFastKeyPairII>
{
public:
    TFastKeyValuesII() = default;
    TFastKeyValuesII(const TFastKeyValuesII&) = default;
    TFastKeyValuesII& operator=(const TFastKeyValuesII&) = default;
    ~TFastKeyValuesII() override;

    // True with the pair's index, or false with the index at which the key would go.
    bool FindKey(std::int32_t key, int& index) const;
    [[nodiscard]] int IndexOfKey(std::int32_t key) const;
    // The value, 0 when the key is absent.
    [[nodiscard]] std::int32_t GetValues(std::int32_t key) const;
    void SetValues(std::int32_t key, std::int32_t value);
    // Adds delta to a present key's value, or inserts the key with delta; returns the value.
    std::int32_t IncValue(std::int32_t key, std::int32_t delta);

    [[nodiscard]] std::int32_t GetKeyOfIndex(int index) const;
    [[nodiscard]] std::int32_t GetValueOfIndex(int index) const;
    void SetValueOfIndex(int index, std::int32_t value);
    std::int32_t IncValueOfIndex(int index, std::int32_t delta);

    using TFastKeyValuesBase::Merge;
    void Merge(const QStringList& lines, TFastKeyMergeOptions options) override;
    void SaveToStrings(QStringList& lines) const override;

    [[nodiscard]] const TFastKeyPairsII& Pairs() const { return FFastKeyPairs; }

protected:
    // Another integer table gets a copy of the pairs (its id and version stay); anything else
    // goes to TDBObject.
    void AssignTo(TPersistent& dest) const override;
};
