#pragma once

// The program's small toolbox for web servers: downloads into a stream, a file or a text,
// posting one file as a multipart form, the URL shortener, URL and Base64 text forms,
// decoding HTML entities and backslash escapes of web answers, the e-mail address check,
// alt/src attributes of dropped HTML, and TDownloader, which fetches one URL at a time in the
// background.
//
// Every transfer uses ox::net::HttpClient (TLS verified, the process-wide proxy applied).
// An HTTP error status is an error: 404 raises "File not found on server", other statuses
// raise ox::net::EHttpStatusError; the body of an error answer is never taken as data.

#include "platform/net/HttpClient.h"
#include "source/foundation/threads/UThread.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class QIODevice;

// ---- downloads ------------------------------------------------------------------------------

// Extra options of the download helpers (time-outs, cancel flag, trusted certificates).
using TTransferOptions = ox::net::TransferOptions;

void DownloadToStream(const QString& URL, QIODevice& Stream, const TTransferOptions& options = {});
// Deletes FileName when it exists, then writes the download into it; nothing is left behind
// when the download fails.
void DownloadToFile(
    const QString& URL, const QString& FileName, const TTransferOptions& options = {});

enum class TStreamEncoding
{
    None,
    Ascii,
    Utf8,
    Utf16LE,
    Utf16BE
};

inline constexpr int desRewind = 1; // read from the start of the stream
inline constexpr int desSkipMark = 2; // leave the position behind the byte-order mark

// Reads up to 16 bytes: the encoding of a byte-order mark, else DefaultEncoding.
[[nodiscard]] TStreamEncoding DetectStreamEncoding(
    QIODevice& Stream, TStreamEncoding DefaultEncoding, int Flags);
// The body as text: a byte-order mark decides, else DefaultEncoding, else ASCII.
[[nodiscard]] QString DownloadToString(const QString& Url,
    TStreamEncoding DefaultEncoding = TStreamEncoding::Utf8, const TTransferOptions& options = {});

// ---- text forms -----------------------------------------------------------------------------

// Keeps A-Z a-z 0-9 @ ! $ ' ( ) * - . / _, writes '\' as '/', every other byte as %xx (lower case).
[[nodiscard]] QByteArray UrlEncodeAnsi(const QByteArray& Text);
// The text in the single-byte code page (Windows-1252, '?' for the rest), then UrlEncodeAnsi.
[[nodiscard]] QString UrlEncodeAnsi(const QString& Text);
[[nodiscard]] QString Base64ToUrlSafe(const QString& Text);
[[nodiscard]] QString DecodeHtmlEntities(const QString& Text);
[[nodiscard]] QString UnescapeBackslashes(const QString& Text);
[[nodiscard]] bool HasOnlyEmailChars(const QString& Text);
[[nodiscard]] bool IsValidEmailAddress(const QString& Text);
[[nodiscard]] QString ExtractAltAttribute(const QString& Html);
[[nodiscard]] QString ExtractSrcAttribute(const QString& Html);

// ---- posting and services -------------------------------------------------------------------

// Where the maker's web services are and the values they share with the program. Settings
// replace the defaults at start-up. The keys and the signature are never logged or shown.
struct TInternetServices
{
    QString ShortenerBaseUrl = QStringLiteral("https://www.ordanix.org");
    QString ShortenerSignature = QStringLiteral("5f3a9c0d2e");
    // The URL shortener is offered only when switched on: shortening sends the address to
    // that server.
    bool ShortenerEnabled = false;
    // The cloud service and the signature it shares with the program (32 upper-case hex
    // digits).
    QString NimbaraBaseUrl = QStringLiteral("https://www.nimbara.com");
    QString NimbaraSignature = QStringLiteral("7C2E91A45B0D4F38A6E1C9D27F5B3A80");
    // The maker's mail relay and its key (a GUID text without braces).
    QString MailRelayBaseUrl = QStringLiteral("https://www.ordanix.org");
    QString MailRelayKey = QStringLiteral("3f9a1c2e-7b4d-4e8a-9c61-2d5f8b0e7a43");
    // The clip-art site.
    QString ClipartBaseUrl = QStringLiteral("https://openclipart.org");
    // Where the version document of the update check lies.
    QString UpdateBaseUrl = QStringLiteral("https://www.ordanix.org");
    // An extra trusted certificate file for the services above (a private server, tests);
    // empty: the system's certificates only.
    QString CaFile;
};
void SetInternetServices(const TInternetServices& services);
[[nodiscard]] TInternetServices InternetServices();

// How connection problems of PostFileMultipart reach the user (the program's message dialog);
// without a reporter they are logged.
using TInternetErrorReporter = std::function<void(const QString& message)>;
void SetInternetErrorReporter(TInternetErrorReporter reporter);

// Tells the user of a connection problem (two lines and the details) through the reporter.
void ReportConnectionProblem(const QString& detail);

// Posts the file under FieldName to Host + Path. True when the server answers "OK"; another
// answer is raised as an exception with that text; a connection problem is reported to the
// user and gives false.
bool PostFileMultipart(const QString& Host, const QString& Path, const QString& FieldName,
    const QString& FileName, const TTransferOptions& options = {});

// The short form of LongURL from the URL shortener; the long URL when the answer is empty.
[[nodiscard]] QString ShortenURL(const QString& LongURL, const TTransferOptions& options = {});

// ---- mail -------------------------------------------------------------------------------------

// "<" ">" '"' "&" as entities and every UTF-16 code unit above 127 as "&#n;".
[[nodiscard]] QString HtmlEscapeText(const QString& Text);
// The text as a small HTML page: each line escaped and ended by "<br>", the title escaped.
[[nodiscard]] QString TextToHtmlMail(const QString& Title, const QString& Text);
// The addresses of a receiver text: split at ';' and ',', blanks trimmed, empty parts dropped.
[[nodiscard]] QStringList SplitMailAddresses(const QString& Text);

// Sends a plain-text mail over SMTP (platform/net/SmtpClient.h: TLS verified, a password only
// over TLS). Reply-To is the sender; blind copies go through the envelope only; attachment
// files that do not exist are passed over. Errors are raised (ox::net::ENetError).
void SendMailSMTP(const QString& Server, const QString& AccountName, const QString& Password,
    int Port, const QString& From, const QString& To, const QString& Bcc, const QString& Subject,
    const QString& Body, const QStringList& Attachments, const TTransferOptions& options = {});

// Posts a mail to the maker's web relay (https only: the form carries the relay's key). At
// most one attachment (more raise "Too many attachments defined, only 1 allowed at
// maximum" before anything is sent). True when the relay answers "OK"; another answer is
// raised with that text; a connection problem is reported to the user and gives false.
bool PostMailForm(const QString& Host, const QString& Path, const QString& AccessKey,
    const QString& From, const QString& To, const QString& Bcc, const QString& Subject,
    const QString& Message, const QStringList& Attachments, const TTransferOptions& options = {});

// ---- background downloader ------------------------------------------------------------------

class TDownloaderThread;

// Fetches one URL at a time in the background (images dragged from a web browser). Used in the
// GUI thread only; the result arrives through the GUI thread's event loop.
class TDownloader
{
public:
    TDownloader();
    ~TDownloader();
    TDownloader(const TDownloader&) = delete;
    TDownloader& operator=(const TDownloader&) = delete;

    // Starts downloading a new URL (the same URL again does nothing); a running download is
    // cancelled and never touches the new state.
    void SetURL(const QString& URL);
    [[nodiscard]] const QString& URL() const { return FURL; }
    // True once the download of the current URL has ended, with or without content.
    [[nodiscard]] bool Ready() const { return FReady; }
    // The body of the last completed download; empty when it failed.
    [[nodiscard]] const QByteArray& Stream() const { return FStream; }
    // Called in the GUI thread when a download has ended.
    std::function<void()> OnReady;

    TTransferOptions& Options() { return FOptions; }

private:
    QString FURL;
    QByteArray FStream;
    bool FReady = false;
    quint64 FGeneration = 0;
    std::unique_ptr<TDownloaderThread> FThread;
    TTransferOptions FOptions;
};
