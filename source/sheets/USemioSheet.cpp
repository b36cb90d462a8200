/*
 * Holds a sheet of semios with its print settings, colours, sounds, items and kept pictures, and
 * converts it to and from lines of the form key=value. That text form is also how copies,
 * assignments and snapshots are made: WriteLines produces it, LoadFromLines reads the properties
 * and then the item blocks. Items live in FSemioSheetItems until ShowForm hands them to an editor;
 * from then on the editor holds them, so code reads and changes them through the item methods and
 * not through the list. Links to the rest of the program are service functions that may be unset.
 */
#include "source/sheets/USemioSheet.h"

#include "source/sheets/UExtraInfoEx.h"
#include "source/symbols/UKeywords.h"
#include "source/symbols/USemios.h"
#include "source/symbols/USymbolCredits.h"
#include "source/symbols/USymbolSets.h"
#include "platform/base/UException.h"
#include "platform/i18n/Gettext.h"
#include "source/foundation/UBase64.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/UGuoidFactory.h"
#include "source/foundation/UUtilsStrings.h"

#include <QFileInfo>
#include <QHash>
#include <QImageReader>

#include <iterator>

namespace {

// The property keys in the order they are written.
enum TPropertyKey
{
    pkTitle,
    pkCustomCopyright,
    pkPrintTitle,
    pkPrintTitleAllPages,
    pkPrintSemioNames,
    pkCenterOnRows,
    pkColumnCount,
    pkRowCount,
    pkSemioPrintLayout,
    pkLayoutTemplate,
    pkLayoutTemplateFillOrder,
    pkPrintSemioNameFont,
    pkPrintTitleFont,
    pkPrintSemioTextFont,
    pkBorderColor,
    pkBorderColor32,
    pkPageColor32,
    pkBorderWidth,
    pkBorderRound,
    pkBorderStyle,
    pkBorderOnOff,
    pkOrientation,
    pkClockType,
    // The keys from here to pkClockDigitalNumbers must stay together and in the order of
    // ClockColors, because a colour's row is found by subtracting this key. The timer keys follow
    // the same rule with TimerColors.
    pkClockBackground,
    pkClockFace,
    pkClockNumbers,
    pkClockHourTicks,
    pkClockMinuteTicks,
    pkClockHourHand,
    pkClockMinuteHand,
    pkClockDigitalBackground,
    pkClockDigitalNumbers,
    pkTimerType,
    pkTimerBackground,
    pkTimerFace,
    pkTimerFacePast,
    pkTimerNumbers,
    pkTimerFiveMinutesTicks,
    pkTimerMinuteTicks,
    pkTimerDigitalBackground,
    pkTimerDigitalNumbers,
    pkPrintCuttingEdges,
    pkBorderOnlySelection,
    pkOverwrite,
    pkLayoutCalcOptions,
    pkSemioCardOptions,
    pkSaveInks,
    pkTags,
    pkOXWTags,
    pkOXWDescription,
    pkOXWUploadDate,
    // WriteLines adds a sound's index to this key and the reader subtracts it again, so the five
    // PBS keys must stay consecutive and in the order of TSemioBoardSounds.
    pkPBSClockTime,
    pkPBSTimerStart,
    pkPBSTimerEnd,
    pkPBSPlayStart,
    pkPBSPlayPause,
    pkCount
};

// Indexed by TPropertyKey, so a new key needs its entry at the same place in both lists. With an
// entry too few the code would still compile and leave a null pointer at the end.
const char* const PropertyKeys[pkCount] = { "Title=", "CustomCopyright=", "PrintTitle=",
    "PrintTitleAllPages=", "PrintSemioNames=", "CenterOnRows=", "ColumnCount=", "RowCount=",
    "SemioPrintLayout=", "LayoutTemplate=", "LayoutTemplateFillOrder=", "PrintSemioNameFont=",
    "PrintTitleFont=", "PrintSemioTextFont=", "BorderColor=", "BorderColor32=", "PageColor32=",
    "BorderWidth=", "BorderRound=", "BorderStyle=", "BorderOnOff=", "Orientation=",
    "SemioClockColors.ClockType=", "SemioClockColors.ClockColorsBackground=",
    "SemioClockColors.ClockColorsFace=", "SemioClockColors.ClockColorsNumbers=",
    "SemioClockColors.ClockColorsHourTicks=", "SemioClockColors.ClockColorsMinuteTicks=",
    "SemioClockColors.ClockColorsHourHand=", "SemioClockColors.ClockColorsMinuteHand=",
    "SemioClockColors.ClockColorsDigitalBackground=", "SemioClockColors.ClockColorsDigitalNumbers=",
    "SemioTimeTimerColors.TimeTimerType=", "SemioTimeTimerColors.TimeTimerColorsBackground=",
    "SemioTimeTimerColors.TimeTimerColorsFace=", "SemioTimeTimerColors.TimeTimerColorsFacePast=",
    "SemioTimeTimerColors.TimeTimerColorsNumbers=",
    "SemioTimeTimerColors.TimeTimerColorsFiveMinutesTicks=",
    "SemioTimeTimerColors.TimeTimerColorsMinuteTicks=",
    "SemioTimeTimerColors.TimeTimerColorsDigitalBackground=",
    "SemioTimeTimerColors.TimeTimerColorsDigitalNumbers=", "PrintCuttingEdges=",
    "BorderOnlySelection=", "Overwrite=", "LayoutCalcOptions=", "SemioCardOptions=", "SaveInks=",
    "Tags=", "OXWTags=", "OXWDescription=", "OXWUploadDate=", "PBS_ClockTime=", "PBS_TimerStart=",
    "PBS_TimerEnd=", "PBS_PlayStart=", "PBS_PlayPause=" };

const QString KeySemionr = QStringLiteral("Semionr=");
const QString KeySemioname = QStringLiteral("Semioname=");
const QString KeySemioextrainfo = QStringLiteral("Semioextrainfo=");
const QString KeySemioextrainfoEx = QStringLiteral("SemioextrainfoEx=");
// Stands for an empty value in the lines of an item; WriteLines puts it there and LoadFromLines
// turns it back into empty text.
const QString Tilde = QStringLiteral("~");

// Every property key ends in its only '=', so the key that begins a line is the line up to
// and including its first '='.
const QHash<QString, int>& PropertyKeyIndex()
{
    // Filled on the first call and shared by later ones, so that reading a sheet costs one lookup
    // per line instead of a comparison with each key.
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        for (int i = 0; i < pkCount; ++i)
            h.insert(QString::fromLatin1(PropertyKeys[i]), i);
        return h;
    }();
    return index;
}

QString BoolText(bool value)
{
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}

bool TextBool(QStringView value)
{
    // Anything but a plain "0" counts as true: "-1", which BoolText writes, but also "1" and an
    // empty value. The text is not trimmed first.
    return value != u"0";
}

QString Color32Text(TColor32 c)
{
    // Eight hex digits after the dollar sign, alpha first: opaque red is $FFFF0000.
    return u'$' + Delphi::IntToHex(Raw(c), 8);
}

// The text without the blanks (codes 0 to 32) at its ends: the text itself, not a copy, when it
// has none.
QString Trimmed(const QString& text)
{
    if (text.isEmpty() || (text.front().unicode() > 32 && text.back().unicode() > 32))
        return text;
    return Delphi::Trim(text);
}

// A value never holds a line break: one would end the line and start a foreign one.
QString LineValue(const QString& text)
{
    if (!text.contains(u'\r') && !text.contains(u'\n'))
        return text;
    // Each break character becomes a space of its own, so a CRLF inside a title turns into two
    // spaces.
    QString result = text;
    result.replace(u'\r', u' ');
    result.replace(u'\n', u' ');
    return result;
}

int ReadInt(QStringView value, int defaultValue)
{
    return Delphi::StrToIntDef(Delphi::Trim(value), defaultValue);
}

// An ordinal in 0..max, the default for anything else.
int ReadOrdinal(QStringView value, int defaultValue, int max)
{
    const int v = ReadInt(value, defaultValue);
    // A number out of range gives the default and not the nearest limit, since a neighbouring
    // ordinal would be an unrelated choice: with a maximum of 2, a 7 reads as the default and not
    // as 2.
    return (v < 0 || v > max) ? defaultValue : v;
}

TColor ReadColor(QStringView value, TColor current)
{
    // The current colour is handed over as the default, so that a text that is no number leaves
    // the colour as it is.
    return ColorFromRaw(StrToIntDefVal(value, Raw(current)));
}

TColor32 ReadColor32(QStringView value, TColor32 current)
{
    return Color32FromRaw(std::uint32_t(StrToIntDefVal(value, int(Raw(current)))));
}

// A clock or timer colour as a sheet property: its text and how a text is read into the set.
template <typename TSet> struct TSetColor
{
    // Pointers to a getter and its setter let one table row serve both directions: WriteLines
    // calls Text, ReadPropertiesFromLines calls Read. Read fetches the current colour first, as
    // the default for ReadColor.
    TColor (TSet::*Get)() const;
    void (TSet::*Set)(TColor);

    [[nodiscard]] QString Text(const TSet& set) const { return QString::number(Raw((set.*Get)())); }
    void Read(TSet& set, QStringView value) const { (set.*Set)(ReadColor(value, (set.*Get)())); }
};

// In the order of their keys, pkClockBackground..pkClockDigitalNumbers.
const TSetColor<TSemioClockColors> ClockColors[] = {
    { &TSemioClockColors::ClockColorsBackground, &TSemioClockColors::SetClockColorsBackground },
    { &TSemioClockColors::ClockColorsFace, &TSemioClockColors::SetClockColorsFace },
    { &TSemioClockColors::ClockColorsNumbers, &TSemioClockColors::SetClockColorsNumbers },
    { &TSemioClockColors::ClockColorsHourTicks, &TSemioClockColors::SetClockColorsHourTicks },
    { &TSemioClockColors::ClockColorsMinuteTicks, &TSemioClockColors::SetClockColorsMinuteTicks },
    { &TSemioClockColors::ClockColorsHourHand, &TSemioClockColors::SetClockColorsHourHand },
    { &TSemioClockColors::ClockColorsMinuteHand, &TSemioClockColors::SetClockColorsMinuteHand },
    { &TSemioClockColors::ClockColorsDigitalBackground,
        &TSemioClockColors::SetClockColorsDigitalBackground },
    { &TSemioClockColors::ClockColorsDigitalNumbers,
        &TSemioClockColors::SetClockColorsDigitalNumbers },
};
// Catches a missing or surplus row when a clock key is added, nine at present. It cannot notice
// rows in the wrong order, which would swap colours.
static_assert(std::size(ClockColors) == pkClockDigitalNumbers - pkClockBackground + 1);

// In the order of their keys, pkTimerBackground..pkTimerDigitalNumbers.
const TSetColor<TSemioTimeTimerColors> TimerColors[] = {
    { &TSemioTimeTimerColors::TimeTimerColorsBackground,
        &TSemioTimeTimerColors::SetTimeTimerColorsBackground },
    { &TSemioTimeTimerColors::TimeTimerColorsFace, &TSemioTimeTimerColors::SetTimeTimerColorsFace },
    { &TSemioTimeTimerColors::TimeTimerColorsFacePast,
        &TSemioTimeTimerColors::SetTimeTimerColorsFacePast },
    { &TSemioTimeTimerColors::TimeTimerColorsNumbers,
        &TSemioTimeTimerColors::SetTimeTimerColorsNumbers },
    { &TSemioTimeTimerColors::TimeTimerColorsFiveMinutesTicks,
        &TSemioTimeTimerColors::SetTimeTimerColorsFiveMinutesTicks },
    { &TSemioTimeTimerColors::TimeTimerColorsMinuteTicks,
        &TSemioTimeTimerColors::SetTimeTimerColorsMinuteTicks },
    { &TSemioTimeTimerColors::TimeTimerColorsDigitalBackground,
        &TSemioTimeTimerColors::SetTimeTimerColorsDigitalBackground },
    { &TSemioTimeTimerColors::TimeTimerColorsDigitalNumbers,
        &TSemioTimeTimerColors::SetTimeTimerColorsDigitalNumbers },
};
// The same check for the eight timer colours; here too the order of the rows has to be kept by
// hand.
static_assert(std::size(TimerColors) == pkTimerDigitalNumbers - pkTimerBackground + 1);

// Font texts from the sheet: a size of 0 or beyond any real font keeps the previous size.
void ReadFont(const QString& value, TFontData& font)
{
    // Remembered before the call because StringToFont writes into the font itself. Negative sizes
    // down to -1638 are accepted; when the size is refused, the rest of what was read still stays.
    const int oldSize = font.Size;
    StringToFont(value, font);
    if (font.Size == 0 || font.Size > 1638 || font.Size < -1638)
        font.Size = oldSize;
}

TSemioSheetDefaults CurrentDefaults()
{
    const TSemioSheetServices& services = SemioSheetServices();
    // Without a Defaults service the sheet starts from a default-constructed set, so sheets can be
    // created before the program has filled in its services.
    return services.Defaults ? services.Defaults() : TSemioSheetDefaults();
}

bool ExpertModeAdvanced()
{
    return CurrentDefaults().ExpertModeAdvanced;
}

} // namespace

TSemioSheetServices& SemioSheetServices()
{
    // Created on the first call and returned by reference, so that the program can fill in the
    // functions. Each use in this code tests the function first, and a new use has to do the same.
    static TSemioSheetServices services;
    return services;
}

// ------------------------------------------------------------------------------ TSemioSheet

TSemioSheet::TSemioSheet()
{
    ApplyDefaults();
}

TSemioSheet::~TSemioSheet()
{
    if (ISheetForm* form = Form()) {
        // The editor must not write its items back into a dying sheet; it closes, since
        // nothing typed into it could reach a sheet any more.
        form->DetachSheet();
        // The sheet lets go of the editor before closing it, so that nothing run by CloseForm
        // finds the editor through this sheet. The pointer was taken into form beforehand for that
        // reason.
        SetForm(nullptr);
        form->CloseForm();
    }
}

void TSemioSheet::ApplyDefaults()
{
    // Fetched once, so that all values come from the same set of defaults. They go straight into
    // the fields and not through the setters, of which SetFont, for one, would mark the new sheet
    // as changed.
    const TSemioSheetDefaults d = CurrentDefaults();
    FPrintSemioNameFont = d.PrintSemioNameFont;
    FPrintTitleFont = d.PrintTitleFont;
    FPrintSemioTextFont = d.PrintSemioTextFont;
    FBorderColor32 = d.BorderColor32;
    // Defaults come from outside and get the same limits as the setters apply: a width of -3
    // becomes 0, one above SheetBorderWidthMax becomes that maximum.
    FBorderWidth = qBound(0, d.BorderWidth, SheetBorderWidthMax);
    FBorderRound = qBound(0, d.BorderRound, SheetBorderRoundMax);
    FBorderStyle = d.BorderStyle;
    FBorderOnOff = d.BorderOnOff;
    FSemioSoundID = d.SoundIDs;
    // An empty text means that no default is set; the colours the set was constructed with then
    // remain.
    if (!d.ClockColors.isEmpty())
        FSemioClockColors.SetAsString(d.ClockColors);
    if (!d.TimeTimerColors.isEmpty())
        FSemioTimeTimerColors.SetAsString(d.TimeTimerColors);
}

QString TSemioSheet::GetTableName() const
{
    return QStringLiteral("SEMIOSHEETS_");
}

ISemioSheetEditor* TSemioSheet::Editor() const
{
    // Null both when no form is open and when the form is of another kind. Callers take null to
    // mean that the items are in FSemioSheetItems.
    return dynamic_cast<ISemioSheetEditor*>(Form());
}

// ---- properties

void TSemioSheet::SetColumnCount(int v)
{
    SetField(FColumnCount, qBound(SheetColumnCountMin, v, SheetColumnCountMax));
}

void TSemioSheet::SetRowCount(int v)
{
    SetField(FRowCount, qBound(SheetRowCountMin, v, SheetRowCountMax));
}

TSemioPrintLayout TSemioSheet::SemioPrintLayout()
{
    // Outside the advanced expert mode the stored layout is left alone but not reported.
    // WriteLines asks this getter too, so a text written in that mode carries plCenter whatever
    // the field holds.
    if (!ExpertModeAdvanced())
        return plCenter;
    CheckFullLoad();
    return FSemioPrintLayout;
}

// Fonts compare by their text form, the form they are stored in.
void TSemioSheet::SetFont(TFontData& field, const TFontData& value)
{
    // Comes before the comparison, so that the new font is compared with the stored one and a
    // later load cannot replace it.
    CheckFullLoad();
    if (FontToString(value) == FontToString(field))
        return;
    field = value;
    SetChanged(true);
}

void TSemioSheet::SetBorderWidth(int v)
{
    SetField(FBorderWidth, qBound(0, v, SheetBorderWidthMax));
}

void TSemioSheet::SetBorderRound(int v)
{
    SetField(FBorderRound, qBound(0, v, SheetBorderRoundMax));
}

TGuoidString TSemioSheet::GetSemioSoundID(TSemioBoardSounds index)
{
    CheckFullLoad();
    const int i = int(index);
    // An index outside the known sounds reads as EmptyGuoid, and SetSemioSoundID ignores it, so
    // the array is not touched out of bounds.
    return (i >= 0 && i < SemioBoardSoundsCount) ? FSemioSoundID[std::size_t(i)] : EmptyGuoid;
}

void TSemioSheet::SetSemioSoundID(TSemioBoardSounds index, const TGuoidString& value)
{
    const int i = int(index);
    if (i < 0 || i >= SemioBoardSoundsCount)
        return;
    SetField(FSemioSoundID[std::size_t(i)], value);
}

// ---- items

QString TSemioSheet::UserPictureToPhoto(int nr) const
{
    const TSemioSheetServices& services = SemioSheetServices();
    if (!services.UserSemioFileName)
        return QString();
    const QString fileName = services.UserSemioFileName(nr);
    if (fileName.isEmpty())
        return QString();
    // Only the picture's size is needed, so the header is read, not the pixels.
    const QSize size = QImageReader(fileName).size();
    // The selection covers the whole picture: 640 by 480 pixels give 0, 0, 640, 480. QImageReader
    // reports an invalid size of -1 by -1 for a file it cannot read, and qMax makes that an empty
    // selection.
    const TRect selection { 0, 0, qMax(0, size.width()), qMax(0, size.height()) };
    QString extraInfo = SemioCodePhoto;
    // The item refers to the picture by file name and hash; EmptyGuoid says that no kept picture
    // belongs to it yet.
    TSemioSheetItem::SemioTextSetPhoto(
        extraInfo, fileName, selection, EmptyGuoid, THashFile::HashValueAsHex(fileName), true);
    return extraInfo;
}

void TSemioSheet::AddSemio(int nr, const QString& strName, const QString& strExtraInfo,
    const QString& strExtraInfoEx, bool bAtEnd, bool bDoShow)
{
    CheckFullLoad();
    // Opening the editor has to come before Editor() is asked below; otherwise the first item
    // added to a closed sheet would go into the list instead of the new editor.
    if (bDoShow)
        ShowForm();
    int itemNr = nr;
    QString extraInfo = strExtraInfo;
    if (IsUserSemioNr(nr)) {
        const QString photo = UserPictureToPhoto(nr);
        // An empty text means that the number has no picture file; the item then keeps its own
        // number and extra info.
        if (!photo.isEmpty()) {
            itemNr = SEMIONR_PHOTO;
            extraInfo = photo;
        }
    }
    if (ISemioSheetEditor* editor = Editor()) {
        // The position tells the editor where to put the item: -1 for the end, -2 otherwise.
        editor->AddSemio(itemNr, strName, extraInfo, strExtraInfoEx, bAtEnd ? -1 : -2, false);
        return;
    }
    // Without an editor the item is appended to the list, whatever bAtEnd says.
    FSemioSheetItems.Add(
        std::make_unique<TSemioSheetItem>(itemNr, strName, extraInfo, strExtraInfoEx));
}

// Hands out an item of the caller's own, filled from the editor when one is open and cloned from
// the list otherwise. Changing it does not change the sheet; OXBitmapInfosRecreateIDs, for
// example, writes its changes back with SetSemioSheetItem.
std::unique_ptr<TSemioSheetItem> TSemioSheet::GetSemioSheetItem(int index)
{
    CheckFullLoad();
    if (ISemioSheetEditor* editor = Editor()) {
        auto item = std::make_unique<TSemioSheetItem>();
        QString extraInfo;
        QString extraInfoEx;
        editor->SemioInfo(index, item->nr, item->Name, extraInfo, extraInfoEx);
        item->SetExtraInfo(extraInfo);
        item->SetExtraInfoEx(extraInfoEx);
        return item;
    }
    return FSemioSheetItems.GetItem(index).Clone();
}

void TSemioSheet::SetSemioSheetItem(int index, const TSemioSheetItem& value)
{
    CheckFullLoad();
    if (ISemioSheetEditor* editor = Editor()) {
        editor->SemioInfoSet(
            index, value.nr, value.Name, value.GetExtraInfo(), value.ExtraInfoEx());
        return;
    }
    TSemioSheetItem& item = FSemioSheetItems.GetItem(index);
    item.nr = value.nr;
    item.Name = value.Name;
    item.SetExtraInfo(value.GetExtraInfo());
    item.SetExtraInfoEx(value.ExtraInfoEx());
}

void TSemioSheet::DeleteSemio(int index)
{
    CheckFullLoad();
    if (Editor())
        return;
    FSemioSheetItems.Delete(index);
}

int TSemioSheet::SemioSheetItemCount()
{
    CheckFullLoad();
    if (ISemioSheetEditor* editor = Editor())
        return editor->SemioCount();
    return FSemioSheetItems.Count();
}

// ---- loading and saving

void TSemioSheet::Save(bool blnIgnoreOwner)
{
    CheckFullLoad();
    const TSheetServices& services = SheetServices();
    // Without the service, saving to the database counts as allowed.
    const bool databaseSave = !services.AllowDatabaseSave || services.AllowDatabaseSave();
    if (databaseSave) {
        if (Version() == DBVersionNew) {
            // Read once, so that a new sheet has exactly the same creation and change date.
            const TDateTime now = Delphi::Now();
            SetCreationDate(now);
            SetModifyDate(now);
            // Has to run before the store gets the sheet, so that the items and the kept pictures
            // are stored with matching new ids.
            OXBitmapInfosRecreateIDs();
            GetSheetStore().Add(*this);
        } else if (IsAllowedToSave(blnIgnoreOwner)) {
            SetModifyDate(Delphi::Now());
            OXBitmapInfosRecreateIDs();
            GetSheetStore().Update(*this);
        } else {
            const TAskAnswer answer = services.AskYesNoCancel
                ? services.AskYesNoCancel(
                    Delphi::Format(_("Semiosheet \"%s\" has been changed but belongs "
                                     "to someone else. Do you want to make a copy for "
                                     "those changes or discard them?"),
                        { Title() }))
                : TAskAnswer::Cancel;
            // EAbort leaves before SetChanged(false) at the end, so the sheet still counts as
            // changed after a cancel. Cancel is also the answer when no dialog service is set.
            if (answer == TAskAnswer::Cancel)
                throw EAbort();
            if (answer == TAskAnswer::No) {
                if (services.PostReloadSheet)
                    services.PostReloadSheet(*this);
                // The changes are given up by reloading, so this returns without clearing the
                // changed flag itself.
                return;
            }
            SaveAsCopy(true);
        }
    } else if (Version() < 0) {
        // In this branch the sheet has a negative version and goes to its file. A failed write
        // throws, which leaves the version and the changed flag as they were.
        if (!SaveToFileLocation())
            throw EFileError(_("The sheet could not be saved."));
        SetVersion(-2);
    } else {
        SaveAsCopy(false);
        // The copy has taken over the file location and been saved there, so this sheet gives it
        // up. Clearing it before SaveAsCopy would leave the copy without a place to save to.
        SetFileSystemLocation(QString());
    }
    SetChanged(false);
}

void TSemioSheet::SaveAsCopy(bool databaseSave)
{
    const TSheetServices& services = SheetServices();
    auto copy = std::make_unique<TSemioSheet>();
    QStringList text;
    SaveToStrings(text);
    // The text form carries the properties and items, but no id, owner, dates or kept pictures.
    // Those are set one by one below, so a new field that is not part of the text needs a line
    // here as well.
    copy->LoadFromStrings(text);
    copy->SetFullLoad(true);
    copy->SetModifyDate(Delphi::Now());
    if (databaseSave) {
        copy->SetTitle(SheetTitleWithSuffix(Title(), QStringLiteral(" - ") + _("(Copy)")));
    } else {
        // A negative version makes the copy's own Save take the file branch, and the location
        // tells it where to write.
        copy->SetVersion(-2);
        copy->SetFileSystemLocation(FileSystemLocation());
    }
    copy->SetWindowsLoginUser(
        services.SearchWindowsLoginUser ? services.SearchWindowsLoginUser() : QString());
    copy->SetUSERID(services.LoggedinUserID ? services.LoggedinUserID() : EmptyGuoid);
    copy->SetID(TGuoidFactory::NewGuoidString());
    copy->OXBitmapInfos().CopyFrom(OXBitmapInfos());
    // Works on the copy's items and pictures together, so both have to be in place by now.
    // Afterwards the copy has picture ids of its own and shares none with this sheet.
    copy->OXBitmapInfosRecreateIDs();
    // Taken before the move, because copy is null afterwards while the sheet itself stays where it
    // is in memory.
    TSemioSheet& added = *copy;
    // The sheet list owns the copy once added; without a list the copy lives until saved.
    std::unique_ptr<TSemioSheet> kept;
    if (services.AddSheet)
        services.AddSheet(std::move(copy));
    else
        kept = std::move(copy);
    added.Save(false);
    // Only after the copy has been saved is this sheet closed and reloaded, which drops its
    // unsaved changes. If saving throws, these steps are not reached and the changes are still
    // here.
    if (services.PostCloseSheet)
        services.PostCloseSheet(*this);
    if (services.PostReloadSheet)
        services.PostReloadSheet(*this);
    if (services.SelectSheet)
        services.SelectSheet(added.ID());
    added.ShowForm();
}

void TSemioSheet::Print(TPageDocument& preview, bool forPreview)
{
    PrintWithLayout(preview, forPreview, nullptr);
}

void TSemioSheet::PrintWithLayout(
    TPageDocument& preview, bool forPreview, TLayoutTemplate* layoutTemplate)
{
    CheckFullLoad();
    if (const auto& output = SemioSheetServices().Output)
        output(*this, preview, forPreview, layoutTemplate);
}

// Where the lines of a sheet's text form go: a list of lines, or one text.
class TSheetLineSink
{
public:
    virtual ~TSheetLineSink() = default;
    // Two overloads because the property keys are plain char literals while the item keys are
    // QStrings; each kind is appended without being converted first.
    virtual void Line(QLatin1StringView key, QStringView value) = 0;
    virtual void Line(QStringView key, QStringView value) = 0;
    // The value in the six-bit code of user texts.
    virtual void SixBitLine(QStringView key, QStringView text) = 0;
};

namespace {

class TLineListSink final : public TSheetLineSink
{
public:
    explicit TLineListSink(QStringList& lines)
        : FLines(lines)
    { }
    void Line(QLatin1StringView key, QStringView value) override { FLines.append(key + value); }
    void Line(QStringView key, QStringView value) override { FLines.append(key + value); }
    void SixBitLine(QStringView key, QStringView text) override
    {
        QString line = key.toString();
        // Appends the encoded text directly behind the key, so no separate string is built for it.
        AppendSixBitUserText(line, text);
        FLines.append(line);
    }

private:
    QStringList& FLines;
};

// Each line with its CRLF appended to one text: no string of its own per line.
class TTextSink final : public TSheetLineSink
{
public:
    explicit TTextSink(QString& text)
        : FText(text)
    { }
    void Line(QLatin1StringView key, QStringView value) override
    {
        FText.append(key);
        FText.append(value);
        FText.append(LineBreak);
    }
    void Line(QStringView key, QStringView value) override
    {
        FText.append(key);
        FText.append(value);
        FText.append(LineBreak);
    }
    void SixBitLine(QStringView key, QStringView text) override
    {
        FText.append(key);
        AppendSixBitUserText(FText, text);
        FText.append(LineBreak);
    }

private:
    static constexpr QStringView LineBreak = u"\r\n";
    QString& FText;
};

} // namespace

void TSemioSheet::SaveToStrings(QStringList& sl)
{
    sl.clear();
    CheckFullLoad();
    // One line for each property key and four for each item: ten items need 56 + 40 = 96 lines.
    sl.reserve(pkCount + 4 * SemioSheetItemCount());
    TLineListSink sink(sl);
    WriteLines(sink);
}

void TSemioSheet::SaveToText(QString& text)
{
    text.clear();
    CheckFullLoad();
    // About what a usual item takes, so that the text grows seldom.
    text.reserve(4096 + 96 * qsizetype(SemioSheetItemCount()));
    TTextSink sink(text);
    WriteLines(sink);
}

// Writes the lines for both SaveToStrings and SaveToText; the sink decides where they go. The
// order of the properties matters where two keys set the same field, as the border colour does.
void TSemioSheet::WriteLines(TSheetLineSink& sink)
{
    // Asked first because counting also loads the full record, on which the fields read directly
    // below depend.
    const int count = SemioSheetItemCount();
    auto add = [&sink](TPropertyKey key, const QString& value) {
        sink.Line(QLatin1StringView(PropertyKeys[key]), value);
    };
    add(pkTitle, LineValue(Title()));
    add(pkCustomCopyright, LineValue(GetCustomCopyright()));
    add(pkPrintTitle, BoolText(FPrintTitle));
    add(pkPrintTitleAllPages, BoolText(FPrintTitleAllPages));
    add(pkPrintSemioNames, QString::number(int(FPrintSemioNames)));
    add(pkCenterOnRows, BoolText(FCenterOnRows));
    add(pkColumnCount, QString::number(FColumnCount));
    add(pkRowCount, QString::number(FRowCount));
    add(pkSemioPrintLayout, QString::number(int(SemioPrintLayout())));
    add(pkLayoutTemplate, LineValue(FLayoutTemplate));
    add(pkLayoutTemplateFillOrder, QString::number(int(FLayoutTemplateFillOrder)));
    add(pkPrintSemioNameFont, LineValue(FontToString(FPrintSemioNameFont)));
    add(pkPrintTitleFont, LineValue(FontToString(FPrintTitleFont)));
    add(pkPrintSemioTextFont, LineValue(FontToString(FPrintSemioTextFont)));
    // The reader takes lines in their order, so the 32-bit line that follows overrides this one
    // and brings the alpha back. A text that has just this key still gets its border colour.
    add(pkBorderColor, QString::number(Raw(Color32ToColor(FBorderColor32))));
    add(pkBorderColor32, Color32Text(FBorderColor32));
    add(pkPageColor32, Color32Text(FPageColor32));
    add(pkBorderWidth, QString::number(FBorderWidth));
    add(pkBorderRound, QString::number(FBorderRound));
    add(pkBorderStyle, QString::number(int(FBorderStyle)));
    add(pkBorderOnOff, BoolText(FBorderOnOff));
    add(pkOrientation, QString::number(int(GetOrientation())));
    const TSemioClockColors& c = FSemioClockColors;
    add(pkClockType, QString::number(int(c.ClockType())));
    // The key's distance from pkClockBackground is the row in ClockColors: pkClockFace is one
    // further and gives row 1.
    for (int k = pkClockBackground; k <= pkClockDigitalNumbers; ++k)
        add(TPropertyKey(k), ClockColors[k - pkClockBackground].Text(c));
    const TSemioTimeTimerColors& t = FSemioTimeTimerColors;
    add(pkTimerType, QString::number(int(t.TimeTimerType())));
    for (int k = pkTimerBackground; k <= pkTimerDigitalNumbers; ++k)
        add(TPropertyKey(k), TimerColors[k - pkTimerBackground].Text(t));
    add(pkPrintCuttingEdges, BoolText(FPrintCuttingEdges));
    add(pkBorderOnlySelection, BoolText(FBorderOnlySelection));
    add(pkOverwrite, BoolText(FOverwrite));
    add(pkLayoutCalcOptions, LineValue(FLayoutCalcOptions));
    add(pkSemioCardOptions, LineValue(FSemioCardOptions));
    add(pkSaveInks, SaveInksToStr(SaveInks()));
    add(pkTags, LineValue(Tags()));
    add(pkOXWTags, LineValue(OXWTags()));
    // Encoded instead of passed through LineValue, so that the line breaks of a description
    // survive saving and loading.
    add(pkOXWDescription, EncodeBase64String(OXWDescription()));
    add(pkOXWUploadDate, QString::number(OXWUploadDate()));
    for (int i = 0; i < SemioBoardSoundsCount; ++i)
        add(TPropertyKey(pkPBSClockTime + i), FSemioSoundID[std::size_t(i)].ToString());

    // With an editor open the list is empty, so each item is fetched as a copy, which has to live
    // as long as the pointer item uses it. Without one the list entry is read in place and nothing
    // is cloned.
    ISemioSheetEditor* editor = Editor();
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<TSemioSheetItem> copy;
        const TSemioSheetItem* item = nullptr;
        if (editor) {
            copy = GetSemioSheetItem(i);
            item = copy.get();
        } else {
            item = &FSemioSheetItems.GetItem(i);
        }
        const QString name = LineValue(Trimmed(item->Name));
        // Not passed through LineValue like the name, because this value is written in the six-bit
        // code.
        const QString extraInfo = Trimmed(item->GetExtraInfo());
        const QString extraInfoEx = LineValue(Trimmed(item->ExtraInfoEx()));
        sink.Line(KeySemionr, QString::number(item->nr));
        sink.Line(KeySemioname, name.isEmpty() ? Tilde : name);
        if (extraInfo.isEmpty())
            sink.Line(KeySemioextrainfo, Tilde);
        else
            sink.SixBitLine(KeySemioextrainfo, extraInfo);
        sink.Line(KeySemioextrainfoEx, extraInfoEx.isEmpty() ? Tilde : extraInfoEx);
    }
}

namespace {

std::vector<QStringView> LineViews(const QStringList& lines)
{
    // The views point into the strings of the list, so the list must outlive them and stay
    // unchanged while they are read.
    return std::vector<QStringView>(lines.begin(), lines.end());
}

} // namespace

void TSemioSheet::ReadPropertiesFromStrings(const QStringList& sl, int& i)
{
    ReadPropertiesFromLines(LineViews(sl), i);
}

// Reads lines from i onwards and leaves i at the first Semionr line, or at the end when there is
// none; LoadFromLines goes on from there. Properties that have no line keep their present value,
// and of two lines with the same key the later one wins.
void TSemioSheet::ReadPropertiesFromLines(std::span<const QStringView> sl, int& i)
{
    BeginUpdate();
    const QHash<QString, int>& keys = PropertyKeyIndex();
    const int count = int(sl.size());
    for (; i < count; ++i) {
        const QStringView line = sl[std::size_t(i)];
        if (line.startsWith(KeySemionr))
            break;
        // Lines without '=' and lines with an unknown key are skipped, so a text with additional
        // properties still loads.
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        // Cutting at the first '=' lets values contain the sign: "Title=a=b" splits into the key
        // "Title=" and the value "a=b".
        const auto it = keys.constFind(line.left(eq + 1).toString());
        if (it == keys.constEnd())
            continue;
        const QString value = line.mid(eq + 1).toString();
        TSemioClockColors& c = FSemioClockColors;
        TSemioTimeTimerColors& t = FSemioTimeTimerColors;
        switch (TPropertyKey(it.value())) {
        case pkTitle:
            SetStoredTitle(value);
            break;
        case pkCustomCopyright:
            SetCustomCopyright(value);
            break;
        case pkPrintTitle:
            SetPrintTitle(TextBool(value));
            break;
        case pkPrintTitleAllPages:
            SetPrintTitleAllPages(TextBool(value));
            break;
        case pkPrintSemioNames:
            // -1 is the text BoolText writes for true, and such a value means names below the
            // symbol. Without this case ReadOrdinal would refuse the negative number and give
            // pnNone.
            if (Delphi::Trim(value) == u"-1")
                SetPrintSemioNames(pnBelowSymbol);
            else
                SetPrintSemioNames(TPrintSemioNames(ReadOrdinal(value, pnNone, pnInBorderBottom)));
            break;
        case pkCenterOnRows:
            SetCenterOnRows(TextBool(value));
            break;
        case pkColumnCount:
            // Text that is no number gives 3 columns, while a number out of range goes to the
            // nearest limit. The rows below work the same way with a default of 5.
            FColumnCount = qBound(SheetColumnCountMin, ReadInt(value, 3), SheetColumnCountMax);
            break;
        case pkRowCount:
            FRowCount = qBound(SheetRowCountMin, ReadInt(value, 5), SheetRowCountMax);
            break;
        case pkSemioPrintLayout:
            FSemioPrintLayout = TSemioPrintLayout(ReadOrdinal(value, plCenter, plStretch));
            break;
        case pkLayoutTemplate:
            FLayoutTemplate = value;
            break;
        case pkLayoutTemplateFillOrder:
            FLayoutTemplateFillOrder = TInsertAction(ReadOrdinal(value, iaInsert, InsertActionMax));
            break;
        case pkPrintSemioNameFont:
            ReadFont(value, FPrintSemioNameFont);
            break;
        case pkPrintTitleFont:
            ReadFont(value, FPrintTitleFont);
            break;
        case pkPrintSemioTextFont:
            ReadFont(value, FPrintSemioTextFont);
            break;
        case pkBorderColor:
            FBorderColor32 = ColorToColor32(ColorFromRaw(ReadInt(value, 0)));
            break;
        case pkBorderColor32:
            FBorderColor32 = ReadColor32(value, FBorderColor32);
            break;
        case pkPageColor32:
            FPageColor32 = ReadColor32(value, FPageColor32);
            break;
        case pkBorderWidth:
            FBorderWidth = qBound(0, ReadInt(value, 2), SheetBorderWidthMax);
            break;
        case pkBorderRound:
            FBorderRound = qBound(0, ReadInt(value, 2), SheetBorderRoundMax);
            break;
        case pkBorderStyle:
            FBorderStyle
                = TSemioItemBorderStyle(ReadOrdinal(value, psSolid, SemioItemBorderStyleMax));
            break;
        case pkBorderOnOff:
            FBorderOnOff = TextBool(value);
            break;
        case pkOrientation:
            SetOrientation(TPrinterOrientation(ReadOrdinal(value, poPortrait, poLandscape)));
            break;
        case pkClockType:
            // The clock type in use is the default here, so an unknown ordinal changes nothing.
            c.SetClockType(TClockType(ReadOrdinal(value, c.ClockType(), ClockTypeMax)));
            break;
        case pkClockBackground:
        case pkClockFace:
        case pkClockNumbers:
        case pkClockHourTicks:
        case pkClockMinuteTicks:
        case pkClockHourHand:
        case pkClockMinuteHand:
        case pkClockDigitalBackground:
        case pkClockDigitalNumbers:
            // One statement serves the nine colour keys: pkClockNumbers, for instance, is two
            // beyond pkClockBackground and reads through row 2 of ClockColors.
            ClockColors[it.value() - pkClockBackground].Read(c, value);
            break;
        case pkTimerType:
            t.SetTimeTimerType(
                TTimeTimerType(ReadOrdinal(value, t.TimeTimerType(), TimeTimerTypeMax)));
            break;
        case pkTimerBackground:
        case pkTimerFace:
        case pkTimerFacePast:
        case pkTimerNumbers:
        case pkTimerFiveMinutesTicks:
        case pkTimerMinuteTicks:
        case pkTimerDigitalBackground:
        case pkTimerDigitalNumbers:
            TimerColors[it.value() - pkTimerBackground].Read(t, value);
            break;
        case pkPrintCuttingEdges:
            SetPrintCuttingEdges(TextBool(value));
            break;
        case pkBorderOnlySelection:
            SetBorderOnlySelection(TextBool(value));
            break;
        case pkOverwrite:
            SetOverwrite(TextBool(value));
            break;
        case pkLayoutCalcOptions:
            SetLayoutCalcOptions(value);
            break;
        case pkSemioCardOptions:
            SetSemioCardOptions(value);
            break;
        case pkSaveInks:
            SetSaveInks(StrToSaveInks(value));
            break;
        case pkTags:
            SetTags(value);
            break;
        case pkOXWTags:
            SetOXWTags(value);
            break;
        case pkOXWDescription:
            SetOXWDescription(DecodeBase64String(value));
            break;
        case pkOXWUploadDate:
            SetOXWUploadDate(ReadInt(value, 0));
            break;
        case pkPBSClockTime:
        case pkPBSTimerStart:
        case pkPBSTimerEnd:
        case pkPBSPlayStart:
        case pkPBSPlayPause:
            SetSemioSoundID(TSemioBoardSounds(it.value() - pkPBSClockTime),
                TGuoidFactory::StringToGuoidString(QStringView(value)));
            break;
        // Not a real key, so the index never yields it. With it the switch names each enumerator
        // and needs no default label, which lets the compiler warn about a key without a case.
        case pkCount:
            break;
        }
    }
    EndUpdate();
}

void TSemioSheet::LoadFromStrings(const QStringList& sl)
{
    LoadFromLines(LineViews(sl));
}

// Replaces properties and items by those of the text. The properties come first and end at the
// first Semionr line; each such line then starts an item, whose lines run up to the next one.
void TSemioSheet::LoadFromLines(std::span<const QStringView> sl)
{
    // Set before anything is read, so that a CheckFullLoad made by the setters has nothing left to
    // load over the values from the text.
    SetFullLoad(true);
    // Empties the sheet's own list only. An open editor keeps its items and gets the new ones
    // added behind them, so it has to be cleared beforehand, as RestoreSnapshot does.
    FSemioSheetItems.Clear();
    int i = 0;
    const int count = int(sl.size());
    ReadPropertiesFromLines(sl, i);
    // Taken after the properties have been read, so that the items below get the colours of this
    // text and not the previous ones.
    const QString clockColors = FSemioClockColors.AsString();
    const QString timerColors = FSemioTimeTimerColors.AsString();
    ISemioSheetEditor* editor = Editor();

    while (i < count && sl[std::size_t(i)].startsWith(KeySemionr)) {
        int nr = SEMIONR_NONE;
        // The values are read where they lie in the lines, and copied once, as they are kept.
        QStringView name;
        QStringView extraInfoText;
        QStringView extraInfoExText;
        // Tells the Semionr line that opens this item from the one that opens the next. With the
        // lines Semionr=5, Semioname=a, Semionr=6 the loop takes the first two and stops with i at
        // the third, where the outer loop begins the next item.
        bool first = true;
        for (; i < count; ++i) {
            const QStringView line = sl[std::size_t(i)];
            if (line.startsWith(KeySemionr)) {
                if (!first)
                    break;
                first = false;
                nr = Delphi::StrToIntDef(Delphi::Trim(line.mid(KeySemionr.size())), SEMIONR_NONE);
            } else if (line.startsWith(KeySemioname)) {
                name = line.mid(KeySemioname.size());
            } else if (line.startsWith(KeySemioextrainfo)) {
                // The '=' is part of the key, so this test does not match a SemioextrainfoEx line
                // and the order of the two tests does not matter.
                extraInfoText = line.mid(KeySemioextrainfo.size());
            } else if (line.startsWith(KeySemioextrainfoEx)) {
                extraInfoExText = line.mid(KeySemioextrainfoEx.size());
            }
        }
        if (name == Tilde)
            name = {};
        QString extraInfo;
        if (extraInfoText != Tilde)
            extraInfo = Trimmed(DecodeSixBitUserText(extraInfoText));
        QString extraInfoEx;
        if (extraInfoExText != Tilde) {
            extraInfoEx = Delphi::Trim(extraInfoExText);
            // Clocks and timers get their colours written into their own extra info, with the
            // sheet's colours passed along. An item whose value is the tilde does not get here and
            // keeps an empty text.
            if (nr == SEMIONR_CLOCK) {
                TExtraInfoEx ex(extraInfoEx);
                ex.SetClockColors(ex.GetClockColors(clockColors));
                extraInfoEx = ex.GetAsString();
            } else if (nr == SEMIONR_TIMETIMER) {
                TExtraInfoEx ex(extraInfoEx);
                ex.SetTimeTimerColors(ex.GetTimeTimerColors(timerColors));
                extraInfoEx = ex.GetAsString();
            }
        }
        if (editor) {
            editor->AddSemio(nr, name.toString(), extraInfo, extraInfoEx, -1, false);
            // The editor now holds the item; adding it to the list as well would keep it twice.
            continue;
        }
        auto item
            = std::make_unique<TSemioSheetItem>(nr, Delphi::Trim(name), extraInfo, extraInfoEx);
        if (IsUserSemioNr(nr)) {
            const QString photo = UserPictureToPhoto(nr);
            if (!photo.isEmpty()) {
                // Number and extra info change together, since the photo text only makes sense
                // under the photo number. Without a picture file the item stays as it was read.
                item->nr = SEMIONR_PHOTO;
                item->SetExtraInfo(photo);
            }
        }
        FSemioSheetItems.Add(std::move(item));
    }
    // Some of the setters used above mark the sheet as changed; having just been loaded, it does
    // not count as edited.
    SetChanged(false);
}

// ---- editor and misc

void TSemioSheet::ShowForm()
{
    ISemioSheetEditor* editor = Editor();
    if (!editor) {
        const TSemioSheetServices& services = SemioSheetServices();
        // Without an editor service the sheet simply stays closed, and its items remain in the
        // list.
        if (!services.CreateEditor)
            return;
        const TScopeGuardRef wait = CreateWaitCursor();
        // Loaded before the changed flag is remembered and before the list is walked; otherwise
        // the editor could be filled from an incomplete sheet.
        CheckFullLoad();
        const bool wasChanged = Changed();
        BeginUpdate();
        try {
            editor = services.CreateEditor(*this);
            SetForm(editor);
            if (editor) {
                editor->SemioSheetToForm();
                for (int i = 0; i < FSemioSheetItems.Count(); ++i) {
                    const TSemioSheetItem& item = FSemioSheetItems.GetItem(i);
                    editor->AddSemio(
                        item.nr, item.Name, item.GetExtraInfo(), item.ExtraInfoEx(), -1, false);
                }
                // The editor holds the items from here on. The list is emptied only after the last
                // one was handed over, so an exception during the transfer does not lose any.
                FSemioSheetItems.Clear();
            }
        } catch (...) {
            EndUpdate();
            SetChanged(wasChanged);
            throw;
        }
        EndUpdate();
        // Filling the editor is not an edit, so the flag goes back to what it was, here as in the
        // exception path above.
        SetChanged(wasChanged);
        if (!editor)
            return;
        editor->ShowAndStart();
    }
    editor->Activate();
}

void TSemioSheet::DoChanged()
{
    // The base class goes first; then an open editor takes over the properties again, so that it
    // shows what was changed through the setters.
    TSheetBase::DoChanged();
    if (ISemioSheetEditor* editor = Editor())
        editor->SemioSheetToForm();
}

void TSemioSheet::ReInitializeSemios()
{
    if (ISemioSheetEditor* editor = Editor())
        editor->ReInitializeSemios();
}

void TSemioSheet::DoFavouritesAdd()
{
    TKeyword& favourites = FavouritesKeyword();
    const IIntegerArrayRef& integers = favourites.Integers();
    // Numbers are only added below, so comparing the counts at the end is enough to know whether
    // the keyword changed.
    const int before = integers->GetCount();
    const int count = SemioSheetItemCount();
    for (int i = 0; i < count; ++i) {
        // Negative numbers are left out.
        const int nr = GetSemioSheetItem(i)->nr;
        // Each semio once: adding a sheet again adds nothing.
        if (nr >= 0 && !integers->Operation_Membership(nr))
            integers->Add(nr);
    }
    integers->Sort();
    if (integers->GetCount() != before)
        favourites.SetChanged(true);
}

QString TSemioSheet::GetUsedSymbolSets()
{
    TUsedSymbolSets used;
    const int count = SemioSheetItemCount();
    for (int i = 0; i < count; ++i)
        used.Add(GetSemioSheetItem(i)->nr);
    return GetCustomCopyright() + u' ' + used.Credits();
}

void TSemioSheet::OXBitmapInfosRecreateIDs()
{
    // Items that share a kept picture keep sharing it under its new id.
    QHash<TGuoidString, TGuoidString> renewed;
    const int count = SemioSheetItemCount();
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<TSemioSheetItem> item = GetSemioSheetItem(i);
        if (item->nr != SEMIONR_PHOTO)
            continue;
        QString extraInfo = item->GetExtraInfo();
        const TSemioPhotoText photo = TSemioSheetItem::SemioTextGetPhotoText(extraInfo);
        // Say two items show picture A. The first finds no entry, makes a copy B and records A to
        // B; the second finds B here and only has its text rewritten.
        TGuoidString newId = renewed.value(photo.BitmapId, EmptyGuoid);
        if (newId == EmptyGuoid) {
            const int index = FOXBitmapInfos.IndexOfID(photo.BitmapId);
            // The item names no kept picture of this sheet, so there is nothing to copy and its
            // text stays unchanged.
            if (index < 0)
                continue;
            auto copy = std::make_unique<TOXBitmapInfo>();
            // The picture is copied under the new id while the old one stays for now; the clean-up
            // at the end removes it once no item names it.
            copy->Assign(FOXBitmapInfos.Items(index));
            newId = TGuoidFactory::NewGuoidString();
            copy->SetID(newId);
            FOXBitmapInfos.Add(std::move(copy));
            renewed.insert(photo.BitmapId, newId);
        }
        TSemioSheetItem::SemioTextSetPhoto(
            extraInfo, photo.FileName, photo.Selection, newId, photo.Hash, photo.KeepAspect);
        item->SetExtraInfo(extraInfo);
        // The item is a copy, so the new text reaches the list or the editor only through this
        // call.
        SetSemioSheetItem(i, *item);
    }
    // Has to come last: before the items carry their new ids, the new copies would look unused and
    // be deleted.
    OXBitmapInfosRemoveUnused();
}

void TSemioSheet::OXBitmapInfosRemoveUnused()
{
    QList<TGuoidString> used;
    const int count = SemioSheetItemCount();
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<TSemioSheetItem> item = GetSemioSheetItem(i);
        if (item->nr != SEMIONR_PHOTO)
            continue;
        used.append(TSemioSheetItem::SemioTextGetPhotoText(item->GetExtraInfo()).BitmapId);
    }
    // The index moves on only when an entry stays, because after a deletion the next entry takes
    // the same place. Pictures with an empty id go as well, even if an item has an empty id too.
    for (int i = 0; i < FOXBitmapInfos.Count();) {
        const TGuoidString& id = FOXBitmapInfos.Items(i).ID();
        if (id == EmptyGuoid || !used.contains(id))
            FOXBitmapInfos.Delete(i);
        else
            ++i;
    }
}

void TSemioSheet::AssignTo(TPersistent& dest) const
{
    TSheetBase::AssignTo(dest);
    auto* d = dynamic_cast<TSemioSheet*>(&dest);
    // A target of another kind gets just what the base class copies.
    if (!d)
        return;
    // Writing the text may load the full record first; that changes no visible state of this
    // sheet, so the copy is taken from a const source.
    auto* self = const_cast<TSemioSheet*>(this);
    QStringList lines;
    self->SaveToStrings(lines);
    d->BeginUpdate();
    try {
        d->LoadFromStrings(lines);
        // The text form has no kept pictures, so they are copied separately, with their ids
        // unchanged to match the ids in the items just loaded.
        d->FOXBitmapInfos.CopyFrom(FOXBitmapInfos);
    } catch (...) {
        // Closes the update on the failure path too; otherwise the target would stay in its
        // updating state.
        d->EndUpdate();
        throw;
    }
    d->EndUpdate();
    d->SetFullLoad(true);
    d->SetChanged(false);
}

// ---------------------------------------------------------------------- TSnapshotSemioSheet

TSnapshotSemioSheet::TSnapshotSemioSheet(TSemioSheet& oSheet)
{
    QStringList lines;
    oSheet.SaveToStrings(lines);
    // Holds properties and items but no kept pictures; restoring leaves the sheet's pictures as
    // they are. The lines are joined without a final CRLF, so splitting gives back the same lines.
    FAsString = lines.join(QStringLiteral("\r\n"));
}

void TSnapshotSemioSheet::RestoreSnapshot(TSemioSheet& oSheet) const
{
    const QStringList lines = FAsString.split(QStringLiteral("\r\n"));
    ISemioSheetEditor* editor = oSheet.Editor();
    // Comes before loading because LoadFromStrings adds the items to an open editor without
    // removing those it has; restoring three items over three would otherwise show six.
    if (editor)
        editor->ClearList();
    oSheet.LoadFromStrings(lines);
    if (editor) {
        // Once the sheet has its restored values, the editor takes over the properties and then
        // builds as many columns as the restored count says.
        editor->SemioSheetToForm();
        editor->CreateAndDestroyColumns(oSheet.ColumnCount(), false);
    }
}
