// Posting to Facebook against a stand-in of the service on 127.0.0.1: signing in through the
// user's browser with a one-time listener, the code exchange, the token test and the photo
// post; and the sealed keeping of the token between runs.

#include "platform/net/Facebook.h"

#include "platform/net/HttpClient.h"
#include "platform/net/SecretBox.h"
#include "tests/support/FakeFacebook.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrlQuery>

using namespace Qt::StringLiterals;
using namespace ox::net;

namespace {

// Runs the event loop (the listener and the results of the code exchange) until done.
bool ServeUntil(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

} // namespace

TEST(FacebookSignIn, TheBrowserComesBackToTheListenerWhichTakesTheToken)
{
    FakeFacebook facebook;
    FacebookClient client(facebook.Settings());
    int received = 0;
    QStringList failures;
    QObject::connect(&client, &FacebookClient::TokensReceived, [&] { ++received; });
    QObject::connect(&client, &FacebookClient::AuthorizationFailed,
        [&](const QString& message) { failures << message; });
    QUrl opened;
    ASSERT_TRUE(client.StartAuthorization([&](const QUrl& url) {
        opened = url;
        return facebook.OpenBrowser(url);
    }));
    EXPECT_TRUE(client.Authorizing());
    // The listener is on this computer only, and the code can only be used with the verifier.
    const QUrl redirect(client.RedirectUri());
    EXPECT_EQ(redirect.scheme(), u"http"_s);
    EXPECT_EQ(redirect.host(), u"127.0.0.1"_s);
    EXPECT_FALSE(QUrlQuery(opened).queryItemValue(u"code_challenge"_s).isEmpty());
    EXPECT_FALSE(QUrlQuery(opened).hasQueryItem(u"client_secret"_s)) << "the secret stays here";

    ASSERT_TRUE(ServeUntil([&] { return received > 0 || !failures.isEmpty(); }));
    facebook.WaitForBrowser();
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
    EXPECT_EQ(client.Token(), FakeFacebook::IssuedToken());
    EXPECT_EQ(facebook.BrowserStatus(), 200);
    EXPECT_TRUE(facebook.BrowserPage().contains(u"You can close this page"_s));
    EXPECT_FALSE(client.Authorizing());
    EXPECT_EQ(facebook.TokenExchanges(), 1);

    // The token as text comes back as the same token in a new client.
    FacebookClient next(facebook.Settings());
    EXPECT_TRUE(next.SetTokensText(client.TokensText()));
    EXPECT_EQ(next.Token(), FakeFacebook::IssuedToken());
    EXPECT_FALSE(next.SetTokensText(u"not tokens"_s));
    EXPECT_TRUE(next.Token().isEmpty());
}

// An answer that does not belong to this sign-in (another state) is refused and the listener
// keeps waiting; a user who refuses gives a message and no token.
TEST(FacebookSignIn, ForeignAnswersAreRefusedAndARefusalIsReported)
{
    FakeFacebook facebook;
    FacebookClient client(facebook.Settings());
    QStringList failures;
    QObject::connect(&client, &FacebookClient::AuthorizationFailed,
        [&](const QString& message) { failures << message; });

    facebook.User = FakeFacebook::TUser::AnswersAnotherSignIn;
    ASSERT_TRUE(
        client.StartAuthorization([&](const QUrl& url) { return facebook.OpenBrowser(url); }));
    ASSERT_TRUE(ServeUntil([&] { return facebook.BrowserStatus() != 0; }));
    facebook.WaitForBrowser();
    EXPECT_EQ(facebook.BrowserStatus(), 400);
    EXPECT_TRUE(client.Authorizing()) << "still waiting for its own answer";
    EXPECT_EQ(facebook.TokenExchanges(), 0);
    EXPECT_TRUE(client.Token().isEmpty());

    facebook.User = FakeFacebook::TUser::Refuses;
    ASSERT_TRUE(
        client.StartAuthorization([&](const QUrl& url) { return facebook.OpenBrowser(url); }));
    ASSERT_TRUE(ServeUntil([&] { return !failures.isEmpty(); }));
    facebook.WaitForBrowser();
    EXPECT_EQ(failures, QStringList { u"Permissions error"_s });
    EXPECT_FALSE(client.Authorizing());
    EXPECT_TRUE(client.Token().isEmpty());
    EXPECT_EQ(facebook.TokenExchanges(), 0);

    // No browser: no listener is left behind.
    EXPECT_FALSE(client.StartAuthorization([](const QUrl&) { return false; }));
    EXPECT_FALSE(client.Authorizing());
}

TEST(FacebookPosting, TheTokenIsTestedAndThePictureIsPostedWithItsDescription)
{
    FakeFacebook facebook;
    const FacebookSettings settings = facebook.Settings();
    QString name;
    EXPECT_TRUE(TestFacebookToken(settings, FakeFacebook::IssuedToken(), name));
    EXPECT_EQ(name, u"Test Teacher"_s);
    EXPECT_FALSE(TestFacebookToken(settings, u"expired"_s, name));
    EXPECT_FALSE(TestFacebookToken(settings, QString(), name));

    QTemporaryDir dir;
    const QString picture = dir.filePath(u"page.jpg"_s);
    {
        QFile file(picture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\xFF\xD8\xFF\xE0 jpeg bytes");
    }
    EXPECT_EQ(PostFacebookImage(
                  settings, FakeFacebook::IssuedToken(), picture, u"Monday's plan \u2014 week 3"_s),
        u"1"_s);
    const auto photos = facebook.Photos();
    ASSERT_EQ(photos.size(), 1u);
    EXPECT_TRUE(photos[0].Picture.startsWith("\xFF\xD8"));
    EXPECT_EQ(photos[0].Message, u"Monday's plan \u2014 week 3"_s);
    EXPECT_THROW((void)PostFacebookImage(settings, u"expired"_s, picture, u"x"_s), EFacebookError);

    // Tokens and the app secret never travel over plain http.
    FacebookSettings plain = settings;
    plain.GraphUrl.replace(u"https://"_s, u"http://"_s);
    EXPECT_THROW((void)TestFacebookToken(plain, FakeFacebook::IssuedToken(), name), ENetError);
}

TEST(SecretBox, SecretsAreSealedWithTheUsersOwnKey)
{
    QTemporaryDir dir;
    const SecretBox box(dir.filePath(u"keys/secrets.key"_s));
    const QString token = u"{\"access_token\":\"EAAB-secret\"}"_s;
    const QString sealed = box.Seal(token);
    EXPECT_TRUE(sealed.startsWith(u"sealed1:"_s));
    EXPECT_FALSE(sealed.contains(u"EAAB"_s));
    EXPECT_NE(box.Seal(token), sealed) << "a new nonce each time";
    EXPECT_EQ(box.Open(sealed), token);
    EXPECT_EQ(box.Open(QString()), QString());
    // Only its owner can read the key.
    EXPECT_EQ(
        QFileInfo(box.KeyFile()).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
        QFileDevice::Permissions());

    // Another key (another user or computer), a changed text, clear text: nothing.
    const SecretBox other(dir.filePath(u"other.key"_s));
    (void)other.Seal(u"x"_s);
    EXPECT_FALSE(other.Open(sealed).has_value());
    // (A character in the middle: near the end a changed letter may only touch the padding
    // bits base64 decoding drops.)
    QString changed = sealed;
    const qsizetype middle = changed.size() / 2;
    changed[middle] = changed[middle] == u'A' ? u'B' : u'A';
    EXPECT_FALSE(box.Open(changed).has_value());
    EXPECT_FALSE(box.Open(token).has_value());
    EXPECT_FALSE(box.Open(u"sealed1:AAAA"_s).has_value());
    // Without its key file nothing opens, and nothing is made by trying.
    const SecretBox missing(dir.filePath(u"missing.key"_s));
    EXPECT_FALSE(missing.Open(sealed).has_value());
    EXPECT_FALSE(QFileInfo::exists(missing.KeyFile()));
}
