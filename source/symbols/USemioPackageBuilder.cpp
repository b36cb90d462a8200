/*
 * Edits one symbol package in memory and merges a stored package into the catalogue and categories
 * files. Open or Clear gives an active package, FindNewSemios fills it from the picture folder,
 * and the row edits unpack an item's translations text, change it and write it back. Nothing
 * reaches the setting before Save. MergeSemioPackage shares no state with the builder: it reads
 * the stored package, so edits not yet saved take no part in a merge.
 */
#include "source/symbols/USemioPackageBuilder.h"

#include "platform/base/UException.h"
#include "platform/i18n/Gettext.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/UFileLookup.h"
#include "source/foundation/UTempActions.h"
#include "source/symbols/UImportUserSemios.h"
#include "source/symbols/UKeywords.h"
#include "source/symbols/USemios.h"

#include <QDir>
#include <QFileInfo>
#include <QVariant>
#include <QSet>

#include <utility>

namespace {

const QString PackageSetting = QStringLiteral("SemioPackageFile");

} // namespace

TSemioPackageBuilder::TSemioPackageBuilder(
    ISemioSettingStore* store, QString semioListFile, QString semioDir)
    : FStore(store)
    , FSemioListFile(std::move(semioListFile))
    , FSemioDir(std::move(semioDir))
{ }

TSemioPackageBuilder::~TSemioPackageBuilder() = default;

void TSemioPackageBuilder::ReadSemioList()
{
    FSemioList = LoadSemioList(FSemioListFile, QString(), QString(), -1, nullptr, FVersion);
}

int TSemioPackageBuilder::SemioListCount() const
{
    return FSemioList ? FSemioList->Count() : 0;
}

void TSemioPackageBuilder::Open()
{
    // Without a stored package the builder becomes inactive, and FindNewSemios and Save then raise
    // until Clear or a successful Open.
    if (!FPackage.Load(psSetting, PackageSetting, false, FStore))
        FPackage.SetActive(false);
}

void TSemioPackageBuilder::Clear()
{
    FPackage.Clear();
}

const TSemioPackageItem& TSemioPackageBuilder::Item(int row) const
{
    // The access is range-checked: a row past the end, or a negative one (huge once unsigned),
    // throws std::out_of_range.
    return FPackage.Items().at(std::size_t(row));
}

QString TSemioPackageBuilder::Name(int row, const QString& language) const
{
    TTranslationString translations;
    translations.SetAsString(Item(row).Translations);
    return translations.GetName(language);
}

QString TSemioPackageBuilder::Categories(int row, const QString& language) const
{
    TTranslationString translations;
    translations.SetAsString(Item(row).Translations);
    return translations.GetCategory(language);
}

void TSemioPackageBuilder::SetItem(
    int row, const QString& language, const QString& name, const QString& categories)
{
    // The stored text is parsed first, so the names and categories of the other languages survive
    // the rewrite.
    TTranslationString translations;
    translations.SetAsString(Item(row).Translations);
    translations.SetName(language, name);
    translations.SetCategory(language, categories);
    FPackage.SetSemio(row, translations.AsString());
}

std::array<QString, 4> TSemioPackageBuilder::VersionParts() const
{
    const QStringList parts = FPackage.GetPackageVersion().split(u'.');
    if (parts.size() != 4)
        return { QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"),
            QStringLiteral("0") };
    return { parts[0], parts[1], parts[2], parts[3] };
}

void TSemioPackageBuilder::SetVersionParts(const std::array<QString, 4>& parts)
{
    QList<QVariant> numbers;
    for (const QString& part : parts) {
        bool ok = false;
        const int value = part.trimmed().toInt(&ok);
        numbers << (ok ? value : 0);
    }
    FPackage.SetPackageVersion(Delphi::Format(QStringLiteral("%d.%d.%d.%d"),
        { numbers[0].toInt(), numbers[1].toInt(), numbers[2].toInt(), numbers[3].toInt() }));
}

TPackageBuilderResult TSemioPackageBuilder::FindNewSemios(
    std::int32_t symbolSet, const QString& rawSetName, const QString& language)
{
    if (!FPackage.Active())
        throw Exception(_("Semio package is not active. Action is not allowed."));
    // The catalogue is read once and then kept; a later change of the file is seen after another
    // ReadSemioList.
    if (!FSemioList)
        ReadSemioList();
    const auto wait = CreateWaitCursor();
    QDir root(QFileInfo(FSemioDir).absoluteFilePath());
    // The catalogue file's stored names, compared without case and either separator.
    QSet<QString> listed;
    for (int i = 0; i < FSemioList->Count(); ++i)
        listed.insert(StoredNameToPath((*FSemioList)[i].FileName).toLower());
    // The picture search gets an empty catalogue; pictures already listed are sorted out below by
    // their lower-case relative path.
    TSemios empty;
    QStringList files;
    for (const QString& path :
        ListNewPictureFiles(root.path(), PackageBuilderImageExtensions, empty)) {
        const QString relative = root.relativeFilePath(path);
        if (!listed.contains(relative.toLower()))
            files << relative;
    }
    // Numbers are handed out in this order, so sorting makes the numbering follow the file names.
    files.sort(Qt::CaseInsensitive);
    TPackageBuilderResult result;
    result.Found = int(files.size());

    QSet<std::int32_t> usedNumbers;
    QSet<QString> usedNames;
    for (const TSemioPackageItem& item : FPackage.Items()) {
        usedNumbers.insert(item.Nr);
        usedNames.insert(item.FileName);
    }
    // Any bit shared with the mask selects the library range: set 1 shares its bit with 0xEC47 and
    // takes NewId, set 8 shares none and takes NewExtId.
    std::int32_t number
        = (symbolSet & LibraryRangeSetMask) != 0 ? FSemioList->NewId() : FSemioList->NewExtId();
    for (const QString& relative : std::as_const(files)) {
        QString stored = relative;
        // Package names use backslashes, so "a/b.png" is looked up and stored as "a\b.png". A
        // picture already in the package counts as found but not as added.
        stored.replace(u'/', u'\\');
        if (usedNames.contains(stored))
            continue;
        // Neither number source knows the package, so its numbers are stepped over here: starting
        // at 500 with 500 and 501 taken, the next pictures get 502 and 503.
        while (usedNumbers.contains(number))
            ++number;
        TTranslationString translations;
        translations.SetName(language, QString());
        translations.SetCategory(language, rawSetName);
        // Raising on an existing item is asked for because the two sets have already ruled out a
        // known number or name; without it a clash would overwrite an item.
        FPackage.AddSemio(number, stored, translations.AsString(), true);
        usedNumbers.insert(number);
        usedNames.insert(stored);
        ++result.Added;
    }
    return result;
}

std::array<QString, 4> TSemioPackageBuilder::Save()
{
    if (!FPackage.Active())
        throw Exception(_("Semio package is not active. Action is not allowed."));
    std::array<QString, 4> parts = VersionParts();
    parts[3] = QString::number(parts[3].toInt() + 1);
    SetVersionParts(parts);
    FPackage.Save(psSetting, PackageSetting, false, FStore);
    return VersionParts();
}

void TSemioPackageBuilder::AddCategory(
    const QList<int>& rows, const QString& language, const QString& category)
{
    for (int row : rows) {
        QStringList categories = SplitTranslationCategories(Categories(row, language));
        // The comparison is exact, including case, so "Dog" is added beside "dog".
        if (categories.contains(category))
            continue;
        categories << category;
        SetItem(row, language, Name(row, language), JoinTranslationCategories(categories));
    }
}

void TSemioPackageBuilder::RemoveCategory(
    const QList<int>& rows, const QString& language, const QString& category)
{
    for (int row : rows) {
        QStringList categories = SplitTranslationCategories(Categories(row, language));
        // Repeated entries go together, and a row without the category is not rewritten.
        if (categories.removeAll(category) > 0)
            SetItem(row, language, Name(row, language), JoinTranslationCategories(categories));
    }
}

bool MergeSemioPackage(ISemioSettingStore* store, const QString& semioListFile,
    const QString& categoriesFile, const std::function<bool(const QString&)>& ask)
{
    TKeyWords keyWords;
    keyWords.LoadFromFile(categoriesFile);
    QString version;
    std::unique_ptr<TSemios> semios
        = LoadSemioList(semioListFile, QString(), QString(), -1, nullptr, version);
    // This changes the copies in memory and raises when the package is not newer, so both files
    // are untouched until the question is answered.
    ApplySemioPackage(store, psSetting, PackageSetting, false, QStringLiteral("en"), QString(),
        &keyWords, *semios, version);
    // A missing ask function counts as a no.
    if (!ask
        || !ask(_("Are you sure you want to merge the update package with the semiolist and "
                  "categories?")))
        return false;
    keyWords.SaveToFile(categoriesFile);
    // The version now is the package's own, so merging the same package a second time raises.
    SaveSemioList(*semios, semioListFile, version);
    return true;
}
