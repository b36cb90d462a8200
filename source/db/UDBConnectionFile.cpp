/*
 * Finds the program's ini file once, remembers its path, and carries a connection's values between
 * that file, a clipboard text and lines shown to the user. Reading lays a section over given
 * defaults; writing first reads the section back the same way, so that an unchanged connection
 * leaves the file alone. The remembered path is returned as it is by later calls, so it has to be
 * cleared when the program folder changes.
 */
#include "source/db/UDBConnectionFile.h"

#include "source/db/UDB_Interface.h"
#include "source/db/UIniFile.h"
#include "source/db/UOXConnectionInfo.h"
#include "source/db/USettings.h"

#include "platform/i18n/Gettext.h"
#include "source/foundation/UUtilsStrings.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// An empty string means that the path has not been worked out yet.
QString& CachedIniFileName()
{
    static QString name;
    return name;
}

const QString KeyConnectionType = u"ConnectionType"_s;
const QString KeyHostName = u"HostName"_s;
const QString KeyPortNumber = u"PortNumber"_s;
const QString KeyDatabaseName = u"DatabaseName"_s;
const QString KeyUserName = u"UserName"_s;
const QString KeyPassWord = u"PassWord"_s;
const QString ClipboardPrefix = u"ConnectionInfo="_s;

// The password is kept through the six-bit codec as UTF-8, so that no character is lost.
QString EncodePassword(const QString& password)
{
    return QString::fromLatin1(EncodeSixBitString(password));
}

QString DecodePassword(const QString& encoded)
{
    return DecodeSixBitString(encoded.toLatin1());
}

} // namespace

bool UsesUserFolders()
{
    const TSettings& settings = SettingsInstance();
    return !settings.IsPortable() && !IsMAC() && !settings.UserDataDir().isEmpty()
        && !settings.UserConfigDir().isEmpty();
}

QString GetConnectionIniFileName()
{
    QString& name = CachedIniFileName();
    if (name.isEmpty()) {
        const TSettings& settings = SettingsInstance();
        QString base = settings.Environment().ExeBaseName;
        // Without a program name the file would be called just ".ini".
        if (base.isEmpty())
            base = u"ordanix"_s;
        base += u".ini"_s;
        // A file beside the program stays in use: nothing moves without the user.
        const QString beside = settings.ProgramDir() + u"config/"_s + base;
        const QString folder = UsesUserFolders() && !QFileInfo::exists(beside)
            ? settings.UserConfigDir()
            : settings.ProgramDir() + u"config/"_s;
        QDir().mkpath(folder);
        // The parts are joined without a separator, so both settings folders have to end in a
        // slash.
        name = folder + base;
    }
    return name;
}

void ResetConnectionIniFileName()
{
    CachedIniFileName().clear();
}

TOXConnectionInfo ReadConnectionInfoIni(const QString& fileName, const TOXConnectionInfo& defaults)
{
    const TIniFile ini(fileName);
    const QString& section = defaults.ConnectionName;
    TOXConnectionInfo result = defaults;

    // The type text is matched exactly; an unknown text keeps the default's type, so the type
    // always stays one of the four kinds.
    const QString typeText
        = ini.ReadString(section, KeyConnectionType, ConnectionTypeText(defaults.ConnectionType));
    // Walks the enum by number, which works only while the four types have consecutive values with
    // ctNetwork the highest.
    for (int t = ctNetwork; t >= ctEmbeddedProgramDir; --t) {
        const auto type = static_cast<TOXConnectionType>(t);
        if (typeText == ConnectionTypeText(type)) {
            result.ConnectionType = type;
            break;
        }
    }
    result.HostName = ini.ReadString(section, KeyHostName, defaults.HostName);
    result.PortNumber = ini.ReadInteger(section, KeyPortNumber, defaults.PortNumber);
    result.DatabaseName = ini.ReadString(section, KeyDatabaseName, defaults.DatabaseName);
    result.UserName = ini.ReadString(section, KeyUserName, defaults.UserName);
    // The default is encoded first because whatever ReadString returns is decoded; a plain default
    // would come out garbled.
    result.PassWord
        = DecodePassword(ini.ReadString(section, KeyPassWord, EncodePassword(defaults.PassWord)));
    return result;
}

void WriteConnectionInfoIni(const QString& fileName, const TOXConnectionInfo& connection)
{
    // These defaults are deliberately not the caller's values: with those, a key missing from the
    // file would look equal and never be written. ID and name are copied because the file does not
    // supply them, so they must not count as a difference.
    TOXConnectionInfo empty;
    empty.ID = connection.ID;
    empty.ConnectionName = connection.ConnectionName;
    empty.ConnectionType = ctEmbeddedProgramDir;
    empty.PortNumber = 0;
    const TOXConnectionInfo stored = ReadConnectionInfoIni(fileName, empty);
    if (stored.AsString() == connection.AsString())
        return;

    TIniFile ini(fileName);
    const QString& section = connection.ConnectionName;
    ini.WriteString(section, KeyConnectionType, ConnectionTypeText(connection.ConnectionType));
    ini.WriteString(section, KeyHostName, connection.HostName);
    ini.WriteInteger(section, KeyPortNumber, connection.PortNumber);
    ini.WriteString(section, KeyDatabaseName, connection.DatabaseName);
    ini.WriteString(section, KeyUserName, connection.UserName);
    ini.WriteString(section, KeyPassWord, EncodePassword(connection.PassWord));
    ini.UpdateFile(0600);
}

void LoadConfigFileSemioDir()
{
    const QString fileName = GetConnectionIniFileName();
    TIniFile ini(fileName);
    QString folder = ini.ReadString(u"_global_"_s, u"SemioDir"_s, QString());
    // A missing or empty key gets the no-override marker, so the next start finds the marker and
    // writes nothing.
    if (folder.isEmpty()) {
        try {
            ini.WriteString(u"_global_"_s, u"SemioDir"_s, u"<>"_s);
            ini.UpdateFile(0600);
        } catch (const Exception&) {
            // A read-only program folder: the default semio folder stays in use.
        }
        return;
    }
    if (folder == u"<>"_s)
        return;
    // For example, "/srv/semio" becomes "/srv/semio/". A folder that does not exist is ignored and
    // the setting stays as it was.
    if (!folder.endsWith(u'/'))
        folder += u'/';
    if (QDir(folder).exists())
        SettingsInstance().SetConfigFileSemioDir(folder);
}

QString ConnectionInfoToClipboardText(const TOXConnectionInfo& connection)
{
    return ClipboardPrefix + QString::fromLatin1(EncodeSixBitString(connection.AsString()));
}

bool ConnectionInfoFromClipboardText(const QString& text, TOXConnectionInfo& connection)
{
    if (!text.startsWith(ClipboardPrefix))
        return false;
    // Parsing goes into a record of its own that then replaces the caller's as a whole, so no old
    // value of the caller survives in it. The port is zeroed so that the constructor's value is
    // not left behind when the text sets none.
    TOXConnectionInfo read;
    read.PortNumber = 0;
    read.FromString(DecodeSixBitString(text.mid(ClipboardPrefix.size()).toLatin1()));
    connection = read;
    return true;
}

void DescribeConnectionInfo(
    const TOXConnectionInfo& connection, QStringList& lines, bool clearFirst)
{
    if (clearFirst)
        lines.clear();
    // Entry 0 speaks for the whole table, since SetConnectionInfoTypeNames fills all four entries
    // together.
    if (ConnectionTypeNames()[0].isEmpty())
        TDB_Interface::SetConnectionInfoTypeNames();
    const QString databaseName = TDB_Interface::DatabaseConnectString(connection);
    lines.append(_("Connection type:") + u' ' + ConnectionTypeNames()[connection.ConnectionType]);
    if (connection.ConnectionType == ctNetwork) {
        lines.append(_("Database Connection:") + u' ' + databaseName);
        lines.append(_("Username:") + u' ' + connection.UserName);
    } else {
        lines.append(_("Database file:") + u' ' + databaseName);
    }
}
