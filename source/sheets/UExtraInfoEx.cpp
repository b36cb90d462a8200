/*
 * Keeps the extra properties of a sheet item as text pairs in one table and converts the whole
 * table to a six-bit coded text and back. Loading trims and decodes the text before the table
 * splits it into pairs; saving joins the pairs first and encodes the result. The named accessors
 * each tie a fixed key to one of the generic colour, integer or string accessors, where defaults
 * and number formats are handled. The codec functions also work on their own, without a table.
 */
#include "source/sheets/UExtraInfoEx.h"

#include "source/foundation/UDelphi.h"
#include "source/foundation/UGuoidFactory.h"
#include "source/foundation/UTextFiles.h"
#include "source/foundation/UUtilsStrings.h"

#include <QVarLengthArray>

namespace {

// The key names are part of the saved texts: after a change of spelling, values stored under the
// old name are no longer found and the getters return their defaults.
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

// Eight digits behind a dollar sign, the Delphi form of a hex number: 255 becomes $000000FF.
QString HexValue(std::uint32_t value)
{
    return u'$' + Delphi::IntToHex(value, 8);
}

TGuoidString ToGuoid(const QString& text)
{
    return TGuoidFactory::StringToGuoidString(QStringView(text));
}

} // namespace

namespace {

// The six-bit code of UTF-8 bytes, fed one byte at a time: every three bytes give four
// characters, the last group is filled with zero bits on the right (as EncodeSixBitText).
class TSixBitWriter
{
public:
    // The writer neither owns nor checks the buffer; the caller must provide room for every
    // character, including those of Finish.
    explicit TSixBitWriter(char16_t* out) noexcept
        : FOut(out)
    { }
    void Byte(std::uint32_t b) noexcept
    {
        // Collects 24 bits and then writes them from the top, six at a time. The bytes 61 62 63
        // (hex) form 0x616263 and give the codes 24, 22, 9 and 35.
        FGroup = FGroup << 8 | b;
        if (++FBytes < 3)
            return;
        Put(FGroup >> 18);
        Put(FGroup >> 12);
        Put(FGroup >> 6);
        Put(FGroup);
        FGroup = 0;
        FBytes = 0;
    }
    // Must follow the last byte, or one or two waiting bytes are lost. One byte gives two
    // characters (0x41 gives the codes 16 and 16), two bytes give three; no padding characters are
    // added.
    void Finish() noexcept
    {
        if (FBytes == 1) {
            Put(FGroup >> 2);
            Put(FGroup << 4);
        } else if (FBytes == 2) {
            Put(FGroup >> 10);
            Put(FGroup >> 4);
            Put(FGroup << 2);
        }
        FBytes = 0;
    }

private:
    // The mask lets callers pass a shifted group with higher bits still set.
    void Put(std::uint32_t bits) noexcept { *FOut++ = char16_t(SixBitAlphabet[bits & 63]); }

    char16_t* FOut;
    std::uint32_t FGroup = 0;
    int FBytes = 0;
};

} // namespace

// The first loop only counts UTF-8 bytes, so that out grows once and the second loop can write
// straight into its storage.
void AppendSixBitUserText(QString& out, QStringView text)
{
    qsizetype utf8 = 0;
    for (const QChar c : text) {
        // Unpaired surrogates take the general way: its UTF-8 form of them is kept as it is.
        if (c.isSurrogate()) {
            // Nothing has been added to out yet, so the whole text can still be encoded here.
            // Paired surrogates take this way too.
            out += QLatin1StringView(EncodeSixBitText(text.toUtf8()));
            return;
        }
        // These limits must match the branches of the writing loop, otherwise the reserved length
        // is wrong.
        utf8 += c.unicode() < 0x80 ? 1 : c.unicode() < 0x800 ? 2 : 3;
    }
    const qsizetype start = out.size();
    // Rounds up to whole characters: 1 byte needs 2, 2 bytes need 3 and 3 bytes need 4, just what
    // the writer produces.
    out.resize(start + (utf8 * 8 + 5) / 6);
    // The address is taken after the resize, which may move the storage.
    TSixBitWriter code(reinterpret_cast<char16_t*>(out.data()) + start);
    for (const QChar c : text) {
        const std::uint32_t u = c.unicode();
        if (u < 0x80) {
            code.Byte(u);
        } else if (u < 0x800) {
            // Two-byte form: U+00E9 gives C3 A9.
            code.Byte(0xC0 | u >> 6);
            code.Byte(0x80 | (u & 0x3F));
        } else {
            // Three-byte form: U+20AC gives E2 82 AC.
            code.Byte(0xE0 | u >> 12);
            code.Byte(0x80 | ((u >> 6) & 0x3F));
            code.Byte(0x80 | (u & 0x3F));
        }
    }
    code.Finish();
}

QString EncodeSixBitUserText(const QString& text)
{
    QString out;
    AppendSixBitUserText(out, text);
    return out;
}

QString DecodeSixBitUserText(QStringView text)
{
    if (text.isEmpty())
        return QString();
    // One pass from the characters to the bytes, up to the first character outside the code.
    QByteArray bytes(text.size() * 6 / 8, Qt::Uninitialized);
    // The buffer holds the whole bytes that the characters can give, rounded down: 2 characters
    // give 1 byte, 3 give 2, 4 give 3.
    char* out = bytes.data();
    std::uint32_t bits = 0;
    int count = 0;
    bool ascii = true;
    for (const QChar c : text) {
        const std::uint32_t value = SixBitValue(c.unicode());
        if (value > 63)
            break;
        bits = bits << 6 | value;
        count += 6;
        // A byte is ready once eight bits are waiting. The codes 16 and 16 make 1040 in 12 bits;
        // shifted right by 4 this is 65, the letter A, and the 4 fill bits left at the end are
        // dropped.
        if (count >= 8) {
            count -= 8;
            const auto byte = char(bits >> count);
            ascii = ascii && (std::uint8_t(byte) < 0x80);
            *out++ = byte;
            // Keeps just the bits not yet written out.
            bits &= (1u << count) - 1;
        }
    }
    bytes.truncate(out - bytes.data());
    // Bytes below 0x80 mean the same in Latin-1, UTF-8 and Windows-1252, so no encoding has to be
    // determined.
    if (ascii)
        return QString::fromLatin1(bytes);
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
    // Trimmed first, because decoding stops at the first character outside the code.
    FFastKeys.LoadFromString(DecodeSixBitUserText(Delphi::Trim(text)));
}

TColor32 TExtraInfoEx::GetValueColor32(const QString& key, TColor32 clDefault) const
{
    // Colours share the integer path; the casts keep all 32 bits, so an absent key returns
    // clDefault unchanged, alpha included.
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
    // The default also covers a value that is present but cannot be read as a number.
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
    // Encoded because a value may itself contain chr(8), as the music defaults do, and would
    // otherwise be split where the table's pairs are joined.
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
    // The setter stores any ordinal, so the range is checked on reading, before the cast.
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
    // With no key stored, the text of the empty guoid is parsed instead, so the result is the
    // empty id that HasActionDefined compares with.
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

// A sheet title, a sheet target or music defaults alone do not count, since they only add detail
// to an action.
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
