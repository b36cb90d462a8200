#include "source/sheets/UExtraInfoEx.h"

#include "source/foundation/UDelphi.h"
#include "source/foundation/UGuoidFactory.h"
#include "source/foundation/UTextFiles.h"
#include "source/foundation/UUtilsStrings.h"

#include <QVarLengthArray>

namespace {

const QString KeyBackground = QStringLiteral("background");
const QString KeyBorder = QStringLiteral("border");
const QString KeyBorderStyle = QStringLiteral("borderstyle");
const QString KeyColorize = QStringLiteral("colorize");
const QString KeyReplaceColor = QStringLiteral("replacecolor");
const QString KeyClockColors = QStringLiteral("clockcolors");
const QString KeyTimeTimerColors = QStringLiteral("timetimercolors");
const QString KeyTextbarFont = QStringLiteral("textbarfont");
const QString KeyTextbarColumns = QStringLiteral("textbarcolumns");
const QString KeyTextbarAlignment = QStringLiteral("textbaralignment");
const QString KeyOpenSheet = QStringLiteral("pa_opensemiosheet");
const QString KeyOpenSheetTitle = QStringLiteral("pa_opensemiosheettitle");
const QString KeyOpenSheetTarget = QStringLiteral("pa_opensemiosheettarget");
const QString KeyPlayStdAudio = QStringLiteral("pa_playstdaudio");
const QString KeyMMLDefaults = QStringLiteral("pa_mmldefaults");
const QString KeyMMLMusic = QStringLiteral("pa_mmlmusic");
const QString KeySpeechText = QStringLiteral("pa_speechtext");

QString HexValue(std::uint32_t value)
{
    return u'$' + Delphi::IntToHex(value, 8);
}

TGuoidString ToGuoid(const QString& text)
{
    return TGuoidFactory::StringToGuoidString(QStringView(text));
}

} // namespace

QString EncodeSixBitUserText(const QString& text)
{
    if (text.isEmpty())
        return QString();
    return QString::fromLatin1(EncodeSixBitString(text));
}

QString DecodeSixBitUserText(QStringView text)
{
    if (text.isEmpty())
        return QString();
    // The code is Latin-1; what is not becomes '?', as QString::toLatin1 gives it.
    QVarLengthArray<char, 1024> latin1(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        latin1[i] = c < 256 ? char(c) : '?';
    }
    const QByteArray bytes = DecodeSixBitText(QByteArrayView(latin1.data(), latin1.size()));
    return DecodeTextBytes(bytes, TNoBomEncoding::Utf8OrAnsi);
}

TExtraInfoEx::TExtraInfoEx(const QString& text)
{
    SetAsString(text);
}

TExtraInfoEx::~TExtraInfoEx() = default;

QString TExtraInfoEx::GetAsString() const
{
    if (FFastKeys.Count() == 0)
        return QString();
    return EncodeSixBitUserText(FFastKeys.SaveToString());
}

void TExtraInfoEx::SetAsString(const QString& text)
{
    FFastKeys.LoadFromString(DecodeSixBitUserText(Delphi::Trim(text)));
}

TColor32 TExtraInfoEx::GetValueColor32(const QString& key, TColor32 clDefault) const
{
    return Color32FromRaw(std::uint32_t(GetValueInteger(key, int(Raw(clDefault)))));
}

void TExtraInfoEx::SetValueColor32(const QString& key, TColor32 clColor)
{
    FFastKeys.SetValues(key, HexValue(Raw(clColor)));
}

int TExtraInfoEx::GetValueInteger(const QString& key, int iDefault) const
{
    int index = 0;
    if (!FFastKeys.FindKey(key, index))
        return iDefault;
    return StrToIntDefVal(FFastKeys.GetValueOfIndex(index), iDefault);
}

void TExtraInfoEx::SetValueInteger(const QString& key, int iValue)
{
    FFastKeys.SetValues(key, HexValue(std::uint32_t(iValue)));
}

QString TExtraInfoEx::GetValueString(const QString& key, const QString& strDefault) const
{
    int index = 0;
    if (!FFastKeys.FindKey(key, index))
        return strDefault;
    return DecodeSixBitUserText(FFastKeys.GetValueOfIndex(index));
}

void TExtraInfoEx::SetValueString(const QString& key, const QString& strValue)
{
    FFastKeys.SetValues(key, EncodeSixBitUserText(strValue));
}

TColor32 TExtraInfoEx::GetBackgroundColor32(TColor32 clDefault) const
{
    return GetValueColor32(KeyBackground, clDefault);
}
void TExtraInfoEx::SetBackgroundColor32(TColor32 clColor)
{
    SetValueColor32(KeyBackground, clColor);
}
TColor32 TExtraInfoEx::GetBorderColor32(TColor32 clDefault) const
{
    return GetValueColor32(KeyBorder, clDefault);
}
void TExtraInfoEx::SetBorderColor32(TColor32 clColor)
{
    SetValueColor32(KeyBorder, clColor);
}

TSemioItemBorderStyle TExtraInfoEx::GetBorderStyle(TSemioItemBorderStyle defaultStyle) const
{
    const int v = GetValueInteger(KeyBorderStyle, int(defaultStyle));
    if (v < 0 || v > SemioItemBorderStyleMax)
        return defaultStyle;
    return TSemioItemBorderStyle(v);
}

void TExtraInfoEx::SetBorderStyle(TSemioItemBorderStyle style)
{
    SetValueInteger(KeyBorderStyle, int(style));
}
TColor32 TExtraInfoEx::GetColorizeColor32(TColor32 clDefault) const
{
    return GetValueColor32(KeyColorize, clDefault);
}
void TExtraInfoEx::SetColorizeColor32(TColor32 clColor)
{
    SetValueColor32(KeyColorize, clColor);
}
QString TExtraInfoEx::GetReplaceColorInfo(const QString& strDefault) const
{
    return GetValueString(KeyReplaceColor, strDefault);
}
void TExtraInfoEx::SetReplaceColorInfo(const QString& strInfo)
{
    SetValueString(KeyReplaceColor, strInfo);
}
QString TExtraInfoEx::GetClockColors(const QString& strDefault) const
{
    return GetValueString(KeyClockColors, strDefault);
}
void TExtraInfoEx::SetClockColors(const QString& strInfo)
{
    SetValueString(KeyClockColors, strInfo);
}
QString TExtraInfoEx::GetTimeTimerColors(const QString& strDefault) const
{
    return GetValueString(KeyTimeTimerColors, strDefault);
}
void TExtraInfoEx::SetTimeTimerColors(const QString& strInfo)
{
    SetValueString(KeyTimeTimerColors, strInfo);
}
QString TExtraInfoEx::GetTextbarFont(const QString& strDefault) const
{
    return GetValueString(KeyTextbarFont, strDefault);
}
void TExtraInfoEx::SetTextbarFont(const QString& strInfo)
{
    SetValueString(KeyTextbarFont, strInfo);
}
int TExtraInfoEx::GetTextbarColumns(int iDefault) const
{
    return GetValueInteger(KeyTextbarColumns, iDefault);
}
void TExtraInfoEx::SetTextbarColumns(int iInfo)
{
    SetValueInteger(KeyTextbarColumns, iInfo);
}
int TExtraInfoEx::GetTextbarAlignment(int iDefault) const
{
    return GetValueInteger(KeyTextbarAlignment, iDefault);
}
void TExtraInfoEx::SetTextbarAlignment(int iInfo)
{
    SetValueInteger(KeyTextbarAlignment, iInfo);
}

TGuoidString TExtraInfoEx::GetSemioAction_OpenSemioSheetGUID() const
{
    return ToGuoid(GetValueString(KeyOpenSheet, EmptyGuoid.ToString()));
}

void TExtraInfoEx::SetSemioAction_OpenSemioSheetGUID(const TGuoidString& id)
{
    SetValueString(KeyOpenSheet, id.ToString());
}

QString TExtraInfoEx::GetSemioAction_OpenSemioSheetTitle() const
{
    return GetValueString(KeyOpenSheetTitle, QString());
}

void TExtraInfoEx::SetSemioAction_OpenSemioSheetTitle(const QString& title)
{
    SetValueString(KeyOpenSheetTitle, title);
}

TOpenSemioSheetTarget TExtraInfoEx::GetSemioAction_OpenSemioSheetTarget(
    TOpenSemioSheetTarget aDefault) const
{
    const int v = GetValueInteger(KeyOpenSheetTarget, int(aDefault));
    return (v == otSame || v == otNew) ? TOpenSemioSheetTarget(v) : aDefault;
}

void TExtraInfoEx::SetSemioAction_OpenSemioSheetTarget(TOpenSemioSheetTarget aTarget)
{
    SetValueInteger(KeyOpenSheetTarget, int(aTarget));
}

TGuoidString TExtraInfoEx::GetSemioAction_PlayStdAudioGUID() const
{
    return ToGuoid(GetValueString(KeyPlayStdAudio, EmptyGuoid.ToString()));
}

void TExtraInfoEx::SetSemioAction_PlayStdAudioGUID(const TGuoidString& id)
{
    SetValueString(KeyPlayStdAudio, id.ToString());
}

QString TExtraInfoEx::GetSemioAction_MMLDefaults() const
{
    return GetValueString(KeyMMLDefaults, QString());
}
void TExtraInfoEx::SetSemioAction_MMLDefaults(const QString& aMMLDefaults)
{
    SetValueString(KeyMMLDefaults, aMMLDefaults);
}
QString TExtraInfoEx::GetSemioAction_MMLMusic() const
{
    return GetValueString(KeyMMLMusic, QString());
}
void TExtraInfoEx::SetSemioAction_MMLMusic(const QString& aMMLMusic)
{
    SetValueString(KeyMMLMusic, aMMLMusic);
}
QString TExtraInfoEx::GetSemioAction_SpeechText() const
{
    return GetValueString(KeySpeechText, QString());
}
void TExtraInfoEx::SetSemioAction_SpeechText(const QString& aText)
{
    SetValueString(KeySpeechText, aText);
}

bool TExtraInfoEx::HasActionDefined() const
{
    return GetSemioAction_OpenSemioSheetGUID() != EmptyGuoid
        || GetSemioAction_PlayStdAudioGUID() != EmptyGuoid || !GetSemioAction_MMLMusic().isEmpty()
        || !GetSemioAction_SpeechText().isEmpty();
}

IExtraInfoExPtr CreateExtraInfoEx(const QString& text)
{
    return std::make_shared<TExtraInfoEx>(text);
}
