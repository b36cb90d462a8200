/*
 * Edits the general user options: expert mode, tips, preview, sheet wizard, double-click action
 * and units. InitFrame fills the texts and lists, and it has to run before SettingsToForm, which
 * selects list entries by position. SettingsToForm ends with SetEnables, which disables boxes
 * overridden by command-line switches. FormToSettings writes each option back, except that tips
 * are written only when their box differs from the state remembered in FTipsShown.
 */
#include "source/sheets/ui/settings/UFrameSettingsUserCommon.h"

#include "platform/i18n/Gettext.h"
#include "source/db/UOXUserInfo.h"
#include "source/db/USettings.h"
#include "source/db/USettingsUser.h"
#include "source/sheets/ui/settings/USettingsDialogServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrameSettingsUserCommon::TFrameSettingsUserCommon(QWidget* parent)
    : TFrameSettings(parent)
{
    setObjectName(u"FrameSettingsUserCommon"_s);
    // Has no caption yet; InitFrame chooses between the user and the group wording.
    cbxAdvancedUser = new QCheckBox(this);
    cbxAdvancedUser->setObjectName(u"cbxAdvancedUser"_s);
    cbxShowTips = new QCheckBox(_("Show tips at startup"), this);
    cbxShowTips->setObjectName(u"cbxShowTips"_s);
    cbxShowPreview = new QCheckBox(_("Show Preview"), this);
    cbxShowPreview->setObjectName(u"cbxShowPreview"_s);
    cbxShowSemiosheetWizard = new QCheckBox(_("Show Semiosheet Wizard"), this);
    cbxShowSemiosheetWizard->setObjectName(u"cbxShowSemiosheetWizard"_s);
    cmbDoubleClick = new QComboBox(this);
    cmbDoubleClick->setObjectName(u"cmbDoubleClick"_s);
    cmbUnits = new QComboBox(this);
    cmbUnits->setObjectName(u"cmbUnits"_s);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(_("Default double click action in semio list"), this), 0, 0);
    grid->addWidget(cmbDoubleClick, 0, 1);
    grid->addWidget(new QLabel(_("Metrics"), this), 1, 0);
    grid->addWidget(cmbUnits, 1, 1);
    // Column 2 holds no widget and takes the spare width, so the combo boxes are not stretched.
    grid->setColumnStretch(2, 1);
    auto* layout = new QVBoxLayout(this);
    for (QCheckBox* box : { cbxAdvancedUser, cbxShowTips, cbxShowPreview, cbxShowSemiosheetWizard })
        layout->addWidget(box);
    layout->addLayout(grid);
    // clicked, unlike toggled, does not fire when SettingsToForm sets the box, so the callback
    // hears only of user actions, and before anything is stored.
    connect(cbxAdvancedUser, &QCheckBox::clicked, this, [this](bool checked) {
        if (OnAdvancedUserChanged)
            OnAdvancedUserChanged(checked);
    });
}

void TFrameSettingsUserCommon::InitFrame()
{
    cbxAdvancedUser->setText(
        TOXUserInfoStrings::UseAsGroup() ? _("Advanced Group") : _("Advanced User"));
    cmbDoubleClick->clear();
    // The order is fixed by the code below: entry 1 is stored as dcWord and entry 0 as
    // dcCurrentSheet. In the units list, entry 1 is mmLoEnglish and entry 0 mmLoMetric.
    cmbDoubleClick->addItems({ _("Add To Current Semio Sheet"), _("Add To Word Document") });
    cmbUnits->clear();
    cmbUnits->addItems({ _("mm"), _("tenths of inch") });
}

void TFrameSettingsUserCommon::SetEnables()
{
    // The boxes keep the state they have, so the flag has to be set before the first
    // SettingsToForm, which calls this method.
    if (IgnoreCommandParameters)
        return;
    const TSettings& settings = SettingsInstance();
    cbxShowTips->setEnabled(!settings.FindSwitch(u"notips"_s));
    cbxShowPreview->setEnabled(!settings.FindSwitch(u"nopreview"_s));
    cbxShowSemiosheetWizard->setEnabled(!settings.FindSwitch(u"nosheetwizard"_s));
}

void TFrameSettingsUserCommon::SettingsToForm(TSettingsUser& settings)
{
    cbxAdvancedUser->setChecked(settings.GetExpertMode() == emAdvanced);
    const auto& anyTips = SettingsDialogServices().AnyStartupTipsEnabled;
    // Without the callback the box is shown unchecked.
    FTipsShown = anyTips && anyTips(settings);
    cbxShowTips->setChecked(FTipsShown);
    cbxShowPreview->setChecked(settings.GetShowSheetPreview());
    cbxShowSemiosheetWizard->setChecked(settings.GetShowSemiosheetWizard());
    // Relies on the enum values being equal to the list positions, while FormToSettings maps the
    // positions explicitly.
    cmbDoubleClick->setCurrentIndex(int(settings.GetSemioListDoubleClickTarget()));
    // Units other than mmLoEnglish are shown as mm, and are stored as mmLoMetric on the way back.
    cmbUnits->setCurrentIndex(settings.GetUnits() == mmLoEnglish ? 1 : 0);
    SetEnables();
}

void TFrameSettingsUserCommon::FormToSettings(TSettingsUser& settings)
{
    settings.SetExpertMode(cbxAdvancedUser->isChecked() ? emAdvanced : emBeginner);
    const auto& setTips = SettingsDialogServices().SetAllStartupTips;
    // The box stands for several tips with one state. Writing it unchanged could overwrite a mix
    // of enabled and disabled tips.
    if (cbxShowTips->isChecked() != FTipsShown && setTips)
        setTips(settings, cbxShowTips->isChecked());
    // A box disabled by a switch is still read; it holds the loaded value, so the stored option is
    // kept.
    settings.SetShowSheetPreview(cbxShowPreview->isChecked());
    settings.SetShowSemiosheetWizard(cbxShowSemiosheetWizard->isChecked());
    settings.SetSemioListDoubleClickTarget(
        cmbDoubleClick->currentIndex() == 1 ? dcWord : dcCurrentSheet);
    settings.SetUnits(cmbUnits->currentIndex() == 1 ? mmLoEnglish : mmLoMetric);
}
