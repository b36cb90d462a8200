/*
 * Plays a user on the semio item dialog and checks the number, title and texts it holds
 * afterwards. The fixture replaces the services behind the dialog with small stubs: a catalogue of
 * two semios, a chooser and a replacement editor whose answers the test sets through fields. Run
 * builds a new dialog, loads the item, executes it with a scripted callback and keeps it, so that
 * results are read from FDialog after it has closed. Those fields must therefore be set before
 * Run.
 */
#include "source/editforms/ui/UfrmSemioInfo.h"

#include "EditFormsTestSupport.h"

#include "source/foundation/ui/UDialogRunner.h"
#include "source/sheets/UExtraInfoEx.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

class SemioDialogTest : public ItemDialogTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the services are copied from the current ones and
        // changed in part; those not replaced here stay as they were.
        ItemDialogTest::SetUp();
        TItemDialogServices services = ItemDialogServices();
        // Just 10 and 20 exist. The title stub below answers "cat" for any number but 10, so a
        // dialog that skipped this question would show up with a wrong title.
        services.InCatalogue = [](int nr) { return nr == 10 || nr == 20; };
        services.SemioTitle
            = [](int nr) { return nr == 10 ? QStringLiteral("dog") : QStringLiteral("cat"); };
        services.SelectSemio = [this](QWidget*, int& nr) {
            // Read at the moment of the click, so a test can change the answer between runs.
            nr = FNextSemio;
            return true;
        };
        services.EditReplaceColors = [this](QWidget*, int, QString& text, QString& textEx, bool,
                                         const QString&) {
            // Counted before the answer is decided, so cancelled runs count too.
            ++FEditorRuns;
            // Empty rules play a user who cancels: both texts stay as they are. Otherwise the
            // rules are written into the item just as a confirmed editor would do.
            if (FEditorRules.isEmpty())
                return false;
            TSemioSheetItem::SemioSetBeforeColorize(text, textEx, piReplaceColors, FEditorRules);
            return true;
        };
        SetItemDialogServices(services);
    }

    // Opens the dialog on an item and plays the user; the dialog stays for reading.
    int Run(int nr, const QString& title, const QString& text, const QString& textEx,
        const std::function<void(QDialog&)>& act)
    {
        // This destroys the dialog of the run before, so its results have to be read first.
        FDialog = std::make_unique<TfrmSemioInfo>();
        FDialog->SetSemioNr(nr);
        FDialog->SetSemioTitle(title);
        FDialog->SetSemioTexts(text, textEx);
        TScopedDialogRunner runner(ScriptedDialogRunner(act));
        return ExecDialog(*FDialog);
    }

    static void Ok(QDialog& d) { d.findChild<QPushButton*>("btnOk")->click(); }

    std::unique_ptr<TfrmSemioInfo> FDialog;
    int FNextSemio = 20;
    int FEditorRuns = 0;
    QString FEditorRules;
};

} // namespace

TEST_F(SemioDialogTest, OkWithoutAChangeKeepsTheTextsAndStoresTheSemio)
{
    TExtraInfoEx ex;
    ex.SetSemioAction_OpenSemioSheetTitle(QStringLiteral("Next"));
    ex.SetColorizeColor32(Color32(1, 2, 3));
    ex.SetReplaceColorInfo(QStringLiteral("1;1;0;$FF00FF00;0;0;0"));
    const QString text = QStringLiteral("4k30000200"); // white background + border, own colour
    // The last chosen number outlives a dialog. Starting from a value other than 10 shows that OK
    // really stored it.
    SetLastChosenSemioNr(3318);
    ASSERT_EQ(Run(10, "dog", text, ex.GetAsString(),
                  [&](QDialog& d) {
                      EXPECT_EQ(d.windowTitle(), QStringLiteral("Semio"));
                      EXPECT_FALSE(d.findChild<QPushButton*>("btnActions")->isVisible());
                      Ok(d);
                  }),
        QDialog::Accepted);
    EXPECT_EQ(FDialog->SemioText(), text);
    // Compared as whole strings: without an edit, even the order and spelling of the keys must be
    // kept.
    EXPECT_EQ(FDialog->SemioTextEx(), ex.GetAsString());
    EXPECT_EQ(LastChosenSemioNr(), 10);
    ASSERT_FALSE(Rendered.empty());
    EXPECT_EQ(Rendered.back().Nr, 10);

    // Cancel on semio 20 must leave the stored number at 10.
    Run(20, "cat", text, QString(),
        [](QDialog& d) { d.findChild<QPushButton*>("btnCancel")->click(); });
    EXPECT_EQ(LastChosenSemioNr(), 10);
}

TEST_F(SemioDialogTest, ColourChoicesBecomeCodes)
{
    struct Case
    {
        const char* control;
        const char* attribute;
        const char* value;
        TSemioItemColorize colorize;
        TSemioItemColorize background;
    };
    // The second column tells Choose what to match the third against, the entry's text or its id.
    // The last two columns are the expected codes; a choice in one list must leave the other at
    // pcNone.
    const Case cases[] = {
        { "hddColorize", "text", "Red", pcRed, pcNone },
        { "hddColorize", "text", "Brand", pcSelectedColor, pcNone },
        { "hddColorize", "id", "good", pcGood, pcNone },
        { "hddColorize", "id", "wrong", pcWrong, pcNone },
        { "hddBackground", "text", "Navy", pcNone, pcNavy },
        { "hddBackground", "id", "none", pcNone, pcNone },
    };
    for (const Case& c : cases) {
        Run(10, "dog", "1000000200", QString(), [&](QDialog& d) {
            Choose(d, c.control, c.attribute, c.value);
            Ok(d);
        });
        const QString text = FDialog->SemioText();
        const QString textEx = FDialog->SemioTextEx();
        TColor32 color {};
        EXPECT_EQ(TSemioSheetItem::SemioGetColorize(text, textEx, color), c.colorize) << c.value;
        EXPECT_EQ(TSemioSheetItem::SemioTextGetBackground(text), c.background) << c.value;
        // A colour of its own counts just with pcSelectedColor; the other codes stand for
        // themselves.
        if (c.colorize == pcSelectedColor) {
            EXPECT_EQ(color, Color32(0x12, 0x34, 0x56));
        }
    }
}

TEST_F(SemioDialogTest, TheBorderBoxShowsThePrintedFrameAndKeepsAWhiteBackground)
{
    // A white background without a frame: the box opens cleared, a click adds the frame.
    Run(10, "dog", "2000000200", QString(), [&](QDialog& d) {
        auto* border = d.findChild<QCheckBox*>("chkBorder");
        EXPECT_FALSE(border->isChecked());
        border->click();
        Ok(d);
    });
    // One code holds both background and frame, so the box has to switch between two codes instead
    // of setting or clearing a separate flag.
    EXPECT_EQ(TSemioSheetItem::SemioTextGetBorder(FDialog->SemioText()), pbWhiteBackgroundBorder);
    // Reopened, the box shows the frame; taking it away keeps the white background.
    Run(10, "dog", FDialog->SemioText(), QString(), [&](QDialog& d) {
        auto* border = d.findChild<QCheckBox*>("chkBorder");
        EXPECT_TRUE(border->isChecked());
        border->click();
        Ok(d);
    });
    EXPECT_EQ(TSemioSheetItem::SemioTextGetBorder(FDialog->SemioText()), pbWhiteBackground);
}

TEST_F(SemioDialogTest, AdjustSemioRunsTheReplacementEditor)
{
    const QString oldRules = QStringLiteral("1;1;0;$FF00FF00;0;0;0");
    TExtraInfoEx ex;
    ex.SetReplaceColorInfo(oldRules);
    // Cancelled: the operation is still "Adjust Semio", with the old rules.
    Run(10, "dog", "1000000200", ex.GetAsString(), [&](QDialog& d) {
        // Choosing this entry already starts the editor, which cancels here because FEditorRules
        // is still empty.
        Choose(d, "hddBeforeColorize", "id", "piReplaceColors");
        Ok(d);
    });
    EXPECT_EQ(FEditorRuns, 1);
    QString rules;
    EXPECT_EQ(TSemioSheetItem::SemioGetBeforeColorize(
                  FDialog->SemioText(), FDialog->SemioTextEx(), rules),
        piReplaceColors);
    EXPECT_EQ(rules, oldRules);

    // Confirmed through the face's cog: the edited rules are loaded.
    FEditorRules = QStringLiteral("5;5;90;$FF0000FF;1;10;10");
    Run(10, "dog", "1000000200", QString(), [&](QDialog& d) {
        auto* list = d.findChild<THtDropdown*>("hddBeforeColorize");
        // The button sits inside the list's closed face, so it is clicked as an element of its
        // document. The item starts without rules, so the ones found below can come just from the
        // editor.
        list->ClickElement(*list->Document().FindById("button1"));
        Ok(d);
    });
    EXPECT_EQ(TSemioSheetItem::SemioGetBeforeColorize(
                  FDialog->SemioText(), FDialog->SemioTextEx(), rules),
        piReplaceColors);
    EXPECT_EQ(rules, FEditorRules);

    // Another operation is just chosen.
    Run(10, "dog", "1000000200", QString(), [&](QDialog& d) {
        Choose(d, "hddBeforeColorize", "id", "piFlipVert");
        Ok(d);
    });
    EXPECT_EQ(TSemioSheetItem::SemioGetBeforeColorize(
                  FDialog->SemioText(), FDialog->SemioTextEx(), rules),
        piFlipVert);
    // One cancelled and one confirmed run; choosing the flip must not have opened the editor.
    EXPECT_EQ(FEditorRuns, 2);
}

TEST_F(SemioDialogTest, ChoosingAnotherSemioAndItsTitle)
{
    struct Case
    {
        int from;
        const char* typed;
        int to;
        const char* title;
    };
    // The title is replaced when it is empty or equals the catalogue title of the old semio, and
    // both numbers are in the catalogue. From 10 to 20, "dog" is the title of 10 and becomes
    // "cat", while "my dog" differs and stays. For 98 the stub would answer "cat", so "dog"
    // staying shows that the catalogue was asked first.
    const Case cases[] = {
        { 10, "dog", 20, "cat" }, // the catalogue title follows
        { 10, "", 20, "cat" }, // so does an empty one
        { 10, "my dog", 20, "my dog" }, // a typed title stays
        { 99, "old", 20, "old" }, // from a semio the catalogue lacks: untouched
        { 10, "dog", 98, "dog" }, // to one it lacks: untouched
    };
    for (const Case& c : cases) {
        FNextSemio = c.to;
        Run(c.from, c.typed, "1000000200", QString(), [&](QDialog& d) {
            d.findChild<QPushButton*>("btnSelectSemio")->click();
            Ok(d);
        });
        // The number follows the choice in each case, even to a semio that the catalogue lacks.
        EXPECT_EQ(FDialog->SemioNr(), c.to);
        EXPECT_EQ(FDialog->SemioTitle(), QString::fromUtf8(c.title)) << c.from << c.typed;
    }
}

TEST_F(SemioDialogTest, SemioOutsideTheCatalogueIsNotDrawn)
{
    Run(99, "x", "1000000200", QString(), [&](QDialog& d) { Ok(d); });
    // Nothing may be rendered for such a number, yet the dialog still opens and takes OK.
    EXPECT_TRUE(Rendered.empty());
}
