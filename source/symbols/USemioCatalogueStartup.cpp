/*
 * Brings the semio catalogue up, writes the user's changes back and takes it down again. Starting
 * first stops what ran before, notes the store and the file paths in a static record, loads the
 * library and then lays the custom semios and the favourites over it. Storing reads that record to
 * learn where each part goes, and stopping stores before it lets anything go. The load and save
 * steps catch Exception separately, so one that fails is logged or reported while the next ones
 * still run.
 */
#include "source/symbols/USemioCatalogueStartup.h"

#include "platform/i18n/Gettext.h"
#include "source/symbols/UKeywords.h"
#include "source/symbols/USemioPackage.h"
#include "source/db/UDatabase.h"
#include "source/db/USettings.h"
#include "source/db/USettingsDBAdmin.h"
#include "source/db/USettingsDBUser.h"
#include "source/foundation/UDelphi.h"
#include "platform/base/UException.h"
#include "source/foundation/graphics/USemioBackgroundInfo.h"
#include "source/foundation/UUtils.h"

#include <QCoreApplication>
#include <QDate>
#include <QDebug>
#include <QFileInfo>
#include <QLocale>

namespace {

// Holds null until StartSemioCatalogue fills it. StopSemioCatalogue resets it explicitly, so its
// lifetime ends with the catalogue and not at program exit.
std::unique_ptr<TSemiosObserver>& Observer()
{
    static std::unique_ptr<TSemiosObserver> observer;
    return observer;
}

// Where the user's changes go back when the catalogue is stopped.
struct TStartedCatalogue
{
    // Not owned. It has to exist until the catalogue is stopped; null means that favourites,
    // hidden semios and titles are not stored.
    ISemioSettingStore* Store = nullptr;
    // Empty means that the categories are not written, whatever the user changed.
    QString CategoriesFile;
    QString BackgroundFile;
    QString Language; // of the custom translations, lower case
};

TStartedCatalogue& Started()
{
    static TStartedCatalogue started;
    return started;
}

// A part of the user's data that could not be stored: the others are still stored.
void LogNotStored(const char* what, const Exception& e)
{
    qWarning().noquote() << "Could not store the" << what << ":" << e.Message();
}

// The stored favourites of the logged-in user become the favourites category; a damaged value
// is logged and leaves the favourites empty.
void LoadFavourites(ISemioSettingStore& store, TKeyWords& keyWords)
{
    TKeyword& favourites = keyWords.FavouritesKeyword();
    try {
        favourites.Integers()->SetAsStringRanged(store.GetFavourites().value_or(QString()));
    } catch (const Exception& e) {
        qWarning().noquote() << "The stored favourites were not read:" << e.Message();
        favourites.Integers()->Clear();
    }
    // What was just read counts as saved, so SaveFavourites writes only after a later change. This
    // holds for a damaged value too: the stored text stays as it is until the user changes the
    // favourites.
    favourites.SetSaved(true);
}

void SaveFavourites(ISemioSettingStore& store, TKeyWords& keyWords)
{
    TKeyword& favourites = keyWords.FavouritesKeyword();
    if (favourites.Saved())
        return;
    store.SetFavourites(favourites.Integers()->GetAsStringRanged());
    // Set only after the store took the value; an exception above leaves the favourites unsaved,
    // and the next attempt writes them again.
    favourites.SetSaved(true);
}

// The reserved keys that say what the table is, then the table as the language's setting.
void SaveCustomTranslations(ISemioSettingStore& store, TSemios& semios, const QString& language)
{
    if (!semios.CustomTranslationsChanged)
        return;
    TFastKeyValuesSS& table = semios.CustomTranslations;
    QString version;
    if (!GetFileVersionString(QCoreApplication::applicationFilePath(), version)
        || version.isEmpty())
        version = QStringLiteral("unknown");
    table.SetValues(QStringLiteral("_type_"), QStringLiteral("customtranslation"));
    table.SetValues(QStringLiteral("_target_"), language);
    table.SetValues(QStringLiteral("_date_"),
        QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat));
    table.SetValues(QStringLiteral("_version_"), version);
    store.SetCustomTranslations(language, table);
    // Reached only when the store did not throw, so titles that failed to store are tried again
    // next time.
    semios.CustomTranslationsChanged = false;
}

} // namespace

TSemioStartupPaths SemioStartupPathsFromSettings()
{
    TSettings& settings = SettingsInstance();
    TSettingsAdmin& admin = SettingsAdminInstance();
    TSettingsUser& user = SettingsUserInstance();
    TSemioStartupPaths paths;
    paths.SemioListFile = settings.GetFullSemioListFile();
    paths.CategoriesFile = settings.GetFullCategoryFile();
    paths.BackgroundFile = settings.GetFullSemioBackgroundFile();
    // The path stays empty unless an import is due, and StartSemioCatalogue takes an empty path as
    // nothing to import.
    if (MustImportOlderVersion())
        paths.OlderVersionUserPackage = settings.GetSemioPackageUser();
    paths.SemioDir = admin.GetFullSemioDir();
    paths.UserSemioDir = settings.GetFullUserSemioDir();
    paths.CustomSemioDir = settings.GetFullCustomSemioDir();
    // An empty setting keeps the "en" that the structure starts with; the same goes for the search
    // languages below.
    if (const QString languages = user.GetSymbolLanguages(); !languages.isEmpty())
        paths.SymbolLanguages = languages;
    if (const QString languages = user.GetSearchLanguages(); !languages.isEmpty())
        paths.SearchLanguages = languages;
    paths.HiddenCategories = admin.GetHideCategories();
    return paths;
}

bool StartSemioCatalogue(const TSemioStartupPaths& paths, ISemioSettingStore* store,
    QString& message, std::function<TCustomSemios&()> customSemios)
{
    // Must come before the record is overwritten: changes to a catalogue still loaded go to the
    // store and files it was started with. That earlier store must therefore still exist here.
    StopSemioCatalogue();
    TStartedCatalogue& started = Started();
    started.Store = store;
    started.CategoriesFile = paths.CategoriesFile;
    started.BackgroundFile = paths.BackgroundFile;
    // The same lower-case name is used to read the custom translations below and to save them
    // later, so both reach the same entry.
    started.Language = GetCurrentLanguage().toLower();
    message.clear();
    TSemioCatalogueContext& context = SemioCatalogueContext();
    context.SemioDir = paths.SemioDir;
    context.UserSemioDir = paths.UserSemioDir;
    context.CustomSemioDir = paths.CustomSemioDir;
    context.SymbolLanguages = paths.SymbolLanguages;
    context.SearchLanguages = paths.SearchLanguages;

    // A start that imports the older version takes its user package over as the user semios.
    if (store && !paths.OlderVersionUserPackage.isEmpty()
        && QFileInfo::exists(paths.OlderVersionUserPackage)) {
        // Done before the load sequence, which gets the same store, so the package taken over is
        // already there when the catalogue is loaded. An exception costs only the import.
        try {
            TSemioPackage older;
            if (older.Load(psFile, paths.OlderVersionUserPackage, false, store))
                older.Save(psSetting, QStringLiteral("SemioPackageUser"), false, store);
        } catch (const Exception& e) {
            qWarning().noquote() << "The user semios of the older version were not taken:"
                                 << e.Message();
        }
    }

    TSemioLoadSequence sequence;
    sequence.SemioListFile = paths.SemioListFile;
    sequence.CategoriesFile = paths.CategoriesFile;
    sequence.BackgroundFile = paths.BackgroundFile;
    sequence.HiddenCategories = paths.HiddenCategories;
    sequence.Store = store;
    sequence.KeyWords = &KeyWordsInstance();
    if (store) {
        TFastKeyValuesSS translations;
        try {
            // When nothing is stored for the language, or reading it throws, the load still goes
            // on.
            if (store->GetCustomTranslations(started.Language, translations)) {
                sequence.CustomTranslations = translations.SaveToString();
                sequence.CustomTranslationsVersion = translations.Version();
            }
        } catch (const Exception& e) {
            qWarning().noquote() << "The stored titles of semios were not read:" << e.Message();
        }
    }
    try {
        SetGlobalSemios(LoadSemioCatalogue(sequence));
    } catch (const Exception& e) {
        // Without the library the program still runs: user pictures and custom semios only.
        message = e.Message() + QLatin1Char('\r')
            + Delphi::Format(_("The symbol library is expected in \"%s\"."),
                { QFileInfo(paths.SemioListFile).absolutePath() });
        // An empty catalogue rather than none: the custom semios below still have something to
        // join, and GlobalSemios() is not null for later callers.
        SetGlobalSemios(std::make_unique<TSemios>());
        // Categories made without the library must not replace the library's file.
        started.CategoriesFile.clear();
        KeyWordsInstance().SetUnChanged();
    }

    auto& observer = Observer();
    observer = std::make_unique<TSemiosObserver>(std::move(customSemios));
    try {
        observer->LoadAllCustomSemios();
    } catch (const Exception& e) {
        // The custom semios join later through the observer when they are saved again.
        if (!message.isEmpty())
            message += QLatin1Char('\r');
        message += e.Message();
    }
    // Attached after the first full load, and also when that load failed, so semios saved later
    // still reach the catalogue.
    observer->AttachToCustomSemioChanges();
    // Read once the categories are in, so the favourites category is not merged into.
    if (store)
        LoadFavourites(*store, KeyWordsInstance());
    // Also false when only the custom semios failed; the library is loaded and usable in that
    // case, and message tells which part went wrong.
    return message.isEmpty();
}

void StoreSemioCatalogueChanges(const std::function<bool(const QString&)>& askSaveCategories)
{
    TStartedCatalogue& started = Started();
    TSemios* semios = GlobalSemios();
    // Without a catalogue there is nothing to store. This lets the first start, and a second stop
    // in a row, pass through without writing.
    if (!semios)
        return;
    TKeyWords& keyWords = KeyWordsInstance();
    if (started.Store) {
        // Each part has its own try block, so an exception from the favourites does not keep the
        // hidden semios or the titles from being stored.
        try {
            SaveFavourites(*started.Store, keyWords);
        } catch (const Exception& e) {
            LogNotStored("favourites", e);
        }
        try {
            if (semios->HiddenSemiosChanged)
                SaveHiddenSemios(*started.Store, *semios);
        } catch (const Exception& e) {
            LogNotStored("hidden semios", e);
        }
        try {
            SaveCustomTranslations(*started.Store, *semios, started.Language);
        } catch (const Exception& e) {
            LogNotStored("titles of semios", e);
        }
    }
    // The question comes last in the condition, so the user is asked only when there are changes
    // and a file to write. After a start without the library the path is empty and no question
    // appears.
    if (keyWords.Changed() && !started.CategoriesFile.isEmpty()
        && (!askSaveCategories || askSaveCategories(_("Do you want to save the Categories?")))) {
        try {
            keyWords.SaveToFile(started.CategoriesFile);
        } catch (const Exception& e) {
            LogNotStored("categories", e);
        }
    }
    TSemioBackgroundInfos& backgrounds = SemioBackgroundInfosInstance();
    if (backgrounds.Changed() && !started.BackgroundFile.isEmpty()) {
        try {
            backgrounds.SaveToFile(started.BackgroundFile);
            // Cleared after the write, so points that could not be written still count as changed.
            backgrounds.SetChanged(false);
        } catch (const Exception& e) {
            LogNotStored("background points", e);
        }
    }
}

void StopSemioCatalogue(const std::function<bool(const QString&)>& askSaveCategories)
{
    // The order matters: storing needs the record and the catalogue, so it comes first. The
    // observer goes before the catalogue it updates, so no custom semio change can arrive for a
    // catalogue already gone.
    StoreSemioCatalogueChanges(askSaveCategories);
    Observer().reset();
    Started() = TStartedCatalogue {};
    SetGlobalSemios(nullptr);
}
