#include "source/symbols/USemioSearch.h"

#include "platform/i18n/Gettext.h"
#include "source/foundation/UDelphi.h"
#include "platform/base/UException.h"

#include <QCollator>

#include <algorithm>

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

QString BuildSemioNamePattern(const QString& strFilterName, TFilterType filtertype)
{
    if (strFilterName.isEmpty())
        return QString();
    QString text = strFilterName;
    text.replace(u'\\', QStringLiteral("\\\\"));
    text.replace(u'?', QStringLiteral("\\?"));
    text.replace(u'*', QStringLiteral("\\*"));
    if (filtertype == ftLiteral)
        return text;
    text.replace(QStringLiteral("  "), QStringLiteral(" "));
    text.replace(u' ', u'|');
    if (filtertype == ftWholeWordsOnly)
    {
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
    FData->Code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.utf16()), PCRE2_SIZE(pattern.size()),
                                PCRE2_UTF | PCRE2_UCP | PCRE2_CASELESS, &errorCode, &errorOffset, nullptr);
    if (FData->Code == nullptr)
    {
        PCRE2_UCHAR buffer[256];
        const int length = pcre2_get_error_message(errorCode, buffer, sizeof(buffer) / sizeof(buffer[0]));
        const QString message = QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer), std::max(length, 0));
        throw Exception(QStringLiteral("%1 at offset %2").arg(message).arg(qulonglong(errorOffset)));
    }
    // Matched against every candidate of a search: worth compiling to machine code. Without
    // JIT support the interpreter is used.
    pcre2_jit_compile(FData->Code, PCRE2_JIT_COMPLETE);
    FData->MatchData = pcre2_match_data_create_from_pattern(FData->Code, nullptr);
}

TSemioNameMatcher::~TSemioNameMatcher() = default;

bool TSemioNameMatcher::Matches(const QString& text) const
{
    // Search texts come from catalogue files; a lone surrogate must not make the match fail
    // with an error, so the UTF check is left on and an error counts as no match.
    const int rc = pcre2_match(FData->Code, reinterpret_cast<PCRE2_SPTR>(text.utf16()), PCRE2_SIZE(text.size()), 0, 0,
                               FData->MatchData, nullptr);
    return rc >= 0;
}

IIntegerArrayRef CombineSemioFilters(const IIntegerArrayRef& setFilter, const IIntegerArrayRef& categoryFilter)
{
    if (categoryFilter && setFilter)
        return categoryFilter->Operation_Intersection(*setFilter);
    if (categoryFilter)
        return categoryFilter;
    return setFilter;
}

namespace {

QString HiddenText(bool showHidden, int hiddenCount)
{
    if (showHidden || hiddenCount == 0)
        return _("No semios are hidden.");
    if (hiddenCount == 1)
        return _("One semio is hidden.");
    return Delphi::Format(_("%d semios are hidden."), {hiddenCount});
}

} // namespace

TSemioSearchResult RunSemioSearch(const ISemioSearchSource& source, const TSemioSearchRequest& request)
{
    TSemioSearchResult result;
    const QString pattern = BuildSemioNamePattern(request.FilterName, request.FilterType);
    std::unique_ptr<TSemioNameMatcher> matcher;
    if (!pattern.isEmpty())
        matcher = std::make_unique<TSemioNameMatcher>(pattern);

    struct TCandidate
    {
        int Index;
        QString Title;
    };
    std::vector<TCandidate> kept;
    auto consider = [&](int index) {
        const TSemioSearchEntry entry = source.Entry(index);
        if (entry.HidePic)
            ++result.HiddenCount;
        if (entry.HideCat || (entry.HidePic && !request.ShowHidden))
            return;
        if (matcher && !matcher->Matches(entry.SearchTitle))
            return;
        kept.push_back({index, entry.Title});
    };
    if (request.KeywordNrs)
    {
        const IIntegerArray& nrs = *request.KeywordNrs;
        for (int i = 0; i < nrs.GetCount(); ++i)
        {
            const int index = source.IndexOfId(nrs.GetItem(i));
            if (index >= 0)
                consider(index);
        }
    }
    else
    {
        for (int index = 0; index < source.Count(); ++index)
            consider(index);
    }

    // Equal titles: the later candidate goes first.
    std::reverse(kept.begin(), kept.end());
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(kept.begin(), kept.end(), [&collator](const TCandidate& a, const TCandidate& b) {
        return collator.compare(a.Title, b.Title) < 0;
    });

    result.Found = int(kept.size());
    result.PageCount = result.Found / SemiosPerPage + (result.Found % SemiosPerPage > 0 ? 1 : 0);
    result.Page = request.Page;
    if (result.Page >= result.PageCount && result.PageCount > 0)
        result.Page = 0;
    if (result.Page < 0)
        result.Page = 0;
    const int first = result.Page * SemiosPerPage;
    const int last = std::min(first + SemiosPerPage, result.Found);
    for (int i = first; i < last; ++i)
        if (source.FileExists(kept[i].Index))
            result.Listed.push_back(kept[i].Index);

    result.HiddenText = HiddenText(request.ShowHidden, result.HiddenCount);
    if (result.Found == 1)
        result.ResultText = _("One Semio found.") + u' ' + result.HiddenText;
    else if (result.Found > 1)
        result.ResultText = Delphi::Format(_("Semios found: %d showing %d to %d."),
                                           {result.Found, first + 1, first + int(result.Listed.size())})
                            + u' ' + result.HiddenText;
    else if (request.Favourites)
        result.ResultText = _("You can add semios to the favourites by using the \"Edit Favourites\" options in the "
                              "semiolist and semiosheets.");
    else
        result.ResultText = _("No Semios found.") + u' ' + result.HiddenText;
    return result;
}
