/*
 * Checks the registrations a program makes once at its start: which steps run, in what order, and
 * which message numbers and clipboard formats they leave. The hooks log their calls while the
 * object lists its finished steps, so both views of one run can be compared.
 */
#include "source/app/URegistrations.h"

#include "platform/shell/WindowMessages.h"

#include <gtest/gtest.h>

TEST(RegistrationsTest, StepsRunOnceInTheirFixedOrder)
{
    QStringList calls;
    TRegistrationHooks hooks;
    hooks.RegisterIconFonts = [&] { calls.append(QStringLiteral("fonts")); };
    hooks.InstallFontSubstitutions = [&] { calls.append(QStringLiteral("substitutions")); };
    hooks.CreateFormulaEvaluator = [&] { calls.append(QStringLiteral("evaluator")); };
    hooks.RegisterDrawObjectsSemioClasses = [&] { calls.append(QStringLiteral("semio objects")); };
    hooks.RegisterDrawObjects3Classes = [&] { calls.append(QStringLiteral("objects 3")); };
    hooks.RegisterDrawObjClasses = [&] { calls.append(QStringLiteral("objects")); };

    TUnitInitialisation init;
    EXPECT_TRUE(init.Run(hooks));
    // The second run is refused and calls no hook, so each name stands once in the lists below.
    EXPECT_FALSE(init.Run(hooks));

    EXPECT_EQ(calls,
        (QStringList {
            "fonts", "substitutions", "evaluator", "semio objects", "objects 3", "objects" }));
    // Twelve steps, of which six are the hooks above; the run does the others itself, in between
    // and around them.
    EXPECT_EQ(init.StepsDone(),
        (QStringList { "clipboard formats", "icon fonts", "font substitutions",
            "semio list messages", "creator messages", "online messages", "formula evaluator",
            "drop-down messages", "semio drawing objects", "further drawing objects",
            "drawing objects", "restore message" }));
}

TEST(RegistrationsTest, EmptyHooksAreSkipped)
{
    TUnitInitialisation init;
    // A step whose hook is empty is not listed as done, while steps without a hook still run, down
    // to the last.
    EXPECT_TRUE(init.Run({}));
    EXPECT_FALSE(init.StepsDone().contains(QStringLiteral("icon fonts")));
    EXPECT_TRUE(init.StepsDone().contains(QStringLiteral("restore message")));
}

// Units that never see each other find the same message by its name.
TEST(RegistrationsTest, MessagesAreFoundByNameAndDistinct)
{
    TUnitInitialisation init;
    (void)init.Run({});
    const TRegisteredMessages& m = init.Messages();
    // Registering a name already known gives back its number instead of a new one.
    EXPECT_EQ(RegisterWindowMessage(QString::fromLatin1(WM_ENSURERESTORED_Name)), m.EnsureRestored);
    EXPECT_EQ(FindWindowMessage(QString::fromLatin1(WM_REFRESHSEMIOS_Name)), m.RefreshSemios);
    const QList<QEvent::Type> all { m.RefreshSemios, m.SelectControlLayer, m.PerformInsert,
        m.PerformInitialLayout, m.NimbaraUpdated, m.DropDownCloseUp, m.EnsureRestored };
    for (qsizetype i = 0; i < all.size(); ++i) {
        // Qt keeps the numbers below User for its own events.
        EXPECT_GE(int(all[i]), int(QEvent::User));
        for (qsizetype j = i + 1; j < all.size(); ++j)
            EXPECT_NE(all[i], all[j]);
    }
    EXPECT_EQ(ClipboardFormatName(m.SemioClipboardFormat), QStringLiteral("Ordanix_Semio"));
    EXPECT_EQ(ClipboardFormatName(m.HtmlClipboardFormat), QStringLiteral("text/html"));

    // A second initialisation object (another part of the process) gets the same numbers.
    TUnitInitialisation other;
    (void)other.Run({});
    EXPECT_EQ(other.Messages().NimbaraUpdated, m.NimbaraUpdated);
}
