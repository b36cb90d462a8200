/*
 * Signs the user in to Facebook with the OAuth code flow and PKCE, and uses the token to check the
 * account and post a photo. StartAuthorization listens on a local port and sends the browser to
 * the sign-in page; the browser's redirect reaches Connection and then Request, which checks the
 * state, closes the listener and exchanges the code in a worker thread. The result comes back
 * through a queued call to Exchanged, which stores the token and signals. The free functions block
 * until the transfer ends and report failure by throwing. Of the client's members, the exchange
 * itself uses only FCancel.
 */
#include "platform/net/Facebook.h"

#include "platform/i18n/Gettext.h"
#include "platform/net/HttpClient.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

namespace ox::net {

namespace {

using namespace Qt::StringLiterals;

// A sign-in answer of the browser is one short request line and its headers.
constexpr qint64 MaxRequestBytes = 16 * 1024;
// The answers of the service are small JSON objects.
constexpr qint64 MaxAnswerBytes = 1024 * 1024;
// A photo is a page of the preview as JPEG.
constexpr qint64 MaxPhotoBytes = 64LL * 1024 * 1024;

// Base64 turns 3 bytes into 4 characters, so 24 bytes give 32 characters and 48 give 64. The URL
// alphabet without padding needs no escaping in a query.
QString RandomText(int bytes)
{
    // Left unfilled because the loop writes every byte.
    QByteArray data(bytes, Qt::Uninitialized);
    for (char& c : data)
        c = char(QRandomGenerator::system()->bounded(256));
    return QString::fromLatin1(
        data.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// The S256 challenge of PKCE: the 32 bytes of the hash become 43 characters without padding. The
// service hashes the verifier sent later and compares, so both sides must use this same encoding.
QString CodeChallenge(const QString& verifier)
{
    const QByteArray hash
        = QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256);
    return QString::fromLatin1(
        hash.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// A client for a request that carries the app secret or a token.
std::unique_ptr<HttpClient> SecretClient(
    const FacebookSettings& settings, const std::atomic<bool>* cancel)
{
    auto client = std::make_unique<HttpClient>();
    TransferOptions& options = client->Options();
    options.CarriesSecret = true;
    options.CaFile = settings.CaFile;
    options.MaxBodySize = MaxAnswerBytes;
    // Only a pointer is handed over: the flag must outlive the client.
    options.Cancel = cancel;
    // Two minutes for the whole transfer.
    options.TotalTimeoutMs = 120000;
    return client;
}

QJsonObject JsonAnswer(const QByteArray& body)
{
    // An empty body, broken JSON or a top-level array all give a document that is not an object,
    // and so end in the error below.
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        throw EFacebookError(_("Facebook gave an answer that could not be read."));
    return document.object();
}

// The service's own message of an error answer.
QString ErrorMessage(const QByteArray& body)
{
    // Needs no checks on the way: a missing or wrongly typed step yields an empty object or
    // string, so a body without error.message gives an empty result.
    const QJsonDocument document = QJsonDocument::fromJson(body);
    const QString message
        = document.object().value(u"error"_s).toObject().value(u"message"_s).toString();
    return message.isEmpty() ? QString() : message;
}

// Runs a transfer and turns a refusal (400, 401 or 403) into a request to sign in again. Other
// statuses, such as 500, and network errors pass through with their own type.
QByteArray Send(const std::function<QByteArray()>& transfer)
{
    try {
        return transfer();
    } catch (const EHttpStatusError& e) {
        // The body of an error answer is never handed on; its status says enough.
        if (e.Status() == 400 || e.Status() == 401 || e.Status() == 403)
            throw EFacebookError(_("Facebook refused the request (%d). Please sign in again.")
                                     .replace(u"%d"_s, QString::number(e.Status())));
        throw;
    }
}

} // namespace

// False means that there is no token, that the service refused it, or that its answer names no
// account. Other failures throw, so the caller can tell a bad token from a lost connection.
bool TestFacebookToken(const FacebookSettings& settings, const QString& token, QString& name,
    const std::atomic<bool>* cancel)
{
    // Cleared first, so that name is empty after every return of false and after a throw.
    name.clear();
    if (token.isEmpty())
        return false;
    QUrl url(settings.GraphUrl + u"/me"_s);
    QUrlQuery query;
    query.addQueryItem(u"fields"_s, u"id,name"_s);
    query.addQueryItem(u"access_token"_s, token);
    url.setQuery(query);
    const auto client = SecretClient(settings, cancel);
    QByteArray body;
    try {
        body = client->Get(url.toString(QUrl::FullyEncoded));
    } catch (const EHttpStatusError& e) {
        // Does not go through Send, because a refusal is a normal result here and not an error.
        if (e.Status() == 400 || e.Status() == 401 || e.Status() == 403)
            return false;
        throw;
    }
    // A body that is no JSON object becomes an empty object and so fails the id test.
    const QJsonObject me = QJsonDocument::fromJson(body).object();
    if (me.value(u"id"_s).toString().isEmpty())
        return false;
    name = me.value(u"name"_s).toString();
    return true;
}

QString PostFacebookImage(const FacebookSettings& settings, const QString& token,
    const QString& fileName, const QString& description, const std::atomic<bool>* cancel)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(u"Cannot open file \"%1\"."_s.arg(fileName));
    // Tested before reading, so an oversized file is not loaded into memory; exactly 64 MiB still
    // passes.
    if (file.size() > MaxPhotoBytes)
        throw EFileError(_("The picture \"%s\" is too large to post.").replace(u"%s"_s, fileName));
    const QByteArray picture = file.readAll();
    const auto client = SecretClient(settings, cancel);
    // Only the picture has a file name and a type; the other two are plain form fields. The token
    // travels in the body here, not in the address.
    const std::vector<MultipartPart> parts {
        { "source", picture, QFileInfo(fileName).fileName(), "image/jpeg" },
        { "message", description.toUtf8(), QString(), QByteArray() },
        { "access_token", token.toUtf8(), QString(), QByteArray() },
    };
    const QByteArray body
        = Send([&] { return client->PostMultipart(settings.GraphUrl + u"/me/photos"_s, parts); });
    const QJsonObject answer = JsonAnswer(body);
    const QString id = answer.value(u"id"_s).toString();
    // The id is the proof that the photo was taken: without one the call fails, with the service's
    // own message when the body holds one.
    if (id.isEmpty()) {
        const QString message = ErrorMessage(body);
        throw EFacebookError(message.isEmpty() ? _("Facebook did not take the photo.") : message);
    }
    return id;
}

// redirectUri and verifier must be the very ones used for the sign-in page, since the service
// compares them with what it was given there.
QString ExchangeFacebookCode(const FacebookSettings& settings, const QString& code,
    const QString& redirectUri, const QString& verifier, const std::atomic<bool>* cancel)
{
    QUrl url(settings.TokenUrl);
    QUrlQuery query;
    query.addQueryItem(u"client_id"_s, settings.ClientId);
    query.addQueryItem(u"client_secret"_s, settings.ClientSecret);
    query.addQueryItem(u"redirect_uri"_s, redirectUri);
    query.addQueryItem(u"code"_s, code);
    query.addQueryItem(u"code_verifier"_s, verifier);
    url.setQuery(query);
    const auto client = SecretClient(settings, cancel);
    const QByteArray body = Send([&] { return client->Get(url.toString(QUrl::FullyEncoded)); });
    const QString token = JsonAnswer(body).value(u"access_token"_s).toString();
    if (token.isEmpty())
        throw EFacebookError(_("Facebook did not give access."));
    return token;
}

// Lets a transfer run in a thread, where an exception that escapes would end the program. On
// failure Value stays empty and Error holds the text.
FacebookOutcome RunFacebookTransfer(const std::function<QString()>& transfer)
{
    FacebookOutcome outcome;
    try {
        outcome.Value = transfer();
    } catch (const Exception& e) {
        outcome.Error = e.Message();
    } catch (const std::exception& e) {
        outcome.Error = QString::fromUtf8(e.what());
    }
    return outcome;
}

// ---- the client ----------------------------------------------------------------------------

FacebookClient::FacebookClient(FacebookSettings settings, QObject* parent)
    : QObject(parent)
    , FSettings(std::move(settings))
    , FTimeout(new QTimer(this))
{
    FTimeout->setSingleShot(true);
    connect(FTimeout, &QTimer::timeout, this, [this] {
        // Ends the sign-in before the signal, so that a slot may start a new one without having it
        // cancelled afterwards.
        CancelAuthorization();
        Q_EMIT AuthorizationFailed(_("Signing in to Facebook took too long."));
    });
}

FacebookClient::~FacebookClient()
{
    // Set before the join, to ask a running transfer to stop instead of waiting for it to finish.
    // The join is required: the thread uses this object, and destroying a joinable std::thread
    // terminates the program.
    FCancel = true;
    if (FWorker.joinable())
        FWorker.join();
}

// Gives {"access_token":"..."} for storing, the form SetTokensText reads back, or an empty text
// when there is no token.
QString FacebookClient::TokensText() const
{
    if (FToken.isEmpty())
        return {};
    QJsonObject tokens;
    tokens.insert(u"access_token"_s, FToken);
    return QString::fromUtf8(QJsonDocument(tokens).toJson(QJsonDocument::Compact));
}

bool FacebookClient::SetTokensText(const QString& text)
{
    // Replaces the token in any case: text that cannot be read, or has no token, leaves the client
    // signed out and returns false.
    FToken = QJsonDocument::fromJson(text.toUtf8()).object().value(u"access_token"_s).toString();
    return !FToken.isEmpty();
}

bool FacebookClient::Authorizing() const
{
    // Covers both stages, waiting for the browser and exchanging the code.
    return FListener != nullptr || FExchanging;
}

// Ends the wait for the browser and forgets its state; calling it when nothing is waiting does no
// harm. Request relies on it not touching an exchange.
void FacebookClient::CancelAuthorization()
{
    FTimeout->stop();
    FListener.reset();
    FState.clear();
    FVerifier.clear();
    FRedirectUri.clear();
}

bool FacebookClient::StartAuthorization(const BrowserOpener& openBrowser)
{
    // A sign-in still waiting is replaced, and its late answer no longer matches.
    CancelAuthorization();
    auto listener = std::make_unique<QTcpServer>();
    // Port 0 lets the system pick a free port, and LocalHost accepts connections from this
    // computer only.
    if (!listener->listen(QHostAddress::LocalHost, 0))
        throw ENetError(ENetError::TKind::Connection,
            _("No port on this computer could take the answer of Facebook."));
    connect(listener.get(), &QTcpServer::newConnection, this, [this] { Connection(); });
    FState = RandomText(24);
    FVerifier = RandomText(48);
    FRedirectUri = u"http://127.0.0.1:%1/"_s.arg(listener->serverPort());
    QUrl url(FSettings.AuthorizeUrl);
    // Starts from the query the configured address may already have, so its items are kept.
    QUrlQuery query(url);
    query.addQueryItem(u"client_id"_s, FSettings.ClientId);
    query.addQueryItem(u"redirect_uri"_s, FRedirectUri);
    query.addQueryItem(u"state"_s, FState);
    query.addQueryItem(u"response_type"_s, u"code"_s);
    query.addQueryItem(u"scope"_s, FSettings.Scope);
    query.addQueryItem(u"code_challenge"_s, CodeChallenge(FVerifier));
    query.addQueryItem(u"code_challenge_method"_s, u"S256"_s);
    url.setQuery(query);
    // Must be in place before the browser opens, because Connection and Request ignore or refuse
    // everything without a listener.
    FListener = std::move(listener);
    if (!openBrowser || !openBrowser(url)) {
        CancelAuthorization();
        return false;
    }
    // Started only once the browser is open, so the time spent opening it does not count.
    FTimeout->start(FSettings.SignInTimeoutMs);
    return true;
}

void FacebookClient::Connection()
{
    while (FListener && FListener->hasPendingConnections()) {
        QTcpSocket* socket = FListener->nextPendingConnection();
        // A pending socket is a child of the server. Without the new parent, closing the listener
        // in Request would delete the socket that is still to be answered.
        socket->setParent(this);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Request(socket); });
    }
}

void FacebookClient::Answer(QTcpSocket* socket, int status, const QString& text)
{
    const QByteArray body
        = u"<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Ordanix"
          "</title></head><body><p>%1</p></body></html>"_s.arg(text.toHtmlEscaped())
              .toUtf8();
    // Content-Length counts the bytes of the UTF-8 body, not its characters. Every status but 200
    // is labelled "Bad Request", so only 200 and 400 fit.
    QByteArray answer = "HTTP/1.1 " + QByteArray::number(status)
        + (status == 200 ? " OK" : " Bad Request") + "\r\nContent-Type: text/html; charset=utf-8"
        + "\r\nCache-Control: no-store\r\nConnection: close\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    socket->write(answer);
    // Closes once the written bytes have gone out; the disconnected signal then deletes the
    // socket.
    socket->disconnectFromHost();
}

void FacebookClient::Request(QTcpSocket* socket)
{
    if (socket->bytesAvailable() > MaxRequestBytes) {
        socket->abort();
        return;
    }
    // The request line is all that is needed: "GET /?code=...&state=... HTTP/1.1".
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() >= MaxRequestBytes)
            socket->abort();
        // The line is not complete yet: the bytes stay in the socket and the next readyRead tries
        // again.
        return;
    }
    const QList<QByteArray> requestLine = socket->readLine(MaxRequestBytes).trimmed().split(' ');
    if (requestLine.size() != 3 || requestLine[0] != "GET") {
        Answer(socket, 400, _("This address only takes the answer of Facebook."));
        return;
    }
    const QUrl target(QString::fromLatin1(requestLine[1]));
    const QUrlQuery query(target);
    // Only the answer to this sign-in counts: same state, sent once.
    if (!FListener || FState.isEmpty() || query.queryItemValue(u"state"_s) != FState) {
        Answer(socket, 400, _("This answer does not belong to a sign-in of Ordanix."));
        return;
    }
    const QString code = query.queryItemValue(u"code"_s, QUrl::FullyDecoded);
    // Copied before CancelAuthorization clears both; the exchange needs them. The clearing also
    // makes a second request with the same state fail the test above.
    const QString redirectUri = FRedirectUri;
    const QString verifier = FVerifier;
    CancelAuthorization();
    // No code means access was refused. The page is still sent with 200, since the request itself
    // was in order.
    if (code.isEmpty()) {
        const QString reason = query.queryItemValue(u"error_description"_s, QUrl::FullyDecoded);
        Answer(socket, 200, _("Ordanix was not given access. You can close this page."));
        Q_EMIT AuthorizationFailed(reason.isEmpty() ? _("Facebook did not give access.") : reason);
        return;
    }
    Answer(socket, 200, _("Ordanix is signed in to Facebook. You can close this page."));
    FExchanging = true;
    // A thread that has finished stays joinable until joined, and assigning to a joinable
    // std::thread terminates the program.
    if (FWorker.joinable())
        FWorker.join();
    // The settings and texts are captured by value, so the worker does not read members that the
    // GUI thread may change meanwhile.
    FWorker = std::thread([this, settings = FSettings, code, redirectUri, verifier] {
        const FacebookOutcome outcome = RunFacebookTransfer(
            [&] { return ExchangeFacebookCode(settings, code, redirectUri, verifier, &FCancel); });
        // Delivered in the GUI thread; the client joins this thread before it goes, and a
        // call still queued then is dropped with it.
        QMetaObject::invokeMethod(
            this, [this, outcome] { Exchanged(outcome.Value, outcome.Error); },
            Qt::QueuedConnection);
    });
}

void FacebookClient::Exchanged(const QString& token, const QString& error)
{
    // Reset before either signal, so that slots find Authorizing() false.
    FExchanging = false;
    if (token.isEmpty()) {
        Q_EMIT AuthorizationFailed(error.isEmpty() ? _("Facebook did not give access.") : error);
        return;
    }
    // Stored before the signal, so that a slot can save TokensText() at once.
    FToken = token;
    Q_EMIT TokensReceived();
}

} // namespace ox::net
