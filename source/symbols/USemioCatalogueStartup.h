#pragma once

// The program's semio catalogue, loaded once a user has logged in: the library beside the
// program (SemioList.txt, Categories.txt, SemioBackground.txt and the pictures below png/),
// the packages and hidden semios kept in the database, and the custom semios, which the
// catalogue then follows. Afterwards GlobalSemios() and KeyWordsInstance() hold the result.

#include "source/symbols/USemios.h"

#include <QString>

#include <functional>

// Where the start-up finds the library and which languages it names semios in.
struct TSemioStartupPaths
{
    QString SemioListFile;
    QString CategoriesFile;
    QString BackgroundFile;
    QString SemioDir;
    QString UserSemioDir;
    QString CustomSemioDir;
    QString SymbolLanguages = QStringLiteral("en");
    QString SearchLanguages = QStringLiteral("en");
    QString HiddenCategories;
    // The older version's user package, when this start imports the older version.
    QString OlderVersionUserPackage;
};

// The paths and languages from the program, administrator and user settings.
[[nodiscard]] TSemioStartupPaths SemioStartupPathsFromSettings();

// Loads the catalogue as the program starts it and makes it the global one; merges the custom
// semios (customSemios, unset: CustomSemiosInstance) and attaches the catalogue's observer to
// the custom semio changes. False when the library cannot be read: message then says why
// (translated) and an empty catalogue is the global one, so the program can go on.
bool StartSemioCatalogue(const TSemioStartupPaths& paths, ISemioSettingStore* store,
    QString& message, std::function<TCustomSemios&()> customSemios = {});

// Stores what the user changed in the library: the favourites, the hidden semios and the own
// titles of semios (into the store the catalogue was started with), the background points
// (SemioBackground.txt) and, when askSaveCategories (the question) says yes, the categories
// (Categories.txt; unset: they are written without asking). A part that cannot be stored is
// logged and the others are still stored.
void StoreSemioCatalogueChanges(const std::function<bool(const QString&)>& askSaveCategories = {});

// Stores the user's changes (StoreSemioCatalogueChanges), detaches the observer and frees the
// global catalogue. The store must still exist.
void StopSemioCatalogue(const std::function<bool(const QString&)>& askSaveCategories = {});
