#pragma once

// A sorted set of variant keys without values (the FastKeys table of keys only). One line per
// key, holding only the key's text; reading takes every whole line as a key, so a line of
// blanks is a key of its own. moDelete removes the keys the incoming lines lack; moUpdate and
// moIncrement have nothing to change. Key types and order: see UFastVariant.h.

#include "source/foundation/UFastKeys.h"
#include "source/foundation/UFastVariant.h"

#include <vector>

using TFastKeyV = std::vector<TFastVariant>;

class TFastKeyValuesV : public TFastKeyVector<TFastVariant>
{
public:
    explicit TFastKeyValuesV(std::uint16_t keyType);
    TFastKeyValuesV(const TFastKeyValuesV&) = default;
    TFastKeyValuesV& operator=(const TFastKeyValuesV&) = default;
    ~TFastKeyValuesV() override;

    [[nodiscard]] std::uint16_t KeyType() const { return FKeyType; }
    // The keys in order.
    [[nodiscard]] const TFastKeyV& AsVariantArray() const { return FFastKeyPairs; }

    // Inserts the key at its sorted position unless present; returns its index.
    int AddKey(const TFastVariant& key);
    [[nodiscard]] bool Contains(const TFastVariant& key) const;
    bool FindKey(const TFastVariant& key, int& index) const;
    [[nodiscard]] int IndexOfKey(const TFastVariant& key) const;
    [[nodiscard]] TFastVariant GetKeyOfIndex(int index) const;

    using TFastKeyValuesBase::Merge;
    void Merge(const QStringList& lines, TFastKeyMergeOptions options) override;
    // Takes the keys of another TFastKeyValuesV directly; another class raises EConvertError.
    void Merge(const TFastKeyValuesBase& other, TFastKeyMergeOptions options) override;
    void SaveToStrings(QStringList& lines) const override;

protected:
    void AssignTo(TPersistent& dest) const override;

private:
    void MergeKeys(TFastKeyV incoming, TFastKeyMergeOptions options);

    std::uint16_t FKeyType;
};
