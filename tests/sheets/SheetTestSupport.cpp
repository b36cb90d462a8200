/*
 * Builds the sheets that the sheet tests work on and stands in for the editor window.
 * ResetServices puts the global services into a known state, which FillEverything relies on for
 * its layout settings, and TextOf gives the result as lines that can be compared. TListEditor
 * takes items over into a plain vector and, on CloseForm, hands them back to the sheet it was made
 * for.
 */
#include "tests/sheets/SheetTestSupport.h"

#include "source/sheets/UExtraInfoEx.h"
#include "source/foundation/UGuoidFactory.h"

#include <QFont>

using namespace Qt::Literals::StringLiterals;

namespace sheettest {

QStringList TextOf(TSemioSheet& sheet)
{
    QStringList lines;
    sheet.SaveToStrings(lines);
    return lines;
}

void ResetServices()
{
    // The program maps the stored family names it does not ship to installed fonts; the
    // tests do the same so that the default font names read back unchanged.
    QFont::insertSubstitution(u"Tahoma"_s, u"DejaVu Sans"_s);
    QFont::insertSubstitution(u"Verdana"_s, u"DejaVu Sans"_s);
    SheetServices() = TSheetServices();
    SemioSheetServices() = TSemioSheetServices();
    // Has to follow the assignment above, which replaces the whole service object and would drop a
    // Defaults function set earlier.
    SemioSheetServices().Defaults = [] {
        TSemioSheetDefaults d;
        d.ExpertModeAdvanced = true;
        return d;
    };
}

void FillEverything(TSemioSheet& sheet)
{
    sheet.SetTitle(u"Dagritme שלום 你好"_s);
    sheet.SetCustomCopyright(u"© Ordanix school"_s);
    sheet.SetPrintTitle(true);
    sheet.SetPrintTitleAllPages(true);
    sheet.SetPrintSemioNames(pnInBorderBottom);
    sheet.SetCenterOnRows(true);
    sheet.SetColumnCount(7);
    sheet.SetRowCount(9);
    sheet.SetSemioPrintLayout(plStretch);
    sheet.SetLayoutTemplate(u"{12345678-1234-1234-1234-123456789ABC}"_s);
    sheet.SetLayoutTemplateFillOrder(iaFillRightBottom);
    // One font record is changed step by step and passed three times, so whatever is not
    // reassigned carries over: the title font has size 20 with style 3 and colour 255, the text
    // font size 11 with style 4 and still colour 255.
    TFontData font;
    font.Name = u"DejaVu Sans"_s;
    font.Size = 14;
    font.Style = 3;
    font.Color = 255;
    sheet.SetPrintSemioNameFont(font);
    font.Size = 20;
    sheet.SetPrintTitleFont(font);
    font.Size = 11;
    font.Style = 4;
    sheet.SetPrintSemioTextFont(font);
    sheet.SetBorderColor32(Color32FromRaw(0xFF123456));
    sheet.SetPageColor32(Color32FromRaw(0x80FFEEDD));
    sheet.SetBorderWidth(7);
    sheet.SetBorderRound(16);
    sheet.SetBorderStyle(psDashDot);
    sheet.SetBorderOnOff(false);
    sheet.SetOrientation(poLandscape);
    sheet.SemioClockColors().SetAsString(u"1;11;12;13;14;15;16;17;18;19"_s);
    sheet.SemioTimeTimerColors().SetAsString(u"4;21;22;23;24;25;26;27;28"_s);
    sheet.SetPrintCuttingEdges(true);
    sheet.SetBorderOnlySelection(false);
    sheet.SetOverwrite(true);
    sheet.SetLayoutCalcOptions(u"1\t2\t3\t4\t5"_s);
    sheet.SetSemioCardOptions(u"a\tb\tc\td\te\tf\tg\th\ti"_s);
    sheet.SetSaveInks({ siBlackWhiteNegative, siGreyscale });
    sheet.SetTags(u"school;כיתה"_s);
    sheet.SetOXWTags(u"share;tags"_s);
    sheet.SetOXWDescription(u"Een beschrijving\nmet regels / 描述"_s);
    sheet.SetOXWUploadDate(44000);
    // Every sound slot gets a newly made id, so a test has to take the expected ids from the
    // filled sheet and cannot hold them as constants.
    for (int i = 0; i < SemioBoardSoundsCount; ++i)
        sheet.SetSemioSoundID(TSemioBoardSounds(i), TGuoidFactory::NewGuoidString());

    QString code;
    QString codeEx;
    // A library semio with every code property and an own border.
    code = SemioCodeDefault;
    // These helpers edit code and codeEx in place and build on one another, so both strings
    // describe a single item until AddSemio is called.
    TSemioSheetItem::SemioSetColorize(code, codeEx, pcSelectedColor, Color32FromRaw(0xFF445566));
    TSemioSheetItem::SemioSetBeforeColorize(code, codeEx, piReplaceColors, u"rules"_s);
    TSemioSheetItem::SemioTextSetBackground(code, codeEx, pcPink, Color32FromRaw(0));
    TSemioSheetItem::SemioTextSetAlignment(code, taCenter);
    TSemioSheetItem::SemioSetBorderInfo(code, codeEx, 9, 48, psDot, Color32FromRaw(0xFF00FF00));
    TSemioSheetItem::SemioTextSetFade(code, pf5);
    // Starts from codeEx as the calls above left it, so the colours and border stay and the
    // actions are added to them. The joined result is GetAsString(), which is why that and not
    // codeEx goes to AddSemio.
    TExtraInfoEx actions(codeEx);
    actions.SetSemioAction_SpeechText(u"ईश्वर 神"_s);
    actions.SetSemioAction_OpenSemioSheetGUID(TGuoidFactory::NewGuoidString());
    sheet.AddSemio(3318, u"huis"_s, code, actions.GetAsString(), true, false);
    // This item and the next have empty codes, the opposite case to the one above: nothing is set,
    // so reading them has to fall back on defaults.
    sheet.AddSemio(2000005, u"external"_s, QString(), QString(), true, false);
    sheet.AddSemio(SEMIONR_SPACE, QString(), QString(), QString(), true, false);

    // The string is reused for each kind that follows and is emptied first, or properties of the
    // previous item would be carried into the next one.
    code.clear();
    TSemioSheetItem::SemioTextSetText(code, u"{\\rtf1 שלום עולם 你好世界}"_s);
    sheet.AddSemio(SEMIONR_TEXT, u"טקסט"_s, code, QString(), true, false);
    code.clear();
    TSemioSheetItem::SemioTextSetText(code, u"<b>HTML 你好</b>"_s);
    sheet.AddSemio(SEMIONR_HTML, u"html"_s, code, QString(), true, false);
    code.clear();
    TSemioSheetItem::SemioTextSetText(code, u"Bar עברית"_s);
    TExtraInfoEx bar;
    bar.SetTextbarColumns(3);
    bar.SetTextbarAlignment(2);
    bar.SetTextbarFont(u"Arial,1,0,12,1"_s);
    bar.SetBackgroundColor32(Color32FromRaw(0xFFFFFF00));
    sheet.AddSemio(SEMIONR_TEXTBAR, u"bar"_s, code, bar.GetAsString(), true, false);

    code.clear();
    TSemioSheetItem::SemioTextSetPhoto(code, u"/home/user/Pictures/תמונה 照片.jpg"_s,
        TRect { 0, 0, 640, 480 }, TGuoidFactory::NewGuoidString(), u"0A1B2C3D"_s, true);
    sheet.AddSemio(SEMIONR_PHOTO, u"photo"_s, code, QString(), true, false);
    code.clear();
    TSemioSheetItem::SemioTextSetClock(code, 0.5);
    TExtraInfoEx clock;
    clock.SetClockColors(u"2;1;2;3;4;5;6;7;8;9"_s);
    sheet.AddSemio(SEMIONR_CLOCK, u"clock"_s, code, clock.GetAsString(), true, false);
    code.clear();
    TSemioSheetItem::SemioTextSetTimer(code, 25);
    TExtraInfoEx timer;
    timer.SetTimeTimerColors(u"1;1;2;3;4;5;6;7;8"_s);
    sheet.AddSemio(SEMIONR_TIMETIMER, u"timer"_s, code, timer.GetAsString(), true, false);
    code.clear();
    TSemioSheetItem::SemioTextSetCorvaleSemioInfo(code, u"Faces"_s, u"eyes:2;mouth:3"_s);
    sheet.AddSemio(SEMIONR_CORVALE, u"corvale"_s, code, QString(), true, false);
    code.clear();
    TSemioSheetItem::SemioTextSetQRCodeSemioInfo(
        code, u"https://example.org/?q=中文"_s, Color32FromRaw(0xFF0000FF));
    sheet.AddSemio(SEMIONR_QRCODE, u"qr"_s, code, QString(), true, false);
    code.clear();
    TSemioSheetItem::SemioTextSetEmoji(code, u":slight_smile:"_s);
    sheet.AddSemio(SEMIONR_EMOJI, u"emoji"_s, code, QString(), true, false);
}

// Only keeps the pointer: the sheet is not owned and is not told about the editor here. It has to
// outlive the editor's use of it, or DetachSheet must be called first.
TListEditor::TListEditor(TSemioSheet& sheet)
    : FSheet(&sheet)
{ }

void TListEditor::CloseForm()
{
    // The window hands its items back to the sheet when it closes.
    if (!FSheet)
        return;
    // The member is cleared before the sheet is called, so a second CloseForm, even one made from
    // within these calls, returns at once and no item is handed back twice.
    TSemioSheet* sheet = FSheet;
    FSheet = nullptr;
    sheet->SetForm(nullptr);
    // Runs after SetForm(nullptr), because an AddSemio passed on to this editor would grow Items
    // while the loop walks it and invalidate its iterators.
    for (const TEntry& e : Items)
        sheet->AddSemio(e.Nr, e.Name, e.ExtraInfo, e.ExtraInfoEx, true, false);
    Items.clear();
}

// Appends whatever insert position or overwrite flag is given; both are ignored, so the items stay
// in the order in which they arrived.
void TListEditor::AddSemio(
    int nr, const QString& name, const QString& extraInfo, const QString& extraInfoEx, int, bool)
{
    Items.push_back({ nr, name, extraInfo, extraInfoEx });
}

void TListEditor::SemioInfo(
    int index, int& nr, QString& name, QString& extraInfo, QString& extraInfoEx)
{
    // at() throws on a bad index instead of reading past the end. A negative index is caught too,
    // since -1 turns into the largest std::size_t.
    const TEntry& e = Items.at(std::size_t(index));
    nr = e.Nr;
    name = e.Name;
    extraInfo = e.ExtraInfo;
    extraInfoEx = e.ExtraInfoEx;
}

void TListEditor::SemioInfoSet(
    int index, int nr, const QString& name, const QString& extraInfo, const QString& extraInfoEx)
{
    Items.at(std::size_t(index)) = { nr, name, extraInfo, extraInfoEx };
}

} // namespace sheettest
