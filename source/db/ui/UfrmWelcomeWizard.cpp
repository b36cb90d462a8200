/*
 * Leads the user through a stack of pages that gather the settings of a database connection and
 * shows them for confirmation at the end. The index of a page in FPages is its TPage value; Next
 * and Back walk along these indexes and skip the pages that IsPageEnabled rules out for the
 * current choices. The controls themselves hold the answers: SetConnectionInfo fills them and
 * ConnectionInfo reads them back. ShowPage switches pages and has UpdateButtons adapt the buttons.
 * ShowWelcomeWizard runs it all and changes the caller's connection only when the wizard is
 * finished.
 */
#include "source/db/ui/UfrmWelcomeWizard.h"

#include "source/db/UDBConnectionFile.h"

#include "platform/i18n/Gettext.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/UUtilsForms.h"
#include "source/foundation/ui/UUtilsWindows.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A group of radio buttons with word-wrapped texts, the first one chosen.
QButtonGroup* MakeRadioGroup(QWidget* page, const QString& name, const QStringList& items)
{
    // The wizard takes the ids of the buttons to be their positions in items, counted from 0.
    // Reordering the texts therefore changes what ConnectionInfo, SetConnectionInfo and
    // IsPageEnabled make of a choice.
    QButtonGroup* group = AddWrappedRadioGroup(page, name, QString(), items);
    // A group with nothing checked reports -1, which IsPageEnabled would take for a network
    // database.
    group->button(0)->setChecked(true);
    return group;
}

// Adds the text below what the page already holds; the page must have its layout, which MakePage
// provides.
QLabel* AddText(QWidget* page, const QString& text)
{
    auto* label = new QLabel(text, page);
    label->setWordWrap(true);
    page->layout()->addWidget(label);
    return label;
}

} // namespace

// Builds the pages in the order of TPage, then the buttons, and shows the first page last of all,
// because UpdateButtons needs the buttons to exist.
TfrmWelcomeWizard::TfrmWelcomeWizard(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(u"frmWelcomeWizard"_s);
    setWindowTitle(_("Welcome"));
    FPages = new QStackedWidget(this);

    QWidget* page = MakePage(_("Welcome"), _("Please tell us how you want to use Ordanix"));
    AddText(page,
        _("This seems to be the first time that you run the database version of "
          "Ordanix  on this computer"));
    AddText(page,
        _("In the following pages you  can tell how you want to use Ordanix. The "
          "location of the database will be decided by the answers to those "
          "questions."));

    page = MakePage(_("Local or Network"), QString());
    // Id 0 is the local database, id 1 the network server.
    rgLocalOrNetwork = MakeRadioGroup(page, u"rgLocalOrNetwork"_s,
        { _("I want to store all the semio sheets and other information on this computer."),
            _("I want to store all the semio sheets and other information on a database server. "
              "I will need access to this server all the time when I want to use Ordanix.") });

    page = MakePage(_("Local Database Location"), QString());
    // Id 0 is the program folder, 1 the documents folder and 2 a location of the user's own; only
    // 2 brings up the next page.
    rgLocalDefaultOrCustomLocation = MakeRadioGroup(page, u"rgLocalDefaultOrCustomLocation"_s,
        { _("I want to share the database with everyone who can start Ordanix, the database "
            "will be located in the same folder"),
            _("I want to share the database with everyone who can start Ordanix, the database "
              "will be located in the documents folder"),
            _("I want to select a database location myself") });

    page = MakePage(_("Select local database location"), QString());
    AddText(page,
        _("Select a location that is available to all the users you want to give "
          "acces  to Ordanix"));
    edtLocalDatabaseCustomLocation = new QLineEdit(page);
    edtLocalDatabaseCustomLocation->setObjectName(u"edtLocalDatabaseCustomLocation"_s);
    auto* btnSelect = new QPushButton(_("Select"), page);
    btnSelect->setObjectName(u"btnSelect"_s);
    auto* customRow = new QHBoxLayout;
    customRow->addWidget(edtLocalDatabaseCustomLocation, 1);
    customRow->addWidget(btnSelect);
    // addLayout is not part of QLayout, hence the cast; it holds because MakePage gives every page
    // a QVBoxLayout.
    static_cast<QVBoxLayout*>(page->layout())->addLayout(customRow);

    page = MakePage(_("Network Location"), QString());
    AddText(page,
        _("Select a Firebird 2.5 server in your network. Make sure no firewalls are "
          "blocking the access to this server. "));
    auto* network = new QFormLayout;
    // Captures the pointer by value, so the edits belong to the network page even though page is
    // reassigned further down.
    auto makeEdit = [page](const QString& name) {
        auto* edit = new QLineEdit(page);
        edit->setObjectName(name);
        return edit;
    };
    edtHostName = makeEdit(u"edtHostName"_s);
    edtDatabaseName = makeEdit(u"edtDatabaseName"_s);
    edtUsername = makeEdit(u"edtUsername"_s);
    edtPassword = makeEdit(u"edtPassword"_s);
    edtPassword->setEchoMode(QLineEdit::Password);
    edtPortNumber = makeEdit(u"edtPortNumber"_s);
    network->addRow(_("Hostname"), edtHostName);
    network->addRow(_("Databasename"), edtDatabaseName);
    network->addRow(_("Username"), edtUsername);
    network->addRow(_("Password"), edtPassword);
    network->addRow(_("Port number"), edtPortNumber);
    static_cast<QVBoxLayout*>(page->layout())->addLayout(network);

    page = MakePage(_("Ready to start"), QString());
    AddText(page,
        _("All the information that was needed has been gathered. All semiosheets "
          "that have been created by earlier versions of Ordanix will be imported and "
          "assigned to the first created user."));
    AddText(page, _("Connection details:"));
    mmoDetails = new QPlainTextEdit(page);
    mmoDetails->setObjectName(u"mmoDetails"_s);
    mmoDetails->setReadOnly(true);
    mmoDetails->setLineWrapMode(QPlainTextEdit::NoWrap);
    mmoDetails->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmoDetails->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Gives the text area the window's background colour, so that it does not look like a field to
    // type in.
    QPalette grey = mmoDetails->palette();
    grey.setColor(QPalette::Base, palette().color(QPalette::Window));
    mmoDetails->setPalette(grey);
    page->layout()->addWidget(mmoDetails);

    btnBack = new QPushButton(_("< &Back"), this);
    btnBack->setObjectName(u"btnBack"_s);
    btnNext = new QPushButton(_("&Next >"), this);
    btnNext->setObjectName(u"btnNext"_s);
    btnFinish = new QPushButton(_("&Finish"), this);
    btnFinish->setObjectName(u"btnFinish"_s);
    btnCancel = new QPushButton(_("Cancel"), this);
    btnCancel->setObjectName(u"btnCancel"_s);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnBack);
    buttons->addWidget(btnNext);
    buttons->addWidget(btnFinish);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FPages, 1);
    layout->addLayout(buttons);

    connect(btnBack, &QPushButton::clicked, this, &TfrmWelcomeWizard::Back);
    connect(btnNext, &QPushButton::clicked, this, &TfrmWelcomeWizard::Next);
    connect(btnFinish, &QPushButton::clicked, this, &TfrmWelcomeWizard::Finish);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnSelect, &QPushButton::clicked, this, &TfrmWelcomeWizard::SelectCustomLocation);
    // Nothing has to be stored on a click: IsPageEnabled and ConnectionInfo ask the groups for the
    // checked button when they need it. The signal comes from clicks only, so SetConnectionInfo,
    // which checks buttons in code, calls UpdateButtons itself.
    connect(rgLocalOrNetwork, &QButtonGroup::idClicked, this, [this] { UpdateButtons(); });
    connect(rgLocalDefaultOrCustomLocation, &QButtonGroup::idClicked, this,
        [this] { UpdateButtons(); });

    ApplyBiDiMode(*this);
    FitButtonFonts(*this);
    resize(ScaleToDpi(520), ScaleToDpi(400));
    ShowPage(wpWelcome);
}

TfrmWelcomeWizard::~TfrmWelcomeWizard() = default;

// Appends a page with a heading and, when given, a subtitle, and returns it for more controls. The
// order of the calls fixes the index that ActivePage casts to TPage, so a page added in between
// needs its value at the same place in the enumeration.
QWidget* TfrmWelcomeWizard::MakePage(const QString& title, const QString& subtitle)
{
    auto* page = new QWidget(FPages);
    auto* layout = new QVBoxLayout(page);
    // The label shows rich text, so the title is escaped to keep characters such as < and &
    // literal.
    auto* heading = new QLabel(u"<b>"_s + title.toHtmlEscaped() + u"</b>"_s, page);
    heading->setObjectName(u"Title"_s);
    layout->addWidget(heading);
    if (!subtitle.isEmpty()) {
        auto* sub = new QLabel(subtitle, page);
        sub->setWordWrap(true);
        layout->addWidget(sub);
    }
    FPages->addWidget(page);
    return page;
}

// Builds the result afresh from the controls at each call, so it can be asked for at any moment
// and not only at the end.
TOXConnectionInfo TfrmWelcomeWizard::ConnectionInfo() const
{
    TOXConnectionInfo info;
    // No control shows the id and the name, so they come from the value last given to
    // SetConnectionInfo.
    info.ID = FConnectionInfo.ID;
    info.ConnectionName = FConnectionInfo.ConnectionName;
    // The network choice wins; the location group counts only for a local database, whatever is
    // checked in it.
    if (rgLocalOrNetwork->checkedId() == 1) {
        info.ConnectionType = ctNetwork;
    } else {
        switch (rgLocalDefaultOrCustomLocation->checkedId()) {
        case 1:
            info.ConnectionType = ctEmbeddedMyDocuments;
            break;
        case 2:
            info.ConnectionType = ctEmbeddedCustom;
            break;
        default:
            info.ConnectionType = ctEmbeddedProgramDir;
            break;
        }
    }
    // The host, port, user name and password are copied for local types too, so values on skipped
    // pages survive the round trip.
    info.HostName = edtHostName->text();
    bool ok = false;
    // Empty text, letters or a number too large for an int clear ok and give the default port: "
    // 3051 " becomes 3051, while "30x" becomes DefaultFirebirdPort.
    const int port = edtPortNumber->text().trimmed().toInt(&ok);
    info.PortNumber = ok ? port : DefaultFirebirdPort;
    // Two edits feed this one field: the network page's for a server, the custom location's for
    // every local type.
    info.DatabaseName = info.ConnectionType == ctNetwork ? edtDatabaseName->text()
                                                         : edtLocalDatabaseCustomLocation->text();
    info.UserName = edtUsername->text();
    info.PassWord = edtPassword->text();
    return info;
}

// Fills the controls from a connection and keeps the whole value for the parts without a control.
void TfrmWelcomeWizard::SetConnectionInfo(const TOXConnectionInfo& value)
{
    FConnectionInfo = value;
    switch (value.ConnectionType) {
    case ctEmbeddedProgramDir:
        rgLocalOrNetwork->button(0)->setChecked(true);
        rgLocalDefaultOrCustomLocation->button(0)->setChecked(true);
        break;
    case ctEmbeddedMyDocuments:
        rgLocalOrNetwork->button(0)->setChecked(true);
        rgLocalDefaultOrCustomLocation->button(1)->setChecked(true);
        break;
    case ctEmbeddedCustom:
        rgLocalOrNetwork->button(0)->setChecked(true);
        rgLocalDefaultOrCustomLocation->button(2)->setChecked(true);
        break;
    // The location group is left alone, as a network connection says nothing about it.
    case ctNetwork:
        rgLocalOrNetwork->button(1)->setChecked(true);
        break;
    }
    edtHostName->setText(value.HostName);
    edtPortNumber->setText(QString::number(value.PortNumber));
    // One field serves both kinds of database, so both edits receive it, and ConnectionInfo later
    // picks the one that fits the chosen type.
    edtDatabaseName->setText(value.DatabaseName);
    edtLocalDatabaseCustomLocation->setText(value.DatabaseName);
    edtUsername->setText(value.UserName);
    edtPassword->setText(value.PassWord);
    UpdateButtons();
}

TfrmWelcomeWizard::TPage TfrmWelcomeWizard::ActivePage() const
{
    return static_cast<TPage>(FPages->currentIndex());
}

// Decides from the current choices whether a page belongs to the route. A local database at a
// custom location passes the welcome, local or network, location, custom location and ready pages;
// a network one goes from the second page straight to the network page and then to ready.
bool TfrmWelcomeWizard::IsPageEnabled(TPage page) const
{
    const bool local = rgLocalOrNetwork->checkedId() == 0;
    switch (page) {
    case wpLocalDatabaseLocation:
        return local;
    case wpLocalStorageCustomLocation:
        return local && rgLocalDefaultOrCustomLocation->checkedId() == 2;
    case wpNetworkLocation:
        return !local;
    // The remaining pages belong to every route, so Next finds the ready page at the latest and
    // Back the welcome page.
    default:
        return true;
    }
}

// Moves to the nearest later page on the route; on the ready page the loop does not run and
// nothing happens.
void TfrmWelcomeWizard::Next()
{
    for (int p = ActivePage() + 1; p <= wpReady; ++p) {
        if (IsPageEnabled(static_cast<TPage>(p))) {
            ShowPage(static_cast<TPage>(p));
            return;
        }
    }
}

// Tests the pages against the choices as they are now, so no history of visited pages is kept.
void TfrmWelcomeWizard::Back()
{
    for (int p = ActivePage() - 1; p >= wpWelcome; --p) {
        if (IsPageEnabled(static_cast<TPage>(p))) {
            ShowPage(static_cast<TPage>(p));
            return;
        }
    }
}

void TfrmWelcomeWizard::Finish()
{
    // Accepts only from the last page, where the user has seen the connection details.
    if (ActivePage() == wpReady)
        accept();
}

void TfrmWelcomeWizard::ShowPage(TPage page)
{
    FPages->setCurrentIndex(page);
    // The details are written on each arrival at this page, so answers changed after going back
    // show up. Controls changed while it is already open do not alter the text.
    if (page == wpReady) {
        QStringList lines;
        DescribeConnectionInfo(ConnectionInfo(), lines, true);
        mmoDetails->setPlainText(lines.join(u'\n'));
    }
    UpdateButtons();
}

void TfrmWelcomeWizard::UpdateButtons()
{
    const TPage page = ActivePage();
    // Hiding the focused Next button would hand the focus (and with it Return) to Cancel:
    // the focus moves on to the button that takes Next's place.
    const bool forwardHadFocus = btnNext->hasFocus() || btnFinish->hasFocus();
    QPushButton* forward = page == wpReady ? btnFinish : btnNext;
    // Shown before the focus moves, because a hidden button cannot take it; the other button is
    // hidden only after that.
    forward->setVisible(true);
    if (forwardHadFocus)
        forward->setFocus();
    btnBack->setEnabled(page != wpWelcome);
    btnNext->setVisible(page != wpReady);
    btnFinish->setVisible(page == wpReady);
    // Return then presses Next on the earlier pages and Finish on the last one.
    forward->setDefault(true);
}

void TfrmWelcomeWizard::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    UpdateButtons();
}

// Lets the user pick the database file and puts its path in the edit; cancelling leaves the edit
// as it was.
void TfrmWelcomeWizard::SelectCustomLocation()
{
    const QString current = edtLocalDatabaseCustomLocation->text();
    QFileDialog dialog(this, _("Select  the Ordanix Database Location"), QFileInfo(current).path(),
        _("Ordanix Database (*.fdb)"));
    dialog.setObjectName(u"dlgSelectLocation"_s);
    // A save dialog also accepts the name of a file that does not exist yet. With the default
    // suffix, typing "sheets" gives "sheets.fdb".
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(u"fdb"_s);
    dialog.selectFile(current);
    if (ExecDialog(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        edtLocalDatabaseCustomLocation->setText(dialog.selectedFiles().constFirst());
}

// Takes connection as the starting values and overwrites it only on true; after a cancel it is
// unchanged.
bool ShowWelcomeWizard(TOXConnectionInfo& connection)
{
    TfrmWelcomeWizard wizard(QApplication::activeWindow());
    wizard.SetConnectionInfo(connection);
    if (ExecDialog(wizard) != QDialog::Accepted)
        return false;
    // The dialog is closed by now, but its controls live as long as wizard does, so they can still
    // be read.
    connection = wizard.ConnectionInfo();
    return true;
}
