/*
 * Describes one database connection, converts it to and from a single line of text, and checks
 * that a local database does not lie on a network path. Clear sets the defaults, including a
 * password shared by the whole process, while AsString and FromString must agree on field order
 * and separator. CheckConnectionInfo turns a failed check into an exception with a translated
 * message.
 */
#include "source/db/UOXConnectionInfo.h"

#include "platform/i18n/Gettext.h"
#include "platform/base/UException.h"
#include "source/foundation/UUtils.h"
#include "source/foundation/UUtilsStrings.h"

#include <QCoreApplication>

namespace {

// Indexed by the value of TOXConnectionType, so the order must match the enum; a mismatch would
// give stored connections another kind.
const char* const TypeTexts[ConnectionTypeCount]
    = { "EmbeddedProgramDir", "EmbeddedMyDocuments", "EmbeddedCustom", "Network" };

QString& DefaultPasswordSetting()
{
    static QString password = QStringLiteral("quintavox");
    return password;
}

// The folder part of a file name, with either separator; empty for a bare name.
QString FolderPart(const QString& fileName)
{
    // The later of the two separators wins and stays in the result: "C:\data/ox.fdb" gives
    // "C:\data/".
    const qsizetype slash = std::max(fileName.lastIndexOf(u'/'), fileName.lastIndexOf(u'\\'));
    return slash < 0 ? QString() : fileName.left(slash + 1);
}

} // namespace

QString ConnectionTypeText(TOXConnectionType type)
{
    const int index = static_cast<int>(type);
    if (index < 0 || index >= ConnectionTypeCount)
        return QString::fromLatin1(TypeTexts[ctNetwork]);
    return QString::fromLatin1(TypeTexts[index]);
}

TOXConnectionType StrToConnectionType(const QString& text)
{
    for (int i = 0; i < ConnectionTypeCount; ++i) {
        if (text.compare(QLatin1String(TypeTexts[i]), Qt::CaseInsensitive) == 0)
            return static_cast<TOXConnectionType>(i);
    }
    return ctNetwork;
}

std::array<QString, ConnectionTypeCount>& ConnectionTypeNames()
{
    // One array for the whole process, handed out by reference; its entries are empty until a
    // caller fills them.
    static std::array<QString, ConnectionTypeCount> names;
    return names;
}

QString DefaultDatabasePassword()
{
    return DefaultPasswordSetting();
}

void SetDefaultDatabasePassword(const QString& password)
{
    // Affects later calls of Clear; connections already set up keep their password.
    DefaultPasswordSetting() = password;
}

void TOXConnectionInfo::Clear()
{
    ID = EmptyGuoid;
    ConnectionName.clear();
    ConnectionType = ctNetwork;
    HostName = QStringLiteral("localhost");
    PortNumber = DefaultFirebirdPort;
    DatabaseName = QStringLiteral("Ordanix");
    UserName = QStringLiteral("SYSDBA");
    PassWord = DefaultDatabasePassword();
}

QString TOXConnectionInfo::AsString() const
{
    const QChar sep(8);
    return ConnectionName + sep + ConnectionTypeText(ConnectionType) + sep + HostName + sep
        + QString::number(PortNumber) + sep + DatabaseName + sep + UserName + sep
        + QString::fromLatin1(EncodeSixBitString(PassWord));
}

void TOXConnectionInfo::FromString(const QString& text)
{
    const TArrayOfString pieces = SplitToArrayOfString(text, QChar(8));
    // Checked before the first assignment, so a text that is too short cannot leave the connection
    // half changed.
    if (pieces.size() < 7)
        return;
    ConnectionName = pieces[0];
    ConnectionType = StrToConnectionType(pieces[1]);
    HostName = pieces[2];
    bool ok = false;
    const int port = pieces[3].trimmed().toInt(&ok);
    PortNumber = ok ? port : DefaultFirebirdPort;
    DatabaseName = pieces[4];
    UserName = pieces[5];
    PassWord = DecodeSixBitString(pieces[6].toLatin1());
}

bool TOXConnectionInfo::IsValidConnectionInfo() const
{
    switch (ConnectionType) {
    case ctEmbeddedProgramDir:
        return !IsNetworkPath(QCoreApplication::applicationDirPath());
    case ctEmbeddedMyDocuments:
        return true;
    case ctEmbeddedCustom:
    case ctNetwork: {
        // The path test applies to the exact text "localhost"; with another host name the database
        // path is not examined.
        if (HostName != QLatin1String("localhost"))
            return true;
        const QString folder = FolderPart(DatabaseName);
        // A bare name such as "Ordanix" has no folder part and passes as an alias, without a call
        // to IsNetworkPath.
        return folder.isEmpty() || !IsNetworkPath(folder);
    }
    }
    return true;
}

void TOXConnectionInfo::CheckConnectionInfo() const
{
    if (IsValidConnectionInfo())
        return;
    throw Exception(_("Please do not select a network location for the database, only local "
                      "locations are allowed.")
        + QStringLiteral("\n\r") + _("Install a Firebird database server for network database."));
}
