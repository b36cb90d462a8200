/*
 * Checks the dialog in which symbol sets and category groups are ticked, both directly and through
 * ExecuteSelectSymbolsSets. The fixture installs a list of five known rows before a form is built
 * and puts the previous filler back afterwards. Chosen sets come back as bit flags joined by OR,
 * chosen groups as a string of their digits; the tests tick rows and read both results, or pass
 * values in and read the ticks. The last test does without the fixture and counts the program's
 * default rows.
 */
#include "source/symbols/ui/UfrmSelectSymbolsSets.h"

#include "source/symbols/USymbolSets.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/UUtilsForms.h"

#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Three sets (one of them without images on this computer is simply not listed) and two
// category groups.
class SelectSymbolsSetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The form takes its rows from this filler, so it must be in place before a test builds
        // one. Rows 0 to 2 are sets with the flags 1, 2 and 8, rows 3 and 4 are groups. The call
        // returns the filler it replaces, for TearDown.
        FPrevious = SetSymbolSetListFiller([] {
            return QList<TSymbolSetRow> {
                { QStringLiteral("Set A"), 1 },
                { QStringLiteral("Set B"), 2 },
                { QStringLiteral("Set D"), 8 },
                { QStringLiteral("Group 1"), CategoryGroupSetNumber(1) },
                { QStringLiteral("Group 3"), CategoryGroupSetNumber(3) },
            };
        });
    }
    void TearDown() override { SetSymbolSetListFiller(FPrevious); }

    static QList<bool> Ticks(const TfrmSelectSymbolsSets& form)
    {
        QList<bool> ticks;
        for (int i = 0; i < form.lbSymbolsSets->count(); ++i)
            ticks.append(form.lbSymbolsSets->item(i)->checkState() == Qt::Checked);
        return ticks;
    }

    TSymbolSetListFiller FPrevious;
};

} // namespace

TEST_F(SelectSymbolsSetsTest, OkNeedsATickedSetOrGroup)
{
    TfrmSelectSymbolsSets form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Select Symbol Sets"));
    ASSERT_EQ(form.lbSymbolsSets->count(), 5);
    EXPECT_FALSE(form.btnOK->isEnabled());
    // Row 4 is a group: a group alone is enough for OK.
    form.lbSymbolsSets->item(4)->setCheckState(Qt::Checked);
    EXPECT_TRUE(form.btnOK->isEnabled());
    form.btnNone->click();
    EXPECT_FALSE(form.btnOK->isEnabled());
    form.btnAll->click();
    EXPECT_EQ(Ticks(form), (QList<bool> { true, true, true, true, true }));
    // The mask is 11; the two group rows add no bits to it and appear only in the string.
    EXPECT_EQ(form.GetSelectedSets(), 1 | 2 | 8);
    EXPECT_EQ(form.GetSelectedCategorySets(), QStringLiteral("13"));
}

TEST_F(SelectSymbolsSetsTest, SettingSetsLeavesGroupsAndSettingGroupsOnlyAdds)
{
    TfrmSelectSymbolsSets form;
    form.SetSelectedCategorySets(QStringLiteral("3"));
    // Flag 4 has no row here: it is never returned even though it was passed in.
    form.SetSelectedSets(1 | 4 | 8);
    EXPECT_EQ(Ticks(form), (QList<bool> { true, false, true, false, true }));
    EXPECT_EQ(form.GetSelectedSets(), 1 | 8);

    // Zero clears the set rows only, and the group that is still ticked keeps OK enabled.
    form.SetSelectedSets(0);
    EXPECT_EQ(Ticks(form), (QList<bool> { false, false, false, false, true }));
    EXPECT_TRUE(form.btnOK->isEnabled());

    form.lbSymbolsSets->item(0)->setCheckState(Qt::Checked);
    form.SetSelectedCategorySets(QStringLiteral("1"));
    EXPECT_EQ(Ticks(form), (QList<bool> { true, false, false, true, true }));
    EXPECT_EQ(form.GetSelectedCategorySets(), QStringLiteral("13"));
}

TEST_F(SelectSymbolsSetsTest, ExecuteReturnsTheChoiceOnlyOnOk)
{
    // Both variables go in as the first ticks, here rows 1 and 3, and take the choice on OK.
    std::int32_t sets = 2;
    QString groups = QStringLiteral("1");
    {
        // The block ends this runner before the next one is installed.
        TScopedDialogRunner runner(ScriptedDialogRunner([](QDialog& dialog) {
            auto& form = static_cast<TfrmSelectSymbolsSets&>(dialog);
            EXPECT_EQ(Ticks(form), (QList<bool> { false, true, false, true, false }));
            form.lbSymbolsSets->item(2)->setCheckState(Qt::Checked);
            form.lbSymbolsSets->item(3)->setCheckState(Qt::Unchecked);
            form.btnCancel->click();
        }));
        EXPECT_FALSE(ExecuteSelectSymbolsSets(sets, groups));
        EXPECT_EQ(sets, 2);
        EXPECT_EQ(groups, QStringLiteral("1"));
    }
    TScopedDialogRunner runner(ScriptedDialogRunner([](QDialog& dialog) {
        auto& form = static_cast<TfrmSelectSymbolsSets&>(dialog);
        // Row 1 is still ticked from the unchanged input, so adding row 2 gives 2 | 8, and
        // exchanging row 3 for row 4 gives "3".
        form.lbSymbolsSets->item(2)->setCheckState(Qt::Checked);
        form.lbSymbolsSets->item(3)->setCheckState(Qt::Unchecked);
        form.lbSymbolsSets->item(4)->setCheckState(Qt::Checked);
        form.btnOK->click();
    }));
    EXPECT_TRUE(ExecuteSelectSymbolsSets(sets, groups));
    EXPECT_EQ(sets, 2 | 8);
    EXPECT_EQ(groups, QStringLiteral("3"));
}

TEST(SelectSymbolsSetsDefault, ListsTheFourteenSetsAndTheGroups)
{
    const QList<TSymbolSetRow> rows = DefaultSymbolSetRows();
    int sets = 0, groups = 0;
    std::int32_t mask = 0;
    for (const TSymbolSetRow& row : rows) {
        EXPECT_FALSE(row.Name.isEmpty());
        // Group rows carry negative numbers and set rows their flag, so the sign tells them apart.
        if (row.Number >= 0) {
            ++sets;
            mask |= row.Number;
        } else
            ++groups;
    }
    EXPECT_EQ(sets, 14);
    // Fourteen of the low sixteen bits are set, with bits 4 and 5 as the gap, which fits fourteen
    // rows of one flag each.
    EXPECT_EQ(mask, 0xFFCF);
    EXPECT_EQ(groups, CategoryGroupCount);
}
