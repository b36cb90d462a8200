/*
 * Edits a package of user or network semios in memory and hands it to the catalogue only on Save.
 * Load fills the package from its setting, AddFolder appends new pictures with free numbers, and
 * the row methods rewrite or delete single items. Names and categories live inside each item's
 * translation string, so an edit unpacks that string, changes the "user" entry and packs it again.
 * FTranslationString is the shared work buffer for this and holds no lasting state, while the
 * const getters use a local one instead.
 */
#include "source/symbols/UUserSemios.h"

#include "platform/base/UException.h"
#include "platform/graphics/ExifMetadata.h"
#include "platform/i18n/Gettext.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/UFileLookup.h"
#include "source/foundation/UTempActions.h"
#include "source/foundation/graphics/UBitmap32Utils.h"
#include "source/symbols/UImportUserSemios.h"
#include "source/symbols/UKeywords.h"
#include "source/symbols/USemios.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace {

const QString UserLanguage = QStringLiteral("user");

// The closing slash makes the result usable as a prefix: "D:/Semios/" does not match a file in
// "D:/Semios2/", which "D:/Semios" would.
QString CleanFolder(const QString& folder)
{
    QString result = QDir::cleanPath(QDir::fromNativeSeparators(folder));
    if (!result.endsWith(u'/'))
        result += u'/';
    return result;
}

// The context's catalogue takes precedence over the global one. Callers get a valid reference or
// an exception, so they need no null check.
TSemios& CatalogueOf(const TUserSemiosContext& context)
{
    TSemios* semios = context.Semios ? context.Semios : GlobalSemios();
    if (!semios)
        throw Exception(_("The symbol library is not loaded."));
    return *semios;
}

} // namespace

TUserSemiosModel::TUserSemiosModel(const TUserSemiosContext& context, bool networkSymbols)
    : FContext(context)
    , FNetworkSymbols(networkSymbols)
{
    Clear();
}

QString TUserSemiosModel::SettingName() const
{
    return FNetworkSymbols ? QStringLiteral("SemioPackageNetwork")
                           : QStringLiteral("SemioPackageUser");
}

// An Exception while loading counts as a failed load and is not passed on. An inactive package is
// also replaced by an empty one, and a loaded package without a version gets the default.
void TUserSemiosModel::Load()
{
    bool loaded = false;
    try {
        loaded = FPackage.Load(psSetting, SettingName(), FNetworkSymbols, FContext.Store);
    } catch (const Exception&) {
        loaded = false;
    }
    if (!loaded || !FPackage.Active())
        Clear();
    else if (FPackage.GetPackageVersion().isEmpty())
        FPackage.SetPackageVersion(QStringLiteral("1.0.0.0"));
}

void TUserSemiosModel::Clear()
{
    FPackage.Clear();
    FPackage.SetPackageVersion(QStringLiteral("1.0.0.0"));
}

// Leaves the row's translations in FTranslationString, where they stay until the next ReadItem or
// AddFolder overwrites them.
void TUserSemiosModel::ReadItem(int row)
{
    std::int32_t nr = 0;
    QString fileName;
    QString translations;
    FPackage.GetSemio(row, nr, fileName, translations);
    FTranslationString.SetAsString(translations);
}

void TUserSemiosModel::WriteItem(int row)
{
    FPackage.SetSemio(row, FTranslationString.AsString());
}

QString TUserSemiosModel::StoredFileName(int row) const
{
    return FPackage.Items().at(std::size_t(row)).FileName;
}

QString TUserSemiosModel::Name(int row) const
{
    TTranslationString translations;
    translations.SetAsString(FPackage.Items().at(std::size_t(row)).Translations);
    return translations.GetName(UserLanguage);
}

QStringList TUserSemiosModel::Categories(int row) const
{
    TTranslationString translations;
    translations.SetAsString(FPackage.Items().at(std::size_t(row)).Translations);
    return SplitTranslationCategories(translations.GetCategory(UserLanguage));
}

void TUserSemiosModel::SetItem(int row, const QString& name, const QStringList& categories)
{
    // Reading first fills the buffer with all of the row's translations, so that writing back
    // changes the "user" entry and keeps those of other languages.
    ReadItem(row);
    FTranslationString.SetName(UserLanguage, name);
    FTranslationString.SetCategory(UserLanguage, JoinTranslationCategories(categories));
    WriteItem(row);
}

QString TUserSemiosModel::ImageFile(int row) const
{
    const QString stored = StoredNameToPath(StoredFileName(row));
    // Even in portable mode a stored name can be absolute, because AddFolder shortens only files
    // below the user semio folder. Such a name is used as it is.
    if (FContext.Portable && QFileInfo(stored).isRelative())
        return CleanFolder(FContext.UserSemioDir) + stored;
    return stored;
}

TUserSemiosAddResult TUserSemiosModel::AddFolder(const QString& folder, int categoryGroup)
{
    TUserSemiosAddResult result;
    // Without an IsNetworkPath function every folder is refused in network mode, unless Developer
    // is set.
    if (FNetworkSymbols && !FContext.Developer
        && !(FContext.IsNetworkPath && FContext.IsNetworkPath(folder)))
        throw Exception(Delphi::Format(_("\"%s\" is not a network folder."), { folder }));
    // Only the administrator's folder itself is turned away here, compared without regard to case;
    // a folder below it passes this test.
    if (!FContext.AdminSemioDir.isEmpty()
        && CleanFolder(folder).compare(CleanFolder(FContext.AdminSemioDir), Qt::CaseInsensitive)
            == 0) {
        result.LibraryFolder = true;
        return result;
    }
    const auto wait = CreateWaitCursor();
    TSemios& semios = CatalogueOf(FContext);
    const QString groupCategory = categoryGroup > 0
        ? Delphi::Format(QStringLiteral("Category Group %d"), { categoryGroup })
        : QString();
    const QString root = CleanFolder(QFileInfo(folder).absoluteFilePath());
    const QString userDir = CleanFolder(FContext.UserSemioDir);
    const QStringList files = ListNewPictureFiles(root, UserSemioImageExtensions, semios);
    result.Found = int(files.size());

    // Both sets start with the package's own items, including those added since the last Save, and
    // grow with each new picture. This keeps numbers and stored names unique within the package.
    QSet<std::int32_t> usedNumbers;
    QSet<QString> usedNames;
    for (const TSemioPackageItem& item : FPackage.Items()) {
        usedNumbers.insert(item.Nr);
        usedNames.insert(item.FileName);
    }
    // The catalogue is asked once and the loop counts on from there. If it gives 500 while the
    // package already uses 500 and 501, the first picture gets 502 and the next 503; a skipped
    // file uses up no number.
    std::int32_t number = semios.NewUserId();
    for (const QString& file : files) {
        QString stored = file;
        // With the user folder "D:/Semios/", the file "D:/Semios/animals/cat.png" is stored as
        // "animals/cat.png". ImageFile puts the folder back in front.
        if (FContext.Portable && file.startsWith(userDir, Qt::CaseInsensitive))
            stored = file.mid(userDir.size());
        // A name the package cannot keep would vanish when it is read again.
        if (usedNames.contains(stored) || !SemioPackageKeepsFileName(stored))
            continue;
        while (usedNumbers.contains(number))
            ++number;
        // The buffer still holds the previous picture's or row's translations, which would
        // otherwise leak into this item.
        FTranslationString.Clear();
        FTranslationString.SetName(UserLanguage, QString());
        QStringList categories;
        if (IsPhotoFile(file)) {
            // completeBaseName cuts only the last extension, so "my.dog.jpg" gives "my.dog" before
            // cleaning. Pictures that are not photos keep an empty name.
            FTranslationString.SetName(
                UserLanguage, CleanSemioText(QFileInfo(file).completeBaseName()));
            try {
                const QString subject = CleanSemioText(ReadExifWindowsSubject(file));
                if (!subject.isEmpty())
                    categories << UserSemiosKeywordName(FNetworkSymbols) + u'/' + subject;
            } catch (const Exception&) {
                // unreadable metadata: the photo keeps its name only
            }
        }
        if (!groupCategory.isEmpty())
            categories << groupCategory;
        FTranslationString.SetCategory(UserLanguage, JoinTranslationCategories(categories));
        FPackage.AddSemio(number, stored, FTranslationString.AsString(), true);
        usedNumbers.insert(number);
        usedNames.insert(stored);
        ++result.Added;
    }
    return result;
}

void TUserSemiosModel::DeleteRows(QList<int> rows)
{
    // Working from the highest row down keeps the remaining indexes valid. Repeats must go first:
    // with 2, 2 and 5, a second deletion of 2 would remove the row that had moved up into its
    // place.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        FPackage.Delete(*it);
}

void TUserSemiosModel::AddCategory(const QList<int>& rows, const QString& category)
{
    if (category.isEmpty())
        return;
    for (int row : rows) {
        QStringList categories = Categories(row);
        // The comparison is exact and case-sensitive, so a row can hold two spellings of one
        // category.
        if (categories.contains(category))
            continue;
        categories << category;
        SetItem(row, Name(row), categories);
    }
}

void TUserSemiosModel::RemoveCategory(const QList<int>& rows, const QString& category)
{
    for (int row : rows) {
        QStringList categories = Categories(row);
        // Rows that do not list the category are not rewritten.
        if (categories.removeAll(category) > 0)
            SetItem(row, Name(row), categories);
    }
}

QStringList TUserSemiosModel::CategoriesOf(const QList<int>& rows) const
{
    QStringList result;
    for (int row : rows)
        result << Categories(row);
    result.removeDuplicates();
    result.sort();
    return result;
}

QStringList TUserSemiosModel::UnreadableFiles() const
{
    QStringList result;
    for (int row = 0; row < Count(); ++row) {
        const QString file = ImageFile(row);
        if (!LoadImageFileToSquareBitmap32(file, 100, false))
            result << file;
    }
    return result;
}

void TUserSemiosModel::Save()
{
    // CatalogueOf is evaluated before the call, so without a catalogue it throws before anything
    // is stored. The catalogue's folder is changed only once storing and applying have succeeded,
    // and an empty setting leaves it alone.
    StoreAndApplyUserPackage(
        FPackage, FNetworkSymbols, FContext.Store, FContext.KeyWords, CatalogueOf(FContext));
    if (!FContext.UserSemioDir.isEmpty())
        SemioCatalogueContext().UserSemioDir = FContext.UserSemioDir;
}
