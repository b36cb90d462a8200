/*
 * Looks texts up in catalogues made for the tests and in those the program ships, and checks what
 * a caller gets for various language codes, domains and missing texts. The fixture points the
 * locale directory at the test catalogues; a test then chooses a language and compares what _() or
 * DGettext() returns. Directory and language outlive a test, so the fixture puts both back. Tests
 * of the shipped catalogues change the directory before they choose the language.
 */
#include "platform/i18n/Gettext.h"

#include "platform/i18n/BiDi.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <atomic>
#include <thread>
#include <vector>

namespace {

const QString TestLocale = QStringLiteral(ORDANIX_BINARY_DIR "/tests/locale");
const QString ProgramLocale = QStringLiteral(ORDANIX_BINARY_DIR "/bin/resources/locale");

class GettextTest : public ::testing::Test
{
protected:
    void SetUp() override { SetLocaleDirectory(TestLocale); }
    // Runs after a failed assertion too, so the next test does not inherit this one's language.
    // The empty directory stands for the default one.
    void TearDown() override
    {
        UseLanguage(QStringLiteral("en"));
        SetLocaleDirectory(QString());
    }
};

} // namespace

TEST_F(GettextTest, EnglishUntilALanguageIsChosen)
{
    UseLanguage(QString());
    EXPECT_EQ(GetCurrentLanguage(), QStringLiteral("en"));
    EXPECT_EQ(_("Yes"), QStringLiteral("Yes"));
    EXPECT_EQ(_(QStringLiteral(u"Grüße")), QStringLiteral(u"Grüße"));
}

TEST_F(GettextTest, TranslatesThroughTheChosenCatalogue)
{
    UseLanguage(QStringLiteral("xx"));
    EXPECT_EQ(GetCurrentLanguage(), QStringLiteral("xx"));
    EXPECT_EQ(_("Yes"), QStringLiteral("Xes"));
    EXPECT_EQ(_(QStringLiteral("Cancel")), QStringLiteral(u"Çàñçêl ✓"));
    // The id is looked up with its %s unfilled, so a translation may move the placeholder, here to
    // the front.
    EXPECT_EQ(_("Could not open %s"), QStringLiteral("%s: xx-not-opened"));
    EXPECT_EQ(_("One file"), QStringLiteral("Xne file"));
    EXPECT_EQ(
        _("Untranslated in this catalogue"), QStringLiteral("Untranslated in this catalogue"));
    EXPECT_EQ(_("Not in any catalogue"), QStringLiteral("Not in any catalogue"));
    // Gettext catalogues keep their header under the empty id; a plain lookup would show that
    // header to the user.
    EXPECT_EQ(_(""), QString());
    // N_ only marks a text: it stays the id even while xx, which translates it, is chosen.
    EXPECT_EQ(N_("Yes"), std::string_view("Yes"));
}

TEST_F(GettextTest, RegionalCodeFallsBackToTheLanguage)
{
    UseLanguage(QStringLiteral("pt_BR"));
    EXPECT_EQ(_("Yes"), QStringLiteral("Sim (BR)"));
    EXPECT_EQ(_("Colour"), QStringLiteral("Cor")) << "missing in pt_BR, found in pt";
    // The encoding suffix is dropped, and with no pt_PT catalogue installed the lookup goes on to
    // pt: "Sim", not the "Sim (BR)" of pt_BR.
    UseLanguage(QStringLiteral("pt_PT.UTF-8"));
    EXPECT_EQ(_("Yes"), QStringLiteral("Sim"));
}

TEST_F(GettextTest, DomainsAreSeparate)
{
    UseLanguage(QStringLiteral("pt"));
    EXPECT_EQ(DGettext("languages", "Dutch"), QStringLiteral(u"Holandês"));
    EXPECT_EQ(_("Dutch"), QStringLiteral("Dutch"));
    EXPECT_EQ(DGettext("languages", "Yes"), QStringLiteral("Yes"));
    EXPECT_EQ(DGettext("semionames", QStringLiteral("apple.png")), QStringLiteral("apple.png"));
}

TEST_F(GettextTest, UnknownOrHostileLanguageCodesStayEnglish)
{
    // "xx/../xx" is the telling case: joined unchecked to the locale directory it would lead to
    // the real xx catalogue and give "Xes".
    for (const char* code : { "zz", "../xx", "xx/../xx", "/tmp" }) {
        UseLanguage(QString::fromLatin1(code));
        EXPECT_EQ(_("Yes"), QStringLiteral("Yes")) << code;
    }
}

TEST_F(GettextTest, ListsTheInstalledLanguagesOfADomain)
{
    // The comparison includes the order. A language is listed for a domain only if it has that
    // domain's catalogue, hence pt alone for "languages".
    EXPECT_EQ(GetInstalledLanguages(), (QStringList { "pt", "pt_BR", "xx" }));
    EXPECT_EQ(GetInstalledLanguages("languages"), (QStringList { "pt" }));
}

TEST_F(GettextTest, TranslatesFromManyThreadsWhileTheLanguageChanges)
{
    UseLanguage(QStringLiteral("xx"));
    std::atomic<int> bad { 0 };
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([&bad] {
            for (int i = 0; i < 2000; ++i) {
                const QString s = _("Yes");
                // A lookup may fall before, after or amid a switch, so either translation or the
                // bare id is right. Misses are counted in an atomic and checked once the threads
                // have joined.
                if (s != QLatin1String("Xes") && s != QLatin1String("Sim")
                    && s != QLatin1String("Yes"))
                    ++bad;
            }
        });
    for (int i = 0; i < 50; ++i)
        UseLanguage(QString::fromLatin1(i % 2 ? "pt" : "xx"));
    for (auto& w : workers)
        w.join();
    EXPECT_EQ(bad.load(), 0);
}

TEST_F(GettextTest, TheProgramShipsDutchAndEnglish)
{
    SetLocaleDirectory(ProgramLocale);
    const QStringList installed = GetInstalledLanguages();
    EXPECT_TRUE(installed.contains(QStringLiteral("nl")));
    EXPECT_TRUE(installed.contains(QStringLiteral("en")));
    UseLanguage(QStringLiteral("nl"));
    EXPECT_EQ(_("Confirmation"), QStringLiteral("Bevestiging"));
    EXPECT_EQ(_("Cancel"), QStringLiteral("Annuleren"));
}

// The texts keep their message ids, which stored data and comparisons use; the English
// catalogue shows them corrected, and every other text as its id.
TEST_F(GettextTest, TheEnglishCatalogueCorrectsTextsWithoutChangingTheirIds)
{
    SetLocaleDirectory(ProgramLocale);
    UseLanguage(QStringLiteral("en"));
    // The left texts must keep their misspellings: they are the lookup keys, and a corrected key
    // would no longer find its entry.
    const std::pair<const char*, const char*> corrected[] = {
        { "<No Category groep>", "<No Category group>" },
        { "Check sheets you want to add to you're own list.",
            "Check sheets you want to add to your own list." },
        { "Select a location that is available to all the users you want to give acces  to Ordanix",
            "Select a location that is available to all the users you want to give access to "
            "Ordanix" },
        { "User with initials \"%s\" has never loggedin before, are you sure you want to use "
          "those initials?",
            "User with initials \"%s\" has never logged in before, are you sure you want to use "
            "those initials?" },
    };
    for (const auto& [id, text] : corrected)
        EXPECT_EQ(_(id), QString::fromUtf8(text)) << id;
    EXPECT_EQ(_("Cancel"), QStringLiteral("Cancel"));
}

TEST_F(GettextTest, DefaultLocaleFolderComesFromTheResourcesVariable)
{
    SetLocaleDirectory(QString());
    const QString resources = qEnvironmentVariable("ORDANIX_RESOURCES");
    if (resources.isEmpty())
        GTEST_SKIP() << "ORDANIX_RESOURCES is set by ctest";
    EXPECT_EQ(GetLocaleDirectory(), resources + QStringLiteral("/locale"));
}

TEST(BiDi, SwitchesTheWholeApplication)
{
    // The direction belongs to the whole application and no fixture resets it, so the test itself
    // must end with left to right.
    EXPECT_FALSE(IsApplicationRightToLeft());
    SetApplicationRightToLeft(true);
    EXPECT_TRUE(IsApplicationRightToLeft());
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::RightToLeft);
    SetApplicationRightToLeft(false);
    EXPECT_FALSE(IsApplicationRightToLeft());
}
