#pragma once

// The FastKeys table of text keys and text values: extra properties and actions of sheet
// items, custom translations of semio names, lookup tables of the translation tools and
// settings stored as one blob.
//
// Keys are compared ignoring case, with Unicode case folding and the same order in every
// locale, so keys that differ only in the case of any letter are one key; a key keeps the
// spelling with which it was first inserted. An empty value and an absent key are the same
// in the text forms: pairs whose value is empty are not written.
//
// Reading a line: the key is the text before the first '=', the value everything after it
// (untrimmed, it may hold further '='); a line without '=' is skipped. Keys and values are
// written as they are, so a key holding '=' is read back split at its first '=', and a value
// holding a line break survives only the string form.
//
// moIncrement has no meaning for texts: without moUpdate a present key keeps its value.

#include "source/utils/UFastKeys.h"

#include <vector>

struct TFastKeyPairSS
{
    QString Key;
    QString Value;
    friend bool operator==(const TFastKeyPairSS&, const TFastKeyPairSS&) = default;
};
using TFastKeyPairsSS = std::vector<TFastKeyPairSS>;

class TFastKeyValuesSS : public TFastKeyValuesBase
{
public:
    TFastKeyValuesSS() = default;
    TFastKeyValuesSS(const TFastKeyValuesSS&) = default;
    TFastKeyValuesSS& operator=(const TFastKeyValuesSS&) = default;
    ~TFastKeyValuesSS() override;

    // An empty text: string tables are stored under their own names.
    [[nodiscard]] QString GetTableName() const override;

    [[nodiscard]] int Count() const override { return int(FFastKeyPairs.size()); }

    bool FindKey(const QString& key, int& index) const;
    [[nodiscard]] int IndexOfKey(const QString& key) const;
    // The value, "" when the key is absent.
    [[nodiscard]] QString GetValues(const QString& key) const;
    // A present key gets the value (its spelling stays); otherwise the pair is inserted.
    void SetValues(const QString& key, const QString& value);

    [[nodiscard]] QString GetKeyOfIndex(int index) const;
    [[nodiscard]] QString GetValueOfIndex(int index) const;
    void SetValueOfIndex(int index, const QString& value);

    void Delete(int index) override;
    void Clear() override;

    using TFastKeyValuesBase::Merge;
    void Merge(const QStringList& lines, TFastKeyMergeOptions options) override;
    void SaveToStrings(QStringList& lines) const override;

    [[nodiscard]] const TFastKeyPairsSS& Pairs() const { return FFastKeyPairs; }

    // The key order: negative, 0 or positive.
    [[nodiscard]] static int CompareKeys(const QString& a, const QString& b);

private:
    TFastKeyPairsSS FFastKeyPairs;
};
