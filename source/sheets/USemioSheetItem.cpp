/*
 * Encodes and decodes the drawing properties and content of sheet items as text. The anonymous
 * helpers handle single code characters and the section behind the tenth one, and the static
 * getters and setters of the item class are built on them. Setters change the caller's string in
 * place and first replace a string too short for the code with the default code, while getters
 * fall back to defaults. Colours, the border style and the replacement colour details go through
 * TExtraInfoEx into a second string, so the two strings of an item must be kept together. The item
 * list at the end owns its items and checks indexes.
 */
#include "source/sheets/USemioSheetItem.h"

#include "source/sheets/UExtraInfoEx.h"
#include "platform/i18n/Gettext.h"
#include "source/foundation/graphics/UOXBitmapInfo.h"
#include "source/foundation/UGuoidFactory.h"
#include "source/foundation/UUtilsStrings.h"

#include <QTime>

#include <cmath>

namespace {

constexpr int CodeLength = 10;
// The position of a character is the ordinal of the colour, and 'k' stands before 'j': 'k' is 19,
// 'j' is 20. Sorting the letters would change the meaning of stored texts. SemioItemColorizeCount
// must not exceed the 22 characters here, as ColorCode indexes with it as the limit.
const QString ColorCodes = QStringLiteral("0123456789abcdefghikjl");
const QString WidthCodes = QStringLiteral("0123456789abcdefghijklmnopqrstu");
// Must stay the last index of WidthCodes, which has 31 characters, because SemioSetBorderInfo
// indexes the alphabet with the limited width.
constexpr int MaxBorderWidth = 30;
constexpr int RoundValues[] = { 0, 8, 16, 32, 48, 64, 80, 96, 112, 128 };
constexpr QChar SectionSeparator = QChar(8);

// The code character at the 1-based position, or 0 when the text is too short to hold codes.
QChar CodeChar(const QString& text, int pos)
{
    // A text of one character counts as having no codes at all, even for position 1.
    if (text.size() < 2 || text.size() < pos)
        return QChar();
    return text[pos - 1];
}

// Index of the code character in the alphabet; -1 when it is none of them.
int CodeIndex(const QString& text, int pos, const QString& alphabet)
{
    const QChar c = CodeChar(text, pos);
    if (c.isNull())
        return -1;
    return int(alphabet.indexOf(c));
}

// Value of the digit at the 1-based position, or -1 when it is missing or above max. With max 8,
// '8' gives 8 and '9' gives -1.
int DigitCode(const QString& text, int pos, int max)
{
    const QChar c = CodeChar(text, pos);
    if (c.isNull() || c < u'0' || c > QChar(u'0' + max))
        return -1;
    return c.unicode() - u'0';
}

void SetCodeChar(QString& text, int pos, QChar c)
{
    // A short text is replaced as a whole, not padded, so codes it already held are lost. Setting
    // position 2 of "0" to '3' gives "1300000200".
    if (text.size() < CodeLength)
        text = SemioCodeDefault;
    text[pos - 1] = c;
}

void SetSection(QString& text, const QString& section)
{
    // Keeps the ten codes and drops the old section before the new one is appended. Without the
    // truncation the contents would pile up with each call.
    if (text.size() >= CodeLength)
        text.truncate(CodeLength);
    else
        text = SemioCodeDefault;
    text += section;
}

QString Section(const QString& text)
{
    return text.size() > CodeLength ? text.mid(CodeLength) : QString();
}

QStringList SectionFields(const QString& text)
{
    // Splitting an empty section still gives one empty field.
    return Section(text).split(SectionSeparator);
}

QChar ColorCode(TSemioItemColorize c)
{
    const int i = int(c);
    // An ordinal outside the alphabet is stored as '0', which reads back as colour 0.
    return (i >= 0 && i < SemioItemColorizeCount) ? ColorCodes[i] : u'0';
}

TSemioItemColorize ColorFromCode(const QString& text, int pos)
{
    const int i = CodeIndex(text, pos, ColorCodes);
    return i < 0 ? pcNone : TSemioItemColorize(i);
}

TDateTime TimeOfDayNow()
{
    const TDateTime now = Delphi::Now();
    // The whole part of a TDateTime counts days, so subtracting it leaves the fraction of the day,
    // 0.5 being noon.
    return now - std::floor(now);
}

} // namespace

TItemChoices GoodWrongChoices()
{
    return { { _("None"), 0 }, { _("Good"), int(pcGood) }, { _("Wrong"), int(pcWrong) } };
}

TItemChoices BorderRoundChoices()
{
    TItemChoices choices { { _("None"), 0 } };
    // Starts at 1 because the zero rounding is already in the list as "None".
    for (int i = 1; i < 10; ++i)
        choices.append({ QString::number(RoundValues[i]), RoundValues[i] });
    return choices;
}

TItemChoices BorderStyleChoices()
{
    return { { _("Solid"), int(psSolid) }, { _("Dash"), int(psDash) }, { _("Dot"), int(psDot) },
        { _("Dash Dot"), int(psDashDot) }, { _("Dash Dot Dot"), int(psDashDotDot) } };
}

TItemChoices TextAlignmentChoices()
{
    return { { _("Left Justify"), int(taLeftJustify) }, { _("Center"), int(taCenter) },
        { _("Right Justify"), int(taRightJustify) } };
}

int FadeOpacityPercent(TSemioItemFade fade)
{
    const int f = int(fade);
    // Each step takes ten percent: pf3 gives 70. Values outside the enum count as not faded.
    return (f < 0 || f > 9) ? 100 : 100 - 10 * f;
}

QString ClockTimeToStr(TDateTime time)
{
    // Using floor keeps the fraction positive for negative times too: -0.25 becomes 0.75, which is
    // 18:00:00.
    double fraction = time - std::floor(time);
    qint64 ms = Delphi::Round(fraction * 86400000.0);
    // A time just short of midnight can round up to a full day, which QTime would treat as
    // invalid. It wraps to 00:00:00 instead.
    if (ms >= 86400000)
        ms = 0;
    return QTime::fromMSecsSinceStartOfDay(int(ms)).toString(QStringLiteral("HH:mm:ss"));
}

TDateTime StrToClockTime(const QString& text)
{
    const QStringList parts = Delphi::Trim(text).split(u':');
    if (parts.size() < 2 || parts.size() > 3)
        return TimeOfDayNow();
    int values[3] = { 0, 0, 0 };
    for (qsizetype i = 0; i < parts.size(); ++i) {
        bool ok = false;
        values[i] = parts[i].toInt(&ok);
        if (!ok || values[i] < 0)
            return TimeOfDayNow();
    }
    if (values[0] > 23 || values[1] > 59 || values[2] > 59)
        return TimeOfDayNow();
    // Missing seconds stay 0. "7:30" gives 27000 / 86400 = 0.3125.
    return (values[0] * 3600 + values[1] * 60 + values[2]) / 86400.0;
}

// -------------------------------------------------------------------------- TSemioSheetItem

TSemioSheetItem::TSemioSheetItem(
    int aNr, const QString& aName, const QString& aExtraInfo, const QString& aExtraInfoEx)
    : nr(aNr)
    , Name(aName)
    , FExtraInfo(aExtraInfo)
    , FExtraInfoEx(aExtraInfoEx)
{ }

QString TSemioSheetItem::GetExtraInfo() const
{
    return CompletedExtraInfo(nr, FExtraInfo);
}

QString TSemioSheetItem::CompletedExtraInfo(int nr, const QString& extraInfo)
{
    // A text that is already there is returned unchanged, whatever its length; only an empty one
    // is completed. Number 42 gets "1000000200" and 1234567 gets "0000000200".
    if (!extraInfo.isEmpty() || nr < 0)
        return extraInfo;
    return IsUserSemioNr(nr) ? SemioCodeUserPicture : SemioCodeDefault;
}

std::unique_ptr<TSemioSheetItem> TSemioSheetItem::Clone() const
{
    // The copy stores the completed text even where this item holds an empty one. _internalindex
    // is not carried over and starts at 0 in the copy.
    return std::make_unique<TSemioSheetItem>(nr, Name, GetExtraInfo(), FExtraInfoEx);
}

TSemioItemBorder TSemioSheetItem::SemioTextGetBorder(const QString& text)
{
    switch (CodeChar(text, 1).unicode()) {
    case u'0':
        return pbNone;
    case u'1':
        return pbBorder;
    case u'2':
        return pbWhiteBackground;
    case u'4':
        return pbWhiteBackgroundBorder;
    // A missing or unknown character, '3' included, means a plain border, in line with the leading
    // '1' of the default code.
    default:
        return pbBorder;
    }
}

void TSemioSheetItem::SemioTextSetBorder(QString& text, TSemioItemBorder border)
{
    // Indexed by the enum ordinal. The fourth value is stored as '4', not '3', so the ordinal
    // cannot be written directly.
    static const char codes[] = { '0', '1', '2', '4' };
    const int b = int(border);
    SetCodeChar(text, 1, QLatin1Char((b >= 0 && b <= 3) ? codes[b] : '1'));
}

void TSemioSheetItem::SemioTextSetBorder(QString& text, bool blnOn)
{
    // Switches only the frame and keeps the white background: '2' turns into '4' when on, and '4'
    // into '2' when off.
    TSemioItemBorder border = SemioTextGetBorder(text);
    if (blnOn) {
        if (border == pbNone)
            border = pbBorder;
        else if (border == pbWhiteBackground)
            border = pbWhiteBackgroundBorder;
    } else {
        if (border == pbBorder)
            border = pbNone;
        else if (border == pbWhiteBackgroundBorder)
            border = pbWhiteBackground;
    }
    // Written back even when nothing changed, which also brings a short text to full length. An
    // empty text switched off becomes "0000000200".
    SemioTextSetBorder(text, border);
}

TSemioItemColorize TSemioSheetItem::SemioGetColorize(
    const QString& text, const QString& textEx, TColor32& clColor32)
{
    // The colour is filled in whatever the colouring code says, with opaque white when textEx
    // holds none. Callers need the returned code to know whether it applies.
    clColor32 = TExtraInfoEx(textEx).GetColorizeColor32(Color32FromRaw(0xFFFFFFFF));
    return ColorFromCode(text, 2);
}

void TSemioSheetItem::SemioSetColorize(
    QString& text, QString& textEx, TSemioItemColorize colorize, TColor32 clColor32)
{
    SetCodeChar(text, 2, ColorCode(colorize));
    TExtraInfoEx ex(textEx);
    // The existing extended text is parsed and written back whole, so the setter changes one value
    // in it instead of starting a new text.
    ex.SetColorizeColor32(clColor32);
    textEx = ex.GetAsString();
}

TSemioItemBeforeColorize TSemioSheetItem::SemioGetBeforeColorize(
    const QString& text, const QString& textEx, QString& strReplaceColorInfo)
{
    strReplaceColorInfo = TExtraInfoEx(textEx).GetReplaceColorInfo(QString());
    // The limit 8 is the ordinal of piRotate270, the last operation. A further operation needs a
    // higher limit here and in the setter.
    const int d = DigitCode(text, 3, 8);
    return d < 0 ? piNone : TSemioItemBeforeColorize(d);
}

void TSemioSheetItem::SemioSetBeforeColorize(QString& text, QString& textEx,
    TSemioItemBeforeColorize beforeColorize, const QString& strReplaceColorInfo)
{
    const int b = int(beforeColorize);
    SetCodeChar(text, 3, QChar(u'0' + ((b >= 0 && b <= 8) ? b : 0)));
    TExtraInfoEx ex(textEx);
    ex.SetReplaceColorInfo(strReplaceColorInfo);
    textEx = ex.GetAsString();
}

TSemioItemColorize TSemioSheetItem::SemioTextGetBackground(const QString& text)
{
    return ColorFromCode(text, 4);
}

void TSemioSheetItem::SemioTextSetBackground(QString& text, TSemioItemColorize clr)
{
    SetCodeChar(text, 4, ColorCode(clr));
}

void TSemioSheetItem::SemioTextSetBackground(
    QString& text, QString& textEx, TSemioItemColorize clr, TColor32 clColor32)
{
    SemioTextSetBackground(text, clr);
    // The exact colour is written only for pcSelectedColor. Any other choice leaves textEx alone,
    // so a colour picked earlier remains there.
    if (clr == pcSelectedColor) {
        TExtraInfoEx ex(textEx);
        ex.SetBackgroundColor32(clColor32);
        textEx = ex.GetAsString();
    }
}

TColor32 TSemioSheetItem::SemioTextGetBackgroundColor32(const QString& text, const QString& textEx)
{
    // As backgrounds, pcGood and pcWrong mean opaque black and opaque white. They must be caught
    // before the default branch, which uses the general colour table.
    switch (SemioTextGetBackground(text)) {
    case pcNone:
        return Color32FromRaw(0x00FFFFFF);
    case pcGood:
        return Color32FromRaw(0xFF000000);
    case pcWrong:
        return Color32FromRaw(0xFFFFFFFF);
    case pcSelectedColor:
        return TExtraInfoEx(textEx).GetBackgroundColor32(Color32FromRaw(0xFFFFFFFF));
    default:
        return ColorizeColorToColor32(SemioTextGetBackground(text));
    }
}

bool TSemioSheetItem::Color32Background(
    const QString& text, const QString& textEx, bool blnTransparent, TColor32& color32)
{
    // Tells whether there is a background to use. With a background code the result is true and
    // color32 holds its colour; without one, color32 is fully transparent white and the answer is
    // the caller's blnTransparent.
    color32 = Color32FromRaw(0x00FFFFFF);
    if (SemioTextGetBackground(text) != pcNone) {
        color32 = SemioTextGetBackgroundColor32(text, textEx);
        return true;
    }
    return blnTransparent;
}

TAlignment TSemioSheetItem::SemioTextGetAlignment(const QString& text)
{
    // The digit is the enum ordinal, where right is 1 and centre is 2. Reordering TAlignment would
    // change how stored texts are read.
    const int d = DigitCode(text, 5, 2);
    return d < 0 ? taLeftJustify : TAlignment(d);
}

void TSemioSheetItem::SemioTextSetAlignment(QString& text, TAlignment align)
{
    const int a = int(align);
    SetCodeChar(text, 5, QChar(u'0' + ((a >= 0 && a <= 2) ? a : 0)));
}

void TSemioSheetItem::SemioGetBorderInfo(const QString& text, const QString& textEx,
    int& iBorderWidth, int& iBorderRound, TSemioItemBorderStyle& borderStyle,
    TColor32& clBorderColor32)
{
    // The four reference parameters are input as well: callers fill in their defaults first, and
    // whatever the item does not define keeps them.
    if (text.size() < 2)
        return;
    const TExtraInfoEx ex(textEx);
    // The style is read before the codes are checked, so it can change even when width, rounding
    // and colour keep the caller's values.
    borderStyle = ex.GetBorderStyle(borderStyle);
    const int colorIndex = CodeIndex(text, 6, ColorCodes);
    const int roundIndex = DigitCode(text, 7, 9);
    const int widthIndex = CodeIndex(text, 8, WidthCodes);
    // The three codes count only together, and colour '0' means no own border. The default
    // "1000000200" therefore stops here despite its width code '2', while "1000043a00" gives
    // colour 4, rounding 32 and width 10.
    if (colorIndex <= 0 || roundIndex < 0 || widthIndex < 0)
        return;
    iBorderWidth = widthIndex;
    iBorderRound = RoundValues[roundIndex];
    const auto colorize = TSemioItemColorize(colorIndex);
    clBorderColor32 = colorize == pcSelectedColor ? ex.GetBorderColor32(clBorderColor32)
                                                  : ColorizeColorToColor32(colorize);
}

bool TSemioSheetItem::HasOwnBorder(const QString& text)
{
    // A width code that is read is never negative, so -1 surviving the call shows that no own
    // border was found. The other variables only satisfy the signature.
    int width = -1;
    int round = 0;
    TSemioItemBorderStyle style = psSolid;
    TColor32 color = clBlack32;
    SemioGetBorderInfo(text, QString(), width, round, style, color);
    return width >= 0;
}

void TSemioSheetItem::SemioSetBorderInfo(QString& text, QString& textEx, int iBorderWidth,
    int iBorderRound, TSemioItemBorderStyle borderStyle, TColor32 clBorderColor32)
{
    if (text.size() < CodeLength)
        text = SemioCodeDefault;
    // Limits the index into WidthCodes: 45 becomes 30 and is stored as 'u'.
    const int width = qBound(0, iBorderWidth, MaxBorderWidth);
    // Indexes 5 to 7 are the code's characters 6 to 8. They are written directly because the
    // length was ensured above.
    text[5] = ColorCode(Color32ToColorizeColor(clBorderColor32));
    text[6] = BorderRoundString(iBorderRound);
    text[7] = WidthCodes[width];
    TExtraInfoEx ex(textEx);
    // The exact colour goes here because the code character holds only a palette entry.
    // SemioGetBorderInfo reads it back when that entry is pcSelectedColor.
    ex.SetBorderColor32(clBorderColor32);
    ex.SetBorderStyle(borderStyle);
    textEx = ex.GetAsString();
}

TSemioItemFade TSemioSheetItem::SemioTextGetFade(const QString& text)
{
    const int d = DigitCode(text, 9, 9);
    return d < 0 ? pfNone : TSemioItemFade(d);
}

void TSemioSheetItem::SemioTextSetFade(QString& text, TSemioItemFade fade)
{
    const int f = int(fade);
    SetCodeChar(text, 9, QChar(u'0' + ((f >= 0 && f <= 9) ? f : 0)));
}

QString TSemioSheetItem::SemioTextGetText(const QString& text)
{
    // Returns the whole section without splitting it, so a separator character inside a text item
    // stays part of the text.
    return Section(text);
}

void TSemioSheetItem::SemioTextSetText(QString& text, const QString& strText)
{
    SetSection(text, strText);
}

TDateTime TSemioSheetItem::SemioTextGetClock(const QString& text)
{
    // Without a section the result is the full current date and time. A stored clock gives only a
    // fraction of a day.
    if (text.size() <= CodeLength)
        return Delphi::Now();
    return StrToClockTime(SectionFields(text).value(0));
}

void TSemioSheetItem::SemioTextSetClock(QString& text, TDateTime datClockTime)
{
    SetSection(text, ClockTimeToStr(datClockTime));
}

int TSemioSheetItem::SemioTextGetTimer(const QString& text)
{
    if (text.size() <= CodeLength)
        return 15;
    // 15 minutes is the default both for a missing section and for a first field that is not a
    // number.
    return StrToIntDefVal(Delphi::Trim(SectionFields(text).value(0)), 15);
}

void TSemioSheetItem::SemioTextSetTimer(QString& text, int iMinutes)
{
    SetSection(text, QString::number(iMinutes));
}

QString TSemioSheetItem::SemioTextGetEmoji(const QString& text)
{
    if (text.size() <= CodeLength)
        return QString();
    // Only the part before the first separator counts, unlike SemioTextGetText.
    return SectionFields(text).value(0);
}

void TSemioSheetItem::SemioTextSetEmoji(QString& text, const QString& strEmoji)
{
    SetSection(text, strEmoji);
}

QString TSemioSheetItem::SemioTextGetPhoto(const QString& text, TRect& rctSelection,
    TGuoidString& gsOXBitmapGuoid, QString& strHashPhoto, bool& blnMaintainAspectRatio)
{
    // All outputs get their defaults before anything is read, so no value from an earlier call
    // survives in the caller's variables.
    rctSelection = TRect { -1, -1, -1, -1 };
    QString fileName;
    strHashPhoto.clear();
    blnMaintainAspectRatio = true;
    gsOXBitmapGuoid = EmptyGuoid;
    if (text.size() > CodeLength) {
        const QStringList fields = SectionFields(text);
        // The four edges and the file name are required together. The bitmap id, hash and aspect
        // flag are each optional, so shorter sections still load.
        if (fields.size() >= 5) {
            rctSelection.Left = StrToIntDefVal(fields[0], -1);
            rctSelection.Top = StrToIntDefVal(fields[1], -1);
            rctSelection.Right = StrToIntDefVal(fields[2], -1);
            rctSelection.Bottom = StrToIntDefVal(fields[3], -1);
            fileName = fields[4];
            if (fields.size() >= 6)
                gsOXBitmapGuoid = TGuoidFactory::StringToGuoidString(QStringView(fields[5]));
            if (fields.size() >= 7)
                strHashPhoto = fields[6];
            // Only "F" switches the aspect ratio off; any other value leaves it on.
            if (fields.size() >= 8)
                blnMaintainAspectRatio = fields[7] != u"F";
        }
    }
    // One edge of -1, stored or unreadable, makes the file name empty. The id, hash and aspect
    // flag read above remain set, so callers can still see them.
    if (rctSelection.Left == -1 || rctSelection.Top == -1 || rctSelection.Right == -1
        || rctSelection.Bottom == -1)
        return QString();
    // An empty or reversed span is widened to start at 0: left 50 with right 40 becomes 0 to 40.
    if (rctSelection.Left >= rctSelection.Right)
        rctSelection.Left = 0;
    if (rctSelection.Top >= rctSelection.Bottom)
        rctSelection.Top = 0;
    return fileName;
}

TSemioPhotoText TSemioSheetItem::SemioTextGetPhotoText(const QString& text)
{
    TSemioPhotoText photo;
    // The file name is the return value, while the other members are filled through the reference
    // parameters.
    photo.FileName
        = SemioTextGetPhoto(text, photo.Selection, photo.BitmapId, photo.Hash, photo.KeepAspect);
    return photo;
}

void TSemioSheetItem::SemioTextSetPhotoText(QString& text, const TSemioPhotoText& photo)
{
    SemioTextSetPhoto(
        text, photo.FileName, photo.Selection, photo.BitmapId, photo.Hash, photo.KeepAspect);
}

void TSemioSheetItem::SemioTextSetPhoto(QString& text, const QString& strFileName,
    const TRect& rctSelection, const TGuoidString& gsOXBitmapGuoid, const QString& strHashPhoto,
    bool blnMaintainAspectRatio)
{
    // The order must match the positions SemioTextGetPhoto reads. No field may contain the
    // separator itself, or the ones after it would shift.
    const QStringList fields { QString::number(rctSelection.Left),
        QString::number(rctSelection.Top), QString::number(rctSelection.Right),
        QString::number(rctSelection.Bottom), strFileName, gsOXBitmapGuoid.ToString(), strHashPhoto,
        blnMaintainAspectRatio ? QStringLiteral("T") : QStringLiteral("F") };
    SetSection(text, fields.join(SectionSeparator));
}

QString TSemioSheetItem::SemioTextGetQRCodeSemioInfo(const QString& text, TColor32& clColor32)
{
    clColor32 = Color32FromRaw(0xFF000000);
    const QStringList fields = DecodeSixBitUserText(Section(text)).split(SectionSeparator);
    // Text and colour are both required. With fewer than two fields the text is empty and the
    // colour stays opaque black.
    if (fields.size() < 2)
        return QString();
    // The number passes through a signed int: the default 0xFF000000 is -16777216 there, and the
    // cast to an unsigned value restores the same bits.
    clColor32 = Color32FromRaw(std::uint32_t(StrToIntDefVal(fields[1], int(0xFF000000))));
    return fields[0];
}

void TSemioSheetItem::SemioTextSetQRCodeSemioInfo(
    QString& text, const QString& strText, TColor32 clColor32)
{
    // The colour is joined to the text before encoding, so the separator is inside the encoded
    // section and the getter must decode before it splits. Opaque black is appended as
    // "$FF000000".
    SetSection(text,
        EncodeSixBitUserText(
            strText + SectionSeparator + u'$' + Delphi::IntToHex(Raw(clColor32), 8)));
}

QString TSemioSheetItem::SemioTextGetCorvaleSemioInfo(const QString& text, QString& strSemioInfo)
{
    strSemioInfo.clear();
    const QStringList fields = DecodeSixBitUserText(Section(text)).split(SectionSeparator);
    // The source is returned only when a description follows it; a section with one field gives
    // two empty strings.
    if (fields.size() < 2)
        return QString();
    strSemioInfo = fields[1];
    return fields[0];
}

void TSemioSheetItem::SemioTextSetCorvaleSemioInfo(
    QString& text, const QString& strSource, const QString& strSemioInfo)
{
    SetSection(text, EncodeSixBitUserText(strSource + SectionSeparator + strSemioInfo));
}

TColor32 TSemioSheetItem::ColorizeColorToColor32(TSemioItemColorize colorize)
{
    return SemioItemColorizeToColor32(colorize);
}

TSemioItemColorize TSemioSheetItem::Color32ToColorizeColor(TColor32 color32)
{
    return Color32ToSemioItemColorize(color32);
}

QChar TSemioSheetItem::BorderRoundString(int iWidth)
{
    // Only exact values match: 48 gives '4', whereas 40 is not rounded to a neighbour and gives
    // '0'.
    for (int i = 0; i < 10; ++i)
        if (RoundValues[i] == iWidth)
            return QChar(u'0' + i);
    return u'0';
}

// ------------------------------------------------------------------------- TSemioSheetItems

void TSemioSheetItems::CheckIndex(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

TSemioSheetItem& TSemioSheetItems::GetItem(int index)
{
    CheckIndex(index);
    return *FItems[std::size_t(index)];
}

const TSemioSheetItem& TSemioSheetItems::GetItem(int index) const
{
    CheckIndex(index);
    return *FItems[std::size_t(index)];
}

void TSemioSheetItems::SetItem(int index, std::unique_ptr<TSemioSheetItem> item)
{
    CheckIndex(index);
    // The item held before is destroyed here, so references obtained from GetItem for this index
    // become invalid.
    FItems[std::size_t(index)] = std::move(item);
}

int TSemioSheetItems::Add(std::unique_ptr<TSemioSheetItem> item)
{
    // The item must not be null, since GetItem dereferences the stored pointer. Growing the vector
    // moves only the pointers, so references to other items stay valid.
    FItems.push_back(std::move(item));
    return Count() - 1;
}

void TSemioSheetItems::Delete(int index)
{
    CheckIndex(index);
    // Destroys the item and moves the later ones down by one index. A loop that deletes several
    // should run from the highest index.
    FItems.erase(FItems.begin() + index);
}
