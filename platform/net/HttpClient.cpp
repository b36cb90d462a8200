/*
 * Carries out blocking HTTP transfers on libcurl. A request goes through Prepare, which checks the
 * address and builds a fresh easy handle, then Perform, which drives that handle in a polling loop
 * and turns failures into exceptions. GET repeats this pair for each redirect it follows; a POST
 * adds its body between the two steps. Body bytes flow from libcurl through OnWrite to the current
 * sink. Cookies, connections and name lookups sit in a share handle, so they outlast the easy
 * handles, while the proxy provider is process-wide and guarded by a mutex.
 */
#include "platform/net/HttpClient.h"

#include "platform/i18n/Gettext.h"
#include "platform/net/CurlErrors.h"

#include <QRegularExpression>
#include <QUrl>

#include <curl/curl.h>

#include <chrono>
#include <mutex>

namespace ox::net {

namespace {

// Guards gProxyProvider, which clients on several threads may read while another thread replaces
// it.
std::mutex gProxyLock;
ProxyProvider gProxyProvider;

// Each client constructor calls this before its first libcurl call. If two threads arrive
// together, call_once makes the second wait until the set-up has finished.
void GlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Builds the two-line error text: the address in its redacted form, then the detail, so callers
// can pass the full address.
QString Describe(const QString& url, const char* detail)
{
    return QStringLiteral("%1\n%2").arg(RedactedUrl(url), QString::fromUtf8(detail));
}

bool IsHttps(const QString& url)
{
    return url.startsWith(QLatin1String("https:"), Qt::CaseInsensitive);
}

} // namespace

ENetError::ENetError(TKind kind, QString message)
    : Exception(std::move(message))
    , FKind(kind)
{ }

// Being an ENetError, a cancellation also lands in handlers for that type; code that treats it
// differently must catch ENetCancelled first or look at Kind().
ENetCancelled::ENetCancelled()
    : ENetError(TKind::Cancelled, _("The transfer was cancelled."))
{ }

EHttpStatusError::EHttpStatusError(int status, QString message)
    : ENetError(TKind::HttpStatus, std::move(message))
    , FStatus(status)
{ }

void SetProxyProvider(ProxyProvider provider)
{
    std::lock_guard lock(gProxyLock);
    gProxyProvider = std::move(provider);
}

// Copies the provider under the lock and calls it after the lock is released. A provider may
// therefore call SetProxyProvider without a deadlock, and a slow one does not hold up other
// threads. It can run on several threads at once. Without a provider the result is a default
// ProxyConfig, which is disabled.
ProxyConfig CurrentProxy()
{
    ProxyProvider provider;
    {
        std::lock_guard lock(gProxyLock);
        provider = gProxyProvider;
    }
    return provider ? provider() : ProxyConfig {};
}

QString RedactedUrl(const QString& url)
{
    // Text before "?" or "#" and after the scheme's "//" up to the host is cut by hand as well, so
    // that an address QUrl cannot parse gives nothing away either.
    QString text = url;
    if (const qsizetype cut = text.indexOf(QRegularExpression(QStringLiteral("[?#]"))); cut >= 0)
        text.truncate(cut);
    if (const qsizetype start = text.indexOf(QLatin1String("//")); start >= 0) {
        // The first slash after the "//" ends the host part, so an "@" later in the path is not
        // taken for the end of a user name.
        const qsizetype hostEnd = text.indexOf(u'/', start + 2);
        const qsizetype at = text.lastIndexOf(u'@', hostEnd < 0 ? -1 : hostEnd);
        if (at > start)
            text.remove(start + 2, at - start - 1);
    }
    return text;
}

bool IsWebUrl(const QString& url)
{
    const QUrl u(url, QUrl::StrictMode);
    const QString scheme = u.scheme().toLower();
    return u.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !u.host().isEmpty();
}

// ---------------------------------------------------------------------------------------------

struct HttpClient::Impl
{
    CURLSH* Share = nullptr; // cookies and connections that outlive one request
    CURL* Control = nullptr; // reads and writes the shared cookies
    CURL* Easy = nullptr; // the request in progress (or the last one)
    CURLM* Multi = nullptr;
    TransferOptions Options;
    int Status = 0;
    QString Url;

    // State of the transfer in progress.
    const BodySink* Sink = nullptr;
    qint64 Received = 0;
    bool RejectBody = false;
    bool TooLarge = false;
    std::exception_ptr SinkError;

    // Creates the handles that last as long as the client; the easy handle for a request is made
    // later, in Prepare.
    Impl()
    {
        GlobalInit();
        Share = curl_share_init();
        Control = curl_easy_init();
        Multi = curl_multi_init();
        if (!Share || !Control || !Multi)
            throw ENetError(
                ENetError::TKind::Protocol, QStringLiteral("Could not start the HTTP client"));
        // Every request gets a new easy handle, so without this sharing cookies would be lost and
        // connections reopened between requests. No lock callbacks are set on the share, which is
        // one reason a client must stay on one thread at a time.
        curl_share_setopt(Share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
        curl_share_setopt(Share, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
        curl_share_setopt(Share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
        // Joined to the same share, Control sees the cookies that answers set, and the cookies it
        // adds are sent by later requests.
        curl_easy_setopt(Control, CURLOPT_SHARE, Share);
        curl_easy_setopt(Control, CURLOPT_COOKIEFILE, "");
    }

    ~Impl()
    {
        curl_multi_cleanup(Multi);
        if (Easy)
            curl_easy_cleanup(Easy);
        curl_easy_cleanup(Control);
        // Must come last: libcurl refuses to free a share while an easy handle is still attached
        // to it.
        curl_share_cleanup(Share);
    }

    // Called by libcurl for each piece of the body, inside curl_multi_perform. Returning the full
    // byte count means the piece was accepted.
    static size_t OnWrite(char* data, size_t size, size_t count, void* user)
    {
        auto* self = static_cast<Impl*>(user);
        const size_t bytes = size * count;
        long code = 0;
        curl_easy_getinfo(self->Easy, CURLINFO_RESPONSE_CODE, &code);
        if (code < 200 || code > 299) {
            self->RejectBody = true; // a redirect or an error: its body is never data
            // Claiming the bytes as taken lets the transfer end normally, so Perform can still
            // read the status and the callers can act on it.
            return bytes;
        }
        self->Received += qint64(bytes);
        if (self->Sink) {
            try {
                (*self->Sink)(data, qint64(bytes));
            } catch (...) {
                // A C++ exception must not travel through libcurl's C frames. It is stored here,
                // the short count makes libcurl abort the transfer, and Perform throws it again.
                self->SinkError = std::current_exception();
                return 0;
            }
        }
        return bytes;
    }

    // Must run before Perform, once per request and once per redirect hop. The address checks come
    // before anything is changed, so a refused address leaves the status and address of the
    // previous request in place.
    void Prepare(const QString& url)
    {
        if (!IsWebUrl(url))
            throw ENetError(ENetError::TKind::Refused,
                Describe(url, "only http and https addresses can be opened"));
        if ((Options.CarriesSecret || !QUrl(url).password().isEmpty()) && !IsHttps(url))
            throw ENetError(ENetError::TKind::Refused,
                Describe(url, "a key or password is sent over https only"));
        // A fresh handle guarantees that no body, header or method from the previous request
        // carries over.
        if (Easy)
            curl_easy_cleanup(Easy);
        Easy = curl_easy_init();
        if (!Easy)
            throw ENetError(
                ENetError::TKind::Protocol, QStringLiteral("Could not start the HTTP client"));
        CURL* e = Easy;
        curl_easy_setopt(e, CURLOPT_SHARE, Share);
        curl_easy_setopt(e, CURLOPT_COOKIEFILE, "");
        const QByteArray u = url.toUtf8();
        // libcurl copies string options, so the local byte array here and the temporaries further
        // down may go away once the call returns. POST bodies and header lists are the exception.
        curl_easy_setopt(e, CURLOPT_URL, u.constData());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        // RunGet follows redirects itself, because it has to check every target before opening it.
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(e, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
        // Keeps libcurl from using signals for its time-outs, which would affect the whole process
        // when several threads run transfers.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::OnWrite);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, long(Options.ConnectTimeoutMs));
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, long(Options.TotalTimeoutMs));
        if (!Options.UserAgent.isEmpty())
            curl_easy_setopt(e, CURLOPT_USERAGENT, Options.UserAgent.constData());
        if (!Options.CaFile.isEmpty()) {
            const QByteArray ca = Options.CaFile.toLocal8Bit();
            curl_easy_setopt(e, CURLOPT_CAINFO, ca.constData());
        }
        if (Options.UseProxy) {
            const ProxyConfig proxy = CurrentProxy();
            // An enabled proxy with an empty host is treated like a disabled one.
            if (proxy.Enabled && !proxy.Host.isEmpty()) {
                curl_easy_setopt(e, CURLOPT_PROXY, proxy.Host.toUtf8().constData());
                curl_easy_setopt(e, CURLOPT_PROXYPORT, long(proxy.Port));
                curl_easy_setopt(e, CURLOPT_PROXYTYPE, long(CURLPROXY_HTTP));
                if (!proxy.UserName.isEmpty()) {
                    curl_easy_setopt(e, CURLOPT_PROXYUSERNAME, proxy.UserName.toUtf8().constData());
                    curl_easy_setopt(e, CURLOPT_PROXYPASSWORD, proxy.Password.toUtf8().constData());
                    curl_easy_setopt(e, CURLOPT_PROXYAUTH, long(CURLAUTH_BASIC | CURLAUTH_DIGEST));
                }
            } else {
                curl_easy_setopt(e, CURLOPT_PROXY, "");
            }
        } else {
            curl_easy_setopt(e, CURLOPT_PROXY, "");
        }
        // Reset for the new transfer. Status stays 0 until Perform succeeds, so a request that
        // fails on the way does not show the status of an earlier one.
        Url = url;
        Status = 0;
        Received = 0;
        RejectBody = false;
        TooLarge = false;
        SinkError = nullptr;
    }

    // Runs the prepared transfer, checking for cancellation and idleness in short steps.
    void Perform()
    {
        using Clock = std::chrono::steady_clock;
        curl_multi_add_handle(Multi, Easy);
        struct Remover
        {
            CURLM* M;
            CURL* E;
            // Runs on a normal return and on every throw below. The handle has to leave Multi
            // before the next Prepare frees it.
            ~Remover() { curl_multi_remove_handle(M, E); }
        } remover { Multi, Easy };

        CURLcode result = CURLE_OK;
        bool done = false;
        bool cancelled = false;
        auto lastActivity = Clock::now();
        // No byte count equals -1, so the first pass counts as activity and, if the transfer is
        // still running, reports progress even at 0 bytes.
        curl_off_t lastBytes = -1;
        while (!done) {
            int running = 0;
            const CURLMcode mc = curl_multi_perform(Multi, &running);
            if (mc != CURLM_OK)
                throw ENetError(ENetError::TKind::Protocol, Describe(Url, curl_multi_strerror(mc)));
            int queued = 0;
            while (CURLMsg* msg = curl_multi_info_read(Multi, &queued)) {
                if (msg->msg == CURLMSG_DONE) {
                    result = msg->data.result;
                    done = true;
                }
            }
            // Tested before cancellation and progress, so a transfer that finishes in this pass
            // counts as finished even if Cancel was just set, and its last bytes may come without
            // a progress call.
            if (done)
                break;
            if (Options.Cancel && Options.Cancel->load()) {
                cancelled = true;
                break;
            }
            curl_off_t now = 0;
            curl_off_t total = -1;
            curl_easy_getinfo(Easy, CURLINFO_SIZE_DOWNLOAD_T, &now);
            curl_easy_getinfo(Easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
            if (now != lastBytes) {
                lastBytes = now;
                lastActivity = Clock::now();
                if (Options.Progress && !RejectBody
                    && !Options.Progress(qint64(now), qint64(total))) {
                    cancelled = true;
                    break;
                }
            } else if (Options.IdleTimeoutMs > 0
                && Clock::now() - lastActivity > std::chrono::milliseconds(Options.IdleTimeoutMs)) {
                throw ENetError(ENetError::TKind::Timeout,
                    Describe(Url, "the server stopped answering (time-out)"));
            }
            // Returns early when a socket is ready, so the 50 ms bound the wait before Cancel is
            // looked at again and do not slow down a busy transfer.
            curl_multi_poll(Multi, nullptr, 0, 50, nullptr);
        }
        if (cancelled)
            throw ENetCancelled();
        // Has to come before the result checks: a throwing sink also makes libcurl report a write
        // error, which would hide the real cause.
        if (SinkError)
            std::rethrow_exception(SinkError);
        if (TooLarge)
            throw ENetError(ENetError::TKind::TooLarge, Describe(Url, "the answer is too large"));
        if (result == CURLE_OPERATION_TIMEDOUT && !Connected())
            throw ENetError(ENetError::TKind::Connection,
                Describe(Url, "could not connect to the server (time-out)"));
        if (result != CURLE_OK)
            throw ENetError(NetErrorKind(result), Describe(Url, curl_easy_strerror(result)));
        long code = 0;
        curl_easy_getinfo(Easy, CURLINFO_RESPONSE_CODE, &code);
        Status = int(code);
    }

    // Whether the transfer got as far as a connection (a time-out before is a connection
    // failure, after it the server stopped answering).
    [[nodiscard]] bool Connected() const
    {
        // Stays 0 until the connection is made, then holds the time that took in microseconds.
        curl_off_t connect = 0;
        curl_easy_getinfo(Easy, CURLINFO_CONNECT_TIME_T, &connect);
        return connect > 0;
    }

    [[noreturn]] void ThrowStatus() const
    {
        throw EHttpStatusError(
            Status, QStringLiteral("%1\nHTTP %2").arg(RedactedUrl(Url)).arg(Status));
    }

    // Each hop is a full Prepare and Perform, so the secret check and the time limits apply anew
    // to every address. The sink stays the same throughout, since redirect bodies are dropped in
    // OnWrite.
    void RunGet(const QString& url, const BodySink& sink)
    {
        QString current = url;
        for (int hop = 0;; ++hop) {
            Prepare(current);
            curl_easy_setopt(Easy, CURLOPT_HTTPGET, 1L);
            // Only the address is stored, so the sink object must live until Perform returns.
            Sink = &sink;
            Perform();
            if (Status >= 300 && Status <= 399) {
                char* location = nullptr;
                // libcurl gives the target as an absolute address, even when the server sent a
                // relative one. It is null when the answer names no target, and then the 3xx
                // status itself becomes the error.
                curl_easy_getinfo(Easy, CURLINFO_REDIRECT_URL, &location);
                if (!location)
                    ThrowStatus();
                // The text belongs to the easy handle, which the next Prepare frees, so it is
                // copied first.
                const QString next = QString::fromUtf8(location);
                // With MaxRedirects at 10, the redirects of hops 0 to 9 are followed, and an
                // eleventh one, at hop 10, fails. A value of 0 refuses the first redirect.
                if (hop >= Options.MaxRedirects)
                    throw ENetError(
                        ENetError::TKind::Protocol, Describe(url, "too many redirects"));
                // Compares with the hop just made, not the first address: once a chain has moved
                // from http to https it cannot go back.
                if (!IsWebUrl(next) || (IsHttps(current) && !IsHttps(next)))
                    throw ENetError(ENetError::TKind::Refused,
                        Describe(url, "redirect to an insecure or unsupported address refused"));
                current = next;
                continue;
            }
            if (Status < 200 || Status > 299)
                ThrowStatus();
            return;
        }
    }

    // Expects that Prepare has run and the body is set on Easy. A redirect ends in ThrowStatus
    // like any other status outside 2xx.
    QByteArray RunPost()
    {
        QByteArray body;
        const BodySink sink = [this, &body](const char* data, qint64 size) {
            // Tested before appending, so the limit itself is still allowed: with a limit of 10
            // and 8 bytes held, a piece of 2 fits and a piece of 3 throws.
            if (body.size() + size > Options.MaxBodySize) {
                TooLarge = true;
                throw ENetError(
                    ENetError::TKind::TooLarge, Describe(Url, "the answer is too large"));
            }
            body.append(data, qsizetype(size));
        };
        Sink = &sink;
        Perform();
        if (Status < 200 || Status > 299)
            ThrowStatus();
        return body;
    }
};

HttpClient::HttpClient()
    : d(std::make_unique<Impl>())
{ }

HttpClient::~HttpClient() = default;

// The reference stays valid as long as the client. Values set through it apply to later requests
// until they are changed again.
TransferOptions& HttpClient::Options()
{
    return d->Options;
}

// The sink may already have received part of the body when this throws, for instance on a time-out
// or a cancellation, so the caller must discard what it collected.
void HttpClient::Get(const QString& url, const BodySink& sink)
{
    d->RunGet(url, sink);
}

QByteArray HttpClient::Get(const QString& url)
{
    QByteArray body;
    const qint64 cap = d->Options.MaxBodySize;
    d->RunGet(url, [&](const char* data, qint64 size) {
        if (body.size() + size > cap)
            throw ENetError(ENetError::TKind::TooLarge, Describe(url, "the answer is too large"));
        body.append(data, qsizetype(size));
    });
    return body;
}

QByteArray HttpClient::PostMultipart(const QString& url, const std::vector<MultipartPart>& parts)
{
    // Comes first because the form is created for the easy handle that Prepare makes.
    d->Prepare(url);
    curl_mime* mime = curl_mime_init(d->Easy);
    struct MimeFree
    {
        curl_mime* M;
        ~MimeFree() { curl_mime_free(M); }
    } freeMime { mime };
    for (const MultipartPart& p : parts) {
        curl_mimepart* part = curl_mime_addpart(mime);
        curl_mime_name(part, p.Name.constData());
        // The explicit size lets the data contain zero bytes; libcurl makes its own copy.
        curl_mime_data(part, p.Data.constData(), size_t(p.Data.size()));
        if (!p.FileName.isEmpty()) {
            // The file name is what makes the receiver see a file upload instead of a plain field.
            curl_mime_filename(part, p.FileName.toUtf8().constData());
            curl_mime_type(part,
                p.ContentType.isEmpty() ? "application/octet-stream" : p.ContentType.constData());
        } else if (!p.ContentType.isEmpty()) {
            curl_mime_type(part, p.ContentType.constData());
        }
    }
    curl_easy_setopt(d->Easy, CURLOPT_MIMEPOST, mime);
    return d->RunPost();
}

QByteArray HttpClient::Post(
    const QString& url, const QByteArray& body, const QByteArray& contentType)
{
    d->Prepare(url);
    curl_easy_setopt(d->Easy, CURLOPT_POST, 1L);
    // libcurl keeps only this pointer, so body must stay unchanged until RunPost returns.
    curl_easy_setopt(d->Easy, CURLOPT_POSTFIELDS, body.constData());
    // Without the size libcurl would measure the body as a C string and stop at the first zero
    // byte.
    curl_easy_setopt(d->Easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
    curl_slist* headers = nullptr;
    const QByteArray header = "Content-Type: " + contentType;
    headers = curl_slist_append(headers, header.constData());
    struct ListFree
    {
        curl_slist* L;
        // The header list is not copied by libcurl either, so it is freed on leaving the function,
        // after the transfer, also when RunPost throws.
        ~ListFree() { curl_slist_free_all(L); }
    } freeList { headers };
    curl_easy_setopt(d->Easy, CURLOPT_HTTPHEADER, headers);
    return d->RunPost();
}

int HttpClient::LastStatus() const
{
    return d->Status;
}

// After redirects this is the address of the last hop. It is not redacted, so use RedactedUrl
// before showing or logging it.
QString HttpClient::LastUrl() const
{
    return d->Url;
}

// Reads the shared store through Control, so it works before the first request too. If libcurl
// reports an error the list is empty.
QList<QByteArray> HttpClient::Cookies() const
{
    QList<QByteArray> out;
    curl_slist* list = nullptr;
    if (curl_easy_getinfo(d->Control, CURLINFO_COOKIELIST, &list) == CURLE_OK) {
        for (curl_slist* it = list; it; it = it->next)
            out.append(QByteArray(it->data));
        // The list libcurl hands out belongs to the caller; its lines have been copied by now.
        curl_slist_free_all(list);
    }
    return out;
}

void HttpClient::AddCookie(const QByteArray& line)
{
    curl_easy_setopt(d->Control, CURLOPT_COOKIELIST, line.constData());
}

void HttpClient::ClearCookies()
{
    // "ALL" is a libcurl command word that erases every cookie, here in the shared store.
    curl_easy_setopt(d->Control, CURLOPT_COOKIELIST, "ALL");
}

} // namespace ox::net
