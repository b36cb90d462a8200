/*
 * Turns stored settings into the addresses, ids and keys of the program's online services, and
 * connects the sheets to their store and the logged-in user. The Read functions only build and
 * return values: each asks the given reader key by key and passes the default of a freshly made
 * structure as the fallback. The TStartupServices constructor publishes the results program-wide
 * and its destructor takes them back. The Facebook settings are not part of that; they are
 * returned to whoever asks. The program addresses are kept here, behind a mutex.
 */
#include "source/app/UStartupServices.h"

#include "source/db/UDB_Settings.h"
#include "source/db/UOXUserInfo.h"
#include "source/db/UOrdanixGlobals.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/USemioSheetDBStore.h"
#include "source/creator/USemioPage.h"
#include "source/sheets/package/USemioExportImport.h"
#include "source/db/USettings.h"
#include "source/sheets/USheetList.h"
#include "source/foundation/UGuoid.h"

#include <QMutex>
#include <QMutexLocker>
#include <QUrl>

namespace {

// Addresses may be read or written only while Lock is held.
struct TAddressState
{
    QMutex Lock;
    TProgramAddresses Addresses;
};

// Made on the first call, which the language keeps to one thread. Until SetProgramAddresses is
// called, the state holds the built-in addresses.
TAddressState& AddressState()
{
    static TAddressState state;
    return state;
}

// The key must be Latin-1 text, and the reader must be set: calling an empty one throws.
QString Read(const TSettingReader& read, const char* key, const QString& defaultValue)
{
    return read(QString::fromLatin1(key), defaultValue);
}

// A page the program opens must be an https address; anything else keeps the built-in one.
QString ReadHttps(const TSettingReader& read, const char* key, const QString& defaultValue)
{
    const QString value = Read(read, key, defaultValue).trimmed();
    const QUrl url(value, QUrl::StrictMode);
    // QUrl keeps the scheme in lower case, so one typed in capitals passes as well. The host is
    // tested separately because a URL can be valid without one. The accepted text is returned as
    // stored, apart from blanks at its ends.
    if (url.isValid() && url.scheme() == u"https" && !url.host().isEmpty())
        return value;
    return defaultValue;
}

} // namespace

// Replaces the whole set at once, so a reader on another thread never sees a mixture of old and
// new addresses.
void SetProgramAddresses(const TProgramAddresses& addresses)
{
    TAddressState& state = AddressState();
    const QMutexLocker lock(&state.Lock);
    state.Addresses = addresses;
}

// Returns a copy, made while the lock is still held; a reference would let the caller read the
// strings while another thread replaces them.
TProgramAddresses ProgramAddresses()
{
    TAddressState& state = AddressState();
    const QMutexLocker lock(&state.Lock);
    return state.Addresses;
}

// The reader keeps a reference to the database, not a copy, so it must not be used after db is
// gone. The two empty ids ask for the value that belongs to no user and no computer.
TSettingReader DatabaseSettingReader(TDB_Interface& db)
{
    return [&db](const QString& key, const QString& defaultValue) {
        return SettingsGetString(db, key, EmptyGuoid, EmptyGuoid, defaultValue);
    };
}

TProgramAddresses ReadProgramAddresses(const TSettingReader& read)
{
    // The untouched defaults in d serve as the fallback for each field on its own: one unusable
    // address does not discard the others.
    const TProgramAddresses d;
    TProgramAddresses a;
    a.Website = ReadHttps(read, "AddressWebsite", d.Website);
    a.Forum = ReadHttps(read, "AddressForum", d.Forum);
    a.SharingSite = ReadHttps(read, "AddressSharingSite", d.SharingSite);
    a.Nimbara = ReadHttps(read, "AddressNimbara", d.Nimbara);
    a.VersionInformation = ReadHttps(read, "AddressVersionInformation", d.VersionInformation);
    a.TimeTimerInfo = ReadHttps(read, "AddressTimeTimerInfo", d.TimeTimerInfo);
    a.SharingSignature = Read(read, "SharingSignature", d.SharingSignature).trimmed();
    a.StatisticsHost = ReadHttps(read, "AddressStatisticsHost", d.StatisticsHost);
    const QString mail = Read(read, "AddressContactMail", d.ContactMail).trimmed();
    // An address that fails the check is replaced by the built-in one, as with the pages above.
    a.ContactMail = IsValidEmailAddress(mail) ? mail : d.ContactMail;
    return a;
}

// These values are taken exactly as stored, without trimming or a check of the addresses.
TTranslatorSettings ReadTranslatorSettings(const TSettingReader& read)
{
    const TTranslatorSettings d;
    TTranslatorSettings t;
    t.MicrosoftUrl = Read(read, "TranslatorMicrosoftUrl", d.MicrosoftUrl);
    t.MicrosoftAppId = Read(read, "TranslatorMicrosoftAppId", d.MicrosoftAppId);
    t.MyMemoryUrl = Read(read, "TranslatorMyMemoryUrl", d.MyMemoryUrl);
    t.MyMemoryContact = Read(read, "TranslatorMyMemoryContact", d.MyMemoryContact);
    t.MyMemoryKey = Read(read, "TranslatorMyMemoryKey", d.MyMemoryKey);
    return t;
}

TInternetServices ReadInternetServices(const TSettingReader& read)
{
    const TInternetServices d;
    TInternetServices s;
    // Off unless the stored text is exactly "1". With nothing stored the fallback is empty, and
    // "true" or " 1" leave it off as well.
    s.ShortenerEnabled = Read(read, "ShortenerEnabled", QString()) == u"1";
    s.ShortenerBaseUrl = Read(read, "ShortenerBaseUrl", d.ShortenerBaseUrl);
    s.ShortenerSignature = Read(read, "ShortenerSignature", d.ShortenerSignature);
    s.NimbaraBaseUrl = Read(read, "NimbaraBaseUrl", d.NimbaraBaseUrl).trimmed();
    s.NimbaraSignature = Read(read, "NimbaraSignature", d.NimbaraSignature).trimmed();
    s.MailRelayBaseUrl = Read(read, "MailRelayBaseUrl", d.MailRelayBaseUrl).trimmed();
    s.MailRelayKey = Read(read, "MailRelayKey", d.MailRelayKey).trimmed();
    s.ClipartBaseUrl = Read(read, "ClipartBaseUrl", d.ClipartBaseUrl).trimmed();
    s.UpdateBaseUrl = Read(read, "UpdateCheckBaseUrl", d.UpdateBaseUrl).trimmed();
    s.CaFile = Read(read, "OnlineCaFile", d.CaFile).trimmed();
    return s;
}

// The three addresses fall back one by one to the built-in ones when they are not https; the other
// values are only trimmed.
ox::net::FacebookSettings ReadFacebookSettings(const TSettingReader& read)
{
    const ox::net::FacebookSettings d;
    ox::net::FacebookSettings f;
    f.AuthorizeUrl = ReadHttps(read, "FacebookAuthorizeUrl", d.AuthorizeUrl);
    f.TokenUrl = ReadHttps(read, "FacebookTokenUrl", d.TokenUrl);
    f.GraphUrl = ReadHttps(read, "FacebookGraphUrl", d.GraphUrl);
    f.ClientId = Read(read, "FacebookClientId", d.ClientId).trimmed();
    f.ClientSecret = Read(read, "FacebookClientSecret", d.ClientSecret).trimmed();
    f.Scope = Read(read, "FacebookScope", d.Scope).trimmed();
    f.CaFile = Read(read, "FacebookCaFile", d.CaFile).trimmed();
    return f;
}

// The store is made first, since the sheet services receive a plain pointer to it below. The
// services are program-wide, so only one such object should exist at a time: destroying one also
// clears what another has set.
TStartupServices::TStartupServices(TDB_Interface& db, const TSettingReader& read)
    : FSheetStore(std::make_unique<TSemioSheetDBStore>(db, SemioPageFactory()))
{
    SetProgramAddresses(ReadProgramAddresses(read));
    SetTranslatorSettings(ReadTranslatorSettings(read));
    SetInternetServices(ReadInternetServices(read));

    TSheetServices& sheets = SheetServices();
    // FSheetStore stays the owner; the pointer is valid only as long as this object lives.
    sheets.Store = FSheetStore.get();
    SetSheetPackagePageFactory(SemioPageFactory());
    // These functions look up the user and the photo folder at every call instead of keeping
    // today's answer, so a later change is seen without setting them again. They capture nothing
    // of this object.
    sheets.LoggedinUserID = [] { return GetLoggedinUser().ID(); };
    sheets.IsLoggedinUserAdministrator = [] { return IsLoggedinUserAdministrator(); };
    SemioSheetServices().PhotoDir = [] { return SettingsInstance().GetSemioPhotoDir(); };
}

TStartupServices::~TStartupServices()
{
    TSheetServices& sheets = SheetServices();
    // The body of the destructor runs before FSheetStore is destroyed, so the pointer is gone from
    // the services before the store itself is.
    sheets.Store = nullptr;
    SetSheetPackagePageFactory({});
    sheets.LoggedinUserID = {};
    sheets.IsLoggedinUserAdministrator = {};
    SemioSheetServices().PhotoDir = {};
    SetTranslatorSettings({});
    SetInternetServices({});
    // An empty initialiser means the member defaults, so ProgramAddresses() gives the built-in
    // addresses again afterwards, not empty texts.
    SetProgramAddresses({});
}
