#include "source/db/UDatabase.h"

#include "source/db/UDBConnectionFile.h"
#include "source/db/UDB_Synchronize.h"
#include "source/db/UIniFile.h"
#include "source/db/ULocalSettings.h"
#include "source/db/UOrdanixGlobals.h"
#include "source/db/USettings.h"

#include "platform/db/FbDatabase.h"
#include "platform/db/FbScript.h"

#include "platform/db/FbError.h"
#include "platform/db/FbLockFolder.h"
#include "platform/i18n/Gettext.h"
#include "platform/base/UException.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QtGlobal>

using namespace Qt::StringLiterals;

namespace {

// Composed messages break lines with LF CR, in this order.
const QString LfCr = u"\n\r"_s;

TDatabaseStartupUI& StartupUI()
{
    static TDatabaseStartupUI ui {
        [](const QString& text) { qWarning("%s", qUtf8Printable(text)); },
        [](const QString& text) {
            qWarning("%s (answered No)", qUtf8Printable(text));
            return false;
        },
        [](TOXConnectionInfo&) { return false; },
        [](TOXConnectionInfo&, bool, bool) { return false; },
    };
    return ui;
}

bool GMustImportOlderVersion = false;
bool GNewDatabase = false;
std::unique_ptr<TDB_Synchronize> GDatabase;

QString& StartupPasswordSetting()
{
    static QString password = u"quintavo"_s;
    return password;
}

// Firebird's I/O error: there is no such database to drop.
constexpr int FbIoError = 24;

void ShowMessage(const QString& text)
{
    StartupUI().ShowMessage(text);
}

// The database file an embedded connection of the database object points to.
QString EmbeddedDatabaseFile(TDB_Synchronize& db)
{
    return db.GetDatabase().Params().DatabaseName;
}

// Only a confirmed `forcenewdb` drops the database.
bool ConfirmForceNewDatabase(const TOXConnectionInfo& connection)
{
    if (!SettingsInstance().ForceNewDatabase())
        return false;
    QStringList description;
    DescribeConnectionInfo(connection, description, true);
    return StartupUI().AskYesNo(
        _("Ordanix was started to replace the database with a new, empty one. Everything "
          "stored in it will be lost:")
        + u"\n\n"_s + description.join(u'\n') + u"\n\n"_s
        + _("Do you want to replace the database?"));
}

void AskImportAgain(const QString& databaseName, TDateTime importTime)
{
    const QString text
        = Delphi::Format(_("The information of a older Ordanix version has been imported into "
                           "database \"%s\" on \"%s\"."),
              { databaseName,
                  QLocale::c().toString(
                      Delphi::DoubleToDateTime(importTime), u"yyyy-MM-dd HH:mm:ss"_s) })
        + u'\r' + _("Do you want to import the information again in this database?");
    SetMustImportOlderVersion(StartupUI().AskYesNo(text));
}

QString ImportMarkerFileName()
{
    const QFileInfo sheetFile(SettingsInstance().GetSemioSheetFile());
    return sheetFile.path() + u'/' + sheetFile.completeBaseName() + u".test"_s;
}

} // namespace

void SetDatabaseStartupUI(const TDatabaseStartupUI& ui)
{
    TDatabaseStartupUI& current = StartupUI();
    if (ui.ShowMessage)
        current.ShowMessage = ui.ShowMessage;
    if (ui.AskYesNo)
        current.AskYesNo = ui.AskYesNo;
    if (ui.ShowWelcomeWizard)
        current.ShowWelcomeWizard = ui.ShowWelcomeWizard;
    if (ui.ShowConnectionDialog)
        current.ShowConnectionDialog = ui.ShowConnectionDialog;
    if (ui.RunLongTask)
        current.RunLongTask = ui.RunLongTask;
}

const TDatabaseStartupUI& DatabaseStartupUI()
{
    return StartupUI();
}

QStringList DatabaseErrorMessages(
    const QString& prefix, const std::exception& e, const TExceptClassList& exceptClasses)
{
    const std::type_index cls(typeid(e));
    for (const std::type_index& ignored : exceptClasses)
        if (ignored == cls)
            return {};

    QString lead = prefix;
    if (!lead.isEmpty())
        lead += LfCr;

    QString message;
    if (const auto* ex = dynamic_cast<const Exception*>(&e))
        message = ex->Message();
    else
        message = QString::fromUtf8(e.what());

    const auto* db = dynamic_cast<const EFbError*>(&e);
    if (!db)
        return { lead + message };

    if (db->ErrorCode() == 0)
        return { _("Unknown database error") };
    // The constraint is taken from the error's status arguments, not from its text, which
    // may hold user data.
    const QString& constraint = db->ConstraintName();
    if (db->IsForeignKeyViolation()) {
        if (constraint == u"FK_SEMIOSHEETS__USERS_"_s)
            return { lead + _("The semiosheet can not be saved because the user no longer exists!")
                + LfCr + _("Please switch to a existing user.") };
        return {};
    }
    if (db->IsUniqueViolation()) {
        QStringList messages;
        if (constraint == u"UQ_USERS__FULLNAME_"_s)
            messages.append(lead + _("A user with this name already exists!"));
        if (constraint == u"UQ_USERS__INITIALS_"_s)
            messages.append(lead + _("A user with those initials already exists!"));
        return messages;
    }
    if (db->IsLostConnection())
        return { lead + _("Connection with the database was lost!") + LfCr + LfCr + message };
    return { lead + _("Could not perform database action.") + LfCr + LfCr + message };
}

QString LostConnectionAdvice()
{
    return _("Ordanix cannot reach the database right now. What you are editing stays open in "
             "its editor, and sheets already listed can still be viewed and printed. Ordanix "
             "tries again by itself and whenever you act; the status line shows when the "
             "database answers again, and you can then save as usual.");
}

QStringList DatabaseErrorsToTell(
    const QString& prefix, const std::exception& e, const TExceptClassList& exceptClasses)
{
    QStringList messages = DatabaseErrorMessages(prefix, e, exceptClasses);
    const auto* db = dynamic_cast<const EFbError*>(&e);
    if (messages.isEmpty() || !db || !db->IsLostConnection() || !IsDB_InterfaceAssigned())
        return messages;
    TDBConnectionState& state = GetDB_Interface().ConnectionState();
    state.Failed();
    if (!state.TakeReport())
        return {};
    messages.last() += LfCr + LfCr + LostConnectionAdvice();
    return messages;
}

void ShowDatabaseErrorWithPrefix(
    const QString& prefix, const std::exception& e, const TExceptClassList& exceptClasses)
{
    for (const QString& text : DatabaseErrorsToTell(prefix, e, exceptClasses))
        StartupUI().ShowMessage(text);
}

void ShowDatabaseError(const std::exception& e, const TExceptClassList& exceptClasses)
{
    ShowDatabaseErrorWithPrefix(QString(), e, exceptClasses);
}

bool MustImportOlderVersion()
{
    return GMustImportOlderVersion && !SettingsInstance().IsPortable();
}

void SetMustImportOlderVersion(bool value)
{
    GMustImportOlderVersion = value;
}

bool ReadOlderVersionImportInfo(TDateTime& importTime, QString& databaseName)
{
    const QString marker = ImportMarkerFileName();
    if (!QFileInfo::exists(marker)) {
        databaseName.clear();
        return false;
    }
    const TIniFile ini(marker);
    importTime = ini.ReadDateTime(u"FirstStartup"_s, u"FirstTime"_s, Delphi::Now());
    databaseName = ini.ReadString(u"FirstStartup"_s, u"DBName"_s, u"~"_s);
    return databaseName != u"~"_s;
}

void SaveOlderVersionImportInfo(const QString& databaseName, TDateTime importTime)
{
    if (!QFileInfo::exists(SettingsInstance().GetSemioSheetFile()))
        return;
    const QString marker = ImportMarkerFileName();
    if (QFileInfo::exists(marker))
        return;
    TIniFile ini(marker);
    ini.WriteDateTime(u"FirstStartup"_s, u"FirstTime"_s, importTime);
    ini.WriteString(u"FirstStartup"_s, u"DBName"_s, databaseName);
    ini.UpdateFile();
}

// ---- start-up ----------------------------------------------------------------------------------

QString StartupDatabasePassword()
{
    return StartupPasswordSetting();
}

void SetStartupDatabasePassword(const QString& password)
{
    StartupPasswordSetting() = password;
}

TOXConnectionInfo DefaultStartupConnection()
{
    TOXConnectionInfo connection;
    const TSettings& settings = SettingsInstance();
    connection.ConnectionName = settings.ConnectionNameFromSwitches();
    const bool mac = IsMAC();
    connection.ConnectionType = mac ? ctEmbeddedMyDocuments : ctEmbeddedProgramDir;
    connection.HostName = u"localhost"_s;
    connection.PortNumber = DefaultFirebirdPort;
    connection.DatabaseName = mac ? TDB_Interface::GetEmbeddedMyDocumentsLocation()
                                  : TDB_Interface::GetEmbeddedProgramDirDataLocation();
    // Installed (not portable): the user's data folder, so that the program's folder holds
    // nothing of the user; a database already beside the program stays where it is.
    if (UsesUserFolders()
        && !QFileInfo::exists(settings.ProgramDir() + u"data/OrdanixDatabase.fdb"_s)) {
        connection.ConnectionType = ctEmbeddedCustom;
        connection.DatabaseName = settings.UserDataDir() + u"OrdanixDatabase.fdb"_s;
    }
    connection.UserName = u"SYSDBA"_s;
    connection.PassWord = StartupDatabasePassword();
    return connection;
}

bool StartupCreatedNewDatabase()
{
    return GNewDatabase;
}

void CloseStartupDatabase()
{
    SetDB_Interface(nullptr);
    GDatabase.reset();
    GNewDatabase = false;
}

void OpenStartupDatabase()
{
    TSettings& settings = SettingsInstance();

    // 1-3: the default connection, the connection file over it, the file written when missing.
    const QString iniFile = GetConnectionIniFileName();
    TOXConnectionInfo connection = ReadConnectionInfoIni(iniFile, DefaultStartupConnection());
    if (!QFileInfo::exists(iniFile)) {
        try {
            WriteConnectionInfoIni(iniFile, connection);
        } catch (const std::exception&) {
            // A read-only program folder: the defaults serve this run.
        }
    }

    // 4: the global database object.
    CloseStartupDatabase();
    GDatabase = std::make_unique<TDB_Synchronize>(connection);
    SetDB_Interface(GDatabase.get());
    TDB_Synchronize& db = *GDatabase;

    // 5, 6: a missing embedded database is created; `forcenewdb` replaces the database once
    // the user has confirmed it.
    if (connection.ConnectionType < ctNetwork) {
        if (ConfirmForceNewDatabase(connection)) {
            connection.CheckConnectionInfo();
            const QString file = EmbeddedDatabaseFile(db);
            db.FreeDatabase();
            if (QFileInfo::exists(file) && !QFile::remove(file))
                throw EFileError(
                    Delphi::Format(_("The database file \"%s\" cannot be deleted."), { file }));
        }
        if (!QFileInfo::exists(EmbeddedDatabaseFile(db)) && connection.IsValidConnectionInfo())
            CreateNewDatabase();
    } else if (ConfirmForceNewDatabase(connection)) {
        connection.CheckConnectionInfo();
        try {
            db.GetDatabase().DropDatabase();
        } catch (const EFbError& e) {
            if (e.ErrorCode() != FbIoError)
                throw;
        }
        db.FreeDatabase();
        CreateNewDatabase();
    }

    // 7: connect, sending the user to the connection dialog as often as it fails.
    for (;;) {
        try {
            connection.CheckConnectionInfo();
            db.GetDatabase().Connect();
            try {
                WriteConnectionInfoIni(iniFile, db.ConnectionInfo());
            } catch (const std::exception&) {
                // Remembering the connection is a convenience only.
            }
            break;
        } catch (const std::exception& e) {
            // No database can be opened safely: another choice would not help, and the user
            // reads which folders were refused and why.
            if (dynamic_cast<const ox::fb::EUnsafeLockFolder*>(&e))
                throw;
            // Another choice of database would only hide the user's sheets behind another one.
            if (const auto* fb = dynamic_cast<const EFbError*>(&e);
                fb && fb->IsInUseByAnotherProcess())
                throw Exception(_("The database is in use by a running Ordanix. Please use the "
                                  "Ordanix that is already open, or close it and start again."));
            ShowMessage(_("Connecting to the database has failed. Please select a database in "
                          "the next dialog."));
            connection = db.ConnectionInfo();
            if (!StartupUI().ShowConnectionDialog(connection, false, false))
                throw Exception(_("No database was selected. Ordanix will not start."));
            // Remembered only once it connects (below).
            db.SetConnectionInfo(connection);
        }
    }

    // 8, 9. The schema is brought up to date first: the identifier's columns only exist in
    // the current schema, and a database made by the creation script starts older.
    UpgradeDatabase(db);
    if (settings.ResetDatabaseID()) {
        db.VersionResetDatabaseID();
        ShowMessage(u"The database ID has been reset and Ordanix will now close."_s);
        throw TDatabaseResetIdDone();
    }
    db.VersionEnsureDatabaseID();
    RegisterComputerAtStartup();
    // The administrator's semio folder of the connection file, once the database is open.
    LoadConfigFileSemioDir();
}

namespace {

QString CreationScript()
{
    const QString script = SettingsInstance().GetDBScriptsDir() + u"DB_Create.SQL"_s;
    if (!QFileInfo::exists(script))
        throw Exception(_("Database script is missing, please reinstall Ordanix"));
    return script;
}

} // namespace

void CreateDatabaseFromScript(TDB_Synchronize& db)
{
    const QString script = CreationScript();
    db.FreeDatabase();
    if (db.ConnectionInfo().ConnectionType < ctNetwork)
        QDir().mkpath(QFileInfo(EmbeddedDatabaseFile(db)).absolutePath());
    const auto create = [&db, &script] {
        db.CreateDatabase();
        std::unique_ptr<TFbScript> runner = db.CreateScriptObject();
        runner->LoadFromFile(script);
        runner->Execute();
    };
    // Creating takes seconds: the user sees that something happens.
    if (const auto& longTask = StartupUI().RunLongTask)
        longTask(_("Creating the database..."), create);
    else
        create();
}

void CreateNewDatabase()
{
    TDB_Synchronize& db = GetDB_Interface();
    (void)CreationScript();

    TOXConnectionInfo chosen = db.ConnectionInfo();
    if (!StartupUI().ShowWelcomeWizard(chosen))
        throw Exception(_("The welcome wizard has been canceled. Ordanix will not start."));
    db.SetConnectionInfo(chosen);

    // A database that exists already at the chosen place is used as it is.
    if (db.CanConnect(true))
        return;

    try {
        db.GetDatabase().DropDatabase();
    } catch (const std::exception&) {
        // Nothing there to drop.
    }
    CreateDatabaseFromScript(db);
    GNewDatabase = true;
    // The identifier follows once the start-up has upgraded the new schema.
}

void CreateDatabaseAt(const TOXConnectionInfo& connection)
{
    TDB_Synchronize db(connection);
    CreateDatabaseFromScript(db);
    UpgradeDatabase(db);
    db.VersionEnsureDatabaseID();
}

void UpgradeDatabase(TDB_Synchronize& db)
{
    int previousMajor = 0;
    int previousMinor = 0;
    for (;;) {
        int major = 0;
        int minor = 0;
        if (!db.VersionGet(major, minor))
            throw Exception(_("No version information of the database found. This is not a "
                              "Ordanix database!"));
        if (major == previousMajor && minor == previousMinor)
            throw Exception(_("Updating database failed, please reinstall Ordanix"));
        if (major == 1 && minor >= 0 && minor <= 5)
            RunDatabaseScript(db, u"DB_Update1."_s + QString::number(minor + 1) + u".SQL"_s);
        else if (major == 1 && minor == 6)
            return;
        else
            throw Exception(Delphi::Format(
                _("This version of the Ordanix Database (%d,%d) is not supported by this "
                  "version of Ordanix. Please update your installation."),
                { major, minor }));
        previousMajor = major;
        previousMinor = minor;
    }
}

void RunDatabaseScript(TDB_Synchronize& db, const QString& scriptName)
{
    const QString file = SettingsInstance().GetDBScriptsDir() + scriptName;
    if (!QFileInfo::exists(file))
        throw Exception(_("Update script is missing, please reinstall Ordanix"));
    std::unique_ptr<TFbScript> runner = db.CreateScriptObject();
    runner->LoadFromFile(file);
    runner->Execute();
}

void RegisterComputerAtStartup()
{
    TDB_Synchronize& db = GetDB_Interface();
    const QString name = TLocalSettings::StorageName();
    const bool olderSheetsExist = QFileInfo::exists(SettingsInstance().GetSemioSheetFile());
    if (db.ComputersFind(name) == EmptyGuoid) {
        SetMustImportOlderVersion(db.ComputersAdd(name));
        TDateTime importTime = 0;
        QString importedInto;
        if (GMustImportOlderVersion && olderSheetsExist
            && ReadOlderVersionImportInfo(importTime, importedInto))
            AskImportAgain(importedInto, importTime);
    } else if (GNewDatabase) {
        TDateTime importTime = 0;
        QString importedInto;
        if (olderSheetsExist && ReadOlderVersionImportInfo(importTime, importedInto))
            AskImportAgain(importedInto, importTime);
    }
}
