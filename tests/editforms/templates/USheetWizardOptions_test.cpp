/*
 * Checks how the choices of the sheet wizard become sheet properties and are read back from them.
 * Layout, paper and orientation map to a template id, a form is filled from one sheet and written
 * to another, and example items and borders are put on a sheet. The template lists and the
 * services are global, so the fixture resets them around each test.
 */
#include "source/editforms/templates/USheetWizardOptions.h"

#include "source/db/USettingsUser.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/layout/ULayoutTemplates.h"
#include "source/symbols/USemioItemColorize.h"
#include "tests/sheets/SheetTestSupport.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace Qt::Literals::StringLiterals;

namespace {

class SheetWizardOptionsTest : public ::testing::Test
{
protected:
    void SetUp() override { sheettest::ResetServices(); }
    void TearDown() override
    {
        // Frees the lists reached through GetLayoutTemplates and GetDynamicLayoutTemplates, so
        // that the next test does not inherit them.
        FreeLayoutTemplateLists();
        sheettest::ResetServices();
    }
};

} // namespace

TEST_F(SheetWizardOptionsTest, EveryLayoutChoiceWritesItsTemplateId)
{
    struct TCase
    {
        TSheetWizardLayout Layout;
        TSheetWizardPaper Paper;
        TPrinterOrientation Orientation;
        QString Expected;
    };
    // Every case passes this id, but it may come back for slSelection alone, which shows that the
    // other layouts ignore the template chosen in the list.
    const QString chosen = u"68CB6095-E4C7-449C-88BA-51BF1B02FE05"_s;
    // slNone with Letter landscape expects the same id as slFlex with that paper and orientation,
    // so a form without a layout still gets a usable template.
    const TCase cases[] = {
        { slDefault, spLetter, poLandscape, u"default"_s },
        { slFlex, spA4, poPortrait, u"A112F25F-68B2-4206-9DBC-6111BC7E64DA"_s },
        { slFlex, spA4, poLandscape, u"AC9291F5-43DF-4467-BE72-25C670859FA7"_s },
        { slFlex, spLetter, poPortrait, u"918ED410-7A49-4DD2-8C3E-740C33F0F936"_s },
        { slFlex, spLetter, poLandscape, u"0323EE61-F8DB-4B24-B946-A027A40BB3A9"_s },
        { slSemioCard, spA4, poLandscape, u"39259D4C-7A25-4FF0-B3EA-212C46DB8C4E"_s },
        { slSemioCard, spLetter, poPortrait, u"5C99FCE4-BF71-433B-82E3-FF0F86797D4E"_s },
        { slSelection, spA4, poPortrait, chosen },
        { slNone, spLetter, poLandscape, u"0323EE61-F8DB-4B24-B946-A027A40BB3A9"_s },
    };
    for (const TCase& c : cases)
        EXPECT_EQ(WizardLayoutTemplateId(c.Layout, c.Paper, c.Orientation, chosen), c.Expected)
            << int(c.Layout) << ' ' << int(c.Paper) << ' ' << int(c.Orientation);
    EXPECT_EQ(WizardLayoutTemplateId(slSelection, spA4, poPortrait, QString()), QString())
        << "the list choice without a template writes an empty id";
}

TEST_F(SheetWizardOptionsTest, SheetToFormReadsTheLayoutBackFromTheTemplateId)
{
    struct TCase
    {
        QString Id;
        TPrinterOrientation SheetOrientation;
        TSheetWizardLayout Layout;
        TSheetWizardPaper Paper;
        TPrinterOrientation Orientation;
    };
    // A known id decides paper and orientation: the Letter landscape id wins over a portrait
    // sheet, and is matched in lower case too. An empty, default or unknown id says nothing about
    // either, so the paper is A4 and the orientation is the sheet's own.
    const TCase cases[] = {
        { QString(), poLandscape, slDefault, spA4, poLandscape },
        { u"default"_s, poPortrait, slDefault, spA4, poPortrait },
        { u"0323ee61-f8db-4b24-b946-a027a40bb3a9"_s, poPortrait, slFlex, spLetter, poLandscape },
        { u"AC9291F5-43DF-4467-BE72-25C670859FA7"_s, poPortrait, slFlex, spA4, poLandscape },
        { u"5C99FCE4-BF71-433B-82E3-FF0F86797D4E"_s, poLandscape, slSemioCard, spLetter,
            poPortrait },
        { u"00000000-0000-4000-8000-00000000ABCD"_s, poLandscape, slNone, spA4, poLandscape },
    };
    for (const TCase& c : cases) {
        TSemioSheet sheet;
        sheet.SetLayoutTemplate(c.Id);
        sheet.SetOrientation(c.SheetOrientation);
        TSheetWizardForm form;
        form.SheetToForm(sheet);
        EXPECT_EQ(form.Layout, c.Layout) << c.Id.toStdString();
        EXPECT_EQ(form.Paper, c.Paper) << c.Id.toStdString();
        EXPECT_EQ(form.Orientation, c.Orientation) << c.Id.toStdString();
    }

    // A template of the fixed list selects the list choice and remembers the template.
    const TLayoutTemplate& listed = GetLayoutTemplates().GetTemplate(0);
    TSemioSheet sheet;
    sheet.SetLayoutTemplate(listed.Guid());
    TSheetWizardForm form;
    form.SheetToForm(sheet);
    EXPECT_EQ(form.Layout, slSelection);
    EXPECT_EQ(form.SelectedLayoutId, listed.Guid());
    EXPECT_EQ(LayoutTemplateDisplayName(listed.Guid()), listed.DisplayName());
    EXPECT_EQ(LayoutTemplateDisplayName(u"A112F25F-68B2-4206-9DBC-6111BC7E64DA"_s),
        u"A4 Portrait Dynamic"_s)
        << "the dynamic list is searched after the fixed one";
}

TEST_F(SheetWizardOptionsTest, FinishWritesTheFormAndTheCopysFontsAndOptions)
{
    // FormToSheet has two sources: the form gives the values set in its fields, copy gives the
    // title font and the card options. Both are written to caller.
    TSemioSheet caller;
    TSemioSheet copy;
    copy.Assign(caller);
    TFontData bigTitle = copy.PrintTitleFont();
    bigTitle.Size = 31;
    copy.SetPrintTitleFont(bigTitle);
    copy.SetSemioCardOptions(u"0\t75\t0\t0\tfa-circle-thin\t\t\t\t250"_s);

    TSheetWizardForm form;
    // SheetToForm has to run before the assignments, because it sets Layout, Paper and Orientation
    // itself and would overwrite them.
    form.SheetToForm(caller);
    form.Title = u"Morning"_s;
    form.PrintTitle = true;
    form.CustomCopyright = u"(c) us"_s;
    form.Layout = slDefault;
    form.Orientation = poLandscape;
    form.Columns = 4;
    form.Rows = 3;
    form.PrintSemioNames = pnAboveSymbol;
    // The values are colour, corner rounding, line style, width and on or off, in the order of the
    // border checks below.
    form.Border = { Color32FromRaw(0xFF112233), 8, psDash, 5, false };
    form.FormToSheet(caller, copy);

    EXPECT_EQ(caller.Title(), u"Morning"_s);
    EXPECT_TRUE(caller.PrintTitle());
    EXPECT_EQ(caller.GetCustomCopyright(), u"(c) us"_s);
    EXPECT_EQ(caller.LayoutTemplate(), u"default"_s);
    EXPECT_EQ(caller.GetOrientation(), poLandscape);
    EXPECT_EQ(caller.ColumnCount(), 4);
    EXPECT_EQ(caller.RowCount(), 3);
    EXPECT_EQ(caller.PrintSemioNames(), pnAboveSymbol);
    // Size 31 was set on copy only, so finding it on caller proves that the font was carried over.
    EXPECT_EQ(caller.PrintTitleFont().Size, 31);
    EXPECT_EQ(caller.SemioCardOptions(), copy.SemioCardOptions());
    EXPECT_EQ(caller.BorderColor32(), Color32FromRaw(0xFF112233));
    EXPECT_EQ(caller.BorderRound(), 8);
    EXPECT_EQ(caller.BorderStyle(), psDash);
    EXPECT_EQ(caller.BorderWidth(), 5);
    EXPECT_FALSE(caller.BorderOnOff());

    // The card choice on Letter keeps the sheet's orientation and writes the Letter card.
    form.Layout = slSemioCard;
    form.Paper = spLetter;
    form.Orientation = poPortrait;
    // caller is still landscape from the first write while the form now says portrait, so the
    // orientation check below can tell a kept value from a written one.
    form.FormToSheet(caller, copy);
    EXPECT_EQ(caller.LayoutTemplate(), u"5C99FCE4-BF71-433B-82E3-FF0F86797D4E"_s);
    EXPECT_EQ(caller.GetOrientation(), poLandscape);
}

TEST_F(SheetWizardOptionsTest, ExampleItemsFillAnEmptySheetAndShrinkFromTheEnd)
{
    TSemioSheet sheet;
    sheet.SetColumnCount(3);
    sheet.SetRowCount(5);
    const TSheetWizardBorder border { Color32FromRaw(0xFF00FF00), 16, psDot, 4, true };
    // With slDefault the grid of the sheet itself counts: 3 columns by 5 rows give 15 items.
    const int count = WizardExampleSemioCount(slDefault, sheet);
    ASSERT_EQ(count, 15);
    SetExampleSemioCount(sheet, count, &border);
    ASSERT_EQ(sheet.SemioSheetItemCount(), 15);
    for (int i = 0; i < 15; ++i) {
        const auto item = sheet.GetSemioSheetItem(i);
        EXPECT_EQ(item->nr, -3);
        // Item names and texts are numbered from 1, so the item at index 0 is Example Semio 1.
        EXPECT_EQ(item->Name, u"Example Semio %1"_s.arg(i + 1));
        const QString text = item->GetExtraInfo();
        EXPECT_EQ(TSemioSheetItem::SemioTextGetText(text), u"\r\rSemio %1"_s.arg(i + 1));
        EXPECT_EQ(TSemioSheetItem::SemioTextGetBackground(text), pcYellow);
        EXPECT_EQ(TSemioSheetItem::SemioTextGetAlignment(text), taCenter);
        // These start values differ from the border passed in, so a SemioGetBorderInfo that left
        // one of them untouched would fail the checks.
        int width = 0, round = 0;
        TSemioItemBorderStyle style = psSolid;
        TColor32 color {};
        TSemioSheetItem::SemioGetBorderInfo(text, item->ExtraInfoEx(), width, round, style, color);
        EXPECT_EQ(width, 4);
        EXPECT_EQ(round, 16);
        EXPECT_EQ(style, psDot);
        EXPECT_EQ(color, Color32FromRaw(0xFF00FF00));
    }
    // Going from 15 to 4 keeps the items at index 0 to 3, so the last one left must still carry
    // number 4. The border argument may be left out.
    SetExampleSemioCount(sheet, 4);
    ASSERT_EQ(sheet.SemioSheetItemCount(), 4);
    EXPECT_EQ(sheet.GetSemioSheetItem(3)->Name, u"Example Semio 4"_s);

    // The card choice counts the card template's places, not the sheet's grid.
    sheet.SetLayoutTemplate(LayoutIdA4Semiocard);
    const TLayoutTemplate* card = GetDynamicLayoutTemplates().Find(LayoutIdA4Semiocard);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(WizardExampleSemioCount(slSemioCard, sheet), card->Columns() * card->Rows());
}

TEST_F(SheetWizardOptionsTest, BordersReachEveryItemAndTheUsersDefaults)
{
    TSemioSheet sheet;
    // The items are made without a border argument, so the values read back below must come from
    // SetBorderOfItems.
    SetExampleSemioCount(sheet, 3);
    const TSheetWizardBorder border { Color32FromRaw(0xFF0000FF), 32, psDashDot, 7, false };
    SetBorderOfItems(sheet, border);
    for (int i = 0; i < 3; ++i) {
        const auto item = sheet.GetSemioSheetItem(i);
        int width = 0, round = 0;
        TSemioItemBorderStyle style = psSolid;
        TColor32 color {};
        TSemioSheetItem::SemioGetBorderInfo(
            item->GetExtraInfo(), item->ExtraInfoEx(), width, round, style, color);
        EXPECT_EQ(std::tie(width, round, style), std::make_tuple(7, 32, psDashDot));
        EXPECT_EQ(color, Color32FromRaw(0xFF0000FF));
        // The expected value is not written out: the lambda switches the border off in a copy of
        // SemioCodeDefault and reads it back. That keeps the test independent of how the off state
        // is coded in the text.
        EXPECT_EQ(TSemioSheetItem::SemioTextGetBorder(item->GetExtraInfo()),
            TSemioSheetItem::SemioTextGetBorder([] {
                QString off = SemioCodeDefault;
                TSemioSheetItem::SemioTextSetBorder(off, false);
                return off;
            }()));
        EXPECT_EQ(
            TSemioSheetItem::SemioTextGetText(item->GetExtraInfo()), u"\r\rSemio %1"_s.arg(i + 1))
            << "the rest of the item stays";
    }

    TSheetWizardForm form;
    form.Border = border;
    // SetBorderOfItems was given the border for the items; this call puts it on the sheet itself
    // before the sheet goes to StoreBorderAsUserDefault. Passing the same sheet as target and as
    // copy lets it keep its own fonts and card options.
    form.FormToSheet(sheet, sheet);
    TSettingsUser settings;
    StoreBorderAsUserDefault(sheet, settings);
    EXPECT_EQ(settings.GetBorderColor32(), Color32FromRaw(0xFF0000FF));
    EXPECT_EQ(settings.GetBorderRound(), 32);
    EXPECT_EQ(settings.GetBorderStyle(), psDashDot);
    EXPECT_EQ(settings.GetBorderWidth(), 7);
    EXPECT_FALSE(settings.GetBorderOnOff());
}

TEST_F(SheetWizardOptionsTest, TheExampleSheetIsOneByOneWithASquareBorder)
{
    const auto sheet = CreateExampleSemioSheet();
    EXPECT_EQ(sheet->Title(), u"Example Semio Sheet Title"_s);
    EXPECT_EQ(sheet->ColumnCount(), 1);
    EXPECT_EQ(sheet->RowCount(), 1);
    EXPECT_EQ(sheet->BorderRound(), 0);
    EXPECT_EQ(sheet->BorderStyle(), psSolid);
    EXPECT_EQ(sheet->PrintSemioTextFont().Name, u"Arial"_s);
    EXPECT_EQ(sheet->PrintSemioTextFont().Size, 20);
    // The sheet has one place but no item yet; filling it is a separate step, done with
    // SetExampleSemioCount in the tests above.
    EXPECT_EQ(sheet->SemioSheetItemCount(), 0);
}
