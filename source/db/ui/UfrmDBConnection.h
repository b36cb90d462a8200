#pragma once

// The "Database Connection" dialog: edits one connection (type, host, port, database, user,
// password), tests it, copies it to and from the clipboard and looks for database servers.

#include "source/db/UOXConnectionInfo.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;

class TfrmDBConnection : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmDBConnection(QWidget* parent = nullptr);
    ~TfrmDBConnection() override;

    // Reading builds the connection from the controls (identifier and name from the connection
    // last written); writing fills the controls.
    [[nodiscard]] TOXConnectionInfo ConnectionInfo() const;
    void SetConnectionInfo(const TOXConnectionInfo& value);

    [[nodiscard]] bool OnlyNetwork() const { return FOnlyNetwork; }
    void SetOnlyNetwork(bool value);

    // Opens the controls' connection; true when that worked. Reads the database's id (and
    // with takeDatabaseName its name) into the connection. Errors are shown to the user.
    bool TestConnection(bool takeDatabaseName);

    // Looks for database servers and lists the ones that answer on the port.
    void LookForDatabaseServers();

    // Enables the controls for the selected type.
    void UpdateControls();

    // What OK asks before the dialog closes: false keeps it open with what was typed. Unset:
    // OK closes it.
    void SetCheckBeforeOK(std::function<bool()> check) { FCheckBeforeOK = std::move(check); }

private:
    void SelectDatabaseName();
    void CopyToClipboard();
    void PasteFromClipboard();
    void HostChosen(int index);

    QComboBox* cmbConnectionType;
    QComboBox* cmbHostName;
    QLineEdit* edtPortNumber;
    QLineEdit* edtDatabaseName;
    QPushButton* btnSelectDatabaseName;
    QLineEdit* edtUsername;
    QLineEdit* edtPassword;
    QPushButton* btnTest;

    TOXConnectionInfo FConnectionInfo;
    bool FOnlyNetwork = false;
    QString FLookfordatabaseservers;
    std::function<bool()> FCheckBeforeOK;
};

// Opens the dialog on a connection. False when cancelled; on OK the connection is tested (with
// takeDatabaseName the database's name becomes the connection's name), the edited connection
// is copied back even when the test failed, and the test's result returned.
bool ShowDatabaseConnectionDialog(
    TOXConnectionInfo& connection, bool onlyNetwork, bool takeDatabaseName);

// The dialog for choosing the program's database (Settings > Configure Database...): OK closes
// it only when the connection works. Where an embedded database file does not exist yet, the
// user is asked and a new database is made there, as the first start makes one. When the
// connection fails or the database cannot be made the user is told why, and the dialog stays
// open with what was typed. False when cancelled; on OK the connection holds the choice.
bool ShowConfigureDatabaseDialog(TOXConnectionInfo& connection);

// The servers to probe for a database server: the network's servers (none are listed on this
// platform) and "localhost", sorted.
[[nodiscard]] QStringList GetUserAllServersList();
