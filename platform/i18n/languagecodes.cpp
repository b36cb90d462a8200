/*
 * Gives English names for language codes from a fixed table, lists the installed translation
 * languages for a chooser, and sets the direction the application runs in. For the list, the codes
 * come from GetInstalledLanguages, LanguageCodeToName turns each into English, and DGettext
 * translates that name. For the direction, ApplyLanguageDirection asks IsRightToLeftLanguage,
 * which looks at the forcing flag before the code. That flag is the only state kept here, and
 * setting it moves nothing by itself, so it has to be set before ApplyLanguageDirection is called.
 */
#include "platform/i18n/languagecodes.h"

#include "platform/i18n/BiDi.h"
#include "platform/i18n/Gettext.h"

#include <atomic>
#include <utility>

namespace {

// Atomic, so reading and setting it from different threads needs no lock. It starts false: until
// it is set, the language code alone decides the direction.
std::atomic<bool> ForceRightToLeft { false };

// One row of the table. Both members point to string literals, so the table is a compile-time
// constant and nothing in it is ever freed.
struct TLanguageName
{
    // UTF-16, so that a QStringView can compare it without converting. Regional codes are written
    // in lower case with an underscore; the lookup ignores case, so "pt_BR" finds "pt_br".
    const char16_t* Code;
    // Also the message id in the "languages" domain: respelling a name here loses its translation
    // until the catalogues carry the new spelling. It is read as Latin-1, so keep it to plain
    // characters.
    const char* Name;
};

// ISO 639-1 (without "cu", with the withdrawn "mo") and a few regional variants.
constexpr TLanguageName LanguageNames[] = {
    { u"aa", N_("Afar") },
    { u"ab", N_("Abkhazian") },
    { u"ae", N_("Avestan") },
    { u"af", N_("Afrikaans") },
    { u"ak", N_("Akan") },
    { u"am", N_("Amharic") },
    { u"an", N_("Aragonese") },
    { u"ar", N_("Arabic") },
    { u"as", N_("Assamese") },
    { u"av", N_("Avaric") },
    { u"ay", N_("Aymara") },
    { u"az", N_("Azerbaijani") },
    { u"ba", N_("Bashkir") },
    { u"be", N_("Belarusian") },
    { u"bg", N_("Bulgarian") },
    { u"bh", N_("Bihari") },
    { u"bi", N_("Bislama") },
    { u"bm", N_("Bambara") },
    { u"bn", N_("Bengali") },
    { u"bo", N_("Tibetan") },
    { u"br", N_("Breton") },
    { u"bs", N_("Bosnian") },
    { u"ca", N_("Catalan") },
    { u"ce", N_("Chechen") },
    { u"ch", N_("Chamorro") },
    { u"co", N_("Corsican") },
    { u"cr", N_("Cree") },
    { u"cs", N_("Czech") },
    { u"cv", N_("Chuvash") },
    { u"cy", N_("Welsh") },
    { u"da", N_("Danish") },
    { u"de", N_("German") },
    { u"dv", N_("Divehi") },
    { u"dz", N_("Dzongkha") },
    { u"ee", N_("Ewe") },
    { u"el", N_("Greek") },
    { u"en", N_("English") },
    { u"eo", N_("Esperanto") },
    { u"es", N_("Spanish") },
    { u"et", N_("Estonian") },
    { u"eu", N_("Basque") },
    { u"fa", N_("Persian") },
    { u"ff", N_("Fulah") },
    { u"fi", N_("Finnish") },
    { u"fj", N_("Fijian") },
    { u"fo", N_("Faroese") },
    { u"fr", N_("French") },
    { u"fy", N_("Frisian") },
    { u"ga", N_("Irish") },
    { u"gd", N_("Gaelic") },
    { u"gl", N_("Gallegan") },
    { u"gn", N_("Guarani") },
    { u"gu", N_("Gujarati") },
    { u"gv", N_("Manx") },
    { u"ha", N_("Hausa") },
    { u"he", N_("Hebrew") },
    { u"hi", N_("Hindi") },
    { u"ho", N_("Hiri Motu") },
    { u"hr", N_("Croatian") },
    { u"ht", N_("Haitian") },
    { u"hu", N_("Hungarian") },
    { u"hy", N_("Armenian") },
    { u"hz", N_("Herero") },
    { u"ia", N_("Interlingua") },
    { u"id", N_("Indonesian") },
    { u"ie", N_("Interlingue") },
    { u"ig", N_("Igbo") },
    { u"ii", N_("Sichuan Yi") },
    { u"ik", N_("Inupiaq") },
    { u"io", N_("Ido") },
    { u"is", N_("Icelandic") },
    { u"it", N_("Italian") },
    { u"iu", N_("Inuktitut") },
    { u"ja", N_("Japanese") },
    { u"jv", N_("Javanese") },
    { u"ka", N_("Georgian") },
    { u"kg", N_("Kongo") },
    { u"ki", N_("Kikuyu") },
    { u"kj", N_("Kuanyama") },
    { u"kk", N_("Kazakh") },
    { u"kl", N_("Greenlandic") },
    { u"km", N_("Khmer") },
    { u"kn", N_("Kannada") },
    { u"ko", N_("Korean") },
    { u"kr", N_("Kanuri") },
    { u"ks", N_("Kashmiri") },
    { u"ku", N_("Kurdish") },
    { u"kv", N_("Komi") },
    { u"kw", N_("Cornish") },
    { u"ky", N_("Kirghiz") },
    { u"la", N_("Latin") },
    { u"lb", N_("Luxembourgish") },
    { u"lg", N_("Ganda") },
    { u"li", N_("Limburgan") },
    { u"ln", N_("Lingala") },
    { u"lo", N_("Lao") },
    { u"lt", N_("Lithuanian") },
    { u"lu", N_("Luba-Katanga") },
    { u"lv", N_("Latvian") },
    { u"mg", N_("Malagasy") },
    { u"mh", N_("Marshallese") },
    { u"mi", N_("Maori") },
    { u"mk", N_("Macedonian") },
    { u"ml", N_("Malayalam") },
    { u"mn", N_("Mongolian") },
    { u"mo", N_("Moldavian") },
    { u"mr", N_("Marathi") },
    { u"ms", N_("Malay") },
    { u"mt", N_("Maltese") },
    { u"my", N_("Burmese") },
    { u"na", N_("Nauru") },
    { u"nb", N_("Norwegian Bokmaal") },
    { u"nd", N_("Ndebele, North") },
    { u"ne", N_("Nepali") },
    { u"ng", N_("Ndonga") },
    { u"nl", N_("Dutch") },
    { u"nn", N_("Norwegian Nynorsk") },
    { u"no", N_("Norwegian") },
    { u"nr", N_("Ndebele, South") },
    { u"nv", N_("Navajo") },
    { u"ny", N_("Chichewa") },
    { u"oc", N_("Occitan (post 1500)") },
    { u"oj", N_("Ojibwa") },
    { u"om", N_("Oromo") },
    { u"or", N_("Oriya") },
    { u"os", N_("Ossetian") },
    { u"pa", N_("Panjabi") },
    { u"pi", N_("Pali") },
    { u"pl", N_("Polish") },
    { u"ps", N_("Pushto") },
    { u"pt", N_("Portuguese") },
    { u"qu", N_("Quechua") },
    { u"rm", N_("Raeto-Romance") },
    { u"rn", N_("Rundi") },
    { u"ro", N_("Romanian") },
    { u"ru", N_("Russian") },
    { u"rw", N_("Kinyarwanda") },
    { u"sa", N_("Sanskrit") },
    { u"sc", N_("Sardinian") },
    { u"sd", N_("Sindhi") },
    { u"se", N_("Northern Sami") },
    { u"sg", N_("Sango") },
    { u"si", N_("Sinhalese") },
    { u"sk", N_("Slovak") },
    { u"sl", N_("Slovenian") },
    { u"sm", N_("Samoan") },
    { u"sn", N_("Shona") },
    { u"so", N_("Somali") },
    { u"sq", N_("Albanian") },
    { u"sr", N_("Serbian") },
    { u"ss", N_("Swati") },
    { u"st", N_("Sotho, Southern") },
    { u"su", N_("Sundanese") },
    { u"sv", N_("Swedish") },
    { u"sw", N_("Swahili") },
    { u"ta", N_("Tamil") },
    { u"te", N_("Telugu") },
    { u"tg", N_("Tajik") },
    { u"th", N_("Thai") },
    { u"ti", N_("Tigrinya") },
    { u"tk", N_("Turkmen") },
    { u"tl", N_("Tagalog") },
    { u"tn", N_("Tswana") },
    { u"to", N_("Tonga (Tonga Islands)") },
    { u"tr", N_("Turkish") },
    { u"ts", N_("Tsonga") },
    { u"tt", N_("Tatar") },
    { u"tw", N_("Twi") },
    { u"ty", N_("Tahitian") },
    { u"ug", N_("Uighur") },
    { u"uk", N_("Ukrainian") },
    { u"ur", N_("Urdu") },
    { u"uz", N_("Uzbek") },
    { u"ve", N_("Venda") },
    { u"vi", N_("Vietnamese") },
    { u"vo", N_("Volapuk") },
    { u"wa", N_("Walloon") },
    { u"wo", N_("Wolof") },
    { u"xh", N_("Xhosa") },
    { u"yi", N_("Yiddish") },
    { u"yo", N_("Yoruba") },
    { u"za", N_("Zhuang") },
    { u"zh", N_("Chinese") },
    { u"zu", N_("Zulu") },
    { u"de_at", N_("Austrian German") },
    { u"de_ch", N_("Swiss German") },
    { u"en_au", N_("Australian English") },
    { u"en_ca", N_("Canadian English") },
    { u"en_gb", N_("British English") },
    { u"en_us", N_("American English") },
    { u"fr_be", N_("Walloon") },
    { u"nl_be", N_("Flemish") },
    { u"pt_br", N_("Brazilian Portuguese") },
};

} // namespace

// Tries the whole code first, so that a regional entry wins over its bare language: "de_AT" gives
// "Austrian German", while "es_MX" has no row and falls back to "es", "Spanish".
QString LanguageCodeToName(const QString& code)
{
    const auto lookup = [](QStringView key) -> QString {
        // A plain scan from the top; if a code were listed twice, the first row would hold.
        for (const TLanguageName& entry : LanguageNames)
            if (key.compare(QStringView(entry.Code), Qt::CaseInsensitive) == 0)
                return QString::fromLatin1(entry.Name);
        // The null string stands for "not found"; the caller tests it with isEmpty, so a row must
        // not have an empty name.
        return {};
    };
    QString name = lookup(code);
    // Five characters means two letters, a separator and two letters; the separator itself is not
    // checked, so "es-MX" also gives "Spanish". Other lengths get no fallback, which keeps "fil"
    // from being taken for "fi", Finnish.
    if (name.isEmpty() && code.size() == 5)
        name = lookup(QStringView(code).left(2));
    return name;
}

void FillTranslationLanguages(QStringList& names, QStringList& codes, bool twoLetterCodes)
{
    // Both lists are only appended to below, so leftovers from an earlier call would shift the
    // pairs.
    names.clear();
    codes.clear();
    // With twoLetterCodes, "pt" and "pt_BR" both become "pt" and both stay, so the caller may see
    // the same language twice.
    for (const QString& code : GetInstalledLanguages("default"))
        codes.append(twoLetterCodes ? code.left(2) : code);
    // Works from the codes as stored, after any cut: "pt_BR" cut to "pt" is named "Portuguese",
    // not "Brazilian Portuguese". Each code adds exactly one name, so an index into one list fits
    // the other. as_const keeps the loop from detaching the list.
    for (const QString& code : std::as_const(codes))
        names.append(DGettext("languages", LanguageCodeToName(code)));
}

bool IsRightToLeftLanguage(const QString& code)
{
    // The flag comes first, so while it is set even an empty code counts as right to left. The
    // codes are compared whole and with their case: "ar" matches, "ar_EG" does not.
    return ForceRightToLeft.load() || code == QLatin1String("he") || code == QLatin1String("ur")
        || code == QLatin1String("ar");
}

void SetForceBiDiRightToLeft(bool force)
{
    // Only stores the flag; the layout follows at the next ApplyLanguageDirection.
    ForceRightToLeft.store(force);
}

bool ForceBiDiRightToLeft()
{
    // The flag alone, not the direction in use: it is false while Arabic runs right to left
    // without forcing.
    return ForceRightToLeft.load();
}

bool ApplyLanguageDirection(const QString& code)
{
    const bool rightToLeft = IsRightToLeftLanguage(code);
    // Nothing to do when the direction already fits, so a repeated call returns false and callers
    // skip mirroring their windows. Going from "he" to "ar" is such a case, and so is any change
    // of language while the flag is set and already applied.
    if (rightToLeft == IsApplicationRightToLeft())
        return false;
    SetApplicationRightToLeft(rightToLeft);
    return true;
}
