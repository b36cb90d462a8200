#include "source/foundation/UFastKeysSS.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>

TFastKeyValuesSS::~TFastKeyValuesSS() = default;

QString TFastKeyValuesSS::GetTableName() const
{
    return {};
}

namespace {

// Code unit by code unit, as QString::compare with case sensitivity does; written out because
// sorting a large table spends most of its time here.
inline int CompareFolded(QStringView a, QStringView b)
{
    const char16_t* pa = a.utf16();
    const char16_t* pb = b.utf16();
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ca = pa[i];
        const char16_t cb = pb[i];
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// The length of the beginning that all the texts share.
template <typename Entries, typename Text>
qsizetype SharedBeginning(const Entries& entries, Text text)
{
    const QStringView first = text(entries.front());
    qsizetype shared = first.size();
    for (const auto& entry : entries) {
        const QStringView other = text(entry);
        const char16_t* a = first.utf16();
        const char16_t* b = other.utf16();
        const qsizetype n = std::min(shared, other.size());
        qsizetype i = 0;
        while (i < n && a[i] == b[i])
            ++i;
        shared = i;
        if (shared == 0)
            break;
    }
    return shared;
}

// Eight code units of a text from a position on, the first in the highest bits; code units
// past the end count as 0, so a text that ends sorts before one that goes on.
struct THead
{
    std::uint64_t High = 0;
    std::uint64_t Low = 0;
    friend auto operator<=>(const THead&, const THead&) = default;
};

THead HeadFrom(QStringView text, qsizetype from)
{
    const char16_t* data = text.utf16();
    const auto unit = [&](qsizetype i) -> std::uint64_t { return i < text.size() ? data[i] : 0u; };
    THead head;
    for (qsizetype i = from; i < from + 4; ++i)
        head.High = (head.High << 16) | unit(i);
    for (qsizetype i = from + 4; i < from + 8; ++i)
        head.Low = (head.Low << 16) | unit(i);
    return head;
}

// The case-folded key appended to the pool, or nothing appended when folding changes nothing
// (the key is its own folded form); returns whether it was appended. Keys of ASCII characters
// only (nearly all of them) are folded in place; others go through QString::toCaseFolded.
bool AppendFoldedIfChanged(QString& pool, QStringView key)
{
    const char16_t* p = key.utf16();
    const qsizetype n = key.size();
    qsizetype first = n; // the first code unit that folding changes
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        if (c >= 0x80) {
            const QString folded = key.toString().toCaseFolded();
            if (folded == key)
                return false;
            pool.append(folded);
            return true;
        }
        if (first == n && c >= u'A' && c <= u'Z')
            first = i;
    }
    if (first == n)
        return false;
    // The key may lie in the pool itself: append copies it safely before the pool moves.
    const qsizetype at = pool.size();
    pool.append(key);
    char16_t* out = reinterpret_cast<char16_t*>(pool.data()) + at;
    for (qsizetype i = first; i < n; ++i) {
        const char16_t c = out[i];
        if (c >= u'A' && c <= u'Z')
            out[i] = char16_t(c + (u'a' - u'A'));
    }
    return true;
}

} // namespace

int TFastKeyValuesSS::CompareKeys(const QString& a, const QString& b)
{
    return CompareFolded(a.toCaseFolded(), b.toCaseFolded());
}

TFastKeyValuesSS::TEntry TFastKeyValuesSS::AddEntry(QStringView key, QStringView value)
{
    TEntry entry;
    entry.KeyAt = std::uint32_t(FPool.size());
    entry.KeySize = std::uint32_t(key.size());
    FPool.append(key);
    entry.ValueAt = std::uint32_t(FPool.size());
    entry.ValueSize = std::uint32_t(value.size());
    FPool.append(value);
    AddFolded(entry);
    return entry;
}

void TFastKeyValuesSS::AddFolded(TEntry& entry)
{
    const qsizetype at = FFolded.size();
    if (AppendFoldedIfChanged(FFolded, Key(entry))) {
        entry.FoldedAt = std::uint32_t(at);
        entry.FoldedSize = std::uint32_t(FFolded.size() - at);
    } else {
        entry.FoldedAt = FoldedIsKey;
        entry.FoldedSize = 0;
    }
    CheckPoolSize();
}

void TFastKeyValuesSS::AssignValue(TEntry& entry, QStringView value)
{
    if (value.size() <= qsizetype(entry.ValueSize)) {
        // Written over the old one: no other pair points at a pair's value.
        std::copy(value.begin(), value.end(), FPool.begin() + entry.ValueAt);
        FUnused += entry.ValueSize - value.size();
        entry.ValueSize = std::uint32_t(value.size());
        return;
    }
    const qsizetype at = FPool.size();
    FPool.append(value);
    CheckPoolSize();
    FUnused += entry.ValueSize;
    entry.ValueAt = std::uint32_t(at);
    entry.ValueSize = std::uint32_t(value.size());
    CompactWhenWasteful();
}

void TFastKeyValuesSS::CheckPoolSize() const
{
    // Positions are kept in 32 bits, one value marking a folded key that is the key.
    const auto limit = std::uint64_t(std::numeric_limits<std::uint32_t>::max()) - 1;
    if (std::uint64_t(FPool.size()) > limit || std::uint64_t(FFolded.size()) > limit)
        throw std::length_error("a text table larger than 4 G code units");
}

namespace {

qsizetype Used(const auto& e)
{
    return qsizetype(e.KeySize) + e.ValueSize + e.FoldedSize;
}

} // namespace

void TFastKeyValuesSS::CountUnused()
{
    qsizetype used = 0;
    for (const TEntry& e : FFastKeyPairs)
        used += Used(e);
    FUnused = FPool.size() + FFolded.size() - used;
}

void TFastKeyValuesSS::CompactWhenWasteful()
{
    if (FFastKeyPairs.empty()) {
        FPool.clear();
        FFolded.clear();
        FUnused = 0;
        return;
    }
    if (FUnused < 4096 || FUnused < (FPool.size() + FFolded.size()) / 2)
        return;
    QString pool;
    QString folded;
    pool.reserve(FPool.size() - FUnused);
    const auto move = [](QString& to, const QString& from, std::uint32_t& at, std::uint32_t size) {
        const qsizetype position = to.size();
        to.append(QStringView(from).sliced(at, size));
        at = std::uint32_t(position);
    };
    for (TEntry& e : FFastKeyPairs) {
        move(pool, FPool, e.KeyAt, e.KeySize);
        move(pool, FPool, e.ValueAt, e.ValueSize);
        if (e.FoldedAt != FoldedIsKey)
            move(folded, FFolded, e.FoldedAt, e.FoldedSize);
    }
    FPool = std::move(pool);
    FFolded = std::move(folded);
    FUnused = 0;
}

TFastKeyPairsSS TFastKeyValuesSS::Pairs() const
{
    TFastKeyPairsSS pairs;
    pairs.reserve(FFastKeyPairs.size());
    for (const TEntry& e : FFastKeyPairs)
        pairs.push_back({ Key(e).toString(), Value(e).toString() });
    return pairs;
}

bool TFastKeyValuesSS::FindKey(const QString& key, int& index) const
{
    QString folded;
    if (!AppendFoldedIfChanged(folded, key))
        folded = key;
    return FastKeys::FindSorted(
        FFastKeyPairs,
        [this, &folded](const TEntry& e) { return CompareFolded(Folded(e), folded); }, index);
}

int TFastKeyValuesSS::IndexOfKey(const QString& key) const
{
    int index = 0;
    return FindKey(key, index) ? index : -1;
}

QString TFastKeyValuesSS::GetValues(const QString& key) const
{
    int index = 0;
    return FindKey(key, index) ? Value(FFastKeyPairs[std::size_t(index)]).toString() : QString();
}

void TFastKeyValuesSS::SetValues(const QString& key, const QString& value)
{
    int index = 0;
    if (FindKey(key, index)) {
        AssignValue(FFastKeyPairs[std::size_t(index)], value);
        return;
    }
    FFastKeyPairs.insert(FFastKeyPairs.begin() + index, AddEntry(key, value));
}

QString TFastKeyValuesSS::GetKeyOfIndex(int index) const
{
    CheckIndex(index, Count());
    return Key(FFastKeyPairs[std::size_t(index)]).toString();
}

QString TFastKeyValuesSS::GetValueOfIndex(int index) const
{
    CheckIndex(index, Count());
    return Value(FFastKeyPairs[std::size_t(index)]).toString();
}

void TFastKeyValuesSS::SetValueOfIndex(int index, const QString& value)
{
    CheckIndex(index, Count());
    AssignValue(FFastKeyPairs[std::size_t(index)], value);
}

void TFastKeyValuesSS::Delete(int index)
{
    CheckIndex(index, Count());
    const TEntry& e = FFastKeyPairs[std::size_t(index)];
    FUnused += Used(e);
    FFastKeyPairs.erase(FFastKeyPairs.begin() + index);
    CompactWhenWasteful();
}

void TFastKeyValuesSS::Clear()
{
    FFastKeyPairs.clear();
    FPool.clear();
    FFolded.clear();
    FUnused = 0;
}

void TFastKeyValuesSS::AddLine(std::vector<TEntry>& incoming, QStringView line, qsizetype lineAt)
{
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return;
    if (lineAt < 0) {
        incoming.push_back(AddEntry(line.first(eq), line.sliced(eq + 1)));
        return;
    }
    TEntry entry;
    entry.KeyAt = std::uint32_t(lineAt);
    entry.KeySize = std::uint32_t(eq);
    entry.ValueAt = std::uint32_t(lineAt + eq + 1);
    entry.ValueSize = std::uint32_t(line.size() - eq - 1);
    AddFolded(entry);
    incoming.push_back(entry);
}

void TFastKeyValuesSS::Merge(const QStringList& lines, TFastKeyMergeOptions options)
{
    if (options.IsEmpty())
        return;
    std::vector<TEntry> incoming;
    incoming.reserve(std::size_t(lines.size()));
    qsizetype size = 0;
    for (const QString& line : lines)
        size += line.size();
    FPool.reserve(FPool.size() + size + size / 2);
    for (const QString& line : lines)
        AddLine(incoming, line, -1);
    MergeEntries(std::move(incoming), options);
}

void TFastKeyValuesSS::MergeLinesOfText(const QString& text, TFastKeyMergeOptions options)
{
    if (options.IsEmpty())
        return;
    std::vector<TEntry> incoming;
    incoming.reserve(std::size_t(text.count(u'\n') + 1));
    // The lines' keys and values are used where they lie in the text: a load into an empty
    // table keeps the text itself (shared, not copied) as the pool; a merge appends it.
    const qsizetype base = FPool.size();
    if (base == 0)
        FPool = text;
    else
        FPool.append(text);
    CheckPoolSize();
    const auto* begin = reinterpret_cast<const char16_t*>(text.constData());
    FastKeys::ForEachLine(
        text, [&](QStringView line) { AddLine(incoming, line, base + (line.utf16() - begin)); });
    MergeEntries(std::move(incoming), options);
}

void TFastKeyValuesSS::SortEntries(std::vector<TEntry>& entries, TKeep keep) const
{
    const auto less = [this](const TEntry& a, const TEntry& b) {
        return CompareFolded(Folded(a), Folded(b)) < 0;
    };
    if (!std::is_sorted(entries.begin(), entries.end(), less)) {
        // The keys of a large file mostly share a beginning (a folder, a prefix of names). The
        // sort moves small records holding eight code units of each key after that beginning,
        // and reads the keys themselves only where those are equal; equal keys keep their
        // incoming order.
        const qsizetype shared
            = SharedBeginning(entries, [this](const TEntry& e) { return Folded(e); });
        struct TSortKey
        {
            THead Head;
            std::uint32_t Index;
        };
        std::vector<TSortKey> keys(entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i)
            keys[i] = { HeadFrom(Folded(entries[i]), shared), std::uint32_t(i) };
        std::sort(keys.begin(), keys.end(), [&](const TSortKey& a, const TSortKey& b) {
            if (a.Head != b.Head)
                return a.Head < b.Head;
            const int c = CompareFolded(Folded(entries[a.Index]), Folded(entries[b.Index]));
            return c != 0 ? c < 0 : a.Index < b.Index;
        });
        std::vector<TEntry> sorted;
        sorted.reserve(entries.size());
        for (std::size_t k = 0; k < keys.size(); ++k) {
            const TEntry& entry = entries[keys[k].Index];
            if (keep != TKeep::All && k > 0 && keys[k].Head == keys[k - 1].Head
                && CompareFolded(Folded(sorted.back()), Folded(entry)) == 0) {
                if (keep == TKeep::FirstKeyLastValue) {
                    sorted.back().ValueAt = entry.ValueAt;
                    sorted.back().ValueSize = entry.ValueSize;
                }
                continue;
            }
            sorted.push_back(entry);
        }
        entries = std::move(sorted);
        return;
    }
    if (keep == TKeep::All)
        return;
    std::size_t out = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (out > 0 && CompareFolded(Folded(entries[out - 1]), Folded(entries[i])) == 0) {
            if (keep == TKeep::FirstKeyLastValue) {
                entries[out - 1].ValueAt = entries[i].ValueAt;
                entries[out - 1].ValueSize = entries[i].ValueSize;
            }
            continue;
        }
        entries[out++] = entries[i];
    }
    entries.resize(out);
}

void TFastKeyValuesSS::MergeEntries(std::vector<TEntry> incoming, TFastKeyMergeOptions options)
{
    // The incoming texts are in the pool already; what the merge leaves unused is counted
    // afterwards.
    if (FFastKeyPairs.empty()) {
        // Nothing to update or delete (a load): the incoming pairs become the table, one per key
        // with its first spelling, and its last value when updating.
        if (options.Contains(moAdd)) {
            SortEntries(incoming,
                options.Contains(moUpdate) ? TKeep::FirstKeyLastValue : TKeep::FirstKeyFirstValue);
            FFastKeyPairs = std::move(incoming);
        }
    } else {
        SortEntries(incoming, TKeep::All);
        FastKeys::MergeSorted(
            FFastKeyPairs, std::move(incoming), options,
            [this](
                const TEntry& a, const TEntry& b) { return CompareFolded(Folded(a), Folded(b)); },
            [options](TEntry& present, const TEntry& in) {
                if (options.Contains(moUpdate)) {
                    present.ValueAt = in.ValueAt;
                    present.ValueSize = in.ValueSize;
                }
            },
            [](TEntry& pair) {
                pair.ValueSize = 0;
                return false;
            });
    }
    CountUnused();
    CompactWhenWasteful();
}

void TFastKeyValuesSS::SaveToStrings(QStringList& lines) const
{
    lines.reserve(lines.size() + qsizetype(FFastKeyPairs.size()));
    for (const TEntry& pair : FFastKeyPairs) {
        if (pair.ValueSize == 0)
            continue;
        const QStringView key = Key(pair);
        const QStringView value = Value(pair);
        QString line;
        line.reserve(key.size() + 1 + value.size());
        line.append(key).append(u'=').append(value);
        lines.append(std::move(line));
    }
}
