/*
 * Keeps 64-bit integers with attached pointers in one vector, appended in call order or held in
 * ascending order. Add asks Find for the position when the list is sorted, and InsertItem then
 * makes room and stores the value between the two notifications. The sorted flag steers much of
 * the code: it selects bisection, refuses Insert and Put, and turns both sort methods into no-ops.
 * Loading goes through Add, so the list's own order and duplicate rules apply to what a stream
 * holds.
 */
#include "source/foundation/UIntList.h"

#include <QFile>
#include <QIODevice>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>

namespace {

[[noreturn]] void ThrowIndexError()
{
    throw EIntListError(QStringLiteral("List index Error"));
}

[[noreturn]] void ThrowSortedError()
{
    // The text is kept as the program has always shown it.
    throw EIntListError(QStringLiteral("Cannont insert to sorted list"));
}

[[noreturn]] void ThrowReadError()
{
    throw EIntListReadError(QStringLiteral("Stream read error"));
}

// A device may deliver fewer bytes than asked for, so reading repeats until all have arrived.
bool ReadExactly(QIODevice& stream, char* data, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        const qint64 n = stream.read(data + done, size - done);
        if (n <= 0) {
            // Zero bytes can mean that a sequential device has nothing yet, so this waits without
            // a time limit. At the end of a file the wait fails at once and the read is reported
            // as short.
            if (n == 0 && stream.waitForReadyRead(-1))
                continue;
            return false;
        }
        done += n;
    }
    return true;
}

} // namespace

int TIntList::Add(std::int64_t value)
{
    int index = Count();
    // Find sets index to the insertion point or to the equal item; an unsorted list skips it and
    // keeps Count(), which appends.
    if (FSorted && Find(value, index)) {
        switch (FDuplicates) {
        case TDuplicates::dupIgnore:
            return index;
        case TDuplicates::dupError:
            throw EIntListError(QStringLiteral("Cannot add integer because it already exists"));
        case TDuplicates::dupAccept:
            break;
        }
    }
    InsertItem(index, value);
    return index;
}

int TIntList::AddObject(std::int64_t value, void* object)
{
    const int index = Add(value);
    // A new value therefore notifies twice, once for the insertion and once for the object. A
    // duplicate ignored by Add notifies only here.
    PutObject(index, object);
    return index;
}

void TIntList::Insert(int index, std::int64_t value)
{
    // A position chosen by the caller could break the ascending order that Find relies on.
    if (FSorted)
        ThrowSortedError();
    if (index < 0 || index > Count())
        ThrowIndexError();
    InsertItem(index, value);
}

void TIntList::Put(int index, std::int64_t value)
{
    if (FSorted)
        ThrowSortedError();
    CheckIndex(index);
    Changing();
    FList[std::size_t(index)].FInt = value;
    Changed();
}

std::int64_t TIntList::Get(int index) const
{
    CheckIndex(index);
    return FList[std::size_t(index)].FInt;
}

void* TIntList::GetObject(int index) const
{
    CheckIndex(index);
    return FList[std::size_t(index)].FObject;
}

void TIntList::PutObject(int index, void* object)
{
    CheckIndex(index);
    Changing();
    FList[std::size_t(index)].FObject = object;
    Changed();
}

void TIntList::Delete(int index)
{
    CheckIndex(index);
    Changing();
    FList.erase(FList.begin() + index);
    Changed();
}

void TIntList::Exchange(int index1, int index2)
{
    // Both indexes are checked before Changing, so a bad one raises without a notification or a
    // half-done change.
    CheckIndex(index1);
    CheckIndex(index2);
    Changing();
    std::swap(FList[std::size_t(index1)], FList[std::size_t(index2)]);
    Changed();
}

void TIntList::Clear()
{
    if (FList.empty())
        return;
    Changing();
    // Swapping with an empty vector gives the memory back, which clear() would not; room made by
    // SetCapacity goes too.
    std::vector<TIntItem>().swap(FList);
    Changed();
}

bool TIntList::Find(std::int64_t value, int& index) const
{
    bool result = false;
    int low = 0;
    int high = Count() - 1;
    while (low <= high) {
        // Requires ascending values and does not check the sorted flag. In 3, 5, 5, 9 with
        // duplicates accepted, a search for 5 hits index 1, goes on to the left, finds 3 and ends
        // with index 1.
        const int middle = low + (high - low) / 2;
        const std::int64_t m = FList[std::size_t(middle)].FInt;
        if (m < value) {
            low = middle + 1;
        } else {
            high = middle - 1;
            if (m == value) {
                result = true;
                // Here high is already middle - 1, so moving low to middle ends the loop with the
                // index on the match. With dupAccept the search continues left to the first equal
                // item.
                if (FDuplicates != TDuplicates::dupAccept)
                    low = middle;
            }
        }
    }
    index = low;
    return result;
}

int TIntList::IndexOf(std::int64_t value) const
{
    if (FSorted) {
        int index = -1;
        return Find(value, index) ? index : -1;
    }
    for (int i = 0; i < Count(); ++i)
        if (FList[std::size_t(i)].FInt == value)
            return i;
    return -1;
}

void TIntList::Sort()
{
    if (FSorted || Count() < 2)
        return;
    Changing();
    // Whole items move, so each object stays with its value. Items with equal values may change
    // their relative order.
    std::sort(FList.begin(), FList.end(),
        [](const TIntItem& a, const TIntItem& b) { return a.FInt < b.FInt; });
    Changed();
}

void TIntList::CustomSort(const TIntListSortCompare& compare)
{
    if (FSorted || Count() < 2)
        return;
    Changing();
    // The comparison works on indexes into the list, so the items are sorted in place.
    std::function<void(int, int)> quickSort = [&](int l, int r) {
        int i = l;
        do {
            i = l;
            int j = r;
            // The pivot is kept as an index, because compare takes indexes and not values. The
            // callback sees the list partly sorted and must not change it.
            int p = l + (r - l) / 2;
            do {
                // The bounds keep an inconsistent comparison from running off the list.
                while (i < r && compare(*this, i, p) < 0)
                    ++i;
                while (j > l && compare(*this, j, p) > 0)
                    --j;
                if (i <= j) {
                    if (i != j)
                        std::swap(FList[std::size_t(i)], FList[std::size_t(j)]);
                    // When the swap moves the pivot item, p follows it. With l = 0, p = 2 and a
                    // swap of 0 and 2, the pivot item is now at 0, so p becomes 0.
                    if (p == i)
                        p = j;
                    else if (p == j)
                        p = i;
                    ++i;
                    --j;
                }
            } while (i <= j);
            // Recurses into the left part only; the outer loop goes on with the right part.
            if (l < j)
                quickSort(l, j);
            l = i;
        } while (i < r);
    };
    quickSort(0, Count() - 1);
    Changed();
}

void TIntList::LoadFromFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    LoadFromStream(file);
}

void TIntList::LoadFromStream(QIODevice& stream)
{
    // Clearing before the first read is what leaves the list empty when the stream proves too
    // short.
    Clear();
    char countBytes[4];
    if (!ReadExactly(stream, countBytes, 4))
        ThrowReadError();
    const std::int32_t count = qFromLittleEndian<std::int32_t>(countBytes);
    if (count < 0)
        ThrowReadError();

    // Read everything before adding, so that a short stream leaves the list empty rather than
    // half filled. The buffer grows with the data actually read, not with the count claimed.
    std::vector<std::int64_t> values;
    // Reserves at most 65536 entries (512 KB) up front, even if the count claims two billion.
    values.reserve(std::size_t(std::min(count, 1 << 16)));
    char valueBytes[8];
    for (std::int32_t i = 0; i < count; ++i) {
        if (!ReadExactly(stream, valueBytes, 8))
            ThrowReadError();
        values.push_back(qFromLittleEndian<std::int64_t>(valueBytes));
    }
    // Add sorts and applies Duplicates if the list is sorted: a stream with 5, 5 gives one item
    // under dupIgnore. Each value inserted notifies separately.
    for (std::int64_t v : values)
        Add(v);
}

void TIntList::SaveToFile(const QString& fileName) const
{
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so an error
    // raised while writing leaves the old file in place.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EFileError(
            QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
    SaveToStream(file);
    if (!file.commit())
        throw EFileError(
            QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, file.errorString()));
}

void TIntList::SaveToStream(QIODevice& stream) const
{
    // The whole image is built first and written in one call; three values make 4 + 24 = 28 bytes.
    QByteArray data(qsizetype(4 + 8 * FList.size()), Qt::Uninitialized);
    char* out = data.data();
    qToLittleEndian<std::int32_t>(std::int32_t(FList.size()), out);
    out += 4;
    for (const TIntItem& item : FList) {
        qToLittleEndian<std::int64_t>(item.FInt, out);
        out += 8;
    }
    if (stream.write(data) != data.size())
        throw EFileError(QStringLiteral("Stream write error"));
}

void TIntList::SetSorted(bool sorted)
{
    if (FSorted == sorted)
        return;
    // Must run before the flag is set, since Sort returns at once on a list marked sorted.
    // Clearing the flag leaves the items in their present order.
    if (sorted)
        Sort();
    FSorted = sorted;
}

void TIntList::Changed()
{
    if (FUpDateCount == 0 && OnChange)
        OnChange(*this);
}

void TIntList::Changing()
{
    if (FUpDateCount == 0 && OnChanging)
        OnChanging(*this);
}

void TIntList::CheckIndex(int index) const
{
    if (index < 0 || index >= Count())
        ThrowIndexError();
}

void TIntList::InsertItem(int index, std::int64_t value)
{
    Changing();
    // Growing here, ahead of the insert, makes the steps of Grow decide the capacity instead of
    // the vector's own policy.
    if (FList.size() == FList.capacity())
        Grow();
    FList.insert(FList.begin() + index, TIntItem { value, nullptr });
    Changed();
}

void TIntList::SetCapacity(int capacity)
{
    if (capacity > Count())
        FList.reserve(std::size_t(capacity));
}

void TIntList::Grow()
{
    // Asks for capacities of 4, 8, 12, 28, 44, 60, 76, 95 and so on: small fixed steps first, then
    // a quarter more each time.
    const std::size_t capacity = FList.capacity();
    std::size_t delta = capacity / 4;
    if (capacity <= 8)
        delta = 4;
    else if (capacity <= 64)
        delta = 16;
    FList.reserve(capacity + delta);
}
