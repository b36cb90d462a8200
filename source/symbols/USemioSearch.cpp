/*
 * Searches the catalogue by name, hidden flags and an optional set of numbers, and returns the
 * hits in title order with one page picked out. The source keeps a TSemioSearchOrder between
 * searches, so titles are sorted again only when one of them, their count or the locale changes.
 * TSemioSearchRun scans in steps bounded by a deadline, checks each title against that order as it
 * goes, and starts over when one no longer fits. Finish then puts the hits in order and selects
 * the page, which can also be selected again later without a new scan.
 */
#include "source/symbols/USemioSearch.h"

#include "platform/i18n/Gettext.h"
#include "source/foundation/UDelphi.h"
#include "platform/base/UException.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <optional>

// Must stand before the include: it maps the pcre2 names to their 16-bit forms, which match the
// UTF-16 units of QString.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

QString BuildSemioNamePattern(const QString& strFilterName, TFilterType filtertype)
{
    if (strFilterName.isEmpty())
        return QString();
    QString text = strFilterName;
    // Backslashes come first; otherwise the ones put before "?" and "*" below would be doubled
    // themselves.
    text.replace(u'\\', QStringLiteral("\\\\"));
    text.replace(u'?', QStringLiteral("\\?"));
    text.replace(u'*', QStringLiteral("\\*"));
    if (filtertype == ftLiteral)
        return text;
    text.replace(QStringLiteral("  "), QStringLiteral(" "));
    // Each space becomes an alternative, so one matching word is enough: "big dog" gives
    // "big|dog", and with whole words "\bbig\b|\bdog\b".
    text.replace(u' ', u'|');
    if (filtertype == ftWholeWordsOnly) {
        QStringList pieces = text.split(u'|');
        for (QString& piece : pieces)
            piece = QStringLiteral("\\b") + piece + QStringLiteral("\\b");
        text = pieces.join(u'|');
    }
    return text;
}

struct TSemioNameMatcher::TData
{
    pcre2_code* Code = nullptr;
    pcre2_match_data* MatchData = nullptr;
    // Both pointers can still be null when the constructor throws on a bad pattern; the pcre2 free
    // functions accept that.
    ~TData()
    {
        pcre2_match_data_free(MatchData);
        pcre2_code_free(Code);
    }
};

TSemioNameMatcher::TSemioNameMatcher(const QString& pattern)
    : FData(std::make_unique<TData>())
{
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    // PCRE2_UCP makes "\b" go by Unicode letters, so whole-word search also works on accented and
    // non-Latin names.
    FData->Code
        = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.utf16()), PCRE2_SIZE(pattern.size()),
            PCRE2_UTF | PCRE2_UCP | PCRE2_CASELESS, &errorCode, &errorOffset, nullptr);
    if (FData->Code == nullptr) {
        PCRE2_UCHAR buffer[256];
        const int length
            = pcre2_get_error_message(errorCode, buffer, sizeof(buffer) / sizeof(buffer[0]));
        // The message length is negative when pcre2 reports an error instead of a text, hence the
        // lower bound of 0. The offset in the exception counts UTF-16 units of the pattern, not of
        // what the user typed.
        const QString message
            = QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer), std::max(length, 0));
        throw Exception(
            QStringLiteral("%1 at offset %2").arg(message).arg(qulonglong(errorOffset)));
    }
    // Matched against every candidate of a search: worth compiling to machine code. Without
    // JIT support the interpreter is used.
    pcre2_jit_compile(FData->Code, PCRE2_JIT_COMPLETE);
    // Every match writes into this one block, even through the const methods, so a matcher must
    // not be used by two threads at once.
    FData->MatchData = pcre2_match_data_create_from_pattern(FData->Code, nullptr);
}

TSemioNameMatcher::~TSemioNameMatcher() = default;

bool TSemioNameMatcher::Matches(const QString& text) const
{
    // A lone surrogate must not make the match fail with an error, so the UTF check is on
    // here and an error counts as no match.
    const int rc = pcre2_match(FData->Code, reinterpret_cast<PCRE2_SPTR>(text.utf16()),
        PCRE2_SIZE(text.size()), 0, 0, FData->MatchData, nullptr);
    return rc >= 0;
}

bool TSemioNameMatcher::MatchesValid(const QString& text) const
{
    // Skipping the UTF check saves a pass over the text, but pcre2 leaves the result undefined for
    // invalid UTF-16. Call this only for text known to be valid, as Keep does after
    // CheckedSearchText.
    const int rc = pcre2_match(FData->Code, reinterpret_cast<PCRE2_SPTR>(text.utf16()),
        PCRE2_SIZE(text.size()), 0, PCRE2_NO_UTF_CHECK, FData->MatchData, nullptr);
    return rc >= 0;
}

// ---- the order of the entries ------------------------------------------------------------

ISemioSearchSource::ISemioSearchSource() = default;
ISemioSearchSource::~ISemioSearchSource() = default;

// The order is deliberately not copied: it belongs to one source, and the copy makes its own at
// its first search.
ISemioSearchSource::ISemioSearchSource(const ISemioSearchSource&)
{ }

ISemioSearchSource& ISemioSearchSource::operator=(const ISemioSearchSource& other)
{
    // The kept order describes the old contents, so it is dropped; assigning to itself changes
    // nothing and keeps it.
    if (this != &other)
        FSearchOrder.reset();
    return *this;
}

TSemioSearchOrder& ISemioSearchSource::SearchOrder() const
{
    if (!FSearchOrder)
        FSearchOrder = std::make_unique<TSemioSearchOrder>();
    return *FSearchOrder;
}

struct TSemioSearchOrder::TData
{
    QLocale Locale; // the locale the keys were made in
    std::vector<QString> Titles; // by catalogue index, as ordered
    std::vector<std::optional<QCollatorSortKey>> Keys; // by catalogue index (with key sorting)
    std::vector<int> Order; // position -> catalogue index
    // Equal titles share a rank, which lets a number set break ties by its own order.
    std::vector<int> Ranks; // catalogue index -> rank
    std::vector<QString> SearchTexts; // by catalogue index, as checked
    std::vector<char> SearchValid; // 0 not checked, 1 valid, 2 not valid UTF-16
};

TSemioSearchOrder::TSemioSearchOrder()
    : FData(std::make_unique<TData>())
{ }

TSemioSearchOrder::~TSemioSearchOrder() = default;

namespace {

bool SameText(const QString& a, const QString& b)
{
    // Strings sharing one buffer are equal without reading their characters, the usual case when
    // titles have not changed.
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

QCollator BrowserCollator()
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

// Whether the collator's keys order as its comparison does. Without a collation of the locale
// (the C locale, or none to be had) the comparison folds case but the keys do not.
bool KeysFollowComparison(const QCollator& collator)
{
    if (collator.locale().language() == QLocale::C)
        return false;
    // Probes the keys with mixed case. Plain code order puts "B" (66) before "a" (97) and fails
    // the first test; keys that ignore case pass all three.
    return collator.sortKey(QStringLiteral("a")).compare(collator.sortKey(QStringLiteral("B"))) < 0
        && collator.sortKey(QStringLiteral("b")).compare(collator.sortKey(QStringLiteral("A"))) > 0
        && collator.sortKey(QStringLiteral("a")).compare(collator.sortKey(QStringLiteral("A")))
        == 0;
}

} // namespace

bool TSemioSearchOrder::Fits(const ISemioSearchSource& source) const
{
    // A cheap test of count and locale only. A changed title passes it and is caught by Knows
    // during the scan.
    return FData->Titles.size() == std::size_t(source.Count()) && FData->Locale == QLocale();
}

bool TSemioSearchOrder::Knows(int index, const QString& title) const
{
    return SameText(FData->Titles[std::size_t(index)], title);
}

void TSemioSearchOrder::Refresh(const ISemioSearchSource& source)
{
    TData& d = *FData;
    const QCollator collator = BrowserCollator();
    const bool useKeys = KeysFollowComparison(collator);
    const bool newLocale = d.Locale != QLocale();
    // Sort keys compare meaningfully only with keys of the same locale, so after a change they are
    // all made anew.
    if (newLocale || !useKeys) {
        d.Keys.clear();
        d.Locale = QLocale();
    }
    const std::size_t count = std::size_t(std::max(0, source.Count()));
    // Slots from here on are new; their empty titles must not pass for known ones.
    const std::size_t known = std::min(count, d.Titles.size());
    bool changed = newLocale || count != d.Order.size();
    d.Titles.resize(count);
    d.SearchTexts.resize(count);
    d.SearchValid.resize(count, 0);
    if (useKeys)
        d.Keys.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const QString title = source.Listing(int(i)).Title;
        const bool same = i < known && SameText(d.Titles[i], title);
        changed = changed || !same;
        d.Titles[i] = title;
        // Making keys is costly, so an unchanged title keeps its key. Empty titles need none
        // because the comparison below settles them before it looks at keys.
        if (useKeys && (!same || !d.Keys[i]) && !title.isEmpty())
            d.Keys[i].emplace(collator.sortKey(title));
    }
    if (!changed)
        return;

    // The entries from last to first, sorted stably: an entry goes before earlier ones with an
    // equal title. An empty title goes first, as the collator's comparison has it.
    const auto less = [&](int a, int b) {
        const QString& ta = d.Titles[std::size_t(a)];
        const QString& tb = d.Titles[std::size_t(b)];
        if (ta.isEmpty() || tb.isEmpty())
            return ta.isEmpty() && !tb.isEmpty();
        if (useKeys)
            return d.Keys[std::size_t(a)]->compare(*d.Keys[std::size_t(b)]) < 0;
        return collator.compare(ta, tb) < 0;
    };
    d.Order.resize(count);
    // With titles 0 "Cat", 1 "Ant" and 2 "cat" the start is 2, 1, 0; the stable sort gives 1, 2,
    // 0, and the ranks by index become 1, 0, 1.
    for (std::size_t k = 0; k < count; ++k)
        d.Order[k] = int(count - 1 - k);
    std::stable_sort(d.Order.begin(), d.Order.end(), less);
    d.Ranks.assign(count, 0);
    int rank = 0;
    for (std::size_t k = 0; k < count; ++k) {
        // In sorted order the previous title is either less or equal, so one comparison tells
        // whether a new rank begins.
        if (k > 0 && less(d.Order[k - 1], d.Order[k]))
            ++rank;
        d.Ranks[std::size_t(d.Order[k])] = rank;
    }
}

void TSemioSearchOrder::TakeOver(TSemioSearchOrder& other) noexcept
{
    // A swap, so the other order is left with what this one held, not empty.
    FData.swap(other.FData);
}

int TSemioSearchOrder::Count() const
{
    return int(FData->Order.size());
}

int TSemioSearchOrder::IndexAt(int position) const
{
    return FData->Order[std::size_t(position)];
}

int TSemioSearchOrder::RankOf(int index) const
{
    return FData->Ranks[std::size_t(index)];
}

const QString& TSemioSearchOrder::CheckedSearchText(
    int index, const QString& searchTitle, bool& valid)
{
    QString& kept = FData->SearchTexts[std::size_t(index)];
    char& state = FData->SearchValid[std::size_t(index)];
    // Comparing address and size is enough because the kept copy shares the buffer: it cannot be
    // freed and reused, and a writer detaches first. State 0 is tested separately, since an empty
    // title could otherwise look already checked.
    if (state == 0 || kept.constData() != searchTitle.constData()
        || kept.size() != searchTitle.size()) {
        kept = searchTitle;
        state = QStringView(kept).isValidUtf16() ? 1 : 2;
    }
    valid = state == 1;
    return kept;
}

IIntegerArrayRef CombineSemioFilters(
    const IIntegerArrayRef& setFilter, const IIntegerArrayRef& categoryFilter)
{
    // A null filter restricts nothing: one filter alone is returned as it is, and two nulls give
    // null.
    if (categoryFilter && setFilter)
        return categoryFilter->Operation_Intersection(*setFilter);
    if (categoryFilter)
        return categoryFilter;
    return setFilter;
}

namespace {

QString HiddenText(bool showHidden, int hiddenCount)
{
    // When hidden semios are shown the count may still be above zero, yet none of them is missing
    // from the list.
    if (showHidden || hiddenCount == 0)
        return _("No semios are hidden.");
    if (hiddenCount == 1)
        return _("One semio is hidden.");
    return Delphi::Format(_("%d semios are hidden."), { hiddenCount });
}

} // namespace

TSemioSearchRun::TSemioSearchRun(
    const ISemioSearchSource& source, const TSemioSearchRequest& request)
    : FSource(source)
    , FRequest(request)
{
    // An empty filter name makes no matcher, and Keep then accepts every name. A pattern that does
    // not compile raises here, before any scanning.
    const QString pattern = BuildSemioNamePattern(request.FilterName, request.FilterType);
    if (!pattern.isEmpty())
        FMatcher = std::make_unique<TSemioNameMatcher>(pattern);
    FResult.ShowHidden = request.ShowHidden;
    FResult.Favourites = request.Favourites;
    Restart();
}

TSemioSearchRun::~TSemioSearchRun() = default;

void TSemioSearchRun::Restart()
{
    TSemioSearchOrder& order = FSource.SearchOrder();
    if (!order.Fits(FSource))
        order.Refresh(FSource);
    FNext = 0;
    FResult.HiddenCount = 0;
    FResult.Kept.clear();
    FCandidates.clear();
    // The flags are per catalogue entry and serve the full scan; a number set collects candidates
    // instead, so it gets none.
    FFound.assign(FRequest.KeywordNrs ? 0 : std::size_t(order.Count()), 0);
}

std::optional<bool> TSemioSearchRun::Keep(int index)
{
    TSemioSearchOrder& order = FSource.SearchOrder();
    const TSemioSearchEntry entry = FSource.Listing(index);
    // No value means the order is out of date, which is different from a rejected entry: Step must
    // mend the order and scan again.
    if (FCheckTitles && !order.Knows(index, entry.Title))
        return std::nullopt;
    // Counted before the category and name tests, so the count includes hidden pictures that the
    // name filter would reject.
    if (entry.HidePic)
        ++FResult.HiddenCount;
    // Showing hidden semios brings back hidden pictures, but not entries of a hidden category.
    if (entry.HideCat || (entry.HidePic && !FRequest.ShowHidden))
        return false;
    if (!FMatcher)
        return true;
    bool valid = false;
    const QString& text = order.CheckedSearchText(index, FSource.SearchText(index), valid);
    return valid ? FMatcher->MatchesValid(text) : FMatcher->Matches(text);
}

bool TSemioSearchRun::Step(const QDeadlineTimer& deadline)
{
    if (FDone)
        return true;
    // Between two steps the catalogue may have grown or the locale changed.
    if (!FSource.SearchOrder().Fits(FSource))
        Restart();
    TSemioSearchOrder& order = FSource.SearchOrder();
    const IIntegerArray* nrs = FRequest.KeywordNrs.get();
    // Titles may have changed while the caller was away between two steps, so each step checks
    // them afresh.
    FCheckTitles = true;
    for (int scanned = 1;; ++scanned) {
        // Read on every pass because a restart inside the loop can change the number of entries.
        const int end = nrs ? nrs->GetCount() : order.Count();
        if (FNext >= end)
            break;
        // The clock is read on every 1024th pass only. At least 1023 passes are made first, so
        // even an expired deadline lets each step advance, and since no entry has been taken yet
        // the next step continues at the same place.
        if ((scanned & 1023) == 0 && deadline.hasExpired())
            return false;
        // Without a number set the entries are scanned in catalogue order (the order in which
        // they lie in memory) and collected in title order at the end.
        const int place = FNext++;
        const int index = nrs ? FSource.IndexOfId(nrs->GetItem(place)) : place;
        // The set may name numbers the catalogue does not have.
        if (index < 0)
            continue;
        const std::optional<bool> stays = Keep(index);
        if (!stays) {
            // A title changed since the order was made: mend the order and scan again. The
            // mended order knows every title, so this step asks no more.
            order.Refresh(FSource);
            FCheckTitles = false;
            Restart();
            continue;
        }
        if (!*stays)
            continue;
        if (nrs)
            FCandidates.push_back({ order.RankOf(index), place, index });
        else
            FFound[std::size_t(index)] = 1;
    }
    Finish();
    return true;
}

void TSemioSearchRun::Finish()
{
    if (FRequest.KeywordNrs) {
        // Candidates of a number set: by title, and for equal titles the later in the set first.
        std::sort(
            FCandidates.begin(), FCandidates.end(), [](const TCandidate& a, const TCandidate& b) {
                // With rank 2 at places 0 and 5 and rank 1 at place 3, the order of places is 3,
                // 5, 0.
                return a.Rank != b.Rank ? a.Rank < b.Rank : a.Place > b.Place;
            });
        FResult.Kept.reserve(FCandidates.size());
        for (const TCandidate& candidate : FCandidates)
            FResult.Kept.push_back(candidate.Index);
        FCandidates.clear();
    } else {
        const TSemioSearchOrder& order = FSource.SearchOrder();
        // Walking the finished title order and picking the flagged entries gives sorted hits
        // without sorting them.
        for (int position = 0; position < order.Count(); ++position)
            if (const int index = order.IndexAt(position); FFound[std::size_t(index)])
                FResult.Kept.push_back(index);
        FFound.clear();
    }
    SelectSemioSearchPage(FSource, FResult, FRequest.Page);
    FDone = true;
}

TSemioSearchResult TSemioSearchRun::TakeResult()
{
    // The result is moved out, so take it once, after Step has returned true.
    return std::move(FResult);
}

TSemioSearchResult RunSemioSearch(
    const ISemioSearchSource& source, const TSemioSearchRequest& request)
{
    TSemioSearchRun run(source, request);
    // The deadline never expires, so this single step runs to the end.
    run.Step(QDeadlineTimer(QDeadlineTimer::Forever));
    return run.TakeResult();
}

void SelectSemioSearchPage(const ISemioSearchSource& source, TSemioSearchResult& result, int page)
{
    result.Found = int(result.Kept.size());
    // A started page counts as a page: if SemiosPerPage were 50, 101 hits would make 3 pages.
    result.PageCount = result.Found / SemiosPerPage + (result.Found % SemiosPerPage > 0 ? 1 : 0);
    result.Page = page;
    // A page past the end falls back to the first one, for instance when a narrower search leaves
    // fewer pages.
    if (result.Page >= result.PageCount && result.PageCount > 0)
        result.Page = 0;
    if (result.Page < 0)
        result.Page = 0;
    const int first = result.Page * SemiosPerPage;
    const int last = std::min(first + SemiosPerPage, result.Found);
    const int count = source.Count();
    result.Listed.clear();
    for (int i = first; i < last; ++i) {
        const int index = result.Kept[std::size_t(i)];
        // The catalogue may have shrunk since the hits were collected, hence the bound. Hits
        // without a file still count in Found, and their places on the page are not filled from
        // the next one.
        if (index < count && source.FileExists(index))
            result.Listed.push_back(index);
    }

    result.HiddenText = HiddenText(result.ShowHidden, result.HiddenCount);
    // The upper number follows what is really listed: if SemiosPerPage were 50, the second page of
    // 120 hits with 3 files missing would read "showing 51 to 97".
    if (result.Found == 1)
        result.ResultText = _("One Semio found.") + u' ' + result.HiddenText;
    else if (result.Found > 1)
        result.ResultText = Delphi::Format(_("Semios found: %d showing %d to %d."),
                                { result.Found, first + 1, first + int(result.Listed.size()) })
            + u' ' + result.HiddenText;
    else if (result.Favourites)
        result.ResultText = _(
            "You can add semios to the favourites by using the \"Edit Favourites\" options in the "
            "semiolist and semiosheets.");
    else
        result.ResultText = _("No Semios found.") + u' ' + result.HiddenText;
}
