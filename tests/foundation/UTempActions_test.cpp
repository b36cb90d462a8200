/*
 * Checks guards that change state shared by the whole application while they live: the override
 * cursor, the flag that disables actions and the decimal separator. Each test reads the state
 * before, inside and after a scope, because a guard puts the earlier state back when its scope
 * ends.
 */
#include "source/foundation/UTempActions.h"

#include "source/foundation/UDelphi.h"
#include "platform/base/UException.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>

namespace {

// An empty override stack gives a null pointer, which is read here as the arrow. The cursor test
// therefore also checks for null at its end, to tell "no override" from an arrow left on the
// stack.
Qt::CursorShape CurrentCursor()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor ? cursor->shape() : Qt::ArrowCursor;
}

// Counts a run only after the guard has been obtained. While another guard lives,
// CreateDisableActions throws EAbort, so ran stays as it was and the result is false.
bool RunCommand(int& ran)
{
    try {
        const auto busy = CreateDisableActions();
        ++ran;
        return true;
    } catch (const EAbort&) {
        return false;
    }
}

} // namespace

TEST(TempActions, WaitCursorsNest)
{
    ASSERT_EQ(CurrentCursor(), Qt::ArrowCursor);
    {
        const auto outer = CreateWaitCursor();
        EXPECT_EQ(CurrentCursor(), Qt::WaitCursor);
        {
            const auto inner = CreateWaitCursor(Qt::BusyCursor);
            EXPECT_EQ(CurrentCursor(), Qt::BusyCursor);
        }
        EXPECT_EQ(CurrentCursor(), Qt::WaitCursor);
    }
    EXPECT_EQ(CurrentCursor(), Qt::ArrowCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(TempActions, SecondCommandEndsSilentlyWhileOneRuns)
{
    ASSERT_FALSE(ActionsDisabled());
    int ran = 0;
    {
        const auto busy = CreateDisableActions();
        EXPECT_TRUE(ActionsDisabled());
        EXPECT_FALSE(RunCommand(ran));
        EXPECT_EQ(ran, 0);
        // The refused command must not clear the flag that belongs to the outer guard.
        EXPECT_TRUE(ActionsDisabled());
        // A copy of the reference keeps the flag.
        auto copy = busy;
        (void)copy;
    }
    EXPECT_FALSE(ActionsDisabled());
    EXPECT_TRUE(RunCommand(ran));
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(ActionsDisabled());
}

TEST(TempActions, DecimalSeparatorIsRestoredByAnException)
{
    ASSERT_EQ(Delphi::DecimalSeparator(), u'.');
    try {
        const auto sep = CreateDecimalSeparator(u',');
        EXPECT_EQ(Delphi::DecimalSeparator(), u',');
        {
            const auto inner = CreateDecimalSeparator(u';');
            EXPECT_EQ(Delphi::DecimalSeparator(), u';');
        }
        EXPECT_EQ(Delphi::DecimalSeparator(), u',');
        // Thrown while sep is still alive, so stack unwinding has to bring the point back.
        throw EConvertError(QStringLiteral("bad number"));
    } catch (const EConvertError&) { }
    EXPECT_EQ(Delphi::DecimalSeparator(), u'.');
}
