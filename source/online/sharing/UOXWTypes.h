#pragma once

// The records of the sheet-sharing service: what a search asks for, the tags the service
// keeps per language, and the shared sheets it lists, with the orders a search can ask for.

#include "source/foundation/UDelphi.h"
#include "source/foundation/UGuoid.h"
#include "source/foundation/UIntegerArray.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

enum TOXWSearchOrder
{
    soLatest,
    soMostDownloaded,
    soCreator,
    soEmail
};

enum TOXWSemiosheetPrivacy
{
    ppPrivate,
    ppPublic
};

enum TOXWSemiosheetStatus
{
    psActive,
    psDeleted
};

// What a search asks for.
struct TOXWSearchInfo
{
    int Limit = 50;
    // Only sheets shared from this database; EmptyGuoid for all.
    TGuoidString DatabaseId;
    QString LanguageCode;
    QString SearchText;
    TOXWSearchOrder SearchOrder = soLatest;
    bool AllTagsRequired = false;
    bool AllWordsRequired = false;
    IIntegerArrayRef Tags = std::make_shared<TIntegerArray>();
    // Also private and deleted sheets: sent only by a developer build.
    bool IgnorePrivacy = false;
    bool IgnoreStatus = false;
};

// One tag of the service.
struct TOXWTag
{
    int Id = 0;
    QString LanguageCode;
    QString Text;
    int Count = 0; // sheets carrying it

    // The text without double quotes, single quotes, blanks and commas.
    [[nodiscard]] static QString MakeValid(const QString& text);
    // Not empty and unchanged by MakeValid.
    [[nodiscard]] static bool IsValidTag(const QString& text);
};

class TOXWTags : public std::vector<TOXWTag>
{
public:
    // The first tag with that number; nullptr when there is none.
    [[nodiscard]] const TOXWTag* GetId(int id) const;
    [[nodiscard]] int IndexOf(int id) const;
    // The texts in list order, joined by commas.
    [[nodiscard]] QString TagsAsString() const;
};

// One shared sheet as the service lists it.
struct TOXWSemiosheet
{
    TOXWSemiosheet() = default;
    TOXWSemiosheet(const TGuoidString& databaseId, int downloads, TDateTime uploadDate,
        const QString& description, const QString& languageCode, const QString& email,
        const QString& creator, const QString& previewImage, const QString& title,
        const TGuoidString& semiosheetId);

    TGuoidString DatabaseId;
    TGuoidString SemiosheetId;
    QString Email;
    QString LanguageCode;
    int Downloads = 0;
    QString Creator;
    QString Title;
    TOXWSemiosheetPrivacy Privacy = ppPublic;
    QString PreviewImage; // Base64 text of a PNG picture
    TOXWSemiosheetStatus Status = psActive;
    QString Description;
    TDateTime UploadDate = 0;
    IIntegerArrayRef Tags = std::make_shared<TIntegerArray>();
    QString TagsAsString;
};

using TOXWSemiosheetList = std::vector<std::unique_ptr<TOXWSemiosheet>>;

// Orders two sheets for a search order: the latest upload first, the most downloads first,
// creator or e-mail ascending without regard to case. Returns <0, 0 or >0.
class TOXWSemiosheetComparer
{
public:
    explicit TOXWSemiosheetComparer(TOXWSearchOrder order)
        : FOrder(order)
    { }
    [[nodiscard]] int Compare(const TOXWSemiosheet& a, const TOXWSemiosheet& b) const;

private:
    TOXWSearchOrder FOrder;
};

using TOXWSemiosheetCompare = std::function<int(const TOXWSemiosheet&, const TOXWSemiosheet&)>;
[[nodiscard]] TOXWSemiosheetCompare CreateSemiosheetComparer(TOXWSearchOrder order);
// Sorts the list with the comparer of the order (equal sheets keep their order).
void SortSemiosheets(TOXWSemiosheetList& list, TOXWSearchOrder order);

// The four translated search-order names in enumeration order (the list is cleared first).
void FillSearchOrderNames(QStringList& strings);
// The two translated privacy names.
void FillPrivacyNames(QStringList& strings);
// "Private" or "Public", untranslated.
[[nodiscard]] QString SemiosheetPrivacyName(TOXWSemiosheetPrivacy privacy);
// "Latest", "Most Downloaded", "Creator" or "Email", untranslated.
[[nodiscard]] QString SearchOrderName(TOXWSearchOrder order);
