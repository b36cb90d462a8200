/*
 * Splits the stored proxy text into four fields and joins them again on saving. FProxy keeps the
 * values last loaded or saved, and FormToSettings compares the fields with it to decide whether to
 * write. SettingsToForm must therefore run first, or the comparison is made with default values.
 */
#include "source/sheets/ui/settings/UFrameSettingsAdminProxyServer.h"

#include "platform/i18n/Gettext.h"
#include "source/db/USettingsAdmin.h"
#include "source/foundation/UDelphi.h"

#include <QGridLayout>
#include <QLineEdit>

using namespace Qt::StringLiterals;

TFrameSettingsAdminProxyServer::TFrameSettingsAdminProxyServer(QWidget* parent)
    : TFrameSettings(parent)
{
    setObjectName(u"FrameSettingsAdminProxyServer"_s);
    auto* grid = new QGridLayout(this);
    edtServer = AddLabeledEdit(*this, *grid, 0, _("Proxy Server"), "edtProxyServer");
    edtPort = AddLabeledEdit(*this, *grid, 1, _("Proxy Server port"), "edtProxyPort");
    edtUsername = AddLabeledEdit(*this, *grid, 2, _("Proxy Username"), "edtProxyUsername");
    edtPassword = AddLabeledEdit(*this, *grid, 3, _("Proxy Password"), "edtProxyPassword");
    edtPassword->setEchoMode(QLineEdit::Password);
}

void TFrameSettingsAdminProxyServer::SettingsToForm(TSettingsAdmin& settings)
{
    // Starting from a fresh object keeps values of an earlier load out of this one.
    FProxy = TIdProxyConnectionInfoEx();
    FProxy.SetAsString(settings.GetProxyConnectionInfoString());
    edtServer->setText(FProxy.ProxyServer());
    edtPort->setText(QString::number(FProxy.ProxyPort()));
    edtUsername->setText(FProxy.Username());
    edtPassword->setText(FProxy.Password());
}

void TFrameSettingsAdminProxyServer::FormToSettings(TSettingsAdmin& settings)
{
    // The port is compared as a number: "abc" becomes 0 and counts as untouched when the loaded
    // port was 0.
    const int port = Delphi::StrToIntDef(edtPort->text(), 0);
    // Untouched values keep the stored text as it is.
    if (edtServer->text() == FProxy.ProxyServer() && port == FProxy.ProxyPort()
        && edtUsername->text() == FProxy.Username() && edtPassword->text() == FProxy.Password())
        return;
    // Updating FProxy also makes the saved values the basis of the next comparison.
    FProxy.SetProxyServer(edtServer->text());
    FProxy.SetProxyPort(port);
    FProxy.SetUsername(edtUsername->text());
    FProxy.SetPassword(edtPassword->text());
    settings.SetProxyConnectionInfoString(FProxy.AsString());
}
