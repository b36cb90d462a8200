/*
 * Plays a user in the list selection window and checks what comes back. Show installs a scripted
 * dialog runner, which hands the open dialog to the test's function, and then calls ShowListBoxDlg
 * with the fixed Entries. The script finds the controls by object name, types, selects and presses
 * buttons. The string selected carries data both ways: the preselection goes in, separated by
 * commas, and the chosen entries come out when the dialog is accepted. Tests that change the
 * application's direction or the window state factory put them back at the end.
 */
#include "source/foundation/ui/UfrmListBoxDlg.h"

#include "platform/i18n/BiDi.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/UUtilsForms.h"
#include "source/foundation/ui/UUtilsWindows.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

// The words are picked for the filters: "xy" is in Boxy and Galaxy, "an" only in Banana. Boxy
// after Cherry breaks the alphabetical order, so list order and sorted order differ.
const QStringList Entries { QStringLiteral("Apple"), QStringLiteral("Banana"),
    QStringLiteral("Cherry"), QStringLiteral("Boxy"), QStringLiteral("Galaxy") };

// The lookups here go by object name. After a control is renamed in the dialog, findChild returns
// null and the tests crash on using it.
QListWidget* List(QDialog& d)
{
    return d.findChild<QListWidget*>(QStringLiteral("lbItems"));
}
QLineEdit* Edit(QDialog& d)
{
    return d.findChild<QLineEdit*>(QStringLiteral("edtItem"));
}
QPushButton* Button(QDialog& d, const char* name)
{
    return d.findChild<QPushButton*>(QString::fromLatin1(name));
}
// Counts the rows without asking whether they are hidden, so the tests expect filtering to take
// rows out of the list.
QStringList Shown(QDialog& d)
{
    QStringList shown;
    for (int i = 0; i < List(d)->count(); ++i)
        shown.append(List(d)->item(i)->text());
    return shown;
}
// Walks the rows from the top instead of asking for selectedItems, whose order is not fixed, so
// the result can be compared as a list.
QStringList SelectedTexts(QDialog& d)
{
    QStringList texts;
    for (int i = 0; i < List(d)->count(); ++i)
        if (List(d)->item(i)->isSelected())
            texts.append(List(d)->item(i)->text());
    return texts;
}
// In a list for several entries this adds to what is already selected. A failed ASSERT leaves only
// this function; the calling test goes on.
void Select(QDialog& d, const QString& text)
{
    const QList<QListWidgetItem*> found = List(d)->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    found.first()->setSelected(true);
}

// The runner lives until the function returns, so it covers the whole call. The empty string
// before selected is the storage name. A script may return without pressing a button, as some
// tests below do.
int Show(
    TMemoDlgBtn buttons, TSelectionType type, QString& selected, std::function<void(QDialog&)> act)
{
    TScopedDialogRunner runner(ScriptedDialogRunner(std::move(act)));
    return ShowListBoxDlg(QStringLiteral("Choose"), QStringLiteral("Header"), QString(), buttons,
        type, Entries, QString(), selected);
}

} // namespace

TEST(ListBoxDlg, MultiPreselectionAndCancelKeepsSelected)
{
    // Cherry matches as written and banana matches without regard to case. Nope is not in the list
    // and is dropped without an error.
    QString selected = QStringLiteral("Cherry,banana,Nope, Apple");
    QStringList preselected;
    EXPECT_EQ(Show(mdOKCancel, stMulti, selected,
                  [&](QDialog& d) {
                      preselected = SelectedTexts(d);
                      Button(d, "btnCancel")->click();
                  }),
        mrCancel);
    EXPECT_EQ(preselected, (QStringList { "Banana", "Cherry" }))
        << "strict split: ' Apple' is no entry";
    // After Cancel the string is untouched, including the parts that matched nothing.
    EXPECT_EQ(selected, QStringLiteral("Cherry,banana,Nope, Apple"));

    EXPECT_EQ(Show(mdOKCancel, stMulti, selected,
                  [&](QDialog& d) {
                      Select(d, QStringLiteral("Galaxy"));
                      Button(d, "btnOk")->click();
                  }),
        mrOk);
    // OK writes the string anew from the list's own spelling: Banana replaces banana, and Nope and
    // " Apple" are gone.
    EXPECT_EQ(selected, QStringLiteral("Banana,Cherry,Galaxy")) << "in list order";
}

TEST(ListBoxDlg, AllowNewFiltersAndReturnsTheTypedText)
{
    QString selected;
    QStringList shown;
    EXPECT_EQ(Show(mdOKCancel, stAllowNew, selected,
                  [&](QDialog& d) {
                      QTest::keyClicks(Edit(d), QStringLiteral("xY"));
                      // Read inside the script, because the dialog belongs to ShowListBoxDlg and
                      // cannot be reached after Show returns.
                      shown = Shown(d);
                      Button(d, "btnOk")->click();
                  }),
        mrOk);
    EXPECT_EQ(shown, (QStringList { "Boxy", "Galaxy" }));
    // The filter ignores case, but the typed text is returned exactly as typed. Nothing was
    // selected, so it is the result.
    EXPECT_EQ(selected, QStringLiteral("xY"));
}

TEST(ListBoxDlg, AllowNewReturnsTheSelectedEntryWhenOneIsChosen)
{
    QString selected;
    Show(mdOKCancel, stAllowNew, selected, [&](QDialog& d) {
        QTest::keyClicks(Edit(d), QStringLiteral("an"));
        Select(d, QStringLiteral("Banana"));
        QTest::mouseClick(Button(d, "btnOk"), Qt::LeftButton); // takes the focus from the edit box
    });
    // The edit box still holds "an", yet the selected entry wins over the typed text.
    EXPECT_EQ(selected, QStringLiteral("Banana"));

    selected = QStringLiteral("Durian");
    QString typed;
    Show(mdOKCancel, stAllowNew, selected, [&](QDialog& d) {
        typed = Edit(d)->text();
        Button(d, "btnOk")->click();
    });
    EXPECT_EQ(typed, QStringLiteral("Durian")) << "an unknown preselection goes into the edit box";
    EXPECT_EQ(selected, QStringLiteral("Durian"));
}

TEST(ListBoxDlg, FilteringKeepsTheSelectionWhileItIsShown)
{
    QString selected = QStringLiteral("Boxy");
    QStringList afterX, afterXyz;
    Show(mdOK, stSingle, selected, [&](QDialog& d) {
        // "x" leaves Boxy and Galaxy in the list, so the selected Boxy stays selected. "xyz"
        // matches no entry, and with its row the selection goes too.
        QTest::keyClicks(Edit(d), QStringLiteral("x"));
        afterX = SelectedTexts(d);
        QTest::keyClicks(Edit(d), QStringLiteral("yz"));
        afterXyz = SelectedTexts(d);
        Edit(d)->clear();
        EXPECT_EQ(Shown(d), Entries);
        Button(d, "btnOk")->click();
    });
    EXPECT_EQ(afterX, QStringList { QStringLiteral("Boxy") });
    EXPECT_TRUE(afterXyz.isEmpty());
}

TEST(ListBoxDlg, MultiAllowNewAddsATypedEntryOnlyOnce)
{
    QString selected = QStringLiteral("Apple");
    Show(mdOK, stMultiAllowNew, selected, [&](QDialog& d) {
        // Differs from the preselected Apple only in case, so it counts as the same entry and the
        // result stays "Apple".
        QTest::keyClicks(Edit(d), QStringLiteral("apple"));
        EXPECT_EQ(Shown(d), Entries) << "no filtering for several entries";
        Button(d, "btnOk")->click();
    });
    EXPECT_EQ(selected, QStringLiteral("Apple"));

    // Starts from the result of the first round; a new text is added after the selected entries.
    Show(mdOK, stMultiAllowNew, selected, [&](QDialog& d) {
        QTest::keyClicks(Edit(d), QStringLiteral("Durian"));
        Button(d, "btnOk")->click();
    });
    EXPECT_EQ(selected, QStringLiteral("Apple,Durian"));
}

TEST(ListBoxDlg, DelimiterCannotBeTyped)
{
    QString selected;
    Show(mdOK, stMultiAllowNew, selected, [&](QDialog& d) {
        // The comma separates the entries in the result. If it could be typed, one entry "a,b"
        // would be read back as two.
        QTest::keyClicks(Edit(d), QStringLiteral("a,b"));
        EXPECT_EQ(Edit(d)->text(), QStringLiteral("ab"));
        Button(d, "btnOk")->click();
    });
    EXPECT_EQ(selected, QStringLiteral("ab"));
}

TEST(ListBoxDlg, SimpleNeedsASelectionAndDoubleClickCloses)
{
    // Both button sets run, since the button that accepts is OK in one and Yes in the other.
    for (const TMemoDlgBtn buttons : { mdOK, mdYesNo }) {
        QString selected;
        // The start values are the opposite of what is expected, so the checks also fail if the
        // script never runs.
        bool enabledBefore = true, enabledAfter = false;
        const int result = Show(buttons, stSimple, selected, [&](QDialog& d) {
            QPushButton* ok = Button(d, buttons == mdOK ? "btnOk" : "btnYes");
            enabledBefore = ok->isEnabled();
            Select(d, QStringLiteral("Cherry"));
            enabledAfter = ok->isEnabled();
            // Row 2, counted from 0, is Cherry, the entry selected above.
            QListWidgetItem* item = List(d)->item(2);
            // The signal is sent directly, without mouse positions. It must end the dialog with
            // the result of the accepting button: mrOk or mrYes.
            Q_EMIT List(d)->itemDoubleClicked(item);
        });
        EXPECT_FALSE(enabledBefore);
        EXPECT_TRUE(enabledAfter);
        EXPECT_EQ(result, buttons == mdOK ? mrOk : mrYes);
        EXPECT_EQ(selected, QStringLiteral("Cherry"));
    }
}

TEST(ListBoxDlg, AllowNewEnablesOkForTypedText)
{
    QString selected;
    Show(mdOKCancel, stAllowNew, selected, [&](QDialog& d) {
        EXPECT_FALSE(Button(d, "btnOk")->isEnabled());
        // No entry contains "q", so the list is empty and the typed text alone must enable the
        // button.
        QTest::keyClicks(Edit(d), QStringLiteral("q"));
        EXPECT_TRUE(Button(d, "btnOk")->isEnabled());
        Button(d, "btnCancel")->click();
    });
}

TEST(ListBoxDlg, EditBandAndFocusBySelectionType)
{
    struct Case
    {
        TSelectionType type;
        bool editShown;
    };
    for (const Case c : { Case { stSimple, false }, Case { stSingle, true },
             Case { stMulti, false }, Case { stAllowNew, true }, Case { stMultiAllowNew, true } }) {
        QString selected;
        Show(mdOK, c.type, selected, [&](QDialog& d) {
            // A child is visible only while its window is, so this is checked in the script, with
            // the dialog open.
            EXPECT_EQ(Edit(d)->isVisible(), c.editShown) << c.type;
            EXPECT_EQ(List(d)->selectionMode() == QAbstractItemView::ExtendedSelection,
                c.type == stMulti || c.type == stMultiAllowNew)
                << c.type;
        });
    }
}

TEST(ListBoxDlg, ButtonRowDefaultCancelAndDirection)
{
    for (const bool rtl : { false, true }) {
        // Set before Show, so that the dialog is created under the direction being tested.
        SetApplicationRightToLeft(rtl);
        QString selected;
        const int result = Show(mdYesNo, stMulti, selected, [&](QDialog& d) {
            QPushButton* yes = Button(d, "btnYes");
            QPushButton* no = Button(d, "btnNo");
            EXPECT_TRUE(yes->isVisible() && no->isVisible());
            EXPECT_FALSE(Button(d, "btnOk")->isVisible() || Button(d, "btnCancel")->isVisible());
            EXPECT_TRUE(yes->isDefault());
            EXPECT_EQ(yes->x() < no->x(), !rtl);
            // The distance is 80 units scaled to the screen, 80 pixels at 96 dots per inch; right
            // to left it is -80, with Yes on the right.
            EXPECT_EQ(no->x() - yes->x(), rtl ? -ScaleToDpi(80) : ScaleToDpi(80));
            QTest::keyClick(&d, Qt::Key_Escape);
        });
        EXPECT_EQ(result, mrNo) << "Escape presses the second button";
    }
    // The last round was right to left; without this the tests that follow would run mirrored.
    SetApplicationRightToLeft(false);
}

TEST(ListBoxDlg, LongHeaderGrowsItsBand)
{
    TfrmListBoxDlg form;
    auto* band = form.findChild<QWidget*>(QStringLiteral("pnlHeaderMessage"));
    const int before = band->height();
    form.SetHeader(QStringLiteral("short"));
    EXPECT_EQ(band->height(), before);
    // Sixty times "word " makes 300 characters, too many for one line, and the spaces allow the
    // text to wrap.
    form.SetHeader(
        QString(60, QLatin1Char('x')).replace(QLatin1Char('x'), QStringLiteral("word ")));
    EXPECT_GT(band->height(), before);
    const int grown = band->height();
    form.SetHeader(QStringLiteral("short again"));
    EXPECT_EQ(band->height(), grown) << "never shrinks";
}

TEST(ListBoxDlg, StorageNameRemembersTheWindow)
{
    QStringList sections;
    // Notes the section name for each window whose state is to be remembered.
    SetWindowStateFactory([&](QWidget&, const QString& section) { sections.append(section); });
    QString selected;
    TScopedDialogRunner runner(ScriptedDialogRunner({}));
    ShowListBoxDlg(QString(), QString(), QString(), mdOK, stSingle, Entries,
        QStringLiteral("Languages"), selected);
    // With an empty storage name the factory must not be called, so the list below has one section
    // and not two.
    ShowListBoxDlg(QString(), QString(), QString(), mdOK, stSingle, Entries, QString(), selected);
    // The factory holds a reference to the local list of sections and must be gone before the test
    // returns.
    SetWindowStateFactory({});
    EXPECT_EQ(sections, QStringList { QStringLiteral("TfrmListBoxDlgLanguages") });
}
