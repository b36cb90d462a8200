#pragma once

// The FastKeys table of text keys and text values: extra properties and actions of sheet
// items, custom translations of semio names, lookup tables of the translation tools and
// settings stored as one blob.
//
// Keys are compared ignoring case: by their Unicode case-folded text (QString::toCaseFolded),
// code unit by code unit, the same order in every locale. Keys that differ only in the case of
// any letter are one key; a key keeps the spelling with which it was first inserted. Each
// pair keeps its folded key, so lookups and sorting compare plain code units. An empty value and an
// absent key are the same in the text forms: pairs whose value is empty are not written.
//
// Reading a line: the key is the text before the first '=', the value everything after it
// (untrimmed, it may hold further '='); a line without '=' is skipped. Keys and values are
// written as they are, so a key holding '=' is read back split at its first '=', and a value
// holding a line break survives only the string form.
//
// moIncrement has no meaning for texts: without moUpdate a present key keeps its value.

#include "source/foundation/UFastKeys.h"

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

    // A copy of the pairs in key order.
    [[nodiscard]] TFastKeyPairsSS Pairs() const;

    // The key order: negative, 0 or positive.
    [[nodiscard]] static int CompareKeys(const QString& a, const QString& b);

protected:
    void MergeLinesOfText(const QString& text, TFastKeyMergeOptions options) override;

private:
    struct TEntry
    {
        QString Folded;
        QString Key;
        QString Value;
    };

    void MergeEntries(std::vector<TEntry> incoming, TFastKeyMergeOptions options);
    // Which of the entries with equal keys a sort keeps.
    enum class TKeep
    {
        All, // in their order in the vector
        FirstKeyFirstValue, // the first one
        FirstKeyLastValue, // the first one, with the last one's value
    };
    // In key order.
    static void SortEntries(std::vector<TEntry>& entries, TKeep keep);
    static void AddLine(std::vector<TEntry>& incoming, QStringView line);

    std::vector<TEntry> FFastKeyPairs;
};
