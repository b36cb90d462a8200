/*
 * Runs the dialog that clock and timer items share, and the clock's own version of it. The colour
 * frame holds the value and the colours: SetSemioTexts loads an item into it, and GetSemioTexts
 * lets it build the texts, calling back here for the border and appearance choices. A derived
 * dialog supplies the value control through LoadValue, ItemColors and ShowValue. The time picker
 * and the frame update each other, so FSettingSemioText and a signal blocker keep one change from
 * echoing back.
 */
#include "source/editforms/ui/UfrmSemioInfoClock.h"

#include "source/editforms/ui/UItemDialogControls.h"
#include "source/editforms/ui/UItemDialogs.h"

#include "platform/i18n/Gettext.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/sheets/UExtraInfoEx.h"
#include "source/sheets/USemioSheetItem.h"
#include "source/sheets/ui/controls/UFrameSemioClockColors.h"
#include "source/sheets/ui/controls/UfrmColor32Picker.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Gives the time as a fraction of a day: 06:00 is 21600 seconds, and 21600 / 86400.0 is 0.25. The
// divisor has to stay floating point, as an integer division would give 0 for every time.
TDateTime TimeOfDay(const QTime& time)
{
    return (time.hour() * 3600 + time.minute() * 60 + time.second()) / 86400.0;
}

QTime ClockTime(TDateTime value)
{
    // Subtracting the floor drops the whole days and leaves a fraction from 0 up to 1, for
    // negative values too: -0.25 gives 0.75, which is 18:00.
    const double fraction = value - std::floor(value);
    // Rounds, because a time kept as a binary fraction may lie just below its second. A fraction
    // that rounds up to 86400 becomes 0, so it reads as midnight.
    const int seconds = int(std::lround(fraction * 86400)) % 86400;
    return QTime(0, 0).addSecs(seconds);
}

} // namespace

// ---- TfrmSemioInfoFace --------------------------------------------------------------------------

TfrmSemioInfoFace::TfrmSemioInfoFace(
    QWidget* parent, TFrameFaceColors* frame, const QStringList& explanation)
    : QDialog(parent)
    , FFrame(frame)
{
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    layout->addLayout(left, 1);
    auto* form = new QFormLayout;
    left->addLayout(form);
    edtTitle = AddTitleRow(*this, *form);
    chkBorder = AddBorderRow(*this, *form);
    FAppearanceControls = std::make_unique<TItemAppearanceControls>(
        *this, *form, FAppearance, TItemAppearanceControls::TOptions { false, false });
    // The frame is created by the derived constructor without a parent; from here on the dialog
    // owns and deletes it.
    FFrame->setParent(this);
    left->addWidget(FFrame, 1);

    FValueColumn = new QVBoxLayout;
    layout->addLayout(FValueColumn);
    memExplanation = new QPlainTextEdit(this);
    memExplanation->setObjectName(QStringLiteral("memExplanation"));
    memExplanation->setReadOnly(true);
    memExplanation->setPlainText(explanation.join(u'\n'));
    memExplanation->setMinimumWidth(220);
    FValueColumn->addWidget(memExplanation, 1);
    btnActions = new QPushButton(_("Actions"), this);
    btnActions->setObjectName(QStringLiteral("btnActions"));
    btnActions->hide();
    FValueColumn->addWidget(btnActions);
    AddOkCancelButtons(*this, *FValueColumn);
    ConnectActionsButton(
        *btnActions, *this,
        [this](QString& extraInfo, QString& extraInfoEx) { GetSemioTexts(extraInfo, extraInfoEx); },
        [this](const QString& extraInfo, const QString& extraInfoEx) {
            FFrame->SetSemioTexts(extraInfo, extraInfoEx);
        });

    // The mouse on the preview sets the time or the minutes; the frame asks this dialog for
    // the item's other values when it builds the texts.
    FFrame->SetHandleMouseActions(true);
    // GetSemioTexts reaches CreateSemioTexts only through this callback; without it the texts
    // would lack the choices made in this dialog.
    FFrame->OnCreateSemioTexts = [this](QString& extraInfo, QString& extraInfoEx) {
        CreateSemioTexts(extraInfo, extraInfoEx);
    };
    // Reacts to clicked, which setChecked does not emit, so loading an item does not trigger this
    // redraw.
    connect(chkBorder, &QCheckBox::clicked, this, [this] { FFrame->InvalidatePreview(); });
    FAppearanceControls->OnChanged = [this] { FFrame->InvalidatePreview(); };
}

TfrmSemioInfoFace::~TfrmSemioInfoFace() = default;

QString TfrmSemioInfoFace::SemioTitle() const
{
    return edtTitle->text();
}

void TfrmSemioInfoFace::SetSemioTitle(const QString& title)
{
    edtTitle->setText(title);
}

void TfrmSemioInfoFace::SetSemioTexts(const QString& extraInfo, const QString& extraInfoEx)
{
    // While this is set, a change of the time picker is not written to the frame.
    FSettingSemioText = true;
    FAppearance.Load(extraInfo, extraInfoEx);
    chkBorder->setChecked(FAppearance.Border);
    LoadValue(extraInfo);
    FAppearanceControls->Show();
    FFrame->SetSemioTexts(extraInfo, extraInfoEx);
    // The colours come after the frame's texts, since ItemColors passes the frame's present
    // colours as the default for an item.
    FFrame->SetAsString(ItemColors(extraInfoEx));
    FSettingSemioText = false;
    // Brings the value control in line once the frame holds the item's value.
    ShowValue();
}

void TfrmSemioInfoFace::GetSemioTexts(QString& extraInfo, QString& extraInfoEx)
{
    FFrame->GetSemioTexts(extraInfo, extraInfoEx);
}

void TfrmSemioInfoFace::CreateSemioTexts(QString& extraInfo, QString& extraInfoEx)
{
    // The tick is copied at the moment the texts are built; clicking the box only asks for a new
    // preview, which comes back here for the value.
    FAppearance.Border = chkBorder->isChecked();
    FAppearance.WriteChoices(extraInfo, extraInfoEx);
}

QString TfrmSemioInfoFace::ColorsText()
{
    return FFrame->AsString();
}

void TfrmSemioInfoFace::SetShowBackgroundColorNone(bool value)
{
    FFrame->SetShowBackgroundColorNone(value);
}

void TfrmSemioInfoFace::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    memExplanation->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    ShowValue();
    FFrame->InvalidatePreview();
}

// ---- TfrmSemioInfoClock -------------------------------------------------------------------------

TfrmSemioInfoClock::TfrmSemioInfoClock(QWidget* parent)
    : TfrmSemioInfoFace(parent, new TFrameSemioClockColors,
        { _("Changing the time:"), _("- Setting the time in the edit control"),
            _("- LMB on the clock will set the hour"),
            _("- RMB in the clock will set the minutes by 5"),
            _("- CTRL + RMB will set the minutes"), QString(),
            _("Changing color and clock type will only affect this semio sheet and all new semio "
              "sheets") })
    , FClockFrame(static_cast<TFrameSemioClockColors*>(FFrame))
{
    setObjectName(QStringLiteral("frmSemioInfoClock"));
    setWindowTitle(_("Clock Semio"));
    dtpTime = new QTimeEdit(this);
    dtpTime->setObjectName(QStringLiteral("dtpTime"));
    dtpTime->setDisplayFormat(QStringLiteral("HH:mm"));
    FValueColumn->insertWidget(0, dtpTime);
    connect(dtpTime, &QTimeEdit::timeChanged, this, [this](const QTime& time) {
        // Passes on the user's edits only; while an item is being loaded, the frame is the source
        // of the time.
        if (!FSettingSemioText)
            FClockFrame->SetCurrentTime(TimeOfDay(time));
    });
    // The base constructor cannot call this class's ShowValue, so the picker gets its first value
    // here, after it exists.
    ShowValue();
}

void TfrmSemioInfoClock::LoadValue(const QString& extraInfo)
{
    FClockFrame->SetCurrentTime(TSemioSheetItem::SemioTextGetClock(extraInfo));
}

QString TfrmSemioInfoClock::ItemColors(const QString& extraInfoEx)
{
    // The frame's present colours are handed over as the default.
    return TExtraInfoEx(extraInfoEx).GetClockColors(FClockFrame->AsString());
}

void TfrmSemioInfoClock::ShowValue()
{
    // The picker is null until the constructor body has made it.
    if (!dtpTime)
        return;
    const QTime time = ClockTime(FClockFrame->CurrentTime());
    // The picker shows hours and minutes only, so a difference in seconds is no reason to set it:
    // 10:15:30 in the frame leaves a picker at 10:15 alone.
    if (dtpTime->time().hour() == time.hour() && dtpTime->time().minute() == time.minute())
        return;
    // Without the blocker, setTime would emit timeChanged and write the picker's time back into
    // the frame it was just read from.
    const QSignalBlocker blocker(dtpTime);
    dtpTime->setTime(time);
}

void TfrmSemioInfoClock::SemioClockChanged()
{
    ShowValue();
}

// On Cancel, values is left untouched. The texts are read after the dialog has closed, which works
// because the caller owns the dialog and it still exists.
bool ExecuteFaceItemDialog(TfrmSemioInfoFace& dialog, TItemDialogValues& values)
{
    dialog.SetSemioTexts(values.ExtraInfo, values.ExtraInfoEx);
    dialog.SetSemioTitle(values.Title);
    if (ExecDialog(dialog) != QDialog::Accepted)
        return false;
    dialog.GetSemioTexts(values.ExtraInfo, values.ExtraInfoEx);
    values.Title = dialog.SemioTitle();
    return true;
}

bool ExecuteClockItemDialog(QWidget* owner, TItemDialogValues& values)
{
    TfrmSemioInfoClock dialog(owner);
    return ExecuteFaceItemDialog(dialog, values);
}
