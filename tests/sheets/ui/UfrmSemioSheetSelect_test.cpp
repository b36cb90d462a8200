// The sheet selection dialog: its tree, its search and when OK may be pressed, played through
// the scripted dialog runner.

#include "source/sheets/ui/UfrmSemioSheetSelect.h"

#include "source/db/UDB_Interface.h"
#include "source/db/UWindowsLoginUser.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/sheets/USemioSheetDBStore.h"
#include "tests/db/DBTestSupport.h"
#include "tests/sheets/SheetTestSupport.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using sheettest::TTestPage;

// Me is the user Context() logs in; Bert stands for any other owner of sheets.
const TGuoidString Me = TGuoidString::FromString(u"MEMEMEMEMEMEMEMEMEMEMA"_s);
const TGuoidString Bert = TGuoidString::FromString(u"BERTBERTBERTBERTBERTBA"_s);

QTreeWidget& Tree(QDialog& dialog)
{
    return *dialog.findChild<QTreeWidget*>(u"vtSheets"_s);
}

QPushButton& OK(QDialog& dialog)
{
    return *dialog.findChild<QPushButton*>(u"btnOK"_s);
}

// The tree as indented text lines.
QStringList Lines(QDialog& dialog)
{
    // The iterator runs without flags and so visits collapsed and hidden items too. A search
    // therefore passes only if unwanted nodes leave the tree; hiding them would not do. Each level
    // indents by two spaces, so a sheet under a tag of a user gets four.
    QStringList lines;
    for (QTreeWidgetItemIterator it(&Tree(dialog)); *it; ++it) {
        int depth = 0;
        for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent())
            ++depth;
        lines << QString(depth * 2, QLatin1Char(' ')) + (*it)->text(0);
    }
    return lines;
}

// The occurrence counts from 0 in tree order and goes down only when the text matches. A sheet
// tagged a;b stands in the tree twice: 0 finds it under a, and 1 under b. Null means there is no
// such place.
QTreeWidgetItem* Item(QDialog& dialog, const QString& text, int occurrence = 0)
{
    for (QTreeWidgetItemIterator it(&Tree(dialog)); *it; ++it)
        if ((*it)->text(0) == text && occurrence-- == 0)
            return *it;
    return nullptr;
}

void Click(QDialog& dialog, QTreeWidgetItem* item)
{
    QTreeWidget& tree = Tree(dialog);
    // The item must be scrolled into view first, or its rectangle would not be a place the mouse
    // can hit. The rectangle is in viewport coordinates, which is why the click goes to the
    // viewport and not to the tree.
    tree.scrollToItem(item);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(item).center());
}

void DoubleClick(QDialog& dialog, QTreeWidgetItem* item)
{
    QTreeWidget& tree = Tree(dialog);
    tree.scrollToItem(item);
    // The position is taken once, before the first click, so both events land on the same spot
    // whatever that click changes in the tree.
    const QPoint at = tree.visualItemRect(item).center();
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, at);
}

class SemioSheetSelectDialog : public ::testing::Test
{
protected:
    TSheetSelectContext Context()
    {
        TSheetSelectContext context;
        context.LoggedinUserID = Me;
        // Supplies names without a database: Mia for the logged-in user and Bert for every other
        // id.
        context.LoadUser = [](const TGuoidString& id) {
            auto user = std::make_unique<TOXUserInfo>();
            user->SetID(id);
            user->SetFullname(id == Me ? u"Mia"_s : u"Bert"_s);
            return user;
        };
        return context;
    }

    // Puts a page straight into the dialog's list, without a store. The list owns the page, so the
    // returned reference is good only while the dialog lives. The tree does not follow by itself
    // in these tests; they call FillTree after adding.
    TTestPage& Add(TfrmSemioSheetSelect& dialog, const char* id, const QString& title,
        const TGuoidString& owner, const QString& tags = {})
    {
        auto sheet = std::make_unique<TTestPage>();
        sheet->SetID(TGuoidString::FromString(QString::fromLatin1(id)));
        sheet->SetTitle(title);
        sheet->SetUSERID(owner);
        sheet->SetTags(tags);
        sheet->SetVersion(0);
        // Comes after the other setters, so that filling in the page does not leave it marked as
        // changed.
        sheet->SetChanged(false);
        // The reference is taken before the move below empties the pointer.
        TTestPage& added = *sheet;
        dialog.Contents().Add(title, std::unique_ptr<IStoredSemioPage>(std::move(sheet)));
        return added;
    }
};

TEST_F(SemioSheetSelectDialog, SearchKeepsMatchingSheetsAndTheUsersOwnNode)
{
    TfrmSemioSheetSelect dialog(Context());
    Add(dialog, "CIRCLECIRCLECIRCLECIRA", u"Morning circle"_s, Me, u"a;b"_s);
    Add(dialog, "BBBBBBBBBBBBBBBBBBBBBB", u"MORNING walk"_s, Bert);
    Add(dialog, "CCCCCCCCCCCCCCCCCCCCCC", u"Evening"_s, Bert);
    dialog.Contents().Sort();
    dialog.FillTree();

    QStringList afterMorning;
    QStringList afterCircle;
    QStringList afterNothing;
    // The lambda is called on the spot, so the runner is gone before the checks start and the
    // result can be const.
    const int result = [&] {
        TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& d) {
            auto* search = d.findChild<QLineEdit*>(u"edtSearch"_s);
            EXPECT_EQ(search->placeholderText(), u"Search...");
            // Typed key by key, while the later searches set the text at once; either way the tree
            // must have followed by the next statement.
            QTest::keyClicks(search, u"morning"_s);
            afterMorning = Lines(d);
            search->setText(u"CIRCLE"_s);
            afterCircle = Lines(d);
            search->setText(u"holiday"_s);
            afterNothing = Lines(d);
        }));
        return ExecDialog(dialog);
    }();
    // The script ends without accepting or rejecting, and that counts as Rejected.
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(afterMorning,
        (QStringList { u"My semiosheets (Mia)"_s, u"  a"_s, u"    Morning circle"_s, u"  b"_s,
            u"    Morning circle"_s, u"Semiosheets of Bert"_s, u"  MORNING walk"_s }))
        << "lower-case search finds upper-case titles";
    EXPECT_EQ(afterCircle,
        (QStringList { u"My semiosheets (Mia)"_s, u"  a"_s, u"    Morning circle"_s, u"  b"_s,
            u"    Morning circle"_s }))
        << "a user without matching sheets loses the node";
    EXPECT_EQ(afterNothing, QStringList { u"My semiosheets (Mia)"_s })
        << "the logged-in user's node always stays";
}

TEST_F(SemioSheetSelectDialog, OKOnlyWhileASheetIsSelected)
{
    TfrmSemioSheetSelect dialog(Context());
    TTestPage& circle = Add(dialog, "CIRCLECIRCLECIRCLECIRA", u"Morning circle"_s, Me, u"a;b"_s);
    Add(dialog, "BBBBBBBBBBBBBBBBBBBBBB", u"Walk"_s, Bert);
    dialog.FillTree();

    struct TStep
    {
        QString Node;
        int Occurrence;
        bool OKEnabled;
        bool Bold;
    };
    std::vector<std::pair<bool, bool>> seen;
    // Starts as false, so a script that stops early at a failed assertion cannot pass this check.
    bool openAfterDoubleClicks = false;
    TGuoidString underTagA;
    TGuoidString underTagB;
    const int result = [&] {
        TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& d) {
            EXPECT_FALSE(OK(d).isEnabled()) << "nothing selected at first";
            // The steps go from user node to tag node to another user's node, and only then to a
            // sheet. OK has to stay off for all kinds of group and come on at the last step.
            for (const TStep& step : { TStep { u"My semiosheets (Mia)"_s, 0, false, false },
                     TStep { u"a"_s, 0, false, false },
                     TStep { u"Semiosheets of Bert"_s, 0, false, false },
                     TStep { u"Morning circle"_s, 0, true, true } }) {
                SCOPED_TRACE(step.Node.toStdString());
                QTreeWidgetItem* item = Item(d, step.Node, step.Occurrence);
                ASSERT_NE(item, nullptr);
                Click(d, item);
                EXPECT_EQ(OK(d).isEnabled(), step.OKEnabled);
                EXPECT_EQ(item->font(0).bold(), step.Bold);
            }
            underTagA = dialog.Selected();
            // Clicks the same sheet in its second place, under tag b. The selected id must not
            // change, but the bold type has to move away from the first place.
            Click(d, Item(d, u"Morning circle"_s, 1));
            underTagB = dialog.Selected();
            EXPECT_FALSE(Item(d, u"Morning circle"_s, 0)->font(0).bold())
                << "the node no longer selected is drawn plain again";
            // Leaves a group node selected each time, so afterwards the dialog must still be open
            // and OK switched off again.
            DoubleClick(d, Item(d, u"b"_s));
            DoubleClick(d, Item(d, u"Semiosheets of Bert"_s));
            openAfterDoubleClicks = d.isVisible() && !OK(d).isEnabled();
            // Must be the last step, because a double click on a sheet closes the dialog as OK
            // does.
            DoubleClick(d, Item(d, u"Walk"_s));
        }));
        return ExecDialog(dialog);
    }();
    EXPECT_EQ(underTagA, circle.ID());
    EXPECT_EQ(underTagB, circle.ID()) << "both tag places give the same sheet";
    EXPECT_TRUE(openAfterDoubleClicks) << "double clicks on group nodes do nothing";
    EXPECT_EQ(result, QDialog::Accepted) << "a double click on a sheet is OK";
    EXPECT_EQ(dialog.SelectedTitle(), u"Walk");
}

TEST_F(SemioSheetSelectDialog, SelectingAnIdMarksEveryPlaceOfTheSheet)
{
    TfrmSemioSheetSelect dialog(Context());
    TTestPage& circle = Add(dialog, "CIRCLECIRCLECIRCLECIRA", u"Circle"_s, Me, u"a;b"_s);
    dialog.FillTree();
    // Selects by id without any click or running dialog. The sheet has two tags, so both of its
    // places must be marked.
    dialog.SetSelected(circle.ID());
    EXPECT_TRUE(Item(dialog, u"Circle"_s, 0)->isSelected());
    EXPECT_TRUE(Item(dialog, u"Circle"_s, 1)->isSelected());
    EXPECT_TRUE(OK(dialog).isEnabled());
    EXPECT_EQ(dialog.Selected(), circle.ID());
    // A new search keeps the selection.
    dialog.findChild<QLineEdit*>(u"edtSearch"_s)->setText(u"irc"_s);
    // The search text irc occurs inside Circle, so the sheet is still listed after the tree was
    // filtered.
    EXPECT_EQ(dialog.Selected(), circle.ID());
}

// The dialog as links open it: over a real embedded database.
class ShowSheetSelect : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The reset comes first; the store and the user set below would otherwise be lost again.
        sheettest::ResetServices();
        ResetWindowsLoginUserInstance();
        WindowsLoginUserInstance().SetWindowsLoginUserType(wlNo);
        // The services only borrow the store, which is a member of this fixture, so TearDown
        // resets them before the members are destroyed.
        SheetServices().Store = &FStore;
        ASSERT_TRUE(FTemp.DB().UsersAdd(FMia));
        // The id is read when the dialog asks for it, not when the function is set.
        SheetServices().LoggedinUserID = [this] { return FMia.ID(); };
    }
    void TearDown() override
    {
        sheettest::ResetServices();
        ResetWindowsLoginUserInstance();
    }

    TGuoidString AddSheet(const QString& title, const QString& tags = {})
    {
        TSemioSheet sheet;
        sheet.SetTitle(title);
        sheet.SetTags(tags);
        sheet.SetUSERID(FMia.ID());
        sheet.SetFullLoad(true);
        EXPECT_TRUE(FStore.Add(sheet));
        return sheet.ID();
    }

    // Must be declared before FStore, which is built on its database. Members are destroyed in
    // reverse order, so the store also goes first.
    dbtest::TTempDatabase FTemp;
    TSemioSheetDBStore FStore { FTemp.DB(), [] { return std::make_unique<TTestPage>(); } };
    TOXUserInfo FMia { u"MM"_s, u"Mia Maas"_s, QString(), 0, 0, {} };
};

TEST_F(ShowSheetSelect, StartsAtTheLinkedSheetFoundByTitleAndReturnsTheChoice)
{
    AddSheet(u"Breakfast"_s);
    const TGuoidString plan = AddSheet(u"Week plan"_s, u"school"_s);

    // No sheet has this id, so the linked sheet can be found only by its title, and that is given
    // in different case from the stored one.
    TGuoidString id = TGuoidString::FromString(u"GONEGONEGONEGONEGONEGA"_s);
    QString title = u"week PLAN"_s;
    QString preselected;
    QStringList lines;
    {
        TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& d) {
            // A reference cast throws if some other dialog was opened, so the script cannot go on
            // with the wrong window.
            auto& dialog = dynamic_cast<TfrmSemioSheetSelect&>(d);
            preselected = dialog.SelectedTitle();
            lines = Lines(d);
            // Nothing is clicked in the tree: OK confirms the sheet that was selected on opening,
            // and the outdated id and title are replaced by the stored ones.
            OK(d).click();
        }));
        ASSERT_TRUE(ShowSheetSelectDialog(id, title, { luSemioSheet }));
    }
    EXPECT_EQ(preselected, u"Week plan");
    EXPECT_EQ(lines,
        (QStringList {
            u"My semiosheets (Mia Maas)"_s, u"  school"_s, u"    Week plan"_s, u"  Breakfast"_s }));
    EXPECT_EQ(id, plan);
    EXPECT_EQ(title, u"Week plan");

    // Cancel leaves the caller's values.
    TGuoidString keptId = id;
    // Differs from the title of the selected sheet, so writing back in spite of Cancel would be
    // noticed.
    QString keptTitle = u"renamed"_s;
    {
        TScopedDialogRunner runner(ScriptedDialogRunner([](QDialog& d) { d.reject(); }));
        EXPECT_FALSE(ShowSheetSelectDialog(keptId, keptTitle, { luSemioSheet }));
    }
    EXPECT_EQ(keptId, plan);
    EXPECT_EQ(keptTitle, u"renamed");
}

TEST_F(ShowSheetSelect, PageTemplatesAreListedWithoutOwnersOrTags)
{
    // The page has an owner and a tag, yet the list expected below is a single line at the top
    // level, with no node for either.
    TTestPage page;
    page.SetTitle(u"Bingo 4x4"_s);
    page.SetTags(u"games"_s);
    page.SetUSERID(FMia.ID());
    page.SetTemplateVersion(1);
    TSemioPageRecord record(page);
    ASSERT_TRUE(FStore.Storage().SemioPagesAdd(record));
    // A sheet of the same user that must stay out of the list of page templates.
    AddSheet(u"Not a template"_s);

    TGuoidString id = EmptyGuoid;
    QString title;
    QStringList lines;
    QStringList captions;
    {
        TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& d) {
            // One script serves both calls below. The captions are still empty only in the first,
            // so the lines kept are those of the page templates, while both captions are
            // collected.
            if (captions.isEmpty())
                lines = Lines(d);
            captions << d.windowTitle();
            d.reject();
        }));
        EXPECT_FALSE(ShowSheetSelectDialog(id, title, { luPageTemplates }));
        EXPECT_FALSE(ShowSheetSelectDialog(id, title, { luSemioSheet }));
    }
    EXPECT_EQ(lines, QStringList { u"Bingo 4x4"_s });
    // The caption names what is chosen.
    EXPECT_EQ(captions, (QStringList { u"Select Page Layout"_s, u"Select SemioSheet"_s }));
}

TEST(ShowSheetSelectWithoutDatabase, ShowsNothing)
{
    // Uses no fixture, so it clears the services itself; without a store the call must return
    // false before any dialog appears.
    sheettest::ResetServices();
    int shown = 0;
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog&) { ++shown; }));
    TGuoidString id = EmptyGuoid;
    QString title;
    EXPECT_FALSE(ShowSheetSelectDialog(id, title, { luSemioSheet }));
    EXPECT_EQ(shown, 0);
}

} // namespace
