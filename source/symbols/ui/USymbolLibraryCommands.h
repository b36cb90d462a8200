#pragma once

// The program's commands around the symbol library, as the main window and the start-up call
// them: the user and network semio windows, the custom translations, the category list, the
// import of symbol-set archives, user semio archives named on the command line, and the
// template of the semio name catalogues.

#include <QString>
#include <QStringList>

#include <functional>

class ISemioSettingStore;
class QWidget;

// The user semio window (network semios when network), modal; after OK the browsers list the
// package's semios.
void ShowUserSemiosWindow(ISemioSettingStore* store, bool network, QWidget* parent = nullptr);
// The package builder on the catalogue file and the administrator's semio folder, modal.
void ShowCreateSemioPackageWindow(ISemioSettingStore* store, QWidget* parent = nullptr);
// The developer command: merges the stored library package into the catalogue and categories
// files after asking.
void MergeSemioPackageCommand(ISemioSettingStore* store);
// The custom translations window, modal; unsaved custom translations are stored first.
void ShowCustomTranslationsWindow(ISemioSettingStore* store, QWidget* parent = nullptr);
// The category list, non-modal (the open one, or a new one); semios may be dropped on it with
// the switch develop.
void ShowCategoryListWindow();
// An open dialog for symbol-set archives; the chosen one is imported and the browsers refilled.
void ImportSymbolSetPackageDialog(ISemioSettingStore* store, QWidget* parent = nullptr);
// The developer command: an open dialog for symbol-set archives; the pictures of the chosen
// one are written to the folder "test/import" in the home folder.
void DumpSymbolSetPackageDialog(QWidget* parent = nullptr);
// A command-line parameter: a user semio archive is imported (after asking) and the browsers
// refilled; false for any other parameter.
bool HandleUserSemiosParam(const QString& param, ISemioSettingStore* store);
// The online check for missing semios behind its status window, modal: a newer semio list is
// applied and missing pictures are downloaded into the semio folder after asking. Afterwards
// the program's version and today are stored as the last version seen (storeLastVersion).
// The site is the maker's site the program is configured with (scheme and host) and the extra
// trusted certificate for it, if any.
struct TSemioCheckSite
{
    QString SiteUrl;
    QString CaFile;
};
void RunOnlineSemioCheck(ISemioSettingStore* store, QWidget* parent, const TSemioCheckSite& site,
    const std::function<void(const QString& version)>& storeLastVersion = {});
// Writes semionames.pot of the loaded catalogue beside the program.
void WriteSemioNamesTemplate();

// The name filters of a file dialog from a filter of "description|masks" pairs (masks
// separated by ";"): "description (mask mask)".
[[nodiscard]] QStringList NameFiltersFromPairs(const QString& filter);
