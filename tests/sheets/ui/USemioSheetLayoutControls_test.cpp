// The editor's layout-template and fill-order controls, and the Change Layout dialog: opening
// never writes the sheet, choices are one undo step each, unit conversions both ways.

#include "source/sheets/ui/USemioSheetLayoutControls.h"

#include "source/sheets/layout/ULayoutTemplates.h"
#include "source/sheets/ui/UfrmSemioSheet.h"
#include "source/sheets/ui/UfrmSemioSheetLayout.h"
#include "source/db/USettingsDBUser.h"
#include "source/db/USettingsUser.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "tests/sheets/SheetTestSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

using sheettest::TextOf;

// The tests below rely on what each template allows: the first fixes a grid of 2 by 2, the second
// leaves its layout open to the Change Layout dialog, and the third lays out cards through the
// separate card dialog.
const QString TwoByTwo = u"CAF6C9D2-150D-48CD-89B6-AC9B7BE060C4"_s;
const QString A4Portrait = u"A112F25F-68B2-4206-9DBC-6111BC7E64DA"_s;
const QString A4Card = u"39259D4C-7A25-4FF0-B3EA-212C46DB8C4E"_s;

// Each test works on one sheet, FSheet, and the editor opened on it, FForm. The form refers to the
// sheet, so TearDown deletes it while the sheet member still exists.
class SemioSheetLayoutControlsTest : public ::testing::Test
{
protected:
    // The editor is installed after both resets, so nothing it sets up is wiped again.
    void SetUp() override
    {
        sheettest::ResetServices();
        SemioSheetEditorServices() = TSemioSheetEditorServices();
        auto user = std::make_unique<TSettingsUser>();
        // The settings instance takes ownership in the next step; FUser only borrows the object
        // and must not be used once TearDown has replaced the instance with null.
        FUser = user.get();
        SetSettingsUserInstance(std::move(user));
        InstallSemioSheetEditor();
    }
    void TearDown() override
    {
        // A test that deletes its form earlier sets FForm to null, which makes this delete do
        // nothing.
        delete FForm;
        sheettest::ResetServices();
        SemioSheetEditorServices() = TSemioSheetEditorServices();
        SetSettingsUserInstance(nullptr);
    }
    // Adds semios numbered from 1 with the texts a, b, c and so on, then opens the editor. Open(3)
    // gives semios 1 to 3. Items are added to what FSheet already holds, so a second call in the
    // same test makes the sheet longer instead of starting afresh.
    TfrmSemioSheet& Open(int items, int columns = 5)
    {
        FSheet.SetColumnCount(columns);
        for (int i = 0; i < items; ++i)
            FSheet.AddSemio(
                i + 1, QString(QChar(u'a' + i)), SemioCodeDefault, QString(), true, false);
        FSheet.ShowForm();
        // Controls() and Shown() both go through FForm, so they can be used only after this point.
        FForm = dynamic_cast<TfrmSemioSheet*>(FSheet.Editor());
        EXPECT_NE(FForm, nullptr);
        return *FForm;
    }
    TSemioSheetLayoutControls& Controls() { return FForm->LayoutControls(); }
    // Asks whether the widget would be visible if the form were, so the answer does not depend on
    // the window really being on screen. The name must be that of an existing child, because the
    // search result is used directly.
    bool Shown(const char* name)
    {
        return FForm->findChild<QWidget*>(QString::fromLatin1(name))->isVisibleTo(FForm);
    }

    TSemioSheet FSheet;
    TfrmSemioSheet* FForm = nullptr;
    TSettingsUser* FUser = nullptr;
};

TEST_F(SemioSheetLayoutControlsTest, OpeningNeverWritesTheSheet)
{
    // The two ids cover both temptations to write on opening: an unknown id could be replaced by a
    // known one, and a known template could apply its defaults.
    for (const QString& id : { u"00000000-1111-2222-3333-444444444444"_s, TwoByTwo }) {
        SCOPED_TRACE(id.toStdString());
        TSemioSheet sheet;
        // Five columns contradict the 2x2 template, so defaults applied on opening would show up
        // as a column count of 2.
        sheet.SetColumnCount(5);
        sheet.AddSemio(1, u"a"_s, SemioCodeDefault, QString(), true, false);
        sheet.SetLayoutTemplate(id);
        const QStringList before = TextOf(sheet);
        sheet.ShowForm();
        FForm = dynamic_cast<TfrmSemioSheet*>(sheet.Editor());
        ASSERT_NE(FForm, nullptr);
        EXPECT_EQ(TextOf(sheet), before);
        EXPECT_EQ(sheet.LayoutTemplate(), id);
        EXPECT_EQ(sheet.ColumnCount(), 5);
        // The sheet is local to this pass and ends with it, so its form has to go first. The null
        // keeps TearDown from deleting the form a second time.
        delete FForm;
        FForm = nullptr;
    }
    // Confirms that the made-up id really is unknown; otherwise the first pass would test the same
    // case as the second.
    EXPECT_EQ(ResolveLayoutTemplate(u"00000000-1111-2222-3333-444444444444"_s).Known, false);
}

TEST_F(SemioSheetLayoutControlsTest, AnUnknownTemplateShowsAsUnknownUntilTheUserPicksOne)
{
    FSheet.SetLayoutTemplate(u"00000000-1111-2222-3333-444444444444"_s);
    Open(3);
    EXPECT_FALSE(Controls().LayoutTemplateKnown());
    // Counted after opening, so the difference checked below comes from the choice alone.
    const int steps = FForm->History().List().Count();
    Controls().ChooseLayoutTemplate(u"default"_s);
    EXPECT_TRUE(Controls().LayoutTemplateKnown());
    EXPECT_EQ(FSheet.LayoutTemplate(), u"default"_s);
    EXPECT_EQ(FForm->History().List().Count(), steps + 1);
}

TEST_F(SemioSheetLayoutControlsTest, PickingATemplateAppliesItsDefaultsAsOneUndoStep)
{
    Open(3);
    const QStringList before = TextOf(FSheet);
    // The sheet starts with 5 columns, so the 2 columns and 2 rows checked next can only come from
    // the template.
    Controls().ChooseLayoutTemplate(TwoByTwo);
    EXPECT_EQ(FSheet.LayoutTemplate(), TwoByTwo);
    EXPECT_EQ(FSheet.ColumnCount(), 2);
    EXPECT_EQ(FSheet.RowCount(), 2);
    EXPECT_FALSE(FSheet.LayoutCalcOptions().isEmpty());
    // The 2x2 template decides its layout: no column or alignment controls.
    for (const char* name : { "btnColumnAdd", "cmbColumnCount", "cbxPrintCuttingEdges",
             "btnChangeLayout", "pnlInsertAction" })
        EXPECT_FALSE(Shown(name)) << name;
    const QStringList after = TextOf(FSheet);
    // A single undo has to bring back the whole earlier text. If template, column count, row count
    // and layout options were separate steps, some of them would still differ here.
    FForm->Undo();
    EXPECT_EQ(TextOf(FSheet), before);
    FForm->Redo();
    EXPECT_EQ(TextOf(FSheet), after);
}

TEST_F(SemioSheetLayoutControlsTest, DynamicTemplatesOfferChangeLayoutAndCardsNoCuttingEdges)
{
    Open(3);
    // The three choices are made in one open editor, which shows that the controls are updated on
    // each change and not just on opening: cmbAlignment goes away here and is back after the last
    // choice.
    Controls().ChooseLayoutTemplate(A4Portrait);
    EXPECT_TRUE(Shown("btnChangeLayout"));
    EXPECT_TRUE(Shown("cbxPrintCuttingEdges"));
    EXPECT_FALSE(Shown("cmbAlignment"));
    Controls().ChooseLayoutTemplate(A4Card);
    EXPECT_FALSE(Shown("cbxPrintCuttingEdges"));
    EXPECT_FALSE(Shown("cbxCenterOnRow"));
    Controls().ChooseLayoutTemplate(u"default"_s);
    EXPECT_FALSE(Shown("btnChangeLayout"));
    EXPECT_TRUE(Shown("cmbAlignment"));
}

TEST_F(SemioSheetLayoutControlsTest, FillOrderIsStoredByNameAsOneUndoStep)
{
    Open(2);
    const int steps = FForm->History().List().Count();
    Controls().ChooseFillOrder(u"iaFillRightBottom"_s);
    EXPECT_EQ(FSheet.LayoutTemplateFillOrder(), iaFillRightBottom);
    EXPECT_EQ(Controls().InsertActionId(), u"iaFillRightBottom"_s);
    EXPECT_EQ(FForm->History().List().Count(), steps + 1);
    // Overwriting is an insert action but not a fill order, so the sheet keeps the order it had.
    // It adds no undo step either: the one undo below goes straight back to iaFillTopLeft.
    Controls().ChooseFillOrder(u"iaOverwrite"_s);
    EXPECT_EQ(FSheet.LayoutTemplateFillOrder(), iaFillRightBottom);
    FForm->Undo();
    EXPECT_EQ(FSheet.LayoutTemplateFillOrder(), iaFillTopLeft);
}

// ---- the Change Layout dialog ---------------------------------------------------------------

QString Options(int custom, int vertical, int horizontal, TSemioAlignments alignments)
{
    // Lengths are in layout units of a fifth of a millimetre, so 127 is 25.4 mm or one inch. The
    // result is the text form that SetLayoutCalcOptions takes.
    TSemioSheetLayoutCalcOptions options;
    options.SetSemioSizeCustom(custom);
    options.SetFixedSpacingVertical(vertical);
    options.SetFixedSpacingHorizontal(horizontal);
    options.SetSemioAlignments(alignments);
    return options.AsString();
}

TEST_F(SemioSheetLayoutControlsTest, TheDialogConvertsMillimetresAndTenthsOfAnInchBothWays)
{
    struct Case
    {
        TUnits units;
        const char* shown; // 127 layout units
        const char* typed;
        int stored;
    };
    // The stored 127 units are 25.4 mm: shown as 10 tenths of an inch, or as 25 when rounded to
    // whole millimetres. On the way back, 20 tenths of an inch are 50.8 mm, or 254 units, and 10
    // mm are 10 x 5 = 50 units.
    const Case cases[] = {
        { mmLoEnglish, "10", "10", 127 },
        { mmLoEnglish, "10", "20", 254 },
        { mmLoMetric, "25", "10", 50 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Set before the dialog opens, so the text it shows and the text typed into it are both in
        // the unit of this case.
        FUser->SetUnits(c.units);
        FSheet.SetLayoutTemplate(A4Portrait);
        FSheet.SetLayoutCalcOptions(Options(
            635, 127, 127, { paAlignVertical, paFixedSpacingHorizontal, paSemioSizeCustom }));
        Open(3);
        QString shown;
        // Takes the place of the user: it reads the field before overwriting it, and its return
        // value is the dialog's result.
        const TScopedDialogRunner runner([&](QDialog& dialog) {
            dialog.show();
            auto* edit = dialog.findChild<QLineEdit*>(u"edtFixedSpacingHorizontal"_s);
            shown = edit->text();
            edit->setText(QString::fromLatin1(c.typed));
            dialog.hide();
            return int(QDialog::Accepted);
        });
        FForm->ChangeLayout();
        EXPECT_EQ(shown, QString::fromLatin1(c.shown));
        const TSemioSheetLayoutCalcOptions stored(FSheet.LayoutCalcOptions());
        EXPECT_EQ(stored.FixedSpacingHorizontal(), c.stored);
        // A size nobody edits must come back unchanged. Because 635 is a whole number in both
        // units, rounding cannot shift it.
        EXPECT_EQ(stored.SemioSizeCustom(), 635); // 127 mm, 50 tenths of an inch
        EXPECT_TRUE(stored.SemioAlignments().Contains(paFixedSpacingHorizontal));
        // Open puts a new form in FForm for the next case, so the form of this case is deleted
        // here and the pointer cleared for TearDown.
        delete FForm;
        FForm = nullptr;
        FSheet.SetLayoutCalcOptions(QString());
    }
}

TEST_F(SemioSheetLayoutControlsTest, AFirstLayoutEditStoresTheComputedLayoutEvenWhenCancelled)
{
    FSheet.SetLayoutTemplate(A4Portrait);
    // Three items in three columns fill exactly one row. There is no gap between rows to measure,
    // and the vertical spacing comes out as 5 units, or 1 mm.
    Open(3, 3);
    int dialogs = 0;
    const TScopedDialogRunner runner([&](QDialog&) {
        ++dialogs;
        // Although the dialog is refused, the computed layout has to be in the sheet afterwards.
        return int(QDialog::Rejected);
    });
    FForm->ChangeLayout();
    EXPECT_EQ(dialogs, 1);
    const TSemioSheetLayoutCalcOptions stored(FSheet.LayoutCalcOptions());
    EXPECT_FALSE(FSheet.LayoutCalcOptions().isEmpty());
    EXPECT_EQ(stored.FixedSpacingVertical(), 5); // one row only
    EXPECT_GT(stored.SemioSizeCustom(), 0);
}

TEST_F(SemioSheetLayoutControlsTest, SheetsWithoutADynamicTemplateGetNoDialog)
{
    int dialogs = 0;
    // The runner would accept, so a dialog opened by mistake would be counted and could also
    // change the result.
    const TScopedDialogRunner runner([&](QDialog&) {
        ++dialogs;
        return int(QDialog::Accepted);
    });
    for (const QString& id : { QString(), u"default"_s, TwoByTwo }) {
        FSheet.SetLayoutTemplate(id);
        EXPECT_FALSE(ChangeDynamicLayout(nullptr, FSheet));
    }
    EXPECT_EQ(dialogs, 0);
}

TEST_F(SemioSheetLayoutControlsTest, ACardSheetGetsTheCardDialogOnThePrintableArea)
{
    FSheet.SetLayoutTemplate(A4Card);
    FSheet.SetPrintSemioNames(pnBelowSymbol);
    Open(3);
    const QString before = FSheet.SemioCardOptions();
    // Without the card dialog installed the command does nothing.
    EXPECT_FALSE(ChangeDynamicLayout(nullptr, FSheet));

    struct Call
    {
        QString options;
        int width = 0;
        int height = 0;
        bool external = false;
    };
    std::vector<Call> calls;
    bool accept = false;
    // Stands in for the card dialog. It notes the options as received, then overwrites them even
    // when it is about to answer false, so the Cancel check below proves that the sheet takes the
    // text only on true. It holds references to locals of this test and must not be called after
    // it.
    SemioSheetEditorServices().EditSemioCardLayout
        = [&](QWidget*, QString& options, int width, int height, bool external) {
              calls.push_back({ options, width, height, external });
              options = u"10\t20\t30\t40\tfa-star\t\t\t\t150"_s;
              return accept;
          };
    const int steps = FForm->History().List().Count();
    FForm->ChangeLayout();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].options, before);
    EXPECT_TRUE(calls[0].external); // names print below the cards
    // A4 in card units (fifths of a millimetre), less the margins: well inside 1050 x 1485.
    EXPECT_GT(calls[0].width, 500);
    EXPECT_LT(calls[0].width, 1050);
    EXPECT_GT(calls[0].height, calls[0].width);
    EXPECT_LT(calls[0].height, 1485);
    EXPECT_EQ(FSheet.SemioCardOptions(), before) << "Cancel keeps the options";

    accept = true;
    FForm->ChangeLayout();
    EXPECT_EQ(FSheet.SemioCardOptions(), u"10\t20\t30\t40\tfa-star\t\t\t\t150"_s);
    EXPECT_GT(FForm->History().List().Count(), steps);
    FForm->Undo();
    EXPECT_EQ(FSheet.SemioCardOptions(), before);
}

// Three choices are completed independently: horizontal, vertical and size. What was edited wins,
// a choice left open is taken from the set before, and if that has none either, a default fills
// it.
TEST(LayoutAlignmentsTest, EachChoiceIsKeptFromTheSetBeforeEditing)
{
    struct Case
    {
        TSemioAlignments before;
        TSemioAlignments edited;
        TSemioAlignments expected;
    };
    // The first case has nothing to go on and gets alignment both ways with the upper-left size.
    // In the third, only the horizontal choice is missing from the edit, so the fixed spacing from
    // before stays. In the last, the edit aligns vertically, so the earlier fixed vertical spacing
    // is dropped and not kept beside it.
    const Case cases[] = {
        { {}, {}, { paAlignHorizontal, paAlignVertical, paSemioSizeUpperLeft } },
        { { paFixedSpacingHorizontal, paFixedSpacingVertical, paSemioSizeCustom }, {},
            { paFixedSpacingHorizontal, paFixedSpacingVertical, paSemioSizeCustom } },
        { { paFixedSpacingHorizontal }, { paAlignVertical, paSemioSizeUpperLeft },
            { paFixedSpacingHorizontal, paAlignVertical, paSemioSizeUpperLeft } },
        { { paFixedSpacingVertical }, { paAlignHorizontal, paAlignVertical, paSemioSizeCustom },
            { paAlignHorizontal, paAlignVertical, paSemioSizeCustom } },
    };
    for (const Case& c : cases)
        EXPECT_TRUE(CompleteLayoutAlignments(c.before, c.edited) == c.expected);
}

} // namespace
