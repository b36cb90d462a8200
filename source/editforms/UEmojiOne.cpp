/*
 * Builds the emoji list from an archive's JSON catalogue and serves SVG pictures out of that
 * archive by list index. Read opens the archive and passes the catalogue bytes to ReadCatalogue,
 * which names, categorises and sorts the entries before choosing category icons. GetStream then
 * goes from list index to file name to archive entry. An index is a position in the sorted list,
 * so it holds only until the next load. FZipLock covers just the open archive and its entry index;
 * the lists, path and licence are read without it, so loading must not overlap with lookups on
 * other threads.
 */
#include "source/editforms/UEmojiOne.h"

#include "platform/archive/ZipArchive.h"
#include "platform/base/UException.h"
#include "source/sheets/output/UUtilsSemio.h"

#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSet>
#include <QStringList>
#include <QtDebug>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// Catalogue entries without a display order follow all ordered ones, in file order.
constexpr int UnorderedBase = 1000000;

// Shared by the kept names, the "people" icon and the fallback in GetCategoryStream, so that all
// three refer to the same short name.
const QString SlightSmile = u":slight_smile:"_s;

// The catalogue's groups as the program's categories; an empty category leaves the entry out.
QString CategoryOfGroup(const QString& group, const QString& subgroup)
{
    static const QHash<QString, QString> categories {
        { u"smileys-emotion"_s, u"people"_s },
        { u"people-body"_s, u"people"_s },
        { u"animals-nature"_s, u"nature"_s },
        { u"food-drink"_s, u"food"_s },
        { u"activities"_s, u"activity"_s },
        { u"travel-places"_s, u"travel"_s },
        { u"objects"_s, u"objects"_s },
        { u"symbols"_s, u"symbols"_s },
        { u"flags"_s, u"flags"_s },
        // The set's own additions are listed with the objects.
        { u"extras-openmoji"_s, u"objects"_s },
        { u"extras-unicode"_s, u"objects"_s },
        // Skin tones and hair styles are parts of other emoji, not pictures of their own.
        { u"component"_s, QString() },
    };
    // Tested before the group table, since the subgroup overrides whatever category its group
    // would give.
    if (subgroup == u"regional-indicator")
        return u"regional"_s;
    const auto found = categories.constFind(group);
    // An unlisted group becomes a category under its own name, so its emoji still appear. An entry
    // with no group at all yields an empty category and is left out.
    return found == categories.constEnd() ? group : *found;
}

// The names stored sheets use for emoji whose annotation reads differently.
const QHash<QString, QString>& KeptShortNames()
{
    static const QHash<QString, QString> names {
        { u"1F642"_s, SlightSmile },
        { u"2692"_s, u":hammer_pick:"_s },
        { u"1F30D"_s, u":earth_africa:"_s },
    };
    return names;
}

// Tries the kept names first, then the flag code, then the annotation. The result need not be
// unique; ReadCatalogue settles clashes.
QString ShortNameOf(const QString& hexcode, const QString& annotation, const QString& subgroup)
{
    if (const auto kept = KeptShortNames().constFind(hexcode); kept != KeptShortNames().constEnd())
        return *kept;
    if (subgroup == u"country-flag") {
        // Two regional indicator symbols spell the region code.
        const QStringList parts = hexcode.split(u'-');
        // "1F1F3-1F1F1" gives offsets 13 and 11 from 1F1E6, so the code is "nl" and the name
        // ":flag_nl:". Parts that are not regional indicators add nothing.
        QString code;
        for (const QString& part : parts) {
            bool ok = false;
            const uint codePoint = part.toUInt(&ok, 16);
            if (ok && codePoint >= 0x1F1E6 && codePoint <= 0x1F1FF)
                code += QChar(u'a' + (codePoint - 0x1F1E6));
        }
        // Any other number of letters is no region code, and the name then comes from the
        // annotation.
        if (code.size() == 2)
            return u":flag_"_s + code + u':';
    }
    QString name;
    // A run of other characters is only remembered here and written as one '_' when the next
    // letter or digit arrives, so leading and trailing runs leave no '_'. "Mrs. Claus" becomes
    // ":mrs_claus:".
    bool gap = false;
    for (const QChar c : annotation.toLower()) {
        if (c.isLetterOrNumber()) {
            if (gap && !name.isEmpty())
                name += u'_';
            name += c;
            gap = false;
        } else {
            gap = true;
        }
    }
    return u':' + name + u':';
}

// The icon of each category by short name.
const QHash<QString, QString>& CategoryIcons()
{
    // These must match names that ShortNameOf produces, or the category ends up without an icon.
    // The lookup covers the whole list, so an icon may belong to another category.
    static const QHash<QString, QString> icons {
        { u"people"_s, SlightSmile },
        { u"activity"_s, u":hammer_pick:"_s },
        { u"flags"_s, u":flag_nl:"_s },
        { u"food"_s, u":bread:"_s },
        { u"nature"_s, u":earth_africa:"_s },
        { u"objects"_s, u":orange_book:"_s },
        { u"regional"_s, u":regional_indicator_a:"_s },
        { u"symbols"_s, u":cinema:"_s },
        { u"travel"_s, u":airplane:"_s },
    };
    return icons;
}

} // namespace

// Constructor and destructor are defined here because FEmojiZip needs the complete ZipReader type,
// which the header only forward-declares.
TEmojiOne::TEmojiOne() = default;
TEmojiOne::~TEmojiOne() = default;

void TEmojiOne::Clear()
{
    FEmojis.clear();
    FCategories.clear();
    FZipFile.clear();
    FLicence.clear();
    // Archive and entry index are dropped under one lock, so GetStream cannot pair an index with
    // the wrong archive.
    const std::lock_guard lock(FZipLock);
    FEmojiZip.reset();
    FEntryIndex.clear();
}

void TEmojiOne::Read(const QString& zipFile)
{
    // Clearing first means a failed read leaves no emoji from the previous archive behind.
    Clear();
    QByteArray json;
    if (QFileInfo::exists(zipFile)) {
        try {
            auto zip = std::make_unique<ox::archive::ZipReader>(zipFile);
            const int entry = zip->IndexOf(QString::fromLatin1(EmojiCatalogueName));
            if (entry < 0)
                qWarning().noquote() << "The emoji archive" << zipFile << "has no catalogue";
            else
                json = zip->ExtractToBytes(entry);
            const int licence = zip->IndexOf(QString::fromLatin1(EmojiLicenceName));
            // A licence is a few lines; a huge entry is no licence text.
            if (licence >= 0 && zip->Entries()[std::size_t(licence)].Size <= 64u * 1024u)
                FLicence = QString::fromUtf8(zip->ExtractToBytes(licence));
            // Maps names to entry numbers once, so GetStream needs no search through the archive.
            // When a name occurs twice, the later entry wins.
            QHash<QString, int> entries;
            for (int i = 0; i < int(zip->Entries().size()); ++i)
                entries.insert(zip->Entries()[std::size_t(i)].Name, i);
            // The lock is held only while the finished reader and its index are handed over, not
            // during the reading above.
            const std::lock_guard lock(FZipLock);
            FEmojiZip = std::move(zip);
            FEntryIndex = std::move(entries);
        } catch (const Exception& e) {
            qWarning().noquote() << "The emoji archive was not read:" << e.Message();
        }
    }
    // Also called with empty bytes when the archive is missing or has no catalogue, which gives
    // empty lists.
    ReadCatalogue(json);
    if (!FEmojis.empty())
        FZipFile = zipFile;
}

void TEmojiOne::ReadCatalogue(const QByteArray& json)
{
    FEmojis.clear();
    FCategories.clear();
    QJsonParseError error {};
    // Empty input skips the parser, so a missing catalogue is not also logged as a parse error. A
    // document that is not an array gives no entries below.
    const QJsonDocument document
        = json.isEmpty() ? QJsonDocument() : QJsonDocument::fromJson(json, &error);
    if (!json.isEmpty() && error.error != QJsonParseError::NoError)
        qWarning().noquote() << "The emoji catalogue does not parse:" << error.errorString();
    const QJsonArray entries = document.array();
    FEmojis.reserve(entries.size());
    QSet<QString> shortNames;
    QSet<QString> categories;
    int position = 0;
    for (const QJsonValue& value : entries) {
        // Counts skipped entries too, so that file order is kept: a fifth entry without an order
        // gets 1000005.
        ++position;
        const QJsonObject entry = value.toObject();
        const QString hexcode = entry.value(u"hexcode"_s).toString();
        const QString subgroup = entry.value(u"subgroups"_s).toString();
        const QString category = CategoryOfGroup(entry.value(u"group"_s).toString(), subgroup);
        if (hexcode.isEmpty() || category.isEmpty())
            continue;
        TEmoji emoji;
        emoji.Unicode = hexcode;
        emoji.Name = entry.value(u"annotation"_s).toString();
        emoji.ShortName = ShortNameOf(hexcode, emoji.Name, subgroup);
        // Names are claimed in file order, before sorting. A second ":grinning_face:" with hexcode
        // 1F600 loses its closing colon and becomes ":grinning_face_1f600:".
        if (shortNames.contains(emoji.ShortName)) {
            emoji.ShortName.chop(1);
            emoji.ShortName += u'_' + hexcode.toLower() + u':';
        }
        shortNames.insert(emoji.ShortName);
        emoji.Category = category;
        const QJsonValue order = entry.value(u"order"_s);
        emoji.Order = order.isDouble() ? order.toInt() : UnorderedBase + position;
        categories.insert(category);
        FEmojis.push_back(std::move(emoji));
    }
    // Has to follow the naming, because equal orders are decided by short name, and precede the
    // icon choice, because icons are stored as positions in this list.
    std::stable_sort(FEmojis.begin(), FEmojis.end(), [](const TEmoji& a, const TEmoji& b) {
        if (a.Order != b.Order)
            return a.Order < b.Order;
        return a.ShortName.compare(b.ShortName, Qt::CaseInsensitive) < 0;
    });
    QStringList names(categories.begin(), categories.end());
    names.sort();
    for (const QString& name : names)
        FCategories.push_back({ name, -1 });
    AssignCategoryIcons();
}

void TEmojiOne::AssignCategoryIcons()
{
    for (TEmojiCategory& category : FCategories) {
        const auto icon = CategoryIcons().constFind(category.Name);
        if (icon != CategoryIcons().constEnd()) {
            // Stays -1 when the catalogue lacks the icon emoji; GetStream then returns no picture.
            category.IconIndex = IndexOfShortName(*icon);
            continue;
        }
        // A category the program does not know yet shows its first emoji.
        qInfo().noquote() << "Emoji category without an icon:" << category.Name;
        // The list is already sorted, so this finds the category's first emoji in display order.
        const auto first = std::find_if(FEmojis.begin(), FEmojis.end(),
            [&category](const TEmoji& emoji) { return emoji.Category == category.Name; });
        category.IconIndex = first == FEmojis.end() ? -1 : int(first - FEmojis.begin());
    }
}

int TEmojiOne::Count() const
{
    return int(FEmojis.size());
}

TEmoji TEmojiOne::GetItem(int index) const
{
    if (index < 0 || index >= Count())
        return {};
    return FEmojis[std::size_t(index)];
}

int TEmojiOne::IndexOfShortName(const QString& shortName) const
{
    const auto found = std::find_if(FEmojis.begin(), FEmojis.end(),
        [&shortName](const TEmoji& emoji) { return emoji.ShortName == shortName; });
    return found == FEmojis.end() ? -1 : int(found - FEmojis.begin());
}

QString TEmojiOne::GetFilename(int index) const
{
    if (index < 0 || index >= Count())
        return {};
    // Uses the hexcode exactly as the catalogue spells it; the entry lookup is case-sensitive, so
    // the archive's file names must match in case.
    return FEmojis[std::size_t(index)].Unicode + u".svg"_s;
}

QByteArray TEmojiOne::GetStream(int index) const
{
    const QString fileName = GetFilename(index);
    if (fileName.isEmpty())
        return {};
    // Held through the extraction as well, because all threads share one reader; pictures are
    // therefore extracted one at a time.
    const std::lock_guard lock(FZipLock);
    if (!FEmojiZip)
        return {};
    const int entry = FEntryIndex.value(fileName, -1);
    if (entry < 0)
        return {};
    // A damaged entry costs only its own picture: the failure is logged and the caller gets empty
    // bytes.
    try {
        return FEmojiZip->ExtractToBytes(entry);
    } catch (const Exception& e) {
        qWarning().noquote() << "Emoji" << fileName << "was not read:" << e.Message();
        return {};
    }
}

QByteArray TEmojiOne::GetCategoryStream(const QString& category) const
{
    const auto found = std::find_if(FCategories.begin(), FCategories.end(),
        [&category](const TEmojiCategory& c) { return c.Name == category; });
    // Only an unknown category falls back to the smile; a known one whose IconIndex is -1 gives
    // empty bytes.
    return GetStream(found == FCategories.end() ? IndexOfShortName(SlightSmile) : found->IconIndex);
}

TEmojiOne& EmojiOneInstance()
{
    // Created on the first call and kept until the program ends, so the reference captured by the
    // renderer's callback stays valid.
    static TEmojiOne instance;
    return instance;
}

void InstallEmojiCatalogue(const QString& emojiDir)
{
    TEmojiOne& catalogue = EmojiOneInstance();
    catalogue.Read(emojiDir + QString::fromLatin1(EmojiArchiveName));
    SemioRenderServices().EmojiSvg = [&catalogue](const QString& shortName) {
        const int index = catalogue.IndexOfShortName(shortName);
        // With an empty catalogue index 0 is out of range too, and GetStream returns empty bytes.
        return catalogue.GetStream(index < 0 ? 0 : index);
    };
}
