// Mail: the HTML form of a message, the maker's relay and the sender the program installs,
// against the relay stand-in and the mail server of the test run.

#include "platform/i18n/Gettext.h"
#include "source/online/UMailSender.h"
#include "source/online/UUtilsInternet.h"

#include "platform/net/SmtpClient.h"
#include "tests/support/FakeOnlineServices.h"
#include "tests/support/SmtpTestService.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The relay and the posting code share this value, so a test can compare it with the "password"
// part that arrives.
const std::string RelayKey = "0b8c4a9e-3d2f-4f61-9a7e-55c1d2e3f4a5";

TEST(HtmlMail, EscapesMarkupAndEveryCharacterAbove127)
{
    EXPECT_EQ(HtmlEscapeText(QStringLiteral("a<b>&\"c\" \u00e9 \u20ac")),
        QStringLiteral("a&lt;b&gt;&amp;&quot;c&quot; &#233; &#8364;"));
    // Outside the basic plane: one reference to the code point; a lone half stays as it is.
    EXPECT_EQ(HtmlEscapeText(QString::fromUcs4(U"smile \U0001F600!")),
        QStringLiteral("smile &#128512;!"));
    // 0xD83D is 55357. Half of a surrogate pair without its partner is written as a reference to
    // its own value, and the character after it is not swallowed.
    EXPECT_EQ(HtmlEscapeText(QString(QChar(0xD83D)) + u'x'), QStringLiteral("&#55357;x"));
    // Both \r\n and \n end a line. Every line gets a <br>, and a line break follows it only
    // between lines, so the newline at the end of the text adds no empty line.
    EXPECT_EQ(TextToHtmlMail(QStringLiteral("Q&A"), QStringLiteral("line 1\r\nline <2>\n")),
        QStringLiteral("<html><head><title>Q&amp;A</title></head><body>line 1<br>\r\nline "
                       "&lt;2&gt;<br></body></html>"));
}

TEST(MailAddresses, SplitAtSemicolonsAndCommas)
{
    // Spaces around an address are trimmed and empty pieces are dropped, so the double comma and
    // the final semicolon give no empty receivers.
    EXPECT_EQ(SplitMailAddresses(QStringLiteral(" a@b.cd; e@f.gh ,,i@j.kl;")),
        QStringList(
            { QStringLiteral("a@b.cd"), QStringLiteral("e@f.gh"), QStringLiteral("i@j.kl") }));
}

// Tests the form post directly through Post, and the whole way through SendMailMessage with a
// sender made by MailSenderFromSettings. Reported collects what the user would be told.
class MailRelayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Server.Start();
        TInternetServices services;
        services.MailRelayBaseUrl = Server.Url(QString());
        services.MailRelayKey = QString::fromStdString(RelayKey);
        // The test CA is needed in two places: here for mail sent through the installed sender,
        // and in Options for the direct calls of PostMailForm.
        services.CaFile = LocalHttpServer::TestCaFile();
        SetInternetServices(services);
        SetInternetErrorReporter([this](const QString& message) { Reported.append(message); });
        Options.CaFile = LocalHttpServer::TestCaFile();
    }
    void TearDown() override
    {
        // The reporter holds a pointer to this fixture, so it has to be removed before the fixture
        // is destroyed.
        SetInternetErrorReporter({});
        SetInternetServices({});
        SetMailSender({});
    }

    // Creates an attachment in the temporary directory. The file is closed when the function
    // returns, so its content is complete on disk before the caller passes the path on.
    QString File(const QString& name, const QByteArray& content)
    {
        const QString path = Dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }

    // Bypasses the installed sender. It returns true when the relay accepts the mail, and passes
    // on the exception when the attachments or the relay's answer are refused.
    bool Post(const QString& bcc, const QStringList& attachments)
    {
        return PostMailForm(Server.Url(QString()), QStringLiteral("/stats/mail2.php"),
            QString::fromStdString(RelayKey), QStringLiteral("anna@example.org"),
            QStringLiteral("bert@example.org"), bcc, QStringLiteral("Week \u00e9"),
            QStringLiteral("<html>x</html>"), attachments, Options);
    }

    LocalHttpServer Server { LocalHttpServer::TTls::TestCa };
    FakeMailRelay Relay { Server, RelayKey };
    QTemporaryDir Dir;
    TTransferOptions Options;
    QStringList Reported;
};

TEST_F(MailRelayTest, PostsItsPartsInOrderWithOneAttachment)
{
    ASSERT_TRUE(Post(QString(), { File(QStringLiteral("sheet.oxzip"), "PK-bytes") }));
    ASSERT_EQ(Relay.RequestCount(), 1);
    const TFakeRequest r = Relay.Requests().front();
    // The list also shows what is absent: with an empty bcc there is no "emailbcc" part at all,
    // rather than an empty one.
    EXPECT_EQ(r.PartNames(),
        (std::vector<std::string> {
            "password", "emailto", "emailfrom", "message", "subject", "upfile" }));
    EXPECT_EQ(r.Part("subject"), "Week \xc3\xa9");
    EXPECT_EQ(r.Part("upfile"), "PK-bytes");
    EXPECT_EQ(r.FileNames.at("upfile"), "sheet.oxzip");

    // A copy the caller asked for is its own part.
    ASSERT_TRUE(Post(QStringLiteral("copy@example.org"), {}));
    EXPECT_EQ(Relay.Requests().back().Part("emailbcc"), "copy@example.org");
    EXPECT_FALSE(Relay.Requests().back().HasPart("upfile"));
}

TEST_F(MailRelayTest, RefusalsAndFailures)
{
    // More than one attachment is refused before anything is sent.
    EXPECT_THROW(
        Post(QString(), { File(QStringLiteral("a"), "a"), File(QStringLiteral("b"), "b") }),
        Exception);
    // A count of zero proves that the check on attachments comes before the transfer, not after a
    // failed one.
    EXPECT_EQ(Relay.RequestCount(), 0);

    // Another answer than "OK" reaches the caller.
    Relay.SetAnswer("Mail could not be delivered");
    // The relay's answer text itself becomes the message of the exception, so the caller can show
    // it unchanged.
    try {
        (void)Post(QString(), {});
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"Mail could not be delivered");
    }
    Relay.SetAnswer({});

    // The key goes over https only: an http relay is never sent to.
    EXPECT_FALSE(PostMailForm(QStringLiteral("http://127.0.0.1:%1").arg(Server.Port()),
        QStringLiteral("/stats/mail2.php"), QString::fromStdString(RelayKey),
        QStringLiteral("a@b.cd"), QStringLiteral("e@f.gh"), QString(), QStringLiteral("s"),
        QStringLiteral("m"), {}, Options));
    // A relay that cannot be reached is told to the user, with no exception.
    EXPECT_FALSE(
        PostMailForm(QStringLiteral("https://127.0.0.1:%1").arg(LocalHttpServer::UnusedPort()),
            QStringLiteral("/stats/mail2.php"), QString::fromStdString(RelayKey),
            QStringLiteral("a@b.cd"), QStringLiteral("e@f.gh"), QString(), QStringLiteral("s"),
            QStringLiteral("m"), {}, Options));
    // Two reports match the two calls that returned false. The refusals above reached the caller
    // as exceptions and are not reported a second time.
    ASSERT_EQ(Reported.size(), 2);
    // The English catalogue mends the spelling of the untranslated text.
    EXPECT_TRUE(Reported.last().startsWith(
        _("An error occured while connecting with the internet, please try again later.") + u'\r'));
    EXPECT_EQ(Relay.RequestCount(), 1); // only the post answered with the refusal
}

TEST_F(MailRelayTest, TheProgramsSenderUsesTheRelayWithTheMessageAsHtml)
{
    // Default settings choose the relay. The next test sets the first field to false and names a
    // host, which leads to the own server instead.
    SetMailSender(MailSenderFromSettings([] { return TMailSettings {}; }));
    TMailMessage m;
    m.From = QStringLiteral("anna@example.org");
    m.To = QStringLiteral("support@example.org");
    m.Subject = QStringLiteral("Help");
    m.Message = QStringLiteral("first\nsecond");
    ASSERT_TRUE(SendMailMessage(m));
    ASSERT_EQ(Relay.RequestCount(), 1);
    EXPECT_EQ(Relay.Requests().front().Part("message"),
        "<html><head><title>Help</title></head><body>first<br>\r\nsecond<br></body></html>");
    EXPECT_EQ(Relay.Requests().front().Part("password"), RelayKey);
}

TEST_F(MailRelayTest, TheProgramsSenderUsesTheOwnServerWithThePlainText)
{
    const std::optional<TSmtpService> service = FindSmtpService();
    // FAIL and GTEST_SKIP both leave the test at once, so the code below may dereference service.
    // Whether a missing server is an error or a skip depends on SmtpServiceRequired.
    if (!service) {
        if (SmtpServiceRequired())
            FAIL() << "the mail server of the test run is missing";
        GTEST_SKIP() << "no mail server (scripts/test-services/smtp-start.sh)";
    }
    TInternetServices services = InternetServices();
    // Only the CA changes, because the mail server has its own. The relay's address stays set, so
    // a mail that wrongly took that way would reach Relay and be counted at the end.
    services.CaFile = service->CaFile;
    SetInternetServices(services);
    // The lambda refers to the local service, so this sender may be used only while the test body
    // runs. TearDown removes it.
    SetMailSender(MailSenderFromSettings([&] {
        return TMailSettings { false, service->Host, service->StartTlsPort, service->User,
            service->Password };
    }));
    const QString receiver = QStringLiteral("carl@example.org");
    // The mailbox may already hold mails, so the test compares with the count before sending
    // instead of expecting exactly one.
    const std::size_t before = SavedMailsTo(*service, receiver).size();
    TMailMessage m;
    m.From = QStringLiteral("anna@example.org");
    m.To = QStringLiteral("bert@example.org;carl@example.org");
    m.Subject = QStringLiteral("Plain");
    m.Message = QStringLiteral("first\nsecond");
    // The second path was never created. An attachment that does not exist is left out and the
    // mail still goes, as the check for "gone" below confirms.
    m.Attachments
        = { File(QStringLiteral("sheet.pdf"), "%PDF"), Dir.filePath(QStringLiteral("gone")) };
    ASSERT_TRUE(SendMailMessage(m));
    const std::vector<TSavedMail> mails = SavedMailsTo(*service, receiver);
    ASSERT_EQ(mails.size(), before + 1);
    EXPECT_EQ(mails.back().To.size(), 2);
    EXPECT_TRUE(mails.back().Raw.contains("text/plain"));
    EXPECT_TRUE(mails.back().Raw.contains("filename=\"sheet.pdf\""));
    EXPECT_FALSE(mails.back().Raw.contains("gone"));
    EXPECT_EQ(Relay.RequestCount(), 0);
}

} // namespace
