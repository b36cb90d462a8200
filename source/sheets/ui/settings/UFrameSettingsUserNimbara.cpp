/*
 * Moves the access key between the user settings and a masked edit, as typed and without any
 * check, and offers a button that opens the registration through a replaceable service.
 */
#include "source/sheets/ui/settings/UFrameSettingsUserNimbara.h"

#include "platform/i18n/Gettext.h"
#include "source/db/USettingsUser.h"
#include "source/sheets/ui/settings/USettingsDialogServices.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

TFrameSettingsUserNimbara::TFrameSettingsUserNimbara(QWidget* parent)
    : TFrameSettings(parent)
{
    setObjectName(u"FrameSettingsUserNimbara"_s);
    auto* grid = new QGridLayout(this);
    edtAccessKey = AddLabeledEdit(*this, *grid, 0, _("Access Key:"), "edtAccessKey");
    // The key is a secret: never shown in clear.
    edtAccessKey->setEchoMode(QLineEdit::Password);
    btnVisit = new QPushButton(_("Visit Nimbara to register"), this);
    btnVisit->setObjectName(u"btnVisit"_s);
    grid->addWidget(btnVisit, 1, 1, Qt::AlignLeft);
    // VisitNimbara is a callback the host may leave unset; the click then does nothing. It is
    // looked up at each click, so it can be set after the page was built.
    connect(btnVisit, &QPushButton::clicked, this, [] {
        if (SettingsDialogServices().VisitNimbara)
            SettingsDialogServices().VisitNimbara();
    });
}

void TFrameSettingsUserNimbara::SettingsToForm(TSettingsUser& settings)
{
    edtAccessKey->setText(settings.GetNimbaraAccessKey());
}

void TFrameSettingsUserNimbara::FormToSettings(TSettingsUser& settings)
{
    settings.SetNimbaraAccessKey(edtAccessKey->text());
}
