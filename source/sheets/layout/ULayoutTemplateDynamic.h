#pragma once

// Templates that compute their slots for each sheet page:
// - dynamic templates: a grid that follows the sheet's columns, rows and layout options
//   through the layout engine (USemioSheetLayout);
// - card templates: as many cards as fit on the paper (USemioCard);
// - page templates: a stored free-layout page whose empty symbol places are the slots.
// Prepare gives a new template laid out for one page; the listed template never changes, so
// one template can serve several sheets at once.

#include "source/sheets/USheetDBRecords.h"
#include "source/sheets/layout/ULayoutTemplate.h"
#include "source/sheets/layout/USemioCard.h"
#include "source/sheets/layout/USemioSheetLayout.h"

#include <QRect>
#include <QSize>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TSemioSheet;

// Paper kinds of the print preview, by their stored numbers.
inline constexpr int PaperTypeLetter = 0;
inline constexpr int PaperTypeA4 = 8;

// Width and height of a paper kind in tenths of a millimetre (portrait); A4 for a kind the
// table does not know.
[[nodiscard]] QSize PaperSizeTenthMM(int paperType);

// A font's height as the layout formulas use it: the pixel height at 96 dots per inch,
// negative for a character height (as the old font objects gave it).
[[nodiscard]] int FontHeightValue(const TFontData& font);

class TLayoutTemplateDynamic : public TLayoutTemplate
{
public:
    TLayoutTemplateDynamic();
    ~TLayoutTemplateDynamic() override;

    [[nodiscard]] std::unique_ptr<TLayoutTemplate> Clone() const override;

    [[nodiscard]] int PaperType() const { return FPaperType; }
    void SetPaperType(int value) { FPaperType = value; }
    // Sheet property lines (key=value) a sheet takes over when this template is chosen.
    [[nodiscard]] const QStringList& DefaultSheetValues() const { return FDefaultSheetValues; }
    [[nodiscard]] QStringList& DefaultSheetValues() { return FDefaultSheetValues; }
    [[nodiscard]] bool ChangeLayoutVisible() const { return FChangeLayoutVisible; }
    void SetChangeLayoutVisible(bool value) { FChangeLayoutVisible = value; }
    [[nodiscard]] bool ColumnChangeVisible() const { return FColumnChangeVisible; }
    void SetColumnChangeVisible(bool value) { FColumnChangeVisible = value; }
    using TLayoutTemplate::SetShowTitle;

    [[nodiscard]] std::unique_ptr<TLayoutTemplate> Prepare(
        TSheetBase& oSemioBase, int iPage, QSize szTitleSize) const override;

    // The place on the page that a prepared slot's item takes, which its cutting frame outlines:
    // the symbol rectangle and, with names below or above it, their band of a quarter of its
    // width (in any unit).
    [[nodiscard]] static QRect SlotCell(const QRect& symbol, TPrintSemioNames names);

    // The engine filled with page iPage of the sheet, its bounding box and options set; the
    // template's title and footer places follow the page. Gives the title's room in mm.
    void InitLayoutCalculations(TSemioSheetLayoutCalculations& oCalculations,
        TSemioSheet& oSemioSheet, int iPage, QSize szTitleSize, int& iTitleOffset);
    // Every placed item's position becomes its new location (the dialog's present layout).
    void SetCurrentLocAndSizes(TSemioSheetLayoutCalculations& oCalculations) const;

protected:
    TLayoutTemplateDynamic(const TLayoutTemplateDynamic&) = default;
    // Lays out this (copied) template for the page.
    virtual void PrepareCopy(TSemioSheet& sheet, int iPage, QSize szTitleSize);
    // Paper size in tenths of a millimetre, turned for landscape.
    [[nodiscard]] QSize GetPaperSize() const;
    // Bounding box from the paper height left; title and footer places.
    void SetPageBox(TLayoutFloatRect& box, QSize paper, int paperHeight, int iTitleOffset,
        bool titleOnPage, TSemioSheet& sheet);
    // Slot index from rectangle r (mm): symbol and name rectangles by the sheet's names mode.
    void SetSlot(int index, const TLayoutFloatRect& r, TPrintSemioNames names, int nameFontHeight);

private:
    int FPaperType = PaperTypeA4;
    QStringList FDefaultSheetValues;
    bool FChangeLayoutVisible = true;
    bool FColumnChangeVisible = true;
};

class TLayoutTemplateSemioCard : public TLayoutTemplateDynamic
{
public:
    TLayoutTemplateSemioCard();
    [[nodiscard]] std::unique_ptr<TLayoutTemplate> Clone() const override;

    void InitLayoutCalculations(TSemioCardCalculations& oCalculations, TSemioSheet& oSemioSheet,
        int iPage, QSize szTitleSize, int& iTitleOffset);

protected:
    TLayoutTemplateSemioCard(const TLayoutTemplateSemioCard&) = default;
    void PrepareCopy(TSemioSheet& sheet, int iPage, QSize szTitleSize) override;
};

// What a free-layout page tells about its empty symbol places and its paper.
struct TPageTemplateInfo
{
    int Rows = 0;
    int Columns = 0;
    std::vector<int> RowInfo; // places per row
    int PaperType = PaperTypeA4;
    TPrinterOrientation Orientation = poPortrait;
};

struct TLayoutTemplateServices
{
    // Reads a stored free-layout page's places (the page editor's off-screen page image);
    // false when it cannot.
    std::function<bool(IStoredSemioPage& page, TPageTemplateInfo& info)> ReadPageInfo;
};

[[nodiscard]] TLayoutTemplateServices& LayoutTemplateServices();

class TLayoutTemplatePage : public TLayoutTemplateDynamic
{
public:
    // The page (already fully loaded) is kept; its places are read through the services.
    explicit TLayoutTemplatePage(std::shared_ptr<IStoredSemioPage> page);
    [[nodiscard]] std::unique_ptr<TLayoutTemplate> Clone() const override;

    [[nodiscard]] IStoredSemioPage* SemioPage() const { return FSemioPage.get(); }
    [[nodiscard]] const std::vector<int>& RowInfo() const { return FRowInfo; }

    [[nodiscard]] int GetSymbolCount() const override;
    [[nodiscard]] bool Internalcheck() const override;
    // The page lays out the items itself; the template is used as it is.
    [[nodiscard]] std::unique_ptr<TLayoutTemplate> Prepare(
        TSheetBase& oSemioBase, int iPage, QSize szTitleSize) const override;

protected:
    TLayoutTemplatePage(const TLayoutTemplatePage&) = default;

private:
    std::shared_ptr<IStoredSemioPage> FSemioPage;
    std::vector<int> FRowInfo;
};
