/*
 * Checks the two online translation calls and the text helpers for encoding a query and decoding
 * entities. The fixture starts a local https server, points the global translator settings at it
 * and records what arrives, so a test sets an answer, makes the call and then compares both the
 * result and the request. Microsoft answers are read as XML and raise an exception when broken,
 * whereas MyMemory answers are read as JSON and report failure by returning false. Several tests
 * make sure that the application id and the key stay out of error messages and off plain http.
 */
#include "source/symbols/UTranslator.h"

#include "tests/support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <mutex>

namespace {

// A local stand-in for both services: records each request's path and query parameters and
// answers with the body and content type the test sets.
class TranslatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The settings are global to the program, so they are saved here and put back in TearDown;
        // otherwise later tests would call a server that is gone.
        FSaved = TranslatorSettings();
        auto handler = [this](const httplib::Request& req, httplib::Response& res) {
            // The handler runs on a thread of the server while the test sets answers and reads
            // parameters on its own, hence the lock here, in Answer and in Param.
            std::lock_guard lock(FMutex);
            FPath = req.path;
            // Without this, a parameter of an earlier request would still be found after a later
            // one that leaves it out.
            FParams.clear();
            for (const auto& [key, value] : req.params)
                FParams[key] = value;
            // The target is the request as sent, still percent-encoded, whereas FParams holds
            // decoded values. Tests need it to check the encoding itself.
            FRawQuery = req.target;
            res.status = FStatus;
            res.set_content(FBody, FContentType);
        };
        FServer.Http().Get("/v2/Http.svc/Translate", handler);
        FServer.Http().Get("/get", handler);
        FServer.Start();
        // Fresh settings rather than a copy of the saved ones, so MyMemoryKey has its default
        // value and the tests start from a known state.
        TTranslatorSettings settings;
        settings.MicrosoftUrl = FServer.Url(QStringLiteral("/"));
        settings.MyMemoryUrl = FServer.Url(QString());
        settings.MicrosoftAppId = QStringLiteral("0123456789ABCDEF0123456789ABCDEF01234567");
        settings.MyMemoryContact = QStringLiteral("test@example.org");
        SetTranslatorSettings(settings);
    }
    void TearDown() override { SetTranslatorSettings(FSaved); }

    // The answer stays in force for all following requests until the next call. The status falls
    // back to 200 unless it is given, so an earlier error status does not linger.
    void Answer(std::string body, const char* contentType, int status = 200)
    {
        std::lock_guard lock(FMutex);
        FBody = std::move(body);
        FContentType = contentType;
        FStatus = status;
    }
    std::string Param(const std::string& key)
    {
        std::lock_guard lock(FMutex);
        // The marker lets a test tell a parameter that was not sent from one sent with an empty
        // value.
        return FParams.count(key) ? FParams[key] : std::string("<missing>");
    }

    // The services are reached over https: the requests carry the application id or the key.
    static TTransferOptions Tls()
    {
        // The server's certificate comes from a test authority that the system does not know, so
        // the client has to be given its CA file or the handshake fails.
        TTransferOptions options;
        options.CaFile = LocalHttpServer::TestCaFile();
        return options;
    }

    LocalHttpServer FServer { LocalHttpServer::TTls::TestCa };
    TTranslatorSettings FSaved;
    std::mutex FMutex;
    std::string FPath, FRawQuery, FBody, FContentType = "text/plain";
    std::map<std::string, std::string> FParams;
    int FStatus = 200;
};

} // namespace

TEST(UrlEncodeText, Table)
{
    // Only ASCII letters and digits stay as they are and a space becomes a plus. Everything else
    // is written as its UTF-8 bytes in upper-case hex, even the marks - _ . ~ that a URL could
    // carry unencoded: è is the two bytes C3 A8, and 日 is the three bytes E6 97 A5.
    const std::pair<QString, QString> cases[] = {
        { QStringLiteral("Mère & fils"), QStringLiteral("M%C3%A8re+%26+fils") },
        { QStringLiteral("AZaz09"), QStringLiteral("AZaz09") },
        { QStringLiteral("a-b_c.d~e"), QStringLiteral("a%2Db%5Fc%2Ed%7Ee") },
        { QStringLiteral("en|nl"), QStringLiteral("en%7Cnl") },
        { QStringLiteral("日"), QStringLiteral("%E6%97%A5") },
        { QString(), QString() },
    };
    for (const auto& [text, encoded] : cases)
        EXPECT_EQ(UrlEncodeText(text), encoded) << text.toStdString();
}

TEST(HtmlEntityDecode, ReplacesInTheFixedOrder)
{
    const std::pair<QString, QString> cases[] = {
        { QStringLiteral("it&#39;s"), QStringLiteral("it's") },
        { QStringLiteral("&quot;a&quot; &lt;b&gt;"), QStringLiteral("\"a\" <b>") },
        // "&amp;" is handled after the quote but before the less-than entity.
        { QStringLiteral("&amp;quot;"), QStringLiteral("&quot;") },
        { QStringLiteral("&amp;lt;"), QStringLiteral("<") },
        { QStringLiteral("&OElig;&oelig;&Scaron;&Yuml;"),
            QStringLiteral("\u0152\u0153\u0160\u0178") },
        { QStringLiteral("&circ;&tilde;&euro;"), QStringLiteral("^\u02DC\u20AC") },
        { QStringLiteral("&eacute;"), QStringLiteral("&eacute;") },
    };
    // The entities are replaced one after another over the whole text, so the order shows in
    // doubly encoded input. "&amp;lt;" turns into "&lt;" and the later less-than step makes it
    // "<", while "&amp;quot;" stops at "&quot;" because the quote step is already over. Entities
    // outside the list, such as "&eacute;", are left alone.
    for (const auto& [text, decoded] : cases)
        EXPECT_EQ(HtmlEntityDecode(text), decoded) << text.toStdString();
}

TEST_F(TranslatorTest, MicrosoftSendsTheQueryAndReadsTheStringElement)
{
    // The apostrophe is encoded twice. Reading the XML turns "&amp;#39;" into "&#39;", and the
    // entity decoding then makes it an apostrophe.
    Answer("<string xmlns=\"http://schemas.microsoft.com/2003/10/Serialization/\">Moeder "
           "&amp;#39;s zoon</string>",
        "application/xml");
    QString translation = QStringLiteral("old");
    ASSERT_TRUE(TranslateTextMicrosoft(QStringLiteral("Mère & fils"), QStringLiteral("fr"),
        QStringLiteral("nl"), translation, Tls()));
    EXPECT_EQ(translation, QStringLiteral("Moeder 's zoon"));
    EXPECT_EQ(FPath, "/v2/Http.svc/Translate");
    EXPECT_EQ(Param("appId"), "0123456789ABCDEF0123456789ABCDEF01234567");
    EXPECT_EQ(Param("text"), "Mère & fils");
    EXPECT_EQ(Param("from"), "fr");
    EXPECT_EQ(Param("to"), "nl");
    // The raw query shows what the decoded parameters cannot: the ampersand inside the text went
    // out as %26, so it did not end the text parameter early.
    EXPECT_NE(FRawQuery.find("text=M%C3%A8re+%26+fils&from=fr&to=nl"), std::string::npos)
        << FRawQuery;
}

TEST_F(TranslatorTest, MicrosoftUnicodeAnswer)
{
    // Each Hebrew letter takes two bytes in UTF-8, so these eight bytes must become four
    // characters. A byte-by-byte reading would give eight.
    Answer("<string>\xD7\x97\xD7\xAA\xD7\x95\xD7\x9C</string>", "application/xml; charset=utf-8");
    QString translation;
    ASSERT_TRUE(TranslateTextMicrosoft(
        QStringLiteral("cat"), QStringLiteral("en"), QStringLiteral("he"), translation, Tls()));
    EXPECT_EQ(translation, QStringLiteral("חתול"));
}

TEST_F(TranslatorTest, MicrosoftEmptyOrBrokenAnswerIsAnXmlError)
{
    // No answer at all, an element that is never closed and plain text: each arrives with status
    // 200, so the error has to come from reading the XML.
    for (const char* body : { "", "<string>open", "not xml at all" }) {
        Answer(body, "text/plain");
        QString translation;
        try {
            (void)TranslateTextMicrosoft(QStringLiteral("cat"), QStringLiteral("en"),
                QStringLiteral("nl"), translation, Tls());
            ADD_FAILURE() << "no error for '" << body << "'";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Error in Xml Data ")))
                << e.Message().toStdString();
        }
    }
}

TEST_F(TranslatorTest, ServerErrorsAreRaisedWithoutTheApplicationId)
{
    Answer("denied", "text/plain", 403);
    QString translation;
    try {
        (void)TranslateTextMicrosoft(
            QStringLiteral("cat"), QStringLiteral("en"), QStringLiteral("nl"), translation, Tls());
        ADD_FAILURE() << "no error for HTTP 403";
    } catch (const ox::net::EHttpStatusError& e) {
        EXPECT_EQ(e.Status(), 403);
        // The id travels in the query string, so a message that quoted the requested URL would
        // reveal it.
        EXPECT_FALSE(
            e.Message().contains(QStringLiteral("0123456789ABCDEF0123456789ABCDEF01234567")))
            << e.Message().toStdString();
    }

    // The second half replaces the fixture's server by a port nobody listens on, for both
    // services, and sets a key so that its absence from the message means something.
    TTranslatorSettings settings = TranslatorSettings();
    settings.MicrosoftUrl
        = QStringLiteral("http://127.0.0.1:%1").arg(LocalHttpServer::UnusedPort());
    settings.MyMemoryUrl = settings.MicrosoftUrl;
    settings.MyMemoryKey = QStringLiteral("0123abcd4567ef890123");
    SetTranslatorSettings(settings);
    try {
        (void)TranslateTextMicrosoft(
            QStringLiteral("cat"), QStringLiteral("en"), QStringLiteral("nl"), translation, Tls());
        ADD_FAILURE() << "no error for a refused connection";
    } catch (const ox::net::ENetError& e) {
        // Only the first sixteen characters are searched for, so a shortened id in the message
        // would be noticed as well.
        EXPECT_FALSE(e.Message().contains(QStringLiteral("0123456789ABCDEF")))
            << e.Message().toStdString();
    }
    try {
        (void)TranslateTextMyMemory(
            QStringLiteral("cat"), QStringLiteral("en"), QStringLiteral("nl"), translation, Tls());
        ADD_FAILURE() << "no error for a refused connection";
    } catch (const ox::net::ENetError& e) {
        EXPECT_FALSE(e.Message().contains(QStringLiteral("0123abcd4567ef890123")))
            << e.Message().toStdString();
    }
}

// The application id and the key never go out over plain http.
TEST_F(TranslatorTest, KeysAreSentOverHttpsOnly)
{
    EXPECT_TRUE(TTranslatorSettings().MicrosoftUrl.startsWith(QLatin1String("https://")));
    EXPECT_TRUE(TTranslatorSettings().MyMemoryUrl.startsWith(QLatin1String("https://")));
    // A second server without TLS that would answer correctly. The call can therefore fail only
    // because the client declines to use it.
    LocalHttpServer plain;
    int served = 0;
    plain.Http().Get(
        "/v2/Http.svc/Translate", [&](const httplib::Request&, httplib::Response& res) {
            ++served;
            res.set_content("<string>x</string>", "text/xml");
        });
    plain.Start();
    TTranslatorSettings settings = TranslatorSettings();
    settings.MicrosoftUrl = plain.Url(QString());
    SetTranslatorSettings(settings);
    QString translation;
    EXPECT_THROW((void)TranslateTextMicrosoft(QStringLiteral("cat"), QStringLiteral("en"),
                     QStringLiteral("nl"), translation),
        ox::net::ENetError);
    // The exception alone is not enough: the id would already be out if the request had been sent
    // first, so the handler must not have run.
    EXPECT_EQ(served, 0);
}

TEST_F(TranslatorTest, MyMemorySendsTheQueryAndReadsTheTranslation)
{
    // The JSON text carries an HTML entity for the apostrophe, which is decoded before the
    // translation is handed back.
    Answer(R"({"responseData":{"translatedText":"de kat&#39;s","match":1},"responseStatus":200})",
        "application/json");
    QString translation;
    ASSERT_TRUE(TranslateTextMyMemory(QStringLiteral("the cat's"), QStringLiteral("en"),
        QStringLiteral("nl"), translation, Tls()));
    EXPECT_EQ(translation, QStringLiteral("de kat's"));
    EXPECT_EQ(FPath, "/get");
    EXPECT_EQ(Param("q"), "the cat's");
    EXPECT_EQ(Param("langpair"), "en|nl");
    EXPECT_EQ(Param("de"), "test@example.org");
    // Without a key in the settings the parameter is left out altogether, not sent empty; the
    // second call below sets one and finds it in the request.
    EXPECT_EQ(Param("key"), "<missing>");
    EXPECT_NE(FRawQuery.find("langpair=en%7Cnl"), std::string::npos) << FRawQuery;

    TTranslatorSettings settings = TranslatorSettings();
    settings.MyMemoryKey = QStringLiteral("0123abcd4567ef890123");
    SetTranslatorSettings(settings);
    ASSERT_TRUE(TranslateTextMyMemory(
        QStringLiteral("x"), QStringLiteral("en"), QStringLiteral("nl"), translation, Tls()));
    EXPECT_EQ(Param("key"), "0123abcd4567ef890123");
}

TEST_F(TranslatorTest, MyMemoryFailuresGiveFalse)
{
    // Pairs a body with the text expected in the translation, although the call returns false. All
    // bodies are sent with HTTP status 200, so failure is judged from the content alone; the 403
    // stands inside the JSON. The last body is valid JSON but an array, not an object, and is
    // treated like plain text.
    struct Case
    {
        const char* body;
        const char* translation;
    };
    const Case cases[] = {
        // Another status: the whole answer for the caller to show.
        { R"({"responseStatus":403,"responseDetails":"INVALID LANGUAGE PAIR"})",
            R"({"responseStatus":403,"responseDetails":"INVALID LANGUAGE PAIR"})" },
        // Status 200 without data: nothing.
        { R"({"responseStatus":200})", "" },
        // Not JSON: the whole answer, entities decoded.
        { "Service &quot;down&quot;", "Service \"down\"" },
        { "[1,2]", "[1,2]" },
    };
    for (const Case& c : cases) {
        Answer(c.body, "application/json");
        // The old value shows that a failed call replaces the text too: in the case without data
        // it must end up empty, not unchanged.
        QString translation = QStringLiteral("old");
        EXPECT_FALSE(TranslateTextMyMemory(
            QStringLiteral("x"), QStringLiteral("en"), QStringLiteral("zz"), translation, Tls()))
            << c.body;
        EXPECT_EQ(translation, QString::fromUtf8(c.translation)) << c.body;
    }
}
