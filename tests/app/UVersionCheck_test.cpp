/*
 * Checks when the program looks for a new version of itself, what it does with the answer, and
 * when it may ask for statistics. The pure decisions run as tables against a fixed day. The class
 * that acts on them gets a fake checker, settings kept in memory and hooks that note what was
 * asked of them, so the tests compare call lists, order included. The fake checker gives no answer
 * of its own: the tests call the answer handlers themselves.
 */
#include "source/app/UVersionCheck.h"

#include "source/app/UProgramVersion.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Dates are day counts with the time of day as the fraction, so Today - 0.5 is 45999.5, half a day
// ago.
constexpr double Today = 46000;

struct TPlanCase
{
    const char* Name;
    QString FileVersion;
    QString LastVersion;
    double LastVersionDate;
    double OnlineVersionDate;
    bool NeverCheck;
    bool TemplateForceRenew;
    bool RenewTemplates;
    TVersionCheckRun Run;
};

TEST(VersionCheckPlan, FollowsTheDecisionTable)
{
    using R = TVersionCheckRun;
    // With the same version, 30.5 days since LastVersionDate gives Interactive; 10 days gives
    // Silent if the online date is 2 days old and None if it is 0.5. NeverCheck turns the new
    // version's Interactive into Silent but still renews the templates. An empty file version
    // differs from 1.9 too, yet it counts neither as new nor as a month passed: with dates 40 and
    // 3 days back it gives Silent and no renewal.
    const TPlanCase cases[] = {
        { "new version installed", u"2.0"_s, u"1.9"_s, Today - 2, Today - 0.5, false, false, true,
            R::Interactive },
        { "same version, a month passed", u"2.0"_s, u"2.0"_s, Today - 30.5, Today - 0.5, false,
            false, false, R::Interactive },
        { "same version, checked online two days ago", u"2.0"_s, u"2.0"_s, Today - 10, Today - 2,
            false, false, false, R::Silent },
        { "same version, checked online today", u"2.0"_s, u"2.0"_s, Today - 10, Today - 0.5, false,
            false, false, R::None },
        { "never check, new version", u"2.0"_s, u"1.9"_s, Today - 40, Today - 3, true, false, true,
            R::Silent },
        { "never check, checked today", u"2.0"_s, u"2.0"_s, Today - 40, Today, true, false, false,
            R::None },
        { "version unreadable", QString(), u"1.9"_s, Today - 40, Today - 3, false, false, false,
            R::Silent },
        { "templates renewed by the switch", u"2.0"_s, u"1.9"_s, Today - 2, Today, false, true,
            false, R::Interactive },
    };
    for (const TPlanCase& c : cases) {
        const TVersionCheckPlan plan = PlanVersionCheck(c.FileVersion, c.LastVersion,
            c.LastVersionDate, c.OnlineVersionDate, c.NeverCheck, c.TemplateForceRenew, Today);
        EXPECT_EQ(plan.RenewTemplates, c.RenewTemplates) << c.Name;
        EXPECT_EQ(int(plan.Run), int(c.Run)) << c.Name;
    }
}

class TFakeChecker : public IVersionChecker
{
public:
    void CheckInteractive(bool hideEqualVersion) override
    {
        // The flag goes into the text, so one comparison of Calls also checks whether an equal
        // version is hidden.
        Calls.append(hideEqualVersion ? u"interactive, equal hidden"_s : u"interactive"_s);
    }
    void CheckSilent() override { Calls.append(u"silent"_s); }
    QStringList Calls;
};

class TFakeSettings : public IVersionCheckSettings
{
public:
    QString LastVersion() override { return FLastVersion; }
    double LastVersionDate() override { return FLastVersionDate; }
    void SetLastVersion(const QString& version, double date) override
    {
        FLastVersion = version;
        FLastVersionDate = date;
    }
    double OnlineVersionDate() override { return FOnlineVersionDate; }
    void SetOnlineVersion(const QString& version, double date) override
    {
        FOnlineVersion = version;
        FOnlineVersionDate = date;
    }
    bool NeverCheck() override { return FNeverCheck; }
    void SetNeverCheck(bool value) override { FNeverCheck = value; }

    // The defaults describe a start after an update: 1.9 is stored while the FileVersion hook
    // reports 2.0, and both dates lie 100 days back.
    QString FLastVersion = u"1.9"_s;
    double FLastVersionDate = Today - 100;
    QString FOnlineVersion;
    double FOnlineVersionDate = Today - 100;
    bool FNeverCheck = false;
};

class VersionCheckTest : public ::testing::Test
{
protected:
    TVersionCheckHooks Hooks()
    {
        TVersionCheckHooks h;
        h.FileVersion = [] { return u"2.0"_s; };
        h.Now = [] { return Today; };
        h.CheckTemplates = [this] { Calls.append(u"templates"_s); };
        h.PostOnlineSemioCheck = [this] { Calls.append(u"post semio check"_s); };
        h.UpdateStatusBar = [this] { Calls.append(u"status bar"_s); };
        h.SetCheckMark = [this](bool on) { Calls.append(on ? u"mark on"_s : u"mark off"_s); };
        h.ShowMessage = [this](const QString& text) { Messages.append(text); };
        h.OpenUrl = [this](const QString& url) { Calls.append(u"open "_s + url); };
        return h;
    }
    TFakeChecker Checker;
    TFakeSettings Settings;
    QStringList Calls;
    QStringList Messages;
};

TEST_F(VersionCheckTest, AfterAnUpdateTheFirstStartChecksOnceAndTheNextStartDoesNot)
{
    {
        // The inner block ends this object as the end of the program would; only Settings carries
        // over to the next start.
        TVersionCheck check(Checker, Settings, Hooks());
        check.CheckLastVersion();
        EXPECT_TRUE(check.UpgradeMode());
        EXPECT_TRUE(check.HandleGetURL(u"2.0"_s, false) == false);
        check.HandleEqualVersion();
        check.StoreCheckedVersion(); // after the check for missing semios
    }
    EXPECT_EQ(Checker.Calls, QStringList { u"interactive, equal hidden"_s });
    EXPECT_EQ(Calls, (QStringList { u"templates"_s, u"status bar"_s, u"post semio check"_s }));
    EXPECT_EQ(Settings.FLastVersion, u"2.0"_s);
    EXPECT_EQ(Settings.FLastVersionDate, Today);
    EXPECT_EQ(Settings.FOnlineVersion, u"2.0"_s);

    Checker.Calls.clear();
    Calls.clear();
    // The stored version now equals the file version and was stored today, so this start asks the
    // checker nothing, renews no templates and is not in upgrade mode.
    TVersionCheck next(Checker, Settings, Hooks());
    next.CheckLastVersion();
    EXPECT_TRUE(Checker.Calls.isEmpty());
    EXPECT_TRUE(Calls.isEmpty());
    EXPECT_FALSE(next.UpgradeMode());
}

TEST_F(VersionCheckTest, ANewerVersionOnlyOpensASecureDownloadPage)
{
    TVersionCheck check(Checker, Settings, Hooks());
    check.HandleNewerVersion(u"2.1"_s, u"https://example.org/download"_s);
    EXPECT_EQ(Calls, QStringList { u"open https://example.org/download"_s });
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].contains(u"2.1"_s));
    // Each address fails in its own way: plain http, a local file, https with no host, a script,
    // and no address at all.
    for (const QString& unsafe : { u"http://example.org/download"_s, u"file:///tmp/setup.exe"_s,
             u"https:///nohost"_s, u"javascript:alert(1)"_s, QString() }) {
        Calls.clear();
        check.HandleNewerVersion(u"2.1"_s, unsafe);
        EXPECT_TRUE(Calls.isEmpty()) << unsafe.toStdString();
    }
    EXPECT_TRUE(check.UpgradeMode());
}

TEST_F(VersionCheckTest, TheHelpMenuSwitchesTheAutomaticCheck)
{
    Settings.FLastVersion = u"2.0"_s;
    Settings.FLastVersionDate = Today;
    Settings.FOnlineVersionDate = Today;
    TVersionCheck check(Checker, Settings, Hooks());
    // The setting is the opposite of the menu's mark: the first call sets NeverCheck and takes the
    // mark off, the second clears it and puts the mark on.
    check.ToggleCheckforUpdatesAutomaticlyevery30days();
    EXPECT_TRUE(Settings.FNeverCheck);
    check.ToggleCheckforUpdatesAutomaticlyevery30days();
    EXPECT_FALSE(Settings.FNeverCheck);
    EXPECT_EQ(Calls, (QStringList { u"mark off"_s, u"mark on"_s }));
    EXPECT_EQ(Messages,
        (QStringList { u"There are often updates. You will have to check for them manually."_s,
            u"There will be a check for updates every 30 days."_s }));
    check.HandleNeverCheckAgainSet();
    EXPECT_TRUE(Settings.FNeverCheck);
    EXPECT_EQ(Calls.last(), u"mark off"_s);
    // A check the user starts runs even though NeverCheck is set, and it does not hide an equal
    // version.
    check.CheckExeUpdates();
    EXPECT_EQ(Checker.Calls, QStringList { u"interactive"_s });
    // The silent checker's answer is handled quietly.
    EXPECT_TRUE(check.HandleGetURL(u"2.0"_s, true));
}

TEST(StatisticsQuestion, FollowsTheDecisionTable)
{
    // An average month, 365.25 / 12 days; six of them are 182.625 days.
    constexpr double Month = 30.4375;
    struct TCase
    {
        const char* Name;
        // In order: the user's refusal, the day of the last sending (0 for never), the day of the
        // first start, the number of starts.
        TStatisticsFacts Facts;
        bool Ask;
    };
    // The rows lie on both sides of each limit: sent five months ago is too recent, six is enough;
    // one month of use is too short, two will do; five starts are too few, six will do. A refusal
    // outweighs facts that would otherwise suffice.
    const TCase cases[] = {
        { "never sent, used for months", { false, 0, Today - 3 * Month, 6 }, true },
        { "the user said never", { true, 0, Today - 3 * Month, 6 }, false },
        { "sent five months ago", { false, Today - 5 * Month, Today - 12 * Month, 60 }, false },
        { "sent six months ago", { false, Today - 6 * Month, Today - 12 * Month, 60 }, true },
        { "first start a month ago", { false, 0, Today - Month, 60 }, false },
        { "first start two months ago", { false, 0, Today - 2 * Month, 60 }, true },
        { "only five starts", { false, 0, Today - 3 * Month, 5 }, false },
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ShouldAskForStatistics(c.Facts, Today), c.Ask) << c.Name;
}

} // namespace

// The status bar's mark says that a version check found a newer version, nothing else.
TEST(UpdateMarkTest, OnlyANewerVersionFoundOnlineIsMarked)
{
    const QString mine = ProgramVersionText();
    const TProgramVersion v = ProgramVersion();
    struct Case
    {
        const char* Name;
        QString Online;
        bool Marked;
    };
    // The newer major version has zeros behind it, so a higher first part must outweigh lower
    // later ones. Text that is no version, like an empty one, leaves the mark off.
    const Case cases[] = {
        { "no check has run", QString(), false },
        { "the same version", mine, false },
        { "an older version",
            QStringLiteral("%1.%2.%3.%4").arg(v.Major).arg(v.Minor).arg(v.Release).arg(v.Build - 1),
            false },
        { "a newer build",
            QStringLiteral("%1.%2.%3.%4").arg(v.Major).arg(v.Minor).arg(v.Release).arg(v.Build + 1),
            true },
        { "a newer major version", QStringLiteral("%1.0.0.0").arg(v.Major + 1), true },
        { "garbage", u"newest"_s, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(VersionTextWithUpdateMark(c.Online), c.Marked ? mine + u" *"_s : mine);
    }
}
