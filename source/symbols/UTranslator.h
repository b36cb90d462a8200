#pragma once

// Machine translation of short texts (semio names, search words) through two public web
// services: Microsoft Translator (version 2 interface, answers XML) and MyMemory (answers
// JSON).
//
// Both routines block the calling thread until the answer has arrived. They report a failed
// translation through their result, with the text to show the user in Translation; transport
// errors of the download (connection, HTTP status, time-out) are raised as the internet
// helpers raise them, with the service key removed from the message. The key and the
// application id are never logged.
//
// Languages are the services' two-letter codes (callers pass the first two letters of their
// gettext language codes).

#include "source/online/UUtilsInternet.h"

#include <QString>

// Where the services are and the values the program sends them. The settings replace the
// defaults at start-up (SetTranslatorSettings); tests point the addresses at a local server.
struct TTranslatorSettings
{
    QString MicrosoftUrl = QStringLiteral("https://api.microsofttranslator.com");
    QString MicrosoftAppId = QStringLiteral("B4E07F2A91C3D58E60A7F1B29D4C83E5A0F7162B");
    QString MyMemoryUrl = QStringLiteral("https://api.mymemory.translated.net");
    // The contact address MyMemory asks its callers to give.
    QString MyMemoryContact = QStringLiteral("info@ordanix.org");
    // MyMemory access key; sent as "key" only when not empty.
    QString MyMemoryKey;
};
void SetTranslatorSettings(const TTranslatorSettings& settings);
[[nodiscard]] TTranslatorSettings TranslatorSettings();

// The text for a query parameter: ' ' -> '+', A-Z a-z 0-9 stay, every other character as its
// UTF-8 bytes, each "%XX" with upper-case hex digits.
[[nodiscard]] QString UrlEncodeText(const QString& Text);

// Replaces, in this order and each everywhere: &#39; &quot; &amp; &lt; &gt; &OElig; &oelig;
// &Scaron; &Yuml; &circ; ('^') &tilde; (U+02DC) &euro;.
[[nodiscard]] QString HtmlEntityDecode(const QString& Text);

// GET <MicrosoftUrl>/v2/Http.svc/Translate?appId=..&text=..&from=..&to=..; the text content of
// the answer's XML document. False (Translation empty) when the document has no root element.
// An answer that is not XML raises Exception "Error in Xml Data %s".
bool TranslateTextMicrosoft(const QString& Text, const QString& FromLanguage,
    const QString& ToLanguage, QString& Translation, const TTransferOptions& options = {});

// GET <MyMemoryUrl>/get?q=..&langpair=From|To&de=<contact>. True with "translatedText" of
// "responseData" when "responseStatus" is 200; false with Translation empty when status 200
// comes without "responseData"; false with the whole answer as Translation otherwise.
bool TranslateTextMyMemory(const QString& Text, const QString& FromLanguage,
    const QString& ToLanguage, QString& Translation, const TTransferOptions& options = {});
