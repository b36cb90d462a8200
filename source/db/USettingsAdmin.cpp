#include "source/db/USettingsAdmin.h"

#include "platform/i18n/Gettext.h"
#include "source/db/USettings.h"
#include "source/foundation/UDelphi.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace {

ICategoryKeywords*& KeywordsSlot()
{
    static ICategoryKeywords* keywords = nullptr;
    return keywords;
}

QString DefaultGroupDescription(int group)
{
    if (ICategoryKeywords* keywords = KeywordsSlot())
        return keywords->DefaultDescription(group);
    return Delphi::Format(_("Category Group %d"), { group });
}

QString WithDelimiter(QString folder)
{
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

// The password the built-in mail account was set up with; only the administrator setting's
// default.
QString BuiltInSMTPPassword()
{
    return u"zuvar482"_s;
}

} // namespace

QString SMTPDefaultServer()
{
    return u"mail.ordanix.com"_s;
}

QString SMTPDefaultAccountname()
{
    return u"sheets@ordanix.com"_s;
}

QString WindowsLoginUserTypeToString(TWindowsLoginUserType type)
{
    switch (type) {
    case wlNo:
        return u"None"_s;
    case wlWindowsUserName:
        return u"WindowsUserName"_s;
    case wlEnvironmentVar:
        return u"EnvironmentVar"_s;
    case wlOfficeApplication:
        return u"OfficeApplication"_s;
    case wlUnknown:
        break;
    }
    return u"Unknown"_s;
}

TWindowsLoginUserType StringToWindowsLoginUserType(const QString& text)
{
    for (TWindowsLoginUserType type :
        { wlUnknown, wlNo, wlWindowsUserName, wlEnvironmentVar, wlOfficeApplication })
        if (text == WindowsLoginUserTypeToString(type))
            return type;
    return wlUnknown;
}

void SetCategoryKeywords(ICategoryKeywords* keywords)
{
    KeywordsSlot() = keywords;
}

ICategoryKeywords* CategoryKeywords()
{
    return KeywordsSlot();
}

// ---- TSettingsAdmin -----------------------------------------------------------------------

TSettingsAdmin::TSettingsAdmin()
{
    FSemioDirCustom = SettingsInstance().GetDefaultSemioDir();
    FSMTPDefaultAccountpassword = BuiltInSMTPPassword();
    for (int i = 1; i <= CategoryGroupCount; ++i)
        FCategoryGroupDescriptions[std::size_t(i - 1)] = DefaultGroupDescription(i);
    FChanged = false;
    FUseCustomSemioDir = cbUnknown;
    FCustomSemioDirReaded = false;
}

TSettingsAdmin::~TSettingsAdmin() = default;

bool TSettingsAdmin::GetUseCustomSemioDir()
{
    return FUseCustomSemioDir == cbTrue;
}

void TSettingsAdmin::SetUseCustomSemioDir(bool value)
{
    if (FUseCustomSemioDir != cbUnknown && (FUseCustomSemioDir == cbTrue) == value)
        return;
    FUseCustomSemioDir = value ? cbTrue : cbFalse;
    FChanged = true;
}

QString TSettingsAdmin::GetSemioSoundUserFileName(int index)
{
    if (index < 0 || index >= SemioBoardUserSoundCount)
        return {};
    return FSemioSoundUserFileName[std::size_t(index)];
}

void TSettingsAdmin::SetSemioSoundUserFileName(int index, const QString& value)
{
    if (index >= 0 && index < SemioBoardUserSoundCount)
        FSemioSoundUserFileName[std::size_t(index)] = value;
}

QString TSettingsAdmin::GetCategoryGroupDescriptions(int index)
{
    if (index < 1 || index > CategoryGroupCount)
        return {};
    return FCategoryGroupDescriptions[std::size_t(index - 1)];
}

void TSettingsAdmin::SetCategoryGroupDescriptions(int index, const QString& value)
{
    if (index >= 1 && index <= CategoryGroupCount)
        FCategoryGroupDescriptions[std::size_t(index - 1)] = value;
}

QString TSettingsAdmin::GetProxyConnectionInfoString()
{
    return FProxyConnectionInfoString;
}

void TSettingsAdmin::SetProxyConnectionInfoString(const QString& value)
{
    if (FProxyConnectionInfoString != value) {
        FProxyConnectionInfoString = value;
        ProxyTextChanged();
        FChanged = true;
    }
}

void TSettingsAdmin::ProxyTextChanged()
{
    FProxyConnectionInfo.reset();
}

void TSettingsAdmin::ClearReadStatus()
{
    ForgetSemioDirCache();
}

void TSettingsAdmin::ForgetSemioDirCache()
{
    FUseCustomSemioDir = cbUnknown;
    FCustomSemioDirReaded = false;
}

QString TSettingsAdmin::GetFullSemioDir()
{
    TSettings& settings = SettingsInstance();
    if (!settings.IsPortable() && !settings.ConfigFileSemioDir().isEmpty())
        return WithDelimiter(settings.ConfigFileSemioDir());
    if (settings.IsPortable() || !GetUseCustomSemioDir())
        return WithDelimiter(settings.GetDefaultSemioDir());
    if (!FCustomSemioDirReaded) {
        FSemioDirCustom = GetCustomSemioDir();
        FCustomSemioDirReaded = true;
    }
    return WithDelimiter(FSemioDirCustom);
}

QString TSettingsAdmin::GetFullEmojiDir() const
{
    return SettingsInstance().ProgramDir() + u"emoji/"_s;
}

QString TSettingsAdmin::GetCurrentSMTPServer()
{
    return GetSMTPUseDefault() ? SMTPDefaultServer() : GetSMTPServer();
}

std::int32_t TSettingsAdmin::GetCurrentSMTPPort()
{
    return GetSMTPUseDefault() ? SMTPDefaultPort : GetSMTPPort();
}

QString TSettingsAdmin::GetCurrentSMTPAccountname()
{
    return GetSMTPUseDefault() ? SMTPDefaultAccountname() : GetSMTPAccountname();
}

QString TSettingsAdmin::GetCurrentSMTPAccountpassword()
{
    return GetSMTPUseDefault() ? GetSMTPDefaultAccountpassword() : GetSMTPAccountpassword();
}

void TSettingsAdmin::ApplyCategoryGroupTranslations()
{
    ICategoryKeywords* keywords = KeywordsSlot();
    if (keywords == nullptr)
        return;
    for (int i = 1; i <= CategoryGroupCount; ++i) {
        const QString description = GetCategoryGroupDescriptions(i);
        keywords->ChangeName(keywords->GroupNiceName(i), description);
        keywords->SetNiceKeyword(keywords->GroupName(i), description);
    }
}

void TSettingsAdmin::CheckCategoryGroupTranslations()
{
    const auto notUnique
        = [] { return Exception(_("Category group descriptions are not unique")); };
    // Sorted lists that refuse duplicates, compared without regard to case.
    QSet<QString> raw;
    QStringList rawOrder;
    ICategoryKeywords* keywords = KeywordsSlot();
    if (keywords != nullptr) {
        for (const QString& name : keywords->RawKeywords()) {
            if (raw.contains(name.toCaseFolded()))
                throw notUnique();
            raw.insert(name.toCaseFolded());
            rawOrder.append(name);
        }
    }
    QSet<QString> shown;
    for (int i = 1; i <= CategoryGroupCount; ++i) {
        if (keywords != nullptr) {
            const QString group = keywords->GroupName(i).toCaseFolded();
            raw.remove(group);
            rawOrder.removeIf([&](const QString& s) { return s.toCaseFolded() == group; });
        }
        const QString description = GetCategoryGroupDescriptions(i).toCaseFolded();
        if (shown.contains(description))
            throw notUnique();
        shown.insert(description);
    }
    if (keywords != nullptr) {
        for (const QString& name : rawOrder) {
            const QString nice = keywords->NiceKeyword(name).toCaseFolded();
            if (shown.contains(nice))
                throw notUnique();
            shown.insert(nice);
        }
    }
}

TIdProxyConnectionInfoEx& TSettingsAdmin::GetProxyConnectionInfo()
{
    if (!FProxyConnectionInfo) {
        auto info = std::make_unique<TIdProxyConnectionInfoEx>();
        info->SetAsString(GetProxyConnectionInfoString());
        FProxyConnectionInfo = std::move(info);
    }
    return *FProxyConnectionInfo;
}

TProxyAuthScheme TSettingsAdmin::SelectProxyAuthorization(const QString& authHeaders)
{
    if (authHeaders.contains(u"NTLM"_s))
        return TProxyAuthScheme::NTLM;
    if (authHeaders.contains(u"Basic"_s))
        return TProxyAuthScheme::Basic;
    if (authHeaders.contains(u"Digest"_s))
        return TProxyAuthScheme::Digest;
    return TProxyAuthScheme::None;
}

void TSettingsAdmin::ProxyAuthorization(
    TProxyAuthScheme scheme, QString& userName, QString& password)
{
    if (scheme == TProxyAuthScheme::NTLM)
        return;
    const TIdProxyConnectionInfoEx& info = GetProxyConnectionInfo();
    if (info.Username().isEmpty() || info.Password().isEmpty())
        throw EProxyInformationRequired();
    userName = info.Username();
    password = info.Password();
}

void TSettingsAdmin::AssignTo(TSettingsAdmin& dest)
{
    if (&dest == this)
        return;
    dest.SetUseCustomSemioDir(GetUseCustomSemioDir());
    dest.SetCustomSemioDir(GetCustomSemioDir());
    dest.SetHideCategories(GetHideCategories());
    dest.SetItemListColors(GetItemListColors());
    dest.SetItemListBorders(GetItemListBorders());
    dest.SetSMTPUseDefault(GetSMTPUseDefault());
    dest.SetSMTPServer(GetSMTPServer());
    dest.SetSMTPPort(GetSMTPPort());
    dest.SetSMTPAccountname(GetSMTPAccountname());
    dest.SetSMTPAccountpassword(GetSMTPAccountpassword());
    for (int i = 0; i < SemioBoardUserSoundCount; ++i)
        dest.SetSemioSoundUserFileName(i, GetSemioSoundUserFileName(i));
    dest.SetSemioBoardMidiOutName(GetSemioBoardMidiOutName());
    dest.SetSemioBoardVoiceName(GetSemioBoardVoiceName());
    dest.SetSemioBoardSoundFont(GetSemioBoardSoundFont());
    dest.SetLastVersionNeverCheck(GetLastVersionNeverCheck());
    dest.SetNewuserSettings(GetNewuserSettings());
    dest.SetWindowsLoginUserType(GetWindowsLoginUserType());
    dest.SetLargeNetworkEmptyPhotoDir(GetLargeNetworkEmptyPhotoDir());
    dest.SetLargeNetworkDisableSaveSymbolsets(GetLargeNetworkDisableSaveSymbolsets());
    for (int i = 1; i <= CategoryGroupCount; ++i)
        dest.SetCategoryGroupDescriptions(i, GetCategoryGroupDescriptions(i));
    dest.SetProxyConnectionInfoString(GetProxyConnectionInfoString());
}
