#include "source/db/USettingsDBAdmin.h"

#include "source/db/UDB_Settings.h"
#include "source/db/ULocalSettings.h"
#include "source/db/UOrdanixGlobals.h"
#include "source/db/UDB_Synchronize.h"
#include "source/db/USettings.h"

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TSettingsAdmin>& Instance()
{
    static std::unique_ptr<TSettingsAdmin> instance;
    return instance;
}

TDB_Interface& DB()
{
    return GetDB_Interface();
}

TGuoidString Computer()
{
    return TLocalSettings::StorageID();
}

// Administrator scope: no user, no computer.
struct TAdmin
{
    static QString Get(const QString& key, const QString& def)
    {
        return SettingsGetString(DB(), key, EmptyGuoid, EmptyGuoid, def);
    }
    static QString GetBlob(const QString& key, const QString& def)
    {
        return SettingsGetStringBlob(DB(), key, EmptyGuoid, EmptyGuoid, def);
    }
    static bool Get(const QString& key, bool def)
    {
        return SettingsGetBoolean(DB(), key, EmptyGuoid, EmptyGuoid, def);
    }
    static int Get(const QString& key, int def)
    {
        return SettingsGetInteger(DB(), key, EmptyGuoid, EmptyGuoid, def);
    }
    static void Set(const QString& key, const QString& v)
    {
        SettingsSetString(DB(), key, EmptyGuoid, EmptyGuoid, v);
    }
    static void SetBlob(const QString& key, const QString& v)
    {
        SettingsSetStringBlob(DB(), key, EmptyGuoid, EmptyGuoid, v);
    }
    static void Set(const QString& key, bool v)
    {
        SettingsSetBoolean(DB(), key, EmptyGuoid, EmptyGuoid, v);
    }
    static void Set(const QString& key, int v)
    {
        SettingsSetInteger(DB(), key, EmptyGuoid, EmptyGuoid, v);
    }
};

QString SoundKey(int index)
{
    return u"PBUS_Filename_%1"_s.arg(index + 1);
}

QString GroupKey(int index)
{
    return u"CategoryGroup_%1"_s.arg(index);
}

} // namespace

TSettingsAdmin& SettingsAdminInstance()
{
    auto& instance = Instance();
    if (!instance)
        instance = std::make_unique<TSettingsDBAdmin>();
    return *instance;
}

void SetSettingsAdminInstance(std::unique_ptr<TSettingsAdmin> settings)
{
    Instance() = std::move(settings);
}

TSettingsDBAdmin::TSettingsDBAdmin() = default;
TSettingsDBAdmin::~TSettingsDBAdmin() = default;

// Administrator-scope values read at every call and written when they change.
#define OX_DBADMIN(Type, ParamType, Name, Field, KeyText, Getter, Setter)                          \
    Type TSettingsDBAdmin::Get##Name()                                                             \
    {                                                                                              \
        Field = TAdmin::Getter(QStringLiteral(KeyText), Field);                                    \
        return Field;                                                                              \
    }                                                                                              \
    void TSettingsDBAdmin::Set##Name(ParamType value)                                              \
    {                                                                                              \
        if (Field != value) {                                                                      \
            Field = value;                                                                         \
            TAdmin::Setter(QStringLiteral(KeyText), Field);                                        \
        }                                                                                          \
    }

OX_DBADMIN(QString, const QString&, HideCategories, FHideCategories, "HideCategories", Get, Set)
OX_DBADMIN(
    QString, const QString&, ItemListColors, FItemListColors, "ItemListColors", GetBlob, SetBlob)
OX_DBADMIN(
    QString, const QString&, ItemListBorders, FItemListBorders, "ItemListBorders", GetBlob, SetBlob)
OX_DBADMIN(bool, bool, SMTPUseDefault, FSMTPUseDefault, "SMTPUseDefault", Get, Set)
OX_DBADMIN(QString, const QString&, SMTPServer, FSMTPServer, "SMTPServer", Get, Set)
OX_DBADMIN(QString, const QString&, SMTPAccountname, FSMTPAccountname, "SMTPAccountname", Get, Set)
OX_DBADMIN(QString, const QString&, SMTPAccountpassword, FSMTPAccountpassword,
    "SMTPAccountpassword", Get, Set)
OX_DBADMIN(QString, const QString&, SMTPDefaultAccountpassword, FSMTPDefaultAccountpassword,
    "SMTPDefaultPassword", Get, Set)
OX_DBADMIN(std::int32_t, std::int32_t, SMTPPort, FSMTPPort, "SMTPPort", Get, Set)
OX_DBADMIN(
    QString, const QString&, NewuserSettings, FNewUserSettings, "NewUserSettings", GetBlob, SetBlob)
OX_DBADMIN(bool, bool, LargeNetworkEmptyPhotoDir, FLargeNetworkEmptyPhotoDir,
    "LargeNetworkEmptyPhotoDir", Get, Set)
OX_DBADMIN(bool, bool, LargeNetworkDisableSaveSymbolsets, FLargeNetworkDisableSaveSymbolsets,
    "LargeNetworkDisableSaveSymbolsets", Get, Set)

#undef OX_DBADMIN

// Computer-scope texts.
#define OX_DBCOMPUTER(Name, Field, KeyText)                                                        \
    QString TSettingsDBAdmin::Get##Name()                                                          \
    {                                                                                              \
        Field = SettingsGetString(DB(), QStringLiteral(KeyText), EmptyGuoid, Computer(), Field);   \
        return Field;                                                                              \
    }                                                                                              \
    void TSettingsDBAdmin::Set##Name(const QString& value)                                         \
    {                                                                                              \
        if (Field != value) {                                                                      \
            Field = value;                                                                         \
            SettingsSetString(DB(), QStringLiteral(KeyText), EmptyGuoid, Computer(), Field);       \
        }                                                                                          \
    }

OX_DBCOMPUTER(CustomSemioDir, FSemioDirCustom, "SemioDirCustom")
OX_DBCOMPUTER(SemioBoardMidiOutName, FSemioBoardMidiOutName, "SemioBoardMidiOutName")
OX_DBCOMPUTER(SemioBoardVoiceName, FSemioBoardVoiceName, "SemioBoardVoiceName")
OX_DBCOMPUTER(SemioBoardSoundFont, FSemioBoardSoundFont, "SemioBoardSoundFont")

#undef OX_DBCOMPUTER

bool TSettingsDBAdmin::GetUseCustomSemioDir()
{
    if (FUseCustomSemioDir == cbUnknown) {
        const bool stored
            = SettingsGetBoolean(DB(), u"UseCustomSemioDir"_s, EmptyGuoid, Computer(), false);
        FUseCustomSemioDir = stored ? cbTrue : cbFalse;
    }
    return FUseCustomSemioDir == cbTrue;
}

void TSettingsDBAdmin::SetUseCustomSemioDir(bool value)
{
    TSettingsAdmin::SetUseCustomSemioDir(value);
    SettingsSetBoolean(DB(), u"UseCustomSemioDir"_s, EmptyGuoid, Computer(), value);
}

QString TSettingsDBAdmin::GetSemioSoundUserFileName(int index)
{
    if (index < 0 || index >= SemioBoardUserSoundCount)
        return {};
    QString& field = FSemioSoundUserFileName[std::size_t(index)];
    field = SettingsGetString(DB(), SoundKey(index), EmptyGuoid, Computer(), field);
    return field;
}

void TSettingsDBAdmin::SetSemioSoundUserFileName(int index, const QString& value)
{
    if (index < 0 || index >= SemioBoardUserSoundCount)
        return;
    QString& field = FSemioSoundUserFileName[std::size_t(index)];
    if (field != value) {
        field = value;
        SettingsSetString(DB(), SoundKey(index), EmptyGuoid, Computer(), field);
    }
}

bool TSettingsDBAdmin::GetLastVersionNeverCheck()
{
    if (SettingsInstance().FindSwitch(u"nevercheck"_s))
        return true;
    FLastVersionNeverCheck = TAdmin::Get(u"LastVersionNeverCheck"_s, FLastVersionNeverCheck);
    return FLastVersionNeverCheck;
}

void TSettingsDBAdmin::SetLastVersionNeverCheck(bool value)
{
    if (FLastVersionNeverCheck != value) {
        FLastVersionNeverCheck = value;
        TAdmin::Set(u"LastVersionNeverCheck"_s, value);
    }
}

TWindowsLoginUserType TSettingsDBAdmin::GetWindowsLoginUserType()
{
    const TSettings& settings = SettingsInstance();
    if (settings.FindSwitch(u"usewindowsloginuser"_s))
        return wlWindowsUserName;
    if (settings.FindSwitch(u"useenvironmentvar"_s))
        return wlEnvironmentVar;
    FWindowsLoginUserType = StringToWindowsLoginUserType(TAdmin::Get(
        u"WindowsLoginUserType"_s, WindowsLoginUserTypeToString(FWindowsLoginUserType)));
    return FWindowsLoginUserType;
}

void TSettingsDBAdmin::SetWindowsLoginUserType(TWindowsLoginUserType value)
{
    if (FWindowsLoginUserType != value) {
        FWindowsLoginUserType = value;
        TAdmin::Set(u"WindowsLoginUserType"_s, WindowsLoginUserTypeToString(value));
    }
}

QString TSettingsDBAdmin::GetCategoryGroupDescriptions(int index)
{
    if (index < 1 || index > CategoryGroupCount)
        return {};
    QString& field = FCategoryGroupDescriptions[std::size_t(index - 1)];
    field = TAdmin::Get(GroupKey(index), field);
    return field;
}

void TSettingsDBAdmin::SetCategoryGroupDescriptions(int index, const QString& value)
{
    if (index < 1 || index > CategoryGroupCount)
        return;
    QString& field = FCategoryGroupDescriptions[std::size_t(index - 1)];
    if (field != value) {
        field = value;
        TAdmin::Set(GroupKey(index), value);
    }
}

QString TSettingsDBAdmin::GetProxyConnectionInfoString()
{
    const QString stored
        = TAdmin::GetBlob(u"ProxyConnectionInfoString"_s, FProxyConnectionInfoString);
    if (stored != FProxyConnectionInfoString) {
        FProxyConnectionInfoString = stored;
        ProxyTextChanged();
    }
    return FProxyConnectionInfoString;
}

void TSettingsDBAdmin::SetProxyConnectionInfoString(const QString& value)
{
    if (FProxyConnectionInfoString != value) {
        FProxyConnectionInfoString = value;
        ProxyTextChanged();
        FChanged = true;
        TAdmin::SetBlob(u"ProxyConnectionInfoString"_s, value);
    }
}
