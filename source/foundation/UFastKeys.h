#pragma once

// FastKeys tables: small maps held as one array sorted by key and searched by bisection,
// written as lines of key, '=' and value, and merged into one another under a set of merge
// options. Statistics of semio use, custom translations, settings kept as one blob, extra
// properties of sheet items and lookup tables of the semio library are kept in them.
//
// TFastKeyValuesBase is the common base. A table derives from TDBObject so that a whole table
// can be stored as one settings row. Its four text forms (the lines are those of
// SaveToStrings):
//   1. line list  one line per pair: key '=' value; read by splitting at the first '='.
//   2. string     the lines joined by chr(8); a line holding '"' or chr(8) is written between
//                 double quotes with inner quotes doubled; a list of one empty line is "";
//                 an empty list is an empty string. This form keeps line breaks in values.
//   3. stream     UTF-8 without byte-order mark, each line followed by CRLF (settings blobs).
//                 Reading takes the stream from its position to its end; a UTF-8 or UTF-16
//                 byte-order mark decides the encoding, otherwise UTF-8 (Windows-1252 for
//                 bytes that are not UTF-8, as old blobs were); CR, LF or CRLF end a line.
//   4. file       UTF-8 with byte-order mark, CRLF; read like the stream form.
//
// Merging: every merge with an empty option set does nothing. Lines (or entries) with the
// same key are applied in turn: a present key gets the incoming value with moUpdate (or
// moIncrement's rule when moUpdate is missing); an absent key is inserted with moAdd. With
// moDelete every key of the table that the incoming lines lack first loses its value (and so
// disappears from the text forms). Loading is Clear plus a merge with [moAdd, moUpdate], so
// the last of several lines with one key wins. A merge sorts the incoming lines once and
// walks both arrays together: loading a large table takes n log n, not n squared.

#include "source/foundation/UDBObject.h"
#include "platform/base/UException.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

class QIODevice;

enum TFastKeyMergeOption
{
    moAdd,
    moUpdate,
    moIncrement,
    moDelete
};

class TFastKeyMergeOptions
{
public:
    constexpr TFastKeyMergeOptions() = default;
    constexpr TFastKeyMergeOptions(std::initializer_list<TFastKeyMergeOption> options)
    {
        for (TFastKeyMergeOption o : options)
            FBits |= Bit(o);
    }
    [[nodiscard]] constexpr bool Contains(TFastKeyMergeOption o) const
    {
        return (FBits & Bit(o)) != 0;
    }
    [[nodiscard]] constexpr bool IsEmpty() const { return FBits == 0; }
    friend constexpr bool operator==(TFastKeyMergeOptions, TFastKeyMergeOptions) = default;

private:
    static constexpr unsigned Bit(TFastKeyMergeOption o) { return 1u << unsigned(o); }
    unsigned FBits = 0;
};

// The options every Load... uses.
inline constexpr TFastKeyMergeOptions FastKeyLoadOptions { moAdd, moUpdate };

// Access by a position outside 0..Count-1.
class EFastKeysIndexError : public EArgumentException
{
public:
    EFastKeysIndexError();
};

class TFastKeyValuesBase : public TDBObject
{
public:
    ~TFastKeyValuesBase() override;

    // "TFastKeyValuesBase"; the string table overrides it.
    [[nodiscard]] QString GetTableName() const override;

    virtual void Clear() = 0;
    // Removes the pair at index; EFastKeysIndexError when out of range.
    virtual void Delete(int index) = 0;
    [[nodiscard]] virtual int Count() const = 0;

    virtual void LoadFromFile(const QString& fileName);
    virtual void LoadFromString(const QString& text);
    virtual void LoadFromStream(QIODevice& stream);
    virtual void LoadFromStrings(const QStringList& lines);

    virtual void MergeFromFile(const QString& fileName, TFastKeyMergeOptions options);
    virtual void Merge(const QString& text, TFastKeyMergeOptions options);
    virtual void Merge(QIODevice& stream, TFastKeyMergeOptions options);
    virtual void Merge(const QStringList& lines, TFastKeyMergeOptions options) = 0;
    // The other table's lines merged as text; the variant tables take the entries directly.
    virtual void Merge(const TFastKeyValuesBase& other, TFastKeyMergeOptions options);

    // Written through a temporary file that replaces the old one; failures raise EFileError.
    virtual void SaveToFile(const QString& fileName) const;
    [[nodiscard]] virtual QString SaveToString() const;
    virtual void SaveToStream(QIODevice& stream) const;
    // Appends one line per written pair, in key order; the list is not cleared first.
    virtual void SaveToStrings(QStringList& lines) const = 0;

    // The string form of a list of lines, and back.
    [[nodiscard]] static QString LinesToString(const QStringList& lines);
    [[nodiscard]] static QStringList StringToLines(const QString& text);

protected:
    TFastKeyValuesBase() = default;
    TFastKeyValuesBase(const TFastKeyValuesBase&) = default;
    TFastKeyValuesBase& operator=(const TFastKeyValuesBase&) = default;

    static void CheckIndex(int index, int count);

    // Merges the lines of a decoded text (CR, LF or CRLF between lines). Tables that can read
    // lines straight from the text override it to skip the line list.
    virtual void MergeLinesOfText(const QString& text, TFastKeyMergeOptions options);
};

// A table kept in one sorted vector of entries: counting, deleting and clearing are the
// vector's.
template <class TEntry> class TFastKeyVector : public TFastKeyValuesBase
{
public:
    [[nodiscard]] int Count() const override { return int(FFastKeyPairs.size()); }
    void Delete(int index) override
    {
        CheckIndex(index, Count());
        FFastKeyPairs.erase(FFastKeyPairs.begin() + index);
    }
    void Clear() override { FFastKeyPairs.clear(); }

protected:
    TFastKeyVector() = default;
    TFastKeyVector(const TFastKeyVector&) = default;
    TFastKeyVector& operator=(const TFastKeyVector&) = default;

    std::vector<TEntry> FFastKeyPairs;
};

namespace FastKeys {

// Calls f(line) for each line of text, cut at CRLF, CR or LF (as SplitTextLines does).
template <class F> void ForEachLine(const QString& text, F f)
{
    const QChar* data = text.constData();
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = data[i].unicode();
        if (c == u'\r' || c == u'\n') {
            f(QStringView(data + start, i - start));
            if (c == u'\r' && i + 1 < n && data[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        f(QStringView(data + start, n - start));
}

} // namespace FastKeys

namespace FastKeys {

// The merge shared by every table kind.
//   compare(a, b) -> int    orders two pairs by key;
//   apply(present, in)      applies one incoming pair to a present one (moUpdate/moIncrement);
//   discard(pair) -> bool   moDelete of a pair the incoming lack: clears its value and returns
//                           false, or returns true to remove it.
template <class Pair, class Compare, class Apply, class Discard>
void MergeSorted(std::vector<Pair>& table, std::vector<Pair> incoming, TFastKeyMergeOptions options,
    Compare compare, Apply apply, Discard discard)
{
    if (options.IsEmpty())
        return;
    // Lines written by a table come sorted and stay as they are. Others are sorted by their
    // positions, which moves four bytes instead of a pair of strings, then put in that order.
    const auto less = [&](const Pair& a, const Pair& b) { return compare(a, b) < 0; };
    if (!std::is_sorted(incoming.begin(), incoming.end(), less)) {
        std::vector<std::uint32_t> order(incoming.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = std::uint32_t(i);
        std::stable_sort(order.begin(), order.end(),
            [&](std::uint32_t a, std::uint32_t b) { return less(incoming[a], incoming[b]); });
        std::vector<Pair> sorted;
        sorted.reserve(incoming.size());
        for (const std::uint32_t i : order)
            sorted.push_back(std::move(incoming[i]));
        incoming = std::move(sorted);
    }

    if (options.Contains(moDelete)) {
        std::size_t j = 0;
        std::vector<bool> removed(table.size(), false);
        bool anyRemoved = false;
        for (std::size_t i = 0; i < table.size(); ++i) {
            while (j < incoming.size() && compare(incoming[j], table[i]) < 0)
                ++j;
            if (j < incoming.size() && compare(incoming[j], table[i]) == 0)
                continue;
            if (discard(table[i])) {
                removed[i] = true;
                anyRemoved = true;
            }
        }
        if (anyRemoved) {
            std::size_t out = 0;
            for (std::size_t i = 0; i < table.size(); ++i)
                if (!removed[i])
                    table[out++] = std::move(table[i]);
            table.resize(out);
        }
    }
    if (incoming.empty())
        return;

    const bool add = options.Contains(moAdd);
    std::vector<Pair> result;
    result.reserve(table.size() + (add ? incoming.size() : 0));
    std::size_t i = 0;
    std::size_t j = 0;
    while (j < incoming.size()) {
        std::size_t k = j + 1;
        while (k < incoming.size() && compare(incoming[k], incoming[j]) == 0)
            ++k;
        while (i < table.size() && compare(table[i], incoming[j]) < 0)
            result.push_back(std::move(table[i++]));
        if (i < table.size() && compare(table[i], incoming[j]) == 0) {
            Pair current = std::move(table[i++]);
            for (std::size_t r = j; r < k; ++r)
                apply(current, incoming[r]);
            result.push_back(std::move(current));
        } else {
            std::optional<Pair> current;
            for (std::size_t r = j; r < k; ++r) {
                if (current)
                    apply(*current, incoming[r]);
                else if (add)
                    current = std::move(incoming[r]);
            }
            if (current)
                result.push_back(std::move(*current));
        }
        j = k;
    }
    while (i < table.size())
        result.push_back(std::move(table[i++]));
    table = std::move(result);
}

// Bisection over a sorted array: true when found, with its index; otherwise the index at
// which the key would be inserted. cmp(entry) compares an entry with the key sought.
template <class Pair, class CompareToKey>
bool FindSorted(const std::vector<Pair>& table, CompareToKey cmp, int& index)
{
    bool found = false;
    int low = 0;
    int high = int(table.size()) - 1;
    while (high >= low) {
        const int middle = low + (high - low) / 2;
        const int c = cmp(table[std::size_t(middle)]);
        if (c < 0) {
            low = middle + 1;
        } else {
            high = middle - 1;
            if (c == 0) {
                low = middle;
                found = true;
            }
        }
    }
    index = low;
    return found;
}

} // namespace FastKeys
