/*
 * Lets the user edit one database connection and try it out. SetConnectionInfo spreads a
 * connection over the controls and ConnectionInfo collects it again, while the identifier and
 * name, which have no control, travel in FConnectionInfo. TestConnection may change those two, so
 * callers read ConnectionInfo after testing, not before. The two functions that open the dialog
 * differ in when they test: ShowDatabaseConnectionDialog does so after it has closed,
 * ShowConfigureDatabaseDialog on OK through MakeOrTestDatabase, which can keep it open.
 */
#include "source/db/ui/UfrmDBConnection.h"

#include "source/db/UDBConnectionFile.h"
#include "source/db/UDB_Interface.h"
#include "source/db/UDatabase.h"
#include "source/foundation/UDelphi.h"

#include "platform/db/FbDatabase.h"
#include "platform/i18n/Gettext.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/UUtilsWindows.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpSocket>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Blanks around the number are accepted, so " 3051 " gives 3051. Empty text or something like
// "30x" gives the default port instead of an error.
int PortFromText(const QString& text)
{
    bool ok = false;
    const int port = text.trimmed().toInt(&ok);
    return ok ? port : DefaultFirebirdPort;
}

// Restores the cursor and enables the dialog again however the search ends.
class TBusyDialog
{
public:
    explicit TBusyDialog(QWidget& dialog)
        : FDialog(dialog)
    {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        FDialog.setEnabled(false);
    }
    ~TBusyDialog()
    {
        FDialog.setEnabled(true);
        QGuiApplication::restoreOverrideCursor();
    }
    // A copy would restore the cursor twice, and each restore takes one override cursor off Qt's
    // stack.
    TBusyDialog(const TBusyDialog&) = delete;
    TBusyDialog& operator=(const TBusyDialog&) = delete;

private:
    QWidget& FDialog;
};

} // namespace

QStringList GetUserAllServersList()
{
    // Windows network browsing has no counterpart here: only this computer is offered.
    QStringList servers { u"localhost"_s };
    servers.sort();
    return servers;
}

TfrmDBConnection::TfrmDBConnection(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(u"frmDBConnection"_s);
    setWindowTitle(_("Database Connection"));

    cmbConnectionType = new QComboBox(this);
    cmbConnectionType->setObjectName(u"cmbConnectionType"_s);
    cmbHostName = new QComboBox(this);
    cmbHostName->setObjectName(u"cmbHostName"_s);
    cmbHostName->setEditable(true);
    edtPortNumber = new QLineEdit(this);
    edtPortNumber->setObjectName(u"edtPortNumber"_s);
    edtDatabaseName = new QLineEdit(this);
    edtDatabaseName->setObjectName(u"edtDatabaseName"_s);
    btnSelectDatabaseName = new QPushButton(u"..."_s, this);
    btnSelectDatabaseName->setObjectName(u"btnSelectDatabaseName"_s);
    edtUsername = new QLineEdit(this);
    edtUsername->setObjectName(u"edtUsername"_s);
    edtPassword = new QLineEdit(this);
    edtPassword->setObjectName(u"edtPassword"_s);
    edtPassword->setEchoMode(QLineEdit::Password);

    auto* databaseRow = new QHBoxLayout;
    databaseRow->addWidget(edtDatabaseName, 1);
    databaseRow->addWidget(btnSelectDatabaseName);
    auto* form = new QFormLayout;
    form->addRow(_("Connection type"), cmbConnectionType);
    form->addRow(_("Hostname"), cmbHostName);
    form->addRow(_("Port number"), edtPortNumber);
    form->addRow(_("Databasename"), databaseRow);
    form->addRow(_("Username"), edtUsername);
    form->addRow(_("Password"), edtPassword);

    btnTest = new QPushButton(_("Test"), this);
    btnTest->setObjectName(u"btnTest"_s);
    auto* btnToClipboard = new QPushButton(_("To Clipboard"), this);
    btnToClipboard->setObjectName(u"btnToClipboard"_s);
    auto* btnFromClipboard = new QPushButton(_("From Clipboard"), this);
    btnFromClipboard->setObjectName(u"btnFromClipboard"_s);
    auto* btnOK = new QPushButton(_("OK"), this);
    btnOK->setObjectName(u"btnOK"_s);
    btnOK->setDefault(true);
    auto* btnCancel = new QPushButton(_("Cancel"), this);
    btnCancel->setObjectName(u"btnCancel"_s);

    auto* tools = new QHBoxLayout;
    tools->addWidget(btnTest);
    tools->addWidget(btnToClipboard);
    tools->addWidget(btnFromClipboard);
    tools->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(tools);
    layout->addLayout(buttons);

    ApplyBiDiMode(*this);
    FitButtonFonts(*this);

    FLookfordatabaseservers = _("<Look for database servers>");
    // This entry is a command in the guise of a host: HostChosen recognises it by its text. As the
    // first item added it is also the current text until SetConnectionInfo writes a host.
    cmbHostName->addItem(FLookfordatabaseservers);
    // The names are filled in on first use. Their order has to match TOXConnectionType, because
    // ConnectionInfo casts the selected index to that type.
    if (ConnectionTypeNames()[0].isEmpty())
        TDB_Interface::SetConnectionInfoTypeNames();
    for (const QString& name : ConnectionTypeNames())
        cmbConnectionType->addItem(name);

    // Connected after the lists are filled, so adding the items does not call UpdateControls; the
    // constructor calls it once at its end.
    connect(cmbConnectionType, &QComboBox::currentIndexChanged, this,
        &TfrmDBConnection::UpdateControls);
    // activated is sent only for a choice made by the user, so LookForDatabaseServers can rebuild
    // the list without starting itself again.
    connect(cmbHostName, &QComboBox::activated, this, &TfrmDBConnection::HostChosen);
    connect(
        btnSelectDatabaseName, &QPushButton::clicked, this, &TfrmDBConnection::SelectDatabaseName);
    // Success is reported on the button itself; a failure has already been shown by
    // TestConnection.
    connect(btnTest, &QPushButton::clicked, this, [this] {
        if (TestConnection(false))
            btnTest->setText(_("Connection test with the database was successfull."));
    });
    connect(btnToClipboard, &QPushButton::clicked, this, &TfrmDBConnection::CopyToClipboard);
    connect(btnFromClipboard, &QPushButton::clicked, this, &TfrmDBConnection::PasteFromClipboard);
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (!FCheckBeforeOK || FCheckBeforeOK())
            accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    UpdateControls();
}

TfrmDBConnection::~TfrmDBConnection() = default;

TOXConnectionInfo TfrmDBConnection::ConnectionInfo() const
{
    TOXConnectionInfo info;
    info.ID = FConnectionInfo.ID;
    info.ConnectionName = FConnectionInfo.ConnectionName;
    const int type = cmbConnectionType->currentIndex();
    // Without a selection the index is -1, which must not be cast to the type; it counts as a
    // network connection.
    info.ConnectionType = type >= 0 && type < ConnectionTypeCount
        ? static_cast<TOXConnectionType>(type)
        : ctNetwork;
    info.HostName = cmbHostName->currentText();
    info.PortNumber = PortFromText(edtPortNumber->text());
    info.DatabaseName = edtDatabaseName->text();
    info.UserName = edtUsername->text();
    info.PassWord = edtPassword->text();
    return info;
}

void TfrmDBConnection::SetConnectionInfo(const TOXConnectionInfo& value)
{
    FConnectionInfo = value;
    if (FOnlyNetwork) {
        cmbConnectionType->setCurrentIndex(ctNetwork);
        cmbConnectionType->setEnabled(false);
    } else {
        cmbConnectionType->setEnabled(true);
        cmbConnectionType->setCurrentIndex(value.ConnectionType);
    }
    cmbHostName->setEditText(value.HostName);
    edtPortNumber->setText(QString::number(value.PortNumber));
    edtDatabaseName->setText(value.DatabaseName);
    edtUsername->setText(value.UserName);
    edtPassword->setText(value.PassWord);
    // Setting an index that is already current sends no signal, so the enabled controls are
    // brought up to date here in any case.
    UpdateControls();
}

void TfrmDBConnection::SetOnlyNetwork(bool value)
{
    FOnlyNetwork = value;
    // The round trip through the controls keeps what was typed while SetConnectionInfo applies the
    // new flag. Turning the flag on replaces the type with network, and turning it off again does
    // not bring the earlier type back.
    TOXConnectionInfo current = ConnectionInfo();
    SetConnectionInfo(current);
}

void TfrmDBConnection::UpdateControls()
{
    // Disabled controls keep their text, and ConnectionInfo still returns it. For a type that is
    // neither network nor custom, every control handled here is disabled.
    const int type = cmbConnectionType->currentIndex();
    const bool network = type == ctNetwork;
    const bool custom = type == ctEmbeddedCustom;
    for (QWidget* w : { static_cast<QWidget*>(cmbHostName), static_cast<QWidget*>(edtPortNumber),
             static_cast<QWidget*>(edtUsername), static_cast<QWidget*>(edtPassword) })
        w->setEnabled(network);
    edtDatabaseName->setEnabled(network || custom);
    btnSelectDatabaseName->setEnabled(custom);
}

bool TfrmDBConnection::TestConnection(bool takeDatabaseName)
{
    const TOXConnectionInfo info = ConnectionInfo();
    try {
        // The temporary interface closes its connection when it goes.
        TDB_Interface db(info);
        info.CheckConnectionInfo();
        db.GetDatabase().Connect();
        TGuoidString id;
        QString databaseName;
        try {
            // The identifier and name are replaced only when this call returns true; otherwise
            // those last written stay. They go into FConnectionInfo, from where ConnectionInfo
            // hands them out.
            if (db.VersionGetDatabaseID(id, databaseName)) {
                if (takeDatabaseName)
                    FConnectionInfo.ConnectionName = databaseName;
                FConnectionInfo.ID = id;
            }
        } catch (const std::exception&) {
            // Reachable, but no version row: the connection works, the id stays unknown.
        }
        return true;
    } catch (const std::exception& e) {
        ShowDatabaseError(e);
        return false;
    }
}

void TfrmDBConnection::SelectDatabaseName()
{
    if (cmbConnectionType->currentIndex() != ctEmbeddedCustom)
        return;
    QFileDialog dialog(this, QString(), QFileInfo(edtDatabaseName->text()).path(),
        _("Firebird Databases (*.fdb)"));
    dialog.setObjectName(u"dlgSelectDatabaseName"_s);
    // A new file name makes a new database (on OK).
    dialog.setFileMode(QFileDialog::AnyFile);
    // A name typed without an extension gets this one: "orders" becomes "orders.fdb".
    dialog.setDefaultSuffix(u"fdb"_s);
    dialog.selectFile(edtDatabaseName->text());
    if (ExecDialog(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        edtDatabaseName->setText(dialog.selectedFiles().constFirst());
}

void TfrmDBConnection::CopyToClipboard()
{
    QGuiApplication::clipboard()->setText(ConnectionInfoToClipboardText(ConnectionInfo()));
}

void TfrmDBConnection::PasteFromClipboard()
{
    TOXConnectionInfo info;
    if (ConnectionInfoFromClipboardText(QGuiApplication::clipboard()->text(), info)) {
        // Pasting changes the settings of the connection, not its identity. SetConnectionInfo
        // overwrites FConnectionInfo as a whole, so the name is saved before the call and put back
        // after it. Text that is not recognised leaves the dialog as it was.
        info.ID = FConnectionInfo.ID;
        const QString name = FConnectionInfo.ConnectionName;
        SetConnectionInfo(info);
        FConnectionInfo.ConnectionName = name;
    }
}

void TfrmDBConnection::HostChosen(int index)
{
    // Compared by text, not by position: the entry is first in a new dialog but last after a
    // search that found a server.
    if (cmbHostName->itemText(index) == FLookfordatabaseservers)
        LookForDatabaseServers();
}

void TfrmDBConnection::LookForDatabaseServers()
{
    TBusyDialog busy(*this);
    // Read before clear() empties the box. When the search was started from the list, the current
    // text is the search entry itself, and that must not come back as a host name.
    const QString host = cmbHostName->currentText() == FLookfordatabaseservers
        ? QString()
        : cmbHostName->currentText();
    const int port = PortFromText(edtPortNumber->text());
    try {
        cmbHostName->clear();
        for (const QString& server : GetUserAllServersList()) {
            QTcpSocket probe;
            probe.connectToHost(server, static_cast<quint16>(port));
            // Each server gets up to 100 ms to accept a TCP connection, and the thread blocks
            // meanwhile. Accepting is all that is asked of it; no login is tried.
            if (probe.waitForConnected(100)) {
                cmbHostName->addItem(server);
                probe.disconnectFromHost();
            }
        }
        cmbHostName->addItem(FLookfordatabaseservers);
    } catch (const std::exception&) {
        cmbHostName->clear();
        cmbHostName->addItem(FLookfordatabaseservers);
    }
    // The search entry is in the list too, so a count above 1 means that a server answered. With
    // localhost found the count is 2 and "localhost" is written; with none it is 1 and the earlier
    // host returns.
    cmbHostName->setEditText(cmbHostName->count() > 1 ? cmbHostName->itemText(0) : host);
}

bool ShowDatabaseConnectionDialog(
    TOXConnectionInfo& connection, bool onlyNetwork, bool takeDatabaseName)
{
    TfrmDBConnection dialog(QApplication::activeWindow());
    dialog.SetConnectionInfo(connection);
    dialog.SetOnlyNetwork(onlyNetwork);
    if (ExecDialog(dialog) != QDialog::Accepted)
        return false;
    const bool result = dialog.TestConnection(takeDatabaseName);
    connection = dialog.ConnectionInfo();
    return result;
}

namespace {

// OK of the configuring dialog: a missing embedded database is made after the user agreed,
// then the connection is tested. What fails is told; false keeps the dialog open.
bool MakeOrTestDatabase(TfrmDBConnection& dialog)
{
    const TOXConnectionInfo info = dialog.ConnectionInfo();
    try {
        // Runs before the file is looked for, so the user is not asked about making a database
        // from values that fail the check.
        info.CheckConnectionInfo();
    } catch (const std::exception& e) {
        ShowDatabaseError(e);
        return false;
    }
    if (info.ConnectionType != ctNetwork) {
        // For the types other than network the connect string serves as the path of the database
        // file.
        const QString file = TDB_Interface::DatabaseConnectString(info);
        if (!QFileInfo::exists(file)) {
            // The question goes through the start-up UI, whose functions InstallDatabaseStartupUI
            // sets. Answering no returns to the dialog without a message.
            if (!DatabaseStartupUI().AskYesNo(
                    Delphi::Format(_("There is no database \"%s\" yet. Do you want to make a new, "
                                     "empty database there?"),
                        { file })))
                return false;
            try {
                CreateDatabaseAt(info);
            } catch (const std::exception& e) {
                ShowDatabaseErrorWithPrefix(_("The new database could not be made:"), e);
                return false;
            }
        }
    }
    // A database that was just made is tested as well, so OK closes the dialog only after a
    // connection was really opened.
    return dialog.TestConnection(false);
}

} // namespace

bool ShowConfigureDatabaseDialog(TOXConnectionInfo& connection)
{
    TfrmDBConnection dialog(QApplication::activeWindow());
    dialog.SetConnectionInfo(connection);
    dialog.SetOnlyNetwork(false);
    dialog.SetCheckBeforeOK([&dialog] { return MakeOrTestDatabase(dialog); });
    if (ExecDialog(dialog) != QDialog::Accepted)
        return false;
    connection = dialog.ConnectionInfo();
    return true;
}
