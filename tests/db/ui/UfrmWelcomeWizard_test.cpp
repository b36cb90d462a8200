/*
 * Checks which pages the welcome wizard shows for each kind of database connection and what it
 * hands back at the end. Some tests step a wizard object directly with Next, Back and Finish.
 * Others install a scripted dialog runner first and then call ShowWelcomeWizard, so the script
 * presses the buttons while that call is running. The connection passed in supplies the starting
 * answers and is changed only when the wizard is finished.
 */
#include "source/db/ui/UfrmWelcomeWizard.h"

#include "source/foundation/ui/UDialogRunner.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using TPage = TfrmWelcomeWizard::TPage;

// Fills the same host, port, path and login whatever the type is, so a test can see that values
// its pages do not ask for come through unchanged.
TOXConnectionInfo Given(TOXConnectionType type)
{
    TOXConnectionInfo c;
    c.ConnectionName = u"db2"_s;
    c.ConnectionType = type;
    c.HostName = u"localhost"_s;
    c.PortNumber = 3050;
    c.DatabaseName = u"/home/u/custom.fdb"_s;
    c.UserName = u"SYSDBA"_s;
    c.PassWord = u"secret"_s;
    return c;
}

// Finds a radio button by group name and index, so "rgLocalOrNetwork" with 1 becomes
// "rgLocalOrNetwork_1". A failed ASSERT leaves only this helper; the calling step goes on.
void Choose(QDialog& wizard, const char* group, int index)
{
    auto* button = wizard.findChild<QAbstractButton*>(
        QString::fromLatin1(group) + u"_"_s + QString::number(index));
    ASSERT_NE(button, nullptr) << group << index;
    button->click();
}

void Click(QDialog& wizard, const char* name)
{
    auto* button = wizard.findChild<QPushButton*>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    // click() does nothing on a disabled button but does work on a hidden one, so both states are
    // checked before pressing.
    ASSERT_TRUE(button->isVisible() && button->isEnabled()) << name;
    button->click();
}

QList<TPage> WalkToTheEnd(TfrmWelcomeWizard& wizard)
{
    QList<TPage> pages { wizard.ActivePage() };
    while (wizard.ActivePage() != TfrmWelcomeWizard::wpReady) {
        wizard.Next();
        pages.append(wizard.ActivePage());
        // Ends the walk if the ready page is never reached. The longest expected path has five
        // pages, so the limit does not cut off a correct one.
        if (pages.size() > 10)
            break;
    }
    return pages;
}

} // namespace

TEST(WelcomeWizard, PagesFollowTheAnswers)
{
    struct Case
    {
        TOXConnectionType type;
        QList<TPage> pages;
    };
    // The type alone decides the path: a custom location adds one page after the choice of
    // location, and the network type replaces the local pages with its own.
    const Case cases[] = {
        { ctEmbeddedProgramDir,
            { TfrmWelcomeWizard::wpWelcome, TfrmWelcomeWizard::wpLocalOrNetwork,
                TfrmWelcomeWizard::wpLocalDatabaseLocation, TfrmWelcomeWizard::wpReady } },
        { ctEmbeddedMyDocuments,
            { TfrmWelcomeWizard::wpWelcome, TfrmWelcomeWizard::wpLocalOrNetwork,
                TfrmWelcomeWizard::wpLocalDatabaseLocation, TfrmWelcomeWizard::wpReady } },
        { ctEmbeddedCustom,
            { TfrmWelcomeWizard::wpWelcome, TfrmWelcomeWizard::wpLocalOrNetwork,
                TfrmWelcomeWizard::wpLocalDatabaseLocation,
                TfrmWelcomeWizard::wpLocalStorageCustomLocation, TfrmWelcomeWizard::wpReady } },
        { ctNetwork,
            { TfrmWelcomeWizard::wpWelcome, TfrmWelcomeWizard::wpLocalOrNetwork,
                TfrmWelcomeWizard::wpNetworkLocation, TfrmWelcomeWizard::wpReady } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        TfrmWelcomeWizard wizard;
        // The connection presets the answers, so pressing Next without choosing anything follows
        // the path of its type.
        wizard.SetConnectionInfo(Given(c.type));
        EXPECT_EQ(WalkToTheEnd(wizard), c.pages);
        const TOXConnectionInfo result = wizard.ConnectionInfo();
        EXPECT_EQ(result.ConnectionType, c.type);
        EXPECT_EQ(result.ConnectionName, u"db2"_s);
        EXPECT_EQ(result.DatabaseName, u"/home/u/custom.fdb"_s);
        // Back walks the same pages in reverse.
        QList<TPage> back { wizard.ActivePage() };
        // The size limit keeps a Back that does not move from looping forever. Pages are put in
        // front, so the list can be compared with the forward order as it is.
        while (wizard.ActivePage() != TfrmWelcomeWizard::wpWelcome && back.size() < 10) {
            wizard.Back();
            back.prepend(wizard.ActivePage());
        }
        EXPECT_EQ(back, c.pages);
    }
}

TEST(WelcomeWizard, NetworkAnswerThroughTheButtons)
{
    TOXConnectionInfo connection = Given(ctEmbeddedMyDocuments);
    QString details;
    // The runner must be in place before ShowWelcomeWizard is called, because that call returns
    // only after the wizard has closed.
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& wizard) {
        Click(wizard, "btnNext");
        Choose(wizard, "rgLocalOrNetwork", 1);
        Click(wizard, "btnNext");
        wizard.findChild<QLineEdit*>(u"edtHostName"_s)->setText(u"dbserver"_s);
        wizard.findChild<QLineEdit*>(u"edtDatabaseName"_s)->setText(u"Ordanix"_s);
        wizard.findChild<QLineEdit*>(u"edtUsername"_s)->setText(u"TEACHER"_s);
        wizard.findChild<QLineEdit*>(u"edtPassword"_s)->setText(u"pw"_s);
        wizard.findChild<QLineEdit*>(u"edtPortNumber"_s)->setText(u"not a port"_s);
        Click(wizard, "btnNext");
        EXPECT_FALSE(wizard.findChild<QPushButton*>(u"btnNext"_s)->isVisible());
        details = wizard.findChild<QPlainTextEdit*>(u"mmoDetails"_s)->toPlainText();
        Click(wizard, "btnFinish");
    }));
    ASSERT_TRUE(ShowWelcomeWizard(connection));
    EXPECT_EQ(connection.ConnectionType, ctNetwork);
    EXPECT_EQ(connection.HostName, u"dbserver"_s);
    EXPECT_EQ(connection.DatabaseName, u"Ordanix"_s);
    EXPECT_EQ(connection.UserName, u"TEACHER"_s);
    EXPECT_EQ(connection.PassWord, u"pw"_s);
    // The text typed as port is not a number, and the result must still be 3050, which is also the
    // port passed in.
    EXPECT_EQ(connection.PortNumber, 3050);
    // The summary joins host and database with a colon and shows the user name, but not the
    // password.
    EXPECT_EQ(details,
        u"Connection type: Network Database\nDatabase Connection: dbserver:Ordanix\n"
        "Username: TEACHER"_s);
}

TEST(WelcomeWizard, CustomLocationIsTakenFromItsPage)
{
    TOXConnectionInfo connection = Given(ctEmbeddedProgramDir);
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& wizard) {
        // The first Next leaves the welcome page, and the second accepts the preset local answer.
        Click(wizard, "btnNext");
        Click(wizard, "btnNext");
        // Index 2 is the custom location. It brings up the extra page whose path must replace the
        // one from Given.
        Choose(wizard, "rgLocalDefaultOrCustomLocation", 2);
        Click(wizard, "btnNext");
        wizard.findChild<QLineEdit*>(u"edtLocalDatabaseCustomLocation"_s)
            ->setText(u"/data/shared/ordanix.fdb"_s);
        Click(wizard, "btnNext");
        Click(wizard, "btnFinish");
    }));
    ASSERT_TRUE(ShowWelcomeWizard(connection));
    EXPECT_EQ(connection.ConnectionType, ctEmbeddedCustom);
    EXPECT_EQ(connection.DatabaseName, u"/data/shared/ordanix.fdb"_s);
}

TEST(WelcomeWizard, CancelOrCloseGivesNoConnection)
{
    for (const bool viaButton : { true, false }) {
        TOXConnectionInfo connection = Given(ctEmbeddedProgramDir);
        const TOXConnectionInfo before = connection;
        TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& wizard) {
            Click(wizard, "btnNext");
            // An answer is changed before leaving, so a wizard that wrote its answers straight
            // into the connection would be noticed.
            Choose(wizard, "rgLocalOrNetwork", 1);
            if (viaButton)
                Click(wizard, "btnCancel");
            // otherwise the runner closes it like the close box
        }));
        EXPECT_FALSE(ShowWelcomeWizard(connection));
        EXPECT_EQ(connection, before);
    }
}

TEST(WelcomeWizard, FinishOnlyOnTheReadyPage)
{
    TfrmWelcomeWizard wizard;
    wizard.SetConnectionInfo(Given(ctEmbeddedProgramDir));
    wizard.Finish();
    // QDialog starts with the result 0, which also means rejected, so the page is checked too:
    // Finish must have had no effect.
    EXPECT_EQ(wizard.result(), 0);
    EXPECT_EQ(wizard.ActivePage(), TfrmWelcomeWizard::wpWelcome);
}

TEST(WelcomeWizard, ReturnWalksThroughThePagesAndFinishes)
{
    TOXConnectionInfo connection = Given(ctEmbeddedMyDocuments);
    TPage reached = TfrmWelcomeWizard::wpWelcome;
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& dialog) {
        auto& wizard = static_cast<TfrmWelcomeWizard&>(dialog);
        // Key presses go to the widget with the focus, and focusWidget() finds one only in an
        // active window, so this comes before setFocus.
        QApplication::setActiveWindow(&wizard);
        wizard.findChild<QPushButton*>(u"btnNext"_s)->setFocus();
        // The focus widget is asked for again at each press because it can change with the page.
        // Ten presses are the limit if the wizard gets stuck.
        for (int i = 0; i < 10 && wizard.ActivePage() != TfrmWelcomeWizard::wpReady; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        reached = wizard.ActivePage();
        // The Next button that had the focus is gone on the last page: Return finishes.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }));
    EXPECT_TRUE(ShowWelcomeWizard(connection));
    EXPECT_EQ(reached, TfrmWelcomeWizard::wpReady);
}
