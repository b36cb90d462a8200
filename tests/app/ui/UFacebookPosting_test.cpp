// The program keeps the Facebook tokens in its program-wide setting, sealed with this user's key:
// the stored text holds no token, and only a text this program sealed is taken back.

#include "source/app/ui/UFacebookPosting.h"

#include "source/db/USettings.h"
#include "source/foundation/ui/print/UfrmPrintPreview.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QHash>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

TEST(FacebookPosting, TokensAreStoredSealedAndOnlySealedTokensAreRead)
{
    QStandardPaths::setTestModeEnabled(true);
    SetSettingsInstance(std::make_unique<TSettings>(TProgramEnvironment()));
    const QHash<QString, QString> stored { { u"FacebookClientId"_s, u"123456789012345"_s },
        { u"FacebookGraphUrl"_s, u"https://127.0.0.1:4431/graph"_s } };
    InstallFacebookPosting([&](const QString& key, const QString& defaultValue) {
        return stored.value(key, defaultValue);
    });
    const TPrintPreviewFacebook& facebook = PrintPreviewFacebook();
    EXPECT_TRUE(facebook.Settings.CanPost());
    EXPECT_EQ(facebook.Settings.GraphUrl, u"https://127.0.0.1:4431/graph"_s);

    const QString tokens = u"{\"access_token\":\"EAAB-very-secret\"}"_s;
    facebook.SaveTokens(tokens);
    const QString kept = SettingsInstance().GetFacebookAccessTokens();
    EXPECT_FALSE(kept.contains(u"EAAB"_s)) << "never in clear text";
    EXPECT_EQ(facebook.LoadTokens(), tokens);
    // A token written into the setting by hand, or sealed by another user, is not taken.
    SettingsInstance().SetFacebookAccessTokens(tokens);
    EXPECT_TRUE(facebook.LoadTokens().isEmpty());
    // Only https pages are opened.
    EXPECT_FALSE(facebook.OpenBrowser(QUrl(u"file:///etc/passwd"_s)));

    ReleaseFacebookPosting();
    EXPECT_FALSE(PrintPreviewFacebook().Settings.CanPost());
    QFile::remove(FacebookTokenKeyFile());
    SetSettingsInstance(nullptr);
    QStandardPaths::setTestModeEnabled(false);
}
