#pragma once

// A list of 64-bit integers, each with an attached object that the list does not own. It
// can keep itself sorted and finds values by bisection; the semio catalogue keeps its index
// from semio number to catalogue entry in one. It behaves like a sorted string list with
// integers in place of strings.
//
// Every change (add, insert, put, put object, delete, exchange, clear, sort) calls OnChanging
// before and OnChange after. Errors raise EIntListError with the list's fixed texts.
//
// Binary form (SaveToStream / LoadFromStream): a 32-bit little-endian count, then each value
// as a 64-bit little-endian signed integer; objects are not stored. A stream that ends before
// the count or before the values its count announces raises EIntListReadError and leaves the
// list empty.

#include "platform/base/UException.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class QIODevice;

class EIntListError : public Exception
{
public:
    using Exception::Exception;
};

class EIntListReadError : public EIntListError
{
public:
    using EIntListError::EIntListError;
};

enum class TDuplicates
{
    dupIgnore,
    dupAccept,
    dupError
};

struct TIntItem
{
    std::int64_t FInt = 0;
    void* FObject = nullptr;
};

class TIntList
{
public:
    using TNotifyEvent = std::function<void(TIntList& sender)>;
    using TIntListSortCompare = std::function<int(TIntList& list, int index1, int index2)>;

    TIntList() = default;
    virtual ~TIntList() = default;
    TIntList(const TIntList&) = delete;
    TIntList& operator=(const TIntList&) = delete;

    // Unsorted: appends. Sorted: inserts at the sorted position; an equal value is ignored
    // (returns its index), accepted (inserted before the first equal one) or refused with
    // "Cannot add integer because it already exists", by Duplicates.
    int Add(std::int64_t value);
    // Add, then stores the object at the returned index (with dupIgnore it replaces the
    // object of the value already present).
    virtual int AddObject(std::int64_t value, void* object);
    void Insert(int index, std::int64_t value);
    void Put(int index, std::int64_t value);
    [[nodiscard]] std::int64_t Get(int index) const;
    [[nodiscard]] void* GetObject(int index) const;
    template <class T> [[nodiscard]] T* GetObjectAs(int index) const
    {
        return static_cast<T*>(GetObject(index));
    }
    void PutObject(int index, void* object);
    void Delete(int index);
    void Exchange(int index1, int index2);
    void Clear();

    // Bisection on a sorted list: true when found. The index is the first of equal values
    // when duplicates are accepted, otherwise one of them; when absent, the insertion point.
    virtual bool Find(std::int64_t value, int& index) const;
    // Sorted: through Find; unsorted: the first equal item; -1 when absent.
    [[nodiscard]] int IndexOf(std::int64_t value) const;
    virtual void Sort();
    // Nothing when the list is marked sorted or has fewer than two items.
    virtual void CustomSort(const TIntListSortCompare& compare);

    virtual void LoadFromFile(const QString& fileName);
    virtual void LoadFromStream(QIODevice& stream);
    virtual void SaveToFile(const QString& fileName) const;
    void SaveToStream(QIODevice& stream) const;

    [[nodiscard]] int Count() const { return int(FList.size()); }
    [[nodiscard]] int Capacity() const { return int(FList.capacity()); }
    // Room for capacity items, so that adding up to that many never moves the list; a
    // capacity below Count() changes nothing.
    void SetCapacity(int capacity);
    [[nodiscard]] bool Sorted() const { return FSorted; }
    void SetSorted(bool sorted);
    [[nodiscard]] TDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates duplicates) { FDuplicates = duplicates; }

    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

protected:
    virtual void Changed();
    virtual void Changing();

private:
    void CheckIndex(int index) const;
    void InsertItem(int index, std::int64_t value);
    void Grow();

    int FUpDateCount = 0;
    std::vector<TIntItem> FList;
    bool FSorted = false;
    TDuplicates FDuplicates = TDuplicates::dupIgnore;
};
