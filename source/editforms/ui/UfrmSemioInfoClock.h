#pragma once

// "Clock Semio" and (through the shared base) the countdown-timer dialog: a clock or timer
// item's face type and colours (the colour frame, whose preview also sets the time or the
// minutes with the mouse), its title, border, colourise and image operation. The colours a
// dialog closes with are what the sheet editor makes the sheet's and the user's default.

#include "source/drawing/USemioClockColors.h"
#include "source/editforms/UItemAppearance.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QFormLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimeEdit;
class QVBoxLayout;
class TFrameFaceColors;
class TFrameSemioClockColors;
class TItemAppearanceControls;
struct TItemDialogValues;

// What the clock and the timer dialog share.
class TfrmSemioInfoFace : public QDialog
{
public:
    ~TfrmSemioInfoFace() override;

    void SetSemioTexts(const QString& extraInfo, const QString& extraInfoEx);
    // The texts the frame builds: its time or minutes and colours, then the border,
    // colourise and image operation chosen here.
    void GetSemioTexts(QString& extraInfo, QString& extraInfoEx);
    [[nodiscard]] QString SemioTitle() const;
    void SetSemioTitle(const QString& title);
    // The colour set chosen, as text.
    [[nodiscard]] QString ColorsText();
    // The creator lets clock and timer drawing objects have no background.
    void SetShowBackgroundColorNone(bool value);

protected:
    TfrmSemioInfoFace(QWidget* parent, TFrameFaceColors* frame, const QStringList& explanation);

    // The item's time or minutes into the frame, and the item's own colour set (defaulting
    // to the frame's).
    virtual void LoadValue(const QString& extraInfo) = 0;
    [[nodiscard]] virtual QString ItemColors(const QString& extraInfoEx) = 0;
    // The time picker or the minutes edit follows the frame.
    virtual void ShowValue() = 0;

    void showEvent(QShowEvent* event) override;

    // The column right of the frame: the value control goes to its top.
    QVBoxLayout* FValueColumn;
    TFrameFaceColors* FFrame;
    bool FSettingSemioText = false;

private:
    void CreateSemioTexts(QString& extraInfo, QString& extraInfoEx);

    TItemAppearance FAppearance;
    QLineEdit* edtTitle;
    QCheckBox* chkBorder;
    std::unique_ptr<TItemAppearanceControls> FAppearanceControls;
    QPlainTextEdit* memExplanation;
    QPushButton* btnActions;
};

class TfrmSemioInfoClock : public TfrmSemioInfoFace, public ISemioClockChanged
{
public:
    explicit TfrmSemioInfoClock(QWidget* parent = nullptr);

    [[nodiscard]] TFrameSemioClockColors& Frame() { return *FClockFrame; }
    [[nodiscard]] QString SemioClockColors() { return ColorsText(); }
    // A change of the clock (the mouse on the preview): the time picker follows.
    void SemioClockChanged() override;

protected:
    void LoadValue(const QString& extraInfo) override;
    [[nodiscard]] QString ItemColors(const QString& extraInfoEx) override;
    void ShowValue() override;

private:
    TFrameSemioClockColors* FClockFrame;
    QTimeEdit* dtpTime = nullptr;
};

// Shows the clock or timer dialog on the item's values as the sheet editor does; true on OK
// with the texts and the title in values.
bool ExecuteFaceItemDialog(TfrmSemioInfoFace& dialog, TItemDialogValues& values);
bool ExecuteClockItemDialog(QWidget* owner, TItemDialogValues& values);
