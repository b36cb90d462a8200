/*
 * Tests the emoji picker on a small catalogue that is written to a temporary folder and read back
 * before each test. Run installs a scripted runner, so Execute hands the open picker to the test's
 * function, which finds the controls by object name and acts as the user. The name passed by
 * reference then shows what the picker gave back. Two tests build the picker directly, because
 * they need a catalogue of their own: an empty one and one of 500 entries.
 */
#include "source/editforms/ui/UfrmEmojiPicker.h"

#include "tests/editforms/EmojiFixture.h"

#include "source/foundation/ui/UDialogRunner.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

class EmojiPickerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        FCatalogue.Read(WriteEmojiFixture(FDir, DefaultEmojiFixture()));
        // Stops here if the fixture was not read, as the tests would otherwise fail for a reason
        // that has nothing to do with the picker.
        ASSERT_GT(FCatalogue.Count(), 0);
    }
    // Runs the picker on the name and lets act play the user.
    bool Run(QString& shortName, const std::function<void(TfrmEmojiPicker&)>& act)
    {
        // The cast relies on the picker being the only dialog opened during the run.
        TScopedDialogRunner runner(
            ScriptedDialogRunner([&](QDialog& d) { act(static_cast<TfrmEmojiPicker&>(d)); }));
        return TfrmEmojiPicker::Execute(FCatalogue, shortName);
    }
    static QModelIndex Listed(TfrmEmojiPicker& picker, const QString& shortName)
    {
        // The model keeps the short name under Qt::UserRole, so the search does not depend on what
        // is displayed. Only the emoji now listed are searched: one of another category, or one
        // filtered out, gives an invalid index.
        auto* view = picker.findChild<QListView*>("lvEmoji");
        const QModelIndexList found = view->model()->match(
            view->model()->index(0, 0), Qt::UserRole, shortName, 1, Qt::MatchExactly);
        return found.isEmpty() ? QModelIndex() : found.first();
    }

    // Declared before the catalogue and so destroyed after it: the folder exists for as long as
    // the catalogue does.
    QTemporaryDir FDir;
    TEmojiOne FCatalogue;
};

TEST_F(EmojiPickerTest, OpensOnTheEmojiAndItsCategory)
{
    QString name = QStringLiteral(":earth_africa:");
    Run(name, [](TfrmEmojiPicker& p) {
        EXPECT_EQ(p.windowTitle(), QStringLiteral("Emoji Picker"));
        EXPECT_EQ(p.Category(), QStringLiteral("nature"));
        EXPECT_EQ(p.ListedEmoji(), QStringList({ ":green_heart:", ":earth_africa:" }));
        EXPECT_EQ(p.findChild<QLabel*>("lblSelected")->text(), QStringLiteral(":earth_africa:"));
        EXPECT_TRUE(p.findChild<QToolButton*>("btnCategory_nature")->isChecked());
        EXPECT_FALSE(p.findChild<QToolButton*>("btnCategory_people")->isChecked());
    });
}

TEST_F(EmojiPickerTest, AnUnknownNameShowsTheFirstEmojiOfTheCatalogue)
{
    QString name = QStringLiteral(":no_such_emoji:");
    ASSERT_TRUE(Run(name, [](TfrmEmojiPicker& p) {
        EXPECT_EQ(p.Emoji(), QStringLiteral(":grinning_face:"));
        EXPECT_EQ(p.Category(), QStringLiteral("people"));
        p.findChild<QPushButton*>("btnOk")->click();
    }));
    // The fallback is a real choice: pressing OK replaces the unknown name with the first emoji's.
    EXPECT_EQ(name, QStringLiteral(":grinning_face:"));
}

TEST_F(EmojiPickerTest, TheSearchFiltersOnlyTheCurrentCategory)
{
    QString name = QStringLiteral(":slight_smile:");
    Run(name, [](TfrmEmojiPicker& p) {
        // Upper case on purpose: the short names are lower case and must match all the same.
        p.findChild<QLineEdit*>("edtSearch")->setText(QStringLiteral("HEART"));
        // The green heart belongs to nature and is not searched.
        EXPECT_EQ(p.ListedEmoji(), QStringList({ ":red_heart:", ":yellow_heart:" }));
        // Changing the category keeps the search text, so nature shows only its heart until the
        // field is cleared.
        p.findChild<QToolButton*>("btnCategory_nature")->click();
        EXPECT_EQ(p.ListedEmoji(), QStringList({ ":green_heart:" }));
        p.findChild<QLineEdit*>("edtSearch")->clear();
        EXPECT_EQ(p.ListedEmoji(), QStringList({ ":green_heart:", ":earth_africa:" }));
    });
}

TEST_F(EmojiPickerTest, ClickingChoosesAndDoubleClickingCloses)
{
    QString name = QStringLiteral(":slight_smile:");
    ASSERT_TRUE(Run(name, [](TfrmEmojiPicker& p) {
        auto* view = p.findChild<QListView*>("lvEmoji");
        const QModelIndex heart = Listed(p, QStringLiteral(":red_heart:"));
        ASSERT_TRUE(heart.isValid());
        // visualRect is in viewport coordinates, so the click goes to the viewport and not to the
        // view.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(heart).center());
        EXPECT_EQ(p.Emoji(), QStringLiteral(":red_heart:"));
        const QModelIndex yellow = Listed(p, QStringLiteral(":yellow_heart:"));
        // No button is pressed after this; the signal alone must choose the emoji and close the
        // picker as accepted, or Run would not return true.
        Q_EMIT view->doubleClicked(yellow);
    }));
    EXPECT_EQ(name, QStringLiteral(":yellow_heart:"));
}

TEST_F(EmojiPickerTest, CancelKeepsTheName)
{
    QString name = QStringLiteral(":slight_smile:");
    EXPECT_FALSE(Run(name, [](TfrmEmojiPicker& p) {
        // The picker's own choice changes here, but the caller's name must not follow it without
        // OK.
        p.SetEmoji(QStringLiteral(":bread:"));
        p.findChild<QPushButton*>("btnCancel")->click();
    }));
    EXPECT_EQ(name, QStringLiteral(":slight_smile:"));
}

TEST_F(EmojiPickerTest, NamesWithMarkupAreShownAsPlainText)
{
    QString name = QStringLiteral(":zebra_b_stripes_b_co:");
    Run(name, [](TfrmEmojiPicker& p) {
        const QModelIndex zebra = Listed(p, QStringLiteral(":zebra_b_stripes_b_co:"));
        ASSERT_TRUE(zebra.isValid());
        // Qt shows a tooltip as rich text when it looks like markup, so no tag may be left in it.
        const QString tip = zebra.data(Qt::ToolTipRole).toString();
        EXPECT_FALSE(tip.contains(u'<'));
        EXPECT_EQ(p.findChild<QLabel*>("lblSelected")->textFormat(), Qt::PlainText);
    });
    // A catalogue entry whose annotation is markup still gets a plain short name.
    const TEmoji zebra = FCatalogue.GetItem(FCatalogue.IndexOfShortName(name));
    EXPECT_EQ(zebra.Name, QStringLiteral("Zebra <b>stripes</b> & \"co\""));
}

TEST_F(EmojiPickerTest, WithoutACatalogueOnlyCancelIsPossible)
{
    // Declared before the picker, which is given it at construction, so that it is destroyed last.
    TEmojiOne empty;
    TfrmEmojiPicker picker(empty);
    picker.SetEmoji(QStringLiteral(":slight_smile:"));
    EXPECT_TRUE(picker.Emoji().isEmpty());
    EXPECT_TRUE(picker.ListedEmoji().isEmpty());
    EXPECT_FALSE(picker.findChild<QPushButton*>("btnOk")->isEnabled());
    EXPECT_EQ(picker.findChild<QLabel*>("lblSelected")->text(),
        QStringLiteral("No emoji are installed."));
}

TEST_F(EmojiPickerTest, PicturesAreDrawnOnlyWhenTheyComeIntoView)
{
    std::vector<TEmojiFixtureEntry> many;
    std::vector<QByteArray> codes;
    // The entries below are built from pointers into these byte arrays, so all the codes are made
    // first. They run from F0000 to F01F3, one for each of the 500 entries.
    codes.reserve(500);
    for (int i = 0; i < 500; ++i)
        codes.push_back(QByteArray::number(0xF0000 + i, 16).toUpper());
    for (int i = 0; i < 500; ++i)
        many.push_back({ codes[std::size_t(i)].constData(), "face", "smileys-emotion", "x", i + 1,
            "#ff0000" });
    QTemporaryDir dir;
    TEmojiOne catalogue;
    catalogue.Read(WriteEmojiFixture(dir, many));
    ASSERT_EQ(catalogue.Count(), 500);
    TfrmEmojiPicker picker(catalogue);
    picker.resize(550, 540);
    picker.SetEmoji(catalogue.GetItem(0).ShortName);
    picker.show();
    // Lets the pending layout and paint events run; without it nothing might have been drawn yet.
    QApplication::processEvents();
    EXPECT_EQ(picker.ListedEmoji().size(), 500);
    // At least one picture shows that painting took place; fewer than 200 of 500 shows that the
    // rows out of view were left alone.
    EXPECT_GT(picker.RenderedPictures(), 0);
    EXPECT_LT(picker.RenderedPictures(), 200);
}

} // namespace
