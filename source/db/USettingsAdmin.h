#pragma once

// The settings the administrator makes for the whole installation: the symbol folder, hidden
// categories, colour and border presets, the mail server, the proxy, the board's sound files
// and devices, the template for new users, how users are recognised from the logon, and the
// descriptions of the nine category groups. This class keeps them in memory (dialogs work on
// such copies); TSettingsDBAdmin (USettingsDBAdmin) keeps them in the database.
//
// The built-in mail account's password is a setting of its own (SMTPDefaultAccountpassword),
// never written to a log or shown in a dialog.
//
// The category groups' names and the keyword list are reached through ICategoryKeywords, which
// the symbol library supplies.

#include "source/db/UHTTPProxySettings.h"
#include "source/foundation/UUtils.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

enum TWindowsLoginUserType : std::uint8_t
{
    wlUnknown,
    wlNo,
    wlWindowsUserName,
    wlEnvironmentVar,
    wlOfficeApplication
};
// "Unknown", "None", "WindowsUserName", "EnvironmentVar", "OfficeApplication".
[[nodiscard]] QString WindowsLoginUserTypeToString(TWindowsLoginUserType type);
// Exact comparison; any other text gives wlUnknown.
[[nodiscard]] TWindowsLoginUserType StringToWindowsLoginUserType(const QString& text);

// The user sounds of the board, usSound1..usSound5 as 0..4.
inline constexpr int SemioBoardUserSoundCount = 5;
// Where Debian's timgm6mb-soundfont installs the General MIDI sound font.
inline constexpr const char* DefaultSemioBoardSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
inline constexpr int CategoryGroupCount = 9;

// What the administrator settings need of the category keywords.
class ICategoryKeywords
{
public:
    virtual ~ICategoryKeywords() = default;
    // The translated "Category Group %d" of a group (1..9).
    [[nodiscard]] virtual QString DefaultDescription(int group) = 0;
    // The stored name of a group's category, and its display name.
    [[nodiscard]] virtual QString GroupName(int group) = 0;
    [[nodiscard]] virtual QString GroupNiceName(int group) = 0;
    // The stored names of all keywords, hidden ones included.
    [[nodiscard]] virtual QStringList RawKeywords() = 0;
    // The display name of a stored name.
    [[nodiscard]] virtual QString NiceKeyword(const QString& raw) = 0;
    // Renames the keyword shown as oldName; binds a stored name to a display name.
    virtual void ChangeName(const QString& oldName, const QString& newName) = 0;
    virtual void SetNiceKeyword(const QString& raw, const QString& nice) = 0;
};
// nullptr: the untranslated-default fallback ("Category Group %d" translated, no keywords).
void SetCategoryKeywords(ICategoryKeywords* keywords);
[[nodiscard]] ICategoryKeywords* CategoryKeywords();

class TSettingsAdmin
{
public:
    TSettingsAdmin();
    virtual ~TSettingsAdmin();
    TSettingsAdmin(const TSettingsAdmin&) = delete;
    TSettingsAdmin& operator=(const TSettingsAdmin&) = delete;

    [[nodiscard]] bool Changed() const noexcept { return FChanged; }
    void SetChanged(bool blnValue) { FChanged = blnValue; }

    [[nodiscard]] virtual QString GetCustomSemioDir() { return FSemioDirCustom; }
    [[nodiscard]] virtual bool GetUseCustomSemioDir();
    virtual void SetCustomSemioDir(const QString& value) { SetField(FSemioDirCustom, value); }
    virtual void SetUseCustomSemioDir(bool value);
    [[nodiscard]] virtual QString GetHideCategories() { return FHideCategories; }
    virtual void SetHideCategories(const QString& value) { SetField(FHideCategories, value); }
    [[nodiscard]] virtual QString GetItemListColors() { return FItemListColors; }
    virtual void SetItemListColors(const QString& value) { SetField(FItemListColors, value); }
    [[nodiscard]] virtual QString GetItemListBorders() { return FItemListBorders; }
    virtual void SetItemListBorders(const QString& value) { SetField(FItemListBorders, value); }
    [[nodiscard]] virtual bool GetSMTPUseDefault() { return FSMTPUseDefault; }
    [[nodiscard]] virtual QString GetSMTPServer() { return FSMTPServer; }
    [[nodiscard]] virtual QString GetSMTPAccountname() { return FSMTPAccountname; }
    [[nodiscard]] virtual QString GetSMTPAccountpassword() { return FSMTPAccountpassword; }
    [[nodiscard]] virtual std::int32_t GetSMTPPort() { return FSMTPPort; }
    virtual void SetSMTPUseDefault(bool value) { SetField(FSMTPUseDefault, value); }
    virtual void SetSMTPServer(const QString& value) { SetField(FSMTPServer, value); }
    virtual void SetSMTPAccountname(const QString& value) { SetField(FSMTPAccountname, value); }
    virtual void SetSMTPAccountpassword(const QString& value)
    {
        SetField(FSMTPAccountpassword, value);
    }
    virtual void SetSMTPPort(std::int32_t value) { SetField(FSMTPPort, value); }
    // The built-in account's password (default: the password the account was set up with).
    [[nodiscard]] virtual QString GetSMTPDefaultAccountpassword()
    {
        return FSMTPDefaultAccountpassword;
    }
    virtual void SetSMTPDefaultAccountpassword(const QString& value)
    {
        SetField(FSMTPDefaultAccountpassword, value);
    }
    [[nodiscard]] virtual QString GetSemioSoundUserFileName(int index);
    virtual void SetSemioSoundUserFileName(int index, const QString& value);
    [[nodiscard]] virtual QString GetSemioBoardMidiOutName() { return FSemioBoardMidiOutName; }
    virtual void SetSemioBoardMidiOutName(const QString& value)
    {
        SetField(FSemioBoardMidiOutName, value);
    }
    [[nodiscard]] virtual QString GetSemioBoardVoiceName() { return FSemioBoardVoiceName; }
    virtual void SetSemioBoardVoiceName(const QString& value)
    {
        SetField(FSemioBoardVoiceName, value);
    }
    // The General MIDI sound font of the board's built-in synthesizer (this computer).
    [[nodiscard]] virtual QString GetSemioBoardSoundFont() { return FSemioBoardSoundFont; }
    virtual void SetSemioBoardSoundFont(const QString& value)
    {
        SetField(FSemioBoardSoundFont, value);
    }
    [[nodiscard]] virtual bool GetLastVersionNeverCheck() { return FLastVersionNeverCheck; }
    virtual void SetLastVersionNeverCheck(bool value) { SetField(FLastVersionNeverCheck, value); }
    [[nodiscard]] virtual QString GetNewuserSettings() { return FNewUserSettings; }
    virtual void SetNewuserSettings(const QString& value) { SetField(FNewUserSettings, value); }
    [[nodiscard]] virtual TWindowsLoginUserType GetWindowsLoginUserType()
    {
        return FWindowsLoginUserType;
    }
    virtual void SetWindowsLoginUserType(TWindowsLoginUserType value)
    {
        SetField(FWindowsLoginUserType, value);
    }
    [[nodiscard]] virtual bool GetLargeNetworkEmptyPhotoDir() { return FLargeNetworkEmptyPhotoDir; }
    virtual void SetLargeNetworkEmptyPhotoDir(bool value)
    {
        SetField(FLargeNetworkEmptyPhotoDir, value);
    }
    [[nodiscard]] virtual bool GetLargeNetworkDisableSaveSymbolsets()
    {
        return FLargeNetworkDisableSaveSymbolsets;
    }
    virtual void SetLargeNetworkDisableSaveSymbolsets(bool value)
    {
        SetField(FLargeNetworkDisableSaveSymbolsets, value);
    }
    // Groups 1..9; other indexes read empty and are not stored.
    [[nodiscard]] virtual QString GetCategoryGroupDescriptions(int index);
    virtual void SetCategoryGroupDescriptions(int index, const QString& value);
    [[nodiscard]] virtual QString GetProxyConnectionInfoString();
    virtual void SetProxyConnectionInfoString(const QString& value);
    virtual void ClearReadStatus();

    // The symbol folder in use, with a trailing '/'.
    [[nodiscard]] QString GetFullSemioDir();
    // The program folder + "emoji/".
    [[nodiscard]] QString GetFullEmojiDir() const;
    // Forgets the cached symbol-folder choice so that GetFullSemioDir reads it again.
    void ForgetSemioDirCache();

    // The mail account to use: the built-in one while SMTPUseDefault, else the own server.
    [[nodiscard]] QString GetCurrentSMTPServer();
    [[nodiscard]] std::int32_t GetCurrentSMTPPort();
    [[nodiscard]] QString GetCurrentSMTPAccountname();
    [[nodiscard]] QString GetCurrentSMTPAccountpassword();

    // Renames the groups' keywords to their descriptions.
    void ApplyCategoryGroupTranslations();
    // Raises "Category group descriptions are not unique" when two shown names would be alike.
    void CheckCategoryGroupTranslations();

    // The proxy as an object, made on first use from ProxyConnectionInfoString.
    [[nodiscard]] TIdProxyConnectionInfoEx& GetProxyConnectionInfo();
    // The scheme chosen from the proxy's authentication header lines (case-sensitive: NTLM
    // first, then Basic, then Digest; None when none is offered).
    [[nodiscard]] static TProxyAuthScheme SelectProxyAuthorization(const QString& authHeaders);
    // The credentials for a scheme other than NTLM; raises EProxyInformationRequired when the
    // user name or the password is empty.
    void ProxyAuthorization(TProxyAuthScheme scheme, QString& userName, QString& password);

    // Copies every value through this object's getters into dest's setters.
    void AssignTo(TSettingsAdmin& dest);

protected:
    bool FChanged = false;
    bool FCustomSemioDirReaded = false;
    QString FSemioDirCustom;
    TCachedBoolean FUseCustomSemioDir = cbUnknown;
    QString FHideCategories;
    QString FItemListColors;
    QString FItemListBorders;
    bool FSMTPUseDefault = true;
    QString FSMTPServer;
    QString FSMTPAccountname;
    QString FSMTPAccountpassword;
    QString FSMTPDefaultAccountpassword;
    std::int32_t FSMTPPort = 25;
    std::array<QString, SemioBoardUserSoundCount> FSemioSoundUserFileName;
    QString FSemioBoardMidiOutName;
    QString FSemioBoardVoiceName;
    QString FSemioBoardSoundFont = QString::fromLatin1(DefaultSemioBoardSoundFont);
    bool FLastVersionNeverCheck = false;
    QString FNewUserSettings;
    TWindowsLoginUserType FWindowsLoginUserType = wlUnknown;
    bool FLargeNetworkEmptyPhotoDir = false;
    bool FLargeNetworkDisableSaveSymbolsets = false;
    std::array<QString, CategoryGroupCount> FCategoryGroupDescriptions;
    std::unique_ptr<TIdProxyConnectionInfoEx> FProxyConnectionInfo;
    QString FProxyConnectionInfoString;

    // Drops the proxy object after a change of its text (and refreshes the process's proxy).
    void ProxyTextChanged();
    // Stores a value and marks the settings changed when it differs.
    template <typename T> void SetField(T& field, const T& value)
    {
        if (field != value) {
            field = value;
            FChanged = true;
        }
    }
};

// The built-in mail account.
inline constexpr int SMTPDefaultPort = 587;
[[nodiscard]] QString SMTPDefaultServer();
[[nodiscard]] QString SMTPDefaultAccountname();
