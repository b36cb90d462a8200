/*
 * Checks how mails are built and sent, in two layers. The SmtpMessage tests need no server: they
 * take apart the bytes of BuildMailMessage with Header and PartContent, try the host check, or
 * expect a refusal before a connection is made. The SmtpServiceTest tests send with SendSmtpMail
 * to the server that SetUp has found and then read back what it saved. Both layers build on
 * SampleMail, whose blind copy address is also the key by which OwnMails finds the mails to count,
 * so a test that counts mails must keep that address.
 */
#include "platform/net/SmtpClient.h"

#include "tests/support/SmtpTestService.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace ox::net;

namespace {

// The value of a header of a raw message (the first one), unfolded.
QByteArray Header(const QByteArray& raw, const QByteArray& name)
{
    const qsizetype end = raw.indexOf("\r\n\r\n");
    const QList<QByteArray> lines = raw.left(end).split('\n');
    QByteArray value;
    bool in = false;
    for (QByteArray line : lines) {
        // Splitting at the line feed leaves the carriage return at the end of a line; it is cut
        // off so that it does not get into the value.
        line = line.chopped(line.endsWith('\r') ? 1 : 0);
        // A header goes on in lines that begin with a blank or a tab. That one character goes with
        // the line break, so two folded encoded words end up side by side as "?==?", which the
        // pattern in the subject test still tells apart.
        if (in && (line.startsWith(' ') || line.startsWith('\t'))) {
            value += line.mid(1);
            continue;
        }
        // The first line that is no continuation ends the value; reading on would let a later
        // header of the same name replace it.
        if (in)
            break;
        // Names are compared in lower case, and with the colon, so that a longer name with the
        // same beginning does not match.
        if (line.toLower().startsWith(QByteArray(name.toLower() + ':'))) {
            value = line.mid(name.size() + 1).trimmed();
            in = true;
        }
    }
    return value;
}

// The subject, the body and the attachment's name hold characters outside ASCII, so a message that
// passes them through unencoded or in a wrong charset is noticed. Tests change single fields of
// the returned mail.
MailContent SampleMail()
{
    MailContent mail;
    mail.From = QStringLiteral("anna@example.org");
    mail.To = { QStringLiteral("bert@example.org") };
    mail.Bcc = { QStringLiteral("secret-copy@example.org") };
    mail.ReplyTo = mail.From;
    mail.Subject = QStringLiteral("Semiosheet \u00e9t\u00e9 \u20ac");
    // The break is a bare line feed on purpose: the built message must carry it as CRLF.
    mail.Body = QStringLiteral("Line one\nLine two \u05e9\u05dc\u05d5\u05dd");
    // 3003 bytes become 4004 base64 characters, which have to be spread over many lines of the
    // message.
    mail.Attachments.push_back(
        { QStringLiteral("Weekplan \u00e9.oxzip"), QByteArray(3000, '\x01') + "end", {} });
    return mail;
}

// The base64 content of the part whose headers contain marker.
QByteArray PartContent(const QByteArray& raw, const QByteArray& marker)
{
    const qsizetype at = raw.indexOf(marker);
    if (at < 0)
        return {};
    // The content lies between the blank line after the part's headers and the line break before
    // the next boundary, which starts with two dashes. That last line break belongs to the
    // boundary and is left out.
    const qsizetype start = raw.indexOf("\r\n\r\n", at) + 4;
    const qsizetype end = raw.indexOf("\r\n--", start);
    return QByteArray::fromBase64(raw.mid(start, end - start).replace("\r\n", ""));
}

TEST(SmtpMessage, NamesNoBlindCopyAndKeepsEveryTextWhole)
{
    const MailContent mail = SampleMail();
    const QByteArray raw = BuildMailMessage(mail);
    EXPECT_FALSE(raw.contains("secret-copy")) << "a blind copy must not be named";
    EXPECT_EQ(Header(raw, "From"), "anna@example.org");
    EXPECT_EQ(Header(raw, "To"), "bert@example.org");
    EXPECT_EQ(Header(raw, "Reply-To"), "anna@example.org");
    // The subject in encoded words, each holding whole characters.
    QString subject;
    const QRegularExpression word(QStringLiteral("=\\?UTF-8\\?B\\?([^?]*)\\?="));
    // Each word is decoded from UTF-8 by itself. A character split over two words would turn into
    // replacement characters on both sides and make the comparison fail.
    for (const auto& m : word.globalMatch(QString::fromLatin1(Header(raw, "Subject"))))
        subject += QString::fromUtf8(QByteArray::fromBase64(m.captured(1).toLatin1()));
    EXPECT_EQ(subject, mail.Subject);
    EXPECT_EQ(QString::fromUtf8(PartContent(raw, "text/plain")),
        QStringLiteral("Line one\r\nLine two \u05e9\u05dc\u05d5\u05dd"));
    EXPECT_EQ(PartContent(raw, "filename*="), mail.Attachments[0].Data);
    // The name is percent-encoded UTF-8: the blank becomes %20 and the e with an acute accent its
    // two bytes C3 and A9.
    EXPECT_TRUE(raw.contains("filename*=UTF-8''Weekplan%20%C3%A9.oxzip"));
}

TEST(SmtpMessage, ALineBreakInATextAddsNoHeader)
{
    MailContent mail = SampleMail();
    mail.Subject = QStringLiteral("Hello\r\nBcc: victim@example.org");
    mail.Attachments.clear();
    const QByteArray raw = BuildMailMessage(mail);
    const QByteArray headers = raw.left(raw.indexOf("\r\n\r\n"));
    EXPECT_FALSE(headers.contains("\r\nBcc:"));
    // The carriage return and the line feed each become a blank, hence two of them. The rest of
    // the text stays, but as part of the subject.
    EXPECT_EQ(Header(raw, "Subject"), "Hello  Bcc: victim@example.org");
}

TEST(SmtpMessage, LoopbackHosts)
{
    const struct
    {
        const char* Host;
        bool Loopback;
    } cases[] = {
        { "127.0.0.1", true },
        { "127.1.2.3", true },
        { "localhost", true },
        { "LocalHost", true },
        { "::1", true },
        { "[::1]", true },
        { "128.0.0.1", false },
        { "127.0.0.256", false },
        { "127.0.0.1.example.org", false },
        { "mail.example.org", false },
        { "", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsLoopbackHost(QString::fromLatin1(c.Host)), c.Loopback) << c.Host;
}

TEST(SmtpMessage, AddressesThatWouldCarryParametersOrCommandsAreRefusedBeforeSending)
{
    // No server listens there: a refusal comes before any connection.
    const SmtpAccount nowhere { QStringLiteral("127.0.0.1"), 1, {}, {}, false };
    // SMTP puts an address between angle brackets. The first two entries would close them early
    // and add a parameter or a further command; the others bring their own brackets, hold a blank,
    // or lack the at sign or one side of it.
    const char* bad[] = {
        "bert@example.org> NOTIFY=NEVER",
        "bert@example.org>\r\nRCPT TO:<eve@example.org",
        "<bert@example.org>",
        "bert example@org",
        "no-at-sign",
        "@example.org",
        "bert@",
    };
    for (const char* address : bad) {
        // Sender and receiver go into different commands, so each address is tried in both places.
        for (const bool asSender : { false, true }) {
            MailContent mail = SampleMail();
            if (asSender)
                mail.From = QString::fromLatin1(address);
            else
                mail.To = { QString::fromLatin1(address) };
            try {
                SendSmtpMail(nowhere, mail, SmtpOptions());
                // ADD_FAILURE lets the loops go on to the remaining addresses, where FAIL would
                // end the test.
                ADD_FAILURE() << "sent to " << address;
            } catch (const ENetError& e) {
                EXPECT_EQ(e.Kind(), ENetError::TKind::Refused) << address;
            }
        }
    }
}

// Against the mail server of the test run.
class SmtpServiceTest : public ::testing::Test
{
protected:
    // Both macros return from SetUp, and the test body then does not run, so a test can rely on
    // Service being filled.
    void SetUp() override
    {
        const std::optional<TSmtpService> found = FindSmtpService();
        if (!found) {
            if (SmtpServiceRequired())
                FAIL() << "the mail server of the test run is missing";
            GTEST_SKIP() << "no mail server (scripts/test-services/smtp-start.sh)";
        }
        Service = *found;
    }

    // Other test programs send to the same server at the same time: only the mails of the
    // sample's blind copy are this program's.
    [[nodiscard]] std::vector<TSavedMail> OwnMails() const
    {
        return SavedMailsTo(Service, QStringLiteral("secret-copy@example.org"));
    }

    // The port and the flag have to fit together: the tests pass true with TlsPort and false with
    // StartTlsPort and PlainPort.
    [[nodiscard]] SmtpAccount Account(int port, bool implicitTls) const
    {
        return { Service.Host, port, Service.User, Service.Password, implicitTls };
    }

    // The test server shares the machine with parallel test runs: a handshake may take
    // seconds there, which must not read as a failure to connect.
    [[nodiscard]] static SmtpOptions Untrusted()
    {
        SmtpOptions options;
        options.ConnectTimeoutMs = 30000;
        return options;
    }

    [[nodiscard]] SmtpOptions Trusted() const
    {
        // Differs from Untrusted only in the CA file, so a mail that is delivered with one and
        // refused with the other shows that the certificate made the difference.
        SmtpOptions options = Untrusted();
        options.CaFile = Service.CaFile;
        return options;
    }

    TSmtpService Service;
};

TEST_F(SmtpServiceTest, BothTlsModesDeliverTheMessageWithItsAttachment)
{
    const struct
    {
        const char* Mode;
        bool Implicit;
    } modes[] = { { "TLS from the start", true }, { "STARTTLS", false } };
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.Mode);
        // Counted anew in each round, so that mails already there, such as the one of the round
        // before, do not matter.
        const std::size_t before = OwnMails().size();
        MailContent mail = SampleMail();
        mail.Subject = QString::fromLatin1(mode.Mode);
        SendSmtpMail(Account(mode.Implicit ? Service.TlsPort : Service.StartTlsPort, mode.Implicit),
            mail, Trusted());
        const std::vector<TSavedMail> mails = OwnMails();
        // ASSERT rather than EXPECT, because back() must not be called on an empty list.
        ASSERT_EQ(mails.size(), before + 1);
        const TSavedMail& saved = mails.back();
        EXPECT_TRUE(saved.Tls);
        EXPECT_TRUE(saved.Authenticated);
        EXPECT_EQ(saved.From, u"anna@example.org");
        // The blind copy is a receiver of the envelope only.
        EXPECT_EQ(saved.To,
            QStringList(
                { QStringLiteral("bert@example.org"), QStringLiteral("secret-copy@example.org") }));
        EXPECT_FALSE(saved.Raw.contains("secret-copy"));
        EXPECT_EQ(PartContent(saved.Raw, "filename*="), mail.Attachments[0].Data);
    }
}

TEST_F(SmtpServiceTest, AnUntrustedCertificateIsRefused)
{
    const std::size_t before = OwnMails().size();
    for (const bool implicit : { true, false }) {
        try {
            SendSmtpMail(Account(implicit ? Service.TlsPort : Service.StartTlsPort, implicit),
                SampleMail(), Untrusted());
            ADD_FAILURE() << "sent without a trusted certificate";
        } catch (const ENetError& e) {
            EXPECT_EQ(e.Kind(), ENetError::TKind::Tls) << e.Message().toStdString();
        }
    }
    EXPECT_EQ(OwnMails().size(), before);
}

TEST_F(SmtpServiceTest, APasswordNeverGoesOverAPlainConnection)
{
    // The server would take the login in the clear; the client must not offer it.
    const std::size_t before = OwnMails().size();
    try {
        // The trusted options rule out the certificate as the cause, so the Tls error can only
        // come from the missing encryption.
        SendSmtpMail(Account(Service.PlainPort, false), SampleMail(), Trusted());
        ADD_FAILURE() << "sent a password without TLS";
    } catch (const ENetError& e) {
        EXPECT_EQ(e.Kind(), ENetError::TKind::Tls) << e.Message().toStdString();
    }
    EXPECT_EQ(OwnMails().size(), before);

    // Without a login this computer may take a mail in the clear.
    SmtpAccount anonymous { Service.Host, Service.PlainPort, {}, {}, false };
    // Host, port and mode are those of the refused account above; only the login is gone.
    SendSmtpMail(anonymous, SampleMail(), Trusted());
    ASSERT_EQ(OwnMails().size(), before + 1);
    EXPECT_FALSE(OwnMails().back().Tls);
}

TEST_F(SmtpServiceTest, AWrongPasswordIsReportedAndNothingIsSent)
{
    const std::size_t before = OwnMails().size();
    SmtpAccount account = Account(Service.StartTlsPort, false);
    // The rest of the account is right, so the login is the step that fails.
    account.Password = QStringLiteral("wrong");
    EXPECT_THROW(SendSmtpMail(account, SampleMail(), Trusted()), ENetError);
    EXPECT_EQ(OwnMails().size(), before);
}

} // namespace
