/*
 * Checks the internet helpers in two groups. The first tests the pure text functions, such as
 * encoding, entity decoding and address checks, with fixed inputs. The second runs downloads, URL
 * shortening, file posts and TDownloader against a local HTTP server whose handlers share answer
 * and result strings with the fixture. A test sets the answer, makes the call and then reads what
 * the server recorded or what the error reporter collected. TDownloader works in the background,
 * so its test must process the sync queue to see it become ready.
 */
#include "source/online/UUtilsInternet.h"

#include "platform/i18n/Gettext.h"
#include "source/foundation/threads/USyncQueue.h"

#include "tests/support/LocalHttpServer.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using Request = httplib::Request;
using Response = httplib::Response;

TEST(UrlEncodeAnsi, KeepsTheSafeSetAndEncodesTheRest)
{
    EXPECT_EQ(UrlEncodeAnsi(QByteArray("Az09@!$'()*-./_")), "Az09@!$'()*-./_");
    // A backslash is turned into a slash rather than encoded, so a Windows path becomes a URL
    // path.
    EXPECT_EQ(UrlEncodeAnsi(QByteArray("a b\\c")), "a%20b/c");
    EXPECT_EQ(UrlEncodeAnsi(QByteArray("x+y=z&\x01\xE9\xFF")), "x%2by%3dz%26%01%e9%ff");
    // The text is first turned into Windows-1252 bytes and then encoded byte by byte: é gives %e9
    // and € gives %80. UTF-8 would give %c3%a9 for the é.
    EXPECT_EQ(UrlEncodeAnsi(QStringLiteral("café €")), QStringLiteral("caf%e9%20%80"));
}

TEST(TextForms, Base64AndBackslashes)
{
    EXPECT_EQ(Base64ToUrlSafe(QStringLiteral("ab+/cd+")), QStringLiteral("ab-_cd-"));
    // The input is a raw string, so its backslashes are literal. \x1a becomes the character 26,
    // and the \x00 at the end adds no character to the result.
    EXPECT_EQ(UnescapeBackslashes(QStringLiteral(R"(say \"hi\"\nnext\r\\path\'s\x1aend\x00)")),
        QStringLiteral("say \"hi\"\nnext\r\\path's") + QChar(26) + QStringLiteral("end"));
}

TEST(DecodeHtmlEntities, Table)
{
    // The names in the sixth row stay as they are although HTML knows them: only entities of the
    // function's own table are decoded. "&amp;lt;" becomes "&lt;" and not "<", because the result
    // is not decoded again.
    const struct
    {
        const char16_t* In;
        const char16_t* Out;
    } cases[] = {
        { u"http:\\/\\/x.org\\/a", u"http://x.org/a" }, // no ampersand: only the slashes
        { u"&lt;b&gt; &quot;x&quot; &#39;y&#39;", u"<b> \"x\" 'y'" },
        { u"&amp;lt;", u"&lt;" }, // decoded once
        { u"&euro; &Eacute;t&eacute; &thorn;", u"€ Été þ" },
        { u"&Agrave;&agrave;", u"Àà" }, // case matters
        { u"&nbsp;&laquo;&shy;&yuml;&scaron;", u"&nbsp;&laquo;&shy;&yuml;&scaron;" },
        { u"&AGRAVE;", u"&AGRAVE;" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.In).toStdString());
        EXPECT_EQ(DecodeHtmlEntities(QString::fromUtf16(c.In)), QString::fromUtf16(c.Out));
    }
}

TEST(IsValidEmailAddress, Table)
{
    // A one-letter domain name passes (c.de), but a one-letter ending does not (b.c, bc.d). A plus
    // sign is refused on both sides of the @, as are empty parts such as ".." or a dot right after
    // the @.
    const struct
    {
        const char* Address;
        bool Valid;
    } cases[] = { { "a.b@c.de", true }, { "info@ordanix.org", true }, { "a@b.c", false },
        { "a@bc.d", false }, { "a..b@cd.ef", false }, { "@cd.ef", false }, { "a@.cde", false },
        { "a+b@cd.ef", false }, { "a@cd.e+f", false }, { "a@b@cd.ef", false }, { "abc", false },
        { "a b@cd.ef", false }, { "a_b-c@d-e.fg", true } };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidEmailAddress(QString::fromUtf8(c.Address)), c.Valid) << c.Address;
    EXPECT_TRUE(HasOnlyEmailChars(QStringLiteral("Ab-9._")));
    EXPECT_FALSE(HasOnlyEmailChars(QStringLiteral("é")));
}

TEST(ExtractAttributes, FirstDoubleQuotedValue)
{
    const QString html
        = QStringLiteral(R"(<img alt="A dog" src="http://x.org/dog.png"><img src="second.png">)");
    EXPECT_EQ(ExtractAltAttribute(html), QStringLiteral("A dog"));
    EXPECT_EQ(ExtractSrcAttribute(html), QStringLiteral("http://x.org/dog.png"));
    // Single quotes are not recognised, so the result is an empty string and not the address.
    EXPECT_EQ(ExtractSrcAttribute(QStringLiteral("<img src='single.png'>")), QString());
}

// ---- against the local server ---------------------------------------------------------------

class InternetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto& s = Server.Http();
        s.Get("/utf8", [](const Request&, Response& res) {
            res.set_content("gr\xC3\xBC\xC3\x9F", "text/plain");
        });
        s.Get("/bom16", [](const Request&, Response& res) {
            // The length is given because the text contains zero bytes; without it the string
            // would end after the "h". The six bytes are the UTF-16 little-endian mark and two
            // characters.
            res.set_content(std::string("\xFF\xFEh\0i\0", 6), "text/plain");
        });
        s.Get("/missing", [](const Request&, Response& res) { res.status = 404; });
        s.Get("/error", [](const Request&, Response& res) {
            res.status = 500;
            res.set_content("oops", "text/plain");
        });
        s.Get("/l/yourls-api.php", [this](const Request& req, Response& res) {
            LastQuery = req.get_param_value("url") + "|" + req.get_param_value("signature") + "|"
                + req.get_param_value("action") + "|" + req.get_param_value("format");
            res.set_content(ShortAnswer, "text/plain");
        });
        s.Post("/stats/stats.php", [this](const Request& req, Response& res) {
            Uploaded
                = req.has_file("upfile") ? req.get_file_value("upfile").content : std::string();
            res.set_content(PostAnswer, "text/plain");
        });
        // Answers after at most 100 x 20 ms, about two seconds, or soon after StopSlow is set.
        // That is long enough for a test to replace or destroy the download while it runs.
        s.Get("/slow.png", [this](const Request&, Response& res) {
            for (int i = 0; i < 100 && !StopSlow; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            res.set_content("slow", "image/png");
        });
        s.Get("/fast.png",
            [](const Request&, Response& res) { res.set_content("fast", "image/png"); });
        Server.Start();
        SetInternetServices({ Server.Url(QString()), QStringLiteral("0a1b2c3d4e") });
        SetInternetErrorReporter([this](const QString& message) { Reported << message; });
    }
    void TearDown() override
    {
        // This comes first so that a handler still waiting in /slow.png returns early and does not
        // hold up the end of the server.
        StopSlow = true;
        SetInternetServices({});
        SetInternetErrorReporter({});
    }

    // Atomic because the test thread sets it while a server thread is reading it in the loop of
    // /slow.png.
    std::atomic<bool> StopSlow { false };
    std::string ShortAnswer;
    std::string PostAnswer = "OK\r\n";
    std::string LastQuery;
    std::string Uploaded;
    QStringList Reported;
    // Declared last and so destroyed first, before the strings that its handlers read and write.
    LocalHttpServer Server;
};

TEST_F(InternetTest, DownloadsAndTheirErrors)
{
    EXPECT_EQ(DownloadToString(Server.Url(QStringLiteral("/utf8"))), QStringLiteral("grüß"));
    EXPECT_EQ(DownloadToString(Server.Url(QStringLiteral("/bom16"))), QStringLiteral("hi"));
    // With no encoding each byte above 127 becomes a question mark. The two letters ü and ß take
    // two bytes each in UTF-8, which makes four.
    EXPECT_EQ(DownloadToString(Server.Url(QStringLiteral("/utf8")), TStreamEncoding::None),
        QStringLiteral("gr????"));
    try {
        (void)DownloadToString(Server.Url(QStringLiteral("/missing")));
        ADD_FAILURE() << "no error";
    } catch (const ox::net::EHttpStatusError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("File not found on server"));
    }
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_THROW(
        DownloadToStream(Server.Url(QStringLiteral("/error")), buffer), ox::net::EHttpStatusError);
    // The body "oops" of the error answer must not reach the caller's stream, where it could be
    // taken for content.
    EXPECT_TRUE(data.isEmpty());
}

TEST_F(InternetTest, DownloadToFileReplacesTheFileOrLeavesNone)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("version.ini"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Longer than the new content on purpose: if the file were overwritten without being cut,
        // the tail of the old text would remain.
        f.write("old content that is longer");
    }
    DownloadToFile(Server.Url(QStringLiteral("/utf8")), file);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "gr\xC3\xBC\xC3\x9F");
    // The next download is expected to remove the file, and on Windows an open handle could
    // prevent that.
    f.close();
    EXPECT_THROW(
        DownloadToFile(Server.Url(QStringLiteral("/missing")), file), ox::net::EHttpStatusError);
    // A failed download removes the earlier file too, so a caller never reads old content as if it
    // were new.
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(InternetTest, DetectStreamEncodingFlags)
{
    QByteArray bytes("xx\xEF\xBB\xBFtext");
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // Detection works from the current position, not from the start of the stream: the three-byte
    // mark sits at offset 2. Without flags the position is put back, and with desSkipMark it moves
    // on to 2 + 3 = 5.
    buffer.seek(2);
    EXPECT_EQ(DetectStreamEncoding(buffer, TStreamEncoding::Ascii, 0), TStreamEncoding::Utf8);
    EXPECT_EQ(buffer.pos(), 2);
    EXPECT_EQ(
        DetectStreamEncoding(buffer, TStreamEncoding::Ascii, desSkipMark), TStreamEncoding::Utf8);
    EXPECT_EQ(buffer.pos(), 5);
    // There is no mark at position 5 or at the start, so the default that was passed in comes
    // back. The rewind leaves the stream at 0.
    EXPECT_EQ(
        DetectStreamEncoding(buffer, TStreamEncoding::Ascii, desRewind), TStreamEncoding::Ascii);
    EXPECT_EQ(buffer.pos(), 0);
}

TEST_F(InternetTest, ShortenUrl)
{
    // The answer comes with escaped slashes and an HTML entity, and ShortenURL has to undo both
    // before the address can be used.
    ShortAnswer = "https:\\/\\/ord.nx\\/a&amp;b";
    const QString longUrl = QStringLiteral("https://www.example.org/sheet?id=5 6");
    EXPECT_EQ(ShortenURL(longUrl), QStringLiteral("https://ord.nx/a&b"));
    EXPECT_EQ(LastQuery, "https://www.example.org/sheet?id=5 6|0a1b2c3d4e|shorturl|simple");
    ShortAnswer.clear();
    // An empty answer gives back the long address unchanged, so the caller always has an address
    // to use.
    EXPECT_EQ(ShortenURL(longUrl), longUrl);
}

TEST_F(InternetTest, PostFileMultipart)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("stats.zip"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("zipdata");
    }
    // The server answers "OK\r\n" here, so the line end after the OK must not count as a refusal.
    EXPECT_TRUE(PostFileMultipart(
        Server.Url(QString()), QStringLiteral("/stats/stats.php"), QStringLiteral("upfile"), file));
    EXPECT_EQ(Uploaded, "zipdata");
    PostAnswer = "Database busy";
    try {
        (void)PostFileMultipart(Server.Url(QString()), QStringLiteral("/stats/stats.php"),
            QStringLiteral("upfile"), file);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Database busy"));
    }
    EXPECT_FALSE(
        PostFileMultipart(QStringLiteral("http://127.0.0.1:%1").arg(LocalHttpServer::UnusedPort()),
            QStringLiteral("/stats/stats.php"), QStringLiteral("upfile"), file));
    // Only the unreachable server is reported. "Database busy" came back as an exception and adds
    // no report of its own.
    ASSERT_EQ(Reported.size(), 1);
    EXPECT_TRUE(Reported[0].startsWith(
        _("An error occured while connecting with the internet, please try again later.") + u'\r'
        + _("A firewall or proxy could be blocking the communication. Details:") + u'\r'))
        << Reported[0].toStdString();
}

// Processes the sync queue while waiting, and gives false if the downloader is not ready within
// the limit.
bool WaitReady(const TDownloader& d)
{
    return TSyncQueue::Instance().ProcessUntil([&] { return d.Ready(); }, 10000);
}

TEST_F(InternetTest, DownloaderFetchesOneUrlAtATime)
{
    TDownloader downloader;
    EXPECT_FALSE(downloader.Ready());
    int readyCalls = 0;
    downloader.OnReady = [&] { ++readyCalls; };
    downloader.SetURL(Server.Url(QStringLiteral("/fast.png")));
    ASSERT_TRUE(WaitReady(downloader));
    EXPECT_EQ(downloader.Stream(), "fast");
    downloader.SetURL(Server.Url(QStringLiteral("/fast.png"))); // same URL: nothing starts
    EXPECT_TRUE(downloader.Ready());
    // Setting the same URL again keeps the finished data and does not call OnReady a second time.
    EXPECT_EQ(readyCalls, 1);

    // A slow download replaced by another never writes into the new state.
    downloader.SetURL(Server.Url(QStringLiteral("/slow.png")));
    EXPECT_FALSE(downloader.Ready());
    EXPECT_TRUE(downloader.Stream().isEmpty());
    downloader.SetURL(Server.Url(QStringLiteral("/missing")));
    ASSERT_TRUE(WaitReady(downloader));
    EXPECT_TRUE(downloader.Stream().isEmpty());
    // The two calls belong to /fast.png and /missing. The replaced /slow.png makes none, while a
    // failed download does call OnReady, with an empty stream.
    EXPECT_EQ(readyCalls, 2);

    // Destroying a busy downloader stops its download.
    auto busy = std::make_unique<TDownloader>();
    busy->SetURL(Server.Url(QStringLiteral("/slow.png")));
    // The download is still waiting in its handler at this point, so the destructor has to end a
    // running transfer rather than an idle object.
    busy.reset();
}

} // namespace
