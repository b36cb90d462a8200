#pragma once

// The connection file: one section per connection name with the connection's six values (the
// password through the six-bit codec), and the section "_global_" with the semio folder
// override. The file holds a password: it is written with mode 0600. It is "<program>.ini" in
// the user's configuration folder (UsesUserFolders), else in "config/" beside the executable;
// a file found beside the executable is used where it is.
//
// Also the connection's clipboard form and its description for the user.

#include <QString>
#include <QStringList>

class TOXConnectionInfo;

// Whether the user's database and connection file live in the user's own folders (XDG data
// and config homes): not in portable or Mac mode, and when both homes are known.
[[nodiscard]] bool UsesUserFolders();

// The full path of the connection file (computed once per run; its folder is made when
// missing).
[[nodiscard]] QString GetConnectionIniFileName();
// Forgets the cached name (tests that change the program folder).
void ResetConnectionIniFileName();

// The section named by the default's ConnectionName read over the default: each missing key
// keeps the default's value. The result's ID and name are the default's.
[[nodiscard]] TOXConnectionInfo ReadConnectionInfoIni(
    const QString& fileName, const TOXConnectionInfo& defaults);
// Writes the connection's section when it differs from what the file holds. Raises EFileError
// when the file cannot be written.
void WriteConnectionInfoIni(const QString& fileName, const TOXConnectionInfo& connection);

// "_global_"/"SemioDir" of the connection file applied to the program-wide settings; a missing
// key is written as "<>" (no override).
void LoadConfigFileSemioDir();

// "ConnectionInfo=" followed by the connection's text form, encoded once more as a whole.
[[nodiscard]] QString ConnectionInfoToClipboardText(const TOXConnectionInfo& connection);
// Reads a clipboard text into `connection` (cleared to an empty record first); false, and the
// connection untouched, when the text does not start with "ConnectionInfo=".
bool ConnectionInfoFromClipboardText(const QString& text, TOXConnectionInfo& connection);

// Adds description lines of a connection for the user ("Connection type: ...").
void DescribeConnectionInfo(
    const TOXConnectionInfo& connection, QStringList& lines, bool clearFirst);
