/*
 * Runs the keyword selection functions against a scripted user instead of a real one. The fixture
 * fills the shared keyword list; Choose builds a runner that copies what the list dialog shows
 * into a SeenDialog, selects rows and clicks a button. A test installs that runner with
 * TScopedDialogRunner before calling the function, then checks both the returned text and the
 * recorded dialog.
 */
#include "source/symbols/ui/UKeywordsDialogs.h"

#include "source/symbols/UKeywords.h"

#include "source/foundation/ui/UfrmListBoxDlg.h"
#include "source/foundation/ui/UDialogRunner.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>

namespace {

// Filled while the dialog is open, so that a test can look at its contents after the call has
// returned.
struct SeenDialog
{
    QString Title;
    QString Header;
    QStringList Items;
    TSelectionType SelectionType = stSimple;
};

// Plays a user who looks at the list, picks the given rows and presses the button.
TDialogRunner Choose(SeenDialog& seen, std::vector<int> rows, const char* button)
{
    // Holds seen by reference but copies rows and button, so the SeenDialog must outlive the
    // runner; the tests declare it first.
    return ScriptedDialogRunner([&seen, rows, button](QDialog& dialog) {
        // The cast is to a reference, so a dialog of another type throws std::bad_cast instead of
        // being misread.
        auto& list = dynamic_cast<TfrmListBoxDlg&>(dialog);
        seen.Title = list.Title();
        seen.Header = list.Header();
        seen.Items = list.MessageText();
        seen.SelectionType = list.SelectionType();
        auto* box = dialog.findChild<QListWidget*>(QStringLiteral("lbItems"));
        for (int row : rows)
            box->item(row)->setSelected(true);
        dialog.findChild<QPushButton*>(QString::fromLatin1(button))->click();
    });
}

class KeywordDialogsTest : public ::testing::Test
{
protected:
    // The keyword list is one shared instance, so it is emptied before filling and again in
    // TearDown to keep tests apart.
    void SetUp() override
    {
        TKeyWords& keywords = KeyWordsInstance();
        keywords.Clear();
        for (const char* name : { "Animals", "Food", "User Semios", "Category Group 4", "Secret" })
            keywords.AddKeyword(QString::fromUtf8(name), CreateIntegerArrayOf({ 1 }));
        keywords.HideKeywords(QStringLiteral("Secret"));
    }
    void TearDown() override { KeyWordsInstance().Clear(); }
};

} // namespace

TEST_F(KeywordDialogsTest, SingleChoiceOverUnhiddenCategoriesWithoutSets)
{
    SeenDialog seen;
    TScopedDialogRunner runner(Choose(seen, { 1 }, "btnOk"));
    // A value left from before shows whether the call really replaces the text.
    QString chosen = QStringLiteral("stale");
    EXPECT_TRUE(SelectKeyword(stSingle, chosen));
    EXPECT_EQ(chosen, QStringLiteral("Food"));
    EXPECT_EQ(seen.Title, QStringLiteral("Select Keyword"));
    EXPECT_TRUE(seen.Header.isEmpty());
    // Of the five keywords, the hidden one and the two names "User Semios" and "Category Group 4"
    // are not offered; row 1 is therefore Food.
    EXPECT_EQ(seen.Items, (QStringList { QStringLiteral("Animals"), QStringLiteral("Food") }));
}

TEST_F(KeywordDialogsTest, NewNamesAreOfferedWithAHeader)
{
    SeenDialog seen;
    TScopedDialogRunner runner(Choose(seen, {}, "btnCancel"));
    const QStringList list = { QStringLiteral("A"), QStringLiteral("B") };
    QString chosen = QStringLiteral("stale");
    EXPECT_FALSE(SelectKeywordFromList(stMultiAllowNew, &list, chosen));
    EXPECT_EQ(seen.Header, QStringLiteral("Select existing keyword or type a new keyword"));
    EXPECT_EQ(seen.SelectionType, stMultiAllowNew);
    // Cancelling empties the text instead of leaving the old value in place.
    EXPECT_TRUE(chosen.isEmpty());
}

TEST_F(KeywordDialogsTest, SeveralNamesJoinedByCommas)
{
    SeenDialog seen;
    TScopedDialogRunner runner(Choose(seen, { 0, 3 }, "btnOk"));
    QString chosen;
    EXPECT_TRUE(SelectKeywords(chosen, false));
    EXPECT_EQ(seen.Title, QStringLiteral("Select Keywords"));
    EXPECT_EQ(seen.SelectionType, stMulti);
    // With false as second argument the two names left out of the single choice are listed too, in
    // alphabetical order and still without the hidden one. Rows 0 and 3 are thus Animals and User
    // Semios.
    EXPECT_EQ(seen.Items,
        (QStringList { QStringLiteral("Animals"), QStringLiteral("Category Group 4"),
            QStringLiteral("Food"), QStringLiteral("User Semios") }));
    EXPECT_EQ(chosen, QStringLiteral("Animals,User Semios"));
}

TEST_F(KeywordDialogsTest, MissingListIsAnInternalError)
{
    static QString chosen;
    // Starts as true, so the false checked below can only come from the call.
    static bool result = true;
    // The internal error arrives as a non-fatal test failure. The macro catches it and passes only
    // if its message contains the given text.
    EXPECT_NONFATAL_FAILURE(
        result = SelectKeywordFromList(stSingle, nullptr, chosen), "List != nullptr");
    EXPECT_FALSE(result);
}
