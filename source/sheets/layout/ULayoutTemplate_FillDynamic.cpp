/*
 * Builds the dynamic and card layout templates from a table and hands them to the two lists the
 * caller passes. Each row becomes an object in Build, which sets the values that all rows share.
 * The row marked for the fixed list also gets the sheet defaults from TwoByTwoSheetValues and has
 * two visibility flags cleared. Ownership passes to the receiving list through Add.
 */
#include "source/sheets/layout/ULayoutTemplate_FillDynamic.h"

#include "source/sheets/layout/ULayoutTemplateDynamic.h"
#include "source/sheets/layout/ULayoutTemplates.h"
#include "source/sheets/layout/USemioSheetLayout.h"

#include "platform/i18n/Gettext.h"

namespace {

enum TKind
{
    kDynamic,
    kCard
};

struct TDynamicTemplate
{
    const char* Guid;
    const char* DisplayName;
    TKind Kind;
    int PaperType;
    TPrinterOrientation Orientation;
    // True sends the template to the fixed list and also gives it the 2x2 sheet values, so a
    // second row with this flag would receive those same values.
    bool FixedList;
};

// The kind picks only the class; everything set afterwards goes through the base pointer and is
// the same for both.
std::unique_ptr<TLayoutTemplateDynamic> Build(const TDynamicTemplate& info)
{
    std::unique_ptr<TLayoutTemplateDynamic> t;
    if (info.Kind == kCard)
        t = std::make_unique<TLayoutTemplateSemioCard>();
    else
        t = std::make_unique<TLayoutTemplateDynamic>();
    t->SetGuid(QString::fromLatin1(info.Guid));
    // The table only marks its names for translation with N_. The lookup happens here, so a name
    // is in the language active when the template is built.
    t->SetDisplayName(_(info.DisplayName));
    t->SetOriginal(true);
    t->SetUnits(tuMM);
    t->SetPaperType(info.PaperType);
    t->SetOrientation(info.Orientation);
    t->SetMargeX(10);
    t->SetMargeY(10);
    t->SetSemioNamesInSymbolSpace(false);
    t->SetIgnoreBorder(false);
    t->SetTitleText(MakeStringTextInfo(1, 1, 3, taCenter, 0));
    t->SetCopyrightText(MakeStringTextInfo(1, 118, 2, taLeftJustify, 0));
    return t;
}

// The sheet settings the 2x2 template brings: names below the symbols in 30-point Arial,
// cutting edges, symbols 95 mm wide, 60 mm between rows and 22 mm between columns.
QStringList TwoByTwoSheetValues()
{
    TSemioSheetLayoutCalcOptions options;
    options.SetSemioAlignments({ paAlignHorizontal, paAlignVertical, paSemioSizeCustom });
    // Lengths count 0.2 mm, five to the millimetre: 475 / 5 = 95 mm, 300 / 5 = 60 mm and 110 / 5 =
    // 22 mm.
    options.SetSemioSizeCustom(475);
    options.SetFixedSpacingVertical(300);
    options.SetFixedSpacingHorizontal(110);
    options.SetColumnAlignment(taLeftJustify);
    return { QStringLiteral("PrintSemioNames=1"), QStringLiteral("ColumnCount=2"),
        QStringLiteral("RowCount=2"), QStringLiteral("PrintSemioNameFont=Arial,0,-16777208,30,0"),
        QStringLiteral("PrintCuttingEdges=-1"),
        QStringLiteral("LayoutCalcOptions=") + options.AsString() };
}

} // namespace

void FillDynamicLayoutTemplates(TLayoutTemplates& fixedList, TLayoutTemplates& dynamicList)
{
    const TDynamicTemplate templates[] = {
        { "A112F25F-68B2-4206-9DBC-6111BC7E64DA", N_("A4 Portrait Dynamic"), kDynamic, PaperTypeA4,
            poPortrait, false },
        { "AC9291F5-43DF-4467-BE72-25C670859FA7", N_("A4 Landscape Dynamic"), kDynamic, PaperTypeA4,
            poLandscape, false },
        { "918ED410-7A49-4DD2-8C3E-740C33F0F936", N_("Letter Portrait Dynamic"), kDynamic,
            PaperTypeLetter, poPortrait, false },
        { "0323EE61-F8DB-4B24-B946-A027A40BB3A9", N_("Letter Landscape Dynamic"), kDynamic,
            PaperTypeLetter, poLandscape, false },
        { "CAF6C9D2-150D-48CD-89B6-AC9B7BE060C4", N_("A4 Portrait 2x2 with names"), kDynamic,
            PaperTypeA4, poPortrait, true },
        { "39259D4C-7A25-4FF0-B3EA-212C46DB8C4E", N_("A4 Semiocard"), kCard, PaperTypeA4,
            poPortrait, false },
        { "5C99FCE4-BF71-433B-82E3-FF0F86797D4E", N_("Letter Semiocard"), kCard, PaperTypeLetter,
            poPortrait, false },
    };
    // Add gives back a template whose GUID is already listed, and dropping that result destroys
    // it, so the entry listed first stays.
    for (const TDynamicTemplate& info : templates) {
        auto t = Build(info);
        if (info.FixedList) {
            t->SetChangeLayoutVisible(false);
            t->SetColumnChangeVisible(false);
            t->DefaultSheetValues() = TwoByTwoSheetValues();
            (void)fixedList.Add(std::move(t));
        } else
            (void)dynamicList.Add(std::move(t));
    }
}
