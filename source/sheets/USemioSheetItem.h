#pragma once

// One item of a semiosheet and the routines that read and write its extra info.
//
// Item numbers: 0 and up a semio of the catalogue (1000000 to 1999999 the user's own pictures,
// 2000000 and up external semios); negative numbers are the special item kinds below.
//
// The extra info is a 10-character code, one character per drawing property, followed for
// special items by a section with their content. Every module reads and writes it only
// through the static routines of TSemioSheetItem. Properties needing more room live in the
// extended extra info (UExtraInfoEx). Readers never raise: malformed input gives the
// defaults. Section texts (text items, QR texts, composed-semio descriptions, photo file
// names) keep every script.
//
// Code (characters counted from 1):
//   1 border: '0' none, '1' border, '2' white background, '4' white background and border
//   2 colouring, 4 background, 6 own border colour: the colour code alphabet
//     "0123456789abcdefghikjl" ('0' in char 6: no own border)
//   3 image operation '0'..'8'   5 alignment '0' left, '1' right, '2' centre
//   7 own border rounding '0'..'9' for 0, 8, 16, 32, 48, 64, 80, 96, 112, 128
//   8 own border width: position in "0123456789abcdefghijklmnopqrstu" (0 to 30 pixels)
//   9 fade '0'..'9'              10 unused, '0'

#include "platform/graphics/Color32.h"
#include "source/foundation/graphics/USemioItemBorderStyle.h"
#include "source/symbols/USemioItemColorize.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/UGuoid.h"

#include <QString>

#include <QList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

inline constexpr int SEMIONR_NONE = -1;
inline constexpr int SEMIONR_SPACE = -2;
inline constexpr int SEMIONR_TEXT = -3;
inline constexpr int SEMIONR_PHOTO = -4;
inline constexpr int SEMIONR_CLOCK = -5;
inline constexpr int SEMIONR_TIMETIMER = -6;
inline constexpr int SEMIONR_CORVALE = -7;
inline constexpr int SEMIONR_QRCODE = -9;
inline constexpr int SEMIONR_TEXTBAR = -10;
inline constexpr int SEMIONR_HTML = -11;
inline constexpr int SEMIONR_EMOJI = -12;

inline constexpr int SEMIONR_USERFIRST = 1000000;
inline constexpr int SEMIONR_USERLAST = 1999999;
inline constexpr int SEMIONR_EXTERNALFIRST = 2000000;

[[nodiscard]] constexpr bool IsUserSemioNr(int nr)
{
    return nr >= SEMIONR_USERFIRST && nr <= SEMIONR_USERLAST;
}

enum TSemioItemBorder
{
    pbNone,
    pbBorder,
    pbWhiteBackground,
    pbWhiteBackgroundBorder
};

enum TSemioItemBeforeColorize
{
    piNone,
    piNegative,
    piGreyScale,
    piReplaceColors,
    piFlipHorz,
    piFlipVert,
    piRotate90,
    piRotate180,
    piRotate270
};

enum TSemioItemFade
{
    pfNone,
    pf1,
    pf2,
    pf3,
    pf4,
    pf5,
    pf6,
    pf7,
    pf8,
    pf9
};

// The class library's text alignment, as stored in char 5.
enum TAlignment
{
    taLeftJustify,
    taRightJustify,
    taCenter
};

enum TSemioItemBackground
{
    pibNone,
    pibWhite,
    pibBlack,
    pibRed,
    pibGreen,
    pibPurple,
    pibMaroon,
    pibOlive,
    pibNavy,
    pibTeal,
    pibGray,
    pibSilver,
    pibLime,
    pibYellow,
    pibBlue,
    pibFuchsia,
    pibAqua,
    pibLtGray,
    pibDkGray,
    pibOrange,
    piSelectedColor,
    pibPink
};

enum TSemioBorderRoundValues
{
    pbr0,
    pbr8,
    pbr16,
    pbr32,
    pbr48,
    pbr64,
    pbr80,
    pbr96,
    pbr112,
    pbr128
};

// Opacity in percent of a fade step (pfNone 100 ... pf9 10).
[[nodiscard]] int FadeOpacityPercent(TSemioItemFade fade);

// The default codes.
inline const QString SemioCodeDefault = QStringLiteral("1000000200");
inline const QString SemioCodeUserPicture = QStringLiteral("0000000200");
inline const QString SemioCodePhoto = QStringLiteral("2000000200");

// Builds the extra info and extended extra info of a new item.
using TCreateExtraInfoEvent
    = std::function<void(void* sender, QString& extraInfo, QString& extraInfoEx)>;

// Choice lists of the item dialogs: translated caption and the stored value.
using TItemChoices = QList<std::pair<QString, int>>;
// "None", "Good", "Wrong" with 0, pcGood and pcWrong.
[[nodiscard]] TItemChoices GoodWrongChoices();
// "None" with 0, then "8" ... "128" with their numbers.
[[nodiscard]] TItemChoices BorderRoundChoices();
// "Solid" ... "Dash Dot Dot" with the dash style ordinals.
[[nodiscard]] TItemChoices BorderStyleChoices();
// "Left Justify", "Center", "Right Justify" with the alignment ordinals 0, 2, 1.
[[nodiscard]] TItemChoices TextAlignmentChoices();

// The clock time as stored: "HH:mm:ss" with ':' in every locale.
[[nodiscard]] QString ClockTimeToStr(TDateTime time);
// "H:mm" or "H:mm:ss"; the current time of day when unreadable.
[[nodiscard]] TDateTime StrToClockTime(const QString& text);

// A rectangle as the photo section stores it (Right and Bottom exclusive).
struct TRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    friend bool operator==(const TRect&, const TRect&) = default;
};

// Everything a photo item's extra info says of its picture, read and written at once.
struct TSemioPhotoText
{
    QString FileName;
    TRect Selection;
    TGuoidString BitmapId;
    QString Hash;
    bool KeepAspect = true;
};

class TSemioSheetItem
{
public:
    TSemioSheetItem() = default;
    TSemioSheetItem(
        int aNr, const QString& aName, const QString& aExtraInfo, const QString& aExtraInfoEx);

    // Completed when empty: "0000000200" for a user picture, "1000000200" for any other
    // semio number; special items keep an empty value.
    [[nodiscard]] QString GetExtraInfo() const;
    // The same completion for any item's number and extra info.
    [[nodiscard]] static QString CompletedExtraInfo(int nr, const QString& extraInfo);
    void SetExtraInfo(const QString& value) { FExtraInfo = value; }
    [[nodiscard]] const QString& ExtraInfoEx() const { return FExtraInfoEx; }
    void SetExtraInfoEx(const QString& value) { FExtraInfoEx = value; }

    // A new item with nr, Name, the completed ExtraInfo and ExtraInfoEx.
    [[nodiscard]] std::unique_ptr<TSemioSheetItem> Clone() const;

    int nr = 0;
    QString Name;
    int _internalindex = 0;

    // ---- the code --------------------------------------------------------------------------
    [[nodiscard]] static TSemioItemBorder SemioTextGetBorder(const QString& text);
    static void SemioTextSetBorder(QString& text, TSemioItemBorder border);
    static void SemioTextSetBorder(QString& text, bool blnOn);

    [[nodiscard]] static TSemioItemColorize SemioGetColorize(
        const QString& text, const QString& textEx, TColor32& clColor32);
    static void SemioSetColorize(
        QString& text, QString& textEx, TSemioItemColorize colorize, TColor32 clColor32);

    [[nodiscard]] static TSemioItemBeforeColorize SemioGetBeforeColorize(
        const QString& text, const QString& textEx, QString& strReplaceColorInfo);
    static void SemioSetBeforeColorize(QString& text, QString& textEx,
        TSemioItemBeforeColorize beforeColorize, const QString& strReplaceColorInfo);

    [[nodiscard]] static TSemioItemColorize SemioTextGetBackground(const QString& text);
    static void SemioTextSetBackground(QString& text, TSemioItemColorize clr);
    static void SemioTextSetBackground(
        QString& text, QString& textEx, TSemioItemColorize clr, TColor32 clColor32);
    [[nodiscard]] static TColor32 SemioTextGetBackgroundColor32(
        const QString& text, const QString& textEx);
    static bool Color32Background(
        const QString& text, const QString& textEx, bool blnTransparent, TColor32& color32);

    [[nodiscard]] static TAlignment SemioTextGetAlignment(const QString& text);
    static void SemioTextSetAlignment(QString& text, TAlignment align);

    static void SemioGetBorderInfo(const QString& text, const QString& textEx, int& iBorderWidth,
        int& iBorderRound, TSemioItemBorderStyle& borderStyle, TColor32& clBorderColor32);
    // Whether the item has border values of its own (colour, rounding and width); the others
    // are framed with their sheet's, and the sheet's "Use Border" switches their frame.
    [[nodiscard]] static bool HasOwnBorder(const QString& text);
    // The width is limited to 0..30 first.
    static void SemioSetBorderInfo(QString& text, QString& textEx, int iBorderWidth,
        int iBorderRound, TSemioItemBorderStyle borderStyle, TColor32 clBorderColor32);

    [[nodiscard]] static TSemioItemFade SemioTextGetFade(const QString& text);
    static void SemioTextSetFade(QString& text, TSemioItemFade fade);

    // ---- sections ------------------------------------------------------------------------
    [[nodiscard]] static QString SemioTextGetText(const QString& text);
    static void SemioTextSetText(QString& text, const QString& strText);
    [[nodiscard]] static TDateTime SemioTextGetClock(const QString& text);
    static void SemioTextSetClock(QString& text, TDateTime datClockTime);
    [[nodiscard]] static int SemioTextGetTimer(const QString& text);
    static void SemioTextSetTimer(QString& text, int iMinutes);
    [[nodiscard]] static QString SemioTextGetEmoji(const QString& text);
    static void SemioTextSetEmoji(QString& text, const QString& strEmoji);
    [[nodiscard]] static QString SemioTextGetPhoto(const QString& text, TRect& rctSelection,
        TGuoidString& gsOXBitmapGuoid, QString& strHashPhoto, bool& blnMaintainAspectRatio);
    static void SemioTextSetPhoto(QString& text, const QString& strFileName,
        const TRect& rctSelection, const TGuoidString& gsOXBitmapGuoid, const QString& strHashPhoto,
        bool blnMaintainAspectRatio);
    [[nodiscard]] static TSemioPhotoText SemioTextGetPhotoText(const QString& text);
    static void SemioTextSetPhotoText(QString& text, const TSemioPhotoText& photo);
    [[nodiscard]] static QString SemioTextGetQRCodeSemioInfo(
        const QString& text, TColor32& clColor32);
    static void SemioTextSetQRCodeSemioInfo(
        QString& text, const QString& strText, TColor32 clColor32);
    [[nodiscard]] static QString SemioTextGetCorvaleSemioInfo(
        const QString& text, QString& strSemioInfo);
    static void SemioTextSetCorvaleSemioInfo(
        QString& text, const QString& strSource, const QString& strSemioInfo);

    // ---- colours -------------------------------------------------------------------------
    [[nodiscard]] static TColor32 ColorizeColorToColor32(TSemioItemColorize colorize);
    [[nodiscard]] static TSemioItemColorize Color32ToColorizeColor(TColor32 color32);
    [[nodiscard]] static QChar BorderRoundString(int iWidth);

private:
    QString FExtraInfo;
    QString FExtraInfoEx;
};

// An owning list of items.
class TSemioSheetItems
{
public:
    TSemioSheetItems() = default;
    TSemioSheetItems(const TSemioSheetItems&) = delete;
    TSemioSheetItems& operator=(const TSemioSheetItems&) = delete;

    [[nodiscard]] int Count() const { return int(FItems.size()); }
    // Raise EListError for an index outside 0..Count-1.
    [[nodiscard]] TSemioSheetItem& GetItem(int index);
    [[nodiscard]] const TSemioSheetItem& GetItem(int index) const;
    void SetItem(int index, std::unique_ptr<TSemioSheetItem> item);
    int Add(std::unique_ptr<TSemioSheetItem> item);
    void Delete(int index);
    void Clear() { FItems.clear(); }
    void Reserve(int n) { FItems.reserve(std::size_t(n)); }

private:
    void CheckIndex(int index) const;
    std::vector<std::unique_ptr<TSemioSheetItem>> FItems;
};
