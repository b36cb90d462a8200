/*
 * Plays a user on the textbar item dialog and checks what comes back in the item's two strings,
 * the plain text and the extended text. A test fills both strings, passes them to the fixture's
 * Run with a callback that acts on the open dialog, and reads the changed strings once the dialog
 * has closed. Extended values are read back through CreateExtraInfoEx instead of comparing raw
 * strings. The hit tests for the two bars are also called directly with fixed widths, so those
 * numbers do not depend on the layout.
 */
#include "source/editforms/ui/UfrmSemioInfoTextbar.h"

#include "EditFormsTestSupport.h"

#include "source/foundation/ui/UDialogRunner.h"
#include "source/sheets/UExtraInfoEx.h"
#include "source/sheets/ui/controls/UfrmColor32Picker.h"

#include <QComboBox>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class TextbarDialogTest : public ItemDialogTest
{
protected:
    // Text and textEx go in and out by reference, and the result is that of the dialog function.
    // The scripted runner is called for every dialog opened in this scope, nested ones included,
    // so the callback first sorts out which dialog it got. Act runs for the textbar dialog alone.
    bool Run(QString& text, QString& textEx, const std::function<void(QDialog&)>& act)
    {
        TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& d) {
            // The font dialog is known by its type and answered at once with a fixed font, so it
            // never shows up in Nested.
            if (auto* fonts = qobject_cast<QFontDialog*>(&d)) {
                fonts->setCurrentFont(QFont(QStringLiteral("DejaVu Sans"), 20));
                fonts->accept();
                return;
            }
            if (d.objectName() == u"frmSemioInfoTextbar")
                act(d);
            else
                Nested << d.objectName();
        }));
        return ExecuteTextbarItemDialog(nullptr, text, textEx);
    }
    static void Ok(QDialog& d) { d.findChild<QPushButton*>("btnOk")->click(); }
    static QComboBox& Columns(QDialog& d) { return *d.findChild<QComboBox*>("cbxColumns"); }
    static QComboBox& Alignment(QDialog& d) { return *d.findChild<QComboBox*>("cbxAlignment"); }
    static void Click(QDialog& d, const char* bar, int x)
    {
        auto* widget = d.findChild<QWidget*>(QString::fromLatin1(bar));
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(x, widget->height() / 2));
    }
    // Object names of the other dialogs opened during Run, in the order of opening. Run does not
    // clear it.
    QStringList Nested;
};

TEST_F(TextbarDialogTest, AnItemWithoutKeysOpensWithTheDefaultsAndOkWritesAllFour)
{
    // The first ten characters are codes; the caption shown in the edit box starts after them.
    QString text = QStringLiteral("0000000000Monday");
    QString textEx;
    ASSERT_TRUE(Run(text, textEx, [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Textbar"));
        EXPECT_EQ(d.findChild<QLineEdit*>("edtText")->text(), QStringLiteral("Monday"));
        EXPECT_EQ(Columns(d).currentText(), QStringLiteral("All the columns"));
        EXPECT_EQ(Alignment(d).currentText(), QStringLiteral("Left Justify"));
        Ok(d);
    }));
    EXPECT_EQ(text, QStringLiteral("0000000000Monday"));
    const IExtraInfoExPtr info = CreateExtraInfoEx(textEx);
    // The fallbacks passed to the getters, such as -1 or black, differ from the expected values,
    // so a key that OK did not write would fail here.
    EXPECT_EQ(info->GetTextbarFont(QString()), QStringLiteral("Arial,1,0,12,0"));
    EXPECT_EQ(info->GetTextbarColumns(0), TextbarAllColumns);
    EXPECT_EQ(info->GetTextbarAlignment(-1), int(taLeftJustify));
    EXPECT_EQ(info->GetBackgroundColor32(clBlack32), clWhite32);
}

TEST_F(TextbarDialogTest, EditsReachBothTexts)
{
    TExtraInfoEx ex;
    ex.SetSemioAction_OpenSemioSheetTitle(QStringLiteral("Next"));
    ex.SetTextbarColumns(3);
    ex.SetTextbarAlignment(int(taCenter));
    QString text = QStringLiteral("0000000000Old");
    QString textEx = ex.GetAsString();
    ASSERT_TRUE(Run(text, textEx, [&](QDialog& d) {
        EXPECT_EQ(Columns(d).currentText(), QStringLiteral("Three columns width"));
        EXPECT_EQ(Alignment(d).currentText(), QStringLiteral("Center Justify"));
        // The font label follows the chosen alignment. The mask drops the vertical flags, which
        // are not under test.
        EXPECT_EQ(d.findChild<QLabel*>("lblFont")->alignment() & Qt::AlignHorizontal_Mask,
            Qt::AlignHCenter);
        d.findChild<QLineEdit*>("edtText")->setText(QStringLiteral("New"));
        // The click opens the font dialog, which Run answers before click() returns.
        d.findChild<QPushButton*>("btnFont")->click();
        // The entry is found by its stored value, so the test does not depend on the order of the
        // list.
        Columns(d).setCurrentIndex(Columns(d).findData(5));
        Alignment(d).setCurrentIndex(Alignment(d).findData(int(taRightJustify)));
        Ok(d);
    }));
    EXPECT_EQ(TSemioSheetItem::SemioTextGetText(text), QStringLiteral("New"));
    const IExtraInfoExPtr info = CreateExtraInfoEx(textEx);
    // The comma ends the family name, so a longer name such as "DejaVu Sans Mono" would not pass.
    EXPECT_TRUE(info->GetTextbarFont(QString()).startsWith(QStringLiteral("DejaVu Sans,")));
    EXPECT_TRUE(info->GetTextbarFont(QString()).contains(QStringLiteral(",20,")));
    EXPECT_EQ(info->GetTextbarColumns(0), 5);
    EXPECT_EQ(info->GetTextbarAlignment(-1), int(taRightJustify));
    // A key that the test never edits must survive the rewriting of the extended text.
    EXPECT_EQ(info->GetSemioAction_OpenSemioSheetTitle(), QStringLiteral("Next"));
}

TEST_F(TextbarDialogTest, AFontThatIsNotInstalledLoadsAndSavesAsArial)
{
    TExtraInfoEx ex;
    // Just the family is replaced on loading; the other four fields must come back as they were.
    ex.SetTextbarFont(QStringLiteral("No Such Font Anywhere,0,255,14,1"));
    QString text = QStringLiteral("0000000000x");
    QString textEx = ex.GetAsString();
    ASSERT_TRUE(Run(text, textEx, [&](QDialog& d) { Ok(d); }));
    EXPECT_EQ(
        CreateExtraInfoEx(textEx)->GetTextbarFont(QString()), QStringLiteral("Arial,0,255,14,1"));
}

TEST_F(TextbarDialogTest, ClicksOnTheBarsSelect)
{
    QString text = QStringLiteral("0000000000x");
    QString textEx;
    ASSERT_TRUE(Run(text, textEx, [&](QDialog& d) {
        auto* columns = d.findChild<QWidget*>("pbColumns");
        // The bar has eight cells, for one to seven columns and then all of them. With 10-pixel
        // cells, x = 2 * 10 + 1 = 21 lies in the third cell.
        const int cell = columns->width() / 8;
        Click(d, "pbColumns", cell / 2);
        EXPECT_EQ(Columns(d).currentData().toInt(), 1);
        Click(d, "pbColumns", 2 * cell + 1);
        EXPECT_EQ(Columns(d).currentData().toInt(), 3);
        // The width need not divide by 8, so the last pixel can lie beyond eight whole cells; it
        // must still mean all the columns.
        Click(d, "pbColumns", columns->width() - 1);
        EXPECT_EQ(Columns(d).currentData().toInt(), TextbarAllColumns);
        auto* alignment = d.findChild<QWidget*>("pbAlignment");
        Click(d, "pbAlignment", alignment->width() / 2);
        EXPECT_EQ(Alignment(d).currentData().toInt(), int(taCenter));
        Click(d, "pbAlignment", alignment->width() - 1);
        EXPECT_EQ(Alignment(d).currentData().toInt(), int(taRightJustify));
        Click(d, "pbAlignment", 0);
        EXPECT_EQ(Alignment(d).currentData().toInt(), int(taLeftJustify));
        // Each click replaces the choice before it, so this seventh cell is the one that OK
        // stores.
        Click(d, "pbColumns", 6 * cell + 1);
        Ok(d);
    }));
    EXPECT_EQ(CreateExtraInfoEx(textEx)->GetTextbarColumns(0), 7);
}

TEST_F(TextbarDialogTest, ColumnAndAlignmentHitsAtTheEdges)
{
    // A width of 80 gives cells of 10 pixels: x = 9 is still column 1, 10 is column 2 and 70
    // starts the last cell. A negative x counts as the first cell. For width 4 the division 4 / 8
    // gives 0, and the expected 4 fits a cell of at least one pixel: 3 / 1 + 1.
    struct TCase
    {
        int X;
        int Width;
        int Columns;
    } const cases[] = { { 0, 80, 1 }, { 9, 80, 1 }, { 10, 80, 2 }, { 69, 80, 7 },
        { 70, 80, TextbarAllColumns }, { 79, 80, TextbarAllColumns }, { -5, 80, 1 },
        { 3, 4, 4 } }; // a bar narrower than its cells
    for (const TCase& c : cases)
        EXPECT_EQ(TfrmSemioInfoTextbar::ColumnsAt(c.X, c.Width), c.Columns)
            << c.X << "/" << c.Width;
    // The bar is split into thirds, here of 33 pixels, and a boundary pixel belongs to the part on
    // its right.
    EXPECT_EQ(TfrmSemioInfoTextbar::AlignmentAt(32, 99), taLeftJustify);
    EXPECT_EQ(TfrmSemioInfoTextbar::AlignmentAt(33, 99), taCenter);
    EXPECT_EQ(TfrmSemioInfoTextbar::AlignmentAt(66, 99), taRightJustify);
}

TEST_F(TextbarDialogTest, OpacityIsShownInPerCentAndWrittenBack)
{
    TExtraInfoEx ex;
    ex.SetBackgroundColor32(Color32(0x10, 0x20, 0x30, 128));
    QString text = QStringLiteral("0000000000x");
    QString textEx = ex.GetAsString();
    int opacity = -1;
    ASSERT_TRUE(Run(text, textEx, [&](QDialog& d) {
        opacity = d.findChild<TColorPreview*>("cpBackground")->Opacity();
        Ok(d);
    }));
    // Alpha 128 is 50.2 per cent and shows as 50. Written back, 50 per cent of 255 is 127.5, cut
    // to 127, so OK without an edit can change the alpha by one.
    EXPECT_EQ(opacity, 50);
    EXPECT_EQ(
        CreateExtraInfoEx(textEx)->GetBackgroundColor32(clWhite32), Color32(0x10, 0x20, 0x30, 127));
}

TEST_F(TextbarDialogTest, CancelGivesNothingBack)
{
    QString text = QStringLiteral("0000000000x");
    QString textEx;
    EXPECT_FALSE(Run(text, textEx, [&](QDialog& d) {
        d.findChild<QLineEdit*>("edtText")->setText(QStringLiteral("changed"));
        d.findChild<QPushButton*>("btnCancel")->click();
    }));
    EXPECT_EQ(text, QStringLiteral("0000000000x"));
    // Cancel must not store even the defaults that OK would write for an item without keys.
    EXPECT_TRUE(textEx.isEmpty());
}

TEST_F(TextbarDialogTest, TheSwatchOpensTheColourPicker)
{
    QString text = QStringLiteral("0000000000x");
    QString textEx;
    ASSERT_TRUE(Run(text, textEx, [&](QDialog& d) {
        auto* swatch = d.findChild<QWidget*>("cpBackground");
        QTest::mouseClick(swatch, Qt::LeftButton);
        Ok(d);
    }));
    // Comparing the whole list also checks that the picker opened exactly once.
    EXPECT_EQ(Nested, QStringList { QStringLiteral("frmColor32Picker") });
}

} // namespace
