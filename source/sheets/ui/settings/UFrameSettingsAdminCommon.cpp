/*
 * Offers the automatic update check as a single check box and copies it to and from
 * TSettingsAdmin.
 */
#include "source/sheets/ui/settings/UFrameSettingsAdminCommon.h"

#include "platform/i18n/Gettext.h"
#include "source/db/USettings.h"
#include "source/db/USettingsAdmin.h"

#include <QCheckBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrameSettingsAdminCommon::TFrameSettingsAdminCommon(QWidget* parent)
    : TFrameSettings(parent)
{
    setObjectName(u"FrameSettingsAdminCommon"_s);
    cbxCheckForUpdates = new QCheckBox(_("Check for Updates Automatically (every 30 days)"), this);
    cbxCheckForUpdates->setObjectName(u"cbxCheckForUpdates"_s);
    (new QVBoxLayout(this))->addWidget(cbxCheckForUpdates);
}

void TFrameSettingsAdminCommon::SetEnables()
{
    // The switch greys the box but leaves its tick, so FormToSettings still writes the value
    // shown.
    cbxCheckForUpdates->setEnabled(!SettingsInstance().FindSwitch(u"nevercheck"_s));
}

void TFrameSettingsAdminCommon::SettingsToForm(TSettingsAdmin& settings)
{
    // The setting says "never check" while the box says "check", so reading and writing both
    // negate: a stored true shows an empty box.
    cbxCheckForUpdates->setChecked(!settings.GetLastVersionNeverCheck());
    SetEnables();
}

void TFrameSettingsAdminCommon::FormToSettings(TSettingsAdmin& settings)
{
    settings.SetLastVersionNeverCheck(!cbxCheckForUpdates->isChecked());
}
