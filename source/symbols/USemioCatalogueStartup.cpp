#include "source/symbols/USemioCatalogueStartup.h"

#include "platform/i18n/Gettext.h"
#include "source/symbols/UKeywords.h"
#include "source/db/USettings.h"
#include "source/db/USettingsDBAdmin.h"
#include "source/db/USettingsDBUser.h"
#include "source/foundation/UDelphi.h"
#include "platform/base/UException.h"

#include <QFileInfo>

namespace {

std::unique_ptr<TSemiosObserver>& Observer()
{
    static std::unique_ptr<TSemiosObserver> observer;
    return observer;
}

// Where the hidden semios go back when the catalogue is stopped.
ISemioSettingStore*& Store()
{
    static ISemioSettingStore* store = nullptr;
    return store;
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
    paths.SemioDir = admin.GetFullSemioDir();
    paths.UserSemioDir = settings.GetFullUserSemioDir();
    paths.CustomSemioDir = settings.GetFullCustomSemioDir();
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
    StopSemioCatalogue();
    Store() = store;
    message.clear();
    TSemioCatalogueContext& context = SemioCatalogueContext();
    context.SemioDir = paths.SemioDir;
    context.UserSemioDir = paths.UserSemioDir;
    context.CustomSemioDir = paths.CustomSemioDir;
    context.SymbolLanguages = paths.SymbolLanguages;
    context.SearchLanguages = paths.SearchLanguages;

    TSemioLoadSequence sequence;
    sequence.SemioListFile = paths.SemioListFile;
    sequence.CategoriesFile = paths.CategoriesFile;
    sequence.BackgroundFile = paths.BackgroundFile;
    sequence.HiddenCategories = paths.HiddenCategories;
    sequence.Store = store;
    sequence.KeyWords = &KeyWordsInstance();
    try {
        SetGlobalSemios(LoadSemioCatalogue(sequence));
    } catch (const Exception& e) {
        // Without the library the program still runs: user pictures and custom semios only.
        message = e.Message() + QLatin1Char('\r')
            + Delphi::Format(_("The symbol library is expected in \"%s\"."),
                { QFileInfo(paths.SemioListFile).absolutePath() });
        SetGlobalSemios(std::make_unique<TSemios>());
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
    observer->AttachToCustomSemioChanges();
    return message.isEmpty();
}

void StopSemioCatalogue()
{
    Observer().reset();
    TSemios* semios = GlobalSemios();
    if (semios && semios->HiddenSemiosChanged && Store()) {
        try {
            SaveHiddenSemios(*Store(), *semios);
        } catch (const Exception&) {
            // the program is ending: the choice of hidden semios is not kept
        }
    }
    Store() = nullptr;
    SetGlobalSemios(nullptr);
}
