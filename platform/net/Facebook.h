#pragma once

// Posting a picture to Facebook: the part of a social-network component the print preview
// needs, on the program's HTTP client.
//
// - Signing in happens in the user's own web browser (OAuth 2 authorisation code with PKCE):
//   StartAuthorization opens the sign-in page; Facebook sends the browser back to a listener of
//   this program on 127.0.0.1 (a free port, only while signing in), which takes the code once,
//   checks the state sent with it and exchanges the code for an access token. The program
//   never sees the user's password.
// - Every address is a setting (FacebookSettings); requests that carry the app secret or a
//   token go over https only (the HTTP client refuses them otherwise).
// - The token text (TokensText) is a secret: the caller keeps it sealed (SecretBox.h) and
//   never logs or shows it.
//
// FacebookClient lives in the GUI thread (its listener answers there). TestToken and PostImage
// are blocking transfers: call them from a worker thread.

#include "platform/base/UException.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class QTcpServer;
class QTcpSocket;
class QTimer;

namespace ox::net {

struct FacebookSettings
{
    QString AuthorizeUrl = QStringLiteral("https://www.facebook.com/v19.0/dialog/oauth");
    QString TokenUrl = QStringLiteral("https://graph.facebook.com/v19.0/oauth/access_token");
    QString GraphUrl = QStringLiteral("https://graph.facebook.com/v19.0");
    // The application's id and secret: configuration of the deployment. Without an id the
    // program cannot post.
    QString ClientId;
    QString ClientSecret;
    QString Scope = QStringLiteral("public_profile,publish_actions");
    // An extra trusted certificate file (tests, private servers).
    QString CaFile;
    // How long the listener waits for the browser to come back.
    int SignInTimeoutMs = 10 * 60 * 1000;

    [[nodiscard]] bool CanPost() const { return !ClientId.isEmpty(); }
};

// An answer of Facebook that reports an error, with Facebook's message as plain text.
class EFacebookError : public Exception
{
public:
    using Exception::Exception;
};

// Whether the service accepts the token; name receives the user's name. Raises ENetError when
// the service cannot be reached.
[[nodiscard]] bool TestFacebookToken(const FacebookSettings& settings, const QString& token,
    QString& name, const std::atomic<bool>* cancel = nullptr);

// Posts the picture file (JPEG) as a photo of the signed-in user with the description;
// returns the photo's id. Raises EFacebookError with the service's message, or ENetError.
[[nodiscard]] QString PostFacebookImage(const FacebookSettings& settings, const QString& token,
    const QString& fileName, const QString& description, const std::atomic<bool>* cancel = nullptr);

// Exchanges an authorisation code for an access token (the token endpoint's answer holds
// "access_token"). Raises EFacebookError or ENetError.
[[nodiscard]] QString ExchangeFacebookCode(const FacebookSettings& settings, const QString& code,
    const QString& redirectUri, const QString& verifier, const std::atomic<bool>* cancel = nullptr);

// What a transfer run away from the GUI thread gave: its value, or the message of the error it
// raised (then the value is empty).
struct FacebookOutcome
{
    QString Value;
    QString Error;
};
[[nodiscard]] FacebookOutcome RunFacebookTransfer(const std::function<QString()>& transfer);

class FacebookClient : public QObject
{
    Q_OBJECT
public:
    // Opens a sign-in page in the user's browser; false when none could be opened.
    using BrowserOpener = std::function<bool(const QUrl& address)>;

    explicit FacebookClient(FacebookSettings settings, QObject* parent = nullptr);
    ~FacebookClient() override;

    [[nodiscard]] const FacebookSettings& Settings() const { return FSettings; }
    [[nodiscard]] const QString& Token() const { return FToken; }

    // The token as text to keep between runs, and reading it back (false, and no token, for a
    // text that holds none).
    [[nodiscard]] QString TokensText() const;
    bool SetTokensText(const QString& text);

    // Starts signing in: listens on 127.0.0.1 and opens the sign-in page. False (and no
    // listener) when the browser could not be opened. TokensReceived or AuthorizationFailed
    // follow.
    bool StartAuthorization(const BrowserOpener& openBrowser);
    [[nodiscard]] bool Authorizing() const;
    void CancelAuthorization();
    // The address Facebook sends the browser back to, while signing in.
    [[nodiscard]] const QString& RedirectUri() const { return FRedirectUri; }

Q_SIGNALS:
    void TokensReceived();
    void AuthorizationFailed(const QString& message);

private:
    void Connection();
    void Request(QTcpSocket* socket);
    void Answer(QTcpSocket* socket, int status, const QString& text);
    void Exchanged(const QString& token, const QString& error);

    FacebookSettings FSettings;
    QString FToken;
    std::unique_ptr<QTcpServer> FListener;
    QTimer* FTimeout;
    QString FState;
    QString FVerifier;
    QString FRedirectUri;
    bool FExchanging = false;
    std::atomic<bool> FCancel { false };
    std::thread FWorker;
};

} // namespace ox::net
