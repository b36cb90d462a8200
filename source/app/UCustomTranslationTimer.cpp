#include "source/app/UCustomTranslationTimer.h"

#include "source/foundation/UFastKeysSS.h"
#include "source/symbols/USemios.h"

using namespace Qt::StringLiterals;

void PrepareCustomtranslationsForSave(TFastKeyValuesSS& table, const QString& language,
    const QString& date, const QString& programVersion)
{
    table.SetValues(u"_type_"_s, u"customtranslation"_s);
    table.SetValues(u"_target_"_s, language);
    table.SetValues(u"_date_"_s, date);
    table.SetValues(u"_version_"_s, programVersion.isEmpty() ? u"unknown"_s : programVersion);
}

bool StoreUnsavedCustomtranslations(TSemios& semios, ISemioSettingStore& store,
    const QString& language, const QString& date, const QString& programVersion)
{
    if (!semios.CustomTranslationsChanged)
        return false;
    try {
        PrepareCustomtranslationsForSave(semios.CustomTranslations, language, date, programVersion);
        store.SetCustomTranslations(language.toLower(), semios.CustomTranslations);
    } catch (const std::exception&) {
        // Tried again a minute later.
        return false;
    }
    semios.CustomTranslationsChanged = false;
    return true;
}

TCustomTranslationTimer::TCustomTranslationTimer(
    TTimerThread& timer, std::function<void()> onMinute)
    : FTimer(timer)
    , FOnMinute(std::move(onMinute))
{
    FTimer.ListenerAdd(this, ListenerID, PeriodMs);
}

TCustomTranslationTimer::~TCustomTranslationTimer()
{
    FTimer.ListenerRemove(this);
}

void TCustomTranslationTimer::TimerThreadEvent(int ID)
{
    if (ID == ListenerID && FOnMinute)
        FOnMinute();
}
