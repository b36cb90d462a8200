/*
 * Keeps text pairs in one vector sorted by CompareKeys; lookup, insertion and merging depend on
 * that order. FindKey serves the methods that take a key, while the others take a position in the
 * sorted vector, which shifts when a pair before it is inserted or deleted.
 */
#include "source/utils/UFastKeysSS.h"

TFastKeyValuesSS::~TFastKeyValuesSS() = default;

QString TFastKeyValuesSS::GetTableName() const
{
    return {};
}

int TFastKeyValuesSS::CompareKeys(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive);
}

// On a hit index is the pair's position, on a miss the place where the key would have to be
// inserted; SetValues relies on both.
bool TFastKeyValuesSS::FindKey(const QString& key, int& index) const
{
    return FastKeys::FindSorted(
        FFastKeyPairs, [&key](const TFastKeyPairSS& p) { return CompareKeys(p.Key, key); }, index);
}

int TFastKeyValuesSS::IndexOfKey(const QString& key) const
{
    int index = 0;
    return FindKey(key, index) ? index : -1;
}

// An absent key and a key stored with an empty value give the same result; IndexOfKey tells them
// apart.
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
        FFastKeyPairs.insert(FFastKeyPairs.begin() + index, TFastKeyPairSS{key, value});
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

// Only the value changes, so the order stays intact. An empty value does not remove the pair: it
// still counts in Count.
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

void TFastKeyValuesSS::Merge(const QStringList& lines, TFastKeyMergeOptions options)
{
    if (options.IsEmpty())
        return;
    TFastKeyPairsSS incoming;
    incoming.reserve(std::size_t(lines.size()));
    for (const QString& line : lines) {
        // "a=b=c" gives the key "a" and the value "b=c"; "=x" gives an empty key, which is
        // accepted. The pairs are collected in line order, not sorted here.
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        incoming.push_back({line.left(eq), line.mid(eq + 1)});
    }
    FastKeys::MergeSorted(
        FFastKeyPairs, std::move(incoming), options,
        [](const TFastKeyPairSS& a, const TFastKeyPairSS& b) { return CompareKeys(a.Key, b.Key); },
        [options](TFastKeyPairSS& present, const TFastKeyPairSS& in) {
            if (options.Contains(moUpdate))
                present.Value = in.Value;
        },
        [](TFastKeyPairSS& pair) {
            pair.Value.clear();
            return false;
        });
}

// Appends to what lines already holds, in key order.
void TFastKeyValuesSS::SaveToStrings(QStringList& lines) const
{
    lines.reserve(lines.size() + qsizetype(FFastKeyPairs.size()));
    for (const TFastKeyPairSS& pair : FFastKeyPairs)
        if (!pair.Value.isEmpty())
            lines.append(pair.Key + u'=' + pair.Value);
}
