#include "source/app/UStartupServices.h"

#include "source/db/UDB_Settings.h"
#include "source/db/UDB_Synchronize.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/USheetList.h"
#include "tests/db/SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <QHash>

namespace {

TSettingReader ReaderOf(const QHash<QString, QString>& stored)
{
    return [stored](const QString& key, const QString& defaultValue) {
        return stored.value(key, defaultValue);
    };
}

} // namespace

TEST(StartupServicesTest, WithoutStoredSettingsTheBuiltInValuesHold)
{
    const TSettingReader none = ReaderOf({});
    const TProgramAddresses a = ReadProgramAddresses(none);
    const TProgramAddresses d;
    EXPECT_EQ(a.Website, d.Website);
    EXPECT_EQ(a.Nimbara, d.Nimbara);
    EXPECT_EQ(a.ContactMail, d.ContactMail);
    const TTranslatorSettings t = ReadTranslatorSettings(none);
    EXPECT_EQ(t.MicrosoftAppId, TTranslatorSettings().MicrosoftAppId);
    EXPECT_EQ(t.MyMemoryUrl, TTranslatorSettings().MyMemoryUrl);
    const TInternetServices s = ReadInternetServices(none);
    EXPECT_EQ(s.ShortenerSignature, TInternetServices().ShortenerSignature);
    EXPECT_FALSE(s.ShortenerEnabled);
}

TEST(StartupServicesTest, StoredSettingsReplaceTheBuiltInValues)
{
    const TSettingReader read = ReaderOf({ { "TranslatorMicrosoftAppId", "APP" },
        { "TranslatorMyMemoryKey", "KEY" }, { "TranslatorMyMemoryUrl", "http://127.0.0.1:9/" },
        { "ShortenerBaseUrl", "http://127.0.0.1:8/" }, { "ShortenerSignature", "SIG" },
        { "ShortenerEnabled", "1" }, { "AddressWebsite", "https://example.org/ox" },
        { "AddressContactMail", "help@example.org" } });
    EXPECT_EQ(ReadTranslatorSettings(read).MicrosoftAppId, QStringLiteral("APP"));
    EXPECT_EQ(ReadTranslatorSettings(read).MyMemoryKey, QStringLiteral("KEY"));
    EXPECT_EQ(ReadTranslatorSettings(read).MyMemoryUrl, QStringLiteral("http://127.0.0.1:9/"));
    EXPECT_EQ(ReadInternetServices(read).ShortenerBaseUrl, QStringLiteral("http://127.0.0.1:8/"));
    EXPECT_EQ(ReadInternetServices(read).ShortenerSignature, QStringLiteral("SIG"));
    EXPECT_TRUE(ReadInternetServices(read).ShortenerEnabled);
    EXPECT_EQ(ReadProgramAddresses(read).Website, QStringLiteral("https://example.org/ox"));
    EXPECT_EQ(ReadProgramAddresses(read).ContactMail, QStringLiteral("help@example.org"));
}

TEST(StartupServicesTest, TheOnlineServicesAreSettings)
{
    const TInternetServices d = ReadInternetServices(ReaderOf({}));
    EXPECT_EQ(d.NimbaraSignature.size(), 32);
    EXPECT_EQ(d.MailRelayKey.size(), 36);
    EXPECT_TRUE(d.CaFile.isEmpty());
    const TInternetServices s = ReadInternetServices(ReaderOf({ { "NimbaraBaseUrl",
                                                                    "https://127.0.0.1:4431" },
        { "NimbaraSignature", "ABC" }, { "MailRelayBaseUrl", "https://127.0.0.1:4432" },
        { "MailRelayKey", "KEY" }, { "ClipartBaseUrl", "https://127.0.0.1:4433" },
        { "UpdateCheckBaseUrl", "https://127.0.0.1:4434" }, { "OnlineCaFile", "/tmp/ca.pem" } }));
    EXPECT_EQ(s.NimbaraBaseUrl, QStringLiteral("https://127.0.0.1:4431"));
    EXPECT_EQ(s.NimbaraSignature, QStringLiteral("ABC"));
    EXPECT_EQ(s.MailRelayBaseUrl, QStringLiteral("https://127.0.0.1:4432"));
    EXPECT_EQ(s.MailRelayKey, QStringLiteral("KEY"));
    EXPECT_EQ(s.ClipartBaseUrl, QStringLiteral("https://127.0.0.1:4433"));
    EXPECT_EQ(s.UpdateBaseUrl, QStringLiteral("https://127.0.0.1:4434"));
    EXPECT_EQ(s.CaFile, QStringLiteral("/tmp/ca.pem"));
}

// Pages the program opens for the user are https pages only; other stored values are ignored.
TEST(StartupServicesTest, OpenedPagesMustBeHttpsAddresses)
{
    const QString d = TProgramAddresses().Forum;
    for (const char* value : { "http://example.org", "file:///etc/passwd", "javascript:alert(1)",
             "https://", "example.org", "" }) {
        const TSettingReader read = ReaderOf({ { "AddressForum", QString::fromLatin1(value) } });
        EXPECT_EQ(ReadProgramAddresses(read).Forum, d) << value;
    }
    EXPECT_EQ(
        ReadProgramAddresses(ReaderOf({ { "AddressContactMail", "not a mail" } })).ContactMail,
        TProgramAddresses().ContactMail);
}

// The Facebook hosts and the application's id are settings; the sign-in and the posts only go
// to https addresses, so a stored http address keeps the built-in one.
TEST(StartupServicesTest, FacebookHostsAndIdAreSettings)
{
    const ox::net::FacebookSettings built;
    const ox::net::FacebookSettings none = ReadFacebookSettings(ReaderOf({}));
    EXPECT_EQ(none.GraphUrl, built.GraphUrl);
    EXPECT_FALSE(none.CanPost()) << "no application id is built in";
    const ox::net::FacebookSettings f = ReadFacebookSettings(ReaderOf({
        { "FacebookAuthorizeUrl", "https://127.0.0.1:4431/dialog/oauth" },
        { "FacebookTokenUrl", "http://127.0.0.1:4431/token" },
        { "FacebookGraphUrl", "https://127.0.0.1:4431/graph" },
        { "FacebookClientId", " 123456789012345 " },
        { "FacebookClientSecret", "0123456789abcdef0123456789abcdef" },
        { "FacebookCaFile", "/etc/ordanix/ca.pem" },
    }));
    EXPECT_EQ(f.AuthorizeUrl, QStringLiteral("https://127.0.0.1:4431/dialog/oauth"));
    EXPECT_EQ(f.TokenUrl, built.TokenUrl) << "not https";
    EXPECT_EQ(f.GraphUrl, QStringLiteral("https://127.0.0.1:4431/graph"));
    EXPECT_EQ(f.ClientId, QStringLiteral("123456789012345"));
    EXPECT_EQ(f.ClientSecret, QStringLiteral("0123456789abcdef0123456789abcdef"));
    EXPECT_EQ(f.CaFile, QStringLiteral("/etc/ordanix/ca.pem"));
    EXPECT_TRUE(f.CanPost());
}

// After the login the services read the program-wide settings of the database, and give
// everything back at the end of the run.
TEST(StartupServicesTest, TheRunsServicesComeFromTheDatabase)
{
    settingstest::TSettingsDatabase database;
    ASSERT_TRUE(SettingsSetString(database.DB(), QStringLiteral("TranslatorMyMemoryKey"),
        EmptyGuoid, EmptyGuoid, QStringLiteral("stored key")));
    ASSERT_TRUE(SettingsSetString(database.DB(), QStringLiteral("AddressNimbara"), EmptyGuoid,
        EmptyGuoid, QStringLiteral("https://cloud.example.org")));
    {
        const TStartupServices services(database.DB(), DatabaseSettingReader(database.DB()));
        EXPECT_EQ(TranslatorSettings().MyMemoryKey, QStringLiteral("stored key"));
        EXPECT_EQ(TranslatorSettings().MicrosoftAppId, TTranslatorSettings().MicrosoftAppId);
        EXPECT_EQ(ProgramAddresses().Nimbara, QStringLiteral("https://cloud.example.org"));
        EXPECT_NE(SheetServices().Store, nullptr);
        ASSERT_TRUE(SheetServices().LoggedinUserID);
        ASSERT_TRUE(SemioSheetServices().PhotoDir);
    }
    EXPECT_EQ(SheetServices().Store, nullptr);
    EXPECT_FALSE(SheetServices().LoggedinUserID);
    EXPECT_TRUE(TranslatorSettings().MyMemoryKey.isEmpty());
    EXPECT_EQ(ProgramAddresses().Nimbara, TProgramAddresses().Nimbara);
}

// The sharing site and the statistics host carry the signature and the statistics: https only.
TEST(StartupServicesTest, SharingAndStatisticsHostsAreHttpsSettings)
{
    const TProgramAddresses d;
    EXPECT_EQ(d.SharingSignature.size(), 32);
    const TProgramAddresses set = ReadProgramAddresses(ReaderOf({ { "AddressSharingSite",
                                                                      "https://127.0.0.1:4435" },
        { "AddressStatisticsHost", "https://127.0.0.1:4436" }, { "SharingSignature", " ABC " } }));
    EXPECT_EQ(set.SharingSite, QStringLiteral("https://127.0.0.1:4435"));
    EXPECT_EQ(set.StatisticsHost, QStringLiteral("https://127.0.0.1:4436"));
    EXPECT_EQ(set.SharingSignature, QStringLiteral("ABC"));
    const TProgramAddresses plain
        = ReadProgramAddresses(ReaderOf({ { "AddressSharingSite", "http://share.example.org" },
            { "AddressStatisticsHost", "ftp://stats.example.org" } }));
    EXPECT_EQ(plain.SharingSite, d.SharingSite);
    EXPECT_EQ(plain.StatisticsHost, d.StatisticsHost);
}
