/*
 * Drives the tip dialog without a user: the tests click the form's own buttons or emit its
 * signals, then read back the current tip, the button state and the flag the dialog leaves behind.
 * Those about the form build it directly from a list of tips and a seed. The one about the tick
 * box needs a modal run, so it goes through a scripted dialog runner.
 */
#include "source/app/ui/UTipDialog.h"

#include "source/app/ui/UShellOpen.h"
#include "source/foundation/ui/UDialogRunner.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>

#include <set>

namespace {

QStringList SevenTips()
{
    QStringList tips;
    for (int i = 1; i <= 7; ++i)
        tips.append(QStringLiteral("Tip %1").arg(i));
    return tips;
}

} // namespace

// Seven tips and seven "Next Tip" clicks: every tip once before the first comes again.
TEST(TipDialogTest, EveryTipIsShownOnceBeforeAnyRepeats)
{
    TTipDialogForm form(SevenTips(), 2024);
    std::set<QString> seen { form.CurrentTip() };
    EXPECT_TRUE(form.HtPanel1->toPlainText() == form.CurrentTip());
    // The constructor already shows one tip, so six clicks make up the seven; insert reports false
    // for a tip seen before.
    for (int i = 0; i < 6; ++i) {
        form.btnNextTip->click();
        EXPECT_TRUE(seen.insert(form.CurrentTip()).second) << form.CurrentTip().toStdString();
    }
    EXPECT_EQ(seen.size(), 7u);
    form.btnNextTip->click(); // the seventh click starts a new round
    // Any of the seven may open the new round, so only membership is checked.
    EXPECT_TRUE(seen.count(form.CurrentTip()));
}

TEST(TipDialogTest, OneTipDisablesNextAndNoTipsSaySo)
{
    TTipDialogForm one({ QStringLiteral("Only tip") }, 1);
    EXPECT_FALSE(one.btnNextTip->isEnabled());
    EXPECT_EQ(one.CurrentTip(), QStringLiteral("Only tip"));

    TTipDialogForm none({}, 1);
    EXPECT_EQ(none.CurrentTip(), QStringLiteral("No tips found!"));
    EXPECT_FALSE(none.btnNextTip->isEnabled());
    EXPECT_EQ(none.windowTitle(), QStringLiteral("Tip"));
}

TEST(TipDialogTest, TheBoxDecidesWhetherTipsComeBack)
{
    for (bool tick : { false, true }) {
        // The script answers while Execute runs. The box starts ticked in both passes, so the
        // false pass shows that the change reaches ShowAtStart.
        TScopedDialogRunner runner(ScriptedDialogRunner([tick](QDialog& dialog) {
            auto& form = dynamic_cast<TTipDialogForm&>(dialog);
            EXPECT_TRUE(form.cbxShowNextTime->isChecked());
            form.cbxShowNextTime->setChecked(tick);
            form.btnClose->click();
        }));
        TTipDialog dialog;
        dialog.Tips = SevenTips();
        dialog.Seed = 5;
        dialog.Execute();
        EXPECT_EQ(dialog.ShowAtStart, tick);
    }
}

TEST(TipDialogTest, LinksOpenOnlyThroughTheAddressCheck)
{
    QStringList opened;
    // The opener refers to the local list, so the previous one must be back before the test
    // returns.
    const TAddressOpener previous = SetAddressOpener([&](const QString& a) {
        opened.append(a);
        return true;
    });
    TTipDialogForm form(
        { QStringLiteral("See <a href=\"https://www.nimbara.com\">Nimbara</a>") }, 1);
    Q_EMIT form.HtPanel1->anchorClicked(QUrl(QStringLiteral("https://www.nimbara.com")));
    Q_EMIT form.HtPanel1->anchorClicked(QUrl(QStringLiteral("file:///etc/passwd")));
    EXPECT_EQ(opened, QStringList { QStringLiteral("https://www.nimbara.com") });
    (void)SetAddressOpener(previous);
}
