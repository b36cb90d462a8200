#pragma once

// The settings of the logged-in user, kept in the settings table (user scope). Every value is
// read once per login: the first time it is asked for while a user is logged in, with the value
// in memory as the default; the three languages fall back to rows of this computer while nobody
// is logged in, the start-up tips are read at every call. Setters write at once while a user is
// logged in; those that write only a changed value compare it with the user's own, read first.
//
// A new login starts from the defaults of a fresh object, overlaid by the administrator's
// template for new users (NewuserSettings): these values sit in memory before the user's first
// reads, so every key the user never stored answers the template's value or the default, never
// the value of the user logged in before. LoggedinUserChanged does this; the getters call it
// themselves when they find another user logged in than the one they read for.
//
// Switches: lang_XX, symlang_XX, slang_XX (XX one of he en fr de da es nl ur cs), embeginner,
// emadvanced, notips, nosheetwizard, nopreview.

#include "source/db/USettingsUser.h"

#include <array>

class TSettingsDBUser : public TSettingsUser
{
public:
    TSettingsDBUser();
    ~TSettingsDBUser() override;

    // Forgets what was read and every value, and applies the new-user template (the change of
    // the logged-in user).
    void LoggedinUserChanged();

    QString GetLanguage() override;
    void SetLanguage(const QString& value) override;
    QString GetSymbolLanguages() override;
    void SetSymbolLanguages(const QString& value) override;
    QString GetSearchLanguages() override;
    void SetSearchLanguages(const QString& value) override;
    TFontData GetPrintTitleFont() override;
    TFontData GetPrintSemioNameFont() override;
    TFontData GetPrintSemioTextFont() override;
    void SetPrintTitleFont(const TFontData& value) override;
    void SetPrintSemioNameFont(const TFontData& value) override;
    void SetPrintSemioTextFont(const TFontData& value) override;
    QString GetWordApplicationInsertInfo() override;
    void SetWordApplicationInsertInfo(const QString& value) override;
    QString GetSemioCreatorApplicationInsertInfo() override;
    void SetSemioCreatorApplicationInsertInfo(const QString& value) override;
    QString GetSemioSheetApplicationInsertInfo() override;
    void SetSemioSheetApplicationInsertInfo(const QString& value) override;
    TColor GetBorderColor() override;
    TColor32 GetBorderColor32() override;
    std::int32_t GetBorderRound() override;
    std::int32_t GetBorderWidth() override;
    bool GetBorderOnOff() override;
    TSemioItemBorderStyle GetBorderStyle() override;
    void SetBorderColor(TColor value) override;
    void SetBorderColor32(TColor32 value) override;
    void SetBorderWidth(std::int32_t value) override;
    void SetBorderRound(std::int32_t value) override;
    void SetBorderOnOff(bool value) override;
    void SetBorderStyle(TSemioItemBorderStyle value) override;
    TBitmap32& GetSemioGood32() override;
    TColor GetSemioGoodColor() override;
    TBitmap32& GetSemioWrong32() override;
    TColor GetSemioWrongColor() override;
    void SetSemioGood32(const TBitmap32& value) override;
    void SetSemioGoodColor(TColor value) override;
    void SetSemioWrong32(const TBitmap32& value) override;
    void SetSemioWrongColor(TColor value) override;
    QByteArray GetRewardCardImage() override;
    QByteArray GetRewardCardSettings() override;
    void SetRewardCardImage(const QByteArray& value) override;
    void SetRewardCardSettings(const QByteArray& value) override;
    const QStringList& GetColorHistory() override;
    void SaveColorHistory() override;
    QString GetNimbaraAccessKey() override;
    void SetNimbaraAccessKey(const QString& value) override;
    TGuoidString GetSemioSoundLastUsedId(int index) override;
    void SetSemioSoundLastUsedId(int index, const TGuoidString& value) override;
    TExpertMode GetExpertMode() override;
    void SetExpertMode(TExpertMode value) override;
    bool GetShowTips(const QString& key) override;
    void SetShowTips(const QString& key, bool value) override;
    bool GetShowSemiosheetWizard() override;
    void SetShowSemiosheetWizard(bool value) override;
    bool GetShowSheetPreview() override;
    void SetShowSheetPreview(bool value) override;
    TUnits GetUnits() override;
    void SetUnits(TUnits value) override;
    TSemioListDoubleClickTarget GetSemioListDoubleClickTarget() override;
    void SetSemioListDoubleClickTarget(TSemioListDoubleClickTarget value) override;
    QString GetOXWCreator() override;
    QString GetOXWEmail() override;
    void SetOXWCreator(const QString& value) override;
    void SetOXWEmail(const QString& value) override;
    QString GetTextbarSemioInfo() override;
    void SetTextbarSemioInfo(const QString& value) override;
    QString GetExportRibbonInfo() override;
    void SetExportRibbonInfo(const QString& value) override;
    void ClearReadStatus() override;

private:
    // True when a user is logged in (noticing a change of user first). Setters ask before they
    // put a value into memory: a change of user noticed afterwards would reset it.
    bool LoggedIn();
    // True when the value is to be read now: a user is logged in and the flag is clear.
    bool MustRead(bool& flag);
    void ApplyNewUserTemplate();
    // The values the command line forces (the level), marked as read.
    void ApplyForcedValues();
    // A Boolean of the user, read once per login.
    bool ReadBoolean(const QString& key, bool& field, bool& flag);
    // Stores and writes the value when it differs from the user's own.
    void WriteBoolean(const QString& key, bool& field, bool& flag, bool value);

    TGuoidString FReadForUser = EmptyGuoid;
    bool FHasReadForUser = false;
    bool FLanguage_Readed = false;
    bool FSymbolLanguages_Readed = false;
    bool FSearchLanguages_Readed = false;
    bool FPrintTitleFont_Readed = false;
    bool FPrintSemioNameFont_Readed = false;
    bool FPrintSemioTextFont_Readed = false;
    bool FWordApplicationInsertInfo_Readed = false;
    bool FSemioCreatorApplicationInsertInfo_Readed = false;
    bool FSemioSheetApplicationInsertInfo_Readed = false;
    bool FBorderColor_Readed = false;
    bool FBorderColor32_Readed = false;
    bool FBorderWidth_Readed = false;
    bool FBorderRound_Readed = false;
    bool FBorderStyle_Readed = false;
    bool FBorderOnOff_Readed = false;
    bool FSemioGood_Readed = false;
    bool FSemioWrong_Readed = false;
    bool FSemioGoodColor_Readed = false;
    bool FSemioWrongColor_Readed = false;
    bool FRewardCardImage_Readed = false;
    bool FRewardCardSettings_Readed = false;
    bool FColorHistory_Readed = false;
    bool FNimbaraAccessKey_Readed = false;
    std::array<bool, SemioBoardSoundCount> FSemioSoundLastUsedId_Readed {};
    bool FExpertMode_Readed = false;
    bool FShowSheetPreview_Readed = false;
    bool FShowSemiosheetWizard_Readed = false;
    bool FUnits_Readed = false;
    bool FSemioListDoubleClickTarget_Readed = false;
    bool FTextbarSemioInfo_Readed = false;
    bool FExportRibbonInfo_Readed = false;
    bool FOXWCreator_Readed = false;
    bool FOXWEmail_Readed = false;
};

// The logged-in user's settings, made on first use.
[[nodiscard]] TSettingsUser& SettingsUserInstance();
// Replaces the singleton (tests); nullptr frees it.
void SetSettingsUserInstance(std::unique_ptr<TSettingsUser> settings);

// A bitmap in the stored form of the marks (32-bit bottom-up BMP), and back; a blob that is no
// picture gives false and leaves the bitmap alone.
[[nodiscard]] QByteArray Bitmap32ToBmpBytes(const TBitmap32& bitmap);
bool BmpBytesToBitmap32(const QByteArray& bytes, TBitmap32& bitmap);
