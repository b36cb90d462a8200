/*
 * Gathers what the symbol library's windows and jobs need from the program-wide settings,
 * catalogue and categories, and then runs them. Most commands build a window or a context on the
 * stack, run it to its end and, where semios may have been added, call
 * RefreshSemioBrowsersAfterImport so that open browsers catch up. Commands that need the loaded
 * catalogue as a reference return quietly when GlobalSemios() gives null. The settings store is
 * passed through from the caller.
 */
#include "source/symbols/ui/USymbolLibraryCommands.h"

#include "platform/i18n/Gettext.h"
#include "source/db/USettings.h"
#include "source/db/USettingsDBAdmin.h"
#include "source/foundation/UUtils.h"
#include "source/foundation/ui/UfrmThreadedMessages.h"
#include "source/symbols/UOnlineSemioCheck.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/UTempActions.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/UUtilsForms.h"
#include "source/symbols/UImportUserSemios.h"
#include "source/symbols/UKeywords.h"
#include "source/symbols/USemioCatalogueStartup.h"
#include "source/symbols/USemios.h"
#include "source/symbols/UTranslationLogic.h"
#include "source/symbols/ui/UImportUserSemiosGUI.h"
#include "source/symbols/USemioPackageBuilder.h"
#include "source/symbols/ui/UfrmCategoryList.h"
#include "source/symbols/ui/UfrmCreateSemiopackage.h"
#include "source/symbols/ui/UfrmCustomTranslations.h"
#include "source/symbols/ui/UfrmUserSemios.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>

namespace {

// The program's context of the user semio window: the global catalogue and categories, the
// folders of the settings, portable mode and the switch develop.
TUserSemiosContext UserSemiosContextFromSettings(ISemioSettingStore* store)
{
    // The user's semio folder comes from the ordinary settings, the shared one from the
    // administrator's settings; the two must not be swapped.
    TSettings& settings = SettingsInstance();
    TUserSemiosContext context;
    context.Semios = GlobalSemios();
    context.Store = store;
    context.KeyWords = &KeyWordsInstance();
    context.UserSemioDir = settings.GetFullUserSemioDir();
    context.AdminSemioDir = SettingsAdminInstance().GetFullSemioDir();
    context.Portable = settings.IsPortable();
    context.Developer = settings.IsDeveloper();
    context.IsNetworkPath = [](const QString& path) { return IsNetworkPath(path); };
    return context;
}

} // namespace

void ShowUserSemiosWindow(ISemioSettingStore* store, bool network, QWidget* parent)
{
    TfrmUserSemios form(UserSemiosContextFromSettings(store), network, parent);
    // The browsers are refreshed on OK alone; a cancelled window leaves them as they are.
    if (ExecDialog(form) == QDialog::Accepted)
        RefreshSemioBrowsersAfterImport();
}

void ShowCreateSemioPackageWindow(ISemioSettingStore* store, QWidget* parent)
{
    TfrmCreateSemiopackage form(store, SettingsInstance().GetFullSemioListFile(),
        SettingsAdminInstance().GetFullSemioDir(), parent);
    (void)ExecDialog(form);
}

void MergeSemioPackageCommand(ISemioSettingStore* store)
{
    // The merge puts its questions through the callback, so the yes/no dialog is chosen here and
    // not in the merging code.
    TSettings& settings = SettingsInstance();
    (void)MergeSemioPackage(store, settings.GetFullSemioListFile(), settings.GetFullCategoryFile(),
        [](const QString& question) { return AskYesNo(question); });
}

void ShowCustomTranslationsWindow(ISemioSettingStore* store, QWidget* parent)
{
    TSemios* semios = GlobalSemios();
    // The window takes the catalogue by reference, so there must be one.
    if (!semios)
        return;
    TfrmCustomTranslations form(*semios, parent);
    // Without a store the window keeps the callback it was built with. The lambda answers false to
    // the question it is asked, which is how the categories stay unwritten.
    if (store)
        // The categories are not the window's: they are not written here.
        form.StoreUnsavedCustomTranslations
            = [] { StoreSemioCatalogueChanges([](const QString&) { return false; }); };
    (void)ExecDialog(form);
}

void ShowCategoryListWindow()
{
    (void)TfrmCategoryList::ShowCategoryList(KeyWordsInstance(), SettingsInstance().IsDeveloper());
}

// For example "Images|*.png;*.jpg|All|*.*" splits into four parts and gives "Images (*.png *.jpg)"
// and "All (*.*)".
QStringList NameFiltersFromPairs(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    // Steps over whole pairs: a last description without masks is dropped, and an empty filter,
    // which splits into one empty part, gives an empty list.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        // Empty parts are skipped so that a trailing ";" adds no blank mask.
        QStringList masks = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        filters << parts[i] + QStringLiteral(" (") + masks.join(u' ') + u')';
    }
    return filters;
}

namespace {

// The chosen symbol-set archive, or empty.
QString ChooseSymbolSetPackage(QWidget* parent)
{
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("OpenDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(NameFiltersFromPairs(GetSymbolSetPackageFilter()));
    // Cancelling and an empty selection both give an empty string, which the callers take as
    // nothing chosen.
    if (ExecDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace

void ImportSymbolSetPackageDialog(ISemioSettingStore* store, QWidget* parent)
{
    const QString file = ChooseSymbolSetPackage(parent);
    // The order matters: the import is not started without a file, and the browsers are refilled
    // only when it reports success.
    if (!file.isEmpty() && ImportSymbolSetPackage(file, ImportContextFromSettings(store)))
        RefreshSemioBrowsersAfterImport();
}

void DumpSymbolSetPackageDialog(QWidget* parent)
{
    const QString file = ChooseSymbolSetPackage(parent);
    if (!file.isEmpty())
        (void)DumpSymbolSetPackage(
            file, QDir::homePath() + QStringLiteral("/test/import/"), ImportFeedbackGUI());
}

bool HandleUserSemiosParam(const QString& param, ISemioSettingStore* store)
{
    // False tells the caller that the parameter was not dealt with here; the browsers are then
    // left alone.
    if (!ImportUserSemiosParam(param, ImportContextFromSettings(store)))
        return false;
    RefreshSemioBrowsersAfterImport();
    return true;
}

void RunOnlineSemioCheck(ISemioSettingStore* store, QWidget* parent, const TSemioCheckSite& site,
    const std::function<void(const QString& version)>& storeLastVersion)
{
    TSemios* semios = GlobalSemios();
    if (!semios)
        return;
    TSettings& settings = SettingsInstance();
    TSemioUpdateContext context;
    QString version;
    // If the version can't be read, the context keeps its default and the string stays empty,
    // which also skips storeLastVersion at the end.
    if (GetFileVersionString(QCoreApplication::applicationFilePath(), version))
        context.ProgramVersion = version;
    // An empty address keeps the context's default site, while the certificate file is copied even
    // when empty.
    if (!site.SiteUrl.isEmpty())
        context.SiteUrl = site.SiteUrl;
    context.CaFile = site.CaFile;
    context.TempDir = settings.GetAppDirTorvane(false) + QStringLiteral("Temp/");
    context.SemioDir = SettingsAdminInstance().GetFullSemioDir();
    context.Language = GetCurrentLanguage();
    context.LocalVersion = SemioListVersion();
    context.Semios = semios;
    context.KeyWords = &KeyWordsInstance();
    context.Store = store;
    // Captures the parent as a plain pointer, so the parent has to outlive the modal window below.
    context.ChooseSemioDir
        = [parent] { return SelectFolderDialog(parent, _("Select a folder for the semios")); };
    // Creates missing parent folders too, and succeeds when the folder is already there. Done
    // before the job is built, so that the job finds it.
    QDir().mkpath(context.TempDir);
    auto job = std::make_unique<TSemioUpdateThread>(context);
    // Ownership of the job moves into the window on the next line; this pointer is kept to read
    // the job's context after the dialog has closed.
    TSemioUpdateThread* thread = job.get();
    TfrmThreadedMessages window(parent, std::move(job));
    // The progress range is the number of semios in the catalogue.
    window.FeedbackMax(semios->Count(), _("Check for missing semios"));
    (void)ExecDialog(window);
    // The job is read through its own context, so a list version changed during the run has to be
    // copied back. This and the refresh happen however the dialog was closed, as its result is not
    // looked at.
    SemioListVersion() = thread->Context().LocalVersion;
    RefreshSemioBrowsersAfterImport();
    if (storeLastVersion && !version.isEmpty())
        storeLastVersion(version);
}

void WriteSemioNamesTemplate()
{
    TSemios* semios = GlobalSemios();
    if (!semios)
        return;
    // Held in a local so that the wait cursor lasts until the function returns.
    const auto wait = CreateWaitCursor();
    // The file name is joined straight to ProgramDir(), which therefore has to end in a separator.
    CreateSemioNamesTemplate(
        *semios, SettingsInstance().ProgramDir() + QStringLiteral("semionames.pot"));
}
