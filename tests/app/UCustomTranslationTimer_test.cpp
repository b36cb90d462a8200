#include "source/app/UCustomTranslationTimer.h"

#include "platform/base/UException.h"
#include "source/foundation/UFastKeysSS.h"
#include "source/symbols/USemios.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class TFakeSemioStore : public ISemioSettingStore
{
public:
    std::optional<QString> GetText(const QString&, bool) override { return std::nullopt; }
    void SetText(const QString&, bool, const QString&) override { }
    std::optional<QString> GetFavourites() override { return std::nullopt; }
    void SetFavourites(const QString&) override { }
    bool GetCustomTranslations(const QString&, TFastKeyValuesSS&) override { return false; }
    void SetCustomTranslations(const QString& language, TFastKeyValuesSS& table) override
    {
        if (Fail)
            throw EFileError(u"database gone"_s);
        Stored.append(language);
        Version = table.GetValues(u"_version_"_s);
        Target = table.GetValues(u"_target_"_s);
    }
    bool Fail = false;
    QStringList Stored;
    QString Version;
    QString Target;
};

TEST(CustomTranslationTimer, StoresChangedTitlesOnceAMinuteOnTheTimersClock)
{
    auto clock = std::make_shared<TManualClock>(1000);
    TTimerThread timer;
    timer.Start(60000, clock);
    TSemios semios;
    TFakeSemioStore store;
    int minutes = 0;
    {
        TCustomTranslationTimer listener(timer, [&] {
            ++minutes;
            (void)StoreUnsavedCustomtranslations(
                semios, store, u"NL"_s, u"13-12-2026"_s, QString());
        });
        semios.CustomTranslations.SetValues(u"dog.png"_s, u"hond"_s);
        semios.CustomTranslationsChanged = true;
        clock->Advance(60000);
        timer.Worker()->CheckListeners();
        EXPECT_EQ(minutes, 0);
        clock->Advance(1);
        timer.Worker()->CheckListeners();
        EXPECT_EQ(minutes, 1);
        EXPECT_EQ(store.Stored, QStringList { u"nl"_s });
        EXPECT_EQ(store.Version, u"unknown"_s);
        EXPECT_EQ(store.Target, u"NL"_s);
        EXPECT_FALSE(semios.CustomTranslationsChanged);

        // Unchanged titles are not stored again; a failed store keeps the mark for next time.
        clock->Advance(60001);
        timer.Worker()->CheckListeners();
        EXPECT_EQ(store.Stored.size(), 1);
        semios.CustomTranslationsChanged = true;
        store.Fail = true;
        clock->Advance(60001);
        timer.Worker()->CheckListeners();
        EXPECT_TRUE(semios.CustomTranslationsChanged);
        EXPECT_EQ(minutes, 3);
    }
    // Gone with the listener.
    clock->Advance(60001);
    timer.Worker()->CheckListeners();
    EXPECT_EQ(minutes, 3);
    timer.Stop();
}

TEST(CustomTranslationTimer, ThePreparedTableCarriesItsBookkeeping)
{
    TFastKeyValuesSS table;
    PrepareCustomtranslationsForSave(table, u"de"_s, u"13.12.2026"_s, u"1.2.3.4"_s);
    EXPECT_EQ(table.GetValues(u"_type_"_s), u"customtranslation"_s);
    EXPECT_EQ(table.GetValues(u"_target_"_s), u"de"_s);
    EXPECT_EQ(table.GetValues(u"_date_"_s), u"13.12.2026"_s);
    EXPECT_EQ(table.GetValues(u"_version_"_s), u"1.2.3.4"_s);
}

} // namespace
