#pragma once

// The administrator settings kept in the settings table: administrator scope (no user, no
// computer), or computer scope for what depends on the machine (symbol folder, board sound
// files and devices). Every getter reads its row at every call, so a change made on another
// computer is seen at once; setters write a changed value at once.
//
// Switches: nevercheck (LastVersionNeverCheck), usewindowsloginuser and useenvironmentvar
// (WindowsLoginUserType) answer without reading.

#include "source/db/USettingsAdmin.h"

class TSettingsDBAdmin : public TSettingsAdmin
{
public:
    TSettingsDBAdmin();
    ~TSettingsDBAdmin() override;

    QString GetCustomSemioDir() override;
    bool GetUseCustomSemioDir() override;
    void SetCustomSemioDir(const QString& value) override;
    void SetUseCustomSemioDir(bool value) override;
    QString GetHideCategories() override;
    void SetHideCategories(const QString& value) override;
    QString GetItemListColors() override;
    void SetItemListColors(const QString& value) override;
    QString GetItemListBorders() override;
    void SetItemListBorders(const QString& value) override;
    bool GetSMTPUseDefault() override;
    QString GetSMTPServer() override;
    QString GetSMTPAccountname() override;
    QString GetSMTPAccountpassword() override;
    std::int32_t GetSMTPPort() override;
    void SetSMTPUseDefault(bool value) override;
    void SetSMTPServer(const QString& value) override;
    void SetSMTPAccountname(const QString& value) override;
    void SetSMTPAccountpassword(const QString& value) override;
    void SetSMTPPort(std::int32_t value) override;
    QString GetSMTPDefaultAccountpassword() override;
    void SetSMTPDefaultAccountpassword(const QString& value) override;
    QString GetSemioSoundUserFileName(int index) override;
    void SetSemioSoundUserFileName(int index, const QString& value) override;
    QString GetSemioBoardMidiOutName() override;
    void SetSemioBoardMidiOutName(const QString& value) override;
    QString GetSemioBoardVoiceName() override;
    void SetSemioBoardVoiceName(const QString& value) override;
    QString GetSemioBoardSoundFont() override;
    void SetSemioBoardSoundFont(const QString& value) override;
    bool GetLastVersionNeverCheck() override;
    void SetLastVersionNeverCheck(bool value) override;
    QString GetNewuserSettings() override;
    void SetNewuserSettings(const QString& value) override;
    TWindowsLoginUserType GetWindowsLoginUserType() override;
    void SetWindowsLoginUserType(TWindowsLoginUserType value) override;
    bool GetLargeNetworkEmptyPhotoDir() override;
    void SetLargeNetworkEmptyPhotoDir(bool value) override;
    bool GetLargeNetworkDisableSaveSymbolsets() override;
    void SetLargeNetworkDisableSaveSymbolsets(bool value) override;
    QString GetCategoryGroupDescriptions(int index) override;
    void SetCategoryGroupDescriptions(int index, const QString& value) override;
    QString GetProxyConnectionInfoString() override;
    void SetProxyConnectionInfoString(const QString& value) override;
};

// The process's administrator settings, made on first use.
[[nodiscard]] TSettingsAdmin& SettingsAdminInstance();
// Replaces the singleton (tests); nullptr frees it so the next call makes a new one.
void SetSettingsAdminInstance(std::unique_ptr<TSettingsAdmin> settings);
