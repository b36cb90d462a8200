// The icon picker: categories, scroll rows of 20 glyphs, selection by click and the double
// click that takes a glyph, and the card layout dialog's glyph buttons opening it.

#include "source/editforms/templates/ui/UfrmExtFontPicker.h"

#include "source/drawing/UExtFonts.h"
#include "source/drawing/URegisterIconFonts.h"
#include "source/editforms/templates/ui/UfrmSemioCardLayout.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "tests/editforms/templates/ui/TemplateToolsTestSupport.h"

#include <QPushButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The fonts are registered before any test of the program looks the registry up: a class
// registered after the first lookup gets no instance.
class TIconFontsEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { RegisterIconFonts(); }
};
// The initialiser runs before main, which is early enough for googletest to call SetUp ahead of
// the first test. Googletest takes ownership of the environment and deletes it, so nothing here
// may do so. The pointer exists only to make the call happen.
[[maybe_unused]] ::testing::Environment* const IconFonts
    = ::testing::AddGlobalTestEnvironment(new TIconFontsEnvironment);

class IconPickerTest : public ::testing::Test
{
};

// The glyph's category text of the registry.
QString CategoryOf(const QString& name)
{
    // Searches the font classes in turn and returns the category of the first glyph with this
    // name. A class for which GetFont gives null is passed over.
    TExtFonts& fonts = ExtFontRegistry();
    for (const TExtFontClass& cls : fonts.FontClasses())
        if (TExtFontBase* font = fonts.GetFont(cls))
            for (int i = 0; i < font->Count(); ++i)
                if (font->GetChar(i).Name == name)
                    return font->GetChar(i).Category;
    // A name found nowhere gives a null string, which contains no category, so the check that uses
    // it fails instead of passing unnoticed.
    return {};
}

} // namespace

TEST_F(IconPickerTest, AllComesFirstAndACategoryShowsOnlyItsGlyphsInRowsOfTwenty)
{
    TfrmExtFontPicker picker;
    const QStringList categories = picker.Categories();
    ASSERT_GT(categories.size(), 2);
    EXPECT_EQ(categories.front(), u"All"_s);
    // Category texts are wrapped in semicolons, and a plain split of such a text also yields empty
    // parts, which must not become categories.
    EXPECT_FALSE(categories.contains(QString()));
    QStringList rest = categories.mid(1);
    QStringList sorted = rest;
    std::sort(sorted.begin(), sorted.end(),
        [](const QString& a, const QString& b) { return QString::localeAwareCompare(a, b) < 0; });
    EXPECT_EQ(rest, sorted);

    const int all = int(picker.VisibleIcons().size());
    // Integer division rounded up: 41 glyphs give (41 - 1) / 20 + 1 = 3 rows, 40 glyphs give 2.
    EXPECT_EQ(picker.ScrollRows(), (all - 1) / TfrmExtFontPicker::Columns + 1);

    // A category whose glyphs do not fill their last row.
    for (const QString& category : rest) {
        picker.SelectCategory(category);
        const int count = int(picker.VisibleIcons().size());
        if (count % TfrmExtFontPicker::Columns == 0)
            continue;
        SCOPED_TRACE(category.toStdString());
        EXPECT_LT(count, all);
        // With semicolons around it the name matches a whole entry only, not a part of a longer
        // category name.
        for (const QString& name : picker.VisibleIcons())
            EXPECT_TRUE(CategoryOf(name).contains(u';' + category + u';')) << name.toStdString();
        const int rows = (count - 1) / TfrmExtFontPicker::Columns + 1;
        EXPECT_EQ(picker.ScrollRows(), rows);
        EXPECT_EQ(picker.ScrollRow(), 1);
        // In the last row only the remaining glyphs answer to the mouse.
        picker.Grid().resize(TfrmExtFontPicker::Columns * 30, 300);
        picker.SetScrollRow(rows);
        const int left = count - (rows - 1) * TfrmExtFontPicker::Columns;
        // Cells are 30 pixels wide and the last row is scrolled to the top. With 47 glyphs there
        // are 3 rows and left is 47 - 40 = 7, so x = 185 hits glyph 46, the last one, and x = 215
        // hits the blank cell behind it.
        EXPECT_EQ(picker.IndexAt(QPoint((left - 1) * 30 + 5, 5)), count - 1);
        EXPECT_EQ(picker.IndexAt(QPoint(left * 30 + 5, 5)), -1);
        break;
    }
}

TEST_F(IconPickerTest, AGlyphNotShownLeavesTheLabelEmptyAndOkKeepsIt)
{
    QString name = u"fa-no-such-glyph"_s;
    TScopedDialogRunner runner(ScriptedDialogRunner([](QDialog& dialog) {
        EXPECT_EQ(static_cast<TfrmExtFontPicker&>(dialog).SelectedGlyphText(), QString());
        dialog.findChild<QPushButton*>(u"OK"_s)->click();
    }));
    EXPECT_TRUE(TfrmExtFontPicker::Execute(nullptr, name));
    // OK hands back the name it was given, so a glyph the registered fonts lack is not lost by
    // opening the picker.
    EXPECT_EQ(name, u"fa-no-such-glyph"_s);
}

TEST_F(IconPickerTest, ASecondClickWithinHalfASecondTakesTheGlyph)
{
    QString name = u"fa-star"_s;
    TScopedDialogRunner runner(ScriptedDialogRunner([](QDialog& dialog) {
        auto& picker = static_cast<TfrmExtFontPicker&>(dialog);
        ASSERT_GT(picker.VisibleIcons().size(), 4);
        EXPECT_FALSE(picker.SelectedGlyphText().isEmpty());
        qint64 now = 10000;
        // The picker takes its time in milliseconds from this callback. It holds now by reference,
        // so raising now moves the clock without any waiting.
        picker.Clock = [&now] { return now; };
        picker.ClickGlyph(3);
        now += 600; // too late: only selects again
        picker.ClickGlyph(3);
        // A result of 0 is also what a rejected dialog has, so the next line checks that the
        // picker is still open.
        EXPECT_EQ(picker.result(), 0);
        EXPECT_TRUE(picker.isVisible());
        now += 100;
        // Only 100 ms have passed since the last click, so time alone would allow a double click;
        // the changed glyph must prevent it. The click after this one is on the same glyph and
        // closes the picker.
        picker.ClickGlyph(4); // another glyph
        now += 100;
        picker.ClickGlyph(4);
        EXPECT_FALSE(picker.isVisible());
        EXPECT_EQ(picker.GlyphName(), picker.VisibleIcons()[4]);
    }));
    EXPECT_TRUE(TfrmExtFontPicker::Execute(nullptr, name));
    // The picker run by Execute is out of reach here, so a new one tells which name stands at
    // index 4.
    TfrmExtFontPicker reference;
    ASSERT_GT(reference.VisibleIcons().size(), 4);
    EXPECT_EQ(name, reference.VisibleIcons()[4]);
}

TEST_F(IconPickerTest, TheHintShowsTheGlyphWithItsReadableName)
{
    TfrmExtFontPicker picker;
    const int star = int(picker.VisibleIcons().indexOf(u"fa-star"_s));
    // indexOf gives -1 for a missing glyph, and HintOf answers that with an empty text, so the
    // test stops here with the clearer failure.
    ASSERT_GE(star, 0);
    const QString hint = picker.HintOf(star);
    EXPECT_TRUE(hint.contains(u"50pt"_s));
    EXPECT_TRUE(hint.contains(u">star<"_s)) << hint.toStdString();
    EXPECT_EQ(picker.HintOf(-1), QString());
}

class CardLayoutIconPickerTest : public templatetest::TemplateToolsTest
{
};

TEST_F(CardLayoutIconPickerTest, TheGlyphButtonsOpenTheIconPicker)
{
    RegisterIconFonts();
    QString options = TSemioCardOptions().AsString();
    int pickers = 0;
    // One script serves both dialogs. ChooseGlyph opens the picker while the card layout dialog is
    // still running, so the lambda is entered a second time, and the cast tells which dialog it
    // got.
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& dialog) {
        if (auto* picker = dynamic_cast<TfrmExtFontPicker*>(&dialog)) {
            ++pickers;
            EXPECT_EQ(picker->GlyphName(), u"fa-circle-thin"_s);
            picker->SetGlyphName(u"fa-star"_s);
            picker->accept();
            return;
        }
        // The cast to a reference throws std::bad_cast if some third dialog turns up, so it cannot
        // be mistaken for the layout form.
        auto& form = dynamic_cast<TfrmSemioCardLayout&>(dialog);
        form.ChooseGlyph(TfrmSemioCardLayout::sdTop);
        form.accept();
    }));
    EXPECT_TRUE(ExecuteSemioCardLayout(nullptr, options, 1000, 1400, true));
    EXPECT_EQ(pickers, 1);
    EXPECT_EQ(TSemioCardOptions(options).SymbolCharTop, u"fa-star"_s);
}
