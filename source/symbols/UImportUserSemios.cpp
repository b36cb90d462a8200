/*
 * Brings pictures from archives or folders into the symbol library. User semios travel through a
 * TSemioPackage: it is loaded from the settings, new picture files are appended with free numbers,
 * and saving stores it and applies it to the catalogue and keywords. Load has to come before an
 * import and Save after it, because the import changes just the package in memory. Symbol set
 * archives take another path: they only supply missing picture files for semios the catalogue
 * already lists. Both paths check the whole archive first and write each picture through
 * ExtractEntryTo.
 */
#include "source/symbols/UImportUserSemios.h"

#include "platform/archive/ArchiveLimits.h"
#include "platform/archive/ZipArchive.h"
#include "platform/base/UException.h"
#include "platform/graphics/ExifMetadata.h"
#include "platform/i18n/Gettext.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/UFileLookup.h"
#include "source/foundation/UTempActions.h"
#include "source/symbols/UKeywords.h"
#include "source/symbols/USemios.h"
#include "source/symbols/USymbolSets.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QFile>
#include <QImage>
#include <QSet>

#include <algorithm>

using ox::archive::CleanEntryName;
using ox::archive::EArchiveError;
using ox::archive::TargetPathBelow;
using ox::archive::ZipReader;

namespace {

// Language key under which imported names and categories are written into the translations.
// StoreAndApplyUserPackage hands the same key to ApplySemioPackage, so the two uses have to stay
// equal.
const QString UserLanguage = QStringLiteral("user");

// Splits a semicolon-separated list. The entries need their leading dot, as in ".png;.jpg",
// because they are compared with what ExtensionOf returns.
QStringList ExtensionList(const char* list)
{
    return QString::fromLatin1(list).split(QLatin1Char(';'));
}

// The extension with its dot, as the file name has it ("" without one).
QString ExtensionOf(const QString& fileName)
{
    // The path is stripped first, so a dot in a folder name is not mistaken for an extension:
    // "a.b/cat" gives "" and "a.b/cat.x.PNG" gives ".PNG".
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

bool IsImageFile(const QString& fileName, Qt::CaseSensitivity cs)
{
    return ExtensionList(ImportImageExtensions).contains(ExtensionOf(fileName), cs);
}

// Normalizes to forward slashes with exactly one at the end. The closing slash makes prefix tests
// stop at a folder boundary: "D:/Semios/" does not match "D:/Semios2/cat.png".
QString WithSeparator(const QString& folder)
{
    QString result = QDir::cleanPath(QDir::fromNativeSeparators(folder));
    if (!result.endsWith(QLatin1Char('/')))
        result += QLatin1Char('/');
    return result;
}

// The progress window of one import, closed again also when the import raises.
class TProgressScope
{
public:
    TProgressScope(const TImportFeedback& feedback, const QString& title, int max)
        : FFeedback(feedback)
    {
        if (FFeedback.ProgressStart)
            FFeedback.ProgressStart(title, _("Working, this will take some time."), max);
    }
    // Runs on every way out of the scope, so an exception from extracting an entry still ends the
    // progress display.
    ~TProgressScope()
    {
        if (FFeedback.ProgressEnd)
            FFeedback.ProgressEnd();
    }
    TProgressScope(const TProgressScope&) = delete;
    TProgressScope& operator=(const TProgressScope&) = delete;

    void Step(int position) const
    {
        if (FFeedback.ProgressStep)
            FFeedback.ProgressStep(position);
    }

private:
    // Held by reference: the feedback has to outlive the scope. Each of its callbacks may be unset
    // and is tested before the call.
    const TImportFeedback& FFeedback;
};

void Tell(const TImportFeedback& feedback, const QString& text)
{
    if (feedback.Message)
        feedback.Message(text);
}

// Checks every entry before anything is written: one unsafe name or link refuses the archive.
void CheckArchiveEntries(const ZipReader& reader)
{
    for (const ox::archive::ZipEntryInfo& entry : reader.Entries()) {
        // Folder entries are exempt from the name check because the callers skip them and create
        // folders from the file paths instead. For the remaining entries this check is what allows
        // the callers to dereference CleanEntryName without testing it again.
        if (entry.IsSymlink || (!entry.IsDirectory && !CleanEntryName(entry.Name)))
            throw EArchiveError(
                Delphi::Format(_("The archive \"%s\" holds the unsafe entry \"%s\"; nothing was "
                                 "imported."),
                    { QFileInfo(reader.FileName()).fileName(), entry.Name }));
    }
}

// Writes one entry through a temporary file beside the target, renamed into place once it is
// whole, so that a broken or refused entry leaves nothing behind. The rename never replaces a
// file (only missing files are written). No flush to disk per picture: an import writes
// thousands of them, and one cut short is simply imported again.
void ExtractEntryTo(ZipReader& reader, int index, const QString& target)
{
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        throw EFileError(Delphi::Format(
            _("The folder \"%s\" cannot be created."), { QFileInfo(target).absolutePath() }));
    // The temporary file lies in the target's own folder, so the rename stays within one file
    // system. Truncate lets a leftover from an interrupted run be overwritten.
    const QString part = target + QStringLiteral(".part~");
    QFile file(part);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EFileError(Delphi::Format(_("The file \"%s\" cannot be written."), { target }));
    try {
        reader.ExtractToDevice(index, file);
        // Closing flushes the buffered data, so a write error such as a full disk may show only
        // now; the error is therefore tested after close and before the rename. QFile::rename
        // returns false when the target already exists, which ends in the same exception.
        file.close();
        if (file.error() != QFileDevice::NoError || !QFile::rename(part, target))
            throw EFileError(Delphi::Format(_("The file \"%s\" cannot be written."), { target }));
    } catch (...) {
        // The file is closed before removal because some platforms refuse to delete an open file.
        // The original exception then goes on to the caller.
        file.close();
        QFile::remove(part);
        throw;
    }
}

// Returns a copy whose Semios is never null: the caller's catalogue, else the global one, else an
// exception. Code working on such a copy may dereference Semios without a test.
TImportContext WithCatalogue(const TImportContext& context)
{
    TImportContext result = context;
    if (!result.Semios)
        result.Semios = GlobalSemios();
    if (!result.Semios)
        throw Exception(_("The symbol library is not loaded."));
    return result;
}

// The wildcard has to cover the whole name, ignoring case: "my.oxsemios" matches "*.OXSemios",
// "my.OXSemios.bak" does not. Callers pass the bare file name, not a path.
bool MatchesMask(const QString& fileName, const QString& mask)
{
    const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(mask),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(fileName).hasMatch();
}

} // namespace

// ---- TImportUserSemios ----------------------------------------------------------------------

TImportUserSemios::TImportUserSemios(const TImportContext& context)
    : FContext(WithCatalogue(context))
    , FNetworkSymbols(context.NetworkSymbols)
{ }

// StoreAndApplyUserPackage builds the same two setting names by itself. Change both places
// together, or Load would read a different package from the one Save writes.
QString TImportUserSemios::SettingName() const
{
    return FNetworkSymbols ? QStringLiteral("SemioPackageNetwork")
                           : QStringLiteral("SemioPackageUser");
}

QString TImportUserSemios::UserSemiosKeyword() const
{
    return UserSemiosKeywordName(FNetworkSymbols);
}

// Does not raise for a package that cannot be read: a missing, failing or inactive one leaves an
// empty package with a version, ready for an import.
void TImportUserSemios::Load()
{
    bool loaded = false;
    try {
        loaded = FSemioPackage.Load(psSetting, SettingName(), FNetworkSymbols, FContext.Store);
    } catch (const Exception&) {
        loaded = false;
    }
    if (!loaded || !FSemioPackage.Active())
        ClearPackage();
    else if (FSemioPackage.GetPackageVersion().isEmpty())
        // Saving needs a version: a stored package without one would refuse every import.
        FSemioPackage.SetPackageVersion(QStringLiteral("1.0.0.0"));
}

// The version is set again after clearing because saving needs one.
void TImportUserSemios::ClearPackage()
{
    FSemioPackage.Clear();
    FSemioPackage.SetPackageVersion(QStringLiteral("1.0.0.0"));
}

// In a portable installation, files below the user semio folder are stored relative to it, so the
// folder can move along with the program. With the folder "D:/Ox/Semios", the file
// "D:/Ox/Semios/Animals/cat.png" becomes "Animals/cat.png"; a file elsewhere keeps its full path.
QString TImportUserSemios::StoredFileName(const QString& fullPath) const
{
    // The empty test matters because WithSeparator turns an empty folder into "/", which would be
    // cut from the front of absolute paths on systems where they begin with a slash.
    if (FContext.Portable && !FContext.UserSemioDir.isEmpty()) {
        const QString userDir = WithSeparator(FContext.UserSemioDir);
        if (fullPath.startsWith(userDir, Qt::CaseInsensitive))
            return fullPath.mid(userDir.size());
    }
    return fullPath;
}

// Adds the new pictures below the folder to the package in memory and returns how many were added.
// Catalogue and settings stay as they are until Save.
int TImportUserSemios::ImportFromFolder(const QString& strFolderName, const QString& strCategory)
{
    const auto wait = CreateWaitCursor();
    TSemios& semios = *FContext.Semios;
    const QStringList files = ListNewPictureFiles(strFolderName, ImportImageExtensions, semios);

    // Numbers and names already in the package are collected once, so each file is checked by a
    // set lookup instead of a walk through the package.
    QSet<std::int32_t> usedNumbers;
    QSet<QString> usedNames;
    for (const TSemioPackageItem& item : FSemioPackage.Items()) {
        usedNumbers.insert(item.Nr);
        usedNames.insert(item.FileName);
    }

    // Asked once only; from here on the loop finds free numbers itself, since the catalogue does
    // not learn of the added items before Save.
    std::int32_t number = semios.NewUserId();
    int added = 0;
    for (const QString& file : std::as_const(files)) {
        const QString stored = StoredFileName(file);
        // A name the package cannot keep would vanish when it is read again.
        if (usedNames.contains(stored) || !SemioPackageKeepsFileName(stored))
            continue;
        // Skips numbers the package holds, including those given out earlier in this run. If the
        // start is 1001 and the package has 1001 and 1002, the first file gets 1003 and the next
        // 1004.
        while (usedNumbers.contains(number))
            ++number;

        QString translations;
        FTranslationString.Clear();
        // The file name without its last extension becomes the semio's name: "cat.small.png" gives
        // "cat.small" before cleaning.
        FTranslationString.SetName(
            UserLanguage, CleanSemioText(QFileInfo(file).completeBaseName()));
        if (!IsPhotoFile(file)) {
            FTranslationString.SetCategory(UserLanguage, strCategory);
            translations = FTranslationString.AsString();
        } else {
            try {
                // A photo's Exif subject becomes an extra category below the user semios keyword.
                // With category "Animals" and subject "cat" the untranslated result is
                // "Animals,User Semios/cat"; without a subject the category stays "Animals".
                const QString subject = CleanSemioText(ReadExifWindowsSubject(file));
                QString category = strCategory;
                if (!subject.isEmpty()) {
                    if (!category.isEmpty())
                        category += QLatin1Char(',');
                    category += UserSemiosKeyword() + QLatin1Char('/') + subject;
                }
                FTranslationString.SetCategory(UserLanguage, category);
                translations = FTranslationString.AsString();
            } catch (const Exception&) {
                // unreadable metadata: the name comes from the file name when applied
                translations.clear();
            }
        }
        FSemioPackage.AddSemio(number, stored, translations, true);
        // Number and name are recorded at once so that later files of the same run cannot take
        // them again.
        usedNumbers.insert(number);
        usedNames.insert(stored);
        ++added;
    }
    Tell(FContext.Feedback,
        Delphi::Format(_("A total of %d user semios, now %d added to the list"),
            { FSemioPackage.Count(), added }));
    return added;
}

// Drops the folder and last extension, then cuts at the first remaining dot, provided at least
// four characters stand before it.
QString TImportUserSemios::ArchiveBaseName(const QString& strZipFileName)
{
    const QString name = QFileInfo(QDir::fromNativeSeparators(strZipFileName)).fileName();
    const qsizetype lastDot = name.lastIndexOf(QLatin1Char('.'));
    QString base = lastDot < 0 ? name : name.left(lastDot);
    const qsizetype firstDot = base.indexOf(QLatin1Char('.'));
    // "Animals.1.2.OXSemios" gives "Animals", while "abc.1.OXSemios" stays "abc.1" because its
    // first dot is at index 3. Without a dot indexOf returns -1 and nothing is cut.
    if (firstDot + 1 > 4)
        base = base.left(firstDot);
    return base;
}

// Unpacks the pictures into a folder named after the archive below the user semio folder, then
// imports that folder. Returns the number of semios added to the package, which can differ from
// the number of files extracted.
int TImportUserSemios::ImportFromZip(const QString& strZipFileName, const QString& strCategory)
{
    const auto wait = CreateWaitCursor();
    const QString base = ArchiveBaseName(strZipFileName);
    // The base name becomes one folder below the user semio folder and nothing else.
    const std::optional<QString> cleanBase = CleanEntryName(base);
    if (base.isEmpty() || !cleanBase || *cleanBase != base)
        throw EArchiveError(
            Delphi::Format(_("The name of the archive \"%s\" cannot be used as a folder name."),
                { QFileInfo(strZipFileName).fileName() }));
    const QString userDir = WithSeparator(QFileInfo(FContext.UserSemioDir).absoluteFilePath());
    const QString target = TargetPathBelow(userDir, base) + QLatin1Char('/');

    ZipReader reader(strZipFileName);
    // Has to run before the first extraction, so that a refused archive leaves no files behind.
    CheckArchiveEntries(reader);
    const auto& entries = reader.Entries();
    {
        // The enclosing block ends the progress display before ImportFromFolder reports its
        // result.
        const TProgressScope progress(FContext.Feedback,
            FNetworkSymbols ? _("Importing Network Semios") : _("Importing User Semios"),
            int(entries.size()));
        for (int i = 0; i < int(entries.size()); ++i) {
            progress.Step(i);
            const ox::archive::ZipEntryInfo& entry = entries[std::size_t(i)];
            if (entry.IsDirectory || !IsImageFile(entry.Name, Qt::CaseSensitive))
                continue;
            const QString file = TargetPathBelow(target, *CleanEntryName(entry.Name));
            if (QFileInfo::exists(file))
                continue; // existing files are never overwritten
            ExtractEntryTo(reader, i, file);
        }
    }
    // The archive name is added as a further category: "Animals" and the archive "Cats" give
    // "Animals,Cats"; an empty category gives just "Cats".
    QString category = strCategory;
    if (!category.isEmpty())
        category += QLatin1Char(',');
    category += base;
    // The whole target folder is scanned, not just the files written now. Pictures left there by
    // an import that was cut short are therefore picked up as well.
    return ImportFromFolder(target, category);
}

void TImportUserSemios::Save()
{
    StoreAndApplyUserPackage(
        FSemioPackage, FNetworkSymbols, FContext.Store, FContext.KeyWords, *FContext.Semios);
}

// ---- unit routines --------------------------------------------------------------------------

QStringList ListNewPictureFiles(
    const QString& strFolderName, const char* extensions, const TSemios& semios)
{
    const QStringList wanted = ExtensionList(extensions);
    // Made absolute so that the found paths can be compared with the catalogue's full file names.
    const QString folder = WithSeparator(QFileInfo(strFolderName).absoluteFilePath());
    QStringList files;
    QDirIterator it(
        folder, QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = QDir::cleanPath(it.next());
        if (wanted.contains(ExtensionOf(file), Qt::CaseInsensitive))
            files.append(file);
    }
    // Directory iteration has no guaranteed order, and ImportFromFolder gives out numbers in list
    // order. Sorting makes the result repeatable; names equal except for case are ordered by the
    // exact comparison.
    std::sort(files.begin(), files.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });

    // Files the catalogue already holds are dropped. Only semios with the bare name of one of
    // the files are looked up on disk.
    QSet<QString> bareNames;
    for (const QString& file : std::as_const(files))
        bareNames.insert(QFileInfo(file).fileName().toLower());
    QSet<QString> known;
    for (int i = 0; i < semios.Count(); ++i) {
        const TSemio& semio = semios[i];
        if (bareNames.contains(QFileInfo(StoredNameToPath(semio.FileName)).fileName().toLower()))
            known.insert(QDir::cleanPath(semio.FullFileName()).toLower());
    }
    // Both sides are cleaned and lowercased, so a path differing from a catalogue one only in case
    // counts as known.
    files.removeIf([&known](const QString& file) { return known.contains(file.toLower()); });
    return files;
}

// Decides whether ImportFromFolder tries to read Exif data from the file.
bool IsPhotoFile(const QString& fileName)
{
    return ExtensionList(ImportPhotoExtensions)
        .contains(ExtensionOf(fileName), Qt::CaseInsensitive);
}

QString UserSemiosKeywordName(bool network)
{
    return network ? _("Network Semios") : _("User Semios");
}

// Stores the package and brings it into the catalogue and keywords. The order matters:
// ApplySemioPackage receives the store and setting name, not the package, so the new content has
// to be stored first.
void StoreAndApplyUserPackage(TSemioPackage& package, bool network, ISemioSettingStore* store,
    TKeyWords* keyWords, TSemios& semios)
{
    const QString setting
        = network ? QStringLiteral("SemioPackageNetwork") : QStringLiteral("SemioPackageUser");
    package.Save(psSetting, setting, network, store);
    // Remembers whether the keywords had changes before the package is applied. If they had none,
    // the flag is cleared afterwards, so the import alone does not mark them as changed; earlier
    // changes keep their mark.
    const bool changed = keyWords && keyWords->Changed();
    QString version = QStringLiteral("0.0.0.9");
    ApplySemioPackage(store, psSetting, setting, network, UserLanguage,
        UserSemiosKeywordName(network), keyWords, semios, version);
    if (keyWords && !changed)
        keyWords->SetUnChanged();
}

// Asks first and then runs load, import and save. A missing file, a "no" or an unset AskYesNo
// callback ends it without importing.
void ImportUserSemiosFile(const QString& FileName, const TImportContext& context)
{
    if (!QFileInfo::exists(FileName))
        return;
    if (!context.Feedback.AskYesNo
        || !context.Feedback.AskYesNo(
            Delphi::Format(_("Are you sure you want to import the semios in %s"), { FileName })))
        return;
    TImportUserSemios import(context);
    import.Load();
    import.ImportFromZip(FileName, QString());
    import.Save();
}

// True means the parameter was recognized as a user semio archive, not that anything was imported:
// it is also returned when the file does not exist or the user declines.
bool ImportUserSemiosParam(const QString& Param, const TImportContext& context)
{
    const QString fileName = Param.trimmed();
    if (fileName.isEmpty()
        || !MatchesMask(QFileInfo(fileName).fileName(), QStringLiteral("*.OXSemios")))
        return false;
    ImportUserSemiosFile(fileName, context);
    return true;
}

// Imports the pictures where they lie, without copying them, and uses the folder's own name as
// category. cleanPath removes a trailing slash first, as fileName would otherwise be empty:
// "D:/Pics/Cats/" gives "Cats".
void ImportUserSemiosFolder(const QString& FolderName, const TImportContext& context)
{
    if (!QFileInfo(FolderName).isDir())
        return;
    if (!context.Feedback.AskYesNo
        || !context.Feedback.AskYesNo(
            Delphi::Format(_("Are you sure you want to import the semios in %s"), { FolderName })))
        return;
    TImportUserSemios import(context);
    import.Load();
    import.ImportFromFolder(FolderName, QFileInfo(QDir::cleanPath(FolderName)).fileName());
    import.Save();
}

// Chooses the import by folder or file name. False is returned only for an unrecognized name; a
// question answered with "no" still gives true.
bool ImportSymbolSetPackage(const QString& FileName, const TImportContext& context)
{
    if (QFileInfo(FileName).isDir()) {
        ImportUserSemiosFolder(FileName, context);
        return true;
    }
    const QString name = QFileInfo(FileName).fileName();
    std::int32_t set = 0;
    QString prefix;
    // The masks here are repeated in GetSymbolSetPackageFilter; a new kind of package has to be
    // added in both places.
    if (MatchesMask(name, QStringLiteral("SignLanguageSpanish*.zip"))) {
        set = 128;
        prefix = QStringLiteral("Sign Language Spanish\\");
    } else if (MatchesMask(name, QStringLiteral("ArasaacSymbolSetBW*.zip"))) {
        set = 256;
        prefix = QStringLiteral("ARASAAC Symbol Set BW\\");
    } else if (MatchesMask(name, QStringLiteral("*.OXSemios"))) {
        ImportUserSemiosFile(FileName, context);
        return true;
    } else {
        Tell(context.Feedback,
            Delphi::Format(_("The file \"%s\" is not recognized as a valid symbol set."), { name })
                + QLatin1Char('\r') + _("Visit the website of Ordanix for more explanation."));
        return false;
    }
    // Needed because Semios is dereferenced next. The user semio branches above get the same
    // guarantee from the TImportUserSemios constructor.
    const TImportContext full = WithCatalogue(context);
    ImportSymbolSetImages(FileName, set, prefix, *full.Semios, full.Feedback);
    Tell(full.Feedback,
        _("All files that were not already imported are added to the symbol library."));
    return true;
}

// Writes the pictures of an archive below the folder, keeping their relative paths, and returns
// how many were written. Metafiles are copied unchanged; bmp, png and jpeg pictures are decoded
// and saved as PNG.
int DumpSymbolSetPackage(
    const QString& FileName, const QString& folder, const TImportFeedback& feedback)
{
    const auto wait = CreateWaitCursor();
    ZipReader reader(FileName);
    CheckArchiveEntries(reader);
    const auto& entries = reader.Entries();
    int written = 0;
    {
        const TProgressScope progress(
            feedback, _("Dumping Symbol Set Images"), int(entries.size()));
        for (int i = 0; i < int(entries.size()); ++i) {
            progress.Step(i);
            const ox::archive::ZipEntryInfo& entry = entries[std::size_t(i)];
            const QString extension = QFileInfo(entry.Name).suffix().toLower();
            const bool metafile
                = extension == QLatin1String("wmf") || extension == QLatin1String("emf");
            const bool picture = metafile || extension == QLatin1String("bmp")
                || extension == QLatin1String("png") || extension == QLatin1String("jpg")
                || extension == QLatin1String("jpeg");
            if (entry.IsDirectory || !picture)
                continue;
            QString relative = *CleanEntryName(entry.Name);
            // Only the letters after the dot are exchanged: "a/Cat.jpeg" loses four characters,
            // leaving "a/Cat.", and becomes "a/Cat.png".
            if (!metafile)
                relative
                    = relative.left(relative.size() - extension.size()) + QStringLiteral("png");
            const QString target = TargetPathBelow(folder, relative);
            // An existing file has to go first, since the rename in ExtractEntryTo refuses to
            // replace one.
            if (QFileInfo::exists(target))
                QFile::remove(target);
            if (metafile) {
                ExtractEntryTo(reader, i, target);
            } else {
                QImage image;
                // An entry that cannot be decoded is passed over and not counted; the rest of the
                // dump goes on.
                if (!image.loadFromData(reader.ExtractToBytes(i)))
                    continue;
                if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !image.save(target, "PNG"))
                    throw EFileError(
                        Delphi::Format(_("The file \"%s\" cannot be written."), { target }));
            }
            ++written;
        }
    }
    Tell(feedback, Delphi::Format(_("All images in file dumped to \"%s\" as png."), { folder }));
    return written;
}

// Builds a file dialog filter of alternating descriptions and masks separated by "|". The first
// pair combines the masks of all kinds, the following pairs offer them singly.
QString GetSymbolSetPackageFilter()
{
    QString masks = QStringLiteral("SignLanguageSpanish*.zip;")
        + QStringLiteral("ArasaacSymbolSetBW*.zip;") + QStringLiteral("*.OXSemios;");
    // Each piece ends with its separator, so one surplus character is cut here and again from the
    // entries below.
    masks.chop(1);
    QString entries = QStringLiteral("Sign Language Spanish|SignLanguageSpanish*.zip|")
        + QStringLiteral("Arasaac Symbol Set Black and White|ArasaacSymbolSetBW*.zip|")
        + QStringLiteral("Ordanix User Semios|*.OXSemios|");
    entries.chop(1);
    return _("Image Set Packages") + Delphi::Format(QStringLiteral("|%s|%s"), { masks, entries });
}

// Writes the missing pictures of one symbol set and returns their number. It adds no semios:
// entries without a matching catalogue item are ignored.
int ImportSymbolSetImages(const QString& FileName, std::int32_t iSymbolSet,
    const QString& strPrefix, TSemios& semios, const TImportFeedback& feedback)
{
    const auto wait = CreateWaitCursor();
    ZipReader reader(FileName);
    CheckArchiveEntries(reader);
    const IIntegerArrayRef numbers = TSymbolSets::Instance().GetBySymbolSetId(iSymbolSet).GetIds();
    const auto& entries = reader.Entries();
    const TProgressScope progress(feedback, _("Importing Symbol Set Images"), int(entries.size()));
    int written = 0;
    for (int i = 0; i < int(entries.size()); ++i) {
        progress.Step(i);
        const ox::archive::ZipEntryInfo& entry = entries[std::size_t(i)];
        if (entry.IsDirectory)
            continue;
        // Rebuilds the catalogue's form of the name, with the set's prefix and backslashes:
        // "animals/cat.png" is looked up as "Sign Language Spanish\animals\cat.png".
        QString stored = strPrefix + entry.Name;
        stored.replace(QLatin1Char('/'), QLatin1Char('\\'));
        const int index = semios.IndexOfFileName(stored);
        if (index < 0)
            continue;
        TSemio& semio = semios[index];
        // The semio has to belong to the requested set and still lack its file. Without a number
        // list for the set nothing is written.
        if (!numbers || numbers->Search(semio.Id) < 0 || semio.FileExists())
            continue;
        // The target comes from the catalogue's semio, not from the entry name. The file was
        // missing when FileExists was asked, so that state is reset once the picture is in place.
        ExtractEntryTo(reader, i, semio.FullFileName());
        semio.ResetFileExists();
        ++written;
    }
    return written;
}
