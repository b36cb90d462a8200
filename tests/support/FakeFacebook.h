#pragma once

// A stand-in of Facebook on 127.0.0.1 for tests: its sign-in page, token exchange, "/me" and
// photo endpoints over HTTPS with a certificate of the test CA, and a browser that plays the
// user signing in. Every request is checked as the service checks it (application id and
// secret, the code given out, the PKCE verifier, the token) and recorded.
//
//     FakeFacebook facebook;
//     FacebookClient client(facebook.Settings());
//     client.StartAuthorization([&](const QUrl& url) { return facebook.OpenBrowser(url); });
//     ... run the event loop until TokensReceived ...

#include "platform/net/Facebook.h"
#include "tests/support/LocalHttpServer.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <mutex>
#include <thread>
#include <vector>

class FakeFacebook
{
public:
    FakeFacebook();
    ~FakeFacebook();
    FakeFacebook(const FakeFacebook&) = delete;
    FakeFacebook& operator=(const FakeFacebook&) = delete;

    // The addresses of this stand-in, its application id and secret, the test CA.
    [[nodiscard]] ox::net::FacebookSettings Settings() const;

    // What the user does on the sign-in page.
    enum class TUser
    {
        SignsIn,
        Refuses,
        AnswersAnotherSignIn, // the browser comes back with a state of its own
    };
    TUser User = TUser::SignsIn;
    // Whether "/me" accepts the token it gave out (false: the token has expired).
    bool AcceptsToken = true;

    // The browser: checks the sign-in address the program opened and, on a thread of its own
    // as a browser is another program, comes back to the program's redirect address. Returns
    // false for an address that is not this stand-in's sign-in page.
    bool OpenBrowser(const QUrl& address);
    // Waits for the browser to finish; the status and page the program answered it with.
    void WaitForBrowser();
    [[nodiscard]] int BrowserStatus() const;
    [[nodiscard]] QString BrowserPage() const;

    struct TPhoto
    {
        QByteArray Picture;
        QString FileName;
        QString Message;
    };
    [[nodiscard]] std::vector<TPhoto> Photos() const;
    [[nodiscard]] int SignIns() const;
    [[nodiscard]] int TokenExchanges() const;
    [[nodiscard]] int MeRequests() const;
    // The token this stand-in gives out.
    static QString IssuedToken();

private:
    void Routes();

    LocalHttpServer FServer { LocalHttpServer::TTls::TestCa };
    mutable std::mutex FLock;
    std::thread FBrowser;
    QString FRedirectUri;
    QString FChallenge;
    QString FCode;
    int FBrowserStatus = 0;
    QString FBrowserPage;
    std::vector<TPhoto> FPhotos;
    int FSignIns = 0;
    int FTokenExchanges = 0;
    int FMeRequests = 0;
};
