#pragma once

// The program-wide settings kept in the settings table: most values per user, the version-check
// values per computer, the social-network tokens per user and computer.
//
// Values marked "once per login" are read from the database the first time they are asked for
// while a user is logged in, and then answered from memory until ClearReadStatus (which the
// change of the logged-in user calls). Without a logged-in user the value in memory is
// answered. The mail and group values are read at every call while a user is logged in, the
// version values at every call. Setters write at once; see each one.
//
// The clock and countdown-timer colour sets are held here as their plain values (the sheet
// library's colour-set classes convert): ten clock values in the order type, background, face,
// numbers, hour ticks, minute ticks, hour hand, minute hand, digital background, digital
// numbers; nine timer values: type, background, face, face past, numbers, five-minute ticks,
// minute ticks, digital background, digital numbers.

#include "source/db/USettings.h"

#include <array>

inline constexpr int SettingsClockColorCount = 10;
inline constexpr int SettingsTimeTimerColorCount = 9;
using TSettingsClockColorValues = std::array<qint32, SettingsClockColorCount>;
using TSettingsTimeTimerColorValues = std::array<qint32, SettingsTimeTimerColorCount>;

// The keys of the two colour sets, in the order above.
[[nodiscard]] const std::array<const char*, SettingsClockColorCount>& ClockColorKeys();
[[nodiscard]] const std::array<const char*, SettingsTimeTimerColorCount>& TimeTimerColorKeys();

class TSettingsDB : public TSettings
{
public:
    explicit TSettingsDB(TProgramEnvironment environment);
    ~TSettingsDB() override;

    bool IsPortable() const override;

    QString GetEmailFrom() override;
    QString GetEmailTo() override;
    QString GetEmailToHistory() override;
    QString GetGroupFrom() override;
    QString GetGroupNameCreator() override;
    QString GetLastVersion() override;
    double GetLastVersionDate() override;
    QString GetOnlineVersion() override;
    double GetOnlineVersionDate() override;
    qint32 GetSelectedSets() override;
    void SetSelectedSets(qint32 value) override;
    QString GetSelectedCategorySets() override;
    void SetSelectedCategorySets(const QString& value) override;
    void SetEmailFrom(const QString& value) override;
    void SetEmailTo(const QString& value) override;
    void SetEmailToHistory(const QString& value) override;
    void SetGroupFrom(const QString& value) override;
    void SetGroupNameCreator(const QString& value) override;
    void SetLastVersion(const QString& value) override;
    void SetLastVersionDate(double value) override;
    void SetOnlineVersion(const QString& value) override;
    void SetOnlineVersionDate(double value) override;
    QString GetSemioCreatorDefaults() override;
    void SetSemioCreatorDefaults(const QString& value) override;
    QString GetSemioPageDefaults() override;
    void SetSemioPageDefaults(const QString& value) override;
    QString GetFacebookAccessTokens() override;
    void SetFacebookAccessTokens(const QString& value) override;
    bool GetDefaultProportionalSizing() override;
    TSemioInsertMode GetSemioInsertMode() override;
    void SetDefaultProportionalSizing(bool value) override;
    void SetSemioInsertMode(TSemioInsertMode value) override;
    int GetMaxPictureSize() override;
    void SetMaxPictureSize(int value) override;
    // Per user and computer, read at every call: "LastFolder." + kind.
    QString GetLastSaveFolder(const QString& kind) override;
    void SetLastSaveFolder(const QString& kind, const QString& folder) override;
    void ClearReadStatus() override;

    // The colour sets (once per login; setters write every key of the set, even unchanged).
    [[nodiscard]] TSettingsClockColorValues GetSemioClockColors();
    void SetSemioClockColors(const TSettingsClockColorValues& values);
    [[nodiscard]] TSettingsTimeTimerColorValues GetSemioTimeTimerColors();
    void SetSemioTimeTimerColors(const TSettingsTimeTimerColorValues& values);

private:
    bool FSemioCreatorDefaults_Readed = false;
    bool FSemioPageDefaults_Readed = false;
    bool FSelectedSets_Readed = false;
    bool FSelectedCategorySets_Readed = false;
    bool FSemioClockColors_Readed = false;
    bool FSemioTimeTimerColors_Readed = false;
    bool FFacebookAccessTokens_Readed = false;
    bool FSemioInsertMode_Readed = false;
    bool FDefaultProportionalSizing_Readed = false;
    bool FMaxPictureSize_Readed = false;
    TSettingsClockColorValues FClockColors;
    TSettingsTimeTimerColorValues FTimeTimerColors;
};
