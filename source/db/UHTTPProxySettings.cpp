#include "source/db/UHTTPProxySettings.h"

#include "platform/i18n/Gettext.h"
#include "source/db/USettingsDBAdmin.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/UUtilsStrings.h"

#include <mutex>

using namespace Qt::StringLiterals;

namespace {

// The proxy as the process's clients see it: a copy taken on the main thread, so that clients
// on other threads never reach the settings or the database.
std::mutex gProxyLock;
ox::net::ProxyConfig gProxy;

// "0" False, any other integer True, "True"/"False" in any case; nullopt for anything else.
std::optional<bool> ReadBooleanText(const QString& text)
{
    int value = 0;
    if (Delphi::TryStrToInt(text, value))
        return value != 0;
    if (text.compare(u"True"_s, Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(u"False"_s, Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

void TakeProxySnapshot()
{
    const TIdProxyConnectionInfoEx& info = SettingsAdminInstance().GetProxyConnectionInfo();
    ox::net::ProxyConfig config;
    config.Enabled = !info.ProxyServer().isEmpty();
    config.Host = info.ProxyServer();
    config.Port = info.ProxyPort();
    config.UserName = info.Username();
    config.Password = info.Password();
    std::lock_guard lock(gProxyLock);
    gProxy = config;
}

} // namespace

QString TIdProxyConnectionInfoEx::AsString() const
{
    const QString joined = QStringList { FPassword, QString::number(FProxyPort), FProxyServer,
        FUsername, FBasicAuthentication ? u"-1"_s : u"0"_s }
                               .join(u'\t');
    return QString::fromLatin1(EncodeSixBitText(Delphi::ToWindows1252(joined)));
}

void TIdProxyConnectionInfoEx::SetAsString(const QString& value)
{
    if (value.isEmpty())
        return;
    const QString text = Delphi::FromWindows1252(DecodeSixBitText(value.toLatin1()));
    const QStringList pieces = text.split(u'\t');
    if (pieces.size() < 5)
        return;
    FPassword = pieces[0];
    int port = 0;
    if (Delphi::TryStrToInt(pieces[1], port))
        FProxyPort = port;
    FProxyServer = pieces[2];
    FUsername = pieces[3];
    if (const auto flag = ReadBooleanText(pieces[4]))
        FBasicAuthentication = *flag;
}

EProxyInformationRequired::EProxyInformationRequired()
    : Exception(_("Proxy information is required. Please enter your proxy information in the "
                  "Administrator Settings."))
{ }

void InstallProxySettingsHook()
{
    TakeProxySnapshot();
    ox::net::SetProxyProvider([] {
        std::lock_guard lock(gProxyLock);
        return gProxy;
    });
}

std::unique_ptr<TProxiedHTTP> CreateProxiedHTTP()
{
    InstallProxySettingsHook();
    return std::make_unique<TProxiedHTTP>();
}

TProxiedHTTP::TProxiedHTTP() = default;
TProxiedHTTP::~TProxiedHTTP() = default;

template <typename F> auto TProxiedHTTP::Run(F&& request) -> decltype(request())
{
    try {
        return request();
    } catch (const ox::net::EHttpStatusError& e) {
        // 407: the proxy wants credentials. Without stored ones the administrator must enter
        // them; with them the proxy refused them, and its answer stands.
        if (e.Status() == 407 && FClient.Options().UseProxy) {
            QString user;
            QString password;
            SettingsAdminInstance().ProxyAuthorization(TProxyAuthScheme::Basic, user, password);
        }
        throw;
    }
}

void TProxiedHTTP::Get(const QString& url, const ox::net::BodySink& sink)
{
    Run([&] { FClient.Get(url, sink); });
}

QByteArray TProxiedHTTP::Get(const QString& url)
{
    return Run([&] { return FClient.Get(url); });
}

QByteArray TProxiedHTTP::Post(
    const QString& url, const QByteArray& body, const QByteArray& contentType)
{
    return Run([&] { return FClient.Post(url, body, contentType); });
}

QByteArray TProxiedHTTP::PostMultipart(
    const QString& url, const std::vector<ox::net::MultipartPart>& parts)
{
    return Run([&] { return FClient.PostMultipart(url, parts); });
}
