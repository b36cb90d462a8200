#pragma once

// The proxy the administrator entered, and the factory of every HTTP client of the program.
//
// The five proxy values (password, port, server, user name, basic-authentication flag) are kept
// as one text in the administrator settings: joined by tabs, converted to Windows-1252 and put
// through the six-bit codec. CreateProxiedHTTP makes a client that goes through that proxy; the
// client answers the proxy's Basic or Digest challenge with the stored credentials. A proxy
// that asks for credentials when none are stored gives the message of EProxyInformationRequired.

#include "platform/net/HttpClient.h"
#include "platform/base/UException.h"

#include <QString>

#include <memory>

class TIdProxyConnectionInfoEx
{
public:
    [[nodiscard]] const QString& Password() const { return FPassword; }
    void SetPassword(const QString& v) { FPassword = v; }
    [[nodiscard]] int ProxyPort() const { return FProxyPort; }
    void SetProxyPort(int v) { FProxyPort = v; }
    [[nodiscard]] const QString& ProxyServer() const { return FProxyServer; }
    void SetProxyServer(const QString& v) { FProxyServer = v; }
    [[nodiscard]] const QString& Username() const { return FUsername; }
    void SetUsername(const QString& v) { FUsername = v; }
    [[nodiscard]] bool BasicAuthentication() const { return FBasicAuthentication; }
    void SetBasicAuthentication(bool v) { FBasicAuthentication = v; }

    // The stored text form.
    [[nodiscard]] QString AsString() const;
    // A text that does not decode into five fields changes nothing; a port that is no integer
    // and a flag that is no Boolean text keep their values.
    void SetAsString(const QString& value);

private:
    QString FPassword;
    int FProxyPort = 0;
    QString FProxyServer;
    QString FUsername;
    bool FBasicAuthentication = false;
};

// Authentication schemes a proxy may offer.
enum class TProxyAuthScheme
{
    None,
    NTLM,
    Basic,
    Digest
};

// "Proxy information is required. Please enter your proxy information in the Administrator
// Settings." (translated).
class EProxyInformationRequired : public Exception
{
public:
    EProxyInformationRequired();
};

// A client wired to the administrator's proxy: requests go through it, and a proxy that refuses
// the request for missing credentials raises EProxyInformationRequired.
class TProxiedHTTP
{
public:
    TProxiedHTTP();
    ~TProxiedHTTP();
    TProxiedHTTP(const TProxiedHTTP&) = delete;
    TProxiedHTTP& operator=(const TProxiedHTTP&) = delete;

    [[nodiscard]] ox::net::HttpClient& Client() { return FClient; }
    [[nodiscard]] ox::net::TransferOptions& Options() { return FClient.Options(); }

    void Get(const QString& url, const ox::net::BodySink& sink);
    [[nodiscard]] QByteArray Get(const QString& url);
    [[nodiscard]] QByteArray Post(
        const QString& url, const QByteArray& body, const QByteArray& contentType);
    [[nodiscard]] QByteArray PostMultipart(
        const QString& url, const std::vector<ox::net::MultipartPart>& parts);

private:
    template <typename F> auto Run(F&& request) -> decltype(request());

    ox::net::HttpClient FClient;
};

// A new client; the caller owns it. Installs the process-wide proxy hook on first use.
[[nodiscard]] std::unique_ptr<TProxiedHTTP> CreateProxiedHTTP();

// Makes every HTTP client of the process ask the administrator settings for the proxy.
void InstallProxySettingsHook();
