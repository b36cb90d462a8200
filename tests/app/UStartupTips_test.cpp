#include "source/app/UStartupTips.h"

#include "source/app/UStartupServices.h"
#include "source/db/USettingsUser.h"

#include <gtest/gtest.h>

#include <set>

namespace {

void ShowOnly(TSettingsUser& settings, const QList<int>& groups)
{
    for (int g = 0; g < 4; ++g)
        settings.SetShowTips(StartupTipKeys().at(g), groups.contains(g));
}

} // namespace

TEST(StartupTipsTest, TipsComeFromTheGroupsTheUserHasOn)
{
    TSettingsUser settings;
    const TProgramAddresses addresses;
    EXPECT_TRUE(AnyStartupTipsEnabled(settings)); // a new user sees every group
    EXPECT_EQ(StartupTips(settings, addresses).size(), 1 + 5 + 3 + 2);

    ShowOnly(settings, { 0 });
    EXPECT_EQ(StartupTips(settings, addresses),
        QStringList { QStringLiteral("You can switch between beginners and advanced mode in "
                                     "\"Settings\" > \"Advanced User\"") });

    ShowOnly(settings, {});
    EXPECT_FALSE(AnyStartupTipsEnabled(settings));
    int runs = 0;
    ShowStartupTips(settings, addresses, [&](const QStringList&, bool) { return ++runs, true; });
    EXPECT_EQ(runs, 0);
}

TEST(StartupTipsTest, UntickingTheBoxSwitchesOffEveryGroup)
{
    TSettingsUser settings;
    ShowOnly(settings, { 0 });
    QStringList shown;
    ShowStartupTips(settings, TProgramAddresses(), [&](const QStringList& tips, bool showAtStart) {
        shown = tips;
        EXPECT_TRUE(showAtStart);
        return false;
    });
    EXPECT_EQ(shown.size(), 1);
    EXPECT_FALSE(AnyStartupTipsEnabled(settings));

    SetAllStartupTips(settings, true);
    for (const QString& key : StartupTipKeys())
        EXPECT_TRUE(settings.GetShowTips(key)) << key.toStdString();
}

// The link of the cloud tip is the configured https page, escaped, between blanks.
TEST(StartupTipsTest, LinksUseTheConfiguredAddresses)
{
    TProgramAddresses addresses;
    addresses.Nimbara = QStringLiteral("https://cloud.example.org/?a=1&b=\"2\"");
    const QString tip = StartupTipGroup(3, addresses).front();
    EXPECT_TRUE(tip.contains(
        QStringLiteral(" <a href=\"https://cloud.example.org/?a=1&amp;b=&quot;2&quot;\">")))
        << tip.toStdString();
    EXPECT_TRUE(tip.endsWith(QStringLiteral("</a> for more information."))) << tip.toStdString();
}

// Every tip is shown once before any is shown again, also across rounds.
TEST(StartupTipsTest, TheSequenceShowsEachTipOnceBeforeRepeating)
{
    for (std::uint32_t seed : { 1u, 7u, 12345u }) {
        TTipSequence sequence(7, seed);
        for (int round = 0; round < 3; ++round) {
            std::set<int> seen;
            for (int i = 0; i < 7; ++i) {
                const int index = sequence.Next();
                ASSERT_GE(index, 0);
                ASSERT_LT(index, 7);
                EXPECT_TRUE(seen.insert(index).second)
                    << "repeat of " << index << " in round " << round;
            }
        }
    }
    TTipSequence a(7, 42);
    TTipSequence b(7, 42);
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(a.Next(), b.Next());
    EXPECT_EQ(TTipSequence(0, 1).Next(), -1);
    TTipSequence one(1, 3);
    EXPECT_EQ(one.Next(), 0);
    EXPECT_EQ(one.Next(), 0);
}
