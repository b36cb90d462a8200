// The tag chooser: moving tags by every route, the limit of six, typed tags.

#include "source/online/sharing/ui/UfrmOXWSelectTags.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Gives each test a fresh dialog with eight known tags, one of them, "farm", already chosen. The
// tests move tags by button, double click, drop or typing and then read both lists back. With six
// chosen, two are still available, so there is something left for a seventh to be tried with.
class SelectTagsTest : public ::testing::Test
{
protected:
    SelectTagsTest()
    {
        // Given unsorted on purpose, and with "farm" among them although it is also selected, so
        // that the available list has to come down to seven.
        Dialog.SetTagsAvailable({ u"zoo"_s, u"Animals"_s, u"farm"_s, u"sea"_s, u"school"_s,
            u"home"_s, u"week"_s, u"food"_s });
        Dialog.SetTagsSelected({ u"farm"_s });
    }

    // Makes this tag the list's whole selection. A failed assertion leaves just this helper, not
    // the calling test.
    void Select(QListWidget& list, const QString& text)
    {
        list.clearSelection();
        const auto items = list.findItems(text, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << text.toStdString();
        items.front()->setSelected(true);
    }

    // Fills the selection up to six through ">>".
    void FillToSix()
    {
        // Takes the first available tag in each round, five rounds from the starting state. The
        // assertion on the button also ends the loop: if the button stayed off, the size would
        // never grow.
        while (Dialog.TagsSelected().size() < TfrmOXWSelectTags::MaxTags) {
            Dialog.AvailableList()->clearSelection();
            Dialog.AvailableList()->item(0)->setSelected(true);
            ASSERT_TRUE(Dialog.RightButton()->isEnabled());
            Dialog.RightButton()->click();
        }
    }

    TfrmOXWSelectTags Dialog;
};

TEST_F(SelectTagsTest, ListsAreSortedAndHoldNoTagTwice)
{
    EXPECT_EQ(Dialog.TagsAvailable(),
        (QStringList {
            u"Animals"_s, u"food"_s, u"home"_s, u"school"_s, u"sea"_s, u"week"_s, u"zoo"_s }));
    EXPECT_EQ(Dialog.TagsSelected(), QStringList { u"farm"_s });
    // A sheet with more tags than allowed keeps the first six.
    Dialog.SetTagsSelected({ u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s, u"g"_s, u"a"_s });
    // Eight entries with seven different tags go in, so both the repeated tag and the limit are in
    // play.
    EXPECT_EQ(Dialog.TagsSelected().size(), 6);
}

TEST_F(SelectTagsTest, EveryRouteMovesTagsBothWays)
{
    Select(*Dialog.AvailableList(), u"zoo"_s);
    Dialog.RightButton()->click();
    EXPECT_TRUE(Dialog.TagsSelected().contains(u"zoo"_s));
    EXPECT_FALSE(Dialog.TagsAvailable().contains(u"zoo"_s));

    Select(*Dialog.SelectedList(), u"farm"_s);
    Dialog.LeftButton()->click();
    EXPECT_TRUE(Dialog.TagsAvailable().contains(u"farm"_s));

    // Double click.
    QListWidgetItem* sea = Dialog.AvailableList()->findItems(u"sea"_s, Qt::MatchExactly).front();
    // Sends the signal itself, which tests the dialog's connection without having to aim a mouse
    // at the item.
    Q_EMIT Dialog.AvailableList()->itemDoubleClicked(sea);
    EXPECT_TRUE(Dialog.TagsSelected().contains(u"sea"_s));

    // Dragging: only from the other list.
    EXPECT_TRUE(Dialog.AcceptsDrop(Dialog.AvailableList(), Dialog.SelectedList()));
    EXPECT_TRUE(Dialog.AcceptsDrop(Dialog.SelectedList(), Dialog.AvailableList()));
    EXPECT_FALSE(Dialog.AcceptsDrop(Dialog.SelectedList(), Dialog.SelectedList()));
    // Qt gives a null source for a drag that comes from another application.
    EXPECT_FALSE(Dialog.AcceptsDrop(nullptr, Dialog.SelectedList()));
    Select(*Dialog.SelectedList(), u"sea"_s);
    // Drop is a callback that the dialog must have set, so it is checked before being called.
    ASSERT_TRUE(Dialog.AvailableList()->Drop);
    // The argument names the list the drag comes from; what moves is the selection in it, here
    // "sea".
    Dialog.AvailableList()->Drop(Dialog.SelectedList());
    EXPECT_TRUE(Dialog.TagsAvailable().contains(u"sea"_s));
}

TEST_F(SelectTagsTest, ASeventhTagIsRefusedByEveryRoute)
{
    FillToSix();
    // Repeated here because a failure inside FillToSix would not stop this test.
    ASSERT_EQ(Dialog.TagsSelected().size(), 6);
    const QStringList six = Dialog.TagsSelected();

    // ">>" is off and does nothing when pressed anyway.
    Dialog.AvailableList()->item(0)->setSelected(true);
    EXPECT_FALSE(Dialog.RightButton()->isEnabled());
    EXPECT_FALSE(Dialog.MoveSelected(*Dialog.AvailableList(), *Dialog.SelectedList()));
    // Double click.
    Q_EMIT Dialog.AvailableList()->itemDoubleClicked(Dialog.AvailableList()->item(0));
    // Drag.
    EXPECT_FALSE(Dialog.AcceptsDrop(Dialog.AvailableList(), Dialog.SelectedList()));
    // "Add".
    Dialog.NewTagEdit()->setText(u"newtag"_s);
    EXPECT_FALSE(Dialog.AddButton()->isEnabled());
    // Calls the handler directly and then through the Return key, since neither way passes the
    // disabled button.
    Dialog.AddTyped();
    QTest::keyClick(Dialog.NewTagEdit(), Qt::Key_Return);
    EXPECT_EQ(Dialog.TagsSelected(), six);

    // Several selected at once stop at six as well.
    Select(*Dialog.SelectedList(), six.front());
    Dialog.LeftButton()->click();
    // One tag went back, so five are chosen and three available. With all three selected there is
    // room for one, and the move has to stop there.
    Dialog.AvailableList()->selectAll();
    Dialog.RightButton()->click();
    EXPECT_EQ(Dialog.TagsSelected().size(), 6);
}

TEST_F(SelectTagsTest, TypedTagsAreMadeValid)
{
    struct Case
    {
        QString Typed;
        bool AddEnabled;
    };
    for (const Case& c : { Case { u"Pets"_s, true }, Case { u"two words"_s, false },
             Case { u"a,b"_s, false }, Case { u" ' "_s, false }, Case { QString(), false } }) {
        SCOPED_TRACE(c.Typed.toStdString());
        // Setting the text is enough to update the button; no key press is needed.
        Dialog.NewTagEdit()->setText(c.Typed);
        EXPECT_EQ(Dialog.AddButton()->isEnabled(), c.AddEnabled);
    }
    // Added (however it got there) without blanks and commas, once.
    Dialog.NewTagEdit()->setText(u"big, red"_s);
    // The button is off for this text, so the handler is called directly. It drops the comma and
    // the blank, giving "bigred", and typing that word next adds nothing new.
    Dialog.AddTyped();
    Dialog.NewTagEdit()->setText(u"bigred"_s);
    Dialog.AddButton()->click();
    EXPECT_EQ(Dialog.TagsSelected(), (QStringList { u"bigred"_s, u"farm"_s }));
    // A typed tag that exists on the service leaves the available list.
    Dialog.NewTagEdit()->setText(u"zoo"_s);
    Dialog.AddButton()->click();
    EXPECT_FALSE(Dialog.TagsAvailable().contains(u"zoo"_s));
    EXPECT_TRUE(Dialog.TagsSelected().contains(u"zoo"_s));
}

} // namespace
