/*
 * Sends short texts to one of two web translation services and turns the answer into plain text.
 * Each translate routine copies the shared settings, builds a GET address from percent-encoded
 * values, fetches it through Download and parses the answer, as XML for one service and as JSON
 * for the other. Download also strips the application id or access key from error messages before
 * they reach the caller. The settings are shared by the whole process behind a mutex held just
 * long enough to copy them, so a running request does not block a change of settings.
 */
#include "source/symbols/UTranslator.h"

#include "platform/i18n/Gettext.h"
#include "source/foundation/UDelphi.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QXmlStreamReader>

namespace {

QMutex SettingsMutex;
// Hands out the one shared object without locking, so the caller must already hold SettingsMutex
// and must not use the reference after releasing it.
TTranslatorSettings& Settings()
{
    static TTranslatorSettings settings;
    return settings;
}

// Download errors carry the address they failed on; the address holds the application id or
// the access key, which must not reach a message box or a log.
QString Masked(QString message, const QStringList& secrets)
{
    for (const QString& secret : secrets)
        if (!secret.isEmpty()) {
            // The address holds the secret in encoded form, but a message may quote it decoded, so
            // both spellings are replaced.
            message.replace(UrlEncodeText(secret), QStringLiteral("***"));
            message.replace(secret, QStringLiteral("***"));
        }
    return message;
}

QString Download(const QString& url, const QStringList& secrets, const TTransferOptions& options)
{
    TTransferOptions secured = options;
    // The flag is only ever raised here: without a non-empty secret, as for MyMemory without a
    // key, it stays as the caller set it.
    for (const QString& secret : secrets)
        if (!secret.isEmpty())
            secured.CarriesSecret = true;
    try {
        return DownloadToString(url, TStreamEncoding::Utf8, secured);
    } catch (const ox::net::ENetCancelled&) {
        throw;
    } catch (const ox::net::EHttpStatusError& e) {
        // A new exception of the same type keeps the status for the caller, while the original
        // text is dropped.
        throw ox::net::EHttpStatusError(e.Status(), Masked(e.Message(), secrets));
    } catch (const ox::net::ENetError& e) {
        throw ox::net::ENetError(e.Kind(), Masked(e.Message(), secrets));
    } catch (const Exception& e) {
        throw Exception(Masked(e.Message(), secrets));
    }
}

QString WithoutTrailingSlash(QString url)
{
    while (url.endsWith(u'/'))
        url.chop(1);
    return url;
}

} // namespace

void SetTranslatorSettings(const TTranslatorSettings& settings)
{
    QMutexLocker lock(&SettingsMutex);
    Settings() = settings;
}

TTranslatorSettings TranslatorSettings()
{
    QMutexLocker lock(&SettingsMutex);
    return Settings();
}

QString UrlEncodeText(const QString& Text)
{
    static const char Hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = Text.toUtf8();
    QString result;
    result.reserve(utf8.size() * 3);
    for (const char ch : utf8) {
        // char may be signed, so the byte is made unsigned before it indexes Hex. U+00E9 is C3 A9
        // in UTF-8 and becomes "%C3%A9".
        const auto b = quint8(ch);
        if (b == ' ')
            result.append(u'+');
        else if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9'))
            result.append(QChar(b));
        else {
            result.append(u'%');
            result.append(QChar(Hex[b >> 4]));
            result.append(QChar(Hex[b & 0x0F]));
        }
    }
    return result;
}

QString HtmlEntityDecode(const QString& Text)
{
    static const std::pair<const char16_t*, const char16_t*> Entities[] = {
        { u"&#39;", u"'" },
        { u"&quot;", u"\"" },
        { u"&amp;", u"&" },
        { u"&lt;", u"<" },
        { u"&gt;", u">" },
        { u"&OElig;", u"\u0152" },
        { u"&oelig;", u"\u0153" },
        { u"&Scaron;", u"\u0160" },
        { u"&Yuml;", u"\u0178" },
        { u"&circ;", u"^" },
        { u"&tilde;", u"\u02DC" },
        { u"&euro;", u"\u20AC" },
    };
    QString result = Text;
    for (const auto& [entity, replacement] : Entities)
        result.replace(QString::fromUtf16(entity), QString::fromUtf16(replacement));
    return result;
}

bool TranslateTextMicrosoft(const QString& Text, const QString& FromLanguage,
    const QString& ToLanguage, QString& Translation, const TTransferOptions& options)
{
    Translation.clear();
    const TTranslatorSettings settings = TranslatorSettings();
    // The language codes are encoded as well: a two-letter code stays as it is, anything else
    // cannot add parameters of its own to the request.
    const QString url = WithoutTrailingSlash(settings.MicrosoftUrl)
        + QStringLiteral("/v2/Http.svc/Translate?")
        + QStringLiteral("appId=%1&text=%2&from=%3&to=%4")
              .arg(UrlEncodeText(settings.MicrosoftAppId), UrlEncodeText(Text),
                  UrlEncodeText(FromLanguage), UrlEncodeText(ToLanguage));
    const QString answer = Download(url, { settings.MicrosoftAppId }, options);

    QXmlStreamReader xml(answer);
    bool hasRoot = false;
    QString content;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            hasRoot = true;
            break;
        case QXmlStreamReader::Characters:
            content += xml.text();
            break;
        default:
            break;
        }
    }
    // The reader also stops at a syntax error, so this check comes before any text collected so
    // far reaches Translation.
    if (xml.hasError())
        throw Exception(Delphi::Format(_("Error in Xml Data %s"), { xml.errorString() }));
    bool result = false;
    if (hasRoot) {
        Translation = content;
        result = true;
    }
    // The reader has already resolved the XML layer. This step handles entities that belong to the
    // text itself: "&amp;quot;" in the answer arrives here as "&quot;" and ends as a quotation
    // mark.
    Translation = HtmlEntityDecode(Translation);
    return result;
}

bool TranslateTextMyMemory(const QString& Text, const QString& FromLanguage,
    const QString& ToLanguage, QString& Translation, const TTransferOptions& options)
{
    Translation.clear();
    const TTranslatorSettings settings = TranslatorSettings();
    const QString langPair = FromLanguage + u'|' + ToLanguage;
    // All values go into a single arg call, which fills the markers in one pass. With chained
    // calls an encoded "&", which is "%26", could be taken for a marker.
    QString url = WithoutTrailingSlash(settings.MyMemoryUrl) + QStringLiteral("/get?")
        + QStringLiteral("q=%1&langpair=%2&de=%3")
              .arg(UrlEncodeText(Text), UrlEncodeText(langPair),
                  UrlEncodeText(settings.MyMemoryContact));
    if (!settings.MyMemoryKey.isEmpty())
        url += QStringLiteral("&key=") + UrlEncodeText(settings.MyMemoryKey);
    const QString answer = Download(url, { settings.MyMemoryKey }, options);

    bool result = false;
    QJsonParseError error {};
    const QJsonDocument json = QJsonDocument::fromJson(answer.toUtf8(), &error);
    const QJsonValue status
        = json.isObject() ? json.object().value(QStringLiteral("responseStatus")) : QJsonValue();
    // The status must be a JSON number. A status sent as a string, or an answer that is not JSON,
    // takes the else branch and hands the raw answer to the caller.
    if (error.error == QJsonParseError::NoError && status.isDouble()
        && status.toDouble() == 200.0) {
        const QJsonValue data = json.object().value(QStringLiteral("responseData"));
        if (data.isObject()) {
            Translation = data.toObject().value(QStringLiteral("translatedText")).toString();
            result = true;
        }
    } else
        Translation = answer;
    Translation = HtmlEntityDecode(Translation);
    return result;
}
