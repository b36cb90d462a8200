/*
 * Checks the language code helpers: names looked up by code, the right-to-left test, the filled
 * lists of translation languages and the direction of the application. The tests share state that
 * outlives a single test: the language in use, the locale directory, the forced right-to-left
 * switch and the application's direction. A test that changes one of these sets it again at its
 * end, so that the order of the tests does not matter.
 */
#include "platform/i18n/languagecodes.h"

#include "platform/i18n/BiDi.h"
#include "platform/i18n/Gettext.h"

#include <gtest/gtest.h>

TEST(LanguageCodes, NamesOfCodes)
{
    struct Case
    {
        const char* code;
        const char* name;
    };
    // The lookup ignores case. A region with its own entry wins (nl_BE is Flemish), otherwise the
    // part before the underscore decides (es_MX gives Spanish). Blanks and a trailing underscore
    // are not trimmed away: they give an empty name, as unknown codes do.
    const Case cases[] = {
        { "pt_BR", "Brazilian Portuguese" },
        { "pt_br", "Brazilian Portuguese" },
        { "pt", "Portuguese" },
        { "PT", "Portuguese" },
        { "es_MX", "Spanish" },
        { "nl_BE", "Flemish" },
        { "nl", "Dutch" },
        { "he", "Hebrew" },
        { "mo", "Moldavian" },
        { "gl", "Gallegan" },
        { "nb", "Norwegian Bokmaal" },
        { "nd", "Ndebele, North" },
        { "st", "Sotho, Southern" },
        { "cu", "" },
        { "x", "" },
        { "", "" },
        { "zz_ZZ", "" },
        { "es_MX_", "" },
        { " nl", "" },
        { "nl ", "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(LanguageCodeToName(QString::fromLatin1(c.code)), QString::fromLatin1(c.name))
            << c.code;
}

TEST(LanguageCodes, EveryTwoLetterCodeHasAName)
{
    // Tries all 26 * 26 = 676 pairs, so adding or dropping a two-letter name changes the count.
    int named = 0;
    for (char a = 'a'; a <= 'z'; ++a)
        for (char b = 'a'; b <= 'z'; ++b)
            if (!LanguageCodeToName(QString(QLatin1Char(a)) + QLatin1Char(b)).isEmpty())
                ++named;
    EXPECT_EQ(named, 184);
}

TEST(LanguageCodes, RightToLeftLanguages)
{
    for (const char* code : { "he", "ur", "ar" })
        EXPECT_TRUE(IsRightToLeftLanguage(QString::fromLatin1(code))) << code;
    // Unlike the name lookup, this test wants the exact lower-case code without a region.
    for (const char* code : { "ar_EG", "AR", "nl", "en", "" })
        EXPECT_FALSE(IsRightToLeftLanguage(QString::fromLatin1(code))) << code;
    SetForceBiDiRightToLeft(true);
    EXPECT_TRUE(IsRightToLeftLanguage(QStringLiteral("ar_EG")));
    EXPECT_TRUE(IsRightToLeftLanguage(QStringLiteral("nl")));
    SetForceBiDiRightToLeft(false);
    EXPECT_FALSE(IsRightToLeftLanguage(QStringLiteral("nl")));
}

TEST(LanguageCodes, TranslationLanguagesWithTranslatedNames)
{
    SetLocaleDirectory(QStringLiteral(ORDANIX_BINARY_DIR "/tests/locale"));
    UseLanguage(QStringLiteral("pt"));
    // The old entries show that filling replaces the lists instead of appending to them.
    QStringList names { QStringLiteral("old") }, codes { QStringLiteral("old") };
    FillTranslationLanguages(names, codes, true);
    // With true the region is cut off, so pt_BR becomes a second pt; the duplicate is kept.
    EXPECT_EQ(codes, (QStringList { "pt", "pt", "xx" }));
    FillTranslationLanguages(names, codes, false);
    EXPECT_EQ(codes, (QStringList { "pt", "pt_BR", "xx" }));
    // A code without a name keeps its place with an empty name, because callers pair the two lists
    // by index.
    EXPECT_EQ(names, (QStringList { "Portuguese", QStringLiteral(u"Português do Brasil"), "" }));
    UseLanguage(QStringLiteral("en"));
    SetLocaleDirectory(QString());
}

TEST(LanguageCodes, DutchNamesOfTheProgramLanguages)
{
    SetLocaleDirectory(QStringLiteral(ORDANIX_BINARY_DIR "/bin/resources/locale"));
    UseLanguage(QStringLiteral("nl"));
    QStringList names, codes;
    FillTranslationLanguages(names, codes, false);
    ASSERT_EQ(names.size(), codes.size());
    EXPECT_EQ(names.at(codes.indexOf(QStringLiteral("nl"))), QStringLiteral("Nederlands"));
    EXPECT_EQ(names.at(codes.indexOf(QStringLiteral("en"))), QStringLiteral("Engels"));
    UseLanguage(QStringLiteral("en"));
    SetLocaleDirectory(QString());
}

TEST(LanguageCodes, LanguageDirectionMirrorsTheApplication)
{
    // The result tells whether the direction changed, not which direction it is. So "ur" after
    // "he" gives false, and "ar_EG" gives true because it turns the application back to
    // left-to-right. Each line depends on the one before.
    EXPECT_FALSE(ApplyLanguageDirection(QStringLiteral("nl")));
    EXPECT_FALSE(IsApplicationRightToLeft());
    EXPECT_TRUE(ApplyLanguageDirection(QStringLiteral("he")));
    EXPECT_TRUE(IsApplicationRightToLeft());
    EXPECT_FALSE(ApplyLanguageDirection(QStringLiteral("ur")));
    EXPECT_TRUE(ApplyLanguageDirection(QStringLiteral("ar_EG")));
    EXPECT_FALSE(IsApplicationRightToLeft());
    SetForceBiDiRightToLeft(true);
    EXPECT_TRUE(ApplyLanguageDirection(QStringLiteral("nl")));
    EXPECT_TRUE(IsApplicationRightToLeft());
    SetForceBiDiRightToLeft(false);
    SetApplicationRightToLeft(false);
}
