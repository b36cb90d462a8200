/*
 * Plays the user in front of the connection dialog and the database start: a test sets a scripted
 * runner, calls the function that opens a dialog, and the callback finds controls by object name
 * and clicks them. Settings go from a TOXConnectionInfo into the controls and back, and the checks
 * compare both ends. The start-up hooks, the settings instance and the clipboard are shared by the
 * whole process, so a test sets up the ones it relies on before it opens anything. Success is
 * tried against temporary databases, failure against port 1 of the local machine.
 */
#include "source/db/ui/UfrmDBConnection.h"

#include "platform/i18n/Gettext.h"
#include "source/db/UDBConnectionFile.h"
#include "source/db/UDB_Interface.h"
#include "source/db/UDatabase.h"
#include "source/db/USettings.h"
#include "source/db/ui/UDatabaseStartupUI.h"

#include "platform/db/FbDatabase.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "platform/base/UException.h"
#include "source/foundation/UGuoidFactory.h"
#include "source/foundation/ui/UUtilsForms.h"
#include "source/foundation/ui/UfrmThreadedMessages.h"
#include "source/foundation/UUtilsStrings.h"
#include "tests/db/DBTestSupport.h"
#include "tests/db/StartupTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <string>

using namespace Qt::StringLiterals;

namespace {

// Searches the whole tree below the parent, so nesting in panels does not matter. A misspelt name
// or a control of another type gives null, and the failure is recorded with the name before the
// caller uses the pointer.
template <typename T> T* Child(QWidget& parent, const char* name)
{
    T* child = parent.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// Fills in each field the tests compare, also for embedded types that have no use for a server, so
// a value lost in the controls shows up. Each call takes a new ID; a test that compares two
// samples has to copy the ID across first.
TOXConnectionInfo Sample(TOXConnectionType type)
{
    TOXConnectionInfo c;
    c.ID = TGuoidFactory::NewGuoidString();
    c.ConnectionName = u"primary storage"_s;
    c.ConnectionType = type;
    c.HostName = u"server1"_s;
    // Differs from 3050, the port the dialog falls back to, so a port that was lost and replaced
    // cannot pass for the given one.
    c.PortNumber = 3051;
    c.DatabaseName = u"/srv/db/ordanix.fdb"_s;
    c.UserName = u"SYSDBA"_s;
    // The letter outside ASCII shows whether the password survives the clipboard encoding
    // unchanged.
    c.PassWord = u"pässword"_s;
    return c;
}

// Messages of the error reporter, caught instead of shown.
class MessageCatcher
{
public:
    // Sets only ShowMessage; the other hooks are left as a new TDatabaseStartupUI has them. A test
    // that needs the real ones calls InstallDatabaseStartupUI itself. The hook keeps this object's
    // address, so the catcher has to be declared before the work that may report and outlive it.
    MessageCatcher()
    {
        TDatabaseStartupUI ui;
        ui.ShowMessage = [this](const QString& text) { Messages.append(text); };
        SetDatabaseStartupUI(ui);
    }
    // In order of arrival. Tests also check that it is empty, which tells a quiet success from one
    // that reported an error on the way.
    QStringList Messages;
};

} // namespace

// The enumeration value doubles as the index in the combo box, so reordering either one breaks the
// first check of each case.
TEST(ConnectionDialog, ControlsFollowTheConnectionType)
{
    struct Case
    {
        TOXConnectionType type;
        // serverFields stands for host, port, user name and password together: they are switched
        // as one group.
        bool serverFields, databaseName, browse;
    };
    const Case cases[] = {
        { ctEmbeddedProgramDir, false, false, false },
        { ctEmbeddedMyDocuments, false, false, false },
        { ctEmbeddedCustom, false, true, true },
        { ctNetwork, true, true, false },
    };
    // One dialog serves all cases, so each also tests the change from the type before it. Going
    // from ctEmbeddedCustom to ctNetwork, for example, must turn the browse button off and the
    // server fields on while the database name stays enabled.
    TfrmDBConnection dialog;
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        const TOXConnectionInfo given = Sample(c.type);
        dialog.SetConnectionInfo(given);
        EXPECT_EQ(Child<QComboBox>(dialog, "cmbConnectionType")->currentIndex(), int(c.type));
        for (const char* name : { "cmbHostName", "edtPortNumber", "edtUsername", "edtPassword" }) {
            QWidget* w = Child<QWidget>(dialog, name);
            EXPECT_EQ(w->isEnabled(), c.serverFields) << name;
        }
        EXPECT_EQ(Child<QLineEdit>(dialog, "edtDatabaseName")->isEnabled(), c.databaseName);
        EXPECT_EQ(Child<QPushButton>(dialog, "btnSelectDatabaseName")->isEnabled(), c.browse);
        // Disabled controls still hold their values: an embedded connection gives back its host,
        // port and password although none of them can be edited.
        EXPECT_EQ(dialog.ConnectionInfo(), given);
    }
}

TEST(ConnectionDialog, ReadsBackWhatWasWrittenAndRepairsThePort)
{
    TfrmDBConnection dialog;
    const TOXConnectionInfo given = Sample(ctNetwork);
    dialog.SetConnectionInfo(given);
    EXPECT_EQ(dialog.ConnectionInfo(), given);
    // Text that is no number reads back as 3050, neither as 0 nor as the 3051 that was loaded
    // before.
    Child<QLineEdit>(dialog, "edtPortNumber")->setText(u"abc"_s);
    EXPECT_EQ(dialog.ConnectionInfo().PortNumber, 3050);
    EXPECT_EQ(Child<QLineEdit>(dialog, "edtPassword")->echoMode(), QLineEdit::Password);
}

TEST(ConnectionDialog, NetworkOnlyFixesTheType)
{
    TfrmDBConnection dialog;
    dialog.SetConnectionInfo(Sample(ctEmbeddedCustom));
    // Called after an embedded connection is loaded, so it has to change the type already shown
    // and not just limit later choices.
    dialog.SetOnlyNetwork(true);
    auto* type = Child<QComboBox>(dialog, "cmbConnectionType");
    EXPECT_EQ(type->currentIndex(), int(ctNetwork));
    EXPECT_EQ(type->currentText(), u"Network Database"_s);
    EXPECT_FALSE(type->isEnabled());
    EXPECT_EQ(dialog.ConnectionInfo().ConnectionType, ctNetwork);
    // Only the type is forced; the database name that came with the embedded connection stays.
    EXPECT_EQ(dialog.ConnectionInfo().DatabaseName, u"/srv/db/ordanix.fdb"_s);
    // The restriction outlasts loading: an embedded type given later is shown as network too.
    dialog.SetConnectionInfo(Sample(ctEmbeddedProgramDir));
    EXPECT_EQ(type->currentIndex(), int(ctNetwork));
}

TEST(ConnectionDialog, ClipboardRoundTripAndForeignText)
{
    TfrmDBConnection source;
    source.SetConnectionInfo(Sample(ctNetwork));
    Child<QPushButton>(source, "btnToClipboard")->click();
    const QString text = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(text.startsWith(u"ConnectionInfo="_s));
    // Only the prefix is readable. Password and host are encoded, so neither may turn up as plain
    // text.
    EXPECT_FALSE(text.contains(u"pässword"_s));
    EXPECT_FALSE(text.contains(u"server1"_s));

    // Starts from another type and host, so the comparison after pasting can only succeed if the
    // paste replaced them.
    TOXConnectionInfo other = Sample(ctEmbeddedProgramDir);
    other.ConnectionName = u"db2"_s;
    other.HostName = u"elsewhere"_s;
    TfrmDBConnection target;
    target.SetConnectionInfo(other);
    Child<QPushButton>(target, "btnFromClipboard")->click();
    TOXConnectionInfo expected = Sample(ctNetwork);
    expected.ID = other.ID; // identifier and name stay the dialog's
    expected.ConnectionName = u"db2"_s;
    EXPECT_EQ(target.ConnectionInfo(), expected);

    // The prefix is in the text but not at its start, which is not enough: the controls must keep
    // what the paste before gave them.
    QGuiApplication::clipboard()->setText(u"Hello ConnectionInfo=xyz"_s);
    Child<QPushButton>(target, "btnFromClipboard")->click();
    EXPECT_EQ(target.ConnectionInfo(), expected); // ignored

    // A text with too few fields empties the controls.
    QGuiApplication::clipboard()->setText(
        u"ConnectionInfo="_s + QString::fromLatin1(EncodeSixBitString(u"a\bb"_s)));
    // This text does begin with the prefix, so it is not ignored like the last one. Host and
    // password from the earlier paste must be gone, not left standing beside the new values.
    Child<QPushButton>(target, "btnFromClipboard")->click();
    EXPECT_TRUE(target.ConnectionInfo().HostName.isEmpty());
    EXPECT_TRUE(target.ConnectionInfo().PassWord.isEmpty());
}

TEST(ConnectionDialog, CancelLeavesTheConnectionUnchanged)
{
    TOXConnectionInfo connection = Sample(ctNetwork);
    const TOXConnectionInfo before = connection;
    // The runner takes the place of the modal loop as long as this object lives. The edit comes
    // before the click on Cancel: without a change in the controls, the comparison below would
    // prove nothing.
    TScopedDialogRunner runner(ScriptedDialogRunner([](QDialog& dialog) {
        dialog.findChild<QLineEdit*>(u"edtUsername"_s)->setText(u"changed"_s);
        dialog.findChild<QPushButton*>(u"btnCancel"_s)->click();
    }));
    EXPECT_FALSE(ShowDatabaseConnectionDialog(connection, false, false));
    EXPECT_EQ(connection, before);
}

TEST(ConnectionDialog, OkWithAnUnreachableServerShowsTheErrorAndHandsBackTheEdit)
{
    MessageCatcher catcher;
    TOXConnectionInfo connection = Sample(ctNetwork);
    // A numeric address needs no name lookup, so the outcome does not hang on the network's name
    // service.
    connection.HostName = u"127.0.0.1"_s;
    TScopedDialogRunner runner(ScriptedDialogRunner([](QDialog& dialog) {
        dialog.findChild<QLineEdit*>(u"edtPortNumber"_s)->setText(u"1"_s);
        dialog.findChild<QPushButton*>(u"btnOK"_s)->click();
    }));
    EXPECT_FALSE(ShowDatabaseConnectionDialog(connection, false, false));
    // The difference from Cancel: the result is false as well, but the port typed in the dialog, 1
    // instead of 3051, reaches the caller, who can offer it again.
    EXPECT_EQ(connection.PortNumber, 1);
    ASSERT_EQ(catcher.Messages.size(), 1);
    // Exactly one message is expected, but either of two openings will do, so the test does not
    // depend on which of them the failed connection leads to.
    EXPECT_TRUE(catcher.Messages[0].startsWith(u"Could not perform database action."_s)
        || catcher.Messages[0].startsWith(u"Connection with the database was lost!"_s))
        << catcher.Messages[0].toStdString();
}

TEST(ConnectionDialog, TestTakesTheDatabaseIdAndOptionallyItsName)
{
    MessageCatcher catcher;
    dbtest::TTempDatabase temp;
    // Gives the version row an ID and a name of its own, different from those in the connection,
    // so it is visible which of the two the dialog hands back.
    temp.DB().VersionUpdateDatabaseID(TGuoidFactory::NewGuoidString(), u"School A"_s);
    TGuoidString id;
    QString name;
    ASSERT_TRUE(temp.DB().VersionGetDatabaseID(id, name));

    TOXConnectionInfo connection = temp.ConnectionInfo();
    connection.ConnectionName = u"primary storage"_s;
    TScopedDialogRunner runner(ScriptedDialogRunner(
        [](QDialog& dialog) { dialog.findChild<QPushButton*>(u"btnOK"_s)->click(); }));
    // With the last argument false, OK replaces the connection's ID by the one read from the
    // database and leaves the name alone. With true, as in the second call, the name changes from
    // "primary storage" to "School A" too.
    EXPECT_TRUE(ShowDatabaseConnectionDialog(connection, false, false));
    EXPECT_EQ(connection.ID, id);
    EXPECT_EQ(connection.ConnectionName, u"primary storage"_s);
    EXPECT_TRUE(ShowDatabaseConnectionDialog(connection, false, true));
    EXPECT_EQ(connection.ConnectionName, u"School A"_s);
    EXPECT_TRUE(catcher.Messages.isEmpty());

    // A database without version row is reachable, but has no id to take.
    auto query = temp.DB().CreateQueryObject();
    // The query is closed and released before the dialog opens, since the dialog must meet the
    // table already without its row.
    query->SetSQL(u"DELETE FROM VERSION_"_s);
    query->Execute();
    query->Close(true);
    query.reset();
    // The calls before have filled in the ID. Emptied here, it would show if the dialog made one
    // up; OK itself still succeeds, because reaching the database is enough.
    connection.ID = EmptyGuoid;
    EXPECT_TRUE(ShowDatabaseConnectionDialog(connection, false, true));
    EXPECT_EQ(connection.ID, EmptyGuoid);
}

TEST(ConnectionDialog, TestButtonReportsSuccess)
{
    MessageCatcher catcher;
    dbtest::TTempDatabase temp;
    TfrmDBConnection dialog;
    dialog.SetConnectionInfo(temp.ConnectionInfo());
    auto* test = Child<QPushButton>(dialog, "btnTest");
    test->click();
    // The button's own caption carries the result, so success opens no window and leaves the
    // catcher empty.
    EXPECT_EQ(test->text(), _("Connection test with the database was successfull."));
    EXPECT_TRUE(catcher.Messages.isEmpty());
}

TEST(ConnectionDialog, SearchKeepsTheSearchEntryLast)
{
    TfrmDBConnection dialog;
    dialog.SetConnectionInfo(Sample(ctNetwork));
    Child<QLineEdit>(dialog, "edtPortNumber")->setText(u"1"_s); // nobody answers there
    dialog.LookForDatabaseServers();
    auto* hosts = Child<QComboBox>(dialog, "cmbHostName");
    // The search has finished when the call returns. No host answered, so the entry that starts a
    // search is the only one left, and the dialog must be enabled again for further input.
    ASSERT_EQ(hosts->count(), 1);
    EXPECT_EQ(hosts->itemText(0), u"<Look for database servers>"_s);
    EXPECT_TRUE(dialog.isEnabled());
}

// The whole start with the real dialogs: a server that cannot be reached sends the user to the
// connection dialog; cancelling it ends the start with the message for it.
TEST(StartupWithDialogs, UnreachableServerThenCancelEndsTheStart)
{
    QTemporaryDir dir;
    const TProgramEnvironment env = startuptest::TempEnvironment(dir);
    QDir().mkpath(env.ProgramDir);
    SetSettingsInstance(std::make_unique<TSettings>(env));
    // Comes after the new settings are in place and before the name is asked for, so that the file
    // written below is the one the start will read. The same pair is undone at the end.
    ResetConnectionIniFileName();
    TOXConnectionInfo network = Sample(ctNetwork);
    network.HostName = u"127.0.0.1"_s;
    network.PortNumber = 1;
    WriteConnectionInfoIni(GetConnectionIniFileName(), network);

    QStringList seen;
    QStringList texts;
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& dialog) {
        // A dialog without an object name is listed under its class name, so the order of all
        // three can be checked in one list.
        seen.append(dialog.objectName().isEmpty()
                ? QString::fromLatin1(dialog.metaObject()->className())
                : dialog.objectName());
        // Only the message windows have this label, which is why three dialogs give two texts.
        if (auto* message = dialog.findChild<QLabel*>(u"Message"_s))
            texts.append(message->text());
        // Message windows are confirmed by their button "OK"; the connection dialog has none by
        // that name, its own being "btnOK", and so falls through to Cancel.
        if (auto* ok = dialog.findChild<QPushButton*>(u"OK"_s))
            ok->click();
        else if (auto* cancel = dialog.findChild<QPushButton*>(u"btnCancel"_s))
            cancel->click();
    }));
    // Starts at a value the start does not give here, so the 1 below must have been written by it.
    int exitCode = -1;
    EXPECT_FALSE(OpenStartupDatabaseWithDialogs(exitCode));
    EXPECT_EQ(exitCode, 1);
    EXPECT_EQ(seen, (QStringList { u"TMessageForm"_s, u"frmDBConnection"_s, u"TMessageForm"_s }));
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0],
        u"Connecting to the database has failed. Please select a database in the "
        "next dialog."_s);
    // The message's LF CR join shows as one line break.
    EXPECT_EQ(texts[1],
        u"Unable to connect with the database. Error:\nNo database was "
        "selected. Ordanix will not start."_s);
    // The database is closed while the settings still exist; they are dropped only afterwards.
    CloseStartupDatabase();
    SetSettingsInstance(nullptr);
    ResetConnectionIniFileName();
}

// Creating the database takes seconds: the work runs in a thread of its own behind the
// progress window, which closes by itself; what the work raises reaches the caller.
TEST(StartupWithDialogs, LongWorkRunsBehindTheProgressWindowAndItsErrorsReachTheCaller)
{
    // Puts the real hooks in place, whatever a test before has set, since RunLongTask is needed
    // here.
    InstallDatabaseStartupUI();
    const auto run = DatabaseStartupUI().RunLongTask;
    ASSERT_TRUE(run);
    // Begins as the calling thread's ID, so the check fails both when the work never ran and when
    // it ran in the calling thread.
    Qt::HANDLE worker = QThread::currentThreadId();
    run(u"Creating the database..."_s, [&] { worker = QThread::currentThreadId(); });
    EXPECT_NE(worker, QThread::currentThreadId());
    // The exception is thrown in the worker thread and has to be carried over and raised again
    // from run, where the caller can catch it.
    EXPECT_THROW(
        run(u"Creating the database..."_s, [] { throw Exception(u"The disk is full."_s); }),
        Exception);
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_FALSE(window->isVisible() && dynamic_cast<TfrmThreadedMessages*>(window))
            << "the progress window closed by itself";

    // The window the user sees while waiting.
    QString seen;
    {
        TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& dialog) {
            seen = dialog.objectName();
            // Asks whether the button would show along with its dialog, so the answer does not
            // depend on the dialog being on screen.
            EXPECT_FALSE(dialog.findChild<QPushButton*>(u"btnStopReady"_s)->isVisibleTo(&dialog))
                << "half a database is no use: the work cannot be stopped";
            // Dismissing the window does not end the work: run still comes back only after the
            // task is done, as the flag shows.
            dialog.reject();
        }));
        bool ran = false;
        run(u"Creating the database..."_s, [&] { ran = true; });
        EXPECT_TRUE(ran);
    }
    EXPECT_EQ(seen, u"frmThreadedMessages"_s);
}

// Settings > Configure Database... with the name of a database that does not exist yet: OK asks,
// and Yes makes a new database there as the first start makes one (the current schema and its
// own id). No, or a place where no database can be made, keeps the dialog open with what was
// typed, and a place that fails says why.
TEST(ConfigureDatabaseDialog, ANewFileNameMakesANewDatabaseAfterAskingOrKeepsTheDialog)
{
    QTemporaryDir dir;
    SetSettingsInstance(std::make_unique<TSettings>(startuptest::TempEnvironment(dir)));
    InstallDatabaseStartupUI();
    // A plain file used as a folder in the third case. No database can be made below it, whatever
    // rights the user running the tests has.
    QFile blocker(dir.filePath(u"a file"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString question = u"There is no database \"%1\" yet. Do you want to make a new, empty "
                             "database there?"_s;

    struct Case
    {
        // Answer is the object name of the button to click in the question; Made tells whether the
        // dialog should succeed and the file exist afterwards.
        const char* What;
        QString File;
        const char* Answer;
        bool Made;
    };
    // The folder "second" does not exist yet either, so the first case also needs the folder to be
    // made.
    const Case cases[] = {
        { "yes", dir.filePath(u"second/school.fdb"_s), "Yes", true },
        { "no", dir.filePath(u"other.fdb"_s), "No", false },
        { "a place that cannot hold it", dir.filePath(u"a file/school.fdb"_s), "Yes", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TOXConnectionInfo connection = Sample(ctEmbeddedCustom);
        // Empty at first, so any ID found after success is known to come from the new database.
        connection.ID = EmptyGuoid;
        connection.PassWord.clear();
        QStringList seen;
        QString typedAfterOK;
        // Called again from within itself: the click on OK opens the question, which runs through
        // this same callback before the click returns. What is read after the click is therefore
        // the state once question and creation are over.
        TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& dialog) {
            if (auto* form = qobject_cast<TfrmDBConnection*>(&dialog)) {
                Child<QLineEdit>(*form, "edtDatabaseName")->setText(c.File);
                Child<QPushButton>(*form, "btnOK")->click();
                typedAfterOK = form->isVisible()
                    ? Child<QLineEdit>(*form, "edtDatabaseName")->text()
                    : u"(closed)"_s;
                return;
            }
            const auto* text = dialog.findChild<QLabel*>(u"Message"_s);
            if (!text)
                return; // the progress window: the work runs without it
            seen.append(text->text());
            // A window without the wanted button is only recorded and then left, so an error
            // message cannot hold up the test.
            if (auto* button = dialog.findChild<QPushButton*>(QString::fromLatin1(c.Answer)))
                button->click();
        }));
        EXPECT_EQ(ShowConfigureDatabaseDialog(connection), c.Made);

        ASSERT_FALSE(seen.isEmpty());
        EXPECT_EQ(seen[0], question.arg(c.File));
        EXPECT_EQ(QFileInfo::exists(c.File), c.Made);
        if (c.Made) {
            EXPECT_EQ(typedAfterOK, u"(closed)"_s);
            EXPECT_EQ(seen.size(), 1) << seen.join(u'\n').toStdString();
            EXPECT_EQ(connection.DatabaseName, c.File);
            EXPECT_NE(connection.ID, EmptyGuoid) << "the new database's id";
            // Opened with the connection the dialog gave back, which shows that it leads to the
            // new file and that the schema is there.
            TDB_Interface made(connection);
            int major = 0;
            int minor = 0;
            ASSERT_TRUE(made.VersionGet(major, minor));
            EXPECT_EQ(QString::number(major) + u'.' + QString::number(minor), u"1.6"_s);
        } else {
            EXPECT_EQ(typedAfterOK, c.File) << "the dialog and what was typed stay";
            // Comparing with a std::string compares the characters, not the pointers. Yes gives
            // two messages, the question and the reason for the failure; No gives just the
            // question.
            EXPECT_EQ(seen.size(), c.Answer == std::string("Yes") ? 2 : 1)
                << seen.join(u'\n').toStdString();
            if (seen.size() > 1) {
                EXPECT_TRUE(seen[1].startsWith(u"The new database could not be made:"_s))
                    << seen[1].toStdString();
            }
        }
    }
    SetSettingsInstance(nullptr);
}
