/*
 * Keeps one user's settings in memory, fills them with defaults and turns them into JSON and back.
 * Most setters store a value and raise FChanged only when it differs from the one held. AssignTo
 * and GetAsJSonObject work mainly through the virtual getters and setters, so a derived class that
 * loads or stores in its overrides takes part without further code. SetAsJSonObject instead writes
 * nearly all fields directly, past those overrides. The constructor asks process-wide hooks for
 * some defaults, so the hooks have to be set before a settings object is made.
 */
#include "source/db/USettingsUser.h"

#include "platform/i18n/Gettext.h"
#include "source/db/USettings.h"
#include "source/foundation/UBase64.h"
#include "source/foundation/graphics/UBitmap32Ops.h"
#include "source/foundation/graphics/UBitmap32Utils.h"
#include "source/foundation/graphics/USemioMarkPictures.h"
#include "platform/base/UException.h"
#include "source/foundation/UGuoidFactory.h"
#include "source/foundation/UUtilsJSON.h"

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;

namespace {

// The history is kept newest first, so the colour that falls off when a 21st comes in is the one
// used longest ago.
constexpr int MaxColorHistory = 20;
// Width and height in pixels of the square "Good" and "Wrong" marks that BuildMarks draws.
constexpr int MarkSize = 283;

// A function-local static is made at the first call, so the hooks can be set or asked for from the
// start-up code of another file, whatever the order of static initialisation.
TSettingsUserHooks& Hooks()
{
    static TSettingsUserHooks hooks;
    return hooks;
}

// The JSON library takes its names as UTF-8 in a std::string, which is what toStdString gives.
std::string Key(const QString& text)
{
    return text.toStdString();
}

json Str(const QString& text)
{
    return text.toStdString();
}

// The tips list line of a key: "key=value"; -1 when the key has none.
int TipIndex(const QStringList& list, const QString& key)
{
    // The equals sign belongs to the prefix: without it the key "intro" would also find the line
    // "intro2=hide". Case is ignored, so "Intro=hide" is found too.
    const QString prefix = key + u'=';
    for (int i = 0; i < list.size(); ++i)
        if (list[i].startsWith(prefix, Qt::CaseInsensitive))
            return i;
    return -1;
}

// An absent name leaves the field as it is, so a partial JSON object can be laid over values
// already set. The present value is also handed on as the fallback.
void ReadString(const json& obj, const char* name, QString& field)
{
    if (obj.contains(name))
        field = GetJSONString(&obj, name, field);
}

// A value that is no number, such as the text "2", is passed over and the field keeps what it had.
void ReadInt(const json& obj, const char* name, std::int32_t& field)
{
    if (obj.contains(name) && obj[name].is_number())
        field = GetJSONInteger(&obj, name, field);
}

// Fonts travel as one text, the form FontToString makes. An absent name leaves the font untouched.
void ReadFont(const json& obj, const char* name, TFontData& font)
{
    if (obj.contains(name))
        StringToFont(GetJSONString(&obj, name, QString()), font);
}

} // namespace

QString SemioBoardSoundName(int index)
{
    // The position is the sound's index and the text becomes part of a JSON name, such as
    // "SemioSoundLastUsedId_PBS_ClockTime". Reordering or renaming an entry cuts off the values
    // saved under the old name.
    static const char* const names[SemioBoardSoundCount]
        = { "PBS_ClockTime", "PBS_TimerStart", "PBS_TimerEnd", "PBS_PlayStart", "PBS_PlayPause" };
    if (index < 0 || index >= SemioBoardSoundCount)
        return {};
    return QString::fromLatin1(names[index]);
}

// Replaces the whole set at once. Settings objects that already exist keep the defaults they took
// from the earlier hooks until SetDefaults runs again.
void SetSettingsUserHooks(TSettingsUserHooks hooks)
{
    Hooks() = std::move(hooks);
}

const TSettingsUserHooks& SettingsUserHooks()
{
    return Hooks();
}

// The words are part of the stored form: SetAsJSonObject compares with "Advanced" and takes any
// other text as the beginner mode, so a changed word here needs the same change there.
QString ExpertModeToString(TExpertMode mode)
{
    return mode == emAdvanced ? u"Advanced"_s : u"Beginner"_s;
}

// Read back by a comparison with "Word"; any other text means the current sheet.
QString DoubleClickTargetToString(TSemioListDoubleClickTarget target)
{
    return target == dcWord ? u"Word"_s : u"CurrentSheet"_s;
}

// ---- TSettingsUser ------------------------------------------------------------------------

TSettingsUser::TSettingsUser()
{
    // During this constructor a virtual call reaches the base version only, so no override of a
    // derived class can run before its own members exist.
    SetDefaults();
    // Defaults are not a change by the user, so a fresh object starts as unchanged.
    FChanged = false;
}

// Assigns the fields directly, so neither FChanged nor the setters of a derived class are
// involved. The order matters in two places: the mark colours come before BuildMarks, and the
// title font before the text bar info made from it. A hook that is not set gives an empty text or
// EmptyGuoid.
void TSettingsUser::SetDefaults()
{
    FLanguage = GetCurrentLanguage();
    // Empty means "not chosen": the getters of the symbol and search languages then fall back to
    // the user's language.
    FSymbolLanguages.clear();
    FSearchLanguages.clear();
    FPrintTitleFont = TFontData {};
    FPrintTitleFont.Size = 36;
    FPrintSemioNameFont = TFontData {};
    FPrintSemioNameFont.Size = 16;
    FPrintSemioTextFont = TFontData {};
    FPrintSemioTextFont.Size = 14;
    const TSettingsUserHooks& hooks = Hooks();
    FWordApplicationInsertInfo
        = hooks.NewInsertInfoText ? hooks.NewInsertInfoText(false) : QString();
    FSemioCreatorApplicationInsertInfo
        = hooks.NewInsertInfoText ? hooks.NewInsertInfoText(true) : QString();
    FSemioSheetApplicationInsertInfo
        = hooks.NewInsertInfoText ? hooks.NewInsertInfoText(true) : QString();
    // The top byte is the alpha, so this is opaque black; 0x00000000 would be fully transparent.
    FBorderColor32 = Color32FromRaw(0xFF000000u);
    FBorderWidth = 2;
    FBorderRound = 0;
    FBorderStyle = psSolid;
    FBorderOnOff = true;
    // A TColor holds red in its lowest byte and blue in its third, so 0x00FF00 is green and
    // 0x0000FF, two lines on, is red.
    FSemioGoodColor = ColorFromRaw(0x00FF00);
    FSemioWrongColor = ColorFromRaw(0x0000FF);
    // Draws both marks in the two colours just set; called earlier it would use the colours from
    // before the reset.
    BuildMarks();
    FColorHistory.clear();
    FNimbaraAccessKey.clear();
    for (int i = 0; i < SemioBoardSoundCount; ++i)
        FSemioSoundLastUsedId[std::size_t(i)]
            = hooks.DefaultSemioSoundID ? hooks.DefaultSemioSoundID(i) : EmptyGuoid;
    FExpertMode = emBeginner;
    FShowtipsList.clear();
    FShowSheetPreview = true;
    FShowSemiosheetWizard = true;
    FUnits = mmLoMetric;
    FSemioListDoubleClickTarget = dcCurrentSheet;
    FRewardCardSettings.clear();
    FRewardCardImage.clear();
    FOXWCreator.clear();
    FOXWEmail.clear();
    // Built from the title font as text, so it follows the size of 36 set above.
    FTextbarSemioInfo = hooks.NewTextbarSemioInfo
        ? hooks.NewTextbarSemioInfo(FontToString(FPrintTitleFont))
        : QString();
    FExportRibbonInfo.clear();
}

TSettingsUser::~TSettingsUser() = default;

// Draws both marks anew from the mark pictures and tints them with the present colours. Any marks
// the user had set are replaced. Loading problems are collected rather than reported at once.
void TSettingsUser::BuildMarks()
{
    const auto build = [](TBitmap32& mark, TColor color, bool good) {
        // A fresh bitmap each time: the picture is blended onto it.
        if (good) {
            auto made = CreateBitmap32();
            mark = std::move(*made);
        } else {
            mark = TBitmap32();
        }
        // The size has to be set before drawing, since BoundsRect gives the area the picture is
        // stretched to.
        mark.SetSize(MarkSize, MarkSize);
        mark.SetDrawMode(TDrawMode::dmBlend);
        mark.SetOuterColor(Color32FromRaw(0xFFFFFF));
        const TSemioMarkPicture picture
            = LoadSemioMarkPicture(SettingsInstance().ProgramDir(), good);
        picture.Picture.DrawTo(mark, mark.BoundsRect());
        // Tinting comes last because it works on the pixels just drawn.
        ColorizeBitmap32(mark, ColorToColor32(color), true);
        return picture.Problem;
    };
    // The entries of a braced list are evaluated from left to right, so the "Good" mark is built
    // first and its problem stands first in the message.
    QStringList problems { build(FSemioGood32, FSemioGoodColor, true),
        build(FSemioWrong32, FSemioWrongColor, false) };
    // An empty text stands for a picture without a problem. Dropping it keeps blank paragraphs out
    // of the message; when both are fine the joined text is empty.
    problems.removeAll(QString());
    // Both pictures are told of in one message.
    TellSemioMarkProblem(problems.join(u"\n\n"_s));
}

QString TSettingsUser::GetLanguage()
{
    return FLanguage;
}

// The symbol and search languages are left alone, even where they were filled from the earlier
// language.
void TSettingsUser::SetLanguage(const QString& value)
{
    if (FLanguage != value) {
        FLanguage = value;
        FChanged = true;
    }
}

// The fallback is written into the field, not just returned. With language "de" and no list, the
// first call sets "de", and a later SetLanguage("fr") still leaves "de" here. GetLanguage is
// virtual, so a derived class supplies its own value, and FChanged stays as it was.
QString TSettingsUser::GetSymbolLanguages()
{
    if (FSymbolLanguages.isEmpty())
        FSymbolLanguages = GetLanguage();
    return FSymbolLanguages;
}

// Setting an empty text brings the fallback back: the next GetSymbolLanguages fills the field with
// the language of that moment.
void TSettingsUser::SetSymbolLanguages(const QString& value)
{
    if (FSymbolLanguages != value) {
        FSymbolLanguages = value;
        FChanged = true;
    }
}

// Falls back to the language and keeps it, in the same way as GetSymbolLanguages.
QString TSettingsUser::GetSearchLanguages()
{
    if (FSearchLanguages.isEmpty())
        FSearchLanguages = GetLanguage();
    return FSearchLanguages;
}

void TSettingsUser::SetSearchLanguages(const QString& value)
{
    if (FSearchLanguages != value) {
        FSearchLanguages = value;
        FChanged = true;
    }
}

TFontData TSettingsUser::GetPrintTitleFont()
{
    return FPrintTitleFont;
}

TFontData TSettingsUser::GetPrintSemioNameFont()
{
    return FPrintSemioNameFont;
}

TFontData TSettingsUser::GetPrintSemioTextFont()
{
    return FPrintSemioTextFont;
}

void TSettingsUser::SetPrintTitleFont(const TFontData& value)
{
    // Fonts are compared by their stored text. A difference that FontToString does not express
    // counts as none, and the new value is then not taken over.
    if (FontToString(FPrintTitleFont) != FontToString(value)) {
        FPrintTitleFont = value;
        FChanged = true;
    }
}

void TSettingsUser::SetPrintSemioNameFont(const TFontData& value)
{
    if (FontToString(FPrintSemioNameFont) != FontToString(value)) {
        FPrintSemioNameFont = value;
        FChanged = true;
    }
}

void TSettingsUser::SetPrintSemioTextFont(const TFontData& value)
{
    if (FontToString(FPrintSemioTextFont) != FontToString(value)) {
        FPrintSemioTextFont = value;
        FChanged = true;
    }
}

QString TSettingsUser::GetWordApplicationInsertInfo()
{
    return FWordApplicationInsertInfo;
}

void TSettingsUser::SetWordApplicationInsertInfo(const QString& value)
{
    if (FWordApplicationInsertInfo != value) {
        FWordApplicationInsertInfo = value;
        FChanged = true;
    }
}

QString TSettingsUser::GetSemioCreatorApplicationInsertInfo()
{
    return FSemioCreatorApplicationInsertInfo;
}

void TSettingsUser::SetSemioCreatorApplicationInsertInfo(const QString& value)
{
    if (FSemioCreatorApplicationInsertInfo != value) {
        FSemioCreatorApplicationInsertInfo = value;
        FChanged = true;
    }
}

QString TSettingsUser::GetSemioSheetApplicationInsertInfo()
{
    return FSemioSheetApplicationInsertInfo;
}

void TSettingsUser::SetSemioSheetApplicationInsertInfo(const QString& value)
{
    if (FSemioSheetApplicationInsertInfo != value) {
        FSemioSheetApplicationInsertInfo = value;
        FChanged = true;
    }
}

// Only the 32-bit colour is kept; this form is worked out at each call, through the virtual getter
// so that an override of it is respected.
TColor TSettingsUser::GetBorderColor()
{
    return Color32ToColor(GetBorderColor32());
}

TColor32 TSettingsUser::GetBorderColor32()
{
    return FBorderColor32;
}

std::int32_t TSettingsUser::GetBorderRound()
{
    return FBorderRound;
}

std::int32_t TSettingsUser::GetBorderWidth()
{
    return FBorderWidth;
}

bool TSettingsUser::GetBorderOnOff()
{
    return FBorderOnOff;
}

TSemioItemBorderStyle TSettingsUser::GetBorderStyle()
{
    return FBorderStyle;
}

// A TColor carries no alpha, so a half-transparent border colour does not survive being read with
// GetBorderColor and set again here.
void TSettingsUser::SetBorderColor(TColor value)
{
    SetBorderColor32(ColorToColor32(value));
}

void TSettingsUser::SetBorderColor32(TColor32 value)
{
    if (FBorderColor32 != value) {
        FBorderColor32 = value;
        FChanged = true;
    }
}

void TSettingsUser::SetBorderWidth(std::int32_t value)
{
    if (FBorderWidth != value) {
        FBorderWidth = value;
        FChanged = true;
    }
}

void TSettingsUser::SetBorderRound(std::int32_t value)
{
    if (FBorderRound != value) {
        FBorderRound = value;
        FChanged = true;
    }
}

void TSettingsUser::SetBorderOnOff(bool value)
{
    if (FBorderOnOff != value) {
        FBorderOnOff = value;
        FChanged = true;
    }
}

void TSettingsUser::SetBorderStyle(TSemioItemBorderStyle value)
{
    if (FBorderStyle != value) {
        FBorderStyle = value;
        FChanged = true;
    }
}

// Hands out the bitmap itself, not a copy. A caller that draws on it changes the setting at once,
// without FChanged being raised.
TBitmap32& TSettingsUser::GetSemioGood32()
{
    return FSemioGood32;
}

TColor TSettingsUser::GetSemioGoodColor()
{
    return FSemioGoodColor;
}

TBitmap32& TSettingsUser::GetSemioWrong32()
{
    return FSemioWrong32;
}

TColor TSettingsUser::GetSemioWrongColor()
{
    return FSemioWrongColor;
}

// The getter returns a reference to this same bitmap, so a caller may pass it straight back; the
// address check skips that copy onto itself. Pictures are not compared, and FChanged is not
// touched.
void TSettingsUser::SetSemioGood32(const TBitmap32& value)
{
    if (&value != &FSemioGood32)
        FSemioGood32.Assign(value);
}

// Changes the colour value alone. The mark bitmap keeps its pixels until it is set or BuildMarks
// draws it again.
void TSettingsUser::SetSemioGoodColor(TColor value)
{
    if (FSemioGoodColor != value) {
        FSemioGoodColor = value;
        FChanged = true;
    }
}

void TSettingsUser::SetSemioWrong32(const TBitmap32& value)
{
    if (&value != &FSemioWrong32)
        FSemioWrong32.Assign(value);
}

void TSettingsUser::SetSemioWrongColor(TColor value)
{
    if (FSemioWrongColor != value) {
        FSemioWrongColor = value;
        FChanged = true;
    }
}

QByteArray TSettingsUser::GetRewardCardImage()
{
    return FRewardCardImage;
}

QByteArray TSettingsUser::GetRewardCardSettings()
{
    return FRewardCardSettings;
}

// Taken over without a comparison and without raising FChanged, as for the settings of the card
// below.
void TSettingsUser::SetRewardCardImage(const QByteArray& value)
{
    FRewardCardImage = value;
}

void TSettingsUser::SetRewardCardSettings(const QByteArray& value)
{
    FRewardCardSettings = value;
}

const QStringList& TSettingsUser::GetColorHistory()
{
    return FColorHistory;
}

// Puts a colour at the front of the history; one already in the list moves there instead of
// appearing twice. With blnIgnoreSave the list changes in memory only, without FChanged or
// SaveColorHistory.
void TSettingsUser::AddColorHistory(std::uint32_t clColor, bool blnIgnoreSave)
{
    // The old text is needed to tell afterwards whether anything changed. When saving, it comes
    // from the virtual getter, which gives a derived class the chance to load its stored list
    // before the new colour is added to it.
    QString before = ColorHistoryCommaText();
    if (!blnIgnoreSave)
        before = GetColorHistory().join(u',');
    // Eight upper-case hex digits give each colour a single spelling, which removeAll relies on to
    // find duplicates: 0xFF00 becomes "FF00" and then "0000FF00".
    const QString text = QString::number(clColor, 16).toUpper().rightJustified(8, u'0');
    FColorHistory.removeAll(text);
    FColorHistory.prepend(text);
    while (FColorHistory.size() > MaxColorHistory)
        FColorHistory.removeAt(MaxColorHistory);
    // Adding the colour that is already first leaves the text the same, so nothing is saved.
    if (!blnIgnoreSave && ColorHistoryCommaText() != before) {
        FChanged = true;
        SaveColorHistory();
    }
}

// Replaces the history by a comma-separated list of hex colours, newest first. Entries that cannot
// be used are skipped and the rest still go in. When saving is on, each colour that alters the
// list is saved on its own.
void TSettingsUser::SetColorHistoryAsCommaText(const QString& strColors, bool blnIgnoreSave)
{
    if (strColors == ColorHistoryCommaText())
        return;
    FColorHistory.clear();
    const QStringList entries = strColors.split(u',', Qt::SkipEmptyParts);
    // Runs backwards because AddColorHistory puts each colour in front: for "A,B" it adds B, then
    // A, and the list reads A,B again. With more than 20 entries it is therefore the first 20 that
    // remain.
    for (qsizetype i = entries.size() - 1; i >= 0; --i) {
        bool ok = false;
        const QString entry = entries[i].trimmed();
        const qulonglong value = entry.toULongLong(&ok, 16);
        // Skips text that is no hex number and values beyond 32 bits, such as "1FFFFFFFF", which
        // the cast below would cut to another colour. FFFFFFFF is not accepted either.
        if (!ok || entry.isEmpty() || value > 0xFFFFFFFFull || value == 0xFFFFFFFFull)
            continue;
        AddColorHistory(std::uint32_t(value), blnIgnoreSave);
    }
}

QString TSettingsUser::GetNimbaraAccessKey()
{
    return FNimbaraAccessKey;
}

void TSettingsUser::SetNimbaraAccessKey(const QString& value)
{
    if (FNimbaraAccessKey != value) {
        FNimbaraAccessKey = value;
        FChanged = true;
    }
}

TGuoidString TSettingsUser::GetSemioSoundLastUsedId(int index)
{
    // An index outside the table gives EmptyGuoid rather than reading past the array; the setter
    // ignores such an index without a word.
    if (index < 0 || index >= SemioBoardSoundCount)
        return EmptyGuoid;
    return FSemioSoundLastUsedId[std::size_t(index)];
}

void TSettingsUser::SetSemioSoundLastUsedId(int index, const TGuoidString& value)
{
    if (index < 0 || index >= SemioBoardSoundCount)
        return;
    if (FSemioSoundLastUsedId[std::size_t(index)] != value) {
        FSemioSoundLastUsedId[std::size_t(index)] = value;
        FChanged = true;
    }
}

TExpertMode TSettingsUser::GetExpertMode()
{
    return FExpertMode;
}

void TSettingsUser::SetExpertMode(TExpertMode value)
{
    if (FExpertMode != value) {
        FExpertMode = value;
        FChanged = true;
    }
}

// Returns whether the list changed, so that the caller decides what a change leads to. A key not
// yet listed gets a line even for "show", although GetShowTips would answer true without it.
bool TSettingsUser::PutShowTip(const QString& key, bool value)
{
    const QString line = key + u'=' + (value ? u"show"_s : u"hide"_s);
    const int index = TipIndex(FShowtipsList, key);
    if (index < 0) {
        FShowtipsList.append(line);
        return true;
    }
    // The key is found without regard to case but the line is compared exactly, so a key spelled
    // in another case replaces the line and counts as a change.
    if (FShowtipsList[index] == line)
        return false;
    FShowtipsList[index] = line;
    return true;
}

bool TSettingsUser::GetShowTips(const QString& key)
{
    const int index = TipIndex(FShowtipsList, key);
    // A tip is shown until it has been switched off.
    if (index < 0)
        return true;
    // Skips the key and the equals sign: for "intro=hide" and the key "intro", mid(6) gives
    // "hide". Any other text after the sign counts as shown.
    return FShowtipsList[index].mid(key.size() + 1) != u"hide"_s;
}

void TSettingsUser::SetShowTips(const QString& key, bool value)
{
    if (PutShowTip(key, value))
        FChanged = true;
}

bool TSettingsUser::GetShowSemiosheetWizard()
{
    return FShowSemiosheetWizard;
}

void TSettingsUser::SetShowSemiosheetWizard(bool value)
{
    if (FShowSemiosheetWizard != value) {
        FShowSemiosheetWizard = value;
        FChanged = true;
    }
}

bool TSettingsUser::GetShowSheetPreview()
{
    return FShowSheetPreview;
}

void TSettingsUser::SetShowSheetPreview(bool value)
{
    if (FShowSheetPreview != value) {
        FShowSheetPreview = value;
        FChanged = true;
    }
}

TUnits TSettingsUser::GetUnits()
{
    return FUnits;
}

void TSettingsUser::SetUnits(TUnits value)
{
    if (FUnits != value) {
        FUnits = value;
        FChanged = true;
    }
}

TSemioListDoubleClickTarget TSettingsUser::GetSemioListDoubleClickTarget()
{
    return FSemioListDoubleClickTarget;
}

void TSettingsUser::SetSemioListDoubleClickTarget(TSemioListDoubleClickTarget value)
{
    if (FSemioListDoubleClickTarget != value) {
        FSemioListDoubleClickTarget = value;
        FChanged = true;
    }
}

QString TSettingsUser::GetOXWCreator()
{
    return FOXWCreator;
}

QString TSettingsUser::GetOXWEmail()
{
    return FOXWEmail;
}

void TSettingsUser::SetOXWCreator(const QString& value)
{
    if (FOXWCreator != value) {
        FOXWCreator = value;
        FChanged = true;
    }
}

void TSettingsUser::SetOXWEmail(const QString& value)
{
    if (FOXWEmail != value) {
        FOXWEmail = value;
        FChanged = true;
    }
}

QString TSettingsUser::GetTextbarSemioInfo()
{
    return FTextbarSemioInfo;
}

void TSettingsUser::SetTextbarSemioInfo(const QString& value)
{
    if (FTextbarSemioInfo != value) {
        FTextbarSemioInfo = value;
        FChanged = true;
    }
}

QString TSettingsUser::GetExportRibbonInfo()
{
    return FExportRibbonInfo;
}

void TSettingsUser::SetExportRibbonInfo(const QString& value)
{
    if (FExportRibbonInfo != value) {
        FExportRibbonInfo = value;
        FChanged = true;
    }
}

// Makes the program's current language the user's own and the sole search language, and moves it
// to the front of the symbol languages without losing the others.
void TSettingsUser::ForceLanguage()
{
    const QString code = GetCurrentLanguage();
    SetLanguage(code);
    // Read after SetLanguage, so that an empty list falls back to the new language. With "en,de"
    // and the code "de" the result is "de,en": removing first avoids a second "de".
    QStringList symbols = GetSymbolLanguages().split(u',', Qt::SkipEmptyParts);
    symbols.removeAll(code);
    symbols.prepend(code);
    SetSymbolLanguages(symbols.join(u','));
    SetSearchLanguages(code);
}

// Copies into another settings object through its setters, so values that are equal there do not
// mark it as changed and a derived destination runs its own overrides. Tips that only the
// destination knows stay in it.
void TSettingsUser::AssignTo(TSettingsUser& dest)
{
    if (&dest == this)
        return;
    dest.SetLanguage(FLanguage);
    dest.SetSymbolLanguages(GetSymbolLanguages());
    dest.SetSearchLanguages(GetSearchLanguages());
    dest.SetPrintTitleFont(GetPrintTitleFont());
    dest.SetPrintSemioNameFont(GetPrintSemioNameFont());
    dest.SetPrintSemioTextFont(GetPrintSemioTextFont());
    dest.SetWordApplicationInsertInfo(GetWordApplicationInsertInfo());
    dest.SetSemioCreatorApplicationInsertInfo(GetSemioCreatorApplicationInsertInfo());
    dest.SetSemioSheetApplicationInsertInfo(GetSemioSheetApplicationInsertInfo());
    dest.SetBorderColor32(GetBorderColor32());
    dest.SetBorderWidth(GetBorderWidth());
    dest.SetBorderRound(GetBorderRound());
    dest.SetBorderStyle(GetBorderStyle());
    dest.SetBorderOnOff(GetBorderOnOff());
    // The pictures are copied as they are, so marks the user drew or loaded arrive unchanged; the
    // colours that follow do not tint them again.
    dest.SetSemioGood32(GetSemioGood32());
    dest.SetSemioWrong32(GetSemioWrong32());
    dest.SetSemioGoodColor(GetSemioGoodColor());
    dest.SetSemioWrongColor(GetSemioWrongColor());
    dest.SetColorHistoryAsCommaText(GetColorHistory().join(u','), false);
    dest.SetNimbaraAccessKey(GetNimbaraAccessKey());
    for (int i = 0; i < SemioBoardSoundCount; ++i)
        dest.SetSemioSoundLastUsedId(i, GetSemioSoundLastUsedId(i));
    dest.SetExpertMode(GetExpertMode());
    // Through the setters, so that a database-backed destination stores the changed tips.
    const QStringList tips = FShowtipsList;
    // Walks a copy of the list, so an override of GetShowTips may alter FShowtipsList during the
    // loop without harm to the iteration.
    for (const QString& line : tips) {
        const QString key = line.section(u'=', 0, 0);
        dest.SetShowTips(key, GetShowTips(key));
    }
    dest.SetShowSheetPreview(GetShowSheetPreview());
    dest.SetUnits(GetUnits());
    dest.SetSemioListDoubleClickTarget(GetSemioListDoubleClickTarget());
    dest.SetOXWCreator(GetOXWCreator());
    dest.SetOXWEmail(GetOXWEmail());
    dest.SetTextbarSemioInfo(GetTextbarSemioInfo());
    dest.SetExportRibbonInfo(GetExportRibbonInfo());
    dest.SetShowSemiosheetWizard(GetShowSemiosheetWizard());
    dest.SetRewardCardSettings(GetRewardCardSettings());
    dest.SetRewardCardImage(GetRewardCardImage());
}

// Builds the object through the virtual getters, so a derived class can load each value first. The
// names are those SetAsJSonObject looks up, and a change to one has to be made in both. The
// ordered JSON type keeps the entries in the order they are added here.
json TSettingsUser::GetAsJSonObject()
{
    json obj = json::object();
    obj["Language"] = Str(GetLanguage());
    obj["SymbolLanguages"] = Str(GetSymbolLanguages());
    obj["SearchLanguages"] = Str(GetSearchLanguages());
    obj["PrintTitleFont"] = Str(FontToString(GetPrintTitleFont()));
    obj["PrintSemioNameFont"] = Str(FontToString(GetPrintSemioNameFont()));
    obj["PrintSemioTextFont"] = Str(FontToString(GetPrintSemioTextFont()));
    obj["WordApplicationInsertInfo"] = Str(GetWordApplicationInsertInfo());
    obj["SemioCreatorApplicationInsertInfo"] = Str(GetSemioCreatorApplicationInsertInfo());
    obj["SemioSheetApplicationInsertInfo"] = Str(GetSemioSheetApplicationInsertInfo());
    obj["BorderColor32"] = Raw(GetBorderColor32());
    obj["BorderWidth"] = GetBorderWidth();
    obj["BorderRound"] = GetBorderRound();
    // Stored as the number of the enum value, so inserting or reordering styles would change the
    // meaning of settings already saved.
    obj["BorderStyle"] = int(GetBorderStyle());
    obj["BorderOnOff"] = GetBorderOnOff();
    obj["SemioGood32"] = Str(EncodeBitmap32ToBase64Png(&GetSemioGood32().Image()));
    obj["SemioWrong32"] = Str(EncodeBitmap32ToBase64Png(&GetSemioWrong32().Image()));
    obj["SemioGoodColor"] = Raw(GetSemioGoodColor());
    obj["SemioWrongColor"] = Raw(GetSemioWrongColor());
    // Free bytes are not valid UTF-8 in general, and dump would throw on them; Base64 turns them
    // into plain ASCII at four characters for three bytes.
    obj["RewardCardSettings"] = GetRewardCardSettings().toBase64().toStdString();
    obj["RewardCardImage"] = GetRewardCardImage().toBase64().toStdString();
    obj["ColorHistory"] = Str(GetColorHistory().join(u','));
    obj["NimbaraAccessKey"] = Str(GetNimbaraAccessKey());
    for (int i = 0; i < SemioBoardSoundCount; ++i)
        obj[Key(u"SemioSoundLastUsedId_"_s + SemioBoardSoundName(i))]
            = Str(GetSemioSoundLastUsedId(i).ToString());
    obj["ExpertMode"] = Str(ExpertModeToString(GetExpertMode()));
    AddJSONStrings(&obj, "ShowTipsList", FShowtipsList);
    obj["ShowSemiosheetWizard"] = GetShowSemiosheetWizard();
    obj["ShowSheetPreview"] = GetShowSheetPreview();
    obj["Units"] = Str(UnitsToString(int(GetUnits())));
    obj["SemioListDoubleClickTarget"]
        = Str(DoubleClickTargetToString(GetSemioListDoubleClickTarget()));
    obj["TextbarSemioInfo"] = Str(GetTextbarSemioInfo());
    obj["ExportRibbonInfo"] = Str(GetExportRibbonInfo());
    return obj;
}

// Lays a JSON object over the present values. Absent names leave strings, fonts, numbers, marks
// and reward card data as they were, while the expert mode and the double-click target are
// assigned in any case. Fields are written directly, so FChanged stays as it is, apart from the
// colour history, which goes through AddColorHistory.
void TSettingsUser::SetAsJSonObject(const json& obj)
{
    // Checked before the first field is touched, so an array, a number or null throws and leaves
    // the settings as they were.
    if (!obj.is_object())
        throw EConvertError(u"Invalid class typecast"_s);
    ReadString(obj, "Language", FLanguage);
    ReadString(obj, "SymbolLanguages", FSymbolLanguages);
    ReadString(obj, "SearchLanguages", FSearchLanguages);
    ReadFont(obj, "PrintTitleFont", FPrintTitleFont);
    ReadFont(obj, "PrintSemioNameFont", FPrintSemioNameFont);
    ReadFont(obj, "PrintSemioTextFont", FPrintSemioTextFont);
    ReadString(obj, "WordApplicationInsertInfo", FWordApplicationInsertInfo);
    ReadString(obj, "SemioCreatorApplicationInsertInfo", FSemioCreatorApplicationInsertInfo);
    ReadString(obj, "SemioSheetApplicationInsertInfo", FSemioSheetApplicationInsertInfo);
    // The cast to unsigned takes a negative number modulo 2^32: -16777216 becomes 0xFF000000,
    // opaque black.
    if (obj.contains("BorderColor32") && obj["BorderColor32"].is_number())
        FBorderColor32 = Color32FromRaw(std::uint32_t(GetJSONInteger(&obj, "BorderColor32", 0)));
    ReadInt(obj, "BorderWidth", FBorderWidth);
    ReadInt(obj, "BorderRound", FBorderRound);
    if (obj.contains("BorderStyle") && obj["BorderStyle"].is_number()) {
        // Tested as a plain number before it becomes an enum value; one outside the range leaves
        // the style as it was.
        const std::int32_t style = GetJSONInteger(&obj, "BorderStyle", FBorderStyle);
        if (style >= 0 && style <= SemioItemBorderStyleMax)
            FBorderStyle = TSemioItemBorderStyle(style);
    }
    FBorderOnOff = GetJSONBoolean(&obj, "BorderOnOff");
    // Pairs of name and target let one body serve both marks. A missing or empty text goes on to
    // the next mark.
    for (const auto& [name, mark] : { std::pair { "SemioGood32", &FSemioGood32 },
             std::pair { "SemioWrong32", &FSemioWrong32 } }) {
        const QString text = GetJSONString(&obj, name, QString());
        if (text.isEmpty())
            continue;
        // Decodes into a bitmap of its own, so the mark is replaced only after the picture has
        // been read and tested. A failure in one mark does not stop the other or the values after
        // it.
        try {
            QImage image;
            DecodeBase64PngToBitmap32(text, &image);
            TBitmap32 decoded;
            decoded.AssignImage(std::move(image));
            // A mark that shows nothing (kept when the mark pictures were missing) would make
            // "Good" and "Wrong" change nothing: the new user's mark stays.
            if (SemioMarkShows(decoded))
                mark->AssignImage(decoded.TakeImage());
        } catch (const Exception&) {
            // A damaged picture keeps the mark as it was.
        }
    }
    for (const auto& [name, color] : { std::pair { "SemioGoodColor", &FSemioGoodColor },
             std::pair { "SemioWrongColor", &FSemioWrongColor } }) {
        if (obj.contains(name) && obj[name].is_number())
            *color = ColorFromRaw(GetJSONInteger(&obj, name, Raw(*color)));
    }
    for (const auto& [name, stream] : { std::pair { "RewardCardSettings", &FRewardCardSettings },
             std::pair { "RewardCardImage", &FRewardCardImage } }) {
        // A name that is present with an empty text clears the data; only an absent name keeps it.
        if (obj.contains(name))
            *stream = QByteArray::fromBase64(GetJSONString(&obj, name, QString()).toLatin1());
    }
    // With false the colours also raise FChanged and reach SaveColorHistory, unlike the fields
    // around them. An absent name reads as empty text, which empties the list.
    SetColorHistoryAsCommaText(GetJSONString(&obj, "ColorHistory", QString()), false);
    ReadString(obj, "NimbaraAccessKey", FNimbaraAccessKey);
    for (int i = 0; i < SemioBoardSoundCount; ++i) {
        const std::string name = Key(u"SemioSoundLastUsedId_"_s + SemioBoardSoundName(i));
        if (obj.contains(name))
            FSemioSoundLastUsedId[std::size_t(i)] = TGuoidFactory::StringToGuoidString(
                QStringView(GetJSONString(&obj, name, QString())));
    }
    // The case of the word does not matter. A missing or unknown word gives the beginner mode, not
    // the mode held so far.
    FExpertMode
        = GetJSONString(&obj, "ExpertMode", QString()).compare(u"Advanced"_s, Qt::CaseInsensitive)
            == 0
        ? emAdvanced
        : emBeginner;
    GetJSONStrings(&obj, "ShowTipsList", FShowtipsList);
    FShowSheetPreview = GetJSONBoolean(&obj, "ShowSheetPreview");
    FShowSemiosheetWizard = GetJSONBoolean(&obj, "ShowSemiosheetWizard");
    FUnits = TUnits(StringToUnits(GetJSONString(&obj, "Units", QString())));
    FSemioListDoubleClickTarget = GetJSONString(&obj, "SemioListDoubleClickTarget", QString())
                                      .compare(u"Word"_s, Qt::CaseInsensitive)
            == 0
        ? dcWord
        : dcCurrentSheet;
    ReadString(obj, "TextbarSemioInfo", FTextbarSemioInfo);
    ReadString(obj, "ExportRibbonInfo", FExportRibbonInfo);
}

// Without an indent argument dump writes the whole object on one line.
QString TSettingsUser::GetAsAsJsonString()
{
    return QString::fromStdString(GetAsJSonObject().dump());
}

// Blank text and text that is no JSON are ignored and change nothing. Valid JSON that is not an
// object, such as "[1]", passes the parser and makes SetAsJSonObject throw EConvertError, so
// callers still have to expect an exception.
void TSettingsUser::SetAsAsJsonString(const QString& text)
{
    if (text.trimmed().isEmpty())
        return;
    // The last argument turns parser exceptions off; a syntax error then comes back as a discarded
    // value, which the next test catches.
    const json parsed = json::parse(text.toStdString(), nullptr, false);
    if (parsed.is_discarded())
        return;
    SetAsJSonObject(parsed);
}
