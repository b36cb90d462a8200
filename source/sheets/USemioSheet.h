#pragma once

// The semiosheet: a titled, printable arrangement of items (library semios, user pictures and
// special items) on a grid of columns and rows or in the slots of a layout template, with
// the sheet-wide print settings and the sounds of the semio board, and its text form.
//
// Two item stores: while no editor is open the sheet keeps its items in its own list; while
// the editor is open, the editor is the item store and the own list is empty. Callers use
// the item operations below and never see the difference.
//
// Text form: key=value lines, first the sheet properties (every key always written), then one
// block of four lines per item ("Semionr=", "Semioname=", "Semioextrainfo=",
// "SemioextrainfoEx="; "~" stands for an empty value). The extra info goes through the
// six-bit codec as UTF-8, so item texts keep every script. Reading never raises on foreign or
// malformed lines: unknown keys are skipped, numbers that do not read take their defaults,
// and counts, sizes and enumeration values outside their ranges are brought back into them.
// The byte form (TSheetBase::SaveToStream) is UTF-16LE with byte-order mark and CRLF.

#include "source/sheets/USemioSheetItem.h"
#include "source/sheets/USheetList.h"
#include "source/drawing/USemioClockColors.h"
#include "source/foundation/graphics/USemioItemBorderStyle.h"
#include "source/foundation/graphics/UOXBitmapInfo.h"
#include "source/foundation/graphics/UPrintSemioNames.h"
#include "source/foundation/USnapshot.h"
#include "source/foundation/UUtils.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

class TLayoutTemplate;
class TPageDocument;
class TSemioSheet;
class TSheetLineSink;

enum TSemioPrintLayout
{
    plCenter,
    plStretch
};

enum TSemioBoardSounds
{
    pbsClockTime,
    pbsTimerStart,
    pbsTimerEnd,
    pbsPlayStart,
    pbsPlayPause
};
inline constexpr int SemioBoardSoundsCount = pbsPlayPause + 1;

// Ranges the stored values are held in.
inline constexpr int SheetColumnCountMin = 1;
inline constexpr int SheetColumnCountMax = 25;
inline constexpr int SheetRowCountMin = 1;
inline constexpr int SheetRowCountMax = 25;
inline constexpr int SheetBorderWidthMax = 30;
inline constexpr int SheetBorderRoundMax = 141;

// The semiosheet editor window as the sheet sees it.
class ISemioSheetEditor : public ISheetForm
{
public:
    // insertPosition -1: at the end; -2: behind the selection.
    virtual void AddSemio(int nr, const QString& name, const QString& extraInfo,
        const QString& extraInfoEx, int insertPosition, bool overwrite)
        = 0;
    virtual void SemioInfo(
        int index, int& nr, QString& name, QString& extraInfo, QString& extraInfoEx)
        = 0;
    virtual void SemioInfoSet(int index, int nr, const QString& name, const QString& extraInfo,
        const QString& extraInfoEx)
        = 0;
    [[nodiscard]] virtual int SemioCount() = 0;
    virtual void ClearList() = 0;
    // Shows the sheet settings.
    virtual void SemioSheetToForm() = 0;
    virtual void CreateAndDestroyColumns(int columnCount, bool changeItems) = 0;
    virtual void ReInitializeSemios() = 0;
    // Shows the window, starts its undo history and marks its preview out of date.
    virtual void ShowAndStart() = 0;
    // Makes it the active child window.
    virtual void Activate() = 0;
};

// What a new sheet takes from the user's and the program's settings.
struct TSemioSheetDefaults
{
    TFontData PrintSemioNameFont;
    TFontData PrintTitleFont;
    TFontData PrintSemioTextFont;
    TColor32 BorderColor32 = Color32FromRaw(0xFF000000);
    int BorderWidth = 2;
    int BorderRound = 2;
    TSemioItemBorderStyle BorderStyle = psSolid;
    bool BorderOnOff = true;
    // The user's expert mode: only advanced users see and keep the stretch layout.
    bool ExpertModeAdvanced = false;
    std::array<TGuoidString, SemioBoardSoundsCount> SoundIDs {};
    // Text forms of the default clock and timer colour sets; empty for the built-in ones.
    QString ClockColors;
    QString TimeTimerColors;
};

struct TSemioSheetServices
{
    // The defaults of new sheets; unset: TSemioSheetDefaults as declared.
    std::function<TSemioSheetDefaults()> Defaults;
    // The picture file of a user picture the catalogue knows; empty when it does not.
    std::function<QString(int nr)> UserSemioFileName;
    // Creates the editor window of a sheet (a child of the main window).
    std::function<ISemioSheetEditor*(TSemioSheet&)> CreateEditor;
    // The folder of the user's photos, with a trailing '/'.
    std::function<QString()> PhotoDir;
    // Renders the sheet into a page document through a layout template, or (nullptr) the
    // sheet's own layout. The sheet output library installs it (InstallSemioSheetOutput).
    std::function<void(TSemioSheet&, TPageDocument&, bool forPreview, TLayoutTemplate*)> Output;
};

[[nodiscard]] TSemioSheetServices& SemioSheetServices();

class TSemioSheet : public TSheetBase
{
public:
    TSemioSheet();
    ~TSemioSheet() override;

    [[nodiscard]] QString GetTableName() const override;

    // ---- properties (each read loads the full record first) ---------------------------------
    [[nodiscard]] bool PrintTitle() { return Loaded(FPrintTitle); }
    void SetPrintTitle(bool value) { SetField(FPrintTitle, value); }
    [[nodiscard]] bool PrintTitleAllPages() { return Loaded(FPrintTitleAllPages); }
    void SetPrintTitleAllPages(bool value) { SetField(FPrintTitleAllPages, value); }
    [[nodiscard]] TPrintSemioNames PrintSemioNames() { return Loaded(FPrintSemioNames); }
    void SetPrintSemioNames(TPrintSemioNames value) { SetField(FPrintSemioNames, value); }
    [[nodiscard]] bool CenterOnRows() { return Loaded(FCenterOnRows); }
    void SetCenterOnRows(bool value) { SetField(FCenterOnRows, value); }
    [[nodiscard]] int ColumnCount() { return Loaded(FColumnCount); }
    // Held in 1..25.
    void SetColumnCount(int value);
    [[nodiscard]] int RowCount() { return Loaded(FRowCount); }
    void SetRowCount(int value);
    // plCenter without loading unless the user is in advanced mode.
    [[nodiscard]] TSemioPrintLayout SemioPrintLayout();
    void SetSemioPrintLayout(TSemioPrintLayout value) { SetField(FSemioPrintLayout, value); }
    [[nodiscard]] TFontData PrintSemioNameFont() { return Loaded(FPrintSemioNameFont); }
    void SetPrintSemioNameFont(const TFontData& value) { SetFont(FPrintSemioNameFont, value); }
    [[nodiscard]] TFontData PrintTitleFont() { return Loaded(FPrintTitleFont); }
    void SetPrintTitleFont(const TFontData& value) { SetFont(FPrintTitleFont, value); }
    [[nodiscard]] TFontData PrintSemioTextFont() { return Loaded(FPrintSemioTextFont); }
    void SetPrintSemioTextFont(const TFontData& value) { SetFont(FPrintSemioTextFont, value); }
    [[nodiscard]] TSemioClockColors& SemioClockColors() { return Loaded(FSemioClockColors); }
    [[nodiscard]] TSemioTimeTimerColors& SemioTimeTimerColors()
    {
        return Loaded(FSemioTimeTimerColors);
    }
    [[nodiscard]] QString LayoutTemplate() { return Loaded(FLayoutTemplate); }
    void SetLayoutTemplate(const QString& value) { SetField(FLayoutTemplate, value); }
    [[nodiscard]] TColor32 BorderColor32() { return Loaded(FBorderColor32); }
    void SetBorderColor32(TColor32 value) { SetField(FBorderColor32, value); }
    [[nodiscard]] TColor32 PageColor32() { return Loaded(FPageColor32); }
    void SetPageColor32(TColor32 value) { SetField(FPageColor32, value); }
    [[nodiscard]] int BorderWidth() { return Loaded(FBorderWidth); }
    // Held in 0..30.
    void SetBorderWidth(int value);
    [[nodiscard]] int BorderRound() { return Loaded(FBorderRound); }
    void SetBorderRound(int value);
    [[nodiscard]] TSemioItemBorderStyle BorderStyle() { return Loaded(FBorderStyle); }
    void SetBorderStyle(TSemioItemBorderStyle value) { SetField(FBorderStyle, value); }
    [[nodiscard]] bool BorderOnOff() { return Loaded(FBorderOnOff); }
    void SetBorderOnOff(bool value) { SetField(FBorderOnOff, value); }
    [[nodiscard]] bool PrintCuttingEdges() { return Loaded(FPrintCuttingEdges); }
    void SetPrintCuttingEdges(bool value) { SetField(FPrintCuttingEdges, value); }
    [[nodiscard]] bool BorderOnlySelection() { return Loaded(FBorderOnlySelection); }
    void SetBorderOnlySelection(bool value) { SetField(FBorderOnlySelection, value); }
    [[nodiscard]] bool Overwrite() { return Loaded(FOverwrite); }
    void SetOverwrite(bool value) { SetField(FOverwrite, value); }
    [[nodiscard]] QString LayoutCalcOptions() { return Loaded(FLayoutCalcOptions); }
    void SetLayoutCalcOptions(const QString& value) { SetField(FLayoutCalcOptions, value); }
    [[nodiscard]] QString SemioCardOptions() { return Loaded(FSemioCardOptions); }
    void SetSemioCardOptions(const QString& value) { SetField(FSemioCardOptions, value); }
    [[nodiscard]] TInsertAction LayoutTemplateFillOrder()
    {
        return Loaded(FLayoutTemplateFillOrder);
    }
    void SetLayoutTemplateFillOrder(TInsertAction value)
    {
        SetField(FLayoutTemplateFillOrder, value);
    }
    [[nodiscard]] TGuoidString GetSemioSoundID(TSemioBoardSounds index);
    void SetSemioSoundID(TSemioBoardSounds index, const TGuoidString& value);

    [[nodiscard]] TOXBitmapInfos& OXBitmapInfos() { return FOXBitmapInfos; }
    // The own list (empty while the editor is open).
    [[nodiscard]] TSemioSheetItems& SemioSheetItems() { return FSemioSheetItems; }

    // ---- items ---------------------------------------------------------------------------
    void AddSemio(int nr, const QString& strName, const QString& strExtraInfo,
        const QString& strExtraInfoEx, bool bAtEnd, bool bDoShow) override;
    // A new item the caller owns.
    [[nodiscard]] std::unique_ptr<TSemioSheetItem> GetSemioSheetItem(int index);
    // Copies the values of the item; the sheet is not marked changed.
    void SetSemioSheetItem(int index, const TSemioSheetItem& value);
    // Without an editor removes the item; with one open does nothing.
    void DeleteSemio(int index);
    [[nodiscard]] int SemioSheetItemCount();

    // ---- loading and saving --------------------------------------------------------------
    // Stores through the program's sheet store: a new record, or over the stored one when the
    // user may; another user's sheet is kept as a copy after asking (Cancel: EAbort, No: the
    // sheet is reloaded). Without database saving the sheet goes to its package file, or a
    // copy does when it came from the database.
    void Save(bool blnIgnoreOwner) override;
    // Through the output the services hold; nothing without one.
    void Print(TPageDocument& preview, bool forPreview) override;
    // With the given template (nullptr: the same as Print).
    void PrintWithLayout(TPageDocument& preview, bool forPreview, TLayoutTemplate* layoutTemplate);
    void SaveToStrings(QStringList& slStrings) override;
    void SaveToText(QString& text) override;
    void LoadFromStrings(const QStringList& slStrings) override;
    void LoadFromLines(std::span<const QStringView> lines) override;
    // Reads the property section from line i on; i ends at the first item line or the end.
    void ReadPropertiesFromStrings(const QStringList& slStrings, int& i);
    void ReadPropertiesFromLines(std::span<const QStringView> lines, int& i);

    // ---- editor and misc -----------------------------------------------------------------
    void ShowForm() override;
    void DoChanged() override;
    void ReInitializeSemios() override;
    void DoFavouritesAdd() override;
    // The custom copyright, a blank and the credits of the symbol sets in use.
    [[nodiscard]] QString GetUsedSymbolSets();

    // Photo pictures kept with the sheet.
    void OXBitmapInfosRecreateIDs();
    void OXBitmapInfosRemoveUnused();

    [[nodiscard]] ISemioSheetEditor* Editor() const;

protected:
    void AssignTo(TPersistent& dest) const override;

private:
    // The text form's lines, in order, into a list or a text.
    void WriteLines(TSheetLineSink& sink);
    // Keeps this sheet's changes in a new sheet owned by the current user.
    void SaveAsCopy(bool databaseSave);
    void ApplyDefaults();
    // The user picture nr as a photo item's extra info; empty when the catalogue lacks it.
    [[nodiscard]] QString UserPictureToPhoto(int nr) const;
    // A field of the full record, loading it first.
    template <typename T> T& Loaded(T& field)
    {
        CheckFullLoad();
        return field;
    }
    template <typename T> void SetField(T& field, const T& value)
    {
        CheckFullLoad();
        if (field == value)
            return;
        field = value;
        SetChanged(true);
    }
    void SetFont(TFontData& field, const TFontData& value);

    TOXBitmapInfos FOXBitmapInfos;
    TSemioSheetItems FSemioSheetItems;
    bool FPrintTitle = false;
    bool FPrintTitleAllPages = false;
    TPrintSemioNames FPrintSemioNames = pnNone;
    bool FCenterOnRows = false;
    int FColumnCount = 3;
    int FRowCount = 5;
    TSemioPrintLayout FSemioPrintLayout = plCenter;
    TFontData FPrintSemioNameFont;
    TFontData FPrintTitleFont;
    TFontData FPrintSemioTextFont;
    TSemioClockColors FSemioClockColors;
    TSemioTimeTimerColors FSemioTimeTimerColors;
    QString FLayoutTemplate;
    TColor32 FBorderColor32 = Color32FromRaw(0xFF000000);
    TColor32 FPageColor32 = Color32FromRaw(0xFFFFFFFF);
    int FBorderWidth = 2;
    int FBorderRound = 2;
    TSemioItemBorderStyle FBorderStyle = psSolid;
    bool FBorderOnOff = true;
    bool FPrintCuttingEdges = false;
    bool FBorderOnlySelection = true;
    bool FOverwrite = false;
    QString FLayoutCalcOptions;
    QString FSemioCardOptions;
    std::array<TGuoidString, SemioBoardSoundsCount> FSemioSoundID {};
    TInsertAction FLayoutTemplateFillOrder = iaFillTopLeft;
};

// An undo step: the whole sheet text.
class TSnapshotSemioSheet : public TSnapshot
{
public:
    explicit TSnapshotSemioSheet(TSemioSheet& oSheet);
    [[nodiscard]] QString GetAsString() const override { return FAsString; }
    void SetAsString(const QString& text) override { FAsString = text; }
    // Reads the kept text back into the sheet (into its editor when one is open).
    void RestoreSnapshot(TSemioSheet& oSheet) const;

private:
    QString FAsString;
};
