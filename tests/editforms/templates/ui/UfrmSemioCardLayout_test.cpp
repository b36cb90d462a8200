/*
 * Checks the card size form: how lengths pass between the shown unit and the stored fifths of a
 * millimetre, how the preview is laid out, and how glyph choices reach the options. Options travel
 * as one tab-separated string, which the tests parse with TSemioCardOptions to look at single
 * fields. The chosen unit takes another path, through Settings, and so outlasts a cancelled form.
 */
#include "source/editforms/templates/ui/UfrmSemioCardLayout.h"

#include "source/foundation/ui/UDialogRunner.h"
#include "tests/editforms/templates/ui/TemplateToolsTestSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace {

class SemioCardLayoutTest : public templatetest::TemplateToolsTest
{
protected:
    QLineEdit& Edit(TfrmSemioCardLayout& form, const char* name)
    {
        return *form.findChild<QLineEdit*>(QString::fromLatin1(name));
    }
    static void ChooseUnit(TfrmSemioCardLayout& form, int index)
    {
        // Index 0 shows millimetres and index 1 tenths of an inch. The signal is emitted by hand
        // because setCurrentIndex does not raise activated.
        auto* units = form.findChild<QComboBox*>(u"cbUnits"_s);
        units->setCurrentIndex(index);
        Q_EMIT units->activated(index);
    }
};

} // namespace

TEST_F(SemioCardLayoutTest, SizesShowInTheChosenUnitAndAreStoredInFifthsOfAMillimetre)
{
    TfrmSemioCardLayout form;
    form.SetWorkspace(1000, 1400);
    form.SetSemioCardOptions(TSemioCardOptions().AsString());
    form.show();
    EXPECT_EQ(Edit(form, "edtSemioSize").text(), u"40"_s);
    EXPECT_EQ(Edit(form, "edtTop").text(), u"15"_s);
    ChooseUnit(form, 1);
    // The 40 mm are 15.75 tenths of an inch, shown rounded as 16.
    EXPECT_EQ(Edit(form, "edtSemioSize").text(), u"16"_s);
    Edit(form, "edtSemioSize").setText(u"16"_s);
    // Reading the rounded text back shifts the size a little: 16 tenths of an inch are 40.64 mm,
    // or 203.2 fifths, stored as 203 where 40 mm would be 200.
    EXPECT_EQ(TSemioCardOptions(form.SemioCardOptions()).SemioSize, 203);
    Edit(form, "edtSemioSize").setText(u"none"_s);
    // Text that is no number counts as one unit: a tenth of an inch is 2.54 mm, or 12.7 fifths,
    // stored as 13.
    EXPECT_EQ(TSemioCardOptions(form.SemioCardOptions()).SemioSize, 13);
    ChooseUnit(form, 0);
    Edit(form, "edtSemioSize").setText(u"0"_s);
    // Zero is raised to one unit as well, and 1 mm makes 5 fifths.
    EXPECT_EQ(TSemioCardOptions(form.SemioCardOptions()).SemioSize, 5);
    form.hide();
}

TEST_F(SemioCardLayoutTest, ThePreviewTurnsOnlyWhenThatHoldsMoreCards)
{
    TfrmSemioCardLayout form;
    // The size is the ninth field, 200 fifths of a millimetre, and the empty fields before it keep
    // it in that place.
    form.SetSemioCardOptions(u"0\t0\t0\t0\t\t\t\t\t200"_s); // 40 mm cards, no margins
    // 100 x 80 mm: 2 x 2 upright, 2 x 2 turned: stays.
    form.SetWorkspace(500, 400);
    form.show();
    EXPECT_FALSE(form.PreviewTurned());
    // The preview image has one pixel per workspace unit, a fifth of a millimetre.
    EXPECT_EQ(form.PreviewImage().size(), QSize(500, 400));
    // 130 x 80 mm: 3 x 2 upright, 2 x 3 turned: stays.
    form.SetWorkspace(650, 400);
    form.CreatePreview();
    // Both ways hold 6 cards, and a tie is not enough to turn the sheet.
    EXPECT_FALSE(form.PreviewTurned());
    form.hide();
}

TEST_F(SemioCardLayoutTest, GlyphPickerAndUnitsAreKept)
{
    QString options;
    // Starts from metric so that the English unit found after the call can only come from the
    // form.
    Settings->SetUnits(mmLoMetric);
    int picks = 0;
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& d) {
        auto& form = dynamic_cast<TfrmSemioCardLayout&>(d);
        form.SetGlyphPicker([&](QWidget*, QString& name) {
            ++picks;
            // The first pick is refused and must leave the default glyph, the second writes a
            // name. The counter lives outside the runner so that it can be checked after the form
            // is gone.
            if (picks == 1)
                return false; // cancelled
            name = u"fa-star"_s;
            return true;
        });
        form.ChooseGlyph(TfrmSemioCardLayout::sdTop);
        EXPECT_EQ(TSemioCardOptions(form.SemioCardOptions()).SymbolCharTop, u"fa-circle-thin"_s);
        form.ChooseGlyph(TfrmSemioCardLayout::sdLeft);
        EXPECT_EQ(TSemioCardOptions(form.SemioCardOptions()).SymbolCharLeft, u"fa-star"_s);
        // Nothing accepts the form after this, so the call below ends as cancelled.
        ChooseUnit(form, 1);
    }));
    EXPECT_FALSE(ExecuteSemioCardLayout(nullptr, options, 1000, 1400, false));
    EXPECT_EQ(options, QString()) << "Cancel leaves the options";
    EXPECT_EQ(picks, 2);
    EXPECT_EQ(Settings->GetUnits(), mmLoEnglish) << "the unit is kept even after Cancel";

    TScopedDialogRunner ok(ScriptedDialogRunner([&](QDialog& d) {
        auto& form = dynamic_cast<TfrmSemioCardLayout&>(d);
        // A new form starts in the unit that the cancelled one left in Settings.
        EXPECT_EQ(form.Units(), mmLoEnglish);
        form.SetGlyphPicker([](QWidget*, QString& name) {
            name = u"fa-star"_s;
            return true;
        });
        form.ChooseGlyph(TfrmSemioCardLayout::sdBottom);
        form.accept();
    }));
    options = TSemioCardOptions().AsString();
    EXPECT_TRUE(ExecuteSemioCardLayout(nullptr, options, 1000, 1400, true));
    EXPECT_EQ(TSemioCardOptions(options).SymbolCharBottom, u"fa-star"_s);
    // Only the bottom glyph was picked, so the top one keeps its default.
    EXPECT_EQ(TSemioCardOptions(options).SymbolCharTop, u"fa-circle-thin"_s);
}
