#include "source/foundation/UFastKeysSS.h"

#include <algorithm>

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

void TFastKeyValuesSS::MergeEntries(std::vector<TEntry> incoming, TFastKeyMergeOptions options)
{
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
