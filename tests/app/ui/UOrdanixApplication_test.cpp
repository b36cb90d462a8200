#include "source/app/ui/UOrdanixApplication.h"

#include "source/db/ui/UDatabaseStartupUI.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "platform/base/UException.h"
#include "source/foundation/ui/UUtilsForms.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>

#include <stdexcept>
#include <typeindex>

namespace {

class TFormulaError : public Exception
{
public:
    TFormulaError()
        : Exception(QStringLiteral("Calc Error Message"))
    { }
};

// An object whose event handler fails, as a broken slot or paint handler would.
class TFailingObject : public QObject
{
public:
    std::function<void()> Fail;
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User)
            Fail();
        return QObject::event(event);
    }
};

class EventLoopErrorsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallDatabaseStartupUI();
        TEventErrorHandling handling;
        handling.Ignored = { std::type_index(typeid(TFormulaError)) };
        SetEventErrorHandling(handling);
    }
    void TearDown() override { SetEventErrorHandling({}); }

    // Delivers a User event to an object whose handler runs Fail, as notify does; gives the
    // texts of the message dialogs shown.
    static QStringList Deliver(std::function<void()> fail)
    {
        QStringList shown;
        TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& dialog) {
            // The box's caption, whether it shows its icon, and what it says.
            if (auto* form = qobject_cast<TMessageForm*>(&dialog))
                shown.append(dialog.windowTitle()
                    + (dialog.findChild<QLabel*>(QStringLiteral("Image"))
                            ? QStringLiteral("|icon|")
                            : QStringLiteral("|no icon|"))
                    + form->CopyText());
        }));
        TFailingObject object;
        object.Fail = std::move(fail);
        QEvent event(QEvent::User);
        bool result = true;
        (void)DeliverGuarded([&] { return object.event(&event); }, result);
        return shown;
    }
};

} // namespace

// It comes in the error box with its icon, as every error the program tells.
TEST_F(EventLoopErrorsTest, AnExceptionInAHandlerBecomesAMessage)
{
    const QStringList shown
        = Deliver([] { throw Exception(QStringLiteral("The file could not be read.")); });
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.front().contains(QStringLiteral("The file could not be read.")))
        << shown.front().toStdString();
    EXPECT_TRUE(shown.front().startsWith(QStringLiteral("Error|icon|")))
        << shown.front().toStdString();
}

TEST_F(EventLoopErrorsTest, IgnoredClassesAndTheSilentAbortShowNothing)
{
    EXPECT_TRUE(Deliver([] { throw TFormulaError(); }).isEmpty());
    EXPECT_TRUE(Deliver([] { throw EAbort(); }).isEmpty());
    EXPECT_TRUE(Deliver([] {}).isEmpty());
}

TEST_F(EventLoopErrorsTest, ForeignExceptionsAreShownToo)
{
    EXPECT_EQ(Deliver([] { throw std::runtime_error("out of range"); }).size(), 1);
    EXPECT_EQ(Deliver([] { throw 42; }).size(), 1);
}

// A display that fails itself must not take the program down either.
TEST_F(EventLoopErrorsTest, AFailingDisplayIsSwallowed)
{
    TEventErrorHandling handling;
    handling.Show = [](const std::exception&, const TExceptClassList&) {
        throw std::logic_error("no screen");
    };
    SetEventErrorHandling(handling);
    bool result = true;
    EXPECT_FALSE(DeliverGuarded([]() -> bool { throw Exception(QStringLiteral("x")); }, result));
    EXPECT_FALSE(result);
}
