/*
 * Does the program's online work: downloads into a stream, file or string, text and HTML
 * conversions, form posts, mail and a background download. The blocking transfers set up a client
 * with the caller's options for one call and let errors leave as exceptions, except that form
 * posts report a connection problem and return false. The service addresses and the error reporter
 * are shared by the process and are copied in and out under one lock. TDownloader runs its
 * transfer on a TDownloaderThread and takes over the result in that thread's end callback.
 */
#include "source/online/UUtilsInternet.h"

#include "platform/i18n/Gettext.h"
#include "platform/net/SmtpClient.h"
#include "source/foundation/UDelphi.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>

#include <mutex>

namespace {

// Guards gServices and gReporter. It is held only to copy or assign them, not while a reporter or
// a transfer runs.
std::mutex gConfigLock;
TInternetServices gServices;
TInternetErrorReporter gReporter;

std::unique_ptr<ox::net::HttpClient> MakeClient(const TTransferOptions& options)
{
    auto client = std::make_unique<ox::net::HttpClient>();
    client->Options() = options;
    return client;
}

// Posts a form to a script of the maker's that answers "OK": true then; another answer is
// raised with its text; a connection problem is told to the user and gives false.
bool PostExpectingOK(const QString& url, const std::vector<ox::net::MultipartPart>& parts,
    const TTransferOptions& options)
{
    QByteArray answer;
    try {
        answer = MakeClient(options)->PostMultipart(url, parts);
    } catch (const ox::net::ENetError& e) {
        ReportConnectionProblem(e.Message());
        return false;
    }
    // Trimmed before the comparison, so "OK" followed by a line break still counts. An empty
    // answer is not "OK" and raises an exception with an empty text.
    const QString trimmed = Delphi::Trim(QString::fromUtf8(answer));
    if (trimmed != QLatin1String("OK"))
        throw Exception(trimmed);
    return true;
}

// 404 gets the program's own text; every other failure passes unchanged.
template <typename F> void WithNotFoundText(F&& transfer)
{
    try {
        transfer();
    } catch (const ox::net::EHttpStatusError& e) {
        // The replacement keeps the type and the status 404, so a handler that tests the status
        // still works. The bare throw below passes the original object on with its full type.
        if (e.Status() == 404)
            throw ox::net::EHttpStatusError(404, _("File not found on server"));
        throw;
    }
}

} // namespace

void ReportConnectionProblem(const QString& detail)
{
    const QString message
        = _("An error occured while connecting with the internet, please try again later.")
        + QLatin1Char('\r') + _("A firewall or proxy could be blocking the communication. Details:")
        + QLatin1Char('\r') + detail;
    TInternetErrorReporter reporter;
    {
        // Copied under the lock and called after it: the mutex is not recursive, and a reporter
        // that calls InternetServices() would otherwise block itself.
        std::lock_guard lock(gConfigLock);
        reporter = gReporter;
    }
    if (reporter)
        reporter(message);
    else
        qWarning().noquote() << message;
}

// ---- downloads ------------------------------------------------------------------------------

void DownloadToStream(const QString& URL, QIODevice& Stream, const TTransferOptions& options)
{
    WithNotFoundText([&] {
        ox::net::HttpClient client;
        client.Options() = options;
        // Each piece is written as it arrives, so this function never holds the whole body. A
        // short write raises, so a full disk does not pass as success. What was written before a
        // failure stays in the stream.
        client.Get(URL, [&](const char* data, qint64 size) {
            if (Stream.write(data, size) != size)
                throw EFileError(QStringLiteral("Could not write: %1").arg(Stream.errorString()));
        });
    });
}

void DownloadToFile(const QString& URL, const QString& FileName, const TTransferOptions& options)
{
    // The old file goes before the transfer starts, so after a failed download there is no file of
    // that name, neither the old one nor a partial one.
    if (QFileInfo::exists(FileName) && !QFile::remove(FileName))
        throw EFileError(QStringLiteral("Could not delete %1").arg(FileName));
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EFileError(QStringLiteral("Could not create %1").arg(FileName));
    // If this raises, commit() is not reached and QSaveFile discards its temporary file.
    DownloadToStream(URL, file, options);
    if (!file.commit())
        throw EFileError(QStringLiteral("Could not write %1").arg(FileName));
}

TStreamEncoding DetectStreamEncoding(QIODevice& Stream, TStreamEncoding DefaultEncoding, int Flags)
{
    if (Flags & desRewind)
        Stream.seek(0);
    const qint64 start = Stream.pos();
    // Peeking leaves the position alone; the seek at the end then sets it for good. With EF BB BF
    // at position 0 the result is Utf8 and the stream stands at 3 with desSkipMark, else at 0. The
    // stream has to be seekable for this.
    const QByteArray head = Stream.peek(16);
    TStreamEncoding result = DefaultEncoding;
    qint64 mark = 0;
    if (head.startsWith("\xEF\xBB\xBF")) {
        result = TStreamEncoding::Utf8;
        mark = 3;
    } else if (head.startsWith("\xFF\xFE")) {
        result = TStreamEncoding::Utf16LE;
        mark = 2;
    } else if (head.startsWith("\xFE\xFF")) {
        result = TStreamEncoding::Utf16BE;
        mark = 2;
    }
    Stream.seek((Flags & desSkipMark) ? start + mark : start);
    return result;
}

QString DownloadToString(
    const QString& Url, TStreamEncoding DefaultEncoding, const TTransferOptions& options)
{
    QByteArray body;
    WithNotFoundText([&] { body = MakeClient(options)->Get(Url); });
    // A byte order mark wins over DefaultEncoding and is not part of the text: the bytes FF FE 41
    // 00 are read as Utf16LE and give "A", whatever the default.
    TStreamEncoding encoding = DefaultEncoding;
    qsizetype mark = 0;
    if (body.startsWith("\xEF\xBB\xBF")) {
        encoding = TStreamEncoding::Utf8;
        mark = 3;
    } else if (body.startsWith("\xFF\xFE")) {
        encoding = TStreamEncoding::Utf16LE;
        mark = 2;
    } else if (body.startsWith("\xFE\xFF")) {
        encoding = TStreamEncoding::Utf16BE;
        mark = 2;
    }
    const QByteArray text = body.mid(mark);
    switch (encoding) {
    case TStreamEncoding::Utf8:
        return QString::fromUtf8(text);
    case TStreamEncoding::Utf16LE:
        return QStringDecoder(QStringDecoder::Utf16LE).decode(text);
    case TStreamEncoding::Utf16BE:
        return QStringDecoder(QStringDecoder::Utf16BE).decode(text);
    case TStreamEncoding::None:
    case TStreamEncoding::Ascii:
        break;
    }
    QString ascii;
    ascii.reserve(text.size());
    for (const char c : text)
        ascii.append(static_cast<unsigned char>(c) < 128 ? QChar(c) : QChar(u'?'));
    return ascii;
}

// ---- text forms -----------------------------------------------------------------------------

QByteArray UrlEncodeAnsi(const QByteArray& Text)
{
    static const char kHex[] = "0123456789abcdef";
    QByteArray out;
    // The worst case is three characters for one byte, as in a space that becomes %20, so the
    // buffer need not grow in the loop.
    out.reserve(Text.size() * 3);
    for (const char ch : Text) {
        // Unsigned, because a negative char would give a negative index into kHex below.
        const auto c = static_cast<unsigned char>(ch);
        // Letters, digits and the listed signs pass unchanged. Other bytes except the backslash
        // become a percent sign and two lowercase digits: 0xE4 has the halves 14 and 4 and gives
        // "%e4".
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
            || QByteArrayView("@!$'()*-./_").contains(char(c))) {
            out.append(char(c));
        } else if (c == '\\') {
            // This step cannot be undone: a backslash leaves as a slash and decodes as one.
            out.append('/');
        } else {
            out.append('%');
            out.append(kHex[c >> 4]);
            out.append(kHex[c & 15]);
        }
    }
    return out;
}

QString UrlEncodeAnsi(const QString& Text)
{
    // The bytes encoded are Windows-1252 and not UTF-8, so "é" gives "%e9" and not "%c3%a9". The
    // result is plain ASCII, so reading it as Latin-1 loses nothing.
    return QString::fromLatin1(UrlEncodeAnsi(Delphi::ToWindows1252(Text)));
}

QString Base64ToUrlSafe(const QString& Text)
{
    // Padding stays: "ab+/cQ==" becomes "ab-_cQ==".
    QString out = Text;
    out.replace(QLatin1Char('+'), QLatin1Char('-')).replace(QLatin1Char('/'), QLatin1Char('_'));
    return out;
}

QString DecodeHtmlEntities(const QString& Text)
{
    QString s = Text;
    // JSON may write a slash as "\/". This is undone before the early return, so that texts
    // without an ampersand get it too.
    s.replace(QLatin1String("\\/"), QLatin1String("/"));
    if (!s.contains(QLatin1Char('&')))
        return s;
    // The names include the ampersand and the semicolon, so only complete entities match. Case
    // counts, as "&Auml;" and "&auml;" are different letters. An entity not listed, such as
    // "&#65;", stays as written.
    static const struct
    {
        const char* Name;
        char16_t Code;
    } kEntities[] = {
        { "&euro;", 0x20AC },
        { "&quot;", 0x22 },
        { "&lt;", 0x3C },
        { "&gt;", 0x3E },
        { "&#39;", 0x27 },
        { "&OElig;", 0x152 },
        { "&oelig;", 0x153 },
        { "&Scaron;", 0x160 },
        { "&Yuml;", 0x178 },
        { "&circ;", 0x2C6 },
        { "&tilde;", 0x2DC },
        { "&iexcl;", 0xA1 },
        { "&cent;", 0xA2 },
        { "&pound;", 0xA3 },
        { "&curren;", 0xA4 },
        { "&yen;", 0xA5 },
        { "&brvbar;", 0xA6 },
        { "&sect;", 0xA7 },
        { "&uml;", 0xA8 },
        { "&copy;", 0xA9 },
        { "&ordf;", 0xAA },
        { "&not;", 0xAC },
        { "&reg;", 0xAE },
        { "&macr;", 0xAF },
        { "&deg;", 0xB0 },
        { "&plusmn;", 0xB1 },
        { "&sup2;", 0xB2 },
        { "&sup3;", 0xB3 },
        { "&acute;", 0xB4 },
        { "&micro;", 0xB5 },
        { "&para;", 0xB6 },
        { "&middot;", 0xB7 },
        { "&cedil;", 0xB8 },
        { "&sup1;", 0xB9 },
        { "&ordm;", 0xBA },
        { "&raquo;", 0xBB },
        { "&frac14;", 0xBC },
        { "&frac12;", 0xBD },
        { "&frac34;", 0xBE },
        { "&iquest;", 0xBF },
        { "&Agrave;", 0xC0 },
        { "&Aacute;", 0xC1 },
        { "&Acirc;", 0xC2 },
        { "&Atilde;", 0xC3 },
        { "&Auml;", 0xC4 },
        { "&Aring;", 0xC5 },
        { "&AElig;", 0xC6 },
        { "&Ccedil;", 0xC7 },
        { "&Egrave;", 0xC8 },
        { "&Eacute;", 0xC9 },
        { "&Ecirc;", 0xCA },
        { "&Euml;", 0xCB },
        { "&Igrave;", 0xCC },
        { "&Iacute;", 0xCD },
        { "&Icirc;", 0xCE },
        { "&Iuml;", 0xCF },
        { "&ETH;", 0xD0 },
        { "&Ntilde;", 0xD1 },
        { "&Ograve;", 0xD2 },
        { "&Oacute;", 0xD3 },
        { "&Ocirc;", 0xD4 },
        { "&Otilde;", 0xD5 },
        { "&Ouml;", 0xD6 },
        { "&times;", 0xD7 },
        { "&Oslash;", 0xD8 },
        { "&Ugrave;", 0xD9 },
        { "&Uacute;", 0xDA },
        { "&Ucirc;", 0xDB },
        { "&Uuml;", 0xDC },
        { "&Yacute;", 0xDD },
        { "&THORN;", 0xDE },
        { "&szlig;", 0xDF },
        { "&agrave;", 0xE0 },
        { "&aacute;", 0xE1 },
        { "&acirc;", 0xE2 },
        { "&atilde;", 0xE3 },
        { "&auml;", 0xE4 },
        { "&aring;", 0xE5 },
        { "&aelig;", 0xE6 },
        { "&ccedil;", 0xE7 },
        { "&egrave;", 0xE8 },
        { "&eacute;", 0xE9 },
        { "&ecirc;", 0xEA },
        { "&euml;", 0xEB },
        { "&igrave;", 0xEC },
        { "&iacute;", 0xED },
        { "&icirc;", 0xEE },
        { "&iuml;", 0xEF },
        { "&eth;", 0xF0 },
        { "&ntilde;", 0xF1 },
        { "&ograve;", 0xF2 },
        { "&oacute;", 0xF3 },
        { "&ocirc;", 0xF4 },
        { "&otilde;", 0xF5 },
        { "&ouml;", 0xF6 },
        { "&divide;", 0xF7 },
        { "&oslash;", 0xF8 },
        { "&ugrave;", 0xF9 },
        { "&uacute;", 0xFA },
        { "&ucirc;", 0xFB },
        { "&uuml;", 0xFC },
        { "&yacute;", 0xFD },
        { "&thorn;", 0xFE },
    };
    // "&amp;" goes last, so the ampersand it gives never starts another entity.
    for (const auto& e : kEntities)
        s.replace(QLatin1String(e.Name), QString(QChar(e.Code)), Qt::CaseSensitive);
    // "&amp;lt;" therefore ends as "&lt;" and not as "<".
    s.replace(QLatin1String("&amp;"), QLatin1String("&"), Qt::CaseSensitive);
    return s;
}

QString UnescapeBackslashes(const QString& Text)
{
    QString s = Text;
    s.replace(QLatin1String("\\\""), QLatin1String("\""));
    s.replace(QLatin1String("\\n"), QLatin1String("\n"));
    s.replace(QLatin1String("\\r"), QLatin1String("\r"));
    s.replace(QLatin1String("\\\\"), QLatin1String("\\"));
    s.replace(QLatin1String("\\'"), QLatin1String("'"));
    // The four characters of "\x1a" become the single character 26, while "\x00" is dropped below,
    // so the escape puts no null character into the text.
    s.replace(QLatin1String("\\x1a"), QString(QChar(26)));
    s.remove(QLatin1String("\\x00"));
    return s;
}

bool HasOnlyEmailChars(const QString& Text)
{
    // An empty text passes, which is why IsValidEmailAddress tests the lengths first. Only ASCII
    // letters and digits count, so "ä" fails, and so does a plus sign.
    for (const QChar c : Text) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')
            || u == '-' || u == '.' || u == '_';
        if (!ok)
            return false;
    }
    return true;
}

bool IsValidEmailAddress(const QString& Text)
{
    if (!Text.contains(QLatin1Char('@')) || Text.contains(QLatin1String("..")))
        return false;
    const qsizetype at = Text.indexOf(QLatin1Char('@'));
    const QString local = Text.left(at);
    const QString domain = Text.mid(at + 1);
    // Four characters are the shortest domain the dot test below can accept, as in "a.de".
    if (local.isEmpty() || domain.size() < 4)
        return false;
    const qsizetype dot = domain.indexOf(QLatin1Char('.')) + 1; // 1-based, 0 when there is none
    // The first dot needs at least one character before it and two after it. "a.de" has its dot at
    // 2 with size 4 and passes; "abc.d" has it at 4 with size 5 and fails.
    if (dot < 2 || dot > domain.size() - 2)
        return false;
    // The split was made at the first at sign and neither part may contain one, so an address with
    // two is refused here.
    return HasOnlyEmailChars(local) && HasOnlyEmailChars(domain);
}

namespace {

QString FirstQuotedAttribute(const QString& Html, const QRegularExpression& re)
{
    const QRegularExpressionMatch m = re.match(Html);
    // The count of groups belongs to the pattern, so a pattern without exactly one group gives an
    // empty string. A missing attribute and an empty one look the same to the caller.
    if (!m.hasMatch() || re.captureCount() != 1)
        return QString();
    return m.captured(1);
}

} // namespace

QString ExtractAltAttribute(const QString& Html)
{
    // The pattern is case-sensitive and wants double quotes: ALT="x" and alt='x' are not found.
    // With several matches the first one counts.
    static const QRegularExpression re(QStringLiteral("alt=\"([^\"]*)\""));
    return FirstQuotedAttribute(Html, re);
}

QString ExtractSrcAttribute(const QString& Html)
{
    static const QRegularExpression re(QStringLiteral("src=\"([^\"]*)\""));
    return FirstQuotedAttribute(Html, re);
}

// ---- posting and services -------------------------------------------------------------------

void SetInternetServices(const TInternetServices& services)
{
    std::lock_guard lock(gConfigLock);
    gServices = services;
}

TInternetServices InternetServices()
{
    // Returned as a copy, so a caller works with one consistent set even when SetInternetServices
    // runs meanwhile.
    std::lock_guard lock(gConfigLock);
    return gServices;
}

void SetInternetErrorReporter(TInternetErrorReporter reporter)
{
    std::lock_guard lock(gConfigLock);
    gReporter = std::move(reporter);
}

bool PostFileMultipart(const QString& Host, const QString& Path, const QString& FieldName,
    const QString& FileName, const TTransferOptions& options)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(QStringLiteral("Could not open %1").arg(FileName));
    // The file is read into memory whole, and its name is sent without the folder. A file that
    // cannot be opened raises, while a connection problem gives false.
    return PostExpectingOK(Host + Path,
        { { FieldName.toUtf8(), file.readAll(), QFileInfo(FileName).fileName(), QByteArray() } },
        options);
}

QString ShortenURL(const QString& LongURL, const TTransferOptions& options)
{
    const TInternetServices services = InternetServices();
    // Both values are encoded first, since an ampersand in the long address would otherwise start
    // a new parameter. One arg() call fills both places in a single pass, so a "%20" in the
    // encoded address is not taken for a place marker.
    const QString query
        = QStringLiteral("action=shorturl&url=%1&signature=%2&format=simple")
              .arg(UrlEncodeAnsi(LongURL), UrlEncodeAnsi(services.ShortenerSignature));
    const QString answer
        = DownloadToString(services.ShortenerBaseUrl + QStringLiteral("/l/yourls-api.php?") + query,
            TStreamEncoding::Utf8, options);
    // An empty answer gives the long address back, so the caller still has one that works as
    // before. Errors of the download are not caught here and reach the caller.
    return answer.isEmpty() ? LongURL : DecodeHtmlEntities(answer);
}

// ---- mail -------------------------------------------------------------------------------------

QString HtmlEscapeText(const QString& Text)
{
    // The result is plain ASCII, so it reads the same whichever charset the mail is taken for.
    // Apostrophes are not escaped: it fits into element text and double-quoted attributes, but not
    // into single-quoted ones.
    QString out;
    out.reserve(Text.size());
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text[i];
        const char16_t u = c.unicode();
        // A character outside the basic plane is one reference to its code point: two references
        // to its surrogate halves show as two replacement characters.
        if (c.isHighSurrogate() && i + 1 < Text.size() && Text[i + 1].isLowSurrogate()) {
            // U+1F600, stored as the halves D83D and DE00, comes out as "&#128512;".
            out += QStringLiteral("&#%1;").arg(QChar::surrogateToUcs4(c, Text[i + 1]));
            // The low half is used up; without this step it would follow as a second reference.
            ++i;
        } else if (u == '<')
            out += QLatin1String("&lt;");
        else if (u == '>')
            out += QLatin1String("&gt;");
        else if (u == '"')
            out += QLatin1String("&quot;");
        else if (u == '&')
            out += QLatin1String("&amp;");
        else if (u > 127)
            out += QStringLiteral("&#%1;").arg(int(u));
        else
            out += c;
    }
    return out;
}

QString TextToHtmlMail(const QString& Title, const QString& Text)
{
    QString text = Text;
    // The pairs go first: replacing single carriage returns before them would turn each Windows
    // line end into two breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // Splitting "a" with a line end behind it gives "a" and an empty part, which would show as an
    // extra blank line.
    if (text.endsWith(QLatin1Char('\n')))
        lines.removeLast();
    for (QString& line : lines)
        line = HtmlEscapeText(line) + QLatin1String("<br>");
    // Both texts go in with one arg() call, so a "%2" in the title stays text and is not replaced
    // by the body.
    return QStringLiteral("<html><head><title>%1</title></head><body>%2</body></html>")
        .arg(HtmlEscapeText(Title), lines.join(QLatin1String("\r\n")));
}

QStringList SplitMailAddresses(const QString& Text)
{
    QStringList out;
    // Blank parts are dropped, so "a; ,b" gives just "a" and "b", and a text of separators gives
    // an empty list.
    for (const QString& part : Text.split(QRegularExpression(QStringLiteral("[;,]"))))
        if (!part.trimmed().isEmpty())
            out.append(part.trimmed());
    return out;
}

void SendMailSMTP(const QString& Server, const QString& AccountName, const QString& Password,
    int Port, const QString& From, const QString& To, const QString& Bcc, const QString& Subject,
    const QString& Body, const QStringList& Attachments, const TTransferOptions& options)
{
    ox::net::MailContent mail;
    mail.From = From;
    mail.To = SplitMailAddresses(To);
    mail.Bcc = SplitMailAddresses(Bcc);
    mail.ReplyTo = From;
    mail.Subject = Subject;
    mail.Body = Body;
    mail.Mailer = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8();
    for (const QString& fileName : Attachments) {
        QFile file(fileName);
        // An attachment that is gone or cannot be opened is left out and the mail still goes,
        // whereas PostMailForm raises in that case.
        if (!file.exists() || !file.open(QIODevice::ReadOnly))
            continue;
        mail.Attachments.push_back(
            { QFileInfo(fileName).fileName(), file.readAll(), QByteArray() });
    }
    ox::net::SmtpOptions smtp;
    // Only the certificate file and the cancel flag are taken over; the timeouts and the size
    // limit of the options do not reach the SMTP client.
    smtp.CaFile = options.CaFile;
    smtp.Cancel = options.Cancel;
    ox::net::SendSmtpMail({ Server, Port, AccountName, Password }, mail, smtp);
}

bool PostMailForm(const QString& Host, const QString& Path, const QString& AccessKey,
    const QString& From, const QString& To, const QString& Bcc, const QString& Subject,
    const QString& Message, const QStringList& Attachments, const TTransferOptions& options)
{
    // Tested before anything is read or sent, so a refused call has no effect.
    if (Attachments.size() > 1)
        throw Exception(QStringLiteral("Too many attachments defined, only 1 allowed at maximum"));
    const QByteArray text = QByteArrayLiteral("text/plain; charset=UTF-8");
    // The message and the subject name their charset because their bytes are made with toUtf8()
    // here.
    std::vector<ox::net::MultipartPart> parts {
        { "password", AccessKey.toUtf8(), QString(), QByteArray() },
        { "emailto", To.toUtf8(), QString(), QByteArray() },
        { "emailfrom", From.toUtf8(), QString(), QByteArray() },
        { "message", Message.toUtf8(), QString(), text },
        { "subject", Subject.toUtf8(), QString(), text },
    };
    if (!Bcc.isEmpty())
        parts.push_back({ "emailbcc", Bcc.toUtf8(), QString(), QByteArray() });
    if (Attachments.size() == 1) {
        QFile file(Attachments.first());
        // The attachment is read before the post starts, so a file that cannot be opened means
        // that nothing has been sent.
        if (!file.open(QIODevice::ReadOnly))
            throw EFileError(QStringLiteral("Could not open %1").arg(Attachments.first()));
        parts.push_back(
            { "upfile", file.readAll(), QFileInfo(Attachments.first()).fileName(), QByteArray() });
    }
    // Changed on a copy, as the options belong to the caller. The flag is set for this post
    // because the form holds the access key.
    TTransferOptions o = options;
    o.CarriesSecret = true;
    return PostExpectingOK(Host + Path, parts, o);
}

// ---- background downloader ------------------------------------------------------------------

class TDownloaderThread final : public TThread
{
public:
    TDownloaderThread(QString url, TTransferOptions options)
        : FUrl(std::move(url))
        , FOptions(std::move(options))
    { }
    ~TDownloaderThread() override
    {
        // Stopped and joined before the members go, because Execute still uses Result, FUrl and
        // FOptions.
        Terminate();
        WaitFor();
    }
    // Filled by the worker and read in the OnTerminate callback, when the run is over, so it needs
    // no lock.
    QByteArray Result;

protected:
    void Execute() override
    {
        Result.clear();
        // An empty address still counts as a run and ends with an empty Result, so changing from
        // an address to an empty one leaves the downloader ready and without data.
        if (FUrl.isEmpty())
            return;
        try {
            ox::net::HttpClient client;
            client.Options() = FOptions;
            client.Options().Cancel = &TerminatedFlag();
            Result = client.Get(FUrl);
        } catch (const std::exception&) {
            Result.clear(); // a failure shows as a ready downloader with nothing in it
        }
    }

private:
    QString FUrl;
    TTransferOptions FOptions;
};

TDownloader::TDownloader() = default;

TDownloader::~TDownloader()
{
    if (FThread) {
        // Removed before reset() joins the thread, because the callback captured this object,
        // which is being destroyed.
        FThread->OnTerminate = nullptr;
        FThread.reset();
    }
}

void TDownloader::SetURL(const QString& URL)
{
    // The same address starts nothing, not even after a failed download; a change of address is
    // needed for a new transfer.
    if (URL == FURL)
        return;
    if (FThread) {
        ++FGeneration; // whatever the old download still reports is ignored
        // Destroying the thread object cancels the transfer and waits for it, so this call can
        // block for a moment.
        FThread.reset();
    }
    FReady = false;
    FStream.clear();
    // Each download carries its own number. If the running one has 1, the counter goes to 2 for
    // the join and to 3 for the new one, so a late callback holding 1 no longer matches and
    // changes nothing.
    const quint64 generation = ++FGeneration;
    FThread = std::make_unique<TDownloaderThread>(URL, FOptions);
    TDownloaderThread* thread = FThread.get();
    thread->OnTerminate = [this, thread, generation] {
        if (generation != FGeneration)
            return;
        FStream = thread->Result;
        // Set together with the data before OnReady is called, so the handler already finds the
        // finished state.
        FReady = true;
        if (OnReady)
            OnReady();
    };
    FURL = URL;
    // Started last, so the callback and FURL are in place however fast the run ends.
    thread->Start();
}
