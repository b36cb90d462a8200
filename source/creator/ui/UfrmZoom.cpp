/*
 * Opens the scale pop-up as a change-value dialog preset to its range, and leaves running it to
 * the base.
 */
#include "source/creator/ui/UfrmZoom.h"

#include "platform/i18n/Gettext.h"

TfrmZoom::TfrmZoom(QWidget* owner)
    : TfrmChangeValue(owner, TChangeDesign { 1, 1000, 100, 10, N_("&Scale: %d") })
{ }

bool ExecuteZoom(QWidget* owner, QPoint screenPos, int startScale, const TGetValueProc& onChange)
{
    TfrmZoom dialog(owner);
    return TfrmZoom::Run(dialog, owner, screenPos, startScale, onChange);
}
