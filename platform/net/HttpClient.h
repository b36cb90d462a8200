#pragma once

// The program's HTTP client, on libcurl.
//
// - Only http and https addresses; TLS peers and host names are verified, TLS 1.2 or newer.
// - A request that carries a key or a password (Options().CarriesSecret) goes over https only.
// - GET follows redirects (at most Options().MaxRedirects), but never from https to http and
//   never to another scheme; POST follows none.
// - An HTTP status outside 200..299 is an EHttpStatusError, and the body of such an answer
//   never reaches the caller's sink.
// - Every transfer can be cancelled: Options().Cancel is checked at least every 50 ms, and the
//   progress callback may return false. A cancelled transfer raises ENetCancelled.
// - Connect, idle and total time-outs are options. A time-out before the connection stands is
//   a Connection error; once connected, a server that stops answering gives Timeout.
// - Cookies live as long as the client: answers set them, later requests send them.
// - Every request asks the process-wide proxy hook for the current proxy (see SetProxyProvider);
//   the settings install the hook, the client applies it with Basic or Digest authentication.
//
// One client is used by one thread at a time; clients on different threads are independent.

#include "platform/base/UException.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace ox::net {

// ---- errors ---------------------------------------------------------------------------------

class ENetError : public Exception
{
public:
    enum class TKind
    {
        Connection,
        Tls,
        Timeout,
        Protocol,
        Cancelled,
        HttpStatus,
        TooLarge,
        Refused
    };
    ENetError(TKind kind, QString message);
    [[nodiscard]] TKind Kind() const noexcept { return FKind; }

private:
    TKind FKind;
};

class ENetCancelled : public ENetError
{
public:
    ENetCancelled();
};

class EHttpStatusError : public ENetError
{
public:
    EHttpStatusError(int status, QString message);
    [[nodiscard]] int Status() const noexcept { return FStatus; }

private:
    int FStatus;
};

// ---- proxy hook -----------------------------------------------------------------------------

struct ProxyConfig
{
    bool Enabled = false;
    QString Host;
    int Port = 8080;
    QString UserName;
    QString Password;
};

using ProxyProvider = std::function<ProxyConfig()>;

// Installs the process-wide source of proxy settings; an empty provider means no proxy.
// Called by the settings once at start-up; may be called from any thread.
void SetProxyProvider(ProxyProvider provider);
[[nodiscard]] ProxyConfig CurrentProxy();

// ---- requests -------------------------------------------------------------------------------

// Called with the bytes received so far and the expected total (-1 when unknown); returning
// false cancels the transfer.
using ProgressCallback = std::function<bool(qint64 received, qint64 total)>;
using BodySink = std::function<void(const char* data, qint64 size)>;

struct TransferOptions
{
    int ConnectTimeoutMs = 20000;
    int IdleTimeoutMs = 60000; // no byte for this long ends the transfer; 0: no limit
    int TotalTimeoutMs = 0; // 0: no limit
    int MaxRedirects = 10;
    qint64 MaxBodySize = qint64(512) << 20; // for answers collected in memory
    const std::atomic<bool>* Cancel = nullptr;
    ProgressCallback Progress;
    QString CaFile; // an extra trusted certificate file (tests, private servers)
    QByteArray UserAgent = "Ordanix";
    bool UseProxy = true;
    // The request holds a key or a password (in its address or body): it is refused over
    // plain http, where anyone on the way could read it. An address with a password in it
    // counts as such a request as well.
    bool CarriesSecret = false;
};

struct MultipartPart
{
    QByteArray Name;
    QByteArray Data;
    QString FileName; // empty: a plain field
    QByteArray ContentType; // empty: application/octet-stream for files
};

class HttpClient
{
public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    [[nodiscard]] TransferOptions& Options();

    // GET into a sink; the sink sees only the body of a successful answer.
    void Get(const QString& url, const BodySink& sink);
    [[nodiscard]] QByteArray Get(const QString& url);

    // POST of a multipart form; returns the body of the answer.
    [[nodiscard]] QByteArray PostMultipart(
        const QString& url, const std::vector<MultipartPart>& parts);
    // POST of a ready body (form-encoded, JSON ...).
    [[nodiscard]] QByteArray Post(
        const QString& url, const QByteArray& body, const QByteArray& contentType);

    // The status and final address of the last answer.
    [[nodiscard]] int LastStatus() const;
    [[nodiscard]] QString LastUrl() const;

    // Cookies in the Netscape cookie-file form, one line each.
    [[nodiscard]] QList<QByteArray> Cookies() const;
    // A "Set-Cookie:" header line or a Netscape cookie-file line.
    void AddCookie(const QByteArray& line);
    void ClearCookies();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// True for addresses this client will open (http and https with a host).
[[nodiscard]] bool IsWebUrl(const QString& url);
// An address as error texts show it: without user name, password, query and fragment, which
// can carry keys and tokens.
[[nodiscard]] QString RedactedUrl(const QString& url);

} // namespace ox::net
