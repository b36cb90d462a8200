#include "source/sheets/ui/settings/UFrameSettingsAdminNetwork.h"

#include "platform/i18n/Gettext.h"
#include "source/db/USettingsAdmin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrameSettingsAdminNetwork::TFrameSettingsAdminNetwork(QWidget* parent)
    : TFrameSettings(parent)
{
    setObjectName(u"FrameSettingsAdminNetwork"_s);
    cmbWindowsLogin = new QComboBox(this);
    cmbWindowsLogin->setObjectName(u"cmbWindowsLogin"_s);
    cbxEmptyPhotoDir
        = new QCheckBox(_("Delete image files from My Documents\\Torvane folder"), this);
    cbxEmptyPhotoDir->setObjectName(u"cbxEmptyPhotoDir"_s);
    cbxDisableSaveSymbolsets = new QCheckBox(_("Disable save symbolsets"), this);
    cbxDisableSaveSymbolsets->setObjectName(u"cbxDisableSaveSymbolsets"_s);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(_("Manage large user groups:"), this));
    row->addWidget(cmbWindowsLogin, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(cbxEmptyPhotoDir);
    layout->addWidget(cbxDisableSaveSymbolsets);
}

void TFrameSettingsAdminNetwork::InitFrame()
{
    cmbWindowsLogin->clear();
    cmbWindowsLogin->addItem(_("No"), int(wlNo));
    cmbWindowsLogin->addItem(_("Windows Logon username"), int(wlWindowsUserName));
    cmbWindowsLogin->addItem(
        _("Environment variable") + u" \"SEMIOUSER\""_s, int(wlEnvironmentVar));
    cmbWindowsLogin->addItem(_("Office Application mode"), int(wlOfficeApplication));
}

void TFrameSettingsAdminNetwork::SettingsToForm(TSettingsAdmin& settings)
{
    const int index = cmbWindowsLogin->findData(int(settings.GetWindowsLoginUserType()));
    cmbWindowsLogin->setCurrentIndex(index < 0 ? 0 : index);
    cbxEmptyPhotoDir->setChecked(settings.GetLargeNetworkEmptyPhotoDir());
    cbxDisableSaveSymbolsets->setChecked(settings.GetLargeNetworkDisableSaveSymbolsets());
}

void TFrameSettingsAdminNetwork::FormToSettings(TSettingsAdmin& settings)
{
    settings.SetWindowsLoginUserType(TWindowsLoginUserType(cmbWindowsLogin->currentData().toInt()));
    settings.SetLargeNetworkEmptyPhotoDir(cbxEmptyPhotoDir->isChecked());
    settings.SetLargeNetworkDisableSaveSymbolsets(cbxDisableSaveSymbolsets->isChecked());
}
