// Loading all of a user's settings at login: every value of the user settings and of the
// program-wide settings read once after a change of user, against the same number of bare
// typed reads of settings rows.

#include "source/db/UDB_Settings.h"
#include "source/db/UDB_Synchronize.h"
#include "source/db/UOrdanixGlobals.h"
#include "source/db/USettingsDB.h"
#include "source/db/USettingsDBAdmin.h"
#include "source/db/USettingsDBUser.h"
#include "tests/db/SettingsTestSupport.h"
#include "bench/support/BenchTimes.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// One figure per repetition of each measurement.
TBenchFigures GPerLoginMicros;
// Written by the login benchmark and used by the bare reads as their loop count, so the login
// benchmark has to run first. While it is 0, the baseline loop reads nothing.
std::uint64_t GStatementsPerLogin = 0;

// Reads every value a login reads; returns something so nothing is optimised away.
qint64 ReadAll()
{
    TSettingsUser& u = SettingsUserInstance();
    // The cast is not checked at run time: the instance must really be a TSettingsDB for the
    // program-wide getters below to be called on it.
    TSettingsDB& s = static_cast<TSettingsDB&>(SettingsInstance());
    // The sum has no meaning of its own. Sizes, colours, numbers and flags are added up only so
    // that every getter is called and its result used. A getter added to the settings must be
    // added here to be part of the measurement.
    qint64 sum = 0;
    sum += u.GetLanguage().size() + u.GetSymbolLanguages().size() + u.GetSearchLanguages().size();
    sum += u.GetPrintTitleFont().Size + u.GetPrintSemioNameFont().Size
        + u.GetPrintSemioTextFont().Size;
    sum += u.GetWordApplicationInsertInfo().size() + u.GetSemioCreatorApplicationInsertInfo().size()
        + u.GetSemioSheetApplicationInsertInfo().size();
    sum += Raw(u.GetBorderColor32()) + u.GetBorderWidth() + u.GetBorderRound() + u.GetBorderStyle()
        + u.GetBorderOnOff();
    sum += u.GetSemioGood32().Width() + u.GetSemioWrong32().Width() + Raw(u.GetSemioGoodColor())
        + Raw(u.GetSemioWrongColor());
    sum += u.GetRewardCardImage().size() + u.GetRewardCardSettings().size();
    sum += u.GetColorHistory().size() + u.GetNimbaraAccessKey().size();
    // The last used sound is kept for each position of the board, so this loop calls the getter
    // SemioBoardSoundCount times.
    for (int i = 0; i < SemioBoardSoundCount; ++i)
        sum += u.GetSemioSoundLastUsedId(i)[0];
    sum += u.GetExpertMode() + u.GetShowTips(u"ShowTips_v1"_s) + u.GetShowSemiosheetWizard()
        + u.GetShowSheetPreview() + u.GetUnits() + u.GetSemioListDoubleClickTarget();
    sum += u.GetOXWCreator().size() + u.GetOXWEmail().size() + u.GetTextbarSemioInfo().size()
        + u.GetExportRibbonInfo().size();
    sum += s.GetSelectedSets() + s.GetSelectedCategorySets().size()
        + s.GetSemioCreatorDefaults().size() + s.GetSemioPageDefaults().size()
        + s.GetFacebookAccessTokens().size() + s.GetDefaultProportionalSizing()
        + int(s.GetSemioInsertMode());
    // One element is enough to use the result, since the call itself is what is measured.
    sum += s.GetSemioClockColors()[1] + s.GetSemioTimeTimerColors()[1];
    return sum;
}

// Sets up a database with one logged-in user, some of whose settings are stored. Each benchmark
// builds its own before its loop, so the preparation is not in the times.
struct TFixture
{
    settingstest::TSettingsDatabase Db;
    // This is a reference to what Db.AddUser returns, so Db must be declared before it: members
    // are initialised in the order of their declaration.
    TOXUserInfo& User = Db.AddUser(u"BM"_s);
    TFixture()
    {
        // The login comes before any use of the settings, so the values set below are set with
        // this user logged in.
        Db.Login(User);
        // A user who stored a fair share of the values.
        (void)SettingsUserInstance();
        ReadAll();
        // Only these few values are set. The getters for the others run without a value set here,
        // so the reads cover both cases.
        SettingsUserInstance().SetBorderWidth(4);
        SettingsUserInstance().SetColorHistoryAsCommaText(u"00112233,00445566"_s, false);
        SettingsUserInstance().SetPrintTitleFont(TFontData { u"Arial"_s, 1, 0, 30, 0 });
        SettingsUserInstance().SetExpertMode(emAdvanced);
        static_cast<TSettingsDB&>(SettingsInstance()).SetSelectedSets(12345);
    }
};

void BM_LoginReadsAllSettings(benchmark::State& state)
{
    TFixture f;
    double total = 0;
    int n = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The login and the notice of the changed user are inside the timed stretch, but before
        // the statement counter is read. Their time therefore counts, while their statements do
        // not.
        f.Db.Login(f.User);
        // The same user logs in on every pass, so the change of user is announced explicitly
        // before the values are read again.
        static_cast<TSettingsDBUser&>(SettingsUserInstance()).LoggedinUserChanged();
        const auto before = settingstest::TSettingsDatabase::Statements();
        benchmark::DoNotOptimize(ReadAll());
        // The counter runs on, so the count for one login is a difference: 300 before and 345
        // after give 45. Each pass overwrites the value, and the last one remains.
        GStatementsPerLogin = settingstest::TSettingsDatabase::Statements() - before;
        total += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                     .count();
        ++n;
    }
    // The mean over the iterations goes in as a single figure, so the median in main is taken over
    // repetitions and not over single logins.
    GPerLoginMicros.Add("login", total / n);
    state.counters["statements"] = double(GStatementsPerLogin);
}

void BM_BareTypedReads(benchmark::State& state)
{
    TFixture f;
    const TGuoidString user = f.User.ID();
    double total = 0;
    int n = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        qint64 sum = 0;
        // Runs as many reads as the login needed statements, 45 for the count of 45 above. It is
        // the same integer setting each time, so the baseline holds only the cost of a typed read,
        // whatever types the login reads.
        for (std::uint64_t i = 0; i < GStatementsPerLogin; ++i)
            sum += SettingsGetInteger(f.Db.DB(), u"BorderWidth"_s, user, EmptyGuoid, 0);
        benchmark::DoNotOptimize(sum);
        total += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                     .count();
        ++n;
    }
    GPerLoginMicros.Add("bare", total / n);
}

} // namespace

// Benchmarks run in the order they are registered, so this one must stay above the bare reads,
// which need its statement count.
BENCHMARK(BM_LoginReadsAllSettings)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareTypedReads)->Iterations(20)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The baseline is the divisor of the ratio, so the line is printed only when it is positive. A
    // login of 900 us against 600 us of bare reads shows x1.50.
    const double bare = GPerLoginMicros.Median("bare");
    if (bare > 0)
        std::printf("\nlogin reading all settings (%llu statements): %.1f us; the same number of "
                    "bare typed reads: %.1f us (x%.2f)\n",
            static_cast<unsigned long long>(GStatementsPerLogin), GPerLoginMicros.Median("login"),
            bare, GPerLoginMicros.Median("login") / bare);
    return 0;
}
