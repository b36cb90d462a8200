#pragma once

// The extended extra info of a sheet item: a small key/value table of the properties that do
// not fit into the item's 10-character code (custom colours, the dash style of its own border,
// colour-replace rules, clock and timer colour sets, text-bar settings) and of the actions the
// semio board runs when the item is touched (open a sheet, play a sound, speak, play music).
//
// Text form: the pairs of the table in key order joined by chr(8) (pairs with an empty value
// are left out), as UTF-8 through the six-bit codec. Text values inside the table are put
// through the codec once more. Old texts written as Windows-1252 still read: bytes that are
// not valid UTF-8 are taken as Windows-1252.
//
// Keys are compared ignoring case. Setters always store; nothing is marked changed: callers
// write GetAsString back into the item themselves.

#include "platform/graphics/Color32.h"
#include "source/foundation/graphics/USemioItemBorderStyle.h"
#include "source/foundation/UFastKeysSS.h"
#include "source/foundation/UGuoid.h"

#include <QString>

#include <memory>

enum TOpenSemioSheetTarget
{
    otSame,
    otNew
};

class IExtraInfoEx
{
public:
    virtual ~IExtraInfoEx() = default;

    [[nodiscard]] virtual QString GetAsString() const = 0;

    [[nodiscard]] virtual TColor32 GetBackgroundColor32(TColor32 clDefault) const = 0;
    virtual void SetBackgroundColor32(TColor32 clColor) = 0;
    [[nodiscard]] virtual TColor32 GetBorderColor32(TColor32 clDefault) const = 0;
    virtual void SetBorderColor32(TColor32 clColor) = 0;
    // An ordinal outside the dash styles gives the default.
    [[nodiscard]] virtual TSemioItemBorderStyle GetBorderStyle(
        TSemioItemBorderStyle defaultStyle) const = 0;
    virtual void SetBorderStyle(TSemioItemBorderStyle style) = 0;
    [[nodiscard]] virtual TColor32 GetColorizeColor32(TColor32 clDefault) const = 0;
    virtual void SetColorizeColor32(TColor32 clColor) = 0;
    [[nodiscard]] virtual QString GetReplaceColorInfo(const QString& strDefault) const = 0;
    virtual void SetReplaceColorInfo(const QString& strInfo) = 0;
    [[nodiscard]] virtual QString GetClockColors(const QString& strDefault) const = 0;
    virtual void SetClockColors(const QString& strInfo) = 0;
    [[nodiscard]] virtual QString GetTimeTimerColors(const QString& strDefault) const = 0;
    virtual void SetTimeTimerColors(const QString& strInfo) = 0;
    [[nodiscard]] virtual QString GetTextbarFont(const QString& strDefault) const = 0;
    virtual void SetTextbarFont(const QString& strInfo) = 0;
    [[nodiscard]] virtual int GetTextbarColumns(int iDefault) const = 0;
    virtual void SetTextbarColumns(int iInfo) = 0;
    [[nodiscard]] virtual int GetTextbarAlignment(int iDefault) const = 0;
    virtual void SetTextbarAlignment(int iInfo) = 0;

    [[nodiscard]] virtual TGuoidString GetSemioAction_OpenSemioSheetGUID() const = 0;
    virtual void SetSemioAction_OpenSemioSheetGUID(const TGuoidString& aSemioSheetGUID) = 0;
    [[nodiscard]] virtual QString GetSemioAction_OpenSemioSheetTitle() const = 0;
    virtual void SetSemioAction_OpenSemioSheetTitle(const QString& aSemioSheetTitle) = 0;
    [[nodiscard]] virtual TOpenSemioSheetTarget GetSemioAction_OpenSemioSheetTarget(
        TOpenSemioSheetTarget aDefault) const = 0;
    virtual void SetSemioAction_OpenSemioSheetTarget(TOpenSemioSheetTarget aTarget) = 0;
    [[nodiscard]] virtual TGuoidString GetSemioAction_PlayStdAudioGUID() const = 0;
    virtual void SetSemioAction_PlayStdAudioGUID(const TGuoidString& aSoundGUID) = 0;
    // The music defaults in their text form (seven fields joined by chr(8)); empty when none
    // are stored, which the music player reads as its built-in defaults.
    [[nodiscard]] virtual QString GetSemioAction_MMLDefaults() const = 0;
    virtual void SetSemioAction_MMLDefaults(const QString& aMMLDefaults) = 0;
    [[nodiscard]] virtual QString GetSemioAction_MMLMusic() const = 0;
    virtual void SetSemioAction_MMLMusic(const QString& aMMLMusic) = 0;
    [[nodiscard]] virtual QString GetSemioAction_SpeechText() const = 0;
    virtual void SetSemioAction_SpeechText(const QString& aText) = 0;

    // An open-sheet or sound id other than the empty guoid, or music or speech text.
    [[nodiscard]] virtual bool HasActionDefined() const = 0;
};

using IExtraInfoExPtr = std::shared_ptr<IExtraInfoEx>;

class TExtraInfoEx : public IExtraInfoEx
{
public:
    explicit TExtraInfoEx(const QString& text = QString());
    ~TExtraInfoEx() override;
    TExtraInfoEx(const TExtraInfoEx&) = delete;
    TExtraInfoEx& operator=(const TExtraInfoEx&) = delete;

    [[nodiscard]] QString GetAsString() const override;
    // Replaces the table with the pairs of a text form. Characters outside the codec's
    // alphabet end the text; the table keeps what could be read.
    void SetAsString(const QString& text);

    [[nodiscard]] TColor32 GetValueColor32(const QString& key, TColor32 clDefault) const;
    void SetValueColor32(const QString& key, TColor32 clColor);
    [[nodiscard]] int GetValueInteger(const QString& key, int iDefault) const;
    void SetValueInteger(const QString& key, int iValue);
    // Absent key: the default as it is.
    [[nodiscard]] QString GetValueString(const QString& key, const QString& strDefault) const;
    void SetValueString(const QString& key, const QString& strValue);

    [[nodiscard]] TColor32 GetBackgroundColor32(TColor32 clDefault) const override;
    void SetBackgroundColor32(TColor32 clColor) override;
    [[nodiscard]] TColor32 GetBorderColor32(TColor32 clDefault) const override;
    void SetBorderColor32(TColor32 clColor) override;
    [[nodiscard]] TSemioItemBorderStyle GetBorderStyle(
        TSemioItemBorderStyle defaultStyle) const override;
    void SetBorderStyle(TSemioItemBorderStyle style) override;
    [[nodiscard]] TColor32 GetColorizeColor32(TColor32 clDefault) const override;
    void SetColorizeColor32(TColor32 clColor) override;
    [[nodiscard]] QString GetReplaceColorInfo(const QString& strDefault) const override;
    void SetReplaceColorInfo(const QString& strInfo) override;
    [[nodiscard]] QString GetClockColors(const QString& strDefault) const override;
    void SetClockColors(const QString& strInfo) override;
    [[nodiscard]] QString GetTimeTimerColors(const QString& strDefault) const override;
    void SetTimeTimerColors(const QString& strInfo) override;
    [[nodiscard]] QString GetTextbarFont(const QString& strDefault) const override;
    void SetTextbarFont(const QString& strInfo) override;
    [[nodiscard]] int GetTextbarColumns(int iDefault) const override;
    void SetTextbarColumns(int iInfo) override;
    [[nodiscard]] int GetTextbarAlignment(int iDefault) const override;
    void SetTextbarAlignment(int iInfo) override;

    [[nodiscard]] TGuoidString GetSemioAction_OpenSemioSheetGUID() const override;
    void SetSemioAction_OpenSemioSheetGUID(const TGuoidString& aSemioSheetGUID) override;
    [[nodiscard]] QString GetSemioAction_OpenSemioSheetTitle() const override;
    void SetSemioAction_OpenSemioSheetTitle(const QString& aSemioSheetTitle) override;
    [[nodiscard]] TOpenSemioSheetTarget GetSemioAction_OpenSemioSheetTarget(
        TOpenSemioSheetTarget aDefault) const override;
    void SetSemioAction_OpenSemioSheetTarget(TOpenSemioSheetTarget aTarget) override;
    [[nodiscard]] TGuoidString GetSemioAction_PlayStdAudioGUID() const override;
    void SetSemioAction_PlayStdAudioGUID(const TGuoidString& aSoundGUID) override;
    [[nodiscard]] QString GetSemioAction_MMLDefaults() const override;
    void SetSemioAction_MMLDefaults(const QString& aMMLDefaults) override;
    [[nodiscard]] QString GetSemioAction_MMLMusic() const override;
    void SetSemioAction_MMLMusic(const QString& aMMLMusic) override;
    [[nodiscard]] QString GetSemioAction_SpeechText() const override;
    void SetSemioAction_SpeechText(const QString& aText) override;

    [[nodiscard]] bool HasActionDefined() const override;

private:
    TFastKeyValuesSS FFastKeys;
};

// A new table read from a text form.
[[nodiscard]] IExtraInfoExPtr CreateExtraInfoEx(const QString& text);

// A user text through the six-bit codec as UTF-8, and back; bytes that are not UTF-8 are read
// as Windows-1252 (texts of older versions). Shared by the item codes and the sheet text.
[[nodiscard]] QString EncodeSixBitUserText(const QString& text);
[[nodiscard]] QString DecodeSixBitUserText(QStringView text);
// EncodeSixBitUserText's code appended to out, in one pass over the text.
void AppendSixBitUserText(QString& out, QStringView text);
