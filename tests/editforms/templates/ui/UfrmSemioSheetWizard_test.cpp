/*
 * Exercises the sheet wizard from both sides: through ExecuteSemioSheetWizard, which runs it as a
 * dialog and reports whether the sheet was finished, and directly, with SheetToForm loading a
 * sheet, controls being set and FormToSheet writing the result. The wizard works on its own copy
 * of the sheet, which also feeds the preview, so the caller's sheet changes only on Finish or
 * FormToSheet. The previews are checked by counting yellow runs in the page image and by measuring
 * the recorded page marks. Settings, printer settings and the editor services are shared state
 * that several tests read or change.
 */
#include "source/editforms/templates/ui/UfrmSemioSheetWizard.h"

#include "source/sheets/USemioSheet.h"
#include "source/sheets/ui/UfrmSemioSheet.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "platform/print/ui/PrintPreview.h"
#include "tests/editforms/templates/ui/TemplateToolsTestSupport.h"
#include "tests/platform/print/PageMarkTools.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

using namespace Qt::Literals::StringLiterals;

namespace {

template <typename T> T* Child(QWidget& w, const char* name)
{
    T* child = w.findChild<T*>(QString::fromLatin1(name));
    // The expectation does not stop the test, but it reports the missing control by name before
    // the caller uses the null pointer.
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// Adds nothing to the base fixture; TEST_F needs a class of this name for the suite.
class SemioSheetWizardTest : public templatetest::TemplateToolsTest
{
};

} // namespace

TEST_F(SemioSheetWizardTest, FinishWritesTheChoicesAndTheUsersBorder)
{
    TSemioSheet sheet;
    int shown = 0;
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& d) {
        ++shown;
        auto& w = dynamic_cast<TfrmSemioSheetWizard&>(d);
        EXPECT_EQ(w.CurrentPage(), TfrmSemioSheetWizard::wpWelcome);
        Child<QLineEdit>(w, "edtTitle")->setText(u"Weekly plan"_s);
        // The search goes through the panel first, because the button's name, Yes, says nothing
        // about which question it answers.
        w.findChild<QWidget*>(u"pnlPrintTitle"_s)->findChild<QRadioButton*>(u"Yes"_s)->click();
        Child<QRadioButton>(w, "rbLayoutDefault")->click();
        Child<QSlider>(w, "tbColumns")->setValue(4);
        Child<QSlider>(w, "tbRows")->setValue(3);
        // The label beside the slider has to follow its value at once, before Finish.
        EXPECT_EQ(Child<QLabel>(w, "tbColumnsValue")->text(), u"4"_s);
        Child<QRadioButton>(w, "rbLandscape")->setChecked(true);
        Child<QCheckBox>(w, "chkBorder")->setChecked(false);
        Child<QCheckBox>(w, "chkShowWizard")->setChecked(false);
        Child<QPushButton>(w, "btnFinish")->click();
    }));
    // The first true marks a new sheet, for which the show-wizard setting decides whether the
    // dialog appears at all. The call further down with false ignores that setting.
    ASSERT_TRUE(ExecuteSemioSheetWizard(sheet, true));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(sheet.Title(), u"Weekly plan"_s);
    EXPECT_TRUE(sheet.PrintTitle());
    EXPECT_EQ(sheet.LayoutTemplate(), u"default"_s);
    EXPECT_EQ(sheet.ColumnCount(), 4);
    EXPECT_EQ(sheet.RowCount(), 3);
    EXPECT_EQ(sheet.GetOrientation(), poLandscape);
    EXPECT_EQ(sheet.SemioSheetItemCount(), 0) << "example items stay in the wizard's copy";
    EXPECT_FALSE(sheet.BorderOnOff());
    // The border goes to two places, the sheet and the user's settings, so that the two agree
    // after Finish.
    EXPECT_FALSE(Settings->GetBorderOnOff());
    EXPECT_EQ(Settings->GetBorderWidth(), sheet.BorderWidth());
    EXPECT_EQ(Settings->GetBorderRound(), sheet.BorderRound());
    EXPECT_EQ(Settings->GetBorderColor32(), sheet.BorderColor32());
    EXPECT_FALSE(Settings->GetShowSemiosheetWizard());

    // With the setting off the next new sheet keeps its defaults without a wizard.
    TSemioSheet next;
    // Returns true although no dialog ran: the caller goes on with the new sheet as it is, and
    // shown stays at 1.
    EXPECT_TRUE(ExecuteSemioSheetWizard(next, true));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(next.LayoutTemplate(), QString());
    // The editor's wizard command still shows it.
    TScopedDialogRunner cancel(ScriptedDialogRunner([&](QDialog&) { ++shown; }));
    EXPECT_FALSE(ExecuteSemioSheetWizard(next, false));
    EXPECT_EQ(shown, 2);
}

// The title box holds what the sheet tables store, so a long title is seen cut while typing,
// never cut unseen on saving.
TEST_F(SemioSheetWizardTest, TheTitleBoxHoldsNoMoreThanIsStored)
{
    TSemioSheet sheet;
    // Ten different letters follow the permitted run of a's, so the comparison shows that exactly
    // the surplus at the end is dropped.
    const QString typed = QString(SheetTitleMaxLength, u'a') + u"bcdefghij"_s;
    QString shown;
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& d) {
        auto* title = Child<QLineEdit>(dynamic_cast<QWidget&>(d), "edtTitle");
        // Text already in the box would use up part of the limit, so it is removed before
        // inserting.
        title->clear();
        title->insert(typed);
        // Read before Finish, to show that the box itself does the cutting and not a later step.
        shown = title->text();
        Child<QPushButton>(dynamic_cast<QWidget&>(d), "btnFinish")->click();
    }));
    ASSERT_TRUE(ExecuteSemioSheetWizard(sheet, false));
    EXPECT_EQ(shown, QString(SheetTitleMaxLength, u'a'));
    EXPECT_EQ(sheet.Title(), shown);
}

TEST_F(SemioSheetWizardTest, CancelLeavesTheSheetAndPageModeLeavesTheSetting)
{
    TSemioSheet sheet;
    sheet.SetTitle(u"Before"_s);
    // A text image of the whole sheet, so a change to any part it covers is noticed, not just to
    // the title or rows.
    const QStringList before = sheettest::TextOf(sheet);
    TScopedDialogRunner runner(ScriptedDialogRunner([](QDialog& d) {
        Child<QLineEdit>(dynamic_cast<QWidget&>(d), "edtTitle")->setText(u"After"_s);
        Child<QSlider>(dynamic_cast<QWidget&>(d), "tbRows")->setValue(9);
        Child<QCheckBox>(dynamic_cast<QWidget&>(d), "chkShowWizard")->setChecked(false);
        Child<QPushButton>(dynamic_cast<QWidget&>(d), "btnCancel")->click();
    }));
    // Page mode, the third argument, has to go first. The second call stores the cleared check
    // box, and with that setting off a new-sheet call would no longer open the dialog.
    EXPECT_FALSE(ExecuteSemioSheetWizard(sheet, true, true));
    EXPECT_EQ(sheettest::TextOf(sheet), before);
    EXPECT_TRUE(Settings->GetShowSemiosheetWizard()) << "page mode never stores the choice";

    // Same script without page mode: the sheet is again untouched, but the check box is stored
    // even though the wizard was cancelled.
    EXPECT_FALSE(ExecuteSemioSheetWizard(sheet, true));
    EXPECT_EQ(sheettest::TextOf(sheet), before);
    EXPECT_FALSE(Settings->GetShowSemiosheetWizard()) << "a cancelled wizard stores the check box";
}

TEST_F(SemioSheetWizardTest, TheLivePreviewShowsTheGridOnTheChosenPaper)
{
    TSemioSheet sheet;
    TfrmSemioSheetWizard w;
    qint64 now = 10000;
    // The wizard takes its time from this variable, so the test can step through the waiting
    // period without sleeping.
    w.SetTickCount([&now] { return now; });
    w.SheetToForm(sheet);
    w.show();
    Child<QSlider>(w, "tbColumns")->setValue(4);
    Child<QSlider>(w, "tbRows")->setValue(3);
    Child<QRadioButton>(w, "rbLandscape")->setChecked(true);
    w.findChild<QWidget*>(u"pnlPrintTitle"_s)->findChild<QRadioButton*>(u"Yes"_s)->click();
    ASSERT_TRUE(w.CreatePreview());
    // Four columns by three rows give 12 example items. The index is zero-based and the names
    // count from 1, so item 11 is number 12.
    EXPECT_EQ(w.SemioSheetCopy().SemioSheetItemCount(), 12);
    EXPECT_EQ(w.SemioSheetCopy().GetSemioSheetItem(11)->Name, u"Example Semio 12"_s);
    const TPrintPreview& preview = w.PrintPreview();
    ASSERT_EQ(preview.TotalPages(), 1);
    EXPECT_EQ(preview.Document().PageOrientation(0), poLandscape);
    const QImage page = preview.CurrentPageImage();
    EXPECT_GT(page.width(), page.height());
    // With false the runs are counted across the page, giving the columns; with true they are
    // counted down it, giving the rows.
    EXPECT_EQ(templatetest::YellowRuns(page, false), 4);
    EXPECT_EQ(templatetest::YellowRuns(page, true), 3);
    // The paper choice reaches the shared printer settings too, not just the wizard's copy.
    EXPECT_EQ(PrinterSettingsInstance().Orientation(), poLandscape);

    // Requests closer together than 1001 ms are merged: the changed mark waits for the next.
    now += 500;
    // The changed mark is the request for a new preview. At 500 ms after the last one IdleCheck
    // leaves it standing.
    w.SemioSheetCopy().SetChanged(true);
    w.IdleCheck();
    EXPECT_TRUE(w.SemioSheetCopy().Changed());
    // Now exactly 1001 ms have passed since the preview at 10000, the first moment at which the
    // request is served and the mark cleared.
    now += 501;
    w.IdleCheck();
    EXPECT_FALSE(w.SemioSheetCopy().Changed());
    w.hide();
}

// A new sheet's preview shows the grid the sliders ask for, many rows and few alike: as many
// example cells down and across as the finished sheet prints.
TEST_F(SemioSheetWizardTest, ANewSheetsPreviewShowsTheRowsAndColumnsAskedFor)
{
    struct TCase
    {
        int Columns;
        int Rows;
        bool Landscape;
    };
    // The cases reach from a single row to 25 rows or 25 columns, in both orientations. The first,
    // for example, must give 100 items, with 25 runs down the page and 4 across.
    const TCase cases[] = { { 4, 25, false }, { 4, 11, false }, { 3, 1, false }, { 5, 8, true },
        { 2, 25, true }, { 25, 4, false } };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message()
            << c.Columns << " x " << c.Rows << (c.Landscape ? " landscape" : " portrait"));
        TSemioSheet sheet;
        TfrmSemioSheetWizard w;
        // A fixed time keeps the outcome independent of how fast the case runs.
        w.SetTickCount([] { return qint64(50000); });
        w.SheetToForm(sheet);
        w.show();
        Child<QRadioButton>(w, c.Landscape ? "rbLandscape" : "rbPortrait")->setChecked(true);
        Child<QSlider>(w, "tbColumns")->setValue(c.Columns);
        Child<QSlider>(w, "tbRows")->setValue(c.Rows);
        // A failed assertion leaves the whole test, so later cases are not run; the trace above
        // tells which one stopped it.
        ASSERT_TRUE(w.CreatePreview());
        EXPECT_EQ(w.SemioSheetCopy().SemioSheetItemCount(), c.Columns * c.Rows);
        const QImage page = w.PrintPreview().CurrentPageImage();
        ASSERT_FALSE(page.isNull());
        EXPECT_EQ(templatetest::YellowRuns(page, true), c.Rows);
        EXPECT_EQ(templatetest::YellowRuns(page, false), c.Columns);
        w.hide();
    }
}

// The preview of the wizard's fixed sizes shows the names as they print: each whole, by its own
// example, inside its cutting frame and across no line, all at one size, with 16 pt names below
// or above at 8 and 12 rows in both orientations.
TEST_F(SemioSheetWizardTest, TheFixedSizesPreviewShowsEveryNameWholeInsideItsFrame)
{
    for (const TPrintSemioNames place : { pnBelowSymbol, pnAboveSymbol })
        for (const int rows : { 8, 12 })
            for (const bool landscape : { false, true }) {
                SCOPED_TRACE(testing::Message()
                    << rows << " rows" << (landscape ? " landscape" : " portrait") << ", names "
                    << (place == pnAboveSymbol ? "above" : "below"));
                TSemioSheet sheet;
                // The cutting edges are needed for the test itself: their lines are the frames
                // that each name is measured against.
                sheet.SetPrintCuttingEdges(true);
                TFontData font = sheet.PrintSemioNameFont();
                // A large font makes the names hard to fit, above all at 12 rows, where the cells
                // are lowest.
                font.Size = 16;
                sheet.SetPrintSemioNameFont(font);
                TfrmSemioSheetWizard w;
                w.SetTickCount([] { return qint64(50000); });
                w.SheetToForm(sheet);
                w.show();
                Child<QRadioButton>(w, "rbLayoutFlex")->click();
                Child<QRadioButton>(w, landscape ? "rbLandscape" : "rbPortrait")->setChecked(true);
                Child<QSlider>(w, "tbColumns")->setValue(4);
                Child<QSlider>(w, "tbRows")->setValue(rows);
                // The radio buttons carry the enum's number in their names; pnAboveSymbol, for
                // one, belongs to rbSemioNames2.
                w.findChild<QRadioButton*>(u"rbSemioNames%1"_s.arg(int(place)))->click();
                ASSERT_TRUE(w.CreatePreview());
                // Without this check a click that had no effect would let the test measure the
                // wrong title position.
                ASSERT_EQ(w.SemioSheetCopy().PrintSemioNames(), place);
                const TPageDocument& document = w.PrintPreview().Document();
                ASSERT_GE(document.PageCount(), 1);
                QStringList names;
                // Names are gathered in item order, which the loop below relies on when it
                // compares pairs[i] with names[i].
                for (int i = 0; i < w.SemioSheetCopy().SemioSheetItemCount(); ++i)
                    names.append(w.SemioSheetCopy().GetSemioSheetItem(i)->Name);
                // Four columns make 32 names at 8 rows and 48 at 12.
                ASSERT_EQ(names.size(), 4 * rows);
                const std::vector<TPageMark> marks = document.Page(0).Marks();
                const std::vector<pagemarks::TPrintedPair> pairs
                    = pagemarks::PrintedPairs(document.Page(0), names);
                // Only the first page is searched, so equal counts also mean that every example
                // was found there.
                ASSERT_EQ(pairs.size(), std::size_t(names.size()));
                const std::vector<QRectF> frames = pagemarks::RecordedFrames(marks);
                ASSERT_EQ(frames.size(), pairs.size()) << "a cutting frame around every example";
                for (std::size_t i = 0; i < pairs.size(); ++i) {
                    const pagemarks::TPrintedPair& pair = pairs[i];
                    SCOPED_TRACE(names[qsizetype(i)].toStdString());
                    // A name may be broken over several lines, so its parts are joined with blanks
                    // and must give the full name again.
                    EXPECT_EQ(pair.Texts.join(u' '), names[qsizetype(i)]);
                    // Each line height is compared with the first example's; the 0.6 leaves room
                    // for small differences in measuring.
                    EXPECT_NEAR(pair.LineHeight, pairs[0].LineHeight, 0.6) << "one size";
                    // The frame is the one around the picture's centre, so a name that slipped
                    // into a neighbour's cell fails here even if it lies inside some frame.
                    EXPECT_TRUE(
                        pagemarks::FrameAround(frames, pair.Picture.center()).contains(pair.Name));
                    // Every line on the page is held against every text box of the name, not only
                    // the lines of its own frame, because a neighbour's edge could cut through it
                    // too.
                    for (const TPageMark& mark : marks) {
                        if (mark.Kind != TPageMark::mkLine)
                            continue;
                        for (const QRectF& box : pair.Boxes) {
                            EXPECT_FALSE(pagemarks::Crosses(mark.Box, box))
                                << pair.Texts.join(u'/').toStdString();
                        }
                    }
                    // The name must be strictly nearer to its own picture than to any other; at
                    // equal distance a reader could not tell where it belongs.
                    const double own = pagemarks::Gap(pair.Name, pair.Picture);
                    for (std::size_t j = 0; j < pairs.size(); ++j)
                        if (j != i) {
                            EXPECT_LT(own, pagemarks::Gap(pair.Name, pairs[j].Picture))
                                << names[qsizetype(j)].toStdString();
                        }
                }
                w.hide();
            }
}

TEST_F(SemioSheetWizardTest, ASheetWithItemsKeepsItsOwnItemsInThePreview)
{
    TSemioSheet sheet;
    sheet.AddSemio(-3, u"mine"_s, SemioCodeDefault, QString(), true, false);
    TfrmSemioSheetWizard w;
    w.SetTickCount([] { return qint64(50000); });
    w.SheetToForm(sheet);
    w.show();
    // The value -1 says that no examples are used, because the sheet brings an item of its own.
    // The preview copy therefore holds that one item and nothing added.
    EXPECT_EQ(w.ExampleSemioCount(), -1);
    ASSERT_TRUE(w.CreatePreview());
    ASSERT_EQ(w.SemioSheetCopy().SemioSheetItemCount(), 1);
    EXPECT_EQ(w.SemioSheetCopy().GetSemioSheetItem(0)->Name, u"mine"_s);
    w.hide();
}

TEST_F(SemioSheetWizardTest, LayoutChoicesSteerTheControlsAndThePages)
{
    TSemioSheet sheet;
    TfrmSemioSheetWizard w;
    w.SheetToForm(sheet);
    w.show();
    Child<QRadioButton>(w, "rbLayoutSemioCard")->click();
    // The card layout works from the card size, so rows, columns and orientation are locked and
    // the size button appears in their place.
    EXPECT_FALSE(Child<QSlider>(w, "tbRows")->isEnabled());
    EXPECT_FALSE(Child<QSlider>(w, "tbColumns")->isEnabled());
    EXPECT_FALSE(Child<QRadioButton>(w, "rbLandscape")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(w, "btnSelectLayoutTemplate")->isEnabled());
    // isHidden looks at the button's own flag. isVisible would also be false whenever the page
    // holding the button is not the current one.
    EXPECT_FALSE(Child<QPushButton>(w, "btnChangeSemioSize")->isHidden());
    w.GoToPage(TfrmSemioSheetWizard::wpStep2b_LayoutOptions);
    EXPECT_EQ(Child<QLabel>(w, "PageSubtitle")->text(), u"Semiocard - Fixed Sizes"_s);
    Child<QRadioButton>(w, "rbLetter")->setChecked(true);
    TSemioSheet result;
    w.FormToSheet(result);
    // The card layout is stored as a template id, here the one that results with Letter chosen, so
    // the paper is set before FormToSheet.
    EXPECT_EQ(result.LayoutTemplate(), u"5C99FCE4-BF71-433B-82E3-FF0F86797D4E"_s);

    Child<QRadioButton>(w, "rbLayoutFlex")->click();
    EXPECT_TRUE(Child<QSlider>(w, "tbRows")->isEnabled());
    EXPECT_TRUE(Child<QPushButton>(w, "btnChangeSemioSize")->isHidden());
    // The same page serves both layouts, and its subtitle has to follow the current choice.
    w.GoToPage(TfrmSemioSheetWizard::wpStep2b_LayoutOptions);
    EXPECT_EQ(Child<QLabel>(w, "PageSubtitle")->text(), u"Fixed Sizes and Distances"_s);

    // The list choice skips "Layout Options"; without a template it writes an empty id.
    Child<QRadioButton>(w, "rbLayoutSelection")->click();
    EXPECT_TRUE(Child<QPushButton>(w, "btnSelectLayoutTemplate")->isEnabled());
    w.GoToPage(TfrmSemioSheetWizard::wpStep2_Layout);
    // Next goes from the layout page straight to the item descriptions, and Back must skip the
    // options page in the same way.
    w.GoNext();
    EXPECT_EQ(w.CurrentPage(), TfrmSemioSheetWizard::wpStep3a_SemiosDescription);
    w.GoBack();
    EXPECT_EQ(w.CurrentPage(), TfrmSemioSheetWizard::wpStep2_Layout);
    w.FormToSheet(result);
    EXPECT_EQ(result.LayoutTemplate(), QString());

    // A chosen template comes back with its title position and name.
    const TLayoutTemplate& listed = GetLayoutTemplates().GetTemplate(0);
    // Stands in for the selection dialog: it writes through both references as a confirmed choice
    // would, and true reports that something was selected.
    w.SetSelectRunner([&](QString& id, TPrintSemioNames& names) {
        id = listed.Guid();
        names = pnAboveSymbol;
        return true;
    });
    Child<QPushButton>(w, "btnSelectLayoutTemplate")->click();
    EXPECT_EQ(w.SelectedLayoutId(), listed.Guid());
    EXPECT_EQ(Child<QLabel>(w, "lblSelected")->text(), u"Selected: "_s + listed.DisplayName());
    // The returned title position has to reach both the working copy and the matching radio
    // button, or the two would disagree when the form is written back.
    EXPECT_EQ(w.SemioSheetCopy().PrintSemioNames(), pnAboveSymbol);
    EXPECT_TRUE(Child<QRadioButton>(w, "rbSemioNames2")->isChecked());
    w.FormToSheet(result);
    EXPECT_EQ(result.LayoutTemplate(), listed.Guid());
    w.hide();
}

TEST_F(SemioSheetWizardTest, PageModeStartsOnTheTitleWithTheFixedSizeChoice)
{
    TSemioSheet sheet;
    TfrmSemioSheetWizard w;
    w.SheetToForm(sheet);
    // Set after the sheet is loaded and before the form is shown, so the first page seen is
    // already the title instead of the welcome page.
    w.SetShowSemioPage(true);
    w.show();
    EXPECT_EQ(w.CurrentPage(), TfrmSemioSheetWizard::wpStep1_Title);
    EXPECT_TRUE(Child<QRadioButton>(w, "rbLayoutFlex")->isChecked());
    EXPECT_FALSE(Child<QRadioButton>(w, "rbLayoutDefault")->isVisible());
    EXPECT_FALSE(Child<QRadioButton>(w, "rbLayoutSemioCard")->isVisible());
    EXPECT_FALSE(Child<QCheckBox>(w, "chkShowWizard")->isVisible());
    // In this mode the title is the first page, so there is nothing to go back to.
    EXPECT_FALSE(Child<QPushButton>(w, "btnBack")->isEnabled());
    w.hide();
}

TEST_F(SemioSheetWizardTest, ChangeSemioSizeEditsTheCardsOfTheChosenPaper)
{
    struct Area
    {
        int width = 0;
        int height = 0;
    };
    std::vector<Area> areas;
    // Replaces the card editor in the shared service table with one that notes the area it was
    // given and returns a recognisable options string.
    SemioSheetEditorServices().EditSemioCardLayout
        = [&](QWidget*, QString& options, int width, int height, bool) {
              areas.push_back({ width, height });
              options = u"1\t2\t3\t4\t\t\t\t\t120"_s;
              return true;
          };
    TSemioSheet sheet;
    TfrmSemioSheetWizard w;
    w.SheetToForm(sheet);
    w.show();
    Child<QRadioButton>(w, "rbLayoutSemioCard")->click();
    Child<QPushButton>(w, "btnChangeSemioSize")->click();
    // The paper changes between the two clicks, so the second area shows whether the size is
    // worked out anew for each call.
    Child<QRadioButton>(w, "rbLetter")->setChecked(true);
    Child<QPushButton>(w, "btnChangeSemioSize")->click();
    // The default services go back before the first ASSERT. A failed assertion returns at once and
    // would leave the table holding a lambda that refers to this test's areas.
    SemioSheetEditorServices() = TSemioSheetEditorServices();
    ASSERT_EQ(areas.size(), 2u);
    // Letter is wider and shorter than A4.
    EXPECT_GT(areas[1].width, areas[0].width);
    EXPECT_LT(areas[1].height, areas[0].height);
    TSemioSheet result;
    w.FormToSheet(result);
    // The string from the card editor must arrive in the sheet unchanged, with its empty fields
    // kept.
    EXPECT_EQ(result.SemioCardOptions(), u"1\t2\t3\t4\t\t\t\t\t120"_s);
    w.hide();
}
