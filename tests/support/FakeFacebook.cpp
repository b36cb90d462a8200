/*
 * Plays both sides of an OAuth sign-in with PKCE: a server whose handlers check calls against
 * stored state, and a browser thread that follows the redirect back to the program. OpenBrowser
 * stores the redirect address, the challenge and a fresh code; the token route compares the
 * exchange with those three and uses up the code, after which "/me" and the photo route ask for
 * the fixed token. FLock guards this state, the counters and the recorded photos, because server
 * threads, the browser thread and the test all reach them. User and AcceptsToken have no such
 * guard when a test sets them, so set them before the step they steer.
 */
#include "tests/support/FakeFacebook.h"

#include "platform/net/HttpClient.h"

#include <QCryptographicHash>
#include <QUrlQuery>

namespace {

using namespace Qt::StringLiterals;

const QString ClientId = u"123456789012345"_s;
const QString ClientSecret = u"0123456789abcdef0123456789abcdef"_s;

std::string Json(const QString& text)
{
    return text.toStdString();
}

// The message goes into the JSON text as it is, so it must hold no quotes or backslashes.
void Refuse(httplib::Response& res, const QString& message)
{
    res.status = 400;
    res.set_content(
        Json(u"{\"error\":{\"message\":\"%1\",\"type\":\"OAuthException\"}}"_s.arg(message)),
        "application/json");
}

// A missing parameter gives a null string, which Qt compares equal to an empty one, so the routes
// can compare it like any other value.
QString Param(const httplib::Request& req, const char* name)
{
    return req.has_param(name) ? QString::fromStdString(req.get_param_value(name)) : QString();
}

} // namespace

FakeFacebook::FakeFacebook()
{
    // The handlers go in before Start, so the first request already finds them.
    Routes();
    FServer.Start();
}

FakeFacebook::~FakeFacebook()
{
    // The thread writes its result through this object, so it has to end first. Destroying a
    // std::thread that is still joinable would also terminate the process.
    if (FBrowser.joinable())
        FBrowser.join();
}

QString FakeFacebook::IssuedToken()
{
    return u"EAAB-test-token-42"_s;
}

ox::net::FacebookSettings FakeFacebook::Settings() const
{
    // GraphUrl is a base: the routes answer below it, at "/graph/me" and "/graph/me/photos".
    // AuthorizeUrl has no route, since OpenBrowser compares addresses with it instead of fetching
    // the page.
    ox::net::FacebookSettings settings;
    settings.AuthorizeUrl = FServer.Url(u"/dialog/oauth"_s);
    settings.TokenUrl = FServer.Url(u"/oauth/access_token"_s);
    settings.GraphUrl = FServer.Url(u"/graph"_s);
    settings.ClientId = ClientId;
    settings.ClientSecret = ClientSecret;
    settings.CaFile = LocalHttpServer::TestCaFile();
    return settings;
}

void FakeFacebook::Routes()
{
    httplib::Server& http = FServer.Http();
    http.Get("/oauth/access_token", [this](const httplib::Request& req, httplib::Response& res) {
        const std::lock_guard lock(FLock);
        // Counted before the checks, so refused exchanges are included.
        ++FTokenExchanges;
        const QByteArray verifier = Param(req, "code_verifier").toLatin1();
        // The S256 rule of PKCE: the challenge is the SHA-256 of the verifier in URL-style Base64
        // without padding. The 32 bytes give 43 characters; with the trailing "=" kept there would
        // be 44 and no challenge would match.
        const QString challenge = QString::fromLatin1(
            QCryptographicHash::hash(verifier, QCryptographicHash::Sha256)
                .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
        // The test for an empty FCode matters before a sign-in and after an exchange: a request
        // without a code would otherwise compare equal to the empty FCode.
        if (Param(req, "client_id") != ClientId || Param(req, "client_secret") != ClientSecret
            || Param(req, "redirect_uri") != FRedirectUri || FCode.isEmpty()
            || Param(req, "code") != FCode || challenge != FChallenge) {
            Refuse(res, u"Invalid verification code format."_s);
            return;
        }
        FCode.clear(); // a code is exchanged once
        res.set_content(Json(u"{\"access_token\":\"%1\",\"token_type\":\"bearer\","
                             "\"expires_in\":5183944}"_s.arg(IssuedToken())),
            "application/json");
    });
    http.Get("/graph/me", [this](const httplib::Request& req, httplib::Response& res) {
        const std::lock_guard lock(FLock);
        ++FMeRequests;
        // AcceptsToken counts for this route alone; the photo route goes on taking the token when
        // it is false.
        if (!AcceptsToken || Param(req, "access_token") != IssuedToken()) {
            Refuse(res, u"Error validating access token."_s);
            return;
        }
        res.set_content(R"({"id":"1001","name":"Test Teacher"})", "application/json");
    });
    http.Post("/graph/me/photos", [this](const httplib::Request& req, httplib::Response& res) {
        const std::lock_guard lock(FLock);
        // An absent field yields empty content, so a missing token or picture fails the same
        // checks as an empty one.
        const auto field = [&](const char* name) {
            return req.has_file(name) ? req.get_file_value(name) : httplib::MultipartFormData {};
        };
        if (!req.is_multipart_form_data()
            || QString::fromStdString(field("access_token").content) != IssuedToken()) {
            Refuse(res, u"An active access token must be used."_s);
            return;
        }
        const httplib::MultipartFormData source = field("source");
        if (source.content.empty()) {
            Refuse(res, u"Requires upload file."_s);
            return;
        }
        // Stored before the answer is built, so ids start at 1: the first photo gets id "1" and
        // post_id "1001_1".
        FPhotos.push_back(
            { QByteArray::fromStdString(source.content), QString::fromStdString(source.filename),
                QString::fromStdString(field("message").content) });
        res.set_content(Json(u"{\"id\":\"%1\",\"post_id\":\"1001_%1\"}"_s.arg(FPhotos.size())),
            "application/json");
    });
}

// True means that the browser thread was started, not that the program answered it well;
// BrowserStatus tells that after WaitForBrowser.
bool FakeFacebook::OpenBrowser(const QUrl& address)
{
    const QUrl page(Settings().AuthorizeUrl);
    if (address.scheme() != page.scheme() || address.host() != page.host()
        || address.port() != page.port() || address.path() != page.path())
        return false;
    const QUrlQuery query(address);
    QString state;
    QString code;
    {
        const std::lock_guard lock(FLock);
        // Counted before the parameters are checked, so a refused address still raises SignIns. It
        // leaves the stored redirect address, challenge and code as they were.
        ++FSignIns;
        if (query.queryItemValue(u"client_id"_s) != ClientId
            || query.queryItemValue(u"response_type"_s) != u"code"
            || query.queryItemValue(u"code_challenge_method"_s) != u"S256")
            return false;
        // Fully decoded, because the token route compares it with a parameter the server has
        // already decoded.
        FRedirectUri = query.queryItemValue(u"redirect_uri"_s, QUrl::FullyDecoded);
        FChallenge = query.queryItemValue(u"code_challenge"_s);
        // The third sign-in gets "code-3". It replaces a code not yet exchanged, which the token
        // route then refuses.
        FCode = u"code-%1"_s.arg(FSignIns);
        state = query.queryItemValue(u"state"_s);
        code = FCode;
    }
    QUrl back(QUrlQuery(address).queryItemValue(u"redirect_uri"_s, QUrl::FullyDecoded));
    QUrlQuery answer;
    switch (User) {
    case TUser::SignsIn:
        answer.addQueryItem(u"code"_s, code);
        answer.addQueryItem(u"state"_s, state);
        break;
    case TUser::Refuses:
        answer.addQueryItem(u"error"_s, u"access_denied"_s);
        answer.addQueryItem(u"error_description"_s, u"Permissions error"_s);
        answer.addQueryItem(u"state"_s, state);
        break;
    // The code is a valid one, so the state alone sets this answer apart from a successful
    // sign-in.
    case TUser::AnswersAnotherSignIn:
        answer.addQueryItem(u"code"_s, code);
        answer.addQueryItem(u"state"_s, u"someone-else"_s);
        break;
    }
    back.setQuery(answer);
    // Assigning to a thread that is still joinable would terminate the process. FLock must not be
    // held here: the old thread takes it to store its result, and the join would wait forever.
    if (FBrowser.joinable())
        FBrowser.join();
    FBrowser = std::thread([this, back] {
        ox::net::HttpClient browser;
        browser.Options().UseProxy = false;
        int status = 0;
        QString pageText;
        // An error status from the program is kept as the result, and other failures become -1; in
        // both cases the page stays empty. An exception leaving the thread function would end the
        // process.
        try {
            pageText = QString::fromUtf8(browser.Get(back.toString(QUrl::FullyEncoded)));
            status = browser.LastStatus();
        } catch (const ox::net::EHttpStatusError& e) {
            status = e.Status();
        } catch (const Exception&) {
            status = -1;
        }
        const std::lock_guard lock(FLock);
        FBrowserStatus = status;
        FBrowserPage = pageText;
    });
    return true;
}

// Call this before reading BrowserStatus or BrowserPage, which otherwise may still give the values
// from before this visit. Without a running browser it returns at once.
void FakeFacebook::WaitForBrowser()
{
    if (FBrowser.joinable())
        FBrowser.join();
}

int FakeFacebook::BrowserStatus() const
{
    const std::lock_guard lock(FLock);
    return FBrowserStatus;
}

QString FakeFacebook::BrowserPage() const
{
    const std::lock_guard lock(FLock);
    return FBrowserPage;
}

std::vector<FakeFacebook::TPhoto> FakeFacebook::Photos() const
{
    const std::lock_guard lock(FLock);
    return FPhotos;
}

int FakeFacebook::SignIns() const
{
    const std::lock_guard lock(FLock);
    return FSignIns;
}

int FakeFacebook::TokenExchanges() const
{
    const std::lock_guard lock(FLock);
    return FTokenExchanges;
}

int FakeFacebook::MeRequests() const
{
    const std::lock_guard lock(FLock);
    return FMeRequests;
}
