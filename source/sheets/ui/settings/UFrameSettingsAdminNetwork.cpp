/*
 * Builds the large-network page and moves a login type and two switches between its controls and
 * the administrator settings. The combo box rows carry the login type as item data, so loading and
 * saving go by that value and not by row number or translated caption. InitFrame has to fill the
 * combo box before SettingsToForm searches it.
 */
#include "source/sheets/ui/settings/UFrameSettingsAdminNetwork.h"

#include "platform/i18n/Gettext.h"
#include "source/db/USettings.h"
#include "source/db/USettingsAdmin.h"
#include "source/foundation/UDelphi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The photo folder in the check box caption is read once, here, and is for display: cleanPath
// first resolves ".." and doubled separators, then the separators become the platform's own, so on
// Windows "C:/a/../b" reads "C:\b".
TFrameSettingsAdminNetwork::TFrameSettingsAdminNetwork(QWidget* parent)
    : TFrameSettings(parent)
{
    setObjectName(u"FrameSettingsAdminNetwork"_s);
    cmbWindowsLogin = new QComboBox(this);
    cmbWindowsLogin->setObjectName(u"cmbWindowsLogin"_s);
    // What the office-application kind needs besides this choice, none of which shows here.
    auto* officeNote = new QLabel(
        _("In Office Application mode the users without the right \"Allow saving to "
          "database\" keep their sheets in files (File > Load...). Every login has that right "
          "while the Administrator has no password: give the Administrator a password, then "
          "take the right from those users in the User Manager. This page shows only when the "
          "program is started with -largenetwork."),
        this);
    officeNote->setObjectName(u"lblOfficeApplicationNote"_s);
    officeNote->setWordWrap(true);
    // The folder named is where this program keeps the user's pictures on this computer.
    cbxEmptyPhotoDir = new QCheckBox(
        Delphi::Format(_("Delete image files from the folder %s"),
            { QDir::toNativeSeparators(QDir::cleanPath(SettingsInstance().GetSemioPhotoDir())) }),
        this);
    cbxEmptyPhotoDir->setObjectName(u"cbxEmptyPhotoDir"_s);
    cbxDisableSaveSymbolsets = new QCheckBox(_("Disable save symbolsets"), this);
    cbxDisableSaveSymbolsets->setObjectName(u"cbxDisableSaveSymbolsets"_s);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(_("Manage large user groups:"), this));
    row->addWidget(cmbWindowsLogin, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(officeNote);
    layout->addWidget(cbxEmptyPhotoDir);
    layout->addWidget(cbxDisableSaveSymbolsets);
}

void TFrameSettingsAdminNetwork::InitFrame()
{
    // Refilling discards the current choice, so SettingsToForm has to follow to bring back the
    // stored one.
    cmbWindowsLogin->clear();
    cmbWindowsLogin->addItem(_("No"), int(wlNo));
    cmbWindowsLogin->addItem(_("Windows Logon username"), int(wlWindowsUserName));
    // The variable name stays outside the translated text, so it reads the same in each language.
    cmbWindowsLogin->addItem(
        _("Environment variable") + u" \"SEMIOUSER\""_s, int(wlEnvironmentVar));
    cmbWindowsLogin->addItem(_("Office Application mode"), int(wlOfficeApplication));
}

void TFrameSettingsAdminNetwork::SettingsToForm(TSettingsAdmin& settings)
{
    // Both sides are cast to int so that findData compares like with like. A type without a row
    // gives -1, and the page then shows row 0, "No".
    const int index = cmbWindowsLogin->findData(int(settings.GetWindowsLoginUserType()));
    cmbWindowsLogin->setCurrentIndex(index < 0 ? 0 : index);
    cbxEmptyPhotoDir->setChecked(settings.GetLargeNetworkEmptyPhotoDir());
    cbxDisableSaveSymbolsets->setChecked(settings.GetLargeNetworkDisableSaveSymbolsets());
}

void TFrameSettingsAdminNetwork::FormToSettings(TSettingsAdmin& settings)
{
    // An empty combo box has no current data and toInt would give 0, another reason to run
    // InitFrame first.
    settings.SetWindowsLoginUserType(TWindowsLoginUserType(cmbWindowsLogin->currentData().toInt()));
    settings.SetLargeNetworkEmptyPhotoDir(cbxEmptyPhotoDir->isChecked());
    settings.SetLargeNetworkDisableSaveSymbolsets(cbxDisableSaveSymbolsets->isChecked());
}
