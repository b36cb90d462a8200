/*
 * Applies commands to sets of semio numbers. Most functions copy the numbers out with NumbersOf,
 * turn each into a catalogue index with IndexOfId and skip those that give a negative index. Edits
 * go straight into the shared TSemios or TKeyWords objects, and a changed flag is raised beside
 * them when something really differs. Saving joins SemioTargetFolder with SaveFileWithoutOverwrite
 * for each semio, the PNG export builds on LoadTransparentSemioBitmap, and machine translation
 * takes its source text from TLanguageNames and passes it to a replaceable translator function.
 */
#include "source/symbols/USemioListActions.h"

#include "platform/graphics/Bitmap32.h"
#include "platform/i18n/Gettext.h"
#include "platform/i18n/MoFile.h"
#include "source/symbols/UKeywords.h"
#include "source/symbols/USemios.h"
#include "source/symbols/UTranslator.h"
#include "source/foundation/graphics/UBitmap32Ops.h"
#include "source/foundation/graphics/UBitmap32Utils.h"
#include "source/foundation/UDelphi.h"
#include "platform/base/UException.h"
#include "source/foundation/UFileLookup.h"
#include "source/foundation/graphics/USemioBackgroundInfo.h"
#include "source/foundation/UUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace {

// The highest number tried behind a name that is taken.
constexpr int MaxNumberedName = 98;

// A file that cannot be read counts as different, so SaveFileWithoutOverwrite goes on to the next
// numbered name instead of failing.
bool SameBytes(const QString& a, const QString& b)
{
    try {
        return SameFileContents(a, b);
    } catch (const Exception&) {
        return false;
    }
}

// Each number of the set once, in set order, without touching the caller's set.
std::vector<std::int32_t> NumbersOf(const IIntegerArrayRef& nrs)
{
    std::vector<std::int32_t> result;
    // A null set counts as an empty one, which lets the callers loop without a test of their own.
    if (!nrs)
        return result;
    result.reserve(std::size_t(nrs->GetCount()));
    for (int i = 0; i < nrs->GetCount(); ++i)
        result.push_back(nrs->GetItem(i));
    return result;
}

// Spaces around a name and empty pieces are dropped: "Pets, ,Farm " gives "Pets" and "Farm".
QStringList SplitNames(const QString& commaNames)
{
    QStringList result;
    for (const QString& piece : commaNames.split(u',')) {
        const QString name = piece.trimmed();
        if (!name.isEmpty())
            result.append(name);
    }
    return result;
}

// The semio names of one language, read on their own.
class TLanguageNames
{
public:
    explicit TLanguageNames(const QString& language)
    {
        // The language becomes a folder name in the path below, so a slash or ".." would lead out
        // of the locale folder. Such a language, like an empty one, simply has no names.
        if (language.isEmpty() || language.contains(u'/') || language.contains(u".."))
            return;
        const QString file
            = GetLocaleDirectory() + u'/' + language + QStringLiteral("/LC_MESSAGES/semionames.mo");
        if (!QFileInfo::exists(file))
            return;
        try {
            FCatalogue.LoadFromFile(file, NameCatalogueMaxBytes);
            // Reached only when loading did not throw; until then Translate answers with the file
            // name.
            FLoaded = true;
        } catch (const Exception&) {
            // a damaged catalogue names nothing
        }
    }
    // The translation of the stored file name; the file name itself when there is none.
    [[nodiscard]] QString Translate(const QString& fileName) const
    {
        if (!FLoaded)
            return fileName;
        // The catalogue is keyed by the UTF-8 bytes of the stored file name. An empty translation
        // counts as none.
        const QByteArrayView found = FCatalogue.Find(fileName.toUtf8());
        return !found.isEmpty() ? QString::fromUtf8(found) : fileName;
    }

private:
    TMoFile FCatalogue;
    bool FLoaded = false;
};

// Stores a user's title and marks the translations changed, unless that title is stored already.
// An equal title is not enough to skip the work: the file name must also be present as a key,
// otherwise the entry is still written.
void SetCustomTranslation(TSemios& semios, const QString& fileName, const QString& title)
{
    if (semios.GetCustomTranslation(fileName) == title
        && semios.CustomTranslations.IndexOfKey(fileName) >= 0)
        return;
    semios.CustomTranslations.SetValues(fileName, title);
    semios.CustomTranslationsChanged = true;
}

} // namespace

// ---- saving files ---------------------------------------------------------------------------

TSaveSemioFileResult SaveFileWithoutOverwrite(
    const QString& sourceFile, const QString& folder, const QString& baseName, QString* target)
{
    // Emptied first, so that every outcome except sfCopied leaves the caller with an empty name.
    if (target)
        target->clear();
    // mkpath also succeeds when the folder exists already, and it makes missing parent folders.
    if (!QDir().mkpath(folder))
        return TSaveSemioFileResult::sfFailed;
    // suffix() is the part after the last dot, without the dot. A source without one gives a copy
    // without an extension, not a name ending in a dot.
    const QString suffix = QFileInfo(sourceFile).suffix();
    const QString extension = suffix.isEmpty() ? QString() : u'.' + suffix;
    const QString name = QDir(folder).filePath(baseName);
    QString candidate = name + extension;
    // Number 0 stands for the plain name, so 99 names are tried at most: "cat.png", "cat_1.png"
    // and so on to "cat_98.png".
    for (int number = 0; number <= MaxNumberedName; ++number) {
        if (number > 0)
            candidate = Delphi::Format(QStringLiteral("%s_%d%s"), { name, number, extension });
        if (!QFileInfo::exists(candidate)) {
            // QFile::copy never replaces an existing file.
            if (!QFile::copy(sourceFile, candidate))
                return TSaveSemioFileResult::sfFailed;
            if (target)
                *target = candidate;
            return TSaveSemioFileResult::sfCopied;
        }
        // Looked at for numbered names too, so saving the same semio again finds its earlier copy
        // "cat_1.png" and does not make "cat_2.png".
        if (SameBytes(sourceFile, candidate))
            return TSaveSemioFileResult::sfSameExists;
    }
    return TSaveSemioFileResult::sfNoFreeName;
}

// With the chosen folder "out", a stored path "animals/cat.png" gives "out/animals", while
// "cat.png" has the folder part "." and gives "out" itself.
QString SemioTargetFolder(const QString& chosenFolder, const QString& storedFileName)
{
    const QString stored = StoredNameToPath(storedFileName);
    // The second test catches drive paths such as "C:/cat.png" on systems where Qt does not see
    // them as absolute.
    if (QDir::isAbsolutePath(stored) || (stored.size() > 1 && stored[1] == u':'))
        return chosenFolder;
    // Cleaning folds inner steps first: "a/../../b" becomes "../b", which the test for a leading
    // "../" then catches. Without it the ".." would stay hidden behind "a/".
    const QString part = QDir::cleanPath(QFileInfo(stored).path());
    if (part.isEmpty() || part == u"." || part == u".." || part.startsWith(u"../")
        || QDir::isAbsolutePath(part))
        return chosenFolder;
    return QDir(chosenFolder).filePath(part);
}

QStringList SaveSemiosToFolderFiles(TSemios& semios, const IIntegerArrayRef& nrs,
    const QString& chosenFolder, const std::function<void(int)>& progress)
{
    QStringList copies;
    int position = 0;
    for (const std::int32_t nr : NumbersOf(nrs)) {
        if (progress)
            progress(position);
        // Counted before any skip, so the position follows the numbers given and not the files
        // copied. With three numbers, progress receives 0, 1 and 2 even if the second is unknown.
        ++position;
        const int index = semios.IndexOfId(nr);
        if (index < 0)
            continue;
        TSemio& semio = semios.GetSemio(index);
        if (!semio.FileExists())
            continue;
        const QString source = semio.FullFileName();
        // A title may hold characters that a file name cannot. When nothing is left of it after
        // cleaning, the source file's own base name is used.
        QString baseName = MakeValidFileName(semio.Title).trimmed();
        if (baseName.isEmpty())
            baseName = QFileInfo(source).completeBaseName();
        QString target;
        // Only real copies are listed. A file that is there already, a failed copy and a lack of
        // free names are all passed over, and the loop goes on with the next semio.
        if (SaveFileWithoutOverwrite(
                source, SemioTargetFolder(chosenFolder, semio.FileName), baseName, &target)
            == TSaveSemioFileResult::sfCopied)
            copies.append(target);
    }
    return copies;
}

// ---- hiding ---------------------------------------------------------------------------------

bool HideOrShowSemios(TSemios& semios, const IIntegerArrayRef& nrs, bool hide)
{
    bool changed = false;
    for (const std::int32_t nr : NumbersOf(nrs)) {
        const int index = semios.IndexOfId(nr);
        if (index < 0)
            continue;
        TSemio& semio = semios.GetSemio(index);
        // Comparing first keeps HiddenSemiosChanged off when every semio has the wanted mark
        // already.
        if (semio.HidePic != hide) {
            semio.HidePic = hide;
            changed = true;
        }
    }
    if (changed)
        semios.HiddenSemiosChanged = true;
    return changed;
}

bool UnhideAllSemios(TSemios& semios)
{
    bool changed = false;
    for (int i = 0; i < semios.Count(); ++i) {
        TSemio& semio = semios.GetSemio(i);
        if (semio.HidePic) {
            semio.HidePic = false;
            changed = true;
        }
    }
    // The flag belongs to the whole catalogue, so it is raised once after the loop, however many
    // marks were cleared.
    if (changed)
        semios.HiddenSemiosChanged = true;
    return changed;
}

// ---- favourites and categories --------------------------------------------------------------

bool AddToFavourites(TKeyWords& keyWords, const IIntegerArrayRef& nrs)
{
    TKeyword& favourites = keyWords.FavouritesKeyword();
    const IIntegerArrayRef& values = favourites.Integers();
    // Only absent numbers are added below, so comparing the counts before and after is enough to
    // tell whether the category changed.
    const int before = values->GetCount();
    for (const std::int32_t nr : NumbersOf(nrs))
        if (!values->Operation_Membership(nr))
            values->Add(nr);
    // Sorted once after all additions and not after each one.
    values->Sort();
    if (values->GetCount() == before)
        return false;
    favourites.SetChanged(true);
    return true;
}

bool RemoveFromFavourites(TKeyWords& keyWords, const IIntegerArrayRef& nrs)
{
    TKeyword& favourites = keyWords.FavouritesKeyword();
    const IIntegerArrayRef& values = favourites.Integers();
    const int before = values->GetCount();
    // NumbersOf has copied the numbers before the first removal, so the loop still reaches all of
    // them when nrs is the favourites set itself.
    for (const std::int32_t nr : NumbersOf(nrs))
        if (values->Operation_Membership(nr))
            values->Remove(nr);
    // An equal count means that none of the numbers was a favourite, and the category is not
    // marked changed.
    if (values->GetCount() == before)
        return false;
    favourites.SetChanged(true);
    return true;
}

void AddSemiosToCategories(
    TKeyWords& keyWords, const QString& commaNames, const IIntegerArrayRef& nrs)
{
    if (!nrs)
        return;
    // Each name is handed a copy of its own, so the categories share their set neither with each
    // other nor with the caller.
    for (const QString& name : SplitNames(commaNames))
        keyWords.AddKeyword(name, nrs->Copy());
}

void RemoveSemiosFromCategories(
    TKeyWords& keyWords, const QString& commaNames, const IIntegerArrayRef& nrs)
{
    if (!nrs)
        return;
    // Looking the name up first means that a name without a category is passed over and never
    // reaches DeleteValues.
    for (const QString& name : SplitNames(commaNames))
        if (keyWords.FindKeyword(name))
            keyWords.DeleteValues(name, nrs->Copy());
}

QStringList CategoriesOfSemios(const TKeyWords& keyWords, const IIntegerArrayRef& nrs)
{
    QStringList names;
    // A null set gives no names and the categories are not searched.
    if (nrs)
        keyWords.FindKeywordsWithValues(nrs->Copy(), &names);
    return names;
}

// ---- names ----------------------------------------------------------------------------------

void RestoreOriginalNames(
    TSemios& semios, const IIntegerArrayRef& nrs, const std::function<void(std::int32_t)>& changed)
{
    for (const std::int32_t nr : NumbersOf(nrs)) {
        if (nr < 0)
            continue;
        const int index = semios.IndexOfId(nr);
        if (index < 0)
            continue;
        // Resets the title itself; the stored custom translation is a separate entry, removed
        // below by file name.
        semios.ResetLanguage(index);
        const QString& fileName = semios.GetSemio(index).FileName;
        const int custom = semios.CustomTranslations.IndexOfKey(fileName);
        // Many semios have no custom name. The changed flag is raised only when an entry really
        // goes, while the callback runs either way.
        if (custom >= 0) {
            semios.CustomTranslations.Delete(custom);
            semios.CustomTranslationsChanged = true;
        }
        if (changed)
            changed(nr);
    }
}

bool RenameSemio(TSemios& semios, std::int32_t nr, const QString& newTitle)
{
    const int index = semios.IndexOfId(nr);
    // An unknown number and an unchanged title both answer false, so false does not tell the
    // caller which of the two it was.
    if (index < 0 || semios.GetSemio(index).Title == newTitle)
        return false;
    semios.ChangeCustomTranslationTitle(nr, newTitle);
    return true;
}

QStringList MachineTranslationSourceLanguages(const QString& currentLanguage)
{
    // Cutting to two letters makes "nl_BE" count as "nl", which leaves "en", "es" and "de". For
    // "fr" all four remain. The order matters: MachineTranslateSemioNames takes the first language
    // that names the file.
    const QString current = currentLanguage.left(2).toLower();
    QStringList result;
    for (const char* language : { "en", "nl", "es", "de" })
        if (current != QLatin1String(language))
            result.append(QString::fromLatin1(language));
    return result;
}

QString MicrosoftMachineTranslate(const QString& text, const QString& from, const QString& to)
{
    QString translation;
    // On failure the same output string carries the service's message, which becomes the
    // exception's text. The general message is used when that string is empty.
    if (!TranslateTextMicrosoft(text, from, to, translation))
        throw Exception(translation.isEmpty() ? _("The translation service gave no translation.")
                                              : translation);
    return translation;
}

void MachineTranslateSemioNames(TSemios& semios, const IIntegerArrayRef& nrs,
    const QString& currentLanguage, const TMachineTranslator& translate,
    const std::function<void(std::int32_t)>& changed)
{
    const QString target = currentLanguage.left(2).toLower();
    // Each catalogue is read once before the loop and then serves all numbers. The vector keeps
    // the order of preference of the source languages.
    std::vector<std::pair<QString, std::unique_ptr<TLanguageNames>>> catalogues;
    for (const QString& language : MachineTranslationSourceLanguages(currentLanguage))
        catalogues.emplace_back(language, std::make_unique<TLanguageNames>(language));

    for (const std::int32_t nr : NumbersOf(nrs)) {
        if (nr < 0)
            continue;
        const int index = semios.IndexOfId(nr);
        if (index < 0)
            continue;
        TSemio& semio = semios.GetSemio(index);
        for (const auto& [language, names] : catalogues) {
            const QString text = names->Translate(semio.FileName);
            // Translate answers with the file name when it has no entry, so equality means that
            // this language does not name the file and the next one is tried.
            if (text == semio.FileName)
                continue;
            // Runs before anything of this semio is changed, so a translator that throws leaves
            // its title and custom name as they were.
            const QString result = translate(text, language, target);
            semio.Title = result;
            // Stored under the file name, beside the title set above, so title and custom name
            // agree before the listeners are told.
            SetCustomTranslation(semios, semio.FileName, result);
            semios.BroadcastSemioChange(nr);
            if (changed)
                changed(nr);
            // One source language is enough. Going on would translate the same semio again from
            // the next one and overwrite the result.
            break;
        }
    }
}

// ---- clipboard ------------------------------------------------------------------------------

std::unique_ptr<TBitmap32> LoadTransparentSemioBitmap(TSemios& semios, int nr)
{
    const int index = semios.IndexOfId(nr);
    if (index < 0)
        return nullptr;
    TSemio& semio = semios.GetSemio(index);
    bool transparent = false;
    std::unique_ptr<TBitmap32> bitmap = LoadSymbolFileBitmap32(
        semio.FullFileName(), false, clTransparentWhite32, false, true, transparent);
    // A picture with transparency of its own is left as loaded. Otherwise the fill starts at the
    // points recorded for this semio number and spreads within its tolerance.
    if (bitmap && !transparent) {
        const TSemioBackgroundInfo info = SemioBackgroundInfosInstance().GetSemioBackgroundInfo(nr);
        FloodFillBitmap32Points(
            *bitmap, info.FillLocations, clTransparentWhite32, info.FillTolerance);
    }
    return bitmap;
}

QStringList MakeTransparentPngFiles(TSemios& semios, const IIntegerArrayRef& nrs)
{
    QStringList files;
    for (const std::int32_t nr : NumbersOf(nrs)) {
        const std::unique_ptr<TBitmap32> bitmap = LoadTransparentSemioBitmap(semios, nr);
        // Unknown numbers and unreadable pictures both arrive here as null, so the list can be
        // shorter than the set.
        if (!bitmap)
            continue;
        const QString file = GetTempFileNameWithExt(QStringLiteral(".png"));
        // A failed save removes its file, so the list names only files that were written. Those
        // files stay on disk after the return, for whoever uses the list.
        if (SaveBitmap32AsPngFile(*bitmap, file, true, ColorFromRGB(255, 255, 255), 0, 9))
            files.append(file);
        else
            QFile::remove(file);
    }
    return files;
}

// The clipboard and drag classes of Qt take ownership of mime data, so a caller handing it to them
// must release the pointer.
std::unique_ptr<QMimeData> CreateFileListMimeData(const QStringList& files)
{
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    urls.reserve(files.size());
    for (const QString& file : files)
        urls.append(QUrl::fromLocalFile(file));
    data->setUrls(urls);
    return data;
}

// ---- drops ----------------------------------------------------------------------------------

QStringList SymbolSetPackageFiles(const QStringList& files)
{
    QStringList result;
    // The ending is tested first, so a name ending in ".zip" is taken without a look at the disk;
    // other names need to be existing folders.
    for (const QString& file : files)
        if (file.endsWith(QStringLiteral(".zip"), Qt::CaseInsensitive) || QFileInfo(file).isDir())
            result.append(file);
    return result;
}
