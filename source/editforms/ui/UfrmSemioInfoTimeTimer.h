#pragma once

// "Time Timer Semio": the countdown-timer item dialog (see TfrmSemioInfoFace). The minutes go
// up to what the chosen face shows (60, 120 or 720); the link opens the page about the timer
// that the program's settings name, after the user has seen its address.

#include "source/editforms/ui/UfrmSemioInfoClock.h"

class QLabel;
class QSpinBox;
class TFrameSemioTimeTimerColors;

class TfrmSemioInfoTimeTimer : public TfrmSemioInfoFace, public ISemioTimeTimerChanged
{
public:
    explicit TfrmSemioInfoTimeTimer(QWidget* parent = nullptr);

    [[nodiscard]] TFrameSemioTimeTimerColors& Frame() { return *FTimerFrame; }
    [[nodiscard]] QString SemioTimeTimerColors() { return ColorsText(); }
    // A change of the timer (face type, the mouse on the preview): the minutes edit and its
    // maximum follow.
    void SemioTimeTimerChanged() override;
    // The link: the configured https page, opened when the user agrees.
    void OpenInformation();

protected:
    void LoadValue(const QString& extraInfo) override;
    [[nodiscard]] QString ItemColors(const QString& extraInfoEx) override;
    void ShowValue() override;

private:
    TFrameSemioTimeTimerColors* FTimerFrame;
    QSpinBox* edtMinutes = nullptr;
    QLabel* lblInformation = nullptr;
};

bool ExecuteTimeTimerItemDialog(QWidget* owner, TItemDialogValues& values);
