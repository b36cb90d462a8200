#pragma once

// The semio catalogue: every semio that can be placed on a sheet, found by number.
//
// Library semios come from the catalogue file SemioList.txt beside the program, user and
// network semios from symbol packages (USemioPackage.h), custom semios from the creator
// through a hook of the load sequence. Titles come from the gettext domain "semionames",
// whose message ids are the stored file names: <locale dir>/<lang>/LC_MESSAGES/semionames.mo.
//
// Number ranges: 0..999999 library semios (file relative to the semio folder),
// 1000000..1999999 user semios (absolute file; a relative one is below the user semio
// folder), 2000000 and above external semios (relative to the semio folder).
//
// SemioList.txt:
//   [HEADER]
//   version=1.0.0.0
//   [SEMIOS]
//   <8 hex digits hash>=<number>=<file name>
// Read with byte-order-mark detection, written as UTF-8 with a byte-order mark (a single-byte
// code page cannot hold Hebrew or Arabic file names).

#include "source/foundation/UFastKeysSS.h"
#include "source/foundation/UGuoid.h"
#include "source/foundation/UIntegerArray.h"
#include "source/foundation/UObservers.h"
#include "source/foundation/UIntList.h"
#include "source/foundation/UUtils.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class TCustomSemio;
class TCustomSemios;
class ISubjectCustomSemioChange;
class TKeyWords;
class TSemioSearchOrder;

inline constexpr std::int32_t FirstUserSemioId = 1000000;
inline constexpr std::int32_t FirstExtSemioId = 2000000;
// The numbers a semio can have. The semio list and the packages take any number from 0 up to
// the largest 32-bit one and refuse negative ones; new user and package semios count up from
// the highest number taken, so any of them may come later. Sets of semio numbers read from
// files keep these and leave out the others.
inline constexpr TIntegerBounds SemioNumbers { 0, std::numeric_limits<std::int32_t>::max() };

// Where the catalogue finds its files and which languages it names semios in. The main
// controller fills it from the settings before loading; tests set it directly.
struct TSemioCatalogueContext
{
    QString SemioDir; // the administrator's semio folder
    QString UserSemioDir; // relative user semio names are below it (portable mode)
    QString SymbolLanguages = QStringLiteral("en"); // comma-separated, titles
    QString SearchLanguages = QStringLiteral("en"); // comma-separated, search texts
    QString CustomSemioDir; // the pictures of custom semios, <id as hex>.png
};
[[nodiscard]] TSemioCatalogueContext& SemioCatalogueContext();

// ---- name catalogues ---------------------------------------------------------------------

// Takes the "semionames" catalogue of each language of the comma-separated list (strict
// delimiter, no trimming), in list order, each read from the current locale folder when a name
// is first looked up in it. Missing catalogues translate nothing.
void PrepareNameCatalogues(const QString& languages);
void ReleaseNameCatalogues();

// Prepares on construction, releases on destruction (also on an exception).
class TNameCataloguesScope
{
public:
    explicit TNameCataloguesScope(const QString& languages) { PrepareNameCatalogues(languages); }
    ~TNameCataloguesScope() { ReleaseNameCatalogues(); }
    TNameCataloguesScope(const TNameCataloguesScope&) = delete;
    TNameCataloguesScope& operator=(const TNameCataloguesScope&) = delete;
};

// The first translation in the prepared catalogues that differs from the file name; the
// file name itself when none does.
[[nodiscard]] QString TranslateSemioFileName(const QString& fileName);
// Every translation that differs from the file name, each after one blank, trimmed.
[[nodiscard]] QString GetSearchTranslations(const QString& fileName);

// The semio names of one language read on their own (the bare language's catalogue when the
// regional one is missing): the translation of a stored file name, or the name itself.
[[nodiscard]] std::function<QString(const QString& fileName)> SemioNameTranslator(
    const QString& language);

// ---- one entry ---------------------------------------------------------------------------

// The name catalogues of the search languages, kept for the search texts not made yet.
struct TSemioSearchNames;

// What a search text still to be made is made from.
struct TSearchTitleParts
{
    QString Head; // the title the text begins with
    QString FileName; // the names in the search languages are found by it
    std::shared_ptr<const TSemioSearchNames> Names;
};
// The search text of the parts; safe on any thread.
[[nodiscard]] QString MakeSearchTitle(const TSearchTitleParts& parts);

class TSemioSearchPreparation;

class TSemio
{
public:
    TSemio(std::int32_t iId, const QString& strTitle, const QString& strFileName,
        bool blnPoFileTranslation, std::int32_t cHash);

    // The full path by the number range; found without regard to case.
    [[nodiscard]] QString FullFileName() const;
    // Tested once, then cached until ResetFileExists.
    [[nodiscard]] bool FileExists();
    // False for a missing file; else whether the file's hash differs from Hash.
    [[nodiscard]] bool HasHashChanged();
    void ResetFileExists() { FFileExists = cbUnknown; }

    // The title and the names in the search languages. A semio read from the catalogue file
    // makes it when it is first asked for, from its title and file name as they were read (a
    // start with a large catalogue does not wait for all of them).
    [[nodiscard]] const QString& SearchTitle() const;
    void SetSearchTitle(const QString& text);
    // The search text to be made from the title as it is now, its file name and the names in
    // these catalogues.
    void SetSearchTitleLater(std::shared_ptr<const TSemioSearchNames> names);
    // The parts of the search text while it is still to be made.
    [[nodiscard]] std::optional<TSearchTitleParts> PendingSearchTitle() const;
    // Takes a text made from parts elsewhere; false, and nothing changes, unless the search
    // text is still to be made from those very parts.
    bool TakeSearchTitle(const TSearchTitleParts& parts, const QString& text);

    // In an order that leaves no gaps: a catalogue holds tens of thousands of entries.
    std::int32_t Id;
    std::int32_t Hash;
    QString FileName;
    QString Title;
    bool PoFileTranslation;
    bool HideCat = false;
    bool HidePic = false;

private:
    TCachedBoolean FFileExists = cbUnknown;
    // While FSearchNames is set, FSearchTitle holds the title the search text begins with.
    mutable QString FSearchTitle;
    mutable std::shared_ptr<const TSemioSearchNames> FSearchNames;
};

// Told about semios whose title changed.
class ISemioChange
{
public:
    virtual ~ISemioChange() = default;
    virtual void SemioChanged(std::int32_t iId) = 0;
};

// ---- the catalogue -----------------------------------------------------------------------

class TSemios
{
public:
    TSemios();
    ~TSemios();
    TSemios(const TSemios&) = delete;
    TSemios& operator=(const TSemios&) = delete;

    [[nodiscard]] int Count() const { return int(FItems.size()); }
    [[nodiscard]] TSemio& GetSemio(int index) const { return *FItems.at(std::size_t(index)); }
    [[nodiscard]] TSemio& operator[](int index) const { return GetSemio(index); }
    // Room for count entries: a catalogue read at once makes its lists once.
    void Reserve(int count);

    // Adds or replaces the entry of the number (see USemios.cpp); returns its list index.
    int AddSemio(std::int32_t iId, const QString& strTitle, const QString& strFileName,
        bool blnPoFileTranslation, std::int32_t cHash);
    // The same with the fields of a semio made elsewhere (it is kept when its number is new).
    int AddSemio(std::unique_ptr<TSemio> semio);

    // By bisection; -1 when absent and when called on no catalogue at all.
    [[nodiscard]] static int IndexOfId(const TSemios* semios, std::int32_t iId);
    [[nodiscard]] int IndexOfId(std::int32_t iId) const { return IndexOfId(this, iId); }
    // First entry whose stored file name / title equals the text, ASCII case-insensitively.
    [[nodiscard]] int IndexOfFileName(const QString& strFileName) const;
    [[nodiscard]] int IndexOfTitle(const QString& strTitle) const;
    // The entry that is the physical file: by stored name and contents, then by bare name.
    [[nodiscard]] int FindSemio(
        const QString& strOriginalName, const QString& strPhysicalFile) const;

    [[nodiscard]] std::int32_t NewId() const { return HighestId + 1; }
    [[nodiscard]] std::int32_t NewUserId() const { return HighestUserId + 1; }
    [[nodiscard]] std::int32_t NewExtId() const { return HighestExtId + 1; }

    [[nodiscard]] QString GetCustomTranslation(const QString& strFileName) const;
    void ChangeCustomTranslationTitle(std::int32_t iId, const QString& strNewTitle);

    void AddSemioChangeListener(ISemioChange* listener);
    void RemoveSemioChangeListener(ISemioChange* listener);
    void BroadcastSemioChange(std::int32_t iId);

    // Hides the semios of the hidden categories (stored names, comma-separated) of keyWords.
    void HideCategories(TKeyWords& keyWords, const QString& strCategories);
    static void UnHideCategories(TKeyWords& keyWords);
    void UnHideSemios();

    // Hidden numbers as ranged text ("1-5,7").
    [[nodiscard]] QString GetHiddenSemios() const;
    void SetHiddenSemios(const QString& strSemiosHidden);

    void ResetFileExists();

    void ResetLanguage(const QString& strLanguages);
    void ResetLanguage();
    void ResetLanguage(int index);
    void ResetSearchLanguage(const QString& strLanguages);
    void ResetSearchLanguage();
    void ResetSearchLanguage(int index);

    // The entries in the browser's title order, kept beside the catalogue (USemioSearch.h).
    // Made at start-up and again when titles change here; a search mends it when titles were
    // changed elsewhere.
    [[nodiscard]] TSemioSearchOrder& SearchOrder() const;
    void RefreshSearchOrder();
    // Takes a title order made elsewhere for these entries, unless the kept order already fits
    // them or the made one does not.
    void AdoptSearchOrder(TSemioSearchOrder& order);

    // Makes the search texts still to be made and the title order on a worker thread, so the
    // browser's first searches find them made (USemioSearchPreparation.h). Returns at once; a
    // search before the worker is done makes what it needs itself.
    void PrepareSearchInBackground();
    // Whether a preparation was started and has not handed its results over yet.
    [[nodiscard]] bool PreparingSearch() const;

    std::int32_t HighestId = -1;
    std::int32_t HighestUserId = FirstUserSemioId - 1;
    std::int32_t HighestExtId = FirstExtSemioId - 1;
    TFastKeyValuesSS CustomTranslations;
    bool CustomTranslationsChanged = false;
    bool HiddenSemiosChanged = false;

private:
    void ApplySearchTitles();
    // The title followed by the semio's names in the search languages (a scope of those
    // catalogues must be open).
    static void ApplySearchTitle(TSemio& semio);

    std::vector<std::unique_ptr<TSemio>> FItems;
    TIntList FOrderedIdList;
    std::vector<ISemioChange*> FListeners;
    mutable std::unique_ptr<TSemioSearchOrder> FSearchOrder;
    // Last, so it stops before the entries it reads go.
    std::unique_ptr<TSemioSearchPreparation> FSearchPreparation;
};

// ---- files -------------------------------------------------------------------------------

// The largest catalogue file and the largest name catalogue of one language that are read. The
// library's list of 60,000 semios takes about 3 MB and its name catalogues a few each: these
// leave room for lists and languages many times that size, and refuse a file that could only
// run the program out of memory (a huge sparse file, a device, a file that keeps growing).
inline constexpr qint64 SemioListMaxBytes = qint64(256) * 1024 * 1024;
inline constexpr qint64 NameCatalogueMaxBytes = qint64(256) * 1024 * 1024;

// Reads the catalogue file. A missing file, one larger than SemioListMaxBytes and one whose
// semios find no memory raise EFileError naming it. With keyWords and a keyword, every number
// also joins that category. Version receives the header's version.
[[nodiscard]] std::unique_ptr<TSemios> LoadSemioList(const QString& FileName,
    const QString& Keyword, const QString& CustomTranslations, int CustomTranslationsVersion,
    TKeyWords* KeyWords, QString& Version);

// Writes the catalogue file (hashes computed from the files now); the old file is kept as
// <name>.bak. An empty version raises. progress(index, count) is called per entry.
void SaveSemioList(const TSemios& Semios, const QString& FileName, const QString& Version,
    const std::function<void(int, int)>& progress = {});

// Numbers every *.png below the semio folder from 0 in the order of the sorted paths and
// writes the list with version "1.0.0.0" (the confirmation is the caller's).
void CreateSemioListFromFolder(const QString& semioDir, const QString& listFile);

// ---- text settings of the database -------------------------------------------------------

// A text setting store: the hidden semios and the packages kept in the database reach it
// through this. programWide: stored with the empty identifier as computer; otherwise under
// this computer's storage identifier. Both always with the empty identifier as user.
class ISemioSettingStore
{
public:
    virtual ~ISemioSettingStore() = default;
    [[nodiscard]] virtual std::optional<QString> GetText(const QString& name, bool programWide) = 0;
    virtual void SetText(const QString& name, bool programWide, const QString& text) = 0;
    // The logged-in user's favourite semios (ranged text); std::nullopt when none are stored
    // or nobody is logged in. SetFavourites raises when the text cannot be stored.
    [[nodiscard]] virtual std::optional<QString> GetFavourites() = 0;
    virtual void SetFavourites(const QString& text) = 0;
    // The user's own titles of semios in a language (lower-case code), with the table's
    // stored version; false (the table emptied, version -1) when none are stored.
    // SetCustomTranslations raises when the table cannot be stored.
    virtual bool GetCustomTranslations(const QString& language, TFastKeyValuesSS& table) = 0;
    virtual void SetCustomTranslations(const QString& language, TFastKeyValuesSS& table) = 0;
};

void LoadHiddenSemios(ISemioSettingStore& store, TSemios& semios);
void SaveHiddenSemios(ISemioSettingStore& store, TSemios& semios);

// ---- the process-wide catalogue ----------------------------------------------------------

[[nodiscard]] TSemios* GlobalSemios();
void SetGlobalSemios(std::unique_ptr<TSemios> semios);
[[nodiscard]] QString& SemioListVersion();

// Everything the start-up load needs. Unset parts are passed over.
struct TSemioLoadSequence
{
    QString SemioListFile;
    QString CategoriesFile;
    QString BackgroundFile; // SemioBackground.txt
    QString CustomTranslations; // text form, current language
    int CustomTranslationsVersion = -1;
    QString HiddenCategories; // the administrator's HideCategories setting
    ISemioSettingStore* Store = nullptr; // packages and hidden semios
    TKeyWords* KeyWords = nullptr;
    // Called last with the catalogue: merges the custom semios.
    std::function<void(TSemios&)> LoadCustomSemios;
};

// The start-up order: catalogue file, categories file, the packages "SemioPackageFile",
// "SemioPackageUser" and "SemioPackageNetwork" (each failure ignored), hidden categories,
// hidden semios, the background file, the custom semios. Sets SemioListVersion.
[[nodiscard]] std::unique_ptr<TSemios> LoadSemioCatalogue(const TSemioLoadSequence& sequence);

// ---- the symbol set filter list ----------------------------------------------------------

// One filter entry: a set (its flag) or a category group (its set number, sign bit set).
struct TSymbolSetListEntry
{
    QString Name;
    std::int32_t Number = 0;
};
using TSymbolSetList = std::vector<TSymbolSetListEntry>;

// The sets (table order) and category groups the semio browser offers as filters. Sets of the
// user's own semios and the groups only with blnWithUserSets; a group only when its category
// exists and holds only user semios or only network semios. blnOnlyPresent keeps a set or
// group only when one of every 25th of its numbers is in the global catalogue with a file.
void FillSymbolSetList(
    TSymbolSetList& Strings, bool blnRawNames, bool blnWithUserSets, bool blnOnlyPresent);

// ---- the shipped open library ------------------------------------------------------------

// The open symbol library that ships with the program keeps its pictures in this folder of
// the semio folder; its semios belong to none of the built-in symbol sets.
inline constexpr char OpenMojiFolder[] = "OpenMoji";

// Whether a stored file name lies in the shipped library's folder (any case, either slash).
[[nodiscard]] bool IsOpenMojiFileName(const QString& storedFileName);
// Whether the number is a semio of the shipped library in the catalogue.
[[nodiscard]] bool IsOpenMojiSemio(const TSemios* semios, std::int32_t iId);
// Takes the shipped library's semios out of the categories of the built-in symbol sets, so
// that no picture of it is listed or credited under another set's name (the numbers of an
// older categories file or package may overlap). The list's changed flag is kept.
void RemoveOpenMojiFromSymbolSets(TKeyWords& keyWords, const TSemios& semios);
// The translated credit of one semio: the shipped library's, or that of the first built-in
// set holding it; empty when none does.
[[nodiscard]] QString GetSemioCopyright(std::int32_t iId);

// ---- custom semios in the catalogue ------------------------------------------------------

// Keeps the custom semios in the global catalogue: each gets a user number, its picture file
// in the custom semio folder, the category "Custom Semios" and its own categories, and the
// custom semio set. Attached to CustomSemioChangeSubject() it follows additions, updates and
// deletions.
class TSemiosObserver : public IObserver
{
public:
    // customSemios: the list the announced ids are looked up in; unset: CustomSemiosInstance.
    explicit TSemiosObserver(std::function<TCustomSemios&()> customSemios = {});
    ~TSemiosObserver() override;
    TSemiosObserver(const TSemiosObserver&) = delete;
    TSemiosObserver& operator=(const TSemiosObserver&) = delete;

    // Merges every custom semio of the list, in list order.
    void LoadAllCustomSemios();
    void LoadAllCustomSemios(TCustomSemios& list);
    // Attaches to (detaches from) CustomSemioChangeSubject().
    void AttachToCustomSemioChanges();
    void DetachFromCustomSemioChanges();

    void ObserverUpdate(ISubject& subject) override;

    // The catalogue number given to a custom semio; -1 when it has none.
    [[nodiscard]] std::int32_t NumberOf(const TGuoidString& id) const;

private:
    void Merge(TCustomSemio& semio);
    void Update(TCustomSemio& semio);
    void Remove(const TGuoidString& id);

    std::function<TCustomSemios&()> FCustomSemios;
    std::map<TGuoidString, std::int32_t> FCustomSemioList;
    // The subject attached to, held so that it outlives this observer whatever the order in
    // which statics go at the program's end; empty while detached.
    std::shared_ptr<ISubjectCustomSemioChange> FSubject;
};
