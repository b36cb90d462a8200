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

#include <QStringView>

#include <cstdint>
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
    // A pair's texts lie in the table's two blocks of text instead of three strings per pair:
    // its key and value in the pool, its folded key in the block of folded keys unless folding
    // leaves the key as it is. A load keeps the loaded text itself as the pool. A new value
    // longer than the old one is appended, and the space of the old one is reused when the
    // blocks are compacted.
    static constexpr std::uint32_t FoldedIsKey = 0xFFFFFFFFu;
    struct TEntry
    {
        std::uint32_t KeyAt = 0;
        std::uint32_t KeySize = 0;
        std::uint32_t ValueAt = 0;
        std::uint32_t ValueSize = 0;
        std::uint32_t FoldedAt = FoldedIsKey;
        std::uint32_t FoldedSize = 0;
    };

    [[nodiscard]] QStringView Key(const TEntry& e) const
    {
        return QStringView(FPool).sliced(e.KeyAt, e.KeySize);
    }
    [[nodiscard]] QStringView Value(const TEntry& e) const
    {
        return QStringView(FPool).sliced(e.ValueAt, e.ValueSize);
    }
    [[nodiscard]] QStringView Folded(const TEntry& e) const
    {
        return e.FoldedAt == FoldedIsKey ? Key(e)
                                         : QStringView(FFolded).sliced(e.FoldedAt, e.FoldedSize);
    }

    // Appends a pair's texts to the pool.
    TEntry AddEntry(QStringView key, QStringView value);
    // Sets the folded key of an entry whose key is in the pool.
    void AddFolded(TEntry& entry);
    void AssignValue(TEntry& entry, QStringView value);
    // A line of key, '=' and value; lineAt is its position when it lies in the pool already,
    // -1 when its texts are to be appended.
    void AddLine(std::vector<TEntry>& incoming, QStringView line, qsizetype lineAt);
    void MergeEntries(std::vector<TEntry> incoming, TFastKeyMergeOptions options);
    // Which of the entries with equal keys a sort keeps.
    enum class TKeep
    {
        All, // in their order in the vector
        FirstKeyFirstValue, // the first one
        FirstKeyLastValue, // the first one, with the last one's value
    };
    // In key order.
    void SortEntries(std::vector<TEntry>& entries, TKeep keep) const;
    // Positions in the blocks must fit 32 bits: std::length_error beyond.
    void CheckPoolSize() const;
    // The texts that no pair uses any more, counted again after a merge.
    void CountUnused();
    // Copies the texts in use into new blocks when most of them is unused.
    void CompactWhenWasteful();

    std::vector<TEntry> FFastKeyPairs;
    QString FPool;
    QString FFolded;
    qsizetype FUnused = 0; // in both blocks
};
