/*
 * Composes one mail as MIME text and hands it to libcurl for delivery. BuildMailMessage assembles
 * the header lines and Base64 parts, while SendSmtpMail first checks sender, receivers and server,
 * then settles the encryption level, and only after that sets up and runs the transfer. During the
 * transfer libcurl calls ReadUpload for the next bytes and Progress for cancellation, both working
 * on one TUpload that lives on the stack of SendSmtpMail. Failures leave as exceptions, so a
 * normal return means that libcurl reported success.
 */
#include "platform/net/SmtpClient.h"

#include "platform/i18n/Gettext.h"
#include "platform/net/CurlErrors.h"

#include <QDateTime>
#include <QUuid>

#include <curl/curl.h>

#include <cstring>
#include <memory>

namespace ox::net {

namespace {

// Characters per Base64 line; 76 of them carry 57 bytes of data.
constexpr int LineLength = 76;

// Each CR and each LF becomes a blank, so a value cannot leave its header line; a CRLF inside a
// text turns into two blanks.
QByteArray HeaderValue(const QString& text)
{
    QString clean = text;
    clean.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return clean.toUtf8();
}

// Accepts the printable range 32 to 126, so a tab also counts as not plain. An empty text is
// plain.
bool IsPlainAscii(const QByteArray& bytes)
{
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126)
            return false;
    return true;
}

// A header text in encoded words when it is not plain ASCII; each word holds whole
// characters and stays within the line length.
QByteArray EncodedHeaderText(const QString& text)
{
    const QByteArray utf8 = HeaderValue(text);
    if (IsPlainAscii(utf8))
        return utf8;
    QByteArray out;
    QString chunk;
    const auto flush = [&] {
        if (chunk.isEmpty())
            return;
        // The blank after the line break continues the same header. Readers drop white space
        // between adjacent encoded words, so the text joins again without a gap.
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + chunk.toUtf8().toBase64() + "?=";
        chunk.clear();
    };
    const QString clean = QString::fromUtf8(utf8);
    for (qsizetype i = 0; i < clean.size(); ++i) {
        chunk += clean[i];
        // Both halves of a surrogate pair go into the same word; a half on its own has no UTF-8
        // form.
        if (clean[i].isHighSurrogate() && i + 1 < clean.size())
            chunk += clean[++i];
        // A chunk of 35 bytes can still grow by one character of up to 4 bytes. The resulting 39
        // bytes make 52 Base64 characters, 64 with the 12 around them, so even the first word
        // after "Subject: " ends at column 73.
        if (chunk.toUtf8().size() >= 36)
            flush();
    }
    flush();
    return out;
}

QByteArray AddressList(const QStringList& addresses)
{
    QByteArray out;
    for (const QString& a : addresses) {
        if (!out.isEmpty())
            out += ", ";
        out += HeaderValue(a.trimmed());
    }
    return out;
}

QByteArray Base64Lines(const QByteArray& data)
{
    const QByteArray encoded = data.toBase64();
    QByteArray out;
    out.reserve(encoded.size() + encoded.size() / LineLength * 2 + 2);
    // The last, shorter line gets its CRLF too, so a boundary can follow directly. Empty data
    // gives no line at all.
    for (qsizetype i = 0; i < encoded.size(); i += LineLength) {
        out += encoded.mid(i, LineLength);
        out += "\r\n";
    }
    return out;
}

// The file name parameter of a part: quoted when it is plain ASCII, else in the extended
// parameter form with the name's UTF-8 bytes percent-encoded.
QByteArray FileNameParameter(const char* name, const QString& fileName)
{
    const QByteArray utf8 = HeaderValue(fileName);
    if (IsPlainAscii(utf8)) {
        QByteArray quoted = utf8;
        // Backslashes go first; in the other order the backslash put before a quote would itself
        // be doubled.
        quoted.replace('\\', "\\\\").replace('"', "\\\"");
        return QByteArray(name) + "=\"" + quoted + '"';
    }
    return QByteArray(name) + "*=UTF-8''" + utf8.toPercentEncoding();
}

QByteArray TextPart(const MailContent& mail)
{
    QString body = mail.Body;
    // All line ends become a bare LF before each LF becomes CRLF. Replacing LF straight away would
    // turn an existing CRLF into CR CR LF.
    body.replace(QLatin1String("\r\n"), QLatin1String("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    body.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    QByteArray part = "Content-Type: text/";
    part += mail.Html ? "html" : "plain";
    part += "; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    part += Base64Lines(body.toUtf8());
    return part;
}

// The recipients of the envelope: every address once.
QStringList Recipients(const MailContent& mail)
{
    QStringList all;
    // The first spelling wins: an address in To that appears again in Bcc with other capitals is
    // taken once, as written in To. Blank entries are dropped.
    for (const QStringList* list : { &mail.To, &mail.Cc, &mail.Bcc })
        for (const QString& a : *list)
            if (!a.trimmed().isEmpty() && !all.contains(a.trimmed(), Qt::CaseInsensitive))
                all.append(a.trimmed());
    return all;
}

// An address the envelope can carry as it stands: local part "@" domain, without the angle
// brackets, blanks and control characters that would end the address early and let the rest
// be taken for parameters of the command (NOTIFY=..., SIZE=...) or another command.
bool IsEnvelopeAddress(const QString& address)
{
    // The last "@" divides the address; at the very start or end it would leave one side empty.
    const qsizetype at = address.lastIndexOf(u'@');
    if (at <= 0 || at == address.size() - 1)
        return false;
    for (const QChar c : address)
        if (c.unicode() <= 32 || c.unicode() == 127 || c == u'<' || c == u'>' || c == u'"'
            || c == u'\\' || c.category() == QChar::Other_Format)
            return false;
    return true;
}

// The state both callbacks share. Offset counts the bytes already handed over and never passes the
// size of Data. Cancel belongs to the caller and may be null.
struct TUpload
{
    QByteArray Data;
    qsizetype Offset = 0;
    const std::atomic<bool>* Cancel = nullptr;
};

// Hands over the smaller of the room offered and the bytes left. With 100000 bytes and room for
// 65536, the calls return 65536, then 34464, then 0, which tells libcurl that the upload is
// complete.
size_t ReadUpload(char* buffer, size_t size, size_t count, void* user)
{
    auto* upload = static_cast<TUpload*>(user);
    const qsizetype room = qsizetype(size * count);
    const qsizetype left = upload->Data.size() - upload->Offset;
    const qsizetype n = std::min(room, left);
    if (n > 0)
        std::memcpy(buffer, upload->Data.constData() + upload->Offset, size_t(n));
    upload->Offset += n;
    return size_t(n);
}

// A result other than 0 makes libcurl abort the transfer, so a cancel takes effect at its next
// progress call.
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* upload = static_cast<TUpload*>(user);
    return upload->Cancel && upload->Cancel->load() ? 1 : 0;
}

struct TEasyFree
{
    void operator()(CURL* e) const { curl_easy_cleanup(e); }
};
struct TListFree
{
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

} // namespace

// Judges the text alone, without a name lookup: any other name of this computer counts as remote,
// which makes SendSmtpMail demand encryption. Brackets around an IPv6 address are ignored.
bool IsLoopbackHost(const QString& host)
{
    QString h = host.trimmed().toLower();
    if (h.startsWith(QLatin1Char('[')) && h.endsWith(QLatin1Char(']')))
        h = h.mid(1, h.size() - 2);
    if (h == u"localhost" || h == u"::1")
        return true;
    const QStringList parts = h.split(QLatin1Char('.'));
    if (parts.size() != 4 || parts.first() != u"127")
        return false;
    for (const QString& p : parts) {
        bool ok = false;
        const int n = p.toInt(&ok);
        if (!ok || n < 0 || n > 255)
            return false;
    }
    return true;
}

QByteArray BuildMailMessage(const MailContent& mail)
{
    QByteArray m;
    m += "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    m += "From: " + HeaderValue(mail.From.trimmed()) + "\r\n";
    if (!mail.To.isEmpty())
        m += "To: " + AddressList(mail.To) + "\r\n";
    if (!mail.Cc.isEmpty())
        m += "Cc: " + AddressList(mail.Cc) + "\r\n";
    if (!mail.ReplyTo.trimmed().isEmpty())
        m += "Reply-To: " + HeaderValue(mail.ReplyTo.trimmed()) + "\r\n";
    m += "Subject: " + EncodedHeaderText(mail.Subject) + "\r\n";
    m += "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + "@ordanix>\r\n";
    m += "X-Mailer: " + HeaderValue(QString::fromUtf8(mail.Mailer)) + "\r\n";
    m += "MIME-Version: 1.0\r\n";
    // TextPart starts with its own Content-Type header and the blank line that closes the headers,
    // so it has to follow all common headers.
    if (mail.Attachments.empty())
        return m + TextPart(mail);
    // The bodies of the parts are Base64, which has no underscore, so none of their lines can be
    // mistaken for this boundary.
    const QByteArray boundary = "=_ordanix_" + QUuid::createUuid().toByteArray(QUuid::Id128) + "_=";
    m += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    m += "This is a message in several parts.\r\n";
    m += "--" + boundary + "\r\n" + TextPart(mail);
    for (const MailAttachment& a : mail.Attachments) {
        m += "--" + boundary + "\r\n";
        m += "Content-Type: "
            + (a.ContentType.isEmpty() ? QByteArray("application/octet-stream") : a.ContentType)
            + "; " + FileNameParameter("name", a.FileName) + "\r\n";
        m += "Content-Transfer-Encoding: base64\r\n";
        m += "Content-Disposition: attachment; " + FileNameParameter("filename", a.FileName)
            + "\r\n\r\n";
        m += Base64Lines(a.Data);
    }
    m += "--" + boundary + "--\r\n";
    return m;
}

void SendSmtpMail(const SmtpAccount& account, const MailContent& mail, const SmtpOptions& options)
{
    const QStringList recipients = Recipients(mail);
    if (mail.From.trimmed().isEmpty() || recipients.isEmpty())
        throw ENetError(ENetError::TKind::Refused, _("A mail needs a sender and a receiver."));
    // The sender passes the same test as the receivers, and one bad address stops the mail before
    // any connection is made.
    QStringList envelope = recipients;
    envelope.append(mail.From.trimmed());
    for (const QString& address : std::as_const(envelope))
        if (!IsEnvelopeAddress(address))
            throw ENetError(ENetError::TKind::Refused,
                _("\"%s\" is not a mail address; nothing was sent.")
                    .replace(QLatin1String("%s"), address));
    QString host = account.Server.trimmed();
    if (host.isEmpty())
        throw ENetError(ENetError::TKind::Refused, _("No mail server is set."));
    // An IPv6 address needs brackets in a URL, or its colons would run into the port: "::1" with
    // port 25 becomes "[::1]:25".
    if (host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('[')))
        host = u'[' + host + u']';
    // 465 is TLS from the start; elsewhere STARTTLS, required unless this computer receives a
    // mail without a login.
    const bool implicitTls = account.ImplicitTls.value_or(account.Port == 465);
    // A password demands encryption even towards this computer; without one, only a loopback host
    // may be spoken to in the clear.
    const bool requireTls = !account.Password.isEmpty() || !IsLoopbackHost(account.Server);
    const QByteArray url = (QString::fromLatin1(implicitTls ? "smtps://" : "smtp://") + host + u':'
        + QString::number(account.Port))
                               .toUtf8();

    curl_global_init(CURL_GLOBAL_DEFAULT);
    std::unique_ptr<CURL, TEasyFree> easy(curl_easy_init());
    if (!easy)
        throw ENetError(
            ENetError::TKind::Protocol, QStringLiteral("Could not start the mail client"));
    CURL* e = easy.get();
    TUpload upload { BuildMailMessage(mail), 0, options.Cancel };
    curl_slist* rcpt = nullptr;
    // curl_slist_append copies the text, so the temporary array may go at once.
    for (const QString& r : recipients)
        rcpt = curl_slist_append(rcpt, QByteArray('<' + HeaderValue(r) + '>').constData());
    // libcurl only refers to the list, so this owner has to outlive curl_easy_perform.
    std::unique_ptr<curl_slist, TListFree> rcptList(rcpt);
    const QByteArray from = '<' + HeaderValue(mail.From.trimmed()) + '>';
    const QByteArray user = account.UserName.toUtf8();
    const QByteArray password = account.Password.toUtf8();
    const QByteArray ca = options.CaFile.toLocal8Bit();
    // libcurl writes its message here during the transfer. It starts zeroed, so an empty first
    // character later means that there is none.
    char errorText[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(e, CURLOPT_URL, url.constData());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // With CURLUSESSL_ALL the transfer fails when no encryption can be had; CURLUSESSL_TRY goes on
    // in the clear if the server offers no STARTTLS.
    curl_easy_setopt(
        e, CURLOPT_USE_SSL, long(implicitTls || requireTls ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    if (!ca.isEmpty())
        curl_easy_setopt(e, CURLOPT_CAINFO, ca.constData());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, long(options.ConnectTimeoutMs));
    if (options.IdleTimeoutMs > 0) {
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
        // libcurl counts whole seconds and takes 0 as no limit, so 500 ms is raised to 1 second
        // instead of switching the check off.
        curl_easy_setopt(
            e, CURLOPT_LOW_SPEED_TIME, long(std::max(1, options.IdleTimeoutMs / 1000)));
    }
    curl_easy_setopt(e, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(e, CURLOPT_MAIL_RCPT, rcpt);
    // Without a user name no login data is set; a password alone goes unused, though it has still
    // made encryption compulsory above.
    if (!user.isEmpty()) {
        curl_easy_setopt(e, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(e, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(e, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(e, CURLOPT_READFUNCTION, &ReadUpload);
    curl_easy_setopt(e, CURLOPT_READDATA, &upload);
    curl_easy_setopt(e, CURLOPT_INFILESIZE_LARGE, curl_off_t(upload.Data.size()));
    // libcurl calls the progress function only while this option is 0, so cancelling depends on
    // it.
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Progress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &upload);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorText);

    const CURLcode result = curl_easy_perform(e);
    if (result == CURLE_OK)
        return;
    const ENetError::TKind kind = NetErrorKind(result);
    if (kind == ENetError::TKind::Cancelled)
        throw ENetCancelled();
    // The buffer tells more about this one transfer than the general text for the result code,
    // which serves only when the buffer is empty.
    QString detail = QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(result));
    if (result == CURLE_USE_SSL_FAILED)
        detail = _("The mail server offers no encrypted connection; nothing was sent.") + u'\n'
            + detail;
    else if (result == CURLE_LOGIN_DENIED)
        detail = _("The mail server refused the login.") + u'\n' + detail;
    throw ENetError(kind,
        QStringLiteral("%1:%2\n%3").arg(account.Server.trimmed()).arg(account.Port).arg(detail));
}

} // namespace ox::net
