#pragma once

// Recorded page geometry: where, page by page, each item, frame, title and footer of a sheet
// lies on its printed pages. The viewer and agenda exports place their items by it.
//
// Locations are half-size coordinates of the printed page; OrgPageWidth and OrgPageHeight are
// the full page size, so location / OrgPageWidth x 200 is a percentage of the page.

#include "platform/print/PaperTypes.h"
#include "source/foundation/UUtils.h"
#include "source/foundation/graphics/UPrintSemioNames.h"

#include <QString>

#include <memory>
#include <vector>

struct TFloatRect
{
    float Left = 0;
    float Top = 0;
    float Right = 0;
    float Bottom = 0;
    friend bool operator==(const TFloatRect&, const TFloatRect&) = default;
};

// A line of text as printed and the box it takes.
struct TOPTextLine
{
    QString Text;
    TFloatRect Location;
};

struct TOPSemioInfo
{
    int index = 0; // the item's position in the sheet
    TFloatRect location;
    // A name printed below or above the picture: the box its lines take (as wide as the width
    // they were wrapped to; empty: no such name), the lines as printed and their font, and the
    // font's size in points where the print set it between whole points (0: the font's size).
    TFloatRect NameLocation;
    std::vector<QString> NameLines;
    TFontData NameFont;
    double NamePoints = 0;
    // Where the print sets the name: below or above the picture where it records the name's
    // lines (a layout template's name place decides which, whatever the sheet asks for), else
    // the sheet's place (inside the picture, or none).
    TPrintSemioNames NamePlace = pnNone;
    // A text bar whose words the print fits to its band: the lines as printed, each with the
    // box it takes (its advance across, a line of its font down). None: the bar prints its text
    // as it is. The size in points its words print at (0: unknown, the bar font's size).
    std::vector<TOPTextLine> BarLines;
    double BarPoints = 0;
};

// A further block of a credit the print could not hold in one place: its lines, the box they
// take (upright, as the page's CopyrightLocation), turned and standing against each other as
// the first block's fields say.
struct TOPCreditBlock
{
    std::vector<QString> Lines;
    TFloatRect Location;
    int Angle = 0;
    int Alignment = 0; // a TAlignment
};

struct TOPFrameInfo
{
    TFloatRect location;
};

// A dashed cutting line of the printed page from (Left, Top) to (Right, Bottom).
struct TOPCuttingLine
{
    TFloatRect location;
};

class TOPSemioPage
{
public:
    std::vector<TOPSemioInfo> SemioInfos;
    std::vector<TOPFrameInfo> FrameInfos;
    float FrameLineWidth = 0; // in the locations' units
    bool FramesDashed = false; // dashed cutting frames, else solid lines
    bool ItemsUnframed = false; // the page's template prints no item's own frame
    std::vector<TOPCuttingLine> CuttingLines;
    float CuttingLineWidth = 0; // in the locations' units
    TFloatRect ScissorsLocation; // the ink of the cutting lines' scissors sign; empty: none
    QString TitleText;
    TFloatRect TitleLocation;
    int TitleAngle = 0;
    int TitleAlignment = 0; // a TAlignment
    TFontData TitleFont;
    QString CopyrightText;
    // The credit's lines as printed (empty: the text as one line) and the box they take,
    // upright (a turned credit's box before it turns).
    std::vector<QString> CopyrightLines;
    TFloatRect CopyrightLocation;
    int CopyrightAngle = 0;
    int CopyrightAlignment = 0; // a TAlignment: of the lines against each other where several
    TFontData CopyrightFont;
    // Where the credit goes on in further blocks, in the order it reads (same font).
    std::vector<TOPCreditBlock> CopyrightMore;
    // What the print tells the user of the credit's words it leaves out on this page (empty:
    // it prints them all).
    QString CopyrightNotice;
    float OrgPageWidth = 0;
    float OrgPageHeight = 0;
    // The paper and orientation the page prints on, as its print takes them (a custom paper is
    // OrgPageWidth x OrgPageHeight).
    TPaperType Paper = pA4;
    TPrinterOrientation Orientation = poPortrait;
    // The page's tenths of a millimetre per unit of the locations: 2, or 2.01 where the sheet
    // was laid out on its own grid (the exports keep that factor).
    float LocationDivisor = 2;

    TOPSemioInfo& AddSemioInfo(int index, const TFloatRect& location)
    {
        SemioInfos.push_back({ index, location, {}, {}, {} });
        return SemioInfos.back();
    }
    void AddFrameInfo(const TFloatRect& location) { FrameInfos.push_back({ location }); }
};

class TOPSemioPages
{
public:
    TOPSemioPage& AddPage(double pageHeight, double pageWidth)
    {
        auto page = std::make_unique<TOPSemioPage>();
        page->OrgPageHeight = float(pageHeight);
        page->OrgPageWidth = float(pageWidth);
        FPages.push_back(std::move(page));
        return *FPages.back();
    }
    void Clear() { FPages.clear(); }
    void DeleteLast()
    {
        if (!FPages.empty())
            FPages.pop_back();
    }
    [[nodiscard]] int Count() const { return int(FPages.size()); }
    [[nodiscard]] TOPSemioPage& operator[](int i) const { return *FPages[size_t(i)]; }

private:
    std::vector<std::unique_ptr<TOPSemioPage>> FPages;
};
