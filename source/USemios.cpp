/*
 * Keeps a list of numbered picture files with titles, search titles and hiding marks, and reads
 * and writes it as a text file. LoadSemioCatalogue drives the whole load: list file, keywords,
 * packages, hiding, backgrounds, then the caller's own loader. Titles are translated through
 * catalogues in one shared vector, which must hold the wanted languages before a translating call.
 * TSemios owns its entries in the order they were added and finds them by id through a sorted side
 * list. Directories and language lists come from SemioCatalogueContext, so that has to be filled
 * before files are resolved or titles reset.
 */
#include "source/USemios.h"

#include "platform/i18n/Gettext.h"
#include "platform/i18n/MoFile.h"
#include "source/UKeywords.h"
#include "source/USemioPackage.h"
#include "source/utils/UDelphi.h"
#include "source/utils/UException.h"
#include "source/utils/UFileLookup.h"
#include "source/utils/UIntegerArray.h"
#include "source/utils/USemioBackgroundInfo.h"
#include "source/utils/UTextFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

TSemioCatalogueContext& SemioCatalogueContext()
{
    static TSemioCatalogueContext context;
    return context;
}

// ---- name catalogues ---------------------------------------------------------------------

namespace {

// One per language of the prepared list; shared by every translating operation (main thread).
std::vector<std::unique_ptr<TMoFile>> gNameCatalogues;

// Tries the full language code first, then the part before the underscore: "pt_BR" looks for pt_BR
// and then pt, and the first file that loads ends the search. The result is never null; with no
// usable file it is a catalogue without names, so callers can use it unchecked.
std::unique_ptr<TMoFile> LoadNameCatalogue(const QString& language)
{
    auto catalogue = std::make_unique<TMoFile>();
    QStringList codes { language };
    const qsizetype cut = language.indexOf(QLatin1Char('_'));
    if (cut > 0)
        codes << language.left(cut);
    for (const QString& code : codes) {
        // The code becomes a directory name, so one with a slash or two dots is skipped to keep
        // the path below the locale directory.
        if (code.isEmpty() || code.contains(QLatin1Char('/')) || code.contains(u".."))
            continue;
        const QString file = GetLocaleDirectory() + QLatin1Char('/') + code
            + QStringLiteral("/LC_MESSAGES/semionames.mo");
        if (!QFileInfo::exists(file))
            continue;
        try {
            catalogue->LoadFromFile(file);
            break;
        } catch (const Exception&) {
            // a damaged catalogue names nothing
        }
    }
    return catalogue;
}

// An empty translation counts as none, so a name left untranslated in the catalogue does not
// produce an empty title.
const QByteArray* FindTranslation(const TMoFile& catalogue, const QByteArray& key)
{
    const QByteArray* found = catalogue.Find(key);
    return (found && !found->isEmpty()) ? found : nullptr;
}

// Drops the directory and only the last suffix, so "tree.old.png" becomes "tree.old".
QString BareName(const QString& fileName)
{
    return QFileInfo(StoredNameToPath(fileName)).completeBaseName();
}

QString BareFileName(const QString& fileName)
{
    return QFileInfo(StoredNameToPath(fileName)).fileName();
}

// Folds only A to Z, independent of the locale: "Tree.PNG" equals "tree.png", but "Ä" and "ä"
// differ. The size check up front keeps the index valid for both strings.
bool SameTextAscii(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        if (x >= u'A' && x <= u'Z')
            x = char16_t(x + 32);
        if (y >= u'A' && y <= u'Z')
            y = char16_t(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

// Replaces the prepared set instead of adding to it, so two language lists cannot be active at
// once. The order of the comma-separated list is the order of preference in
// TranslateSemioFileName.
void PrepareNameCatalogues(const QString& languages)
{
    gNameCatalogues.clear();
    if (languages.isEmpty())
        return;
    for (const QString& language : languages.split(QLatin1Char(',')))
        gNameCatalogues.push_back(LoadNameCatalogue(language));
}

void ReleaseNameCatalogues()
{
    gNameCatalogues.clear();
}

// The first catalogue with a translation that differs from the name wins. Without one the file
// name itself comes back, and the ResetLanguage methods compare against it to detect that case.
QString TranslateSemioFileName(const QString& fileName)
{
    const QByteArray key = fileName.toUtf8();
    for (const auto& catalogue : gNameCatalogues) {
        if (const QByteArray* found = FindTranslation(*catalogue, key); found && *found != key)
            return QString::fromUtf8(*found);
    }
    return fileName;
}

// Unlike TranslateSemioFileName this collects the hits of all prepared catalogues: "Baum" from one
// and "Arbre" from the next give "Baum Arbre". Without a hit the result is empty.
QString GetSearchTranslations(const QString& fileName)
{
    const QByteArray key = fileName.toUtf8();
    QString result;
    for (const auto& catalogue : gNameCatalogues) {
        if (const QByteArray* found = FindTranslation(*catalogue, key); found && *found != key) {
            result += QLatin1Char(' ');
            result += QString::fromUtf8(*found);
        }
    }
    return Delphi::Trim(result);
}

// ---- TSemio ------------------------------------------------------------------------------

TSemio::TSemio(std::int32_t iId, const QString& strTitle, const QString& strFileName,
    bool blnPoFileTranslation, std::int32_t cHash)
    : Id(iId)
    , FileName(strFileName)
    , Title(strTitle)
    , SearchTitle(strTitle)
    , PoFileTranslation(blnPoFileTranslation)
    , Hash(cHash)
{ }

// The id decides the directory. Ids from FirstUserSemioId up to, but not including,
// FirstExtSemioId may hold an absolute path or one relative to UserSemioDir; ids below and above
// that range are looked up in SemioDir.
QString TSemio::FullFileName() const
{
    const TSemioCatalogueContext& context = SemioCatalogueContext();
    if (Id >= FirstUserSemioId && Id < FirstExtSemioId) {
        const QString path = StoredNameToPath(FileName);
        if (QDir::isAbsolutePath(path))
            return FindFileNoCase(QString(), path);
        return FindFileNoCase(context.UserSemioDir, path);
    }
    return FindFileNoCase(context.SemioDir, FileName);
}

// The disk is asked only while the state is cbUnknown. A file added or deleted later goes
// unnoticed until the state is reset, which TSemios::ResetFileExists does for the whole list.
bool TSemio::FileExists()
{
    if (FFileExists == cbUnknown)
        FFileExists = FileExistsByFind(FullFileName()) ? cbTrue : cbFalse;
    return FFileExists == cbTrue;
}

// A missing file counts as not changed. The hash is computed anew on every call, so this costs a
// file read, unlike the remembered answer of FileExists.
bool TSemio::HasHashChanged()
{
    if (!FileExists())
        return false;
    return std::int32_t(THashFile::HashValue(FullFileName())) != Hash;
}

// ---- TSemios -----------------------------------------------------------------------------

TSemios::TSemios()
{
    // Find needs the sorted order, and a duplicate id would raise; AddSemio avoids that by looking
    // the id up first.
    FOrderedIdList.SetSorted(true);
    FOrderedIdList.SetDuplicates(TDuplicates::dupError);
}

TSemios::~TSemios() = default;

// Adds a semio or, if the id is known, overwrites its title, file name and hash in place and
// returns its old index. SearchTitle is not recomputed for a known id, so loaders run
// ResetSearchLanguage after the last call.
int TSemios::AddSemio(std::int32_t iId, const QString& strTitle, const QString& strFileName,
    bool blnPoFileTranslation, std::int32_t cHash)
{
    QString title = strTitle;
    if (CustomTranslations.Count() > 0) {
        const QString custom = CustomTranslations.GetValues(strFileName);
        if (!custom.isEmpty()) {
            title = custom;
            // A custom title equal to the regular translation is redundant, so its entry is
            // emptied and the change flagged for saving. The semio still gets that same text as
            // its title.
            if (custom == DGettext("semionames", strFileName)) {
                CustomTranslations.SetValues(strFileName, QString());
                CustomTranslationsChanged = true;
            }
        }
    }

    int index = IndexOfId(iId);
    if (index < 0) {
        index = int(FItems.size());
        FItems.push_back(
            std::make_unique<TSemio>(iId, title, strFileName, blnPoFileTranslation, cHash));
        // The side list stores the index into FItems in its object pointer. Entries must therefore
        // keep their place in FItems, or the stored indexes would point to other semios.
        FOrderedIdList.AddObject(iId, reinterpret_cast<void*>(std::intptr_t(index)));
    } else {
        TSemio& semio = *FItems[std::size_t(index)];
        semio.Title = title;
        semio.FileName = strFileName;
        semio.Hash = cHash;
    }

    // Each of the three id ranges keeps its own maximum, so a high user id does not affect the
    // numbering of the others.
    if (iId < FirstUserSemioId)
        HighestId = std::max(HighestId, iId);
    else if (iId >= FirstExtSemioId)
        HighestExtId = std::max(HighestExtId, iId);
    else
        HighestUserId = std::max(HighestUserId, iId);
    return index;
}

// Find gives the position in id order, which is not the index: after adding ids 5 and 2, id 2 sits
// at position 0 but its stored index is 1. A null list gives -1, like an unknown id.
int TSemios::IndexOfId(const TSemios* semios, std::int32_t iId)
{
    if (!semios)
        return -1;
    int position = 0;
    if (!semios->FOrderedIdList.Find(iId, position))
        return -1;
    return int(reinterpret_cast<std::intptr_t>(semios->FOrderedIdList.GetObject(position)));
}

int TSemios::IndexOfFileName(const QString& strFileName) const
{
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        if (SameTextAscii(FItems[i]->FileName, strFileName))
            return int(i);
    }
    return -1;
}

int TSemios::IndexOfTitle(const QString& strTitle) const
{
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        if (SameTextAscii(FItems[i]->Title, strTitle))
            return int(i);
    }
    return -1;
}

// Looks for a semio with the same picture, first under the full stored name and then under the
// bare file name, so a picture moved to another folder is still found. The contents must match in
// both passes; names are compared first, so files are read only for candidates.
int TSemios::FindSemio(const QString& strOriginalName, const QString& strPhysicalFile) const
{
    const auto same = [&](const TSemio& semio) {
        try {
            return SameFileContents(semio.FullFileName(), strPhysicalFile);
        } catch (const EFileError&) {
            return false;
        }
    };
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        if (SameTextAscii(FItems[i]->FileName, strOriginalName) && same(*FItems[i]))
            return int(i);
    }
    const QString bare = BareFileName(strOriginalName);
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        if (SameTextAscii(BareFileName(FItems[i]->FileName), bare) && same(*FItems[i]))
            return int(i);
    }
    return -1;
}

QString TSemios::GetCustomTranslation(const QString& strFileName) const
{
    return CustomTranslations.GetValues(strFileName);
}

// An empty title takes the custom one back: the semio returns to its translated or bare file name
// and an empty text is stored. Listeners are told after the title is in place, so they can read
// the new one. An unknown id changes nothing.
void TSemios::ChangeCustomTranslationTitle(std::int32_t iId, const QString& strNewTitle)
{
    const int index = IndexOfId(iId);
    if (index < 0)
        return;
    TSemio& semio = GetSemio(index);
    if (!strNewTitle.isEmpty())
        semio.Title = strNewTitle;
    else
        ResetLanguage(index);
    CustomTranslations.SetValues(semio.FileName, strNewTitle);
    BroadcastSemioChange(iId);
    CustomTranslationsChanged = true;
}

void TSemios::AddSemioChangeListener(ISemioChange* listener)
{
    // Removing first keeps a listener from being registered, and so called, twice.
    RemoveSemioChangeListener(listener);
    FListeners.push_back(listener);
}

void TSemios::RemoveSemioChangeListener(ISemioChange* listener)
{
    std::erase(FListeners, listener);
}

void TSemios::BroadcastSemioChange(std::int32_t iId)
{
    // Runs over a copy, so a listener may add or remove listeners during its call. One removed
    // meanwhile is still called in this round and has to live until it ends.
    const std::vector<ISemioChange*> listeners = FListeners;
    for (ISemioChange* listener : listeners) {
        if (listener)
            listener->SemioChanged(iId);
    }
}

void TSemios::UnHideCategories(TKeyWords& keyWords)
{
    keyWords.HideKeywords(QString());
}

// Clears only the mark set through categories; HidePic, the mark for single semios, stays.
void TSemios::UnHideSemios()
{
    for (auto& semio : FItems)
        semio->HideCat = false;
}

// Starts from a clean state, so the given categories replace the earlier ones instead of adding to
// them. A semio listed under several keywords is hidden as soon as one of them is.
void TSemios::HideCategories(TKeyWords& keyWords, const QString& strCategories)
{
    UnHideCategories(keyWords);
    UnHideSemios();
    keyWords.HideKeywords(strCategories);
    const TKeywordList& list = keyWords.GetList(true);
    for (int k = 0; k < list.Count(); ++k) {
        const TKeyword* keyword = list.Objects(k);
        if (!keyword || !keyword->Hide())
            continue;
        const IIntegerArray& numbers = *keyword->Integers();
        for (int i = 0; i < numbers.GetCount(); ++i) {
            // A keyword may name numbers that are not in the list; these are skipped.
            const int index = IndexOfId(numbers.GetItem(i));
            if (index >= 0)
                GetSemio(index).HideCat = true;
        }
    }
}

QString TSemios::GetHiddenSemios() const
{
    const IIntegerArrayRef hidden = CreateIntegerArray();
    for (const auto& semio : FItems) {
        if (semio->HidePic)
            hidden->Add(semio->Id);
    }
    // Entries come in the order they were added, so the ids are sorted before they are written as
    // ranges.
    hidden->Sort();
    return hidden->GetAsStringRanged();
}

// Sets the mark on every semio, not just the named ones, so an empty text unhides them all. The
// flag is cleared because the list now equals the given text.
void TSemios::SetHiddenSemios(const QString& strSemiosHidden)
{
    const IIntegerArrayRef hidden = CreateIntegerArray();
    hidden->SetAsStringRanged(strSemiosHidden);
    hidden->Sort();
    for (auto& semio : FItems)
        semio->HidePic = hidden->GetCount() > 0 && hidden->Operation_Membership(semio->Id);
    HiddenSemiosChanged = false;
}

void TSemios::ResetFileExists()
{
    for (auto& semio : FItems)
        semio->ResetFileExists();
}

// Titles without a translation in these languages are kept, whereas the overload for a single
// index falls back to the bare file name.
void TSemios::ResetLanguage(const QString& strLanguages)
{
    TNameCataloguesScope scope(strLanguages);
    for (auto& semio : FItems) {
        const QString title = TranslateSemioFileName(semio->FileName);
        if (title != semio->FileName)
            semio->Title = title;
    }
}

void TSemios::ResetLanguage()
{
    ResetLanguage(SemioCatalogueContext().SymbolLanguages);
}

void TSemios::ResetLanguage(int index)
{
    TSemio& semio = GetSemio(index);
    TNameCataloguesScope scope(SemioCatalogueContext().SymbolLanguages);
    const QString title = TranslateSemioFileName(semio.FileName);
    semio.Title = title != semio.FileName ? title : BareName(semio.FileName);
}

// Expects the search catalogues to be prepared by the caller. The search title starts with the
// current title, so "Tree" with the translations "Baum Arbre" becomes "Tree Baum Arbre", and
// titles have to be final before this runs.
void TSemios::ApplySearchTitles()
{
    for (auto& semio : FItems) {
        const QString more = GetSearchTranslations(semio->FileName);
        semio->SearchTitle = more.isEmpty() ? semio->Title : semio->Title + QLatin1Char(' ') + more;
    }
}

void TSemios::ResetSearchLanguage(const QString& strLanguages)
{
    TNameCataloguesScope scope(strLanguages);
    ApplySearchTitles();
}

void TSemios::ResetSearchLanguage()
{
    ResetSearchLanguage(SemioCatalogueContext().SearchLanguages);
}

void TSemios::ResetSearchLanguage(int index)
{
    TSemio& semio = GetSemio(index);
    TNameCataloguesScope scope(SemioCatalogueContext().SearchLanguages);
    const QString more = GetSearchTranslations(semio.FileName);
    semio.SearchTitle = more.isEmpty() ? BareName(semio.FileName) : more;
}

// ---- files -------------------------------------------------------------------------------

namespace {

enum class TSection
{
    None,
    Header,
    Semios
};

} // namespace

// Version is emptied first, so it holds no old value if loading throws or the header names none.
// If an id occurs twice, the later line wins, as AddSemio overwrites.
std::unique_ptr<TSemios> LoadSemioList(const QString& FileName, const QString& Keyword,
    const QString& CustomTranslations, int CustomTranslationsVersion, TKeyWords* KeyWords,
    QString& Version)
{
    Version.clear();
    if (!QFileInfo::exists(FileName) || QFileInfo(FileName).isDir())
        throw EFileError(Delphi::Format(_("\"%s\" does not exist."), { FileName })
            + QLatin1Char('\r') + _("Could not load Semio list."));

    const QStringList lines = ReadTextFileLines(FileName);
    auto semios = std::make_unique<TSemios>();
    {
        // This scope ends before ResetSearchLanguage below, which prepares the search languages in
        // the same shared vector.
        TNameCataloguesScope scope(SemioCatalogueContext().SymbolLanguages);
        semios->Reserve(int(lines.size()));
        // Has to precede the line loop, because AddSemio looks up custom titles while adding.
        semios->CustomTranslations.LoadFromString(CustomTranslations);
        semios->CustomTranslations.SetVersion(CustomTranslationsVersion);
        const bool toKeyword = KeyWords && !Keyword.isEmpty();

        TSection section = TSection::None;
        for (const QString& line : lines) {
            if (line.compare(u"[HEADER]", Qt::CaseInsensitive) == 0) {
                section = TSection::Header;
                continue;
            }
            if (line.compare(u"[SEMIOS]", Qt::CaseInsensitive) == 0) {
                section = TSection::Semios;
                continue;
            }
            const qsizetype first = line.indexOf(QLatin1Char('='));
            if (first < 0 || section == TSection::None)
                continue;
            if (section == TSection::Header) {
                if (line.left(first).compare(u"version", Qt::CaseInsensitive) == 0)
                    Version = line.mid(first + 1);
                continue;
            }
            // An entry reads hash=number=file name. In "1A2B3C4D=17=Tree.png" the signs stand at 8
            // and 11, so the number is the 2 characters from 9 and the name starts at 12; further
            // equal signs belong to the name.
            const qsizetype second = line.indexOf(QLatin1Char('='), first + 1);
            if (second < 0)
                continue;
            bool ok = false;
            // Read as unsigned because eight hex digits can exceed the signed range; the cast
            // keeps the bits. A bad hash gives -1 and the entry still loads, while a bad or
            // negative number drops the line.
            const uint hashValue = QStringView(line).left(first).toUInt(&ok, 16);
            const std::int32_t hash = ok ? std::int32_t(hashValue) : -1;
            const int number = QStringView(line).mid(first + 1, second - first - 1).toInt(&ok);
            if (!ok || number < 0)
                continue;
            const QString fileName = line.mid(second + 1);
            semios->AddSemio(number, TranslateSemioFileName(fileName), fileName, true, hash);
            if (toKeyword)
                KeyWords->AddKeyword(Keyword, CreateIntegerArrayOf({ number }));
        }
    }
    semios->ResetSearchLanguage();
    return semios;
}

// Hashes are computed from the files as they are now, not taken from the Hash fields, so saving
// brings the list in line with the disk.
void SaveSemioList(const TSemios& Semios, const QString& FileName, const QString& Version,
    const std::function<void(int, int)>& progress)
{
    if (Version.isEmpty())
        throw Exception(_("FileList version is needed"));
    QStringList lines;
    lines.reserve(Semios.Count() + 3);
    lines << QStringLiteral("[HEADER]") << QStringLiteral("version=") + Version
          << QStringLiteral("[SEMIOS]");
    for (int i = 0; i < Semios.Count(); ++i) {
        if (progress)
            progress(i, Semios.Count());
        const TSemio& semio = Semios[i];
        lines << Delphi::Format(QStringLiteral("%s=%d=%s"),
            { THashFile::HashValueAsHex(semio.FullFileName()), semio.Id, semio.FileName });
    }
    if (QFileInfo::exists(FileName)) {
        const QString backup = FileName + QStringLiteral(".bak");
        // QFile::copy does not overwrite, so the old backup must go first. If the copy fails, the
        // exception leaves the existing list file untouched.
        QFile::remove(backup);
        if (!QFile::copy(FileName, backup))
            throw EFileError(Delphi::Format(_("Could not write \"%s\"."), { backup }));
    }
    WriteTextFileLines(FileName, lines, TTextEncoding::Utf8Bom);
}

void CreateSemioListFromFolder(const QString& semioDir, const QString& listFile)
{
    QStringList files;
    FindFilesByExtensions(files, true, semioDir, QString(), QStringLiteral(".png"));
    // The sorted position becomes the id, so the same set of files gets the same numbers whatever
    // order the directory search returns.
    std::sort(files.begin(), files.end());
    TSemios semios;
    semios.Reserve(int(files.size()));
    const QString base
        = semioDir.endsWith(QLatin1Char('/')) ? semioDir : semioDir + QLatin1Char('/');
    for (int i = 0; i < files.size(); ++i) {
        semios.AddSemio(i, BareName(files[i]), files[i], false,
            std::int32_t(THashFile::HashValue(base + files[i])));
    }
    semios.ResetSearchLanguage();
    QDir().mkpath(QFileInfo(listFile).absolutePath());
    const QString savedDir = SemioCatalogueContext().SemioDir;
    // SaveSemioList resolves each file through SemioDir, so the directory is switched for the call
    // and put back on both the normal and the failing path.
    SemioCatalogueContext().SemioDir = semioDir;
    try {
        SaveSemioList(semios, listFile, QStringLiteral("1.0.0.0"));
    } catch (...) {
        SemioCatalogueContext().SemioDir = savedDir;
        throw;
    }
    SemioCatalogueContext().SemioDir = savedDir;
}

// ---- hidden semios -----------------------------------------------------------------------

void LoadHiddenSemios(ISemioSettingStore& store, TSemios& semios)
{
    // A missing setting is read as an empty text, which hides nothing.
    semios.SetHiddenSemios(store.GetText(QStringLiteral("HiddenSemios"), true).value_or(QString()));
}

void SaveHiddenSemios(ISemioSettingStore& store, TSemios& semios)
{
    store.SetText(QStringLiteral("HiddenSemios"), true, semios.GetHiddenSemios());
    semios.HiddenSemiosChanged = false;
}

// ---- the process-wide catalogue ----------------------------------------------------------

namespace {

std::unique_ptr<TSemios>& GlobalSemiosHolder()
{
    static std::unique_ptr<TSemios> semios;
    return semios;
}

} // namespace

TSemios* GlobalSemios()
{
    return GlobalSemiosHolder().get();
}

// Frees the previous list, so pointers obtained from GlobalSemios before this call must not be
// used afterwards.
void SetGlobalSemios(std::unique_ptr<TSemios> semios)
{
    GlobalSemiosHolder() = std::move(semios);
}

QString& SemioListVersion()
{
    static QString version;
    return version;
}

// The order matters: packages are applied before the hiding steps, because those mark only semios
// and keywords that are already present.
std::unique_ptr<TSemios> LoadSemioCatalogue(const TSemioLoadSequence& sequence)
{
    QString version;
    auto semios = LoadSemioList(sequence.SemioListFile, QString(), sequence.CustomTranslations,
        sequence.CustomTranslationsVersion, nullptr, version);
    SemioListVersion() = version;

    if (sequence.KeyWords && !sequence.CategoriesFile.isEmpty())
        sequence.KeyWords->MergeFromFile(sequence.CategoriesFile);

    if (sequence.Store) {
        // One package setting to apply. LibraryVersion marks the run that works with the version
        // of the list itself and may replace it; the other runs use a fixed version and leave it
        // alone.
        struct TPackageRun
        {
            const char* Name;
            bool Network;
            QString Language;
            QString Keyword;
            bool LibraryVersion;
        };
        const TPackageRun runs[] = {
            { "SemioPackageFile", false, QStringLiteral("en"), QString(), true },
            { "SemioPackageUser", false, QStringLiteral("user"), _("User Semios"), false },
            { "SemioPackageNetwork", true, QStringLiteral("user"), _("Network Semios"), false },
        };
        for (const TPackageRun& run : runs) {
            QString packageVersion
                = run.LibraryVersion ? SemioListVersion() : QStringLiteral("0.0.0.9");
            try {
                ApplySemioPackage(sequence.Store, psSetting, QString::fromLatin1(run.Name),
                    run.Network, run.Language, run.Keyword, sequence.KeyWords, *semios,
                    packageVersion);
                // Skipped when ApplySemioPackage throws, so a failed package leaves the list
                // version as it was, and the next run still takes place.
                if (run.LibraryVersion)
                    SemioListVersion() = packageVersion;
            } catch (const Exception&) {
                // an old, applied or damaged package does not stop the start
            }
        }
    }

    if (sequence.KeyWords)
        semios->HideCategories(*sequence.KeyWords, sequence.HiddenCategories);
    if (sequence.Store)
        LoadHiddenSemios(*sequence.Store, *semios);
    if (!sequence.BackgroundFile.isEmpty() && QFileInfo::exists(sequence.BackgroundFile))
        SemioBackgroundInfosInstance().MergeFromFile(sequence.BackgroundFile, FastKeyLoadOptions);
    if (sequence.LoadCustomSemios)
        sequence.LoadCustomSemios(*semios);
    return semios;
}
