/*
 * Runs HttpClient against servers that live in the test process on the loopback address, and pins
 * down its results, its kinds of error and what it refuses to send or follow. The fixture
 * registers the routes and starts the server, after which a test sets options on its own client
 * and makes requests. Failures arrive as exceptions, whose kind or status tells callers what went
 * wrong. The proxy provider is shared by all clients in the process, so a test that sets one must
 * clear it again. The last tests use servers of their own to play a proxy and to speak TLS.
 */
#include "platform/net/HttpClient.h"

#include "tests/support/LocalHttpServer.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace ox::net;

namespace {

using Request = httplib::Request;
using Response = httplib::Response;

// GoogleTest builds a new fixture for each test, so options and cookies do not leak from one to
// the next. The order of the members matters: they are destroyed from last to first, so StopSlow
// outlives Server, whose handler threads read it.
class HttpClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto& s = Server.Http();
        s.Get("/hello",
            [](const Request&, Response& res) { res.set_content("hello world", "text/plain"); });
        s.Get("/missing", [](const Request&, Response& res) {
            res.status = 404;
            res.set_content("<html>not here</html>", "text/html");
        });
        s.Get("/broken", [](const Request&, Response& res) {
            res.status = 500;
            res.set_content("server error page", "text/html");
        });
        // 3 << 20 is 3145728 bytes, well above the 1 MiB cap and the 1000 byte progress limit that
        // tests below set.
        s.Get("/big", [](const Request&, Response& res) {
            res.set_content(std::string(3 << 20, 'b'), "application/octet-stream");
        });
        s.Get("/redirect", [](const Request&, Response& res) { res.set_redirect("/hello"); });
        // Redirects to itself, so only a limit in the client can end the request.
        s.Get("/loop", [](const Request&, Response& res) { res.set_redirect("/loop"); });
        s.Get("/to-file",
            [](const Request&, Response& res) { res.set_redirect("file:///etc/passwd"); });
        s.Get("/cut", [](const Request&, Response& res) {
            // The answer announces 1000 bytes. The first call, at offset 0, writes 500; the next
            // comes with offset 500 and returns false, which closes the connection with the body
            // incomplete.
            res.set_content_provider(1000, "application/octet-stream",
                [](size_t offset, size_t, httplib::DataSink& sink) {
                    if (offset > 0)
                        return false; // hang up after half of the body
                    sink.write(std::string(500, 'c').data(), 500);
                    return true;
                });
        });
        // Sends nothing for up to 100 * 50 ms = 5 s. The flag is looked at before each sleep, so
        // the handler ends about 50 ms after it is set.
        s.Get("/slow", [this](const Request&, Response& res) {
            for (int i = 0; i < 100 && !StopSlow; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            res.set_content("late", "text/plain");
        });
        s.Get("/cookie/set", [](const Request&, Response& res) {
            res.set_header("Set-Cookie", "session=abc123; Path=/");
            res.set_content("set", "text/plain");
        });
        // Without a Cookie header the body is empty, which is how the tests see that no cookie was
        // sent.
        s.Get("/cookie/echo", [](const Request& req, Response& res) {
            res.set_content(req.get_header_value("Cookie"), "text/plain");
        });
        s.Post("/upload", [](const Request& req, Response& res) {
            if (!req.has_file("upfile")) {
                res.set_content("no file", "text/plain");
                return;
            }
            const auto file = req.get_file_value("upfile");
            const auto field = req.get_file_value("note");
            // File name, size and the text of the other field go into one answer, so a single
            // comparison checks the whole upload.
            res.set_content("OK " + file.filename + " " + std::to_string(file.content.size()) + " "
                    + field.content,
                "text/plain");
        });
        // The target does accept a POST, so a client that followed would get an answer and no
        // error.
        s.Post(
            "/redirect-post", [](const Request&, Response& res) { res.set_redirect("/upload"); });
        Server.Start();
    }

    // Runs before the members are destroyed, so a /slow handler that is still sleeping is released
    // before Server goes away.
    void TearDown() override { StopSlow = true; }

    std::atomic<bool> StopSlow { false };
    LocalHttpServer Server;
    HttpClient Client;
};

TEST_F(HttpClientTest, GetReturnsTheBody)
{
    EXPECT_EQ(Client.Get(Server.Url(QStringLiteral("/hello"))), "hello world");
    EXPECT_EQ(Client.LastStatus(), 200);
    // With a callback the body comes in pieces; their lengths must add up to the whole 3 MiB.
    QByteArray streamed;
    Client.Get(Server.Url(QStringLiteral("/big")),
        [&](const char* d, qint64 n) { streamed.append(d, n); });
    EXPECT_EQ(streamed.size(), 3 << 20);
}

TEST_F(HttpClientTest, ErrorStatusIsAnErrorAndNeverData)
{
    // The callback must not see the error page: a caller that writes the pieces to a file would
    // otherwise store HTML as its data. The status is passed on in the exception instead.
    for (const char* path : { "/missing", "/broken" }) {
        SCOPED_TRACE(path);
        QByteArray received;
        try {
            Client.Get(Server.Url(QLatin1String(path)),
                [&](const char* d, qint64 n) { received.append(d, n); });
            ADD_FAILURE() << "no error";
        } catch (const EHttpStatusError& e) {
            EXPECT_EQ(e.Status(), QByteArray(path) == "/missing" ? 404 : 500);
        }
        EXPECT_TRUE(received.isEmpty());
    }
}

TEST_F(HttpClientTest, RedirectsAreFollowedForGetOnly)
{
    EXPECT_EQ(Client.Get(Server.Url(QStringLiteral("/redirect"))), "hello world");
    // After a redirect LastUrl is the address that answered, not the one asked for.
    EXPECT_TRUE(Client.LastUrl().endsWith(QLatin1String("/hello")));
    EXPECT_THROW((void)Client.Get(Server.Url(QStringLiteral("/loop"))), ENetError);
    try {
        (void)Client.Get(Server.Url(QStringLiteral("/to-file")));
        ADD_FAILURE() << "redirect to file: followed";
    } catch (const ENetError& e) {
        EXPECT_EQ(e.Kind(), ENetError::TKind::Refused);
    }
    // The 302 itself is reported as a status error, so the posted data is not sent on to another
    // address.
    try {
        (void)Client.Post(Server.Url(QStringLiteral("/redirect-post")), "a=b",
            "application/x-www-form-urlencoded");
        ADD_FAILURE() << "POST redirect followed";
    } catch (const EHttpStatusError& e) {
        EXPECT_EQ(e.Status(), 302);
    }
}

// A request carrying a key or a password never goes out over plain http; the refusal does
// not repeat the secret.
TEST_F(HttpClientTest, SecretsGoOverHttpsOnly)
{
    Client.Options().CarriesSecret = true;
    // The second address has its scheme in capitals, so the check must ignore case. Nothing is
    // expected to listen on port 1; the kind Refused instead of Connection shows that the check
    // comes before connecting.
    for (const QString& url : { Server.Url(QStringLiteral("/hello?key=s3cret")),
             QStringLiteral("HTTP://127.0.0.1:1/hello?key=s3cret") }) {
        SCOPED_TRACE(url.toStdString());
        try {
            (void)Client.Get(url);
            ADD_FAILURE() << "sent over http";
        } catch (const ENetError& e) {
            EXPECT_EQ(e.Kind(), ENetError::TKind::Refused);
            EXPECT_FALSE(e.Message().contains(QLatin1String("s3cret")));
        }
        EXPECT_THROW((void)Client.Post(url, "password=s3cret", "application/x-www-form-urlencoded"),
            ENetError);
    }
    Client.Options().CarriesSecret = false;
    // A password inside the address is enough for a refusal, even with CarriesSecret off.
    QString withPassword = Server.Url(QStringLiteral("/hello"));
    withPassword.replace(QLatin1String("http://"), QLatin1String("http://me:s3cret@"));
    EXPECT_THROW((void)Client.Get(withPassword), ENetError);
    // Without a secret plain http still serves.
    EXPECT_EQ(Client.Get(Server.Url(QStringLiteral("/hello"))), "hello world");
}

TEST_F(HttpClientTest, ErrorTextsNeverShowKeysOrPasswordsOfTheAddress)
{
    // The four addresses fail in different ways: by status 404 and 500, by a refused connection,
    // and by the password in a plain http address. Each way builds its own message, and none may
    // show the query, the fragment or the password.
    const QString secret = QStringLiteral("?access_token=t0ken&client_secret=s3cret#frag");
    QString withUser = Server.Url(QStringLiteral("/missing")) + secret;
    withUser.replace(QLatin1String("http://"), QLatin1String("http://me:pa55@"));
    const QString unreachable
        = QStringLiteral("http://127.0.0.1:%1/x").arg(LocalHttpServer::UnusedPort()) + secret;
    const QString missing = Server.Url(QStringLiteral("/missing")) + secret;
    const QString broken = Server.Url(QStringLiteral("/broken")) + secret;
    for (const QString& url : { missing, broken, unreachable, withUser }) {
        SCOPED_TRACE(url.toStdString());
        try {
            (void)Client.Get(url);
            ADD_FAILURE() << "no error";
        } catch (const ENetError& e) {
            for (const char* hidden : { "t0ken", "s3cret", "pa55", "frag" })
                EXPECT_FALSE(e.Message().contains(QLatin1String(hidden)))
                    << e.Message().toStdString();
            // The host must remain, so that the message still tells which server failed.
            EXPECT_TRUE(e.Message().contains(QLatin1String("127.0.0.1")));
        }
    }
}

TEST(HttpAddresses, RedactedAddressesKeepSchemeHostAndPathOnly)
{
    // An @ counts as the end of user and password only before the path, so /path@with-at stays
    // whole. Text that is no address is still cut at the question mark, and its trailing blank is
    // kept.
    const std::pair<const char*, const char*> cases[] = {
        { "https://graph.example/v1/me/photos?access_token=abc",
            "https://graph.example/v1/me/photos" },
        { "http://user:pw@host:81/a/b#x", "http://host:81/a/b" },
        { "https://host/path@with-at?x=1", "https://host/path@with-at" },
        { "not an address ?secret", "not an address " },
        { "https://host", "https://host" },
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(RedactedUrl(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
}

TEST_F(HttpClientTest, ConnectionFailuresAreErrors)
{
    try {
        (void)Client.Get(
            QStringLiteral("http://127.0.0.1:%1/x").arg(LocalHttpServer::UnusedPort()));
        ADD_FAILURE() << "refused connection gave data";
    } catch (const ENetError& e) {
        EXPECT_EQ(e.Kind(), ENetError::TKind::Connection);
    }
    // Pieces may already have reached the callback when the error is thrown, here up to 500 of the
    // 1000 bytes. Callers must therefore treat received data as valid only after Get returns
    // normally.
    QByteArray received;
    EXPECT_THROW(Client.Get(Server.Url(QStringLiteral("/cut")),
                     [&](const char* d, qint64 n) { received.append(d, n); }),
        ENetError);
    EXPECT_LE(received.size(), 500);
    EXPECT_THROW((void)Client.Get(QStringLiteral("file:///etc/passwd")), ENetError);
    EXPECT_THROW((void)Client.Get(QStringLiteral("ftp://127.0.0.1/x")), ENetError);
}

TEST_F(HttpClientTest, SlowAnswerIsCancelledThroughTheFlagOrTheProgressCallback)
{
    // The flag is set from another thread while the client waits for a server that has sent
    // nothing yet, so it must be watched during the wait and not only when data comes in.
    std::atomic<bool> cancel { false };
    Client.Options().Cancel = &cancel;
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        cancel = true;
    });
    QElapsedTimer timer;
    timer.start();
    EXPECT_THROW((void)Client.Get(Server.Url(QStringLiteral("/slow"))), ENetCancelled);
    // The join must be reached whatever the request does: destroying a thread that is still
    // joinable ends the program. EXPECT_THROW carries on after a failure, where ASSERT_THROW would
    // return first.
    canceller.join();
    // The server would answer only after 5 s; the transfer ended long before that.
    EXPECT_LT(timer.elapsed(), 4000);

    // The flag is still true and would cancel the next request as well, and it is a local that
    // Client outlives. From here the progress callback cancels, by returning false once 1000 bytes
    // or more have come in.
    Client.Options().Cancel = nullptr;
    Client.Options().Progress = [](qint64 received, qint64) { return received < 1000; };
    EXPECT_THROW((void)Client.Get(Server.Url(QStringLiteral("/big"))), ENetCancelled);
}

TEST_F(HttpClientTest, IdleTimeOut)
{
    // The connection is made at once but no byte follows within 200 ms. That is the kind Timeout,
    // unlike a connection that is never made, which the next test covers.
    Client.Options().IdleTimeoutMs = 200;
    try {
        (void)Client.Get(Server.Url(QStringLiteral("/slow")));
        ADD_FAILURE() << "no time-out";
    } catch (const ENetError& e) {
        EXPECT_EQ(e.Kind(), ENetError::TKind::Timeout);
    }
}

// A server whose backlog is full takes no more connections: the connection time-out is a
// connection failure, which callers do not try again as they try a server that stopped
// answering.
TEST_F(HttpClientTest, ConnectTimeOutIsAConnectionFailure)
{
    // The address keeps port 0, so bind picks a free port and getsockname reads back which one.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &length), 0);
    // Fill the backlog; nothing is ever accepted.
    std::vector<int> waiting;
    // The sockets do not block, because connect would hang here as soon as the backlog is full.
    // They stay open until the request is over, so that they keep their places in the queue.
    for (int i = 0; i < 4; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        (void)::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        waiting.push_back(fd);
    }
    Client.Options().ConnectTimeoutMs = 300;
    try {
        (void)Client.Get(QStringLiteral("http://127.0.0.1:%1/x").arg(ntohs(addr.sin_port)));
        ADD_FAILURE() << "no error";
    } catch (const ENetError& e) {
        EXPECT_EQ(e.Kind(), ENetError::TKind::Connection) << e.Message().toStdString();
    }
    for (const int fd : waiting)
        ::close(fd);
    ::close(listener);
}

TEST_F(HttpClientTest, AnswerLargerThanTheCapIsRefused)
{
    // The cap is 1048576 bytes against a body of 3145728. Going over it is an error, not a body
    // cut short.
    Client.Options().MaxBodySize = 1 << 20;
    try {
        (void)Client.Get(Server.Url(QStringLiteral("/big")));
        ADD_FAILURE() << "no error";
    } catch (const ENetError& e) {
        EXPECT_EQ(e.Kind(), ENetError::TKind::TooLarge);
    }
}

TEST_F(HttpClientTest, CookiesAreKeptByTheClient)
{
    (void)Client.Get(Server.Url(QStringLiteral("/cookie/set")));
    EXPECT_EQ(Client.Get(Server.Url(QStringLiteral("/cookie/echo"))), "session=abc123");
    // The path attribute of the cookie is kept out of the header sent back; the client holds
    // exactly one cookie here.
    EXPECT_EQ(Client.Cookies().size(), 1);
    Client.ClearCookies();
    EXPECT_EQ(Client.Get(Server.Url(QStringLiteral("/cookie/echo"))), "");
    // AddCookie takes a whole Set-Cookie line. Its domain has to match the host of the server for
    // the cookie to be sent.
    Client.AddCookie("Set-Cookie: lang=nl; domain=127.0.0.1; path=/");
    EXPECT_EQ(Client.Get(Server.Url(QStringLiteral("/cookie/echo"))), "lang=nl");
    // Cookies belong to one client object, so a new client starts without them.
    HttpClient other;
    EXPECT_EQ(other.Get(Server.Url(QStringLiteral("/cookie/echo"))), "");
}

TEST_F(HttpClientTest, MultipartPostSendsFileAndFields)
{
    // The part with a file name arrives as a file; the one with an empty name and type is a plain
    // field.
    const QByteArray answer = Client.PostMultipart(Server.Url(QStringLiteral("/upload")),
        { { "upfile", QByteArray(12345, 'z'), QStringLiteral("stats.zip"), "application/zip" },
            { "note", "hi", QString(), {} } });
    EXPECT_EQ(answer, "OK stats.zip 12345 hi");
}

TEST_F(HttpClientTest, ProxyHookIsAskedForEveryRequest)
{
    // The count shows that one request asks the provider once. The port has no listener, so a
    // request that does use the proxy must fail.
    int asked = 0;
    SetProxyProvider([&] {
        ++asked;
        ProxyConfig p;
        p.Enabled = true;
        p.Host = QStringLiteral("127.0.0.1");
        p.Port = LocalHttpServer::UnusedPort();
        return p;
    });
    // The proxy does not exist: the request fails at connecting to it, not to the server.
    EXPECT_THROW((void)Client.Get(Server.Url(QStringLiteral("/hello"))), ENetError);
    EXPECT_EQ(asked, 1);
    // With UseProxy off the client connects directly although a provider is still set.
    Client.Options().UseProxy = false;
    EXPECT_EQ(Client.Get(Server.Url(QStringLiteral("/hello"))), "hello world");
    // An empty provider removes the hook. Left in place it would send later tests to the dead port
    // and call a lambda that refers to the local counter after its end.
    SetProxyProvider({});
    Client.Options().UseProxy = true;
    EXPECT_EQ(Client.Get(Server.Url(QStringLiteral("/hello"))), "hello world");
}

// The local server plays an HTTP proxy that asks for Basic authentication.
TEST(HttpProxy, RequestsGoThroughTheProxyWithItsCredentials)
{
    // A proxy receives the full address as its request target, so the pattern takes anything and
    // the handler echoes the target. The first request has no credentials and gets 407; the client
    // then repeats it with them.
    LocalHttpServer proxy;
    std::atomic<int> challenged { 0 };
    proxy.Http().Get(".*", [&](const Request& req, Response& res) {
        const std::string auth = req.get_header_value("Proxy-Authorization");
        if (auth.empty()) {
            ++challenged;
            res.status = 407;
            res.set_header("Proxy-Authenticate", "Basic realm=\"office\"");
            return;
        }
        res.set_content(req.target + " " + auth, "text/plain");
    });
    proxy.Start();
    SetProxyProvider([&] {
        ProxyConfig p;
        p.Enabled = true;
        p.Host = QStringLiteral("127.0.0.1");
        p.Port = proxy.Port();
        p.UserName = QStringLiteral("anna");
        p.Password = QStringLiteral("s3cret");
        return p;
    });
    HttpClient client;
    // Names under .invalid never resolve, so this answer can only have come through the proxy.
    const QByteArray answer = client.Get(QStringLiteral("http://files.ordanix.invalid/list.txt"));
    SetProxyProvider({});
    EXPECT_EQ(answer,
        "http://files.ordanix.invalid/list.txt Basic " + QByteArray("anna:s3cret").toBase64());
    // Exactly one challenge: the credentials are sent after the proxy asks, and are accepted at
    // the second attempt.
    EXPECT_EQ(challenged.load(), 1);
}

// ---- TLS ------------------------------------------------------------------------------------

class HttpsTest : public ::testing::Test
{
protected:
    // The target is copied into the handler, which runs long after this function has returned.
    static void AddRoutes(LocalHttpServer& server, const QString& plainRedirectTarget)
    {
        server.Http().Get("/hello",
            [](const Request&, Response& res) { res.set_content("secure hello", "text/plain"); });
        const std::string target = plainRedirectTarget.toStdString();
        server.Http().Get(
            "/downgrade", [target](const Request&, Response& res) { res.set_redirect(target); });
    }
};

TEST_F(HttpsTest, TrustedServerAnswersAndUntrustedOneIsRefused)
{
    // The plain server really answers at the address that /downgrade points to. A client that
    // followed would get a body, so the kind Refused can only come from the client's own rule.
    LocalHttpServer plain;
    plain.Http().Get(
        "/hello", [](const Request&, Response& res) { res.set_content("plain", "text/plain"); });
    plain.Start();
    LocalHttpServer trusted(LocalHttpServer::TTls::TestCa);
    AddRoutes(trusted, plain.Url(QStringLiteral("/hello")));
    trusted.Start();
    LocalHttpServer untrusted(LocalHttpServer::TTls::Untrusted);
    AddRoutes(untrusted, QString());
    untrusted.Start();

    HttpClient client;
    // Adds the test CA for this client only. The second server's certificate is not covered by it,
    // and the failure has the kind Tls, so callers can tell it from a server that cannot be
    // reached.
    client.Options().CaFile = LocalHttpServer::TestCaFile();
    EXPECT_EQ(client.Get(trusted.Url(QStringLiteral("/hello"))), "secure hello");
    try {
        (void)client.Get(untrusted.Url(QStringLiteral("/hello")));
        ADD_FAILURE() << "untrusted certificate accepted";
    } catch (const ENetError& e) {
        EXPECT_EQ(e.Kind(), ENetError::TKind::Tls);
    }
    // Without the test CA even the test server is not trusted.
    HttpClient systemTrust;
    EXPECT_THROW((void)systemTrust.Get(trusted.Url(QStringLiteral("/hello"))), ENetError);
    // A redirect from https to http is not followed.
    try {
        (void)client.Get(trusted.Url(QStringLiteral("/downgrade")));
        ADD_FAILURE() << "downgrade followed";
    } catch (const ENetError& e) {
        EXPECT_EQ(e.Kind(), ENetError::TKind::Refused);
    }
}

} // namespace
