#pragma once

// The search behind the semio browser: the name pattern built from the typed text, matched
// with PCRE2 in Unicode mode (so word boundaries and case folding work in every script), the
// candidates filtered in title order and cut into pages of 500, and the texts of the result
// label.
//
// The catalogue is reached through ISemioSearchSource, so the search runs on the program's
// semio catalogue and on fixtures alike. Each source keeps its entries in title order
// (TSemioSearchOrder), made from collation keys once and mended when titles change, so a
// keystroke filters that order instead of sorting its hits, and a page change only slices the
// kept result.

#include "source/foundation/UIntegerArray.h"

#include <QDeadlineTimer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// How the typed name is matched.
enum TFilterType
{
    ftWords = 0, // "One of these words"
    ftWholeWordsOnly = 1, // "Only whole words"
    ftLiteral = 2, // "Literal text"
};

inline constexpr int SemiosPerPage = 500;
// The sum of the flags of all fourteen symbol sets: no set filter at all.
inline constexpr std::int32_t AllSymbolSetsMask = 0xFFCF;
// Every one of the fourteen set flags is chosen (the settings' default holds them and more
// bits): the browser then filters on no set at all, so semios outside every set (the user's
// own, network semios and the shipped open library) are found too.
[[nodiscard]] constexpr bool AllSymbolSetsChosen(std::int32_t mask)
{
    return (mask & AllSymbolSetsMask) == AllSymbolSetsMask;
}

// What the search needs to know of a catalogue entry.
struct TSemioSearchEntry
{
    std::int32_t Nr = 0;
    QString Title;
    QString SearchTitle; // the title and the names in the user's search languages
    bool HidePic = false;
    bool HideCat = false;
};

class TSemioSearchOrder;

class ISemioSearchSource
{
public:
    ISemioSearchSource();
    virtual ~ISemioSearchSource();
    // A copy makes its own order.
    ISemioSearchSource(const ISemioSearchSource&);
    ISemioSearchSource& operator=(const ISemioSearchSource&);

    [[nodiscard]] virtual int Count() const = 0;
    [[nodiscard]] virtual TSemioSearchEntry Entry(int index) const = 0;
    // The entry as a list and the title order need it: its search text may be left empty,
    // where making that text costs.
    [[nodiscard]] virtual TSemioSearchEntry Listing(int index) const { return Entry(index); }
    [[nodiscard]] virtual QString SearchText(int index) const { return Entry(index).SearchTitle; }
    // -1 when the number is not in the catalogue.
    [[nodiscard]] virtual int IndexOfId(std::int32_t nr) const = 0;
    [[nodiscard]] virtual bool FileExists(int index) const = 0;
    // The full path of the entry's picture, for thumbnails; empty when there is none.
    [[nodiscard]] virtual QString ImageFileName(int /*index*/) const { return QString(); }
    // The entries in title order; a source that outlives its searchers (the catalogue) keeps
    // it beside its entries. The search mends it when titles have changed.
    [[nodiscard]] virtual TSemioSearchOrder& SearchOrder() const;

private:
    mutable std::unique_ptr<TSemioSearchOrder> FSearchOrder;
};

// The entries of a source sorted by title as the browser lists them: compared
// case-insensitively by the user's locale (QCollator), and among equal titles the later entry
// first. Made from one collation key per title; Refresh makes keys only for titles it has not
// seen (all of them after a change of the locale) and sorts again.
class TSemioSearchOrder
{
public:
    TSemioSearchOrder();
    ~TSemioSearchOrder();
    TSemioSearchOrder(const TSemioSearchOrder&) = delete;
    TSemioSearchOrder& operator=(const TSemioSearchOrder&) = delete;

    // Brings the order up to date with every title of the source.
    void Refresh(const ISemioSearchSource& source);
    // Takes the order other made (for instance on another thread); other gets this one's.
    void TakeOver(TSemioSearchOrder& other) noexcept;
    // Whether the order was made with this many entries, in the present locale.
    [[nodiscard]] bool Fits(const ISemioSearchSource& source) const;
    // Whether the entry's title is the one the order was made with.
    [[nodiscard]] bool Knows(int index, const QString& title) const;

    [[nodiscard]] int Count() const;
    // The catalogue index at a position of the order.
    [[nodiscard]] int IndexAt(int position) const;
    // Equal titles share a rank; ranks grow along the order.
    [[nodiscard]] int RankOf(int index) const;
    // The entry's search text, checked once for valid UTF-16 (so the matcher need not check
    // it on every keystroke); valid tells the outcome.
    [[nodiscard]] const QString& CheckedSearchText(
        int index, const QString& searchTitle, bool& valid);

private:
    struct TData;
    std::unique_ptr<TData> FData;
};

// The regular expression for a typed name: '\' doubled, '?' and '*' escaped; unless literal,
// each pair of blanks becomes one (one pass), every blank '|'; whole words wrap each
// alternative in \b...\b. Empty for an empty name.
[[nodiscard]] QString BuildSemioNamePattern(const QString& strFilterName, TFilterType filtertype);

// A compiled, case-insensitive Unicode pattern. An invalid pattern raises Exception with
// PCRE2's message and the offset.
class TSemioNameMatcher
{
public:
    explicit TSemioNameMatcher(const QString& pattern);
    ~TSemioNameMatcher();
    TSemioNameMatcher(const TSemioNameMatcher&) = delete;
    TSemioNameMatcher& operator=(const TSemioNameMatcher&) = delete;

    // True when the pattern matches anywhere in the text. A text that is no valid UTF-16 (a
    // lone surrogate) matches nothing.
    [[nodiscard]] bool Matches(const QString& text) const;
    // The same for a text known to be valid UTF-16, without checking it again.
    [[nodiscard]] bool MatchesValid(const QString& text) const;

private:
    struct TData;
    std::unique_ptr<TData> FData;
};

// The outcome of one search.
struct TSemioSearchResult
{
    int Found = 0; // entries that passed the filters (c)
    int HiddenCount = 0; // candidates with HidePic
    int Page = 0; // the page shown (0-based), after the fall-back to page 0
    int PageCount = 0;
    std::vector<int> Listed; // catalogue indexes listed on the page, existing files only
    QString HiddenText;
    QString ResultText;
    std::vector<int> Kept; // catalogue indexes of every found entry, in list order
    bool ShowHidden = false;
    bool Favourites = false;
};

struct TSemioSearchRequest
{
    QString FilterName;
    IIntegerArrayRef KeywordNrs; // nullptr: every catalogue entry
    TFilterType FilterType = ftWords;
    bool ShowHidden = false;
    int Page = 0;
    bool Favourites = false; // the favourites window's empty-list text
};

// One search, run in steps: a window scans a slice at a time and hears the next keystroke in
// between; a run that a newer search replaces is simply dropped. The pattern is compiled once,
// when the run is made (an invalid one raises Exception then).
class TSemioSearchRun
{
public:
    TSemioSearchRun(const ISemioSearchSource& source, const TSemioSearchRequest& request);
    ~TSemioSearchRun();
    TSemioSearchRun(const TSemioSearchRun&) = delete;
    TSemioSearchRun& operator=(const TSemioSearchRun&) = delete;

    // Scans on until every candidate is taken or the deadline has passed; true when done.
    bool Step(const QDeadlineTimer& deadline);
    [[nodiscard]] bool Done() const { return FDone; }
    // The result of a finished run, with the request's page.
    [[nodiscard]] TSemioSearchResult TakeResult();

private:
    void Restart();
    // Whether the candidate stays; nullopt when its title is not the one the order knows.
    std::optional<bool> Keep(int index);
    void Finish();

    struct TCandidate
    {
        int Rank;
        int Place;
        int Index;
    };
    const ISemioSearchSource& FSource;
    TSemioSearchRequest FRequest;
    std::unique_ptr<TSemioNameMatcher> FMatcher;
    int FNext = 0; // the next catalogue index, or place in the number set
    bool FCheckTitles = true;
    bool FDone = false;
    std::vector<TCandidate> FCandidates; // with a number set
    std::vector<char> FFound; // without one: by catalogue index
    TSemioSearchResult FResult;
};

// Filters in title order (case-insensitive, locale-aware; an entry goes before earlier ones
// with an equal title, with a number set: before the numbers earlier in the set) and cuts out
// the page. A page beyond the last falls back to page 0.
[[nodiscard]] TSemioSearchResult RunSemioSearch(
    const ISemioSearchSource& source, const TSemioSearchRequest& request);

// Shows another page of a kept result: the listed entries and the texts. A page beyond the
// last falls back to page 0.
void SelectSemioSearchPage(const ISemioSearchSource& source, TSemioSearchResult& result, int page);

// The number set of a search from the set filter and the category filter (either may be
// nullptr for "no filter").
[[nodiscard]] IIntegerArrayRef CombineSemioFilters(
    const IIntegerArrayRef& setFilter, const IIntegerArrayRef& categoryFilter);
