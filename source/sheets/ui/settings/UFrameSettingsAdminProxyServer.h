#pragma once

// The "Proxy Server" page: server, port, user name and password (masked) of the proxy, kept in
// the proxy settings' text form.

#include "source/db/UHTTPProxySettings.h"
#include "source/sheets/ui/settings/UFrameSettings.h"

class QLineEdit;
class TSettingsAdmin;

class TFrameSettingsAdminProxyServer : public TFrameSettings
{
    Q_OBJECT
public:
    explicit TFrameSettingsAdminProxyServer(QWidget* parent = nullptr);

    void SettingsToForm(TSettingsAdmin& settings);
    // A port that is no number becomes 0.
    void FormToSettings(TSettingsAdmin& settings);

private:
    QLineEdit* edtServer;
    QLineEdit* edtPort;
    QLineEdit* edtUsername;
    QLineEdit* edtPassword;
    TIdProxyConnectionInfoEx FProxy;
};
