#pragma once

// One database connection: which kind of database (an embedded file in one of three places,
// or a server on the network), where it is and how to log in. The database interface connects
// with it, the connection file and dialog keep it, and every synchronisation target has one.

#include "source/foundation/UGuoid.h"

#include <QString>

#include <array>

enum TOXConnectionType
{
    ctEmbeddedProgramDir,
    ctEmbeddedMyDocuments,
    ctEmbeddedCustom,
    ctNetwork
};

inline constexpr int ConnectionTypeCount = 4;

// Stored texts of the kinds: "EmbeddedProgramDir", "EmbeddedMyDocuments", "EmbeddedCustom",
// "Network" (text form, synchronisation targets, connection file).
[[nodiscard]] QString ConnectionTypeText(TOXConnectionType type);
// The first stored text equal to the given one ignoring case; ctNetwork when none matches.
[[nodiscard]] TOXConnectionType StrToConnectionType(const QString& text);

// Display names by kind, translated; filled by TDB_Interface::SetConnectionInfoTypeNames.
[[nodiscard]] std::array<QString, ConnectionTypeCount>& ConnectionTypeNames();

// The standard port of a Firebird server.
inline constexpr int DefaultFirebirdPort = 3050;

// The password of the database server's administrator that new connections start with. A
// setting: the settings layer may replace it; it is never logged or shown.
[[nodiscard]] QString DefaultDatabasePassword();
void SetDefaultDatabasePassword(const QString& password);

struct TOXConnectionInfo
{
    TGuoidString ID = EmptyGuoid; // the database this connection leads to; not in the text form
    QString ConnectionName;
    TOXConnectionType ConnectionType = ctNetwork;
    QString HostName;
    int PortNumber = 0;
    QString DatabaseName;
    QString UserName;
    QString PassWord;

    // The network defaults: localhost, port 3050, alias "Ordanix", SYSDBA and the default
    // password; ID EmptyGuoid and no name.
    void Clear();

    // Seven fields joined by the character with code 8: name, type text, host, port, database,
    // user, and the password's UTF-8 bytes through the six-bit codec (no plain password).
    [[nodiscard]] QString AsString() const;
    // Reads a text form. Fewer than seven fields: nothing changes. A port that is not a number
    // gives 3050; later fields are ignored; ID stays.
    void FromString(const QString& text);

    // False when an embedded database would lie on a network location.
    [[nodiscard]] bool IsValidConnectionInfo() const;
    // Raises Exception with the user's text when IsValidConnectionInfo is false.
    void CheckConnectionInfo() const;

    friend bool operator==(const TOXConnectionInfo&, const TOXConnectionInfo&) = default;
};
