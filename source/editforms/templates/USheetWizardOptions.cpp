/*
 * Carries the sheet wizard's choices between a TSemioSheet and the form, and prepares the sheet
 * that shows them as an example. SheetToForm works out from the sheet's layout id which kind of
 * layout, paper and orientation it stands for, and FormToSheet turns these back into an id through
 * WizardLayoutTemplateId. Both directions use the one table in FixedSizeLayouts, so an id found
 * there comes back as the same layout. The remaining functions fill the example sheet with
 * numbered items and pass border settings on to items or to the user's settings.
 */
#include "source/editforms/templates/USheetWizardOptions.h"

#include "source/db/USettingsUser.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/layout/ULayoutTemplates.h"
#include "source/symbols/USemioItemColorize.h"
#include "source/foundation/UDelphi.h"
#include "platform/i18n/Gettext.h"

#include <array>

namespace {

struct TFixedSizeLayout
{
    const QString* Id;
    TSheetWizardPaper Paper;
    TPrinterOrientation Orientation;
};

// An entry added here is at once recognised by SheetToForm and offered by WizardLayoutTemplateId;
// each pair of paper and orientation should occur once, since the first match wins.
const std::array<TFixedSizeLayout, 4>& FixedSizeLayouts()
{
    static const std::array<TFixedSizeLayout, 4> table { {
        { &LayoutIdA4PortraitDynamic, spA4, poPortrait },
        { &LayoutIdA4LandscapeDynamic, spA4, poLandscape },
        { &LayoutIdLetterPortraitDynamic, spLetter, poPortrait },
        { &LayoutIdLetterLandscapeDynamic, spLetter, poLandscape },
    } };
    return table;
}

bool SameId(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Fonts are compared by their text form, and the setter is not called when they are equal, so an
// unchanged font leaves dest untouched.
void CopyFontWhenChanged(const TFontData& from, const TFontData& current,
    void (TSemioSheet::*setter)(const TFontData&), TSemioSheet& dest)
{
    if (FontToString(from) != FontToString(current))
        (dest.*setter)(from);
}

} // namespace

// Only slFlex and slNone use both paper and orientation. A card layout looks at the paper alone,
// and slDefault and slSelection at neither.
QString WizardLayoutTemplateId(TSheetWizardLayout layout, TSheetWizardPaper paper,
    TPrinterOrientation orientation, const QString& selectedLayoutId)
{
    switch (layout) {
    case slDefault:
        return LayoutIdDefault;
    case slSemioCard:
        return paper == spLetter ? LayoutIdLetterSemiocard : LayoutIdA4Semiocard;
    case slSelection:
        return selectedLayoutId;
    case slFlex:
    case slNone:
        break;
    }
    for (const TFixedSizeLayout& f : FixedSizeLayouts())
        if (f.Paper == paper && f.Orientation == orientation)
            return *f.Id;
    // Reached when the table has no entry for the paper and orientation.
    return LayoutIdA4PortraitDynamic;
}

// An empty or unknown id gives an empty name, so callers need no test of their own.
QString LayoutTemplateDisplayName(const QString& id)
{
    if (id.isEmpty())
        return QString();
    const TLayoutTemplate* t = FindLayoutTemplate(id);
    return t ? t->DisplayName() : QString();
}

void TSheetWizardForm::SheetToForm(TSemioSheet& sheet)
{
    Title = sheet.Title();
    PrintTitle = sheet.PrintTitle();
    PrintTitleAllPages = sheet.PrintTitleAllPages();
    CustomCopyright = sheet.GetCustomCopyright();
    Rows = sheet.RowCount();
    Columns = sheet.ColumnCount();
    PrintSemioNames = sheet.PrintSemioNames();
    Border = { sheet.BorderColor32(), sheet.BorderRound(), sheet.BorderStyle(), sheet.BorderWidth(),
        sheet.BorderOnOff() };

    const QString id = sheet.LayoutTemplate();
    // A provisional answer: slNone stays only if none of the tests below recognises the id.
    Layout = (id.isEmpty() || id == LayoutIdDefault) ? slDefault : slNone;
    // The fixed and card ids are tested before the template lists, so that an id which is also
    // found in a list still counts as slFlex or slSemioCard and sets paper and orientation.
    for (const TFixedSizeLayout& f : FixedSizeLayouts()) {
        if (SameId(id, *f.Id)) {
            Layout = slFlex;
            Paper = f.Paper;
            Orientation = f.Orientation;
            return;
        }
    }
    if (SameId(id, LayoutIdA4Semiocard) || SameId(id, LayoutIdLetterSemiocard)) {
        Layout = slSemioCard;
        Paper = SameId(id, LayoutIdLetterSemiocard) ? spLetter : spA4;
        Orientation = poPortrait;
        return;
    }
    if (!id.isEmpty() && id != LayoutIdDefault
        && (GetLayoutTemplates().Find(id) || GetDynamicLayoutTemplates().Find(id))) {
        // Paper and Orientation keep the values the form already had, since a selected template is
        // identified by its id alone.
        Layout = slSelection;
        SelectedLayoutId = id;
        return;
    }
    // Reached for the default layout and for an id that was not recognised. Such an unknown id is
    // not kept: with slNone, FormToSheet writes the A4 layout of the sheet's orientation in its
    // place.
    Paper = spA4;
    Orientation = sheet.GetOrientation() == poLandscape ? poLandscape : poPortrait;
}

// The form supplies the plain fields, and copy supplies what the form has no field for: the two
// fonts, the calculation options and the card options. Both arguments may be the same sheet; those
// parts are then already in place and are skipped.
void TSheetWizardForm::FormToSheet(TSemioSheet& dest, TSemioSheet& copy) const
{
    dest.SetTitle(Title);
    dest.SetPrintTitle(PrintTitle);
    dest.SetPrintTitleAllPages(PrintTitleAllPages);
    if (&dest != &copy)
        CopyFontWhenChanged(
            copy.PrintTitleFont(), dest.PrintTitleFont(), &TSemioSheet::SetPrintTitleFont, dest);
    dest.SetCustomCopyright(CustomCopyright);
    dest.SetLayoutTemplate(WizardLayoutTemplateId(Layout, Paper, Orientation, SelectedLayoutId));
    // The default layout's id says nothing about orientation, so it is stored on the sheet itself;
    // for other layouts the sheet's own orientation is left as it was.
    if (Layout == slDefault)
        dest.SetOrientation(Orientation);
    dest.SetRowCount(Rows);
    dest.SetColumnCount(Columns);
    if (&dest != &copy) {
        dest.SetLayoutCalcOptions(copy.LayoutCalcOptions());
        dest.SetSemioCardOptions(copy.SemioCardOptions());
    }
    dest.SetPrintSemioNames(PrintSemioNames);
    if (&dest != &copy)
        CopyFontWhenChanged(copy.PrintSemioNameFont(), dest.PrintSemioNameFont(),
            &TSemioSheet::SetPrintSemioNameFont, dest);
    dest.SetBorderColor32(Border.Color32);
    dest.SetBorderRound(Border.Round);
    dest.SetBorderStyle(Border.Style);
    dest.SetBorderWidth(Border.Width);
    dest.SetBorderOnOff(Border.OnOff);
}

// Items are removed from the end and added with the next number, so existing ones stay: going from
// 2 to 4 adds numbers 3 and 4. A negative count empties the sheet. Without a border the new items
// keep that of SemioCodeDefault.
void SetExampleSemioCount(TSemioSheet& sheet, int count, const TSheetWizardBorder* border)
{
    count = std::max(count, 0);
    while (sheet.SemioSheetItemCount() > count)
        sheet.DeleteSemio(sheet.SemioSheetItemCount() - 1);
    while (sheet.SemioSheetItemCount() < count) {
        const int number = sheet.SemioSheetItemCount() + 1;
        QString text = SemioCodeDefault;
        QString textEx;
        if (border) {
            TSemioSheetItem::SemioTextSetBorder(text, border->OnOff);
            TSemioSheetItem::SemioSetBorderInfo(
                text, textEx, border->Width, border->Round, border->Style, border->Color32);
        }
        TSemioSheetItem::SemioTextSetText(
            text, QStringLiteral("\r\r") + Delphi::Format(_("Semio %d"), { number }));
        TSemioSheetItem::SemioTextSetAlignment(text, taCenter);
        TSemioSheetItem::SemioTextSetBackground(text, pcYellow);
        // Kept to see whether AddSemio really added an item; if it did not, the loop condition
        // would stay true forever.
        const int before = sheet.SemioSheetItemCount();
        sheet.AddSemio(
            -3, Delphi::Format(_("Example Semio %d"), { number }), text, textEx, true, false);
        if (sheet.SemioSheetItemCount() == before)
            break; // the sheet does not take items (an editor holds them)
    }
}

// A template that is found decides the count by its own grid, so 3 columns and 4 rows give 12. For
// other layouts, or when the id is not found, the grid of the sheet counts.
int WizardExampleSemioCount(TSheetWizardLayout layout, TSemioSheet& copy)
{
    const QString id = copy.LayoutTemplate();
    TLayoutTemplate* t = nullptr;
    if (layout == slSelection) {
        t = GetLayoutTemplates().Find(id);
        if (!t)
            t = GetDynamicLayoutTemplates().Find(id);
    } else if (layout == slSemioCard) {
        // Card layouts are looked up in the dynamic list only.
        t = GetDynamicLayoutTemplates().Find(id);
    }
    if (t)
        return t->Columns() * t->Rows();
    return copy.ColumnCount() * copy.RowCount();
}

// The sheet comes without example items; SetExampleSemioCount adds them. The caller owns it.
std::unique_ptr<TSemioSheet> CreateExampleSemioSheet()
{
    auto sheet = std::make_unique<TSemioSheet>();
    sheet->SetTitle(_("Example Semio Sheet Title"));
    sheet->SetColumnCount(1);
    sheet->SetRowCount(1);
    sheet->SetBorderRound(0);
    sheet->SetBorderStyle(psSolid);
    TFontData font;
    font.Name = QStringLiteral("Arial");
    font.Size = 20;
    font.Color = 0;
    font.Style = 0;
    sheet->SetPrintSemioTextFont(font);
    return sheet;
}

void SetBorderOfItems(TSemioSheet& sheet, const TSheetWizardBorder& border)
{
    for (int i = 0; i < sheet.SemioSheetItemCount(); ++i) {
        const std::unique_ptr<TSemioSheetItem> item = sheet.GetSemioSheetItem(i);
        QString text = item->GetExtraInfo();
        QString textEx = item->ExtraInfoEx();
        TSemioSheetItem::SemioTextSetBorder(text, border.OnOff);
        // Border data is spread over both texts, so both must be read before this call and stored
        // after it.
        TSemioSheetItem::SemioSetBorderInfo(
            text, textEx, border.Width, border.Round, border.Style, border.Color32);
        item->SetExtraInfo(text);
        item->SetExtraInfoEx(textEx);
        // The loop works on an item it owns, so the change has to be handed back to the sheet at
        // the same index.
        sheet.SetSemioSheetItem(i, *item);
    }
}

// Reads the border from the sheet, not from the form, so edits in the form count only after
// FormToSheet has written them.
void StoreBorderAsUserDefault(TSemioSheet& sheet, TSettingsUser& settings)
{
    settings.SetBorderColor32(sheet.BorderColor32());
    settings.SetBorderRound(sheet.BorderRound());
    settings.SetBorderStyle(sheet.BorderStyle());
    settings.SetBorderWidth(sheet.BorderWidth());
    settings.SetBorderOnOff(sheet.BorderOnOff());
}
