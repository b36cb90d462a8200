#include "source/app/ui/UfrmAbout.h"

#include "platform/i18n/Gettext.h"
#include "source/app/UProgramVersion.h"
#include "source/app/UStartupServices.h"
#include "source/app/ui/UShellOpen.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QUrl>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

class AboutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TProgramAddresses addresses;
        addresses.Website = QStringLiteral("https://site.example.org");
        addresses.Forum = QStringLiteral("https://forum.example.org");
        addresses.ContactMail = QStringLiteral("help@example.org");
        SetProgramAddresses(addresses);
        FPrevious = SetAddressOpener([this](const QString& address) {
            Opened.append(address);
            return true;
        });
    }
    void TearDown() override
    {
        (void)SetAddressOpener(FPrevious);
        SetProgramAddresses({});
    }

    QStringList Opened;
    TAddressOpener FPrevious;
};

} // namespace

TEST_F(AboutTest, ShowsTheRunningVersion)
{
    TfrmAbout about;
    const TProgramVersion v = ProgramVersion();
    EXPECT_EQ(about.lblVersion->text(),
        QStringLiteral("Version %1.%2.%3.%4")
            .arg(v.Major)
            .arg(v.Minor)
            .arg(v.Release)
            .arg(v.Build));
}

TEST_F(AboutTest, LinksOpenTheConfiguredAddresses)
{
    TfrmAbout about;
    EXPECT_TRUE(about.lblWebsite->text().contains(QStringLiteral("https://site.example.org")));
    Q_EMIT about.lblWebsite->linkActivated(QStringLiteral("https://site.example.org"));
    Q_EMIT about.lblDutchContacts->linkActivated(QStringLiteral("https://forum.example.org"));
    EXPECT_EQ(Opened, (QStringList { "https://site.example.org", "https://forum.example.org" }));

    // The contact link is a mail to the configured address about this version.
    const QString contact = about.lblContact->toolTip();
    const QUrl mail(contact);
    EXPECT_EQ(mail.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(mail.path(), QStringLiteral("help@example.org"));
    EXPECT_EQ(QUrlQuery(mail).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
        QStringLiteral("Ordanix ") + about.lblVersion->text());
}

// The box credits what is installed: the picture sets and the emoji catalogue's makers with
// their licences, nobody whose pictures are not there.
TEST_F(AboutTest, CreditsTheInstalledSetsAndTheEmojiByTheirLicences)
{
    TAboutBoxCredits installed;
    installed.Semios = { { u"OpenMoji"_s, u"CC BY-SA 4.0"_s, u"https://openmoji.org"_s },
        { u"Class drawings"_s, QString(), QString() } };
    installed.Emoji = { u"OpenMoji"_s, u"CC BY-SA 4.0"_s, u"https://openmoji.org"_s };
    TfrmAbout about(nullptr, installed);
    ASSERT_EQ(about.lblSemioCredits.size(), 2);
    EXPECT_TRUE(about.lblSemioCredits[0]->text().contains(u"OpenMoji (CC BY-SA 4.0)"_s));
    EXPECT_EQ(about.lblSemioCredits[1]->text(), u"Class drawings"_s);
    ASSERT_NE(about.lblEmojiCredit, nullptr);
    EXPECT_TRUE(about.lblEmojiCredit->text().contains(u"OpenMoji (CC BY-SA 4.0)"_s));
    Q_EMIT about.lblEmojiCredit->linkActivated(u"https://openmoji.org"_s);
    EXPECT_EQ(Opened, QStringList { u"https://openmoji.org"_s });
    QString shown;
    for (QLabel* label : about.findChildren<QLabel*>())
        shown += label->text() + u'\n';
    for (const char* absent : { "EmojiOne", "Mulberry", "ARASAAC", "Sclera", "Ik en Ko" })
        EXPECT_FALSE(shown.contains(QString::fromLatin1(absent))) << absent;

    // An emoji archive without licence credits nobody for emoji.
    TfrmAbout bare(nullptr, TAboutBoxCredits {});
    EXPECT_EQ(bare.lblEmojiCredit, nullptr);
    EXPECT_TRUE(bare.lblSemioCredits.isEmpty());
}

TEST_F(AboutTest, TranslatorsAreListedInTheFixedLanguageOrder)
{
    TfrmAbout about;
    const QStringList lines = about.mmoTranslators->toPlainText().split(u'\n');
    ASSERT_EQ(lines.size(), 13);
    const char* languages[]
        = { "Dutch", "English", "French", "Spanish", "Catalan", "German", "Portuguese (Brazilian)",
              "Portuguese (Europese)", "Danish", "Italian", "Czech", "Swedish", "Croatian" };
    for (int i = 0; i < 13; ++i)
        EXPECT_TRUE(lines[i].startsWith(_(languages[i]) + u':')) << lines[i].toStdString();
}

// Only web and mail addresses are ever opened.
TEST(ShellOpenTest, OnlyWebAndMailAddressesAreOpened)
{
    QStringList opened;
    const TAddressOpener previous = SetAddressOpener([&](const QString& a) {
        opened.append(a);
        return true;
    });
    struct Case
    {
        const char* Address;
        bool Opens;
    };
    const Case cases[]
        = { { "https://www.ordanix.org", true }, { "http://example.org/a?b=c", true },
              { "mailto:help@example.org?subject=x", true }, { "file:///etc/passwd", false },
              { "/usr/bin/xterm", false }, { "javascript:alert(1)", false }, { "https://", false },
              { "mailto:", false }, { "", false } };
    for (const Case& c : cases)
        EXPECT_EQ(ShellOpenAddress(QString::fromLatin1(c.Address)), c.Opens) << c.Address;
    EXPECT_EQ(opened.size(), 3);
    (void)SetAddressOpener(previous);
}
