/*
 * Serves the logged-in user's preferences from memory fields backed by rows of the settings table,
 * and turns the good and wrong marks into BMP bytes and back. A getter typically asks MustRead,
 * which notices a change of user through LoggedIn, then reads the row with the field's present
 * value as default and sets a read flag. Setters change the field and write the row when a user is
 * logged in. The three language settings also have a row for the computer, used while nobody is
 * logged in. Some command line switches override the stored values.
 */
#include "source/db/USettingsDBUser.h"

#include "source/db/UDB_Settings.h"
#include "source/db/UDB_Synchronize.h"
#include "source/db/ULocalSettings.h"
#include "source/db/UOXUserInfo.h"
#include "source/db/UOrdanixGlobals.h"
#include "source/db/USettings.h"
#include "source/db/USettingsDBAdmin.h"
#include "platform/base/UException.h"
#include "source/foundation/UGuoidFactory.h"
#include "source/foundation/graphics/USemioMarkPictures.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace {

// Holds the one settings object in a function-local static, so it exists from the first call on,
// whatever the order in which other statics are built. The pointer starts out null.
std::unique_ptr<TSettingsUser>& Instance()
{
    static std::unique_ptr<TSettingsUser> instance;
    return instance;
}

// The order decides: FirstLanguageSwitch returns the first match in this table, not the first on
// the command line. With both lang_de and lang_en given, the answer is "en". A code that is absent
// here can't be forced by a switch.
const char* const SwitchLanguages[] = { "he", "en", "fr", "de", "da", "es", "nl", "ur", "cs" };

TDB_Interface& DB()
{
    return GetDB_Interface();
}

// Call it only after LoggedIn or IsLoggedinUserAssigned has said yes, as the code below does. The
// ID is asked for anew each time, so a row is addressed to the user of this moment.
TGuoidString User()
{
    return GetLoggedinUser().ID();
}

// The scope for rows that belong to the machine: such a row has EmptyGuoid as its user and this ID
// as its computer, while a user's row has it the other way round.
TGuoidString Computer()
{
    return TLocalSettings::StorageID();
}

bool Switch(const char* name)
{
    return SettingsInstance().FindSwitch(QString::fromLatin1(name));
}

// The code of the first given switch prefix + code; empty when none is given.
QString FirstLanguageSwitch(const char* prefix)
{
    for (const char* code : SwitchLanguages)
        if (SettingsInstance().FindSwitch(QString::fromLatin1(prefix) + QString::fromLatin1(code)))
            return QString::fromLatin1(code);
    return {};
}

QString AllLanguageSwitches(const char* prefix)
{
    QStringList codes;
    // Collects all matches in the order of the table: slang_nl and slang_en together give "en,nl".
    // With no match the joined text is empty, which the caller takes as "not forced".
    for (const char* code : SwitchLanguages)
        if (SettingsInstance().FindSwitch(QString::fromLatin1(prefix) + QString::fromLatin1(code)))
            codes.append(QString::fromLatin1(code));
    return codes.join(u',');
}

// Replaces the long code wherever it stands in a list and in any case, so "en,NL_nl" becomes
// "en,nl". The other codes stay as they are.
QString WithoutNlNl(QString text)
{
    static const QRegularExpression nlnl(u"nl_nl"_s, QRegularExpression::CaseInsensitiveOption);
    return text.replace(nlnl, u"nl"_s);
}

} // namespace

// ---- stored form of the marks --------------------------------------------------------------

QByteArray Bitmap32ToBmpBytes(const TBitmap32& bitmap)
{
    // Fixes the layout at one 32-bit word per pixel with plain, not premultiplied, alpha. The loop
    // below reads the lines as quint32 and depends on it.
    const QImage image = bitmap.Image().convertToFormat(QImage::Format_ARGB32);
    const int w = image.width();
    const int h = image.height();
    const quint32 pixelBytes = quint32(w) * quint32(h) * 4u;
    // A file header of 14 bytes and an info header of 40, all zero at first, so fields not set
    // below, such as the compression, stay 0. A bitmap of 2 by 3 pixels has 2 * 3 * 4 = 24 pixel
    // bytes and gives 54 + 24 = 78 bytes in total.
    QByteArray out(14 + 40, '\0');
    // Both helpers write at a byte offset in little-endian order on every host. They address the
    // header only, which already has its full 54 bytes; the pixels are appended later.
    auto put16 = [&](int at, quint16 v) { qToLittleEndian(v, out.data() + at); };
    auto put32 = [&](int at, quint32 v) { qToLittleEndian(v, out.data() + at); };
    out[0] = 'B';
    out[1] = 'M';
    put32(2, 54u + pixelBytes);
    put32(10, 54u);
    put32(14, 40u);
    put32(18, quint32(w));
    put32(22, quint32(h)); // positive: bottom-up
    put16(26, 1);
    put16(28, 32);
    put32(34, pixelBytes);
    out.reserve(int(54 + pixelBytes));
    // The bottom line goes first, matching the positive height in the header. Rows of 32-bit
    // pixels are a multiple of four bytes long by nature, so no padding is written after a line.
    for (int y = h - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            char px[4];
            qToLittleEndian(line[x], px); // B, G, R, A
            out.append(px, 4);
        }
    }
    return out;
}

// Reads what Bitmap32ToBmpBytes writes, and other BMP data as far as Qt can load it. The target is
// assigned only once the whole image has been decoded, so a false result leaves the bitmap as it
// was.
bool BmpBytesToBitmap32(const QByteArray& bytes, TBitmap32& bitmap)
{
    // Fewer than 54 bytes can't hold both headers, and the fixed offsets read next would lie
    // outside the data.
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M')
        return false;
    const qint32 w = qFromLittleEndian<qint32>(bytes.constData() + 18);
    const qint32 hRaw = qFromLittleEndian<qint32>(bytes.constData() + 22);
    const quint16 bits = qFromLittleEndian<quint16>(bytes.constData() + 28);
    const quint32 offset = qFromLittleEndian<quint32>(bytes.constData() + 10);
    // A negative height means that the top line comes first. It is widened before the sign is
    // turned, since the lowest 32-bit value has no positive counterpart in 32 bits.
    const qint64 h = hRaw < 0 ? -qint64(hRaw) : qint64(hRaw);
    // 32-bit pixels are copied by hand, which keeps the fourth byte of each pixel as alpha. Other
    // depths, and sizes that are zero here, go to Qt's reader at the end.
    if (bits == 32 && w > 0 && h > 0) {
        try {
            // The size comes from the data, so it is checked before an image of that size is
            // allocated. CheckSize reports by exception, which becomes the plain false that
            // callers of this function expect.
            TBitmap32::CheckSize(w, h);
        } catch (const Exception&) {
            return false;
        }
        // Rejects data that ends before its last pixel. The sum is made in 64 bits: 2 by 3 pixels
        // at offset 54 need 78 bytes, so 77 are refused and 78 or more accepted.
        if (qint64(offset) + qint64(w) * h * 4 > bytes.size())
            return false;
        QImage image(w, int(h), QImage::Format_ARGB32);
        for (int row = 0; row < int(h); ++row) {
            // Row counts lines in the file, y lines in the image. With a height of 3, row 0 goes
            // to y = 2; with -3 it goes to y = 0.
            const int y = hRaw > 0 ? int(h) - 1 - row : row;
            auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
            const char* src = bytes.constData() + offset + qint64(row) * w * 4;
            // The pixels start at the offset from the header, usually 54, which is no multiple of
            // four. The words are therefore fetched from a byte pointer by qFromLittleEndian,
            // which needs no alignment, and not through a quint32 pointer.
            for (int x = 0; x < w; ++x)
                line[x] = qFromLittleEndian<quint32>(src + x * 4);
        }
        bitmap.AssignImage(std::move(image));
        return true;
    }
    QImage image;
    if (!image.loadFromData(bytes, "BMP"))
        return false;
    bitmap.AssignImage(std::move(image));
    return true;
}

// ---- singleton ------------------------------------------------------------------------------

TSettingsUser& SettingsUserInstance()
{
    // The holder is still null while the constructor runs. Nothing that the constructor reaches
    // may ask for this instance, or a second object would be built inside the first.
    auto& instance = Instance();
    if (!instance)
        instance = std::make_unique<TSettingsDBUser>();
    return *instance;
}

// Takes ownership and destroys the object held before, so references obtained from
// SettingsUserInstance are no longer valid afterwards. With nullptr the next call of
// SettingsUserInstance makes a new TSettingsDBUser.
void SetSettingsUserInstance(std::unique_ptr<TSettingsUser> settings)
{
    Instance() = std::move(settings);
}

// ---- TSettingsDBUser ----------------------------------------------------------------------

TSettingsDBUser::TSettingsDBUser()
{
    // The template comes first and the read flags are cleared after it, so template values serve
    // only as defaults for the rows still to be read. Clearing also applies the forced level,
    // which thereby wins over a level in the template.
    ApplyNewUserTemplate();
    ClearReadStatus();
}

TSettingsDBUser::~TSettingsDBUser() = default;

// Lays the administrator's settings for new users over the fields. Without a database interface
// there is no template to fetch and the defaults stand. Only a conversion error is absorbed; other
// exceptions, such as those of the database, reach the caller.
void TSettingsDBUser::ApplyNewUserTemplate()
{
    if (!IsDB_InterfaceAssigned())
        return;
    try {
        SetAsAsJsonString(SettingsAdminInstance().GetNewuserSettings());
    } catch (const EConvertError&) {
        // A template that is no JSON object changes nothing.
    }
}

// Starts the fields afresh for the present user: defaults, then the template, then the forced
// level. Rows are not read here but by the getters, each at its first use.
void TSettingsDBUser::LoggedinUserChanged()
{
    // Whatever the user never stored starts at its default, or at the new users' template,
    // never at the value of the user logged in before.
    SetDefaults();
    ClearReadStatus();
    if (IsLoggedinUserAssigned()) {
        // The ID must be recorded before the template is applied. Any setter of this class that
        // runs meanwhile calls LoggedIn, which would find the old ID and enter this method again.
        FReadForUser = User();
        FHasReadForUser = true;
    } else {
        FHasReadForUser = false;
    }
    ApplyNewUserTemplate();
    // The template holds a level too; the one given on the command line still wins.
    ApplyForcedValues();
}

// Tells whether a user is logged in and, as a side effect, resets all fields when it is not the
// one they were read for. Call it before a field is assigned: called afterwards, the reset could
// wipe out the new value.
bool TSettingsDBUser::LoggedIn()
{
    if (!IsLoggedinUserAssigned())
        return false;
    if (!FHasReadForUser || FReadForUser != User())
        LoggedinUserChanged();
    return true;
}

// The order of the two tests matters. LoggedIn may clear the flag, which is passed by reference
// for that reason; with the flag tested first, a value read for user A would still count as read
// after user B logged in.
bool TSettingsDBUser::MustRead(bool& flag)
{
    return LoggedIn() && !flag;
}

// Makes the getters read their rows again. The field values stay and act as defaults for those
// reads. A new read flag must be added to this list, or the former user's value would go on being
// served after a change of user.
void TSettingsDBUser::ClearReadStatus()
{
    TSettingsUser::ClearReadStatus();
    for (bool* flag : { &FLanguage_Readed, &FSymbolLanguages_Readed, &FSearchLanguages_Readed,
             &FPrintTitleFont_Readed, &FPrintSemioNameFont_Readed, &FPrintSemioTextFont_Readed,
             &FWordApplicationInsertInfo_Readed, &FSemioCreatorApplicationInsertInfo_Readed,
             &FSemioSheetApplicationInsertInfo_Readed, &FBorderColor_Readed, &FBorderColor32_Readed,
             &FBorderWidth_Readed, &FBorderRound_Readed, &FBorderStyle_Readed, &FBorderOnOff_Readed,
             &FSemioGood_Readed, &FSemioWrong_Readed, &FSemioGoodColor_Readed,
             &FSemioWrongColor_Readed, &FRewardCardImage_Readed, &FRewardCardSettings_Readed,
             &FColorHistory_Readed, &FNimbaraAccessKey_Readed, &FExpertMode_Readed,
             &FShowSheetPreview_Readed, &FShowSemiosheetWizard_Readed, &FUnits_Readed,
             &FSemioListDoubleClickTarget_Readed, &FTextbarSemioInfo_Readed,
             &FExportRibbonInfo_Readed, &FOXWCreator_Readed, &FOXWEmail_Readed })
        *flag = false;
    FSemioSoundLastUsedId_Readed.fill(false);
    // Must come after the loop, which has just cleared the flag of the level. Setting it again
    // keeps GetExpertMode from reading the stored row over the forced level.
    ApplyForcedValues();
}

// With both switches given, the advanced level wins because it is tested last. The switch sets
// only the field and its flag and writes no row, and a later SetExpertMode can still change the
// level.
void TSettingsDBUser::ApplyForcedValues()
{
    if (Switch("embeginner")) {
        FExpertMode = emBeginner;
        FExpertMode_Readed = true;
    }
    if (Switch("emadvanced")) {
        FExpertMode = emAdvanced;
        FExpertMode_Readed = true;
    }
}

// ---- languages ------------------------------------------------------------------------------

QString TSettingsDBUser::GetLanguage()
{
    // A forced language is returned without touching the field or the table, so the stored choice
    // reappears once the program runs without the switch.
    const QString forced = FirstLanguageSwitch("lang_");
    if (!forced.isEmpty())
        return forced;
    // While nobody is logged in, the computer's row is read at every call and no flag is set. The
    // user's own row is thus still read at the first call after a login.
    if (!IsLoggedinUserAssigned()) {
        if (IsDB_InterfaceAssigned())
            FLanguage = SettingsGetString(DB(), u"Language"_s, EmptyGuoid, Computer(), FLanguage);
    } else if (MustRead(FLanguage_Readed)) {
        FLanguage = SettingsGetString(DB(), u"Language"_s, User(), EmptyGuoid, FLanguage);
        FLanguage_Readed = true;
    }
    return TSettingsUser::GetLanguage();
}

void TSettingsDBUser::SetLanguage(const QString& value)
{
    // Asked before the assignment, because LoggedIn may reset all fields for a new user and would
    // then discard the value just set. The other setters below keep the same order.
    const bool loggedIn = LoggedIn();
    FLanguage = value;
    if (loggedIn)
        SettingsSetString(DB(), u"Language"_s, User(), EmptyGuoid, value);
    // The computer's row is written as well, also while a user is logged in. It therefore holds
    // the language last chosen on this machine, which GetLanguage returns when nobody is logged
    // in.
    if (IsDB_InterfaceAssigned())
        SettingsSetString(DB(), u"Language"_s, EmptyGuoid, Computer(), value);
}

QString TSettingsDBUser::GetSymbolLanguages()
{
    const QString forced = FirstLanguageSwitch("symlang_");
    if (!forced.isEmpty())
        return forced;
    if (!IsLoggedinUserAssigned()) {
        if (IsDB_InterfaceAssigned())
            FSymbolLanguages = WithoutNlNl(SettingsGetString(
                DB(), u"SymbolLanguages"_s, EmptyGuoid, Computer(), FSymbolLanguages));
    } else if (MustRead(FSymbolLanguages_Readed)) {
        // The long Dutch code is shortened in memory only; the row keeps its text until the
        // setting is next stored.
        FSymbolLanguages = WithoutNlNl(
            SettingsGetString(DB(), u"SymbolLanguages"_s, User(), EmptyGuoid, FSymbolLanguages));
        FSymbolLanguages_Readed = true;
    }
    return TSettingsUser::GetSymbolLanguages();
}

void TSettingsDBUser::SetSymbolLanguages(const QString& value)
{
    // Here the field is set through the base class, but the rows receive the value exactly as it
    // was passed in.
    const bool loggedIn = LoggedIn();
    TSettingsUser::SetSymbolLanguages(value);
    if (loggedIn)
        SettingsSetString(DB(), u"SymbolLanguages"_s, User(), EmptyGuoid, value);
    if (IsDB_InterfaceAssigned())
        SettingsSetString(DB(), u"SymbolLanguages"_s, EmptyGuoid, Computer(), value);
}

QString TSettingsDBUser::GetSearchLanguages()
{
    // Unlike the other two language getters this one accepts several switches at once, since a
    // search may cover more than one language.
    const QString forced = AllLanguageSwitches("slang_");
    if (!forced.isEmpty())
        return forced;
    if (!IsLoggedinUserAssigned()) {
        if (IsDB_InterfaceAssigned())
            FSearchLanguages = WithoutNlNl(SettingsGetString(
                DB(), u"SearchLanguages"_s, EmptyGuoid, Computer(), FSearchLanguages));
    } else if (MustRead(FSearchLanguages_Readed)) {
        FSearchLanguages = WithoutNlNl(
            SettingsGetString(DB(), u"SearchLanguages"_s, User(), EmptyGuoid, FSearchLanguages));
        FSearchLanguages_Readed = true;
    }
    return TSettingsUser::GetSearchLanguages();
}

// Writes to the same two places as SetLanguage: the user's row if there is a user, and the
// computer's row if there is a database interface.
void TSettingsDBUser::SetSearchLanguages(const QString& value)
{
    const bool loggedIn = LoggedIn();
    TSettingsUser::SetSearchLanguages(value);
    if (loggedIn)
        SettingsSetString(DB(), u"SearchLanguages"_s, User(), EmptyGuoid, value);
    if (IsDB_InterfaceAssigned())
        SettingsSetString(DB(), u"SearchLanguages"_s, EmptyGuoid, Computer(), value);
}

// ---- fonts and insert infos ---------------------------------------------------------------

#define OX_FONT(Name)                                                                              \
    TFontData TSettingsDBUser::Get##Name()                                                         \
    {                                                                                              \
        if (MustRead(F##Name##_Readed)) {                                                          \
            StringToFont(SettingsGetString(DB(), QStringLiteral(#Name), User(), EmptyGuoid,        \
                             FontToString(F##Name)),                                               \
                F##Name);                                                                          \
            F##Name##_Readed = true;                                                               \
        }                                                                                          \
        return F##Name;                                                                            \
    }                                                                                              \
    void TSettingsDBUser::Set##Name(const TFontData& value)                                        \
    {                                                                                              \
        const bool loggedIn = LoggedIn();                                                          \
        F##Name = value;                                                                           \
        if (loggedIn)                                                                              \
            SettingsSetString(                                                                     \
                DB(), QStringLiteral(#Name), User(), EmptyGuoid, FontToString(value));             \
    }

// The name given here is at once part of the method names, of the field and flag names, and the
// key in the table; renaming it would leave the stored rows unread. The font is stored as text. A
// user without a row keeps the present font, since that is passed as the default. The setter
// writes even when the font is unchanged.
OX_FONT(PrintTitleFont)
OX_FONT(PrintSemioNameFont)
OX_FONT(PrintSemioTextFont)

#undef OX_FONT

#define OX_USER_STRING(Name, ReadFn, WriteFn, Compare)                                             \
    QString TSettingsDBUser::Get##Name()                                                           \
    {                                                                                              \
        if (MustRead(F##Name##_Readed)) {                                                          \
            F##Name = ReadFn(DB(), QStringLiteral(#Name), User(), EmptyGuoid, F##Name);            \
            F##Name##_Readed = true;                                                               \
        }                                                                                          \
        return F##Name;                                                                            \
    }                                                                                              \
    void TSettingsDBUser::Set##Name(const QString& value)                                          \
    {                                                                                              \
        const bool loggedIn = LoggedIn();                                                          \
        if (Compare && Get##Name() == value)                                                       \
            return;                                                                                \
        F##Name = value;                                                                           \
        if (loggedIn)                                                                              \
            WriteFn(DB(), QStringLiteral(#Name), User(), EmptyGuoid, value);                       \
    }

// Insert infos: written even when unchanged.
OX_USER_STRING(WordApplicationInsertInfo, SettingsGetString, SettingsSetString, false)
OX_USER_STRING(SemioCreatorApplicationInsertInfo, SettingsGetString, SettingsSetString, false)
OX_USER_STRING(SemioSheetApplicationInsertInfo, SettingsGetString, SettingsSetString, false)
OX_USER_STRING(NimbaraAccessKey, SettingsGetString, SettingsSetString, true)
OX_USER_STRING(OXWCreator, SettingsGetString, SettingsSetString, true)
OX_USER_STRING(OXWEmail, SettingsGetString, SettingsSetString, true)
OX_USER_STRING(TextbarSemioInfo, SettingsGetStringBlob, SettingsSetStringBlob, false)
OX_USER_STRING(ExportRibbonInfo, SettingsGetStringBlob, SettingsSetStringBlob, false)

#undef OX_USER_STRING

// ---- border ---------------------------------------------------------------------------------

TColor TSettingsDBUser::GetBorderColor()
{
    if (MustRead(FBorderColor_Readed)) {
        const int plain = SettingsGetInteger(
            DB(), u"BorderColor"_s, User(), EmptyGuoid, Raw(Color32ToColor(FBorderColor32)));
        // Both border colours share the one 32-bit field. What is set here comes from the plain
        // colour alone, until GetBorderColor32 puts the full value over it.
        FBorderColor32 = ColorToColor32(ColorFromRaw(plain));
        FBorderColor_Readed = true;
    }
    return Color32ToColor(FBorderColor32);
}

TColor32 TSettingsDBUser::GetBorderColor32()
{
    if (MustRead(FBorderColor32_Readed)) {
        // An older database may hold only the plain colour.
        const TColor32 def = ColorToColor32(GetBorderColor());
        // GetBorderColor has been called just above, so its flag is set and a later call can't
        // overwrite this full value with the plain one. The raw value passes through a signed
        // integer: 0xFF000000 is stored as -16777216 and comes back unchanged through the cast.
        FBorderColor32 = Color32FromRaw(std::uint32_t(SettingsGetInteger(
            DB(), u"BorderColor32"_s, User(), EmptyGuoid, std::int32_t(Raw(def)))));
        FBorderColor32_Readed = true;
    }
    return FBorderColor32;
}

void TSettingsDBUser::SetBorderColor(TColor value)
{
    SetBorderColor32(ColorToColor32(value));
}

void TSettingsDBUser::SetBorderColor32(TColor32 value)
{
    // For a logged-in user the comparison also reads both rows and sets both flags, so no later
    // read can replace the value assigned below.
    if (GetBorderColor32() == value)
        return;
    FBorderColor32 = value;
    if (LoggedIn()) {
        // Both rows are written to keep them in step: GetBorderColor reads only the plain one,
        // while GetBorderColor32 prefers the full one.
        SettingsSetInteger(DB(), u"BorderColor"_s, User(), EmptyGuoid, Raw(Color32ToColor(value)));
        SettingsSetInteger(DB(), u"BorderColor32"_s, User(), EmptyGuoid, std::int32_t(Raw(value)));
    }
}

// A new value is compared with the user's own, read first: a value not yet read says nothing of
// what is stored for this user, and an equal one would never be stored.
#define OX_USER_INT(Type, Name, Field, Flag, KeyText, FromInt, ToInt)                              \
    Type TSettingsDBUser::Get##Name()                                                              \
    {                                                                                              \
        if (MustRead(Flag)) {                                                                      \
            const int stored = SettingsGetInteger(                                                 \
                DB(), QStringLiteral(KeyText), User(), EmptyGuoid, ToInt(Field));                  \
            Field = FromInt(stored, Field);                                                        \
            Flag = true;                                                                           \
        }                                                                                          \
        return Field;                                                                              \
    }                                                                                              \
    void TSettingsDBUser::Set##Name(Type value)                                                    \
    {                                                                                              \
        if (Get##Name() == value)                                                                  \
            return;                                                                                \
        Field = value;                                                                             \
        if (LoggedIn())                                                                            \
            SettingsSetInteger(DB(), QStringLiteral(KeyText), User(), EmptyGuoid, ToInt(value));   \
    }

namespace {
int AsInt(std::int32_t v)
{
    return v;
}
// The second parameter is the value in memory, which OX_USER_INT hands to every converter. It goes
// unused here because any integer is acceptable; EnumFrom falls back on it.
std::int32_t IntFrom(int v, std::int32_t)
{
    return v;
}
int ColorInt(TColor v)
{
    return Raw(v);
}
TColor ColorFrom(int v, TColor)
{
    return ColorFromRaw(v);
}
template <typename E> int EnumInt(E v)
{
    return int(v);
}
// A stored ordinal outside the enumeration keeps the value in memory.
template <typename E, int Max> E EnumFrom(int v, E current)
{
    // Max itself is still accepted, Max + 1 and -1 are not. Max must name the last enumerator: one
    // added after it would be stored by the setter but refused when read back, until Max is raised
    // too.
    return v >= 0 && v <= Max ? E(v) : current;
}
} // namespace

// The setter reads first and writes only a different value, so setting what is already in effect
// by default creates no row. A refused ordinal still counts as read and isn't fetched again.
// EnumFrom stands in parentheses further down because the comma between its template arguments
// would otherwise split the macro argument.
OX_USER_INT(
    std::int32_t, BorderWidth, FBorderWidth, FBorderWidth_Readed, "BorderWidth", IntFrom, AsInt)
OX_USER_INT(
    std::int32_t, BorderRound, FBorderRound, FBorderRound_Readed, "BorderRound", IntFrom, AsInt)
OX_USER_INT(TSemioItemBorderStyle, BorderStyle, FBorderStyle, FBorderStyle_Readed, "BorderStyle",
    (EnumFrom<TSemioItemBorderStyle, SemioItemBorderStyleMax>), EnumInt)
OX_USER_INT(TColor, SemioGoodColor, FSemioGoodColor, FSemioGoodColor_Readed, "SemioGoodColor",
    ColorFrom, ColorInt)
OX_USER_INT(TColor, SemioWrongColor, FSemioWrongColor, FSemioWrongColor_Readed, "SemioWrongColor",
    ColorFrom, ColorInt)
OX_USER_INT(TExpertMode, ExpertMode, FExpertMode, FExpertMode_Readed, "ExpertMode",
    (EnumFrom<TExpertMode, emAdvanced>), EnumInt)
OX_USER_INT(TUnits, Units, FUnits, FUnits_Readed, "Units", (EnumFrom<TUnits, mmPoints>), EnumInt)

#undef OX_USER_INT

TSemioListDoubleClickTarget TSettingsDBUser::GetSemioListDoubleClickTarget()
{
    if (MustRead(FSemioListDoubleClickTarget_Readed)) {
        const int stored = SettingsGetInteger(DB(), u"SemioListDoubleClickTarget"_s, User(),
            EmptyGuoid, int(FSemioListDoubleClickTarget));
        // The flag is set even if the stored ordinal is refused; the target in memory then stays
        // in use.
        FSemioListDoubleClickTarget
            = EnumFrom<TSemioListDoubleClickTarget, dcWord>(stored, FSemioListDoubleClickTarget);
        FSemioListDoubleClickTarget_Readed = true;
    }
    return FSemioListDoubleClickTarget;
}

void TSettingsDBUser::SetSemioListDoubleClickTarget(TSemioListDoubleClickTarget value)
{
    // Written out instead of made by OX_USER_INT: the value goes through the base class setter,
    // and the row is written even when nothing changed.
    const bool loggedIn = LoggedIn();
    TSettingsUser::SetSemioListDoubleClickTarget(value);
    if (loggedIn)
        SettingsSetInteger(DB(), u"SemioListDoubleClickTarget"_s, User(), EmptyGuoid, int(value));
}

// Shared by the on/off settings. The field is passed as default, so a user without a row keeps the
// default or template value. Without a logged-in user the field is returned as it stands and the
// flag stays clear.
bool TSettingsDBUser::ReadBoolean(const QString& key, bool& field, bool& flag)
{
    if (MustRead(flag)) {
        field = SettingsGetBoolean(DB(), key, User(), EmptyGuoid, field);
        flag = true;
    }
    return field;
}

// Reading first makes the comparison one with this user's stored value and sets the flag, so the
// new value can't be replaced by a later read. Equal values are not written.
void TSettingsDBUser::WriteBoolean(const QString& key, bool& field, bool& flag, bool value)
{
    if (ReadBoolean(key, field, flag) == value)
        return;
    field = value;
    if (LoggedIn())
        SettingsSetBoolean(DB(), key, User(), EmptyGuoid, value);
}

bool TSettingsDBUser::GetBorderOnOff()
{
    return ReadBoolean(u"BorderOnOff"_s, FBorderOnOff, FBorderOnOff_Readed);
}

void TSettingsDBUser::SetBorderOnOff(bool value)
{
    WriteBoolean(u"BorderOnOff"_s, FBorderOnOff, FBorderOnOff_Readed, value);
}

bool TSettingsDBUser::GetShowSemiosheetWizard()
{
    // The switch only hides the wizard for this run. The setter compares through ReadBoolean and
    // not through this getter, so the stored choice can still be changed while the switch is
    // given.
    if (Switch("nosheetwizard"))
        return false;
    return ReadBoolean(
        u"ShowSemiosheetWizard"_s, FShowSemiosheetWizard, FShowSemiosheetWizard_Readed);
}

void TSettingsDBUser::SetShowSemiosheetWizard(bool value)
{
    WriteBoolean(
        u"ShowSemiosheetWizard"_s, FShowSemiosheetWizard, FShowSemiosheetWizard_Readed, value);
}

bool TSettingsDBUser::GetShowSheetPreview()
{
    // Answers before the row is read, so field and flag stay untouched by the switch.
    if (Switch("nopreview"))
        return false;
    return ReadBoolean(u"ShowSheetPreview"_s, FShowSheetPreview, FShowSheetPreview_Readed);
}

void TSettingsDBUser::SetShowSheetPreview(bool value)
{
    WriteBoolean(u"ShowSheetPreview"_s, FShowSheetPreview, FShowSheetPreview_Readed, value);
}

// ---- marks and reward card ------------------------------------------------------------------

namespace {

// A stored mark that shows nothing was kept while the mark pictures were missing: choosing
// "Good" or "Wrong" would change nothing, so the mark made from the pictures stays.
void ReadStoredMark(const QByteArray& blob, TBitmap32& mark)
{
    // Decoding goes into a bitmap of its own, so data that can't be read, or a mark that shows
    // nothing, leaves the present mark intact.
    TBitmap32 stored;
    if (BmpBytesToBitmap32(blob, stored) && SemioMarkShows(stored))
        mark.AssignImage(stored.TakeImage());
}

} // namespace

// Returns the field itself, not a copy. Changes made through the reference stay in memory; only
// SetSemioGood32 stores them.
TBitmap32& TSettingsDBUser::GetSemioGood32()
{
    if (MustRead(FSemioGood_Readed)) {
        std::optional<QByteArray> blob;
        if (SettingsGetBlob(DB(), u"SemioGood"_s, User(), EmptyGuoid, blob) && blob)
            ReadStoredMark(*blob, FSemioGood32);
        // Set also when there is no row or its data is unusable, so the blob isn't fetched and
        // decoded again at each call.
        FSemioGood_Readed = true;
    }
    return FSemioGood32;
}

TBitmap32& TSettingsDBUser::GetSemioWrong32()
{
    if (MustRead(FSemioWrong_Readed)) {
        std::optional<QByteArray> blob;
        if (SettingsGetBlob(DB(), u"SemioWrong"_s, User(), EmptyGuoid, blob) && blob)
            ReadStoredMark(*blob, FSemioWrong32);
        FSemioWrong_Readed = true;
    }
    return FSemioWrong32;
}

void TSettingsDBUser::SetSemioGood32(const TBitmap32& value)
{
    const bool loggedIn = LoggedIn();
    TSettingsUser::SetSemioGood32(value);
    // What is stored is the field as the base class left it, not the argument.
    if (loggedIn)
        SettingsSetBlob(DB(), u"SemioGood"_s, User(), EmptyGuoid, Bitmap32ToBmpBytes(FSemioGood32));
}

void TSettingsDBUser::SetSemioWrong32(const TBitmap32& value)
{
    const bool loggedIn = LoggedIn();
    TSettingsUser::SetSemioWrong32(value);
    if (loggedIn)
        SettingsSetBlob(
            DB(), u"SemioWrong"_s, User(), EmptyGuoid, Bitmap32ToBmpBytes(FSemioWrong32));
}

// The bytes are handed on as stored, without decoding. If the read fails or yields no blob, the
// value in memory stays.
QByteArray TSettingsDBUser::GetRewardCardImage()
{
    if (MustRead(FRewardCardImage_Readed)) {
        std::optional<QByteArray> blob;
        if (SettingsGetBlob(DB(), u"RewardCardImage"_s, User(), EmptyGuoid, blob) && blob)
            FRewardCardImage = *blob;
        FRewardCardImage_Readed = true;
    }
    return FRewardCardImage;
}

QByteArray TSettingsDBUser::GetRewardCardSettings()
{
    if (MustRead(FRewardCardSettings_Readed)) {
        std::optional<QByteArray> blob;
        if (SettingsGetBlob(DB(), u"RewardCardSettings"_s, User(), EmptyGuoid, blob) && blob)
            FRewardCardSettings = *blob;
        FRewardCardSettings_Readed = true;
    }
    return FRewardCardSettings;
}

void TSettingsDBUser::SetRewardCardImage(const QByteArray& value)
{
    const bool loggedIn = LoggedIn();
    TSettingsUser::SetRewardCardImage(value);
    if (loggedIn)
        SettingsSetBlob(DB(), u"RewardCardImage"_s, User(), EmptyGuoid, value);
}

void TSettingsDBUser::SetRewardCardSettings(const QByteArray& value)
{
    const bool loggedIn = LoggedIn();
    TSettingsUser::SetRewardCardSettings(value);
    if (loggedIn)
        SettingsSetBlob(DB(), u"RewardCardSettings"_s, User(), EmptyGuoid, value);
}

// ---- colour history, sounds, tips -----------------------------------------------------------

const QStringList& TSettingsDBUser::GetColorHistory()
{
    if (MustRead(FColorHistory_Readed)) {
        // Set before the list is filled, unlike in the other getters: should filling it lead back
        // here, the list in memory is returned instead of a second read being started.
        FColorHistory_Readed = true;
        SetColorHistoryAsCommaText(SettingsGetStringBlob(DB(), u"ColorHistory"_s, User(),
                                       EmptyGuoid, ColorHistoryCommaText()),
            true);
    }
    return FColorHistory;
}

// Writes the whole list as one comma text in place of the old one. With nobody logged in the
// history lives in memory only.
void TSettingsDBUser::SaveColorHistory()
{
    if (LoggedIn())
        SettingsSetStringBlob(DB(), u"ColorHistory"_s, User(), EmptyGuoid, ColorHistoryCommaText());
}

// Each board sound has its own row, named by SemioBoardSoundName, and its own flag, so asking for
// one sound reads one row. An index outside 0 to SemioBoardSoundCount - 1 gives EmptyGuoid.
TGuoidString TSettingsDBUser::GetSemioSoundLastUsedId(int index)
{
    if (index < 0 || index >= SemioBoardSoundCount)
        return EmptyGuoid;
    const auto i = std::size_t(index);
    if (MustRead(FSemioSoundLastUsedId_Readed[i])) {
        const QString stored = SettingsGetString(DB(), SemioBoardSoundName(index), User(),
            EmptyGuoid, FSemioSoundLastUsedId[i].ToString());
        FSemioSoundLastUsedId[i] = TGuoidFactory::StringToGuoidString(QStringView(stored));
        FSemioSoundLastUsedId_Readed[i] = true;
    }
    return FSemioSoundLastUsedId[i];
}

void TSettingsDBUser::SetSemioSoundLastUsedId(int index, const TGuoidString& value)
{
    if (index < 0 || index >= SemioBoardSoundCount)
        return;
    const auto i = std::size_t(index);
    // The getter brings in the user's stored ID and sets the flag, so an unchanged ID costs no
    // write and a later read can't undo the new one.
    if (GetSemioSoundLastUsedId(index) == value)
        return;
    FSemioSoundLastUsedId[i] = value;
    (void)GetLoggedinUser(); // a user must be logged in
    if (LoggedIn())
        SettingsSetString(DB(), SemioBoardSoundName(index), User(), EmptyGuoid, value.ToString());
}

// Tips have no read flag: for a logged-in user the row is read at every call and copied to memory,
// from where the base class answers. A tip without a row counts as shown.
bool TSettingsDBUser::GetShowTips(const QString& key)
{
    if (Switch("notips"))
        return false;
    if (LoggedIn()) {
        const bool show = SettingsGetBoolean(DB(), key, User(), EmptyGuoid, true);
        PutShowTip(key, show);
    }
    return TSettingsUser::GetShowTips(key);
}

void TSettingsDBUser::SetShowTips(const QString& key, bool value)
{
    // The user's own answer first, so that it is compared with the new one.
    const bool loggedIn = LoggedIn();
    if (loggedIn)
        (void)GetShowTips(key);
    // PutShowTip updates the answer in memory, and its result decides whether there is anything to
    // store. Without a user the answer is kept in memory only.
    if (!PutShowTip(key, value))
        return;
    if (loggedIn)
        SettingsSetBoolean(DB(), key, User(), EmptyGuoid, value);
}
