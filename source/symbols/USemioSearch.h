#pragma once

// The search behind the semio browser: the name pattern built from the typed text, matched
// with PCRE2 in Unicode mode (so word boundaries and case folding work in every script), the
// candidates filtered, sorted by title and cut into pages of 500, and the texts of the result
// label.
//
// The catalogue is reached through ISemioSearchSource, so the search runs on the program's
// semio catalogue and on fixtures alike.

#include "source/foundation/UIntegerArray.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

// How the typed name is matched.
enum TFilterType
{
    ftWords = 0,          // "One of these words"
    ftWholeWordsOnly = 1, // "Only whole words"
    ftLiteral = 2,        // "Literal text"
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

class ISemioSearchSource
{
public:
    virtual ~ISemioSearchSource() = default;
    [[nodiscard]] virtual int Count() const = 0;
    [[nodiscard]] virtual TSemioSearchEntry Entry(int index) const = 0;
    // -1 when the number is not in the catalogue.
    [[nodiscard]] virtual int IndexOfId(std::int32_t nr) const = 0;
    [[nodiscard]] virtual bool FileExists(int index) const = 0;
    // The full path of the entry's picture, for thumbnails; empty when there is none.
    [[nodiscard]] virtual QString ImageFileName(int /*index*/) const { return QString(); }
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

    // True when the pattern matches anywhere in the text.
    [[nodiscard]] bool Matches(const QString& text) const;

private:
    struct TData;
    std::unique_ptr<TData> FData;
};

// The outcome of one search.
struct TSemioSearchResult
{
    int Found = 0;            // entries that passed the filters (c)
    int HiddenCount = 0;      // candidates with HidePic
    int Page = 0;             // the page shown (0-based), after the fall-back to page 0
    int PageCount = 0;
    std::vector<int> Listed;  // catalogue indexes listed on the page, existing files only
    QString HiddenText;
    QString ResultText;
};

struct TSemioSearchRequest
{
    QString FilterName;
    IIntegerArrayRef KeywordNrs;  // nullptr: every catalogue entry
    TFilterType FilterType = ftWords;
    bool ShowHidden = false;
    int Page = 0;
    bool Favourites = false;      // the favourites window's empty-list text
};

// Filters, sorts by title (case-insensitive, locale-aware; an entry goes before earlier ones
// with an equal title) and cuts out the page. A page beyond the last falls back to page 0.
[[nodiscard]] TSemioSearchResult RunSemioSearch(const ISemioSearchSource& source, const TSemioSearchRequest& request);

// The number set of a search from the set filter and the category filter (either may be
// nullptr for "no filter").
[[nodiscard]] IIntegerArrayRef CombineSemioFilters(const IIntegerArrayRef& setFilter,
                                                   const IIntegerArrayRef& categoryFilter);
