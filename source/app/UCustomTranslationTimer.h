#pragma once

// Every minute the user's own semio titles are stored when they changed, so that a crash
// loses at most a minute of them. The minute comes from the program-wide timer thread
// (listener id 0, period 60000 ms), whose clock tests drive by hand.

#include "source/foundation/threads/UTimerThread.h"

#include <QString>

#include <functional>

class ISemioSettingStore;
class TFastKeyValuesSS;
class TSemios;

// Adds the bookkeeping keys a stored table carries: "_type_", "_target_" (the language),
// "_date_" (today's short date) and "_version_" (the program version, or "unknown").
void PrepareCustomtranslationsForSave(TFastKeyValuesSS& table, const QString& language,
    const QString& date, const QString& programVersion);

// Stores the custom translations when they are marked changed and clears the mark; a failure
// is swallowed and leaves the mark set. True when they were stored.
bool StoreUnsavedCustomtranslations(TSemios& semios, ISemioSettingStore& store,
    const QString& language, const QString& date, const QString& programVersion);

class TCustomTranslationTimer : public ITimerThreadEvent
{
public:
    static constexpr int ListenerID = 0;
    static constexpr quint64 PeriodMs = 60000;

    // Registers with the timer; onMinute runs in the GUI thread once a minute.
    TCustomTranslationTimer(TTimerThread& timer, std::function<void()> onMinute);
    ~TCustomTranslationTimer() override;
    TCustomTranslationTimer(const TCustomTranslationTimer&) = delete;
    TCustomTranslationTimer& operator=(const TCustomTranslationTimer&) = delete;

    void TimerThreadEvent(int ID) override;

private:
    TTimerThread& FTimer;
    std::function<void()> FOnMinute;
};
