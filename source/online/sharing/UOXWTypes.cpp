/*
 * Cleans and joins tag texts, finds tags by number, orders sheets and names the enumeration
 * values. The comparer function and the sort both go through TOXWSemiosheetComparer::Compare, so
 * each order is defined in one place. The name tables are read by position; the Fill functions
 * translate the entries, while the single-name functions return the English source text.
 */
#include "source/online/sharing/UOXWTypes.h"

#include "platform/i18n/Gettext.h"

#include <algorithm>

namespace {

// The positions must match TOXWSearchOrder, since SearchOrderName uses the enumeration value as
// the index.
constexpr const char* SearchOrderNames[]
    = { N_("Latest"), N_("Most Downloaded"), N_("Creator"), N_("Email") };
constexpr const char* PrivacyNames[] = { N_("Private"), N_("Public") };

// Keeps differences below one: dates a quarter of a day apart give 1 or -1, where a cast to int
// would give 0.
int Sign(double d)
{
    return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

} // namespace

// ---- TOXWTag --------------------------------------------------------------------------------

QString TOXWTag::MakeValid(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (c != u'"' && c != u'\'' && c != u' ' && c != u',')
            out += c;
    return out;
}

bool TOXWTag::IsValidTag(const QString& text)
{
    // "new tag" is refused because MakeValid turns it into "newtag".
    return !text.isEmpty() && MakeValid(text) == text;
}

// ---- TOXWTags -------------------------------------------------------------------------------

const TOXWTag* TOXWTags::GetId(int id) const
{
    const int i = IndexOf(id);
    // The pointer goes into the vector itself, so it is lost once the list grows.
    return i < 0 ? nullptr : &(*this)[std::size_t(i)];
}

int TOXWTags::IndexOf(int id) const
{
    for (std::size_t i = 0; i < size(); ++i)
        if ((*this)[i].Id == id)
            return int(i);
    return -1;
}

QString TOXWTags::TagsAsString() const
{
    QStringList texts;
    for (const TOXWTag& tag : *this)
        texts.append(tag.Text);
    return texts.join(u',');
}

// ---- TOXWSemiosheet -------------------------------------------------------------------------

TOXWSemiosheet::TOXWSemiosheet(const TGuoidString& databaseId, int downloads, TDateTime uploadDate,
    const QString& description, const QString& languageCode, const QString& email,
    const QString& creator, const QString& previewImage, const QString& title,
    const TGuoidString& semiosheetId)
    : DatabaseId(databaseId)
    , SemiosheetId(semiosheetId)
    , Email(email)
    , LanguageCode(languageCode)
    , Downloads(downloads)
    , Creator(creator)
    , Title(title)
    , PreviewImage(previewImage)
    , Description(description)
    , UploadDate(uploadDate)
{ }

// ---- ordering -------------------------------------------------------------------------------

int TOXWSemiosheetComparer::Compare(const TOXWSemiosheet& a, const TOXWSemiosheet& b) const
{
    switch (FOrder) {
    case soLatest:
        return Sign(b.UploadDate - a.UploadDate);
    case soMostDownloaded:
        // The larger count comes first: 10 against 30 gives Sign(20) = 1, so a goes after b.
        // Doubles keep the difference from overflowing int.
        return Sign(double(b.Downloads) - double(a.Downloads));
    case soCreator:
        return a.Creator.compare(b.Creator, Qt::CaseInsensitive);
    case soEmail:
        return a.Email.compare(b.Email, Qt::CaseInsensitive);
    }
    // A value outside the enumeration makes all sheets equal, and the stable sort then leaves the
    // list as it was.
    return 0;
}

TOXWSemiosheetCompare CreateSemiosheetComparer(TOXWSearchOrder order)
{
    // Captured by value, because the returned function outlives this call.
    return [comparer = TOXWSemiosheetComparer(order)](
               const TOXWSemiosheet& a, const TOXWSemiosheet& b) { return comparer.Compare(a, b); };
}

void SortSemiosheets(TOXWSemiosheetList& list, TOXWSearchOrder order)
{
    const TOXWSemiosheetComparer comparer(order);
    // The list must hold no null pointers, as both sides are dereferenced.
    std::stable_sort(list.begin(), list.end(),
        [&comparer](const auto& a, const auto& b) { return comparer.Compare(*a, *b) < 0; });
}

// ---- names ----------------------------------------------------------------------------------

void FillSearchOrderNames(QStringList& strings)
{
    strings.clear();
    for (const char* name : SearchOrderNames)
        strings.append(_(name));
}

void FillPrivacyNames(QStringList& strings)
{
    strings.clear();
    for (const char* name : PrivacyNames)
        strings.append(_(name));
}

QString SemiosheetPrivacyName(TOXWSemiosheetPrivacy privacy)
{
    return QString::fromLatin1(PrivacyNames[privacy == ppPrivate ? 0 : 1]);
}

QString SearchOrderName(TOXWSearchOrder order)
{
    // An order out of range is clamped to the table: 7 gives index 3, "Email".
    const int i = std::clamp(int(order), 0, int(std::size(SearchOrderNames)) - 1);
    return QString::fromLatin1(SearchOrderNames[i]);
}
