/*
 * Checks the stored form of the proxy settings, the choice of an authentication scheme and real
 * downloads through a proxy. The text tests encode and decode one record without a network. The
 * download tests run a local server in the role of the proxy, save its address in the
 * administrator settings and then ask CreateProxiedHTTP for a client. That order matters: the
 * server must be running before its port can be saved, and the settings must be saved before the
 * client is created.
 */
#include "source/db/UHTTPProxySettings.h"

#include "source/db/USettingsDBAdmin.h"
#include "source/foundation/UUtilsStrings.h"
#include "tests/db/SettingsTestSupport.h"
#include "tests/support/LocalHttpServer.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <atomic>

using namespace Qt::StringLiterals;
using settingstest::TSettingsDatabase;

namespace {

TIdProxyConnectionInfoEx Proxy(const QString& server, int port, const QString& user,
    const QString& password, bool basic = true)
{
    TIdProxyConnectionInfoEx info;
    info.SetProxyServer(server);
    info.SetProxyPort(port);
    info.SetUsername(user);
    info.SetPassword(password);
    info.SetBasicAuthentication(basic);
    return info;
}

// Turns plain fields split by tabs into the stored form, so a test can build texts that AsString
// would not write, such as one with a missing field.
QString Encode(const QString& plain)
{
    return QString::fromLatin1(EncodeSixBitText(plain.toLatin1()));
}

} // namespace

TEST(ProxyConnectionInfo, TextFormRoundTrip)
{
    const TIdProxyConnectionInfoEx info = Proxy(u"proxy.local"_s, 8080, u"user"_s, u"pw"_s, false);
    // The field order is password, port, server, user, flag, with the flag as 0 or 1. Changing it
    // would make settings that are already saved unreadable.
    EXPECT_EQ(QString::fromLatin1(DecodeSixBitText(info.AsString().toLatin1())),
        u"pw\t8080\tproxy.local\tuser\t0"_s);
    TIdProxyConnectionInfoEx read;
    read.SetAsString(info.AsString());
    EXPECT_EQ(read.Password(), u"pw"_s);
    EXPECT_EQ(read.ProxyPort(), 8080);
    EXPECT_EQ(read.ProxyServer(), u"proxy.local"_s);
    EXPECT_EQ(read.Username(), u"user"_s);
    EXPECT_FALSE(read.BasicAuthentication());
}

TEST(ProxyConnectionInfo, DamagedTextFormsChangeNothingOrKeepAField)
{
    TIdProxyConnectionInfoEx info = Proxy(u"keep"_s, 3128, u"u"_s, u"p"_s, true);
    // One field short of five: the text is refused as a whole, and not even the fields that are
    // there are taken.
    info.SetAsString(Encode(u"a\t1\tb\tc"_s)); // four fields
    EXPECT_EQ(info.ProxyServer(), u"keep"_s);
    EXPECT_EQ(info.ProxyPort(), 3128);
    info.SetAsString(QString());
    EXPECT_EQ(info.ProxyServer(), u"keep"_s);

    // With five fields each is judged by itself: server, user and password are taken, while the
    // port stays 3128 and the flag stays on.
    info.SetAsString(Encode(u"pw\tnoport\tserver\tname\tmaybe"_s));
    EXPECT_EQ(info.ProxyServer(), u"server"_s);
    EXPECT_EQ(info.ProxyPort(), 3128) << "a port that is no number keeps the previous one";
    EXPECT_TRUE(info.BasicAuthentication()) << "a flag that is no Boolean text stays";
    // A number counts as true unless it is 0, and the words are read ignoring case. The object is
    // reused, so "0" must switch off the flag left on above and "7" must switch it on again.
    for (const auto& [text, expected] : { std::pair { u"0"_s, false }, std::pair { u"7"_s, true },
             std::pair { u"TRUE"_s, true }, std::pair { u"false"_s, false } }) {
        info.SetAsString(Encode(u"p\t1\ts\tu\t"_s + text));
        EXPECT_EQ(info.BasicAuthentication(), expected) << text.toStdString();
    }
}

TEST(ProxyAuthorization, SchemeChoice)
{
    // Several challenges arrive as one text with a line for each; where NTLM and Basic are both
    // offered, NTLM is taken.
    EXPECT_EQ(TSettingsAdmin::SelectProxyAuthorization(
                  u"Proxy-Authenticate: NTLM\nProxy-Authenticate: Basic realm=x"_s),
        TProxyAuthScheme::NTLM);
    EXPECT_EQ(TSettingsAdmin::SelectProxyAuthorization(u"Proxy-Authenticate: Basic realm=x"_s),
        TProxyAuthScheme::Basic);
    EXPECT_EQ(TSettingsAdmin::SelectProxyAuthorization(u"Proxy-Authenticate: Digest realm=x"_s),
        TProxyAuthScheme::Digest);
    EXPECT_EQ(TSettingsAdmin::SelectProxyAuthorization(u"Proxy-Authenticate: basic"_s),
        TProxyAuthScheme::None)
        << "the comparison is case-sensitive";
}

namespace {

// A proxy on 127.0.0.1 that demands Basic authentication and answers every request itself.
class ProxyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The pattern takes any target, because a proxy receives the full address of a foreign
        // host and not a path of its own.
        Server.Http().Get(R"(.*)", [this](const httplib::Request& req, httplib::Response& res) {
            // Counted before the credentials are looked at, so refused requests count too.
            ++Requests;
            const std::string expected
                = "Basic " + QByteArray("proxyuser:proxypass").toBase64().toStdString();
            if (req.get_header_value("Proxy-Authorization") != expected) {
                res.status = 407;
                // The client reads the scheme to use from this header, so a 407 without it would
                // not lead to Basic authentication.
                res.set_header("Proxy-Authenticate", "Basic realm=\"test\"");
                return;
            }
            LastTarget = req.target;
            res.set_content("through the proxy", "text/plain");
        });
        Server.Start();
    }
    // The provider is set through a free function and so outlives the fixture; an empty one takes
    // it out before the next test.
    void TearDown() override { ox::net::SetProxyProvider({}); }

    // Goes through the stored text form, as saved settings do, and needs the port of a server that
    // is already started.
    void UseProxy(const QString& user, const QString& password)
    {
        SettingsAdminInstance().SetProxyConnectionInfoString(
            Proxy(u"127.0.0.1"_s, Server.Port(), user, password).AsString());
    }

    TSettingsDatabase Db;
    LocalHttpServer Server;
    // Atomic because the handler runs on a thread of the server while the test reads the count.
    std::atomic<int> Requests { 0 };
    std::string LastTarget;
};

} // namespace

TEST_F(ProxyTest, DownloadGoesThroughTheProxyWithBasicAuthentication)
{
    UseProxy(u"proxyuser"_s, u"proxypass"_s);
    auto http = CreateProxiedHTTP();
    // The .test domain is reserved and leads to no real host, so this answer can only come from
    // the proxy.
    EXPECT_EQ(http->Get(u"http://files.example.test/data.txt"_s), QByteArray("through the proxy"));
    // The whole address, not just /data.txt, shows that the request was made in the form meant for
    // a proxy.
    EXPECT_EQ(LastTarget, "http://files.example.test/data.txt");
}

TEST_F(ProxyTest, MissingProxyUserGivesTheProxyInformationMessage)
{
    UseProxy(QString(), u"proxypass"_s);
    auto http = CreateProxiedHTTP();
    try {
        (void)http->Get(u"http://files.example.test/data.txt"_s);
        FAIL() << "the proxy refused the request";
    } catch (const EProxyInformationRequired& e) {
        EXPECT_EQ(e.Message(),
            u"Proxy information is required. Please enter your proxy "
            "information in the Administrator Settings."_s);
    }
    // The proxy was really asked: the message follows its refusal and is not a check made
    // beforehand. A client may try more than once, so the count is a lower bound.
    EXPECT_GE(Requests.load(), 1);
}

TEST_F(ProxyTest, WrongCredentialsKeepTheProxysAnswer)
{
    UseProxy(u"proxyuser"_s, u"wrong"_s);
    auto http = CreateProxiedHTTP();
    try {
        (void)http->Get(u"http://files.example.test/data.txt"_s);
        FAIL();
    } catch (const ox::net::EHttpStatusError& e) {
        // With a user name present the 407 comes through as it is, and is not turned into the
        // request to enter proxy information.
        EXPECT_EQ(e.Status(), 407);
    }
}

TEST_F(ProxyTest, ANewClientSeesAChangedProxy)
{
    // This client is made with the wrong password and dropped. If its settings were kept for the
    // next one, the download below would end in 407.
    UseProxy(u"proxyuser"_s, u"wrong"_s);
    (void)CreateProxiedHTTP();
    UseProxy(u"proxyuser"_s, u"proxypass"_s);
    auto http = CreateProxiedHTTP();
    EXPECT_EQ(http->Get(u"http://files.example.test/x"_s), QByteArray("through the proxy"));
}
