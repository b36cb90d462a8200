#include "source/foundation/UFastKeysSS.h"

#include <algorithm>
#include <cstdint>

TFastKeyValuesSS::~TFastKeyValuesSS() = default;

QString TFastKeyValuesSS::GetTableName() const
{
    return {};
}

namespace {

// Code unit by code unit, as QString::compare with case sensitivity does; written out because
// sorting a large table spends most of its time here.
inline int CompareFolded(const QString& a, const QString& b)
{
    const QChar* pa = a.constData();
    const QChar* pb = b.constData();
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ca = pa[i].unicode();
        const char16_t cb = pb[i].unicode();
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// The length of the beginning that all the texts share.
template <typename Entries, typename Text>
qsizetype SharedBeginning(const Entries& entries, Text text)
{
    const QString& first = text(entries.front());
    qsizetype shared = first.size();
    for (const auto& entry : entries) {
        const QString& other = text(entry);
        const QChar* a = first.constData();
        const QChar* b = other.constData();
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

THead HeadFrom(const QString& text, qsizetype from)
{
    const QChar* data = text.constData();
    const auto unit
        = [&](qsizetype i) -> std::uint64_t { return i < text.size() ? data[i].unicode() : 0u; };
    THead head;
    for (qsizetype i = from; i < from + 4; ++i)
        head.High = (head.High << 16) | unit(i);
    for (qsizetype i = from + 4; i < from + 8; ++i)
        head.Low = (head.Low << 16) | unit(i);
    return head;
}

} // namespace

int TFastKeyValuesSS::CompareKeys(const QString& a, const QString& b)
{
    return CompareFolded(a.toCaseFolded(), b.toCaseFolded());
}

TFastKeyPairsSS TFastKeyValuesSS::Pairs() const
{
    TFastKeyPairsSS pairs;
    pairs.reserve(FFastKeyPairs.size());
    for (const TEntry& e : FFastKeyPairs)
        pairs.push_back({ e.Key, e.Value });
    return pairs;
}

bool TFastKeyValuesSS::FindKey(const QString& key, int& index) const
{
    const QString folded = key.toCaseFolded();
    return FastKeys::FindSorted(
        FFastKeyPairs, [&folded](const TEntry& e) { return CompareFolded(e.Folded, folded); },
        index);
}

int TFastKeyValuesSS::IndexOfKey(const QString& key) const
{
    int index = 0;
    return FindKey(key, index) ? index : -1;
}

QString TFastKeyValuesSS::GetValues(const QString& key) const
{
    int index = 0;
    return FindKey(key, index) ? FFastKeyPairs[std::size_t(index)].Value : QString();
}

void TFastKeyValuesSS::SetValues(const QString& key, const QString& value)
{
    int index = 0;
    if (FindKey(key, index))
        FFastKeyPairs[std::size_t(index)].Value = value;
    else
        FFastKeyPairs.insert(
            FFastKeyPairs.begin() + index, TEntry { key.toCaseFolded(), key, value });
}

QString TFastKeyValuesSS::GetKeyOfIndex(int index) const
{
    CheckIndex(index, Count());
    return FFastKeyPairs[std::size_t(index)].Key;
}

QString TFastKeyValuesSS::GetValueOfIndex(int index) const
{
    CheckIndex(index, Count());
    return FFastKeyPairs[std::size_t(index)].Value;
}

void TFastKeyValuesSS::SetValueOfIndex(int index, const QString& value)
{
    CheckIndex(index, Count());
    FFastKeyPairs[std::size_t(index)].Value = value;
}

void TFastKeyValuesSS::Delete(int index)
{
    CheckIndex(index, Count());
    FFastKeyPairs.erase(FFastKeyPairs.begin() + index);
}

void TFastKeyValuesSS::Clear()
{
    FFastKeyPairs.clear();
}

void TFastKeyValuesSS::AddLine(std::vector<TEntry>& incoming, QStringView line)
{
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return;
    QString key = line.left(eq).toString();
    QString folded = key.toCaseFolded();
    incoming.push_back({ std::move(folded), std::move(key), line.mid(eq + 1).toString() });
}

void TFastKeyValuesSS::Merge(const QStringList& lines, TFastKeyMergeOptions options)
{
    if (options.IsEmpty())
        return;
    std::vector<TEntry> incoming;
    incoming.reserve(std::size_t(lines.size()));
    for (const QString& line : lines)
        AddLine(incoming, line);
    MergeEntries(std::move(incoming), options);
}

void TFastKeyValuesSS::MergeLinesOfText(const QString& text, TFastKeyMergeOptions options)
{
    if (options.IsEmpty())
        return;
    std::vector<TEntry> incoming;
    incoming.reserve(std::size_t(text.count(u'\n') + 1));
    FastKeys::ForEachLine(text, [&](QStringView line) { AddLine(incoming, line); });
    MergeEntries(std::move(incoming), options);
}

void TFastKeyValuesSS::SortEntries(std::vector<TEntry>& entries, TKeep keep)
{
    const auto less
        = [](const TEntry& a, const TEntry& b) { return CompareFolded(a.Folded, b.Folded) < 0; };
    if (!std::is_sorted(entries.begin(), entries.end(), less)) {
        // The keys of a large file mostly share a beginning (a folder, a prefix of names). The
        // sort moves small records holding eight code units of each key after that beginning,
        // and reads the keys themselves only where those are equal; equal keys keep their
        // incoming order.
        const qsizetype shared
            = SharedBeginning(entries, [](const TEntry& e) -> const QString& { return e.Folded; });
        struct TSortKey
        {
            THead Head;
            std::uint32_t Index;
        };
        std::vector<TSortKey> keys(entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i)
            keys[i] = { HeadFrom(entries[i].Folded, shared), std::uint32_t(i) };
        std::sort(keys.begin(), keys.end(), [&entries](const TSortKey& a, const TSortKey& b) {
            if (a.Head != b.Head)
                return a.Head < b.Head;
            const int c = CompareFolded(entries[a.Index].Folded, entries[b.Index].Folded);
            return c != 0 ? c < 0 : a.Index < b.Index;
        });
        std::vector<TEntry> sorted;
        sorted.reserve(entries.size());
        for (std::size_t k = 0; k < keys.size(); ++k) {
            TEntry& entry = entries[keys[k].Index];
            if (keep != TKeep::All && k > 0 && keys[k].Head == keys[k - 1].Head
                && CompareFolded(sorted.back().Folded, entry.Folded) == 0) {
                if (keep == TKeep::FirstKeyLastValue)
                    sorted.back().Value = std::move(entry.Value);
                continue;
            }
            sorted.push_back(std::move(entry));
        }
        entries = std::move(sorted);
        return;
    }
    if (keep == TKeep::All)
        return;
    std::size_t out = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (out > 0 && CompareFolded(entries[out - 1].Folded, entries[i].Folded) == 0) {
            if (keep == TKeep::FirstKeyLastValue)
                entries[out - 1].Value = std::move(entries[i].Value);
            continue;
        }
        if (out != i)
            entries[out] = std::move(entries[i]);
        ++out;
    }
    entries.resize(out);
}

void TFastKeyValuesSS::MergeEntries(std::vector<TEntry> incoming, TFastKeyMergeOptions options)
{
    if (FFastKeyPairs.empty()) {
        // Nothing to update or delete (a load): the incoming pairs become the table, one per key
        // with its first spelling, and its last value when updating.
        if (options.Contains(moAdd)) {
            SortEntries(incoming,
                options.Contains(moUpdate) ? TKeep::FirstKeyLastValue : TKeep::FirstKeyFirstValue);
            FFastKeyPairs = std::move(incoming);
        }
        return;
    }
    SortEntries(incoming, TKeep::All);
    FastKeys::MergeSorted(
        FFastKeyPairs, std::move(incoming), options,
        [](const TEntry& a, const TEntry& b) { return CompareFolded(a.Folded, b.Folded); },
        [options](TEntry& present, const TEntry& in) {
            if (options.Contains(moUpdate))
                present.Value = in.Value;
        },
        [](TEntry& pair) {
            pair.Value.clear();
            return false;
        });
}

void TFastKeyValuesSS::SaveToStrings(QStringList& lines) const
{
    lines.reserve(lines.size() + qsizetype(FFastKeyPairs.size()));
    for (const TEntry& pair : FFastKeyPairs)
        if (!pair.Value.isEmpty())
            lines.append(pair.Key + u'=' + pair.Value);
}
