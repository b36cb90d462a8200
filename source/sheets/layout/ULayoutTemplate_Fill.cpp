/*
 * Fills a template list with the built-in layouts for communication devices, matrices and sticker
 * sheets. Each layout is a row of a table in FillLayoutTemplates, and Build turns it into a
 * TLayoutTemplate with one symbol and name rectangle per slot, plus frames, title and footer.
 * Positions stay formula texts here: ColCur, RowCur, ColCnt, RowCnt and Angle are left for the
 * template to evaluate, so only a choice that depends on the slot, such as a different first row,
 * is made in C++ while building.
 */
#include "source/sheets/layout/ULayoutTemplate_Fill.h"

#include "source/sheets/layout/ULayoutTemplate.h"
#include "source/sheets/layout/ULayoutTemplates.h"

#include "platform/i18n/Gettext.h"

#include <functional>

namespace {

// Place of a title or footer. Left, Top and Height are formula texts, so a number is written as a
// string too; being plain literals, they allow the constexpr places below.
struct TTextPlace
{
    const char* Left;
    const char* Top;
    const char* Height;
    TAlignment Alignment;
    int Angle;
};

// One slot: the symbol rectangle and the name rectangle's formulas.
struct TSlot
{
    QString Left, Top, Width, Height;
    QString NameLeft, NameTop, NameWidth, NameHeight;
};

// The table fills this by position, so the order of the fields is part of every table row: a new
// field in the middle shifts the values behind it.
struct TFixedTemplate
{
    const char* Guid;
    const char* DisplayName;
    bool Original;
    TLTUnits Units;
    TPrinterOrientation Orientation;
    int Columns;
    int Rows;
    double MargeX;
    double MargeY;
    bool NamesInSymbolSpace;
    bool IgnoreBorder;
    TTextPlace Title;
    TTextPlace Footer;
    // Gets the slot's column and row from 0. Build calls it without a test, so every table row
    // must supply it, unlike SlotFrame.
    std::function<TSlot(int c, int r)> Slot;
    // A frame added after each slot (nullptr: none).
    std::function<TStringRect()> SlotFrame;
    // The frames of the whole area.
    std::vector<TStringRect> Frames;
};

TStringTextInfo Place(const TTextPlace& p)
{
    TStringTextInfo t;
    t.SetLeftFormula(QString::fromLatin1(p.Left));
    t.SetTopFormula(QString::fromLatin1(p.Top));
    t.SetHeightFormula(QString::fromLatin1(p.Height));
    t.SetAlignment(p.Alignment);
    t.SetAngle(p.Angle);
    return t;
}

QString L(const char* text)
{
    return QString::fromLatin1(text);
}

// A slot whose name rectangle takes the symbol's Left and Width and whose name Top is the
// symbol's Top plus a number.
TSlot Slot(const char* left, const char* top, const char* width, const char* height,
    double nameOffset, const char* nameHeight)
{
    // nameOffset counts from the symbol's top, not its bottom. In a slot 40 high, 41 puts the name
    // 1 below the symbol; a smaller offset puts it over the symbol, and a negative one above it.
    return { L(left), L(top), L(width), L(height), L(left), AddToFormula(L(top), nameOffset),
        L(width), L(nameHeight) };
}

TStringRect Rect(const char* left, const char* top, const char* width, const char* height)
{
    return MakeStringRect(L(left), L(top), L(width), L(height));
}

void Build(TLayoutTemplates& list, const TFixedTemplate& info)
{
    auto t = std::make_unique<TLayoutTemplate>();
    t->SetGuid(L(info.Guid));
    // The table only marks names with N_; the translation happens here, in the language in force
    // when the list is filled.
    t->SetDisplayName(_(info.DisplayName));
    t->SetOriginal(info.Original);
    t->SetUnits(info.Units);
    t->SetColumns(info.Columns);
    t->SetRows(info.Rows);
    t->SetOrientation(info.Orientation);
    t->SetMargeX(info.MargeX);
    t->SetMargeY(info.MargeY);
    t->SetSemioNamesInSymbolSpace(info.NamesInSymbolSpace);
    t->SetIgnoreBorder(info.IgnoreBorder);
    t->SetTitleText(Place(info.Title));
    t->SetCopyrightText(Place(info.Footer));
    // Slots are added row by row, so slot number r * Columns + c belongs to column c of row r.
    for (int r = 0; r < info.Rows; ++r)
        for (int c = 0; c < info.Columns; ++c) {
            const TSlot s = info.Slot(c, r);
            t->AddSymbol(MakeStringRect(s.Left, s.Top, s.Width, s.Height),
                MakeStringRect(s.NameLeft, s.NameTop, s.NameWidth, s.NameHeight));
            // The frame's formula text is the same for each slot. Go Talk 1 gets 5 * 2 = 10 such
            // frames, and the frames of the whole area come after them.
            if (info.SlotFrame)
                t->AddFrame(info.SlotFrame());
        }
    for (const TStringRect& frame : info.Frames)
        t->AddFrame(frame);
    // A template that fails its own check is destroyed on return and simply does not appear in the
    // list; the remaining ones are still built.
    if (t->Internalcheck())
        (void)list.Add(std::move(t));
}

constexpr TTextPlace GoTalkFooter { "209", "186", "3", taRightJustify, 0 };
constexpr TTextPlace SuperTalkerTitle { "10", "115", "4", taLeftJustify, 0 };
constexpr TTextPlace SuperTalkerFooter { "207", "116", "3", taRightJustify, 0 };
// The text is turned by 90 degrees and sits at the right end of the grid, halfway down: with 7
// columns and 11 rows, left is 189 and top 148.5.
constexpr TTextPlace StickerTitle { "(0.00 + colCnt * 27.00)", "(0.00 + rowCnt * 27.00) / 2", "1",
    taCenter, 90 };
constexpr TTextPlace StickerFooter { "(7.00 + ColCnt * 27.00) / 2", "(0.00 + RowCnt * 26.00)", "2",
    taCenter, 0 };

} // namespace

// Templates are added in the order of the table, which is not the order of the numbers in its
// comments.
void FillLayoutTemplates(TLayoutTemplates& list)
{
    const std::vector<TFixedTemplate> templates {
        // 12: circle
        { "68CB6095-E4C7-449C-88BA-51BF1B02FE05", N_("Circle 12 25mm (188x188)"), false, tuMM,
            poPortrait, 12, 1, 12, 10, true, true, { "1", "186", "3", taLeftJustify, 0 },
            { "187", "186", "3", taRightJustify, 0 },
            [](int, int) {
                // 188/2 is the centre of the square and 12.5 half a symbol, so the symbol's middle
                // runs on a circle of radius 70. At angle 0 the left is 94 - 12.5 + 70 = 151.5 and
                // the right edge 176.5, inside the 188 frame.
                return Slot(
                    "188/2-12.5+70*cos(Angle)", "188/2-12.5+70*sin(Angle)", "25", "25", 19, "7");
            },
            nullptr, { Rect("0", "0", "188", "188") } },
        // 6: Go Talk 1
        { "097E5F49-DA85-4B82-B5B5-2D0C0CA4E567", N_("Go Talk 1"), true, tuMM, poLandscape, 5, 2,
            12, 10, false, true, { "0", "91", "6", taCenter, 0 }, GoTalkFooter,
            [](int, int) {
                // The symbol and its slot frame must keep the same steps of 58 and 103. The symbol
                // is inset by 2 and 1: with ColCur 1 the frame starts at 58 and the symbol at 60.
                return Slot("2+ColCur*(48 + 10)", "1+RowCur*(83 + 20)", "44", "81", 66, "7");
            },
            [] { return Rect("0+ColCur*(48 + 10)", "0+RowCur*(83 + 20)", "48", "83"); }, {} },
        // 7: Go Talk 4+
        { "44D93861-A695-44F4-B08C-7C1D0D6B64C6", N_("Go Talk 4+"), true, tuMM, poLandscape, 2, 3,
            12, 10, true, true, { "207", "94", "4", taCenter, 90 }, GoTalkFooter,
            [](int, int r) {
                // The first row has smaller cells with their own column step. For the others
                // RowCur - 1 restarts the count: row 1 starts at 41 and row 2 at 117, ending at
                // 184 within the 188 frame.
                return r == 0 ? Slot("28+ColCur*92", "6", "53", "24", 20, "5")
                              : Slot("10+ColCur*96", "41+(RowCur -1)*76", "85", "67", 61, "7");
            },
            nullptr, { Rect("0", "0", "210", "188") } },
        // 8: Go Talk 9+
        { "84DC58F7-7BA0-44A3-9501-C07EE5BA6B3A", N_("Go Talk 9+"), true, tuMM, poLandscape, 3, 4,
            12, 10, true, true, { "207", "94", "4", taCenter, 90 }, GoTalkFooter,
            [](int, int r) {
                // Both kinds of row share the column formula, so the cells line up. The lower rows
                // start at 40, 90 and 140.
                return r == 0 ? Slot("9+ColCur*64", "2", "57", "29", 25, "5")
                              : Slot("9+ColCur*64", "40+(RowCur -1)*50", "57", "44", 38, "7");
            },
            nullptr, { Rect("0", "0", "210", "188") } },
        // 9: Go Talk 20+
        { "32400E1B-09D5-4A7F-9D1D-8D7DC6DBB38D", N_("Go Talk 20+"), true, tuMM, poLandscape, 5, 5,
            12, 10, true, true, { "205", "94", "4", taCenter, 90 },
            { "207", "186", "3", taRightJustify, 0 },
            [](int, int r) {
                // The four lower rows start at 36, 75, 114 and 153; the last ends at 185.5, inside
                // the 188 frame.
                return r == 0 ? Slot("9+ColCur*37", "3", "30", "25", 21, "3")
                              : Slot("9+ColCur*37", "36+(RowCur-1)*39", "30", "32.5", 26.5, "5");
            },
            nullptr, { Rect("0", "0", "208", "188") } },
        // 10: Go Talk 32 Express
        { "7288DA51-128A-4084-919E-D8FD9B97CCBC", N_("Go Talk 32 Express"), true, tuMM, poLandscape,
            8, 4, 12, 10, true, true, { "337", "79", "4", taCenter, 90 },
            { "241", "156", "3", taRightJustify, 0 },
            [](int, int) { return Slot("7+ColCur*42", "6+RowCur*38", "35", "32", 26, "5"); },
            nullptr, { Rect("0", "0", "343", "158") } },
        // 13: A4 matrix 6 x 4
        { "D36C0AD9-2540-42D7-8F06-5642F6E7EFE2", N_("A4 Horizontal matrix (6x4) 40mm - (275x190)"),
            true, tuMM, poLandscape, 6, 4, 10, 10, false, false, { "137.5", "4", "6", taCenter, 0 },
            { "273", "95", "2.5", taCenter, 90 },
            [](int, int) { return Slot("5+ColCur*45", "10+RowCur*45", "40", "40", 41, "3"); },
            nullptr, { Rect("0", "0", "275", "190") } },
        // 14: A4 matrix 4 x 3, inches
        { "0F216BC5-23DD-4152-9E01-55CCD5946E7F",
            N_("A4 Horizontal matrix (4x3) 2 inch - (9.6x7.4)"), true, tuInch, poLandscape, 4, 3,
            0.3, 0.3, true, true, { "4.8", "0.2", "0.2", taCenter, 0 },
            { "9.5", "3.7", "0.1", taCenter, 90 },
            [](int, int) {
                // These numbers are inches, to match tuInch. The name starts 0.01 below the symbol
                // and ends at 2.18, within the 0.4 gap before the next row at 2.4.
                return Slot("0.2+ColCur*2.4", "0.4+RowCur*2.4", "2", "2", 2.01, "0.17");
            },
            nullptr, { Rect("0", "0", "9.6", "7.4") } },
        // 1: Chatbox
        { "5C42D085-4FD1-47AA-8BFC-7C629C55D6CD", N_("Chatbox (4x4) 24mm x 24mm - (120x120)"), true,
            tuMM, poPortrait, 4, 4, 10, 10, true, true, { "1", "1", "3", taLeftJustify, 0 },
            { "1", "118", "2", taLeftJustify, 0 },
            [](int, int) { return Slot("3+ColCur*30", "3+RowCur*30", "24", "24", 21, "2.5"); },
            nullptr, { Rect("0", "0", "120", "120") } },
        // 3, 4, 5: SuperTalker
        { "B87C4E5C-4FC8-4274-AB7B-62D7B3C3508F", N_("SuperTalker 2 (2x1) 95mm x 95mm - (217x118)"),
            true, tuMM, poLandscape, 2, 1, 40, 30, true, true, SuperTalkerTitle, SuperTalkerFooter,
            [](int, int) { return Slot("10+ColCur*100", "7+RowCur*100", "95", "95", 90, "4"); },
            nullptr, { Rect("0", "0", "217", "118") } },
        { "3F4D9AFB-449B-47F0-BF47-2969A71C6BE3", N_("SuperTalker 4 (2x2) 95mm x 45mm - (217x118)"),
            true, tuMM, poLandscape, 2, 2, 40, 30, true, true, SuperTalkerTitle, SuperTalkerFooter,
            [](int, int) { return Slot("10+ColCur*100", "7+RowCur*50", "95", "45", 40, "4"); },
            nullptr, { Rect("0", "0", "217", "118") } },
        { "9CF11D2E-5C7E-4F73-A458-BD4E65B17412", N_("SuperTalker 8 (4x2) 45mm x 45mm - (217x118)"),
            true, tuMM, poLandscape, 4, 2, 40, 30, true, true, SuperTalkerTitle, SuperTalkerFooter,
            [](int, int) { return Slot("10+ColCur*50", "7+RowCur*50", "45", "45", 40, "4"); },
            nullptr, { Rect("0", "0", "217", "118") } },
        // 2: VoicePal
        { "8D0EE527-9F72-416F-B065-A7ED7CD75987", N_("VoicePal 8K (4x2) 20.5mm x 20.5mm - (90x57)"),
            true, tuMM, poLandscape, 4, 2, 10, 10, false, true,
            { "1", "-2", "3", taLeftJustify, 0 }, { "1", "58", "2", taLeftJustify, 0 },
            [](int, int) {
                // The negative offset puts the name above the symbol: in the first row the symbol
                // starts at 7 and the name takes 3 to 6. The + 6 in the top formula makes that
                // room.
                return Slot("1+ColCur*22.5", "1+RowCur*28.5+6", "20.5", "20.5", -4, "3");
            },
            nullptr, { Rect("0", "0", "90", "57") } },
        // 15: A4 stickers
        { "963913AE-C20F-4F6A-A5F6-0733A25EC0BD", N_("A4 Portrait Stickers (10x13) 16mm x 16mm"),
            true, tuMM, poPortrait, 10, 13, 10, 10, true, true,
            { "(4.00 + ColCnt * 19.00) / 2", "1", "2", taCenter, 0 },
            { "(4.00 + ColCnt * 19.00)", "(8.20 + RowCnt * 21.20) / 2", "2", taCenter, 90 },
            [](int, int) {
                // The name starts exactly at the symbol's lower edge: in the first row the symbol
                // ends at 18.2 and the name at 20.2, before the next symbol at 23.4.
                return TSlot { L("1.00 + ColCur * 19.00"), L("2.20 + RowCur * 21.20"), L("16"),
                    L("16"), L("1.00 + ColCur * 19.00"), L("2.20 + RowCur * 21.20 + 16.00"),
                    L("16"), L("2") };
            },
            nullptr, {} },
        // 16: agenda stickers
        { "F22BBE9D-FEBC-4D9F-9214-16610F0FCE0E", N_("Agenda stickers (7x11) 20mm"), true, tuMM,
            poPortrait, 7, 11, 12, 7, true, false, StickerTitle, StickerFooter,
            [](int, int) {
                // Written out in full because Slot would give the name the symbol's left edge, and
                // here the name starts 1 mm further left.
                return TSlot { L("1.50 + ColCur * 27.00"), L("0.50 + RowCur * 26.00"), L("20"),
                    L("20"), L("0.50 + ColCur * 27.00"), L("0.50 + RowCur * 26.00 + 20.00 + 0.40"),
                    L("20"), L("3") };
            },
            nullptr, {} },
        // 17: symbols and text
        { "A2B9FF98-4A13-401A-BE69-FED9017B4417", N_("2 Semios + 1 Textsemio"), true, tuMM,
            poPortrait, 3, 5, 10, 10, true, false,
            { "(2.00 + (ColCnt+1) * 47.00) / 2", "3.5", "7", taCenter, 0 },
            { "(2.00 + (ColCnt+1) * 47.00)", "(9.00 + RowCnt * 53.00) / 2", "2.5", taCenter, 90 },
            [](int c, int) {
                // The third column's symbol spans two columns (2 x 45 + 2).
                const QString width = c == 2 ? L("92") : L("45");
                // The third column starts at 96 and ends at 188. Three columns thus take the room
                // of four, which is why the title, footer and frame formulas use ColCnt+1.
                return TSlot { L("2.00 + ColCur * 47.00"), L("9.00 + RowCur * 53.00"), width,
                    L("45"), L("2.00 + ColCur * 47.00"), L("9.00 + RowCur * 53.00 + 45.00 + 0.50"),
                    width, L("5") };
            },
            nullptr,
            { Rect("0", "0", "(2.00 + (ColCnt+1) * 47.00 + 2.50)",
                "(9.00 + RowCnt * 53.00 + 0.00)") } },
        // 11: stickers 16 mm
        { "79D29957-5373-444B-8A39-E578911305B0", N_("Stickers (7x11) 16mm"), true, tuMM,
            poPortrait, 7, 11, 15, 14, true, false, StickerTitle, StickerFooter,
            [](int, int) {
                // The name starts 1.5 mm left of the symbol and 1.4 mm below it: in the first row
                // the symbol ends at 17 and the name starts at 18.4.
                return TSlot { L("2.00 + ColCur * 27.00"), L("1.00 + RowCur * 25.00"), L("16"),
                    L("16"), L("0.50 + ColCur * 27.00"), L("0.00 + RowCur * 25.00 + 18.00 + 0.40"),
                    L("16"), L("3") };
            },
            nullptr, {} },
    };
    for (const TFixedTemplate& info : templates)
        Build(list, info);
}
