/*
 * Holds a list of 32-bit integers that may contain duplicates, does set arithmetic on it and reads
 * and writes it as text. FSorted may be true only while the values ascend; changes that could
 * break the order drop it, and operations that need order sort the values in place when it is
 * false. Searching, ranged output and most set operations can therefore reorder the array, and the
 * other operand as well. Set operations walk both sorted sequences once, and the Operation_ forms
 * that return a set run the matching Do_ method on a copy. Text reading clears the array first, so
 * text that is refused leaves it empty.
 */
#include "source/foundation/UIntegerArray.h"

#include "platform/base/UException.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Kept in 64 bits so that adding 1 to it below does not overflow.
constexpr std::int64_t MaxTextNumber = std::numeric_limits<std::int32_t>::max();

// The values of another set, sorted (sorting it in place when needed). Sets that do not
// offer their memory cannot take part in set operations.
std::span<const std::int32_t> SortedMemoryOf(IIntegerArray& other)
{
    // This reorders the caller's object. The returned span views its memory and holds only until
    // that set is next changed.
    other.SetSorted(true);
    const auto* memory = dynamic_cast<const IIntegerArrayMemory*>(&other);
    if (memory == nullptr)
        throw EConvertError(QStringLiteral("Interface not supported"));
    return memory->GetMemory();
}

[[noreturn]] void ThrowNumberTooLarge()
{
    throw EConvertError(QStringLiteral("Number too large in list of numbers"));
}

[[noreturn]] void ThrowTooManyValues()
{
    throw EConvertError(QStringLiteral("Range too large in list of numbers (more than %1 values)")
                            .arg(MaxIntegerArrayTextValues));
}

bool IsDigit(QChar c)
{
    // Accepts ASCII digits only; QChar::isDigit would let in digits of other scripts, for which
    // subtracting '0' gives no digit value.
    return c >= u'0' && c <= u'9';
}

struct TRangedItem
{
    std::int64_t First;
    std::int64_t Last;
};

// A number of a ranged text as GetAsStringRanged writes it: a sign, when the '-' comes before
// any digit, then the digits (none: 0).
class TSignedNumber
{
public:
    // False when the number already has a sign or a digit: the '-' is not its sign.
    bool TakeSign()
    {
        if (FNegative || FHasDigits)
            return false;
        FNegative = true;
        return true;
    }
    void AddDigit(int digit)
    {
        FHasDigits = true;
        // Testing after each digit keeps the magnitude at 2147483648 or less before the next
        // multiplication, so 64 bits cannot overflow however long the text is.
        FMagnitude = FMagnitude * 10 + digit;
        // -2147483648 is the one magnitude beyond the largest number that still fits.
        if (FMagnitude > MaxTextNumber + 1)
            ThrowNumberTooLarge();
    }
    [[nodiscard]] std::int64_t Value() const
    {
        // 2147483648 passes AddDigit because a sign may allow it; without the sign it is refused
        // here.
        if (!FNegative && FMagnitude > MaxTextNumber)
            ThrowNumberTooLarge();
        return FNegative ? -FMagnitude : FMagnitude;
    }

private:
    std::int64_t FMagnitude = 0;
    bool FNegative = false;
    bool FHasDigits = false;
};

// How a ranged text is read: whether a '-' before a number's digits is its sign (as
// GetAsStringRanged writes negative numbers) or starts a range from 0, and the numbers kept.
struct TRangedReading
{
    bool Signs = false;
    TIntegerBounds Bounds { std::numeric_limits<std::int32_t>::min(),
        std::numeric_limits<std::int32_t>::max() };
};

// The items of a ranged text in text order (a single number is a range of one), each cut to the
// bounds (an item wholly outside is dropped; leftOut says so), and how many values they hold
// together; a text naming a huge range is refused before anything is allocated for it. A third
// '-' in an item starts its range again from the number before it ("1-2-3" is 2-3).
std::vector<TRangedItem> RangedItems(
    const QString& text, TRangedReading reading, std::int64_t& total, bool& leftOut)
{
    std::vector<TRangedItem> items;
    total = 0;
    if (text.isEmpty())
        return items;
    TSignedNumber first;
    TSignedNumber last;
    bool inRange = false;
    auto endItem = [&] {
        // An item without digits counts as 0. A range that runs backwards, such as "9-5", adds
        // nothing and does not set leftOut.
        const std::int64_t from = first.Value();
        const std::int64_t to = inRange ? last.Value() : from;
        if (from <= to) {
            // With bounds 1 to 10, "5-20" becomes 5 to 10 and "20-30" becomes 20 to 10, which is
            // empty and dropped. Both set leftOut.
            const std::int64_t cutFrom = std::max<std::int64_t>(from, reading.Bounds.Lowest);
            const std::int64_t cutTo = std::min<std::int64_t>(to, reading.Bounds.Highest);
            if (cutFrom != from || cutTo != to)
                leftOut = true;
            if (cutFrom <= cutTo) {
                // Counts each item in full, so overlapping ranges count twice: "1-3,2-4" gives 6.
                // The limit is tested after every item, which also keeps the sum far from
                // overflowing.
                total += cutTo - cutFrom + 1;
                if (total > MaxIntegerArrayTextValues)
                    ThrowTooManyValues();
                items.push_back({ cutFrom, cutTo });
            }
        }
        first = {};
        last = {};
        inRange = false;
    };
    // Other characters are skipped without ending a number, so "1 2" reads as 12.
    for (QChar c : text) {
        if (IsDigit(c)) {
            (inRange ? last : first).AddDigit(c.unicode() - u'0');
        } else if (c == u'-') {
            if (!inRange) {
                // With Signs on, "-7--3" reads as a sign, 7, the range mark, a sign and 3, giving
                // -7 to -3. With Signs off, "-5" is the range 0 to 5.
                inRange = !(reading.Signs && first.TakeSign());
            } else if (!(reading.Signs && last.TakeSign())) {
                first = last;
                last = {};
            }
        } else if (c == u',') {
            endItem();
        }
    }
    // The last item has no comma after it. A text ending in a comma therefore closes one more
    // item, without digits: "5," gives 5 and 0.
    endItem();
    return items;
}

// Length of the run of values equal to v[i] starting at i.
std::size_t RunLength(std::span<const std::int32_t> v, std::size_t i)
{
    // Needs i inside v, and sorted values so that equal ones stand together.
    std::size_t j = i + 1;
    while (j < v.size() && v[j] == v[i])
        ++j;
    return j - i;
}

} // namespace

// The values are not inspected; with the flag false, the first operation that needs order sorts
// them.
TIntegerArray::TIntegerArray(std::initializer_list<std::int32_t> values)
    : FIntegerArray(values)
    , FSorted(false)
{ }

TIntegerArray::TIntegerArray(std::span<const std::int32_t> values)
    : FIntegerArray(values.begin(), values.end())
    , FSorted(false)
{ }

// The caller vouches for sorted here. Passing true for values out of order would make Search and
// the set operations give wrong results.
TIntegerArray::TIntegerArray(std::span<const std::int32_t> values, bool sorted)
    : FIntegerArray(values.begin(), values.end())
    , FSorted(sorted)
{ }

int TIntegerArray::Add(std::int32_t value)
{
    // Comparing with the last value is enough while the array is sorted, and an equal value keeps
    // the order. A flag already false stays false even if the values happen to ascend. The result
    // is the new count, not an index.
    if (FSorted && !FIntegerArray.empty() && value < FIntegerArray.back())
        FSorted = false;
    FIntegerArray.push_back(value);
    return GetCount();
}

void TIntegerArray::AddIntegerArray(IIntegerArray& other)
{
    if (&other == this) {
        // Reads from a copy so that the source stays fixed while the array grows.
        const std::vector<std::int32_t> copy = FIntegerArray;
        for (std::int32_t v : copy)
            Add(v);
        return;
    }
    const int n = other.GetCount();
    // A negative count from the interface must not reach the conversion to an unsigned size.
    FIntegerArray.reserve(FIntegerArray.size() + std::size_t(std::max(n, 0)));
    for (int i = 0; i < n; ++i)
        Add(other.GetItem(i));
}

void TIntegerArray::Assign(IIntegerArray& source)
{
    // Without this test, Clear would empty the source before it is read.
    if (&source == this)
        return;
    Clear();
    AddIntegerArray(source);
}

IIntegerArrayRef TIntegerArray::Copy() const
{
    // Passing the flag on spares a copy of sorted values another sort.
    return std::make_shared<TIntegerArray>(std::span<const std::int32_t>(FIntegerArray), FSorted);
}

QString TIntegerArray::GetAsString() const
{
    return ToString(u',');
}

QString TIntegerArray::GetAsStringRanged()
{
    EnsureSorted();
    QString text;
    const std::size_t n = FIntegerArray.size();
    std::size_t i = 0;
    while (i < n) {
        // Extends the run while each value is one more than the last: 1, 2, 3, 7 gives "1-3,7". A
        // duplicate breaks the run, so 1, 2, 2, 3 gives "1-2,2-3". The sum is taken in 64 bits
        // because the largest 32-bit value plus 1 would overflow.
        std::size_t j = i;
        while (
            j + 1 < n && std::int64_t(FIntegerArray[j + 1]) == std::int64_t(FIntegerArray[j]) + 1)
            ++j;
        if (!text.isEmpty())
            text += u',';
        text += QString::number(FIntegerArray[i]);
        if (j > i) {
            text += u'-';
            text += QString::number(FIntegerArray[j]);
        }
        i = j + 1;
    }
    return text;
}

int TIntegerArray::GetCount() const
{
    return int(FIntegerArray.size());
}

std::int32_t TIntegerArray::GetItem(int index) const
{
    // -1 may also be a stored value, so it tells a caller nothing unless the index is known to be
    // in range.
    if (index < 0 || index >= GetCount())
        return -1;
    return FIntegerArray[std::size_t(index)];
}

int TIntegerArray::Insert(int index, std::int32_t value)
{
    // An index outside the array, negative ones included, appends instead of failing.
    if (index < 0 || index >= GetCount())
        return Add(value);
    const auto at = std::size_t(index);
    if (FSorted) {
        // In a sorted array only the two future neighbours can be out of order with the new value.
        const bool afterLeft = at == 0 || FIntegerArray[at - 1] <= value;
        const bool beforeRight = value <= FIntegerArray[at];
        FSorted = afterLeft && beforeRight;
    }
    FIntegerArray.insert(FIntegerArray.begin() + index, value);
    return GetCount();
}

int TIntegerArray::Search(std::int32_t value)
{
    EnsureSorted();
    // Finds the first of equal values. The index refers to the sorted order, which may differ from
    // the order in which values were added.
    const auto it = std::lower_bound(FIntegerArray.begin(), FIntegerArray.end(), value);
    if (it == FIntegerArray.end() || *it != value)
        return -1;
    return int(it - FIntegerArray.begin());
}

QString TIntegerArray::ToString(QChar separator) const
{
    QString text;
    text.reserve(int(FIntegerArray.size()) * 7);
    bool first = true;
    for (std::int32_t v : FIntegerArray) {
        if (!first)
            text += separator;
        first = false;
        text += QString::number(v);
    }
    return text;
}

IIntegerArrayRef TIntegerArray::Operation_Union(IIntegerArray& other)
{
    // Sorting before copying gives the copy a true flag, so neither object is sorted again. This
    // array may be reordered but keeps its values.
    EnsureSorted();
    IIntegerArrayRef result = Copy();
    result->Do_Union(other);
    return result;
}

IIntegerArrayRef TIntegerArray::Operation_Difference(IIntegerArray& other)
{
    EnsureSorted();
    IIntegerArrayRef result = Copy();
    result->Do_Difference(other);
    return result;
}

IIntegerArrayRef TIntegerArray::Operation_Intersection(IIntegerArray& other)
{
    EnsureSorted();
    IIntegerArrayRef result = Copy();
    result->Do_Intersection(other);
    return result;
}

bool TIntegerArray::Operation_Subset(IIntegerArray& other)
{
    EnsureSorted();
    const std::span<const std::int32_t> b = SortedMemoryOf(other);
    const std::span<const std::int32_t> a = FIntegerArray;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size()) {
        // Duplicates count: each value must occur in the other set at least as often as here. {2}
        // is a subset of {2,2}, but {2,2} is not one of {2,3}; an empty array is a subset of any
        // set.
        const std::size_t na = RunLength(a, i);
        while (j < b.size() && b[j] < a[i])
            ++j;
        if (j >= b.size() || b[j] != a[i])
            return false;
        const std::size_t nb = RunLength(b, j);
        if (nb < na)
            return false;
        i += na;
        j += nb;
    }
    return true;
}

bool TIntegerArray::Operation_Superset(IIntegerArray& other)
{
    return other.Operation_Subset(*this);
}

bool TIntegerArray::Operation_Equality(IIntegerArray& other)
{
    // Differing counts settle the answer before either array is sorted, so both keep their order
    // in that case.
    if (GetCount() != other.GetCount())
        return false;
    EnsureSorted();
    const std::span<const std::int32_t> b = SortedMemoryOf(other);
    return std::equal(FIntegerArray.begin(), FIntegerArray.end(), b.begin(), b.end());
}

bool TIntegerArray::Operation_Inequality(IIntegerArray& other)
{
    return !Operation_Equality(other);
}

bool TIntegerArray::Operation_Membership(std::int32_t value)
{
    return Search(value) != -1;
}

void TIntegerArray::Clear()
{
    FIntegerArray.clear();
    // An empty array counts as sorted, so values then added in ascending order never need sorting.
    FSorted = true;
}

void TIntegerArray::Delete(int start, int count)
{
    const int n = GetCount();
    if (count <= 0 || n == 0 || start < 0 || start >= n)
        return;
    // The sum is taken in 64 bits, so a very large count means "to the end" instead of
    // overflowing. Removing values cannot disturb the order, so the flag stays.
    const int end = std::min<std::int64_t>(std::int64_t(start) + count, n);
    FIntegerArray.erase(FIntegerArray.begin() + start, FIntegerArray.begin() + end);
}

void TIntegerArray::Do_Union(IIntegerArray& other)
{
    EnsureSorted();
    const std::span<const std::int32_t> b = SortedMemoryOf(other);
    // Both spans view live memory, so the result is collected in a separate vector.
    const std::span<const std::int32_t> a = FIntegerArray;
    std::vector<std::int32_t> result;
    result.reserve(a.size() + b.size());
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i] < b[j]) {
            result.push_back(a[i++]);
        } else if (b[j] < a[i]) {
            result.push_back(b[j++]);
        } else {
            const std::size_t na = RunLength(a, i);
            const std::size_t nb = RunLength(b, j);
            // A shared value is kept as often as the set holding more of it has it: {1,1,2} and
            // {1,3} give {1,1,2,3}.
            result.insert(result.end(), std::max(na, nb), a[i]);
            i += na;
            j += nb;
        }
    }
    // At most one of the two tails still holds values, all of them at least as large as the last
    // one written.
    result.insert(result.end(), a.begin() + std::ptrdiff_t(i), a.end());
    result.insert(result.end(), b.begin() + std::ptrdiff_t(j), b.end());
    // Replaces the memory that a views, and b too when other is this same array; neither span may
    // be read after this.
    FIntegerArray = std::move(result);
    FSorted = true;
}

void TIntegerArray::Do_Difference(IIntegerArray& other)
{
    EnsureSorted();
    const std::span<const std::int32_t> b = SortedMemoryOf(other);
    const std::span<const std::int32_t> a = FIntegerArray;
    std::vector<std::int32_t> result;
    result.reserve(a.size());
    std::size_t j = 0;
    for (std::int32_t v : a) {
        // j stays on a match, so further equal values in a are dropped as well: {1,1,2} minus {1}
        // is {2}, whatever the numbers of copies.
        while (j < b.size() && b[j] < v)
            ++j;
        if (j < b.size() && b[j] == v)
            continue;
        result.push_back(v);
    }
    FIntegerArray = std::move(result);
    FSorted = true;
}

void TIntegerArray::Do_Intersection(IIntegerArray& other)
{
    EnsureSorted();
    const std::span<const std::int32_t> b = SortedMemoryOf(other);
    const std::span<const std::int32_t> a = FIntegerArray;
    std::vector<std::int32_t> result;
    result.reserve(std::min(a.size(), b.size()));
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i] < b[j]) {
            ++i;
        } else if (b[j] < a[i]) {
            ++j;
        } else {
            const std::size_t na = RunLength(a, i);
            const std::size_t nb = RunLength(b, j);
            // A shared value is kept as often as the set holding fewer of it has it: {1,1,2} and
            // {1,1,1} give {1,1}.
            result.insert(result.end(), std::min(na, nb), a[i]);
            i += na;
            j += nb;
        }
    }
    FIntegerArray = std::move(result);
    FSorted = true;
}

void TIntegerArray::FromString(const QString& text, QChar separator)
{
    Clear();
    if (text.isEmpty())
        return;
    std::vector<std::int32_t> values;
    std::int64_t current = 0;
    for (QChar c : text) {
        // Characters other than digits and the separator are skipped, signs included, so with a
        // comma as separator "-5" reads as 5.
        if (IsDigit(c)) {
            current = current * 10 + (c.unicode() - u'0');
            if (current > MaxTextNumber)
                ThrowNumberTooLarge();
        } else if (c == separator) {
            values.push_back(std::int32_t(current));
            current = 0;
        }
    }
    // Stores the number after the last separator. A piece without digits counts as 0, so "4,"
    // gives 4 and 0.
    values.push_back(std::int32_t(current));
    FIntegerArray = std::move(values);
    UpdateSortedFlag();
}

void TIntegerArray::Remove(std::int32_t value)
{
    EnsureSorted();
    // Removes every copy of the value; an absent one gives an empty range, and nothing is erased.
    const auto range = std::equal_range(FIntegerArray.begin(), FIntegerArray.end(), value);
    FIntegerArray.erase(range.first, range.second);
}

void TIntegerArray::RemoveDoubles()
{
    EnsureSorted();
    // std::unique only merges neighbours, so equal values must already stand together.
    FIntegerArray.erase(
        std::unique(FIntegerArray.begin(), FIntegerArray.end()), FIntegerArray.end());
}

void TIntegerArray::SetAsString(const QString& text)
{
    FromString(text, u',');
}

void TIntegerArray::SetAsStringRanged(const QString& text)
{
    Clear();
    std::int64_t total = 0;
    bool leftOut = false;
    // The default reading takes no signs and has the full 32-bit bounds, so "-5" gives 0 to 5 and
    // no item is cut.
    const std::vector<TRangedItem> items = RangedItems(text, {}, total, leftOut);
    FIntegerArray.reserve(std::size_t(total));
    for (const TRangedItem& item : items)
        for (std::int64_t v = item.First; v <= item.Last; ++v)
            FIntegerArray.push_back(std::int32_t(v));
    // Values stay in text order: "5-6,1" gives 5, 6, 1 and a false flag.
    UpdateSortedFlag();
}

void TIntegerArray::SetCount(int count)
{
    count = std::max(count, 0);
    // The new places are filled with 0, which may be less than the last value. Shrinking keeps the
    // order and so the flag.
    if (count > GetCount())
        FSorted = false;
    FIntegerArray.resize(std::size_t(count), 0);
}

void TIntegerArray::SetItem(int index, std::int32_t value)
{
    if (index < 0 || index >= GetCount())
        return;
    const auto at = std::size_t(index);
    FIntegerArray[at] = value;
    if (FSorted) {
        // Only the two neighbours need testing, as the other values have not moved.
        const bool afterLeft = at == 0 || FIntegerArray[at - 1] <= value;
        const bool beforeRight = at + 1 >= FIntegerArray.size() || value <= FIntegerArray[at + 1];
        FSorted = afterLeft && beforeRight;
    }
}

void TIntegerArray::SetSorted(bool sorted)
{
    if (sorted == FSorted)
        return;
    // Turning the flag off moves nothing, and the next operation that needs order sorts again.
    if (sorted)
        Sort();
    else
        FSorted = false;
}

void TIntegerArray::Sort()
{
    std::sort(FIntegerArray.begin(), FIntegerArray.end());
    FSorted = true;
}

void TIntegerArray::EnsureSorted()
{
    if (!FSorted)
        Sort();
}

void TIntegerArray::UpdateSortedFlag()
{
    FSorted = std::is_sorted(FIntegerArray.begin(), FIntegerArray.end());
}

IIntegerArrayRef CreateIntegerArray()
{
    return std::make_shared<TIntegerArray>();
}

IIntegerArrayRef CreateIntegerArrayOf(std::initializer_list<std::int32_t> values)
{
    return std::make_shared<TIntegerArray>(values);
}

IIntegerArrayRef CreateIntegerArrayOf(std::span<const std::int32_t> values)
{
    return std::make_shared<TIntegerArray>(values);
}

TBoundedIntegerSet CreateIntegerSetFromRangedText(const QString& text, TIntegerBounds bounds)
{
    TBoundedIntegerSet result;
    std::int64_t total = 0;
    std::vector<TRangedItem> items
        = RangedItems(text, { .Signs = true, .Bounds = bounds }, total, result.LeftOut);
    // The ranges in order of their first numbers, each written from where the ones before ended:
    // the set comes out sorted without sorting its values.
    std::sort(items.begin(), items.end(),
        [](const TRangedItem& a, const TRangedItem& b) { return a.First < b.First; });
    std::vector<std::int32_t> values;
    // An upper limit only, since values in overlapping ranges were counted more than once.
    values.reserve(std::size_t(total));
    std::int64_t next = std::numeric_limits<std::int64_t>::min();
    for (const TRangedItem& item : items) {
        // Starts past what is already written, so each value appears once: for "1-5,3-8" the first
        // range leaves next at 6 and the second adds 6 to 8.
        for (std::int64_t v = std::max(item.First, next); v <= item.Last; ++v)
            values.push_back(std::int32_t(v));
        // The larger value is kept because a range may lie inside an earlier one: after "1-9", the
        // range "2-3" must not pull next back from 10 to 4.
        next = std::max(next, item.Last + 1);
    }
    result.Set = std::make_shared<TIntegerArray>(std::span<const std::int32_t>(values), true);
    return result;
}

IIntegerArrayRef CreateIntegerArrayFromString(const QString& text, QChar separator)
{
    auto result = std::make_shared<TIntegerArray>();
    result->FromString(text, separator);
    return result;
}
