#pragma once

// Bringing the database up at start-up, the error reporter that turns database errors into the
// user's messages, and the flag that asks for an import of the older, file-based version's data.
//
// The model does not show windows itself: the user-interface library installs the message box,
// the Yes/No question, the first-run wizard and the connection dialog through
// SetDatabaseStartupUI (tests install scripted ones).

#include "source/db/UOXConnectionInfo.h"
#include "source/foundation/UDelphi.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <typeindex>
#include <vector>

class TDB_Synchronize;

// Exception classes the reporter ignores: only the exact class, not descendants.
using TExceptClassList = std::vector<std::type_index>;

// ---- user interface seam -------------------------------------------------------------------

struct TDatabaseStartupUI
{
    // The plain message box.
    std::function<void(const QString& text)> ShowMessage;
    // The program's Yes/No confirmation; true for Yes.
    std::function<bool(const QString& text)> AskYesNo;
    // The first-run wizard on the given connection; true when closed with OK, the connection
    // then holds the choice.
    std::function<bool(TOXConnectionInfo& connection)> ShowWelcomeWizard;
    // The connection dialog (ShowDatabaseConnectionDialog).
    std::function<bool(TOXConnectionInfo& connection, bool onlyNetwork, bool takeDatabaseName)>
        ShowConnectionDialog;
    // Runs work that takes a while (creating the database) while a progress window shows the
    // text; what the work raises reaches the caller. Unset: the work runs as it is.
    std::function<void(const QString& text, const std::function<void()>& work)> RunLongTask;
};

// Installs the user-interface side; members left empty keep what was installed before. Without
// any installation messages go to the log, questions are answered No and dialogs cancelled.
void SetDatabaseStartupUI(const TDatabaseStartupUI& ui);
[[nodiscard]] const TDatabaseStartupUI& DatabaseStartupUI();

// ---- error reporter --------------------------------------------------------------------------

// The messages the reporter shows for an exception, in order (empty: nothing is shown).
[[nodiscard]] QStringList DatabaseErrorMessages(
    const QString& prefix, const std::exception& e, const TExceptClassList& exceptClasses);
// What the program tells for an error: DatabaseErrorMessages, except that a lost connection
// of the program's database (GetDB_Interface) is one state, not one message a call. The first
// failure begins the state and is told once, with what still works; later lost-connection
// errors tell nothing (the status line shows the state) until the server answered again.
[[nodiscard]] QStringList DatabaseErrorsToTell(
    const QString& prefix, const std::exception& e, const TExceptClassList& exceptClasses);
// The text told once when the database cannot be reached: what still works.
[[nodiscard]] QString LostConnectionAdvice();
// Shows DatabaseErrorsToTell.
void ShowDatabaseErrorWithPrefix(
    const QString& prefix, const std::exception& e, const TExceptClassList& exceptClasses = {});
void ShowDatabaseError(const std::exception& e, const TExceptClassList& exceptClasses = {});

// ---- start-up ----------------------------------------------------------------------------------

// Opens the database the program runs on: builds the default connection (the embedded database
// beside the program, or in the documents with `mac`), reads the connection file over it
// (writing it when missing), creates the global database object, creates a missing embedded
// database through the first-run wizard, retries a failing connection through the connection
// dialog, then gives the database its id, upgrades its schema and registers this computer.
// `forcenewdb` replaces the database only after the user confirmed it. Raises an exception
// with the user's text on every failure that ends the start. With `dbresetid` the id is cleared
// and TDatabaseResetIdDone raised: the caller ends the program (exit code 0).
void OpenStartupDatabase();

// Raised by OpenStartupDatabase after `dbresetid` did its work.
class TDatabaseResetIdDone : public std::exception
{
public:
    [[nodiscard]] const char* what() const noexcept override { return "database id reset"; }
};

// The default connection of the start-up.
[[nodiscard]] TOXConnectionInfo DefaultStartupConnection();
// The password of the default connection's database user (a setting with this default).
[[nodiscard]] QString StartupDatabasePassword();
void SetStartupDatabasePassword(const QString& password);

// Asks for the connection through the wizard, then uses the database there when it exists,
// else creates it from the creation script.
void CreateNewDatabase();
// Creates the database the object's connection names (an embedded file's folder first) and
// runs the creation script, while the installed long task shows it. The creation code of
// CreateNewDatabase and CreateDatabaseAt.
void CreateDatabaseFromScript(TDB_Synchronize& db);
// A new database at the connection's place, as the first start makes one: created from the
// creation script, brought to the current schema and given its id. Raises with the reason
// when it cannot be made.
void CreateDatabaseAt(const TOXConnectionInfo& connection);
// Runs the update scripts until the schema is current (1.6).
void UpgradeDatabase(TDB_Synchronize& db);
// Runs a script of the DBScripts folder.
void RunDatabaseScript(TDB_Synchronize& db, const QString& scriptName);
// Adds this computer to the database when missing, and decides whether the older version's
// data is to be imported.
void RegisterComputerAtStartup();
// The new-database flag: CreateNewDatabase ran the creation script in this run.
[[nodiscard]] bool StartupCreatedNewDatabase();

// Frees the global database object (the end of the program; tests).
void CloseStartupDatabase();

// ---- older version import ----------------------------------------------------------------------

// The flag, and the program is not portable.
[[nodiscard]] bool MustImportOlderVersion();
void SetMustImportOlderVersion(bool value);
// Reads the import marker beside the older version's sheet file; true when it names a database.
bool ReadOlderVersionImportInfo(TDateTime& importTime, QString& databaseName);
// Writes the marker once, only when the sheet file exists and no marker exists yet.
void SaveOlderVersionImportInfo(const QString& databaseName, TDateTime importTime);
