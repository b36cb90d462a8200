/*
 * Lets the user edit one extra info string in a modal dialog that loads it into two stacked frames
 * and, on acceptance, has both write it back.
 */
#include "source/board/ui/UfrmSemioSheetActions.h"

#include "source/board/ui/UFrameMMLPlayer.h"
#include "platform/i18n/Gettext.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/UUtilsWindows.h"
#include "source/sheets/ui/controls/UfrmColor32Picker.h"

#include <QApplication>
#include <QVBoxLayout>

TfrmSemioSheetActions::TfrmSemioSheetActions(TSheetLinkServices links, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSemioSheetActions"));
    setWindowTitle(_("Semio Sheet Actions"));
    auto* layout = new QVBoxLayout(this);
    FrameSemioSheetActions = new TFrameSemioSheetActions(std::move(links), this);
    layout->addWidget(FrameSemioSheetActions);
    FrameMMLPlayer = new TFrameMMLPlayer(this);
    // Stretch factor 1 gives the player the spare height when the dialog grows.
    layout->addWidget(FrameMMLPlayer, 1);
    AddOkCancelButtons(*this, *layout);
    ApplyBiDiMode(*this);
    FitButtonFonts(*this);
}

void TfrmSemioSheetActions::SetFormValues(const QString& extraInfoEx)
{
    FrameSemioSheetActions->SetFormValues(extraInfoEx);
    FrameMMLPlayer->SetFormValues(extraInfoEx);
}

void TfrmSemioSheetActions::GetFormValues(QString& extraInfoEx) const
{
    // Both frames work on the same string in turn, so the player receives what the actions frame
    // left there.
    FrameSemioSheetActions->GetFormValues(extraInfoEx);
    FrameMMLPlayer->GetFormValues(extraInfoEx);
}

bool TfrmSemioSheetActions::Execute(QWidget* owner, QString& extraInfoEx, TSheetLinkServices links)
{
    // Without an owner the active window becomes the parent; that can be null too, leaving the
    // dialog parentless.
    TfrmSemioSheetActions dialog(std::move(links), owner ? owner : QApplication::activeWindow());
    dialog.SetFormValues(extraInfoEx);
    // Any result but Accepted leaves the caller's string untouched.
    if (ExecDialog(dialog) != QDialog::Accepted)
        return false;
    dialog.GetFormValues(extraInfoEx);
    return true;
}
