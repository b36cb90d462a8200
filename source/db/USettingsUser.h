#pragma once

// The settings of one user, in memory: languages, print fonts, how symbol pictures are inserted
// into other applications, border defaults of new items, the good and wrong marks, reward-card
// data, the colour history, the cloud key, the last sounds chosen for the board events, expert
// mode, start-up tips, units and a few more. The JSON form is the administrator's template for
// new users and what the user settings dialog reads and writes.
//
// The database-backed descendant (USettingsDBUser) overrides every accessor; dialogs work on
// plain copies and assign them back.
//
// Parts built elsewhere reach in through TSettingsUserHooks: the board's default sounds, the
// text form of a new insert info and of a new text-bar extra info.

#include "platform/graphics/Bitmap32.h"
#include "platform/graphics/Color32.h"
#include "platform/print/Units.h"
#include "source/foundation/graphics/USemioItemBorderStyle.h"
#include "source/foundation/UGuoid.h"
#include "source/foundation/UUtils.h"

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

enum TExpertMode : std::uint8_t
{
    emBeginner,
    emAdvanced
};
enum TSemioListDoubleClickTarget : std::uint8_t
{
    dcCurrentSheet,
    dcWord
};

// The five board events (clock time, timer start, timer end, play start, play pause), by their
// ordinal 0..4 in the order of the board's sound enumeration.
inline constexpr int SemioBoardSoundCount = 5;
// "PBS_ClockTime", "PBS_TimerStart", "PBS_TimerEnd", "PBS_PlayStart", "PBS_PlayPause".
[[nodiscard]] QString SemioBoardSoundName(int index);

// What the user settings need of parts built on top of them. Unset members give: EmptyGuoid as
// default sound, an empty insert-info text, an empty text-bar info.
struct TSettingsUserHooks
{
    // The default sound of a board event (ordinal 0..4).
    std::function<TGuoidString(int index)> DefaultSemioSoundID;
    // The text form of a new insert info; sized: width and height 100.0 (creator and sheet).
    std::function<QString(bool sized)> NewInsertInfoText;
    // The text form of a new extended extra info for text-bar items, with the given font text,
    // 9999 columns and alignment 0.
    std::function<QString(const QString& fontText)> NewTextbarSemioInfo;
};
void SetSettingsUserHooks(TSettingsUserHooks hooks);
[[nodiscard]] const TSettingsUserHooks& SettingsUserHooks();

class TSettingsUser
{
public:
    TSettingsUser();
    virtual ~TSettingsUser();
    TSettingsUser(const TSettingsUser&) = delete;
    TSettingsUser& operator=(const TSettingsUser&) = delete;

    [[nodiscard]] bool Changed() const noexcept { return FChanged; }
    void SetChanged(bool blnValue) { FChanged = blnValue; }

    [[nodiscard]] virtual QString GetLanguage();
    virtual void SetLanguage(const QString& value);
    [[nodiscard]] virtual QString GetSymbolLanguages();
    virtual void SetSymbolLanguages(const QString& value);
    [[nodiscard]] virtual QString GetSearchLanguages();
    virtual void SetSearchLanguages(const QString& value);

    [[nodiscard]] virtual TFontData GetPrintTitleFont();
    [[nodiscard]] virtual TFontData GetPrintSemioNameFont();
    [[nodiscard]] virtual TFontData GetPrintSemioTextFont();
    virtual void SetPrintTitleFont(const TFontData& value);
    virtual void SetPrintSemioNameFont(const TFontData& value);
    virtual void SetPrintSemioTextFont(const TFontData& value);

    // Insert infos in their text form.
    [[nodiscard]] virtual QString GetWordApplicationInsertInfo();
    virtual void SetWordApplicationInsertInfo(const QString& value);
    [[nodiscard]] virtual QString GetSemioCreatorApplicationInsertInfo();
    virtual void SetSemioCreatorApplicationInsertInfo(const QString& value);
    [[nodiscard]] virtual QString GetSemioSheetApplicationInsertInfo();
    virtual void SetSemioSheetApplicationInsertInfo(const QString& value);

    [[nodiscard]] virtual TColor GetBorderColor();
    [[nodiscard]] virtual TColor32 GetBorderColor32();
    [[nodiscard]] virtual std::int32_t GetBorderRound();
    [[nodiscard]] virtual std::int32_t GetBorderWidth();
    [[nodiscard]] virtual bool GetBorderOnOff();
    [[nodiscard]] virtual TSemioItemBorderStyle GetBorderStyle();
    virtual void SetBorderColor(TColor value);
    virtual void SetBorderColor32(TColor32 value);
    virtual void SetBorderWidth(std::int32_t value);
    virtual void SetBorderRound(std::int32_t value);
    virtual void SetBorderOnOff(bool value);
    virtual void SetBorderStyle(TSemioItemBorderStyle value);

    [[nodiscard]] virtual TBitmap32& GetSemioGood32();
    [[nodiscard]] virtual TColor GetSemioGoodColor();
    [[nodiscard]] virtual TBitmap32& GetSemioWrong32();
    [[nodiscard]] virtual TColor GetSemioWrongColor();
    virtual void SetSemioGood32(const TBitmap32& value);
    virtual void SetSemioGoodColor(TColor value);
    virtual void SetSemioWrong32(const TBitmap32& value);
    virtual void SetSemioWrongColor(TColor value);

    // The reward-card tool's data: the settings hold exactly the last data given.
    [[nodiscard]] virtual QByteArray GetRewardCardImage();
    [[nodiscard]] virtual QByteArray GetRewardCardSettings();
    virtual void SetRewardCardImage(const QByteArray& value);
    virtual void SetRewardCardSettings(const QByteArray& value);

    // Recently used colours, newest first, at most 20, each as 8 upper-case hex digits.
    [[nodiscard]] virtual const QStringList& GetColorHistory();
    [[nodiscard]] QString ColorHistoryCommaText() const { return FColorHistory.join(u','); }
    virtual void SaveColorHistory() { }
    void AddColorHistory(std::uint32_t clColor, bool blnIgnoreSave);
    void SetColorHistoryAsCommaText(const QString& strColors, bool blnIgnoreSave);

    [[nodiscard]] virtual QString GetNimbaraAccessKey();
    virtual void SetNimbaraAccessKey(const QString& value);
    [[nodiscard]] virtual TGuoidString GetSemioSoundLastUsedId(int index);
    virtual void SetSemioSoundLastUsedId(int index, const TGuoidString& value);
    [[nodiscard]] virtual TExpertMode GetExpertMode();
    virtual void SetExpertMode(TExpertMode value);
    [[nodiscard]] virtual bool GetShowTips(const QString& key);
    virtual void SetShowTips(const QString& key, bool value);
    [[nodiscard]] const QStringList& ShowtipsList() const { return FShowtipsList; }
    [[nodiscard]] virtual bool GetShowSemiosheetWizard();
    virtual void SetShowSemiosheetWizard(bool value);
    [[nodiscard]] virtual bool GetShowSheetPreview();
    virtual void SetShowSheetPreview(bool value);
    [[nodiscard]] virtual TUnits GetUnits();
    virtual void SetUnits(TUnits value);
    [[nodiscard]] virtual TSemioListDoubleClickTarget GetSemioListDoubleClickTarget();
    virtual void SetSemioListDoubleClickTarget(TSemioListDoubleClickTarget value);
    [[nodiscard]] virtual QString GetOXWCreator();
    [[nodiscard]] virtual QString GetOXWEmail();
    virtual void SetOXWCreator(const QString& value);
    virtual void SetOXWEmail(const QString& value);
    [[nodiscard]] virtual QString GetTextbarSemioInfo();
    virtual void SetTextbarSemioInfo(const QString& value);
    [[nodiscard]] virtual QString GetExportRibbonInfo();
    virtual void SetExportRibbonInfo(const QString& value);

    virtual void ClearReadStatus() { }
    // Language = the running translation's language, put first in SymbolLanguages, and alone
    // in SearchLanguages.
    virtual void ForceLanguage();

    // Copies every value through this object's getters into dest's setters.
    void AssignTo(TSettingsUser& dest);

    // JSON form: reading writes the fields directly (no Changed, no setter).
    [[nodiscard]] nlohmann::ordered_json GetAsJSonObject();
    void SetAsJSonObject(const nlohmann::ordered_json& obj);
    [[nodiscard]] QString GetAsAsJsonString();
    // Empty or unparsable text changes nothing; JSON that is no object raises EConvertError.
    void SetAsAsJsonString(const QString& text);

protected:
    // Every value (not Changed) back to the default of a fresh object.
    void SetDefaults();
    // The marks drawn from their pictures in the program folder.
    void BuildMarks();

    bool FChanged = false;
    // The values; SetDefaults gives each its default.
    QString FLanguage;
    QString FSymbolLanguages;
    QString FSearchLanguages;
    TFontData FPrintTitleFont;
    TFontData FPrintSemioNameFont;
    TFontData FPrintSemioTextFont;
    QString FWordApplicationInsertInfo;
    QString FSemioCreatorApplicationInsertInfo;
    QString FSemioSheetApplicationInsertInfo;
    TColor32 FBorderColor32 {};
    std::int32_t FBorderWidth {};
    std::int32_t FBorderRound {};
    TSemioItemBorderStyle FBorderStyle {};
    bool FBorderOnOff {};
    TBitmap32 FSemioGood32;
    TBitmap32 FSemioWrong32;
    TColor FSemioGoodColor {};
    TColor FSemioWrongColor {};
    QStringList FColorHistory;
    QString FNimbaraAccessKey;
    std::array<TGuoidString, SemioBoardSoundCount> FSemioSoundLastUsedId;
    TExpertMode FExpertMode {};
    QStringList FShowtipsList;
    bool FShowSheetPreview {};
    bool FShowSemiosheetWizard {};
    TUnits FUnits {};
    TSemioListDoubleClickTarget FSemioListDoubleClickTarget {};
    QByteArray FRewardCardSettings;
    QByteArray FRewardCardImage;
    QString FOXWCreator;
    QString FOXWEmail;
    QString FTextbarSemioInfo;
    QString FExportRibbonInfo;

    // Sets "show"/"hide" for the key in the tips list; true when it changed.
    bool PutShowTip(const QString& key, bool value);
};

// "Beginner"/"Advanced"; "CurrentSheet"/"Word".
[[nodiscard]] QString ExpertModeToString(TExpertMode mode);
[[nodiscard]] QString DoubleClickTargetToString(TSemioListDoubleClickTarget target);
