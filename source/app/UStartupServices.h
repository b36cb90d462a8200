#pragma once

// The services that wait for the start-up: once the database is open and a user logged in,
// the program-wide settings decide where the web services are and what they are sent, which
// addresses the program opens, and the sheets reach their store and the logged-in user.
//
// Built-in addresses, ids and keys are settings (program-wide, no user, no computer) with the
// same values as defaults, so an installation can point them elsewhere without a new program.
// Only https addresses are taken from the settings for the pages the program opens; any other
// value falls back to the built-in address.

#include "source/symbols/UTranslator.h"
#include "source/online/UUtilsInternet.h"
#include "platform/net/Facebook.h"

#include <QString>

#include <functional>
#include <memory>

class TDB_Interface;
class ISheetStore;

// The web pages the program opens (tips, about box, status bar, help).
struct TProgramAddresses
{
    QString Website = QStringLiteral("https://www.ordanix.org");
    QString Forum = QStringLiteral("https://forum.ordanix.org");
    QString SharingSite = QStringLiteral("https://share.ordanix.org");
    QString Nimbara = QStringLiteral("https://www.nimbara.com");
    QString VersionInformation = QStringLiteral("https://www.ordanix.org/versions");
    QString ContactMail = QStringLiteral("info@ordanix.org");
    // The page the countdown-timer dialog's link opens.
    QString TimeTimerInfo = QStringLiteral("https://www.timetimer.com");
    // What the sharing site shares with the program (32 upper-case hex digits), and where the
    // usage statistics go (https only, as the sharing site).
    QString SharingSignature = QStringLiteral("A41C07E95D2B4F6380E7C5B19D3F2A64");
    QString StatisticsHost = QStringLiteral("https://www.ordanix.org");
};
void SetProgramAddresses(const TProgramAddresses& addresses);
[[nodiscard]] TProgramAddresses ProgramAddresses();

// Reads one program-wide setting: the stored text, or the default when none is stored.
using TSettingReader = std::function<QString(const QString& key, const QString& defaultValue)>;
// The reader over the settings table of a database.
[[nodiscard]] TSettingReader DatabaseSettingReader(TDB_Interface& db);

[[nodiscard]] TProgramAddresses ReadProgramAddresses(const TSettingReader& read);
[[nodiscard]] TTranslatorSettings ReadTranslatorSettings(const TSettingReader& read);
[[nodiscard]] TInternetServices ReadInternetServices(const TSettingReader& read);
// Where "Post on Facebook" signs in and posts, and the application's id, secret and scope
// (configuration of the installation; no id: the program cannot post). Addresses must be
// https; any other value keeps the built-in one.
[[nodiscard]] ox::net::FacebookSettings ReadFacebookSettings(const TSettingReader& read);

// Everything the program keeps for the run: the sheet store and the services above. Made
// after the login; Remove gives the services back their empty state (the end of the run).
class TStartupServices
{
public:
    TStartupServices(TDB_Interface& db, const TSettingReader& read);
    ~TStartupServices();
    TStartupServices(const TStartupServices&) = delete;
    TStartupServices& operator=(const TStartupServices&) = delete;

private:
    std::unique_ptr<ISheetStore> FSheetStore;
};
