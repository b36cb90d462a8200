// The conflict dialog as the runs meet it: standing rules from the options and from the
// "always" buttons, per kind; closing the window skips; the import labels; the preview seam.

#include "source/db/ui/UfrmSyncComparer.h"

#include "source/foundation/ui/UDialogRunner.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The dates are plain day numbers, so 45001 is one day after 45000. Only the title and the date
// are filled in, being what these tests vary.
std::unique_ptr<TSyncRecord> Record(TDBStoredKind kind, const QString& title, TDateTime modified)
{
    auto r = std::make_unique<TSyncRecord>(kind);
    // Layout templates keep their title in another column than the other kinds; the dialog's title
    // check depends on the right one.
    r->SetValue(kind == skLayoutTemplate ? u"NAME_"_s : u"TITLE_"_s, title);
    r->SetModifyDate(modified);
    return r;
}

// A runner that clicks the named button and counts the showings.
TDialogRunner Click(const QString& button, int& shown)
{
    // The name is copied because the runner outlives the call; the counter is a reference and has
    // to outlive the runner.
    return ScriptedDialogRunner([button, &shown](QDialog& dialog) {
        ++shown;
        // An empty name clicks nothing, so the dialog returns without a choice, as when its window
        // is closed.
        if (!button.isEmpty())
            dialog.findChild<QPushButton*>(button)->click();
    });
}

TEST(SyncComparer, RulesFromTheOptionsDecideWithoutAsking)
{
    struct TCase
    {
        TOverwriteOption rule;
        TDateTime source;
        TDateTime destination;
        int expected;
    };
    const TCase cases[] = {
        { opNewest, 45001, 45000, sdTakeSource },
        { opNewest, 45000, 45000, sdTakeSource }, // equal dates take the source's
        { opNewest, 45000, 45001, sdKeepDestination },
        { opOldest, 45000, 45000, sdKeepDestination }, // equal dates keep the destination's
        { opOldest, 44000, 45000, sdTakeSource },
        { opSource, 1, 2, sdTakeSource },
        { opDestination, 2, 1, sdKeepDestination },
    };
    for (const TCase& c : cases) {
        TfrmSyncComparer dialog;
        int shown = 0;
        // If a rule failed to decide, the dialog would open, this runner would count it and shown
        // would no longer be 0.
        TScopedDialogRunner runner(Click(QString(), shown));
        dialog.SetOverwriteSemioSheetInfo(c.rule);
        EXPECT_EQ(dialog.GetOverwriteSemioSheetInfo(), c.rule);
        const auto a = Record(skSemioSheet, u"A"_s, c.source);
        const auto b = Record(skSemioPage, u"B"_s, c.destination);
        EXPECT_EQ(dialog.CompareSemioSheets(*a, *b), c.expected) << int(c.rule);
        // Pages have no rule set here: they follow the one given for sheets.
        EXPECT_EQ(dialog.CompareSemioPages(*a, *b), c.expected);
        EXPECT_EQ(shown, 0);
    }
}

TEST(SyncComparer, AlwaysButtonStandsForItsKindOnlyAndClosingSkips)
{
    TfrmSyncComparer dialog;
    const auto older = Record(skLayoutTemplate, u"Old"_s, 45000);
    const auto newer = Record(skLayoutTemplate, u"New"_s, 45002);
    int shown = 0;
    {
        TScopedDialogRunner runner(Click(u"btnUseNewestAlways"_s, shown));
        // The source is from 45000 and the destination from 45002, so the newest is the
        // destination. With the two swapped, the remembered rule must give the source without
        // asking.
        EXPECT_EQ(dialog.CompareLayoutTemplates(*older, *newer), sdKeepDestination);
        EXPECT_EQ(dialog.SourceTitle()->text(), u"Old"_s);
        EXPECT_EQ(dialog.CompareLayoutTemplates(*newer, *older), sdTakeSource);
        EXPECT_EQ(shown, 1); // the second template conflict is not asked
        EXPECT_EQ(dialog.GetOverwriteLayoutTemplateInfo(), opNewest);
    }
    // Sheets still ask; the window's close box skips and sets no rule.
    {
        TScopedDialogRunner runner(Click(QString(), shown));
        const auto a = Record(skSemioSheet, u"S1"_s, 45000);
        const auto b = Record(skSemioSheet, u"S2"_s, 45001);
        EXPECT_EQ(dialog.CompareSemioSheets(*a, *b), sdSkip);
        EXPECT_EQ(dialog.CompareSemioSheets(*a, *b), sdSkip);
        // The count carries on from the block before: 1 plus two questions, so the first skip has
        // not silenced the second.
        EXPECT_EQ(shown, 3);
        EXPECT_EQ(dialog.GetOverwriteSemioSheetInfo(), opAsk);
    }
    {
        TScopedDialogRunner runner(Click(u"btnUseDestination"_s, shown));
        const auto a = Record(skCustomSemio, u"C"_s, 45005);
        const auto b = Record(skCustomSemio, u"C"_s, 45001);
        // The source is newer here, 45005 against 45001, so the result comes from the button and
        // not from the dates.
        EXPECT_EQ(dialog.CompareCustomSemios(*a, *b), sdKeepDestination);
        EXPECT_EQ(dialog.CompareCustomSemios(*a, *b), sdKeepDestination);
        EXPECT_EQ(shown, 5); // a single choice is no standing rule
    }
}

TEST(SyncComparer, ImportLabelsAndPreviewSeam)
{
    int calls = 0;
    // The provider is shared by the whole process, so the former one is kept and put back at the
    // end for later tests.
    const TSyncPreviewProvider previous
        = SetSyncPreviewProvider([&calls](const TSyncRecord&, QSize size) {
              ++calls;
              QImage image(size, QImage::Format_ARGB32);
              image.fill(Qt::red);
              return image;
          });
    TfrmSyncComparer dialog;
    dialog.UseForImport();
    EXPECT_EQ(dialog.SourceName()->text(), u"Existing"_s);
    EXPECT_EQ(dialog.DestinationName()->text(), u"Import"_s);
    // For an import the existing record takes the source's side, so "Use existing" is the source
    // button and gives sdTakeSource.
    EXPECT_EQ(dialog.findChild<QPushButton*>(u"btnUseSource"_s)->text(), u"Use existing"_s);
    int shown = 0;
    TScopedDialogRunner runner(Click(u"btnUseSource"_s, shown));
    const auto a = Record(skSemioSheet, u"A"_s, 1);
    const auto b = Record(skSemioSheet, u"B"_s, 2);
    EXPECT_EQ(dialog.CompareSemioSheets(*a, *b), sdTakeSource);
    // One picture for each side of the one conflict shown.
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(dialog.findChild<QLabel*>(u"imgSource"_s)->pixmap().isNull());
    SetSyncPreviewProvider(previous);
}

} // namespace
