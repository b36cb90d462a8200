// ordanix_fake_services: the stand-ins of the online services (cloud, clip-art site, mail relay,
// version document) on one HTTPS server on 127.0.0.1 with the test CA, for a look at the real
// program without the internet. It prints the settings that point the program at it and, with
// --database, writes them into an embedded database (closed at the time: the program must not
// run), with the mail server of scripts/test-services/smtp-start.sh as the administrator's SMTP
// server when --smtp-env names its env file. Runs until it is stopped (Ctrl+C, SIGTERM).
//
//   ordanix_fake_services [--version 1.2.3.4] [--database file.fdb]
//                         [--smtp-env $ORDANIX_TEST_STATE/smtp/env] [--access-key KEY]
//
// --access-key gives every user of the database that cloud access key. --point-to URL writes
// the settings for services that already run at URL (another computer's database) and ends.

#include "source/app/UProgramVersion.h"
#include "source/app/UStartupServices.h"
#include "source/db/UDB_Interface.h"
#include "source/db/UDB_Settings.h"
#include "source/db/UOXConnectionInfo.h"
#include "source/db/UOXUserInfo.h"
#include "source/foundation/UGuoid.h"
#include "source/online/UUtilsInternet.h"

#include "tests/support/FakeOnlineServices.h"
#include "tests/support/FakeSharingServices.h"
#include "tests/support/SmtpTestService.h"

#include <QCommandLineParser>
#include <QFile>
#include <QGuiApplication>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <map>
#include <thread>

namespace {

// The one thing shared between the signal handler and the main loop. This type is what a handler
// may write safely, and volatile makes the loop read it anew each time.
volatile std::sig_atomic_t gStop = 0;

// Sets the flag and nothing else, since printing or freeing memory is not allowed in a signal
// handler; the main loop does the ending.
void OnSignal(int)
{
    gStop = 1;
}

// Builds the settings that send the program to the services. One server answers for them all, so
// each address is the same base. The CA file is a path on the computer this tool runs on, also
// with --point-to, and lets the program accept the test certificate.
std::map<QString, QString> Settings(
    const QString& base, const QString& signature, const QString& key)
{
    return {
        { QStringLiteral("NimbaraBaseUrl"), base },
        { QStringLiteral("NimbaraSignature"), signature },
        { QStringLiteral("MailRelayBaseUrl"), base },
        { QStringLiteral("MailRelayKey"), key },
        { QStringLiteral("ClipartBaseUrl"), base },
        { QStringLiteral("UpdateCheckBaseUrl"), base },
        { QStringLiteral("OnlineCaFile"), LocalHttpServer::TestCaFile() },
        { QStringLiteral("AddressSharingSite"), base },
        { QStringLiteral("AddressStatisticsHost"), base },
    };
}

// Writes in three steps: the given settings, the access key of each user, then the mail server.
// The first failure ends it with false, and this function does not take back what was written
// before.
bool WriteSettings(const QString& database, const std::map<QString, QString>& settings,
    const QString& smtpEnv, const QString& accessKey)
{
    TOXConnectionInfo info;
    info.ConnectionType = ctEmbeddedCustom;
    info.DatabaseName = database;
    info.UserName = QStringLiteral("SYSDBA");
    TDB_Interface db(info);
    // The two empty ids select the program-wide scope; the access key below is stored under a
    // user's id instead.
    for (const auto& [key, value] : settings)
        if (!SettingsSetString(db, key, EmptyGuoid, EmptyGuoid, value))
            return false;
    if (!accessKey.isEmpty()) {
        TUserList users;
        db.UsersFillList(users);
        // Entries without a user object have no id to store a key under and are passed over.
        for (const auto& user : users)
            if (user.Object
                && !SettingsSetString(db, QStringLiteral("NimbaraAccessKey"), user.Object->ID(),
                    EmptyGuoid, accessKey))
                return false;
    }
    // Without an env file the mail settings in the database stay untouched, and this counts as
    // success.
    if (smtpEnv.isEmpty())
        return true;
    // FindSmtpService takes no path and looks in the folder named by this variable. The section
    // call drops the last two parts of the path: /tmp/state/smtp/env becomes /tmp/state, so the
    // file has to lie two levels below that folder.
    qputenv("ORDANIX_TEST_STATE", smtpEnv.section(u'/', 0, -3).toLocal8Bit());
    const std::optional<TSmtpService> smtp = FindSmtpService();
    if (!smtp) {
        std::fprintf(stderr, "No mail server described in %s\n", qUtf8Printable(smtpEnv));
        return false;
    }
    // The chain stops at the first setting that cannot be written. The default server is switched
    // off first, and the port is the one for STARTTLS.
    return SettingsSetBoolean(db, QStringLiteral("SMTPUseDefault"), EmptyGuoid, EmptyGuoid, false)
        && SettingsSetString(db, QStringLiteral("SMTPServer"), EmptyGuoid, EmptyGuoid, smtp->Host)
        && SettingsSetInteger(
            db, QStringLiteral("SMTPPort"), EmptyGuoid, EmptyGuoid, smtp->StartTlsPort)
        && SettingsSetString(
            db, QStringLiteral("SMTPAccountname"), EmptyGuoid, EmptyGuoid, smtp->User)
        && SettingsSetString(
            db, QStringLiteral("SMTPAccountpassword"), EmptyGuoid, EmptyGuoid, smtp->Password);
}

// A few shared sheets and tags of other schools (each downloads as the given package).
void SeedSharingSite(FakeSharingSite& sharing, const QString& packageFile)
{
    // Stays empty when no file is named or it cannot be opened; the sheets are added all the same,
    // with an empty package.
    std::string package;
    if (QFile file(packageFile); !packageFile.isEmpty() && file.open(QIODevice::ReadOnly))
        package = file.readAll().toStdString();
    // The two tables and the loop count belong together: entry i of each describes sheet i. The
    // angle brackets in the second title are ordinary characters that a page must not take as
    // markup.
    const char* titles[] = { "Morning routine", "Farm animals <big>", "Shopping list" };
    const char* tags[] = { "routine,school", "animals,farm", "shopping" };
    for (int i = 0; i < 3; ++i) {
        FakeSharingSite::TSheet sheet;
        sheet.DatabaseId = "OtherSchooldefghijklmn";
        // The parts add up to 11 + 1 + 10 = 22 characters, the same length as the database id
        // above; the digit keeps the three ids apart.
        sheet.SheetId = "SharedSheet" + std::to_string(i) + std::string(10, 'x');
        sheet.Title = titles[i];
        sheet.Creator = "Teacher " + std::to_string(i + 1);
        sheet.Email = "teacher" + std::to_string(i + 1) + "@example.org";
        sheet.Description = "A sheet shared by another school.";
        sheet.TagsAsString = tags[i];
        // Dates rise (46000, 46010, 46020) while downloads fall (10, 7, 4), so sorting by newest
        // and by most downloaded gives opposite orders.
        sheet.UploadDate = 46000 + i * 10;
        sheet.Downloads = 10 - i * 3;
        sheet.PreviewImage = FakeSharingSite::PreviewPng(i + 1);
        sheet.Package = package;
        sharing.AddSheet(sheet);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption versionOption(QStringLiteral("version"),
        QStringLiteral("The version the version document announces (default: this program's)."),
        QStringLiteral("version"), ProgramVersionText());
    const QCommandLineOption databaseOption(QStringLiteral("database"),
        QStringLiteral("Write the settings into this embedded database."), QStringLiteral("file"));
    const QCommandLineOption smtpOption(QStringLiteral("smtp-env"),
        QStringLiteral("The env file of the test mail server: it becomes the SMTP server."),
        QStringLiteral("file"));
    const QCommandLineOption keyOption(QStringLiteral("access-key"),
        QStringLiteral("Give every user of the database this cloud access key."),
        QStringLiteral("key"));
    const QCommandLineOption pointOption(QStringLiteral("point-to"),
        QStringLiteral("Only write the settings for the services running at this address."),
        QStringLiteral("url"));
    const QCommandLineOption packageOption(QStringLiteral("sharing-package"),
        QStringLiteral("The package file every shared sheet of the sharing site downloads as."),
        QStringLiteral("file"));
    parser.addOptions(
        { versionOption, databaseOption, smtpOption, keyOption, pointOption, packageOption });
    // Ends the program by itself on --help or an unknown option, so the options must all be added
    // before this call.
    parser.process(app);

    const TInternetServices defaults;
    // This branch starts no server. Without --database there is nothing to write to, and it
    // reports failure with exit code 1.
    if (parser.isSet(pointOption)) {
        const bool written = parser.isSet(databaseOption)
            && WriteSettings(parser.value(databaseOption),
                Settings(
                    parser.value(pointOption), defaults.NimbaraSignature, defaults.MailRelayKey),
                parser.value(smtpOption), parser.value(keyOption));
        std::printf("%s\n", written ? "Settings written." : "The settings could not be written.");
        return written ? 0 : 1;
    }

    // The services are built on this server, so it is declared before them and destroyed after
    // them.
    LocalHttpServer server(LocalHttpServer::TTls::TestCa);
    FakeNimbara cloud(server, defaults.NimbaraSignature.toStdString());
    FakeClipart clipart(server);
    FakeMailRelay relay(server, defaults.MailRelayKey.toStdString());
    FakeVersionDocument versions(server);
    FakeSharingSite sharing(server, TProgramAddresses().SharingSignature.toStdString());
    FakeStatisticsHost statistics(server);
    // The sheets and the announced version are set before Start, so the first request already
    // finds them.
    SeedSharingSite(sharing, parser.value(packageOption));
    versions.SetVersion(parser.value(versionOption).toStdString());
    server.Start();
    const QString base = server.Url(QString());
    const std::map<QString, QString> settings
        = Settings(base, defaults.NimbaraSignature, defaults.MailRelayKey);
    std::printf(
        "Online services on %s\nProgram settings (program-wide scope):\n", qUtf8Printable(base));
    // The values of settings with Key or Signature in their name are not printed, just a note in
    // their place; the addresses and the CA path appear in full.
    for (const auto& [key, value] : settings)
        std::printf("  %s = %s\n", qUtf8Printable(key),
            key.contains(u"Key") || key.contains(u"Signature") ? "(the built-in value)"
                                                               : qUtf8Printable(value));
    // A failed write ends the program although the server is already running, because the database
    // would not lead to it.
    if (parser.isSet(databaseOption)) {
        if (!WriteSettings(parser.value(databaseOption), settings, parser.value(smtpOption),
                parser.value(keyOption))) {
            std::fprintf(stderr, "The settings could not be written.\n");
            return 1;
        }
        std::printf("Settings written into %s\n", qUtf8Printable(parser.value(databaseOption)));
    }
    // Output into a pipe or file is buffered, and the loop below may print nothing for a long
    // time, so a reader waiting for the settings would not see them without this.
    std::fflush(stdout);
    // The handlers are set only now; until here Ctrl+C ends the program at once, also while the
    // database is being written.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    int lastRequests = 0;
    // Looks at the flag and the counters every 200 milliseconds, so stopping takes about that long
    // at most.
    while (!gStop) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const int requests = cloud.RequestCount() + clipart.RequestCount() + relay.RequestCount()
            + versions.RequestCount() + sharing.RequestCount() + statistics.RequestCount();
        // Prints only when the sum has changed; several requests within one pause share a line.
        // The counters are read again for printing, so a line can already include a request the
        // sum lacks, and the next round then prints once more.
        if (requests != lastRequests) {
            std::printf("requests: cloud %d, clip art %d, relay %d, version %d, sharing %d, "
                        "statistics %d (zips %d)\n",
                cloud.RequestCount(), clipart.RequestCount(), relay.RequestCount(),
                versions.RequestCount(), sharing.RequestCount(), statistics.RequestCount(),
                int(statistics.Zips().size()));
            std::fflush(stdout);
            lastRequests = requests;
        }
    }
    return 0;
}
