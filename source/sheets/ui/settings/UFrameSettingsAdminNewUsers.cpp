/*
 * Holds the template of a new user's settings as JSON text between loading and saving the
 * administrator settings. The dialog opened by the button changes that held text, and the
 * administrator settings see the change when FormToSettings runs.
 */
#include "source/sheets/ui/settings/UFrameSettingsAdminNewUsers.h"

#include "platform/i18n/Gettext.h"
#include "source/db/UOXUserInfo.h"
#include "source/db/USettingsAdmin.h"
#include "source/db/USettingsUser.h"
#include "source/sheets/ui/settings/UfrmSettingsUser.h"

#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrameSettingsAdminNewUsers::TFrameSettingsAdminNewUsers(QWidget* parent)
    : TFrameSettings(parent)
{
    setObjectName(u"FrameSettingsAdminNewUsers"_s);
    btnNewUserSettings = new QPushButton(this);
    btnNewUserSettings->setObjectName(u"btnNewUserSettings"_s);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(btnNewUserSettings, 0, Qt::AlignLeft);
    connect(btnNewUserSettings, &QPushButton::clicked, this, [this] { EditNewUserSettings(); });
}

void TFrameSettingsAdminNewUsers::InitFrame()
{
    // The constructor leaves the button without a caption; it is chosen here, depending on whether
    // user entries serve as groups.
    btnNewUserSettings->setText(
        TOXUserInfoStrings::UseAsGroup() ? _("New Group Settings") : _("New User Settings"));
}

void TFrameSettingsAdminNewUsers::SettingsToForm(TSettingsAdmin& settings)
{
    FNewUserSettings = settings.GetNewuserSettings();
}

void TFrameSettingsAdminNewUsers::FormToSettings(TSettingsAdmin& settings)
{
    settings.SetNewuserSettings(FNewUserSettings);
}

void TFrameSettingsAdminNewUsers::EditNewUserSettings()
{
    // The dialog edits a temporary object, so after a cancel the held text stays exactly as it
    // was.
    TSettingsUser settings;
    settings.SetAsAsJsonString(FNewUserSettings);
    if (EditSettingsUser(window(), settings, true))
        FNewUserSettings = settings.GetAsAsJsonString();
}
