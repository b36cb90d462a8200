#include "source/db/USettingsDB.h"

#include "source/db/UDB_Settings.h"
#include "source/db/UDB_Synchronize.h"
#include "source/db/ULocalSettings.h"
#include "source/db/UOXUserInfo.h"
#include "source/db/UOrdanixGlobals.h"
#include "source/db/USettingsDBAdmin.h"

using namespace Qt::StringLiterals;

namespace {

TDB_Interface& DB()
{
    return GetDB_Interface();
}

bool LoggedIn()
{
    return IsLoggedinUserAssigned();
}

TGuoidString User()
{
    return GetLoggedinUser().ID();
}

TGuoidString Computer()
{
    return TLocalSettings::StorageID();
}

// Runs a setter of the base class without letting it mark the settings changed.
template <typename F> void Quietly(TSettings& settings, F&& setter)
{
    const bool changed = settings.Changed();
    setter();
    settings.SetChanged(changed);
}

} // namespace

const std::array<const char*, SettingsClockColorCount>& ClockColorKeys()
{
    static const std::array<const char*, SettingsClockColorCount> keys
        = { "ClockType", "PCCBackground", "PCCFace", "PCCNumbers", "PCCHourTicks", "PCCMinuteTicks",
              "PCCHourHand", "PCCMinuteHand", "PCCDigitalBackground", "PCCDigitalNumbers" };
    return keys;
}

const std::array<const char*, SettingsTimeTimerColorCount>& TimeTimerColorKeys()
{
    // The timer's minute ticks are kept under "TCC..." (not "TTC..."): stored data uses that key.
    static const std::array<const char*, SettingsTimeTimerColorCount> keys = { "TimeTimerType",
        "TTCBackground", "TTCFace", "TTCFacePast", "TTCNumbers", "TTCFiveMinutesTicks",
        "TCCMinuteTicks", "TTCDigitalBackground", "TTCDigitalNumbers" };
    return keys;
}

TSettingsDB::TSettingsDB(TProgramEnvironment environment)
    : TSettings(std::move(environment))
    , FClockColors { 0, 0xFFFFFF, 0xFFFFFF, 0, 0, 0, 0, 0, 0, 0xFFFFFF }
    , FTimeTimerColors { 0, 0xFFFFFF, 0x0000FF, 0xFFFFFF, 0, 0, 0, 0, 0xFFFFFF }
{
    ClearReadStatus();
}

TSettingsDB::~TSettingsDB() = default;

bool TSettingsDB::IsPortable() const
{
    return TSettings::IsPortable();
}

void TSettingsDB::ClearReadStatus()
{
    TSettings::ClearReadStatus();
    FSemioCreatorDefaults_Readed = false;
    FSemioPageDefaults_Readed = false;
    FSelectedSets_Readed = false;
    FSelectedCategorySets_Readed = false;
    FSemioClockColors_Readed = false;
    FSemioTimeTimerColors_Readed = false;
    FFacebookAccessTokens_Readed = false;
    FSemioInsertMode_Readed = false;
    FDefaultProportionalSizing_Readed = false;
    FMaxPictureSize_Readed = false;
}

// ---- read at every call (user scope, with a logged-in user) -------------------------------

#define OX_USER_EVERY_CALL(Name, KeyText, Getter, Setter)                                          \
    QString TSettingsDB::Get##Name()                                                               \
    {                                                                                              \
        if (LoggedIn()) {                                                                          \
            const QString value = Getter(                                                          \
                DB(), QStringLiteral(KeyText), User(), EmptyGuoid, TSettings::Get##Name());        \
            Quietly(*this, [&] { TSettings::Set##Name(value); });                                  \
        }                                                                                          \
        return TSettings::Get##Name();                                                             \
    }                                                                                              \
    void TSettingsDB::Set##Name(const QString& value)                                              \
    {                                                                                              \
        if (TSettings::Get##Name() == value)                                                       \
            return;                                                                                \
        Quietly(*this, [&] { TSettings::Set##Name(value); });                                      \
        if (LoggedIn())                                                                            \
            Setter(DB(), QStringLiteral(KeyText), User(), EmptyGuoid, value);                      \
    }

OX_USER_EVERY_CALL(EmailFrom, "EmailFrom", SettingsGetString, SettingsSetString)
OX_USER_EVERY_CALL(EmailTo, "EmailTo", SettingsGetString, SettingsSetString)
OX_USER_EVERY_CALL(EmailToHistory, "EmailToHistory", SettingsGetStringBlob, SettingsSetStringBlob)
OX_USER_EVERY_CALL(GroupFrom, "GroupFrom", SettingsGetString, SettingsSetString)
OX_USER_EVERY_CALL(GroupNameCreator, "GroupNameCreator", SettingsGetString, SettingsSetString)

#undef OX_USER_EVERY_CALL

// ---- version values: computer scope, with or without a user ---------------------------------

QString TSettingsDB::GetLastVersion()
{
    const QString value = SettingsGetString(
        DB(), u"LastVersion"_s, EmptyGuoid, Computer(), TSettings::GetLastVersion());
    Quietly(*this, [&] { TSettings::SetLastVersion(value); });
    return value;
}

void TSettingsDB::SetLastVersion(const QString& value)
{
    if (TSettings::GetLastVersion() == value)
        return;
    Quietly(*this, [&] { TSettings::SetLastVersion(value); });
    SettingsSetString(DB(), u"LastVersion"_s, EmptyGuoid, Computer(), value);
}

QString TSettingsDB::GetOnlineVersion()
{
    const QString value = SettingsGetString(
        DB(), u"OnlineVersion"_s, EmptyGuoid, Computer(), TSettings::GetOnlineVersion());
    Quietly(*this, [&] { TSettings::SetOnlineVersion(value); });
    return value;
}

void TSettingsDB::SetOnlineVersion(const QString& value)
{
    if (TSettings::GetOnlineVersion() == value)
        return;
    Quietly(*this, [&] { TSettings::SetOnlineVersion(value); });
    SettingsSetString(DB(), u"OnlineVersion"_s, EmptyGuoid, Computer(), value);
}

double TSettingsDB::GetLastVersionDate()
{
    const double value = SettingsGetDate(
        DB(), u"LastVersionDate"_s, EmptyGuoid, Computer(), TSettings::GetLastVersionDate());
    Quietly(*this, [&] { TSettings::SetLastVersionDate(value); });
    return value;
}

void TSettingsDB::SetLastVersionDate(double value)
{
    if (TSettings::GetLastVersionDate() == value)
        return;
    Quietly(*this, [&] { TSettings::SetLastVersionDate(value); });
    SettingsSetDate(DB(), u"LastVersionDate"_s, EmptyGuoid, Computer(), value);
}

double TSettingsDB::GetOnlineVersionDate()
{
    const double value = SettingsGetDate(
        DB(), u"OnlineVersionDate"_s, EmptyGuoid, Computer(), TSettings::GetOnlineVersionDate());
    Quietly(*this, [&] { TSettings::SetOnlineVersionDate(value); });
    return value;
}

void TSettingsDB::SetOnlineVersionDate(double value)
{
    if (TSettings::GetOnlineVersionDate() == value)
        return;
    Quietly(*this, [&] { TSettings::SetOnlineVersionDate(value); });
    SettingsSetDate(DB(), u"OnlineVersionDate"_s, EmptyGuoid, Computer(), value);
}

// ---- once per login ---------------------------------------------------------------------

qint32 TSettingsDB::GetSelectedSets()
{
    if (LoggedIn() && !FSelectedSets_Readed) {
        const int value = SettingsGetInteger(
            DB(), u"SelectedSets"_s, User(), EmptyGuoid, TSettings::GetSelectedSets());
        Quietly(*this, [&] { TSettings::SetSelectedSets(value); });
        FSelectedSets_Readed = true;
    }
    return TSettings::GetSelectedSets();
}

void TSettingsDB::SetSelectedSets(qint32 value)
{
    if (TSettings::GetSelectedSets() == value)
        return;
    Quietly(*this, [&] { TSettings::SetSelectedSets(value); });
    if (LoggedIn() && !SettingsAdminInstance().GetLargeNetworkDisableSaveSymbolsets())
        SettingsSetInteger(DB(), u"SelectedSets"_s, User(), EmptyGuoid, value);
}

QString TSettingsDB::GetSelectedCategorySets()
{
    if (LoggedIn() && !FSelectedCategorySets_Readed) {
        const QString value = SettingsGetStringBlob(DB(), u"SelectedCategorySets"_s, User(),
            EmptyGuoid, TSettings::GetSelectedCategorySets());
        Quietly(*this, [&] { TSettings::SetSelectedCategorySets(value); });
        FSelectedCategorySets_Readed = true;
    }
    return TSettings::GetSelectedCategorySets();
}

void TSettingsDB::SetSelectedCategorySets(const QString& value)
{
    if (TSettings::GetSelectedCategorySets() == value)
        return;
    Quietly(*this, [&] { TSettings::SetSelectedCategorySets(value); });
    if (LoggedIn() && !SettingsAdminInstance().GetLargeNetworkDisableSaveSymbolsets())
        SettingsSetStringBlob(DB(), u"SelectedCategorySets"_s, User(), EmptyGuoid, value);
}

QString TSettingsDB::GetSemioCreatorDefaults()
{
    if (LoggedIn() && !FSemioCreatorDefaults_Readed) {
        TSettings::SetSemioCreatorDefaults(SettingsGetString(DB(), u"SemioCreatorDefaults"_s,
            User(), EmptyGuoid, TSettings::GetSemioCreatorDefaults()));
        FSemioCreatorDefaults_Readed = true;
    }
    return TSettings::GetSemioCreatorDefaults();
}

void TSettingsDB::SetSemioCreatorDefaults(const QString& value)
{
    TSettings::SetSemioCreatorDefaults(value);
    if (LoggedIn())
        SettingsSetString(DB(), u"SemioCreatorDefaults"_s, User(), EmptyGuoid, value);
}

QString TSettingsDB::GetSemioPageDefaults()
{
    if (LoggedIn() && !FSemioPageDefaults_Readed) {
        TSettings::SetSemioPageDefaults(SettingsGetString(
            DB(), u"SemioPageDefaults"_s, User(), EmptyGuoid, TSettings::GetSemioPageDefaults()));
        FSemioPageDefaults_Readed = true;
    }
    return TSettings::GetSemioPageDefaults();
}

void TSettingsDB::SetSemioPageDefaults(const QString& value)
{
    TSettings::SetSemioPageDefaults(value);
    if (LoggedIn())
        SettingsSetString(DB(), u"SemioPageDefaults"_s, User(), EmptyGuoid, value);
}

QString TSettingsDB::GetLastSaveFolder(const QString& kind)
{
    if (!LoggedIn())
        return TSettings::GetLastSaveFolder(kind);
    return SettingsGetString(
        DB(), u"LastFolder."_s + kind, User(), Computer(), TSettings::GetLastSaveFolder(kind));
}

void TSettingsDB::SetLastSaveFolder(const QString& kind, const QString& folder)
{
    Quietly(*this, [&] { TSettings::SetLastSaveFolder(kind, folder); });
    if (LoggedIn())
        SettingsSetString(DB(), u"LastFolder."_s + kind, User(), Computer(), folder);
}

QString TSettingsDB::GetFacebookAccessTokens()
{
    if (LoggedIn() && !FFacebookAccessTokens_Readed) {
        const QString value = SettingsGetStringBlob(DB(), u"FacebookAccessTokens"_s, User(),
            Computer(), TSettings::GetFacebookAccessTokens());
        Quietly(*this, [&] { TSettings::SetFacebookAccessTokens(value); });
        FFacebookAccessTokens_Readed = true;
    }
    return TSettings::GetFacebookAccessTokens();
}

void TSettingsDB::SetFacebookAccessTokens(const QString& value)
{
    if (TSettings::GetFacebookAccessTokens() == value)
        return;
    Quietly(*this, [&] { TSettings::SetFacebookAccessTokens(value); });
    if (LoggedIn())
        SettingsSetStringBlob(DB(), u"FacebookAccessTokens"_s, User(), Computer(), value);
}

bool TSettingsDB::GetDefaultProportionalSizing()
{
    if (LoggedIn() && !FDefaultProportionalSizing_Readed) {
        const bool value = SettingsGetBoolean(DB(), u"DefaultProportionalSizing"_s, User(),
            EmptyGuoid, TSettings::GetDefaultProportionalSizing());
        Quietly(*this, [&] { TSettings::SetDefaultProportionalSizing(value); });
        FDefaultProportionalSizing_Readed = true;
    }
    return TSettings::GetDefaultProportionalSizing();
}

void TSettingsDB::SetDefaultProportionalSizing(bool value)
{
    if (TSettings::GetDefaultProportionalSizing() == value)
        return;
    Quietly(*this, [&] { TSettings::SetDefaultProportionalSizing(value); });
    if (LoggedIn())
        SettingsSetBoolean(DB(), u"DefaultProportionalSizing"_s, User(), EmptyGuoid, value);
}

TSemioInsertMode TSettingsDB::GetSemioInsertMode()
{
    if (LoggedIn() && !FSemioInsertMode_Readed) {
        const int value = SettingsGetInteger(
            DB(), u"SemioInsertMode"_s, User(), EmptyGuoid, int(TSettings::GetSemioInsertMode()));
        // An ordinal this program does not know keeps the value in memory.
        if (value == int(TSemioInsertMode::piAsSemio) || value == int(TSemioInsertMode::piAsBitmap))
            Quietly(*this, [&] { TSettings::SetSemioInsertMode(TSemioInsertMode(value)); });
        FSemioInsertMode_Readed = true;
    }
    return TSettings::GetSemioInsertMode();
}

void TSettingsDB::SetSemioInsertMode(TSemioInsertMode value)
{
    if (TSettings::GetSemioInsertMode() == value)
        return;
    Quietly(*this, [&] { TSettings::SetSemioInsertMode(value); });
    if (LoggedIn())
        SettingsSetInteger(DB(), u"SemioInsertMode"_s, User(), EmptyGuoid, int(value));
}

int TSettingsDB::GetMaxPictureSize()
{
    if (LoggedIn() && !FMaxPictureSize_Readed) {
        // A stored size out of range is taken as the default.
        const int value = SettingsGetInteger(
            DB(), u"MaxPictureSize"_s, User(), EmptyGuoid, TSettings::GetMaxPictureSize());
        Quietly(*this, [&] { TSettings::SetMaxPictureSize(value); });
        FMaxPictureSize_Readed = true;
    }
    return TSettings::GetMaxPictureSize();
}

void TSettingsDB::SetMaxPictureSize(int value)
{
    const int valid = ValidMaxPictureSize(value);
    if (TSettings::GetMaxPictureSize() == valid)
        return;
    Quietly(*this, [&] { TSettings::SetMaxPictureSize(valid); });
    if (LoggedIn())
        SettingsSetInteger(DB(), u"MaxPictureSize"_s, User(), EmptyGuoid, valid);
}

// ---- colour sets ---------------------------------------------------------------------------

TSettingsClockColorValues TSettingsDB::GetSemioClockColors()
{
    if (LoggedIn() && !FSemioClockColors_Readed) {
        const TGuoidString user = User();
        TSettingsClockColorValues values = FClockColors;
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = SettingsGetInteger(
                DB(), QString::fromLatin1(ClockColorKeys()[i]), user, EmptyGuoid, values[i]);
        if (values != FClockColors) {
            FClockColors = values;
            SetChanged(true);
        }
        FSemioClockColors_Readed = true;
    }
    return FClockColors;
}

void TSettingsDB::SetSemioClockColors(const TSettingsClockColorValues& values)
{
    if (values != FClockColors) {
        FClockColors = values;
        SetChanged(true);
    }
    if (LoggedIn()) {
        const TGuoidString user = User();
        for (std::size_t i = 0; i < values.size(); ++i)
            SettingsSetInteger(
                DB(), QString::fromLatin1(ClockColorKeys()[i]), user, EmptyGuoid, values[i]);
    }
}

TSettingsTimeTimerColorValues TSettingsDB::GetSemioTimeTimerColors()
{
    if (LoggedIn() && !FSemioTimeTimerColors_Readed) {
        const TGuoidString user = User();
        TSettingsTimeTimerColorValues values = FTimeTimerColors;
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = SettingsGetInteger(
                DB(), QString::fromLatin1(TimeTimerColorKeys()[i]), user, EmptyGuoid, values[i]);
        if (values != FTimeTimerColors) {
            FTimeTimerColors = values;
            SetChanged(true);
        }
        FSemioTimeTimerColors_Readed = true;
    }
    return FTimeTimerColors;
}

void TSettingsDB::SetSemioTimeTimerColors(const TSettingsTimeTimerColorValues& values)
{
    if (values != FTimeTimerColors) {
        FTimeTimerColors = values;
        SetChanged(true);
    }
    if (LoggedIn()) {
        const TGuoidString user = User();
        for (std::size_t i = 0; i < values.size(); ++i)
            SettingsSetInteger(
                DB(), QString::fromLatin1(TimeTimerColorKeys()[i]), user, EmptyGuoid, values[i]);
    }
}
