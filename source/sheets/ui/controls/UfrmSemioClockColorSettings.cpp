/*
 * Runs the colour dialogs for a sheet's clocks and timers: a frame of colours above an
 * apply-to-all check box. The base dialog passes the colours to and from its frame as text, and
 * the two derived dialogs differ just in the frame they create, the object name and the title.
 * EditClockColorSettings fills the dialog before it opens and reads it back after OK; with the box
 * ticked, the same text goes on to StoreClockColorDefaults.
 */
#include "source/sheets/ui/controls/UfrmSemioClockColorSettings.h"

#include "platform/i18n/Gettext.h"
#include "source/db/USettings.h"
#include "source/db/USettingsDB.h"
#include "source/drawing/UClockColorSettings.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/sheets/ui/controls/UFrameSemioClockColors.h"
#include "source/sheets/ui/controls/UfrmColor32Picker.h"

#include <QCheckBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TfrmFaceColorSettings::TfrmFaceColorSettings(QWidget* parent, TFrameFaceColors* frame)
    : QDialog(parent)
    , FFrame(frame)
{
    // The derived constructors create the frame; parenting it here makes the dialog own and delete
    // it.
    FFrame->setParent(this);
    cbxApplyToAll = new QCheckBox(_("Apply to all semios in this sheet"), this);
    cbxApplyToAll->setObjectName(u"cbxApplyToAll"_s);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FFrame, 1);
    layout->addWidget(cbxApplyToAll);
    AddOkCancelButtons(*this, *layout);
}

QString TfrmFaceColorSettings::AsString()
{
    return FFrame->AsString();
}

void TfrmFaceColorSettings::SetAsString(const QString& text)
{
    FFrame->SetAsString(text);
}

bool TfrmFaceColorSettings::ApplyToAllSemios() const
{
    return cbxApplyToAll->isChecked();
}

void TfrmFaceColorSettings::SetApplyToAllSemios(bool value)
{
    cbxApplyToAll->setChecked(value);
}

// Greys the box without changing its tick, so a choice preset through SetApplyToAllSemios still
// counts when the dialog is confirmed.
void TfrmFaceColorSettings::SetEnableOnlySelection(bool enabled)
{
    cbxApplyToAll->setEnabled(enabled);
}

TfrmSemioClockColorSettings::TfrmSemioClockColorSettings(QWidget* parent)
    : TfrmFaceColorSettings(parent, new TFrameSemioClockColors)
{
    setObjectName(u"frmSemioClockColorSettings"_s);
    setWindowTitle(_("Clock Color Settings"));
}

TfrmSemioTimeTimerColorSettings::TfrmSemioTimeTimerColorSettings(QWidget* parent)
    : TfrmFaceColorSettings(parent, new TFrameSemioTimeTimerColors)
{
    setObjectName(u"frmSemioTimeTimerColorSettings"_s);
    setWindowTitle(_("Time Timer Color Settings"));
}

void StoreClockColorDefaults(bool timer, const QString& colors)
{
    // Defaults are kept just when the running settings are a TSettingsDB; otherwise the call
    // returns and nothing is stored.
    auto* settings = dynamic_cast<TSettingsDB*>(&SettingsInstance());
    if (!settings)
        return;
    if (timer) {
        TSemioTimeTimerColors set;
        set.SetAsString(colors);
        settings->SetSemioTimeTimerColors(TimeTimerColorsToSettings(set));
    } else {
        TSemioClockColors set;
        set.SetAsString(colors);
        settings->SetSemioClockColors(ClockColorsToSettings(set));
    }
}

bool EditClockColorSettings(
    QWidget* owner, bool timer, QString& colors, bool& applyToAll, bool applyToAllEnabled)
{
    std::unique_ptr<TfrmFaceColorSettings> dialog;
    if (timer)
        dialog = std::make_unique<TfrmSemioTimeTimerColorSettings>(owner);
    else
        dialog = std::make_unique<TfrmSemioClockColorSettings>(owner);
    dialog->SetAsString(colors);
    dialog->SetApplyToAllSemios(applyToAll);
    dialog->SetEnableOnlySelection(applyToAllEnabled);
    // Leaving here keeps the caller's colors and applyToAll as they were; both are written after
    // OK alone.
    if (ExecDialog(*dialog) != QDialog::Accepted)
        return false;
    colors = dialog->AsString();
    applyToAll = dialog->ApplyToAllSemios();
    if (applyToAll)
        StoreClockColorDefaults(timer, colors);
    return true;
}
