#pragma once

// Translation of every text the program shows to the user.
//
// Every user text goes through _(), written with its English text as the message id:
//
//     #include "platform/i18n/Gettext.h"
//
//     button->setText(_("Cancel"));
//     ShowMessageDlg(Format(_("Could not open %s"), {fileName}), ...);   // translate, then fill in
//
// - _() looks the text up in the "default" domain of the current language and returns the
//   translation, or the text itself (UTF-8) when there is none. It never throws and may be
//   called from any thread; before any language is chosen it returns the English text.
// - Texts kept in tables and translated later are marked with N_("...") (returns its
//   argument unchanged), so that the extraction tools still find them; translate them where
//   they are shown with _(QString) or _(const char*).
// - Other domains: DGettext("languages", "Dutch") for language names, DGettext("semionames",
//   storedFileName) for semio names. Names stored untranslated (categories, symbol sets,
//   category groups) are shown through _(QString).
// - Catalogues are GNU .mo files under <locale dir>/<lang>/LC_MESSAGES/<domain>.mo, read by
//   our own reader (the C runtime's gettext ignores LANGUAGE under the C locale). The locale
//   dir is $ORDANIX_RESOURCES/locale when that variable is set, else resources/locale beside
//   the executable; SetLocaleDirectory overrides it.
// - UseLanguage("nl") switches the language for every domain; a code with a region
//   ("pt_BR") falls back to the bare language ("pt") for catalogues it lacks. An empty code
//   means "en". English reads its own catalogue too, which corrects English texts whose message
//   ids stay as they are (what is stored or compared keeps the id); every other text shows its
//   id. Switching right-to-left layout is a separate step (platform/i18n/BiDi.h).

#include <QString>
#include <QStringList>

// The translation function of the program's own texts.
[[nodiscard]] QString _(const char* msgid);
[[nodiscard]] QString _(const QString& msgid);

// Marks a text for translation without translating it.
constexpr const char* N_(const char* msgid) noexcept
{
    return msgid;
}

// Translation in a named domain ("default", "semionames", "languages", ...).
[[nodiscard]] QString DGettext(const char* domain, const char* msgid);
[[nodiscard]] QString DGettext(const char* domain, const QString& msgid);

// Fills the "%s" places of a translated text in order, for the platform layers below the
// program's Format; values beyond the places are left out.
[[nodiscard]] QString FillPlaces(QString text, const QStringList& values);

// Switches every domain to the catalogues of Code ("nl", "pt_BR", "en"). Missing
// catalogues are not an error: their texts stay English.
void UseLanguage(const QString& code);

// The code last given to UseLanguage ("en" until then).
[[nodiscard]] QString GetCurrentLanguage();

// The folder that holds one sub-folder per language; changing it reloads the catalogues.
void SetLocaleDirectory(const QString& path);
[[nodiscard]] QString GetLocaleDirectory();

// The language codes that have a catalogue of Domain in the locale folder, sorted as written
// ("nl", "pt", "pt_BR"). English is listed when it ships a catalogue (the program's does).
[[nodiscard]] QStringList GetInstalledLanguages(const char* domain = "default");
