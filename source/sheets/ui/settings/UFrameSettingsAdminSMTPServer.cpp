/*
 * Offers the choice between the built-in mail settings and an own SMTP server, whose fields can be
 * edited while the check box is off. SetEnables derives that state from the check box alone, after
 * a click and after a load. Disabled fields keep their text and FormToSettings saves them as well,
 * so switching to the default does not lose the own server's details.
 */
#include "source/sheets/ui/settings/UFrameSettingsAdminSMTPServer.h"

#include "platform/i18n/Gettext.h"
#include "source/db/USettingsAdmin.h"
#include "source/foundation/UDelphi.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

// The standard SMTP port, used as the field's first text and again in place of a port that cannot
// be read.
constexpr int OwnServerDefaultPort = 25;

} // namespace

TFrameSettingsAdminSMTPServer::TFrameSettingsAdminSMTPServer(QWidget* parent)
    : TFrameSettings(parent)
{
    setObjectName(u"FrameSettingsAdminSMTPServer"_s);
    cbxUseDefault = new QCheckBox(
        _("Use Ordanix default settings for sending email.  Uncheck and enter the email server "
          "information when you have connection timeouts while sending emails."),
        this);
    cbxUseDefault->setObjectName(u"cbxUseDefault"_s);
    cbxUseDefault->setChecked(true);
    auto* grid = new QGridLayout(this);
    grid->addWidget(cbxUseDefault, 0, 0, 1, 2);
    // The helper hands back the caption label through the last argument. SetEnables uses the four
    // label slots without a null check, so they must be filled before it runs.
    edtServer = AddLabeledEdit(*this, *grid, 1, _("SMTP Server"), "edtServer", &FLabels[0]);
    edtPort = AddLabeledEdit(*this, *grid, 2, _("SMTP Server port"), "edtPort", &FLabels[1]);
    edtPort->setText(QString::number(OwnServerDefaultPort));
    edtAccountName
        = AddLabeledEdit(*this, *grid, 3, _("SMTP Account name"), "edtAccountName", &FLabels[2]);
    edtPassword
        = AddLabeledEdit(*this, *grid, 4, _("SMTP Account password"), "edtPassword", &FLabels[3]);
    edtPassword->setEchoMode(QLineEdit::Password);
    // The clicked signal comes from the user and not from setChecked, so SettingsToForm has to
    // call SetEnables itself.
    connect(cbxUseDefault, &QCheckBox::clicked, this, [this] { SetEnables(); });
}

void TFrameSettingsAdminSMTPServer::SetEnables()
{
    const bool own = !cbxUseDefault->isChecked();
    for (QWidget* control : std::initializer_list<QWidget*> { edtServer, edtPort, edtAccountName,
             edtPassword, FLabels[0], FLabels[1], FLabels[2], FLabels[3] })
        control->setEnabled(own);
}

void TFrameSettingsAdminSMTPServer::SettingsToForm(TSettingsAdmin& settings)
{
    cbxUseDefault->setChecked(settings.GetSMTPUseDefault());
    edtServer->setText(settings.GetSMTPServer());
    edtPort->setText(QString::number(settings.GetSMTPPort()));
    edtAccountName->setText(settings.GetSMTPAccountname());
    edtPassword->setText(settings.GetSMTPAccountpassword());
    SetEnables();
}

void TFrameSettingsAdminSMTPServer::FormToSettings(TSettingsAdmin& settings)
{
    settings.SetSMTPUseDefault(cbxUseDefault->isChecked());
    settings.SetSMTPServer(edtServer->text());
    // An empty or non-numeric port, such as "abc", is stored as 25.
    settings.SetSMTPPort(Delphi::StrToIntDef(edtPort->text(), OwnServerDefaultPort));
    settings.SetSMTPAccountname(edtAccountName->text());
    settings.SetSMTPAccountpassword(edtPassword->text());
}
