#pragma once

// Sets of semio numbers: the members of a category or symbol set, hidden semios, the
// selection of a list, search results, the semios of a package.
//
// An IIntegerArray is shared through std::shared_ptr (IIntegerArrayRef); the object goes
// when the last reference goes. It is an array of 32-bit integers in their current order,
// repeats allowed, that remembers whether it is sorted (ascending, signed, equal neighbours
// allowed). Every operation that needs sorted values (Search, Remove, RemoveDoubles, the set
// operations, membership, subset, equality) sorts the set in place first, so those change
// the order of the values as a side effect.
//
// Two text forms:
//   plain   "3,1,2"      FromString / ToString with any separator character;
//   ranged  "1-5,7,9"    SetAsStringRanged / GetAsStringRanged; category and hidden-semio
//                        lists are stored this way.
// The readers never fail on odd characters (they are skipped), but text from outside cannot
// make the set allocate without bound: a text that would produce more than
// MaxIntegerArrayTextValues values, or holds a number beyond 2147483647, raises
// EConvertError and leaves the set empty.

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

class IIntegerArray;
using IIntegerArrayRef = std::shared_ptr<IIntegerArray>;

// Direct read access to the stored values, so that set operations can walk another set
// without a call per value. Every set of the program offers it.
class IIntegerArrayMemory
{
public:
    virtual ~IIntegerArrayMemory() = default;
    [[nodiscard]] virtual std::span<const std::int32_t> GetMemory() const = 0;
};

class IIntegerArray
{
public:
    virtual ~IIntegerArray() = default;

    // Appends; returns the new count. The set stays sorted only if Value is at least the last.
    virtual int Add(std::int32_t value) = 0;
    virtual void AddIntegerArray(IIntegerArray& other) = 0;
    virtual void Assign(IIntegerArray& source) = 0;
    // A new set with the same values, order and sorted flag.
    [[nodiscard]] virtual IIntegerArrayRef Copy() const = 0;
    [[nodiscard]] virtual QString GetAsString() const = 0;
    [[nodiscard]] virtual QString GetAsStringRanged() = 0;
    [[nodiscard]] virtual int GetCount() const = 0;
    // The value at Index, or -1 when Index is out of range.
    [[nodiscard]] virtual std::int32_t GetItem(int index) const = 0;
    [[nodiscard]] virtual bool GetSorted() const = 0;
    // Out-of-range indexes append. Returns the new count.
    virtual int Insert(int index, std::int32_t value) = 0;
    // Index of the first occurrence, or -1 (sorts first).
    [[nodiscard]] virtual int Search(std::int32_t value) = 0;
    [[nodiscard]] virtual QString ToString(QChar separator) const = 0;

    [[nodiscard]] virtual IIntegerArrayRef Operation_Union(IIntegerArray& other) = 0;
    [[nodiscard]] virtual IIntegerArrayRef Operation_Difference(IIntegerArray& other) = 0;
    [[nodiscard]] virtual IIntegerArrayRef Operation_Intersection(IIntegerArray& other) = 0;
    // Multiset inclusion: a value held k times here must be held at least k times there.
    [[nodiscard]] virtual bool Operation_Subset(IIntegerArray& other) = 0;
    [[nodiscard]] virtual bool Operation_Superset(IIntegerArray& other) = 0;
    // Equal as multisets (order does not matter).
    [[nodiscard]] virtual bool Operation_Equality(IIntegerArray& other) = 0;
    [[nodiscard]] virtual bool Operation_Inequality(IIntegerArray& other) = 0;
    [[nodiscard]] virtual bool Operation_Membership(std::int32_t value) = 0;

    virtual void Clear() = 0;
    // Removes up to Count values from Start; a count past the end is cut. Nothing happens
    // for Count <= 0, Start outside 0..Count-1 (a negative start included).
    virtual void Delete(int start, int count) = 0;
    // A value held by both is kept as often as the set that holds it more often.
    virtual void Do_Union(IIntegerArray& other) = 0;
    // Removes every occurrence of each value the other holds.
    virtual void Do_Difference(IIntegerArray& other) = 0;
    // Keeps common values, each as often as the set that holds it less often.
    virtual void Do_Intersection(IIntegerArray& other) = 0;
    virtual void FromString(const QString& text, QChar separator) = 0;
    virtual void Remove(std::int32_t value) = 0;
    virtual void RemoveDoubles() = 0;
    virtual void SetAsString(const QString& text) = 0;
    virtual void SetAsStringRanged(const QString& text) = 0;
    // Growing fills with 0 and clears the sorted flag; shrinking keeps the flag.
    virtual void SetCount(int count) = 0;
    virtual void SetItem(int index, std::int32_t value) = 0;
    virtual void SetSorted(bool sorted) = 0;
    virtual void Sort() = 0;
};

// The most values a text may expand to (64 MiB of integers). Semio numbers stay far below.
inline constexpr std::int64_t MaxIntegerArrayTextValues = 16 * 1024 * 1024;

class TIntegerArray final : public IIntegerArray, public IIntegerArrayMemory
{
public:
    TIntegerArray() = default;
    // Copies the values; not marked sorted, whatever they are.
    TIntegerArray(std::initializer_list<std::int32_t> values);
    explicit TIntegerArray(std::span<const std::int32_t> values);
    // Copies the values and takes the flag unchanged.
    TIntegerArray(std::span<const std::int32_t> values, bool sorted);

    int Add(std::int32_t value) override;
    void AddIntegerArray(IIntegerArray& other) override;
    void Assign(IIntegerArray& source) override;
    [[nodiscard]] IIntegerArrayRef Copy() const override;
    [[nodiscard]] QString GetAsString() const override;
    [[nodiscard]] QString GetAsStringRanged() override;
    [[nodiscard]] int GetCount() const override;
    [[nodiscard]] std::int32_t GetItem(int index) const override;
    [[nodiscard]] bool GetSorted() const override { return FSorted; }
    int Insert(int index, std::int32_t value) override;
    [[nodiscard]] int Search(std::int32_t value) override;
    [[nodiscard]] QString ToString(QChar separator) const override;

    [[nodiscard]] IIntegerArrayRef Operation_Union(IIntegerArray& other) override;
    [[nodiscard]] IIntegerArrayRef Operation_Difference(IIntegerArray& other) override;
    [[nodiscard]] IIntegerArrayRef Operation_Intersection(IIntegerArray& other) override;
    [[nodiscard]] bool Operation_Subset(IIntegerArray& other) override;
    [[nodiscard]] bool Operation_Superset(IIntegerArray& other) override;
    [[nodiscard]] bool Operation_Equality(IIntegerArray& other) override;
    [[nodiscard]] bool Operation_Inequality(IIntegerArray& other) override;
    [[nodiscard]] bool Operation_Membership(std::int32_t value) override;

    void Clear() override;
    void Delete(int start, int count) override;
    void Do_Union(IIntegerArray& other) override;
    void Do_Difference(IIntegerArray& other) override;
    void Do_Intersection(IIntegerArray& other) override;
    void FromString(const QString& text, QChar separator) override;
    void Remove(std::int32_t value) override;
    void RemoveDoubles() override;
    void SetAsString(const QString& text) override;
    void SetAsStringRanged(const QString& text) override;
    void SetCount(int count) override;
    void SetItem(int index, std::int32_t value) override;
    void SetSorted(bool sorted) override;
    void Sort() override;

    [[nodiscard]] std::span<const std::int32_t> GetMemory() const override { return FIntegerArray; }

private:
    void EnsureSorted();
    void UpdateSortedFlag();

    std::vector<std::int32_t> FIntegerArray;
    bool FSorted = true;
};

[[nodiscard]] IIntegerArrayRef CreateIntegerArray();
[[nodiscard]] IIntegerArrayRef CreateIntegerArrayOf(std::initializer_list<std::int32_t> values);
[[nodiscard]] IIntegerArrayRef CreateIntegerArrayOf(std::span<const std::int32_t> values);
[[nodiscard]] IIntegerArrayRef CreateIntegerArrayFromString(const QString& text, QChar separator);

// The numbers a set read from text may take, both included.
struct TIntegerBounds
{
    std::int32_t Lowest;
    std::int32_t Highest;
};
struct TBoundedIntegerSet
{
    IIntegerArrayRef Set;
    bool LeftOut = false; // the text named numbers outside the bounds
};
// The set a ranged text names, read as GetAsStringRanged writes it: a '-' before the digits of
// a number is its sign ("-3--1,0" is -3, -2, -1 and 0; "-5" is the number -5). Other
// characters are skipped as SetAsStringRanged skips them. Only the numbers within `bounds` are
// taken: every range is cut to them before it is expanded, so a short text naming millions of
// numbers outside costs nothing. The set is sorted and without doubles, built from its ranges
// without sorting their values. Raises EConvertError, as SetAsStringRanged does, when more
// than MaxIntegerArrayTextValues numbers within the bounds remain or a number does not fit
// 32 bits.
[[nodiscard]] TBoundedIntegerSet CreateIntegerSetFromRangedText(
    const QString& text, TIntegerBounds bounds);
