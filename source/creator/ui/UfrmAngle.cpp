/*
 * Runs a modal slider pop-up that reports its value to a callback while it is open. A slider
 * change relabels the dialog at once and queues one Report, which passes on the current position;
 * FMessagePending joins the changes made before it runs. Run sets the start value before it
 * installs the callback, places and shows the dialog, and settles the final value before it
 * returns.
 */
#include "source/creator/ui/UfrmAngle.h"

#include "source/foundation/ui/UUtilsWindows.h"

#include "source/foundation/UDelphi.h"
#include "source/foundation/ui/UDialogRunner.h"

#include "platform/i18n/Gettext.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <algorithm>

using namespace Qt::StringLiterals;

TfrmChangeValue::TfrmChangeValue(QWidget* owner, const TChangeDesign& design)
    : QDialog(owner, Qt::Tool)
    , FDesign(design)
{
    setWindowTitle(_("Change"));
    FTrackBar = new QSlider(Qt::Horizontal, this);
    FTrackBar->setObjectName(u"TrackBar"_s);
    FTrackBar->setRange(design.Minimum, design.Maximum);
    FTrackBar->setTickPosition(QSlider::NoTicks);
    // Set before valueChanged is connected, so nothing is reported; the label is therefore filled
    // by hand at the end.
    FTrackBar->setValue(design.ResetValue);
    FLabel = new QLabel(this);
    FLabel->setBuddy(FTrackBar);
    const QString step = QString::number(design.Step);
    auto* down = new QPushButton(u"- "_s + step, this);
    down->setObjectName(u"StepDown"_s);
    auto* up = new QPushButton(u"+ "_s + step, this);
    up->setObjectName(u"StepUp"_s);
    auto* reset = new QPushButton(_("&Reset"), this);
    reset->setObjectName(u"Reset"_s);
    auto* ok = new QPushButton(_("&OK"), this);
    ok->setObjectName(u"OK"_s);
    ok->setDefault(true);
    auto* cancel = new QPushButton(_("Cancel"), this);
    cancel->setObjectName(u"Cancel"_s);
    // Otherwise a focused button of these would take Enter away from OK.
    for (QPushButton* b : { down, up, reset, cancel })
        b->setAutoDefault(false);

    auto* layout = new QGridLayout(this);
    layout->addWidget(FLabel, 0, 0, 1, 3);
    layout->addWidget(FTrackBar, 1, 0, 1, 3);
    layout->addWidget(down, 2, 0);
    layout->addWidget(reset, 2, 1);
    layout->addWidget(up, 2, 2);
    layout->addWidget(ok, 3, 1);
    layout->addWidget(cancel, 3, 2);

    connect(FTrackBar, &QSlider::valueChanged, this, &TfrmChangeValue::PositionChanged);
    connect(down, &QPushButton::clicked, this,
        [this] { FTrackBar->setValue(FTrackBar->value() - FDesign.Step); });
    // The slider clamps the sum: with the angle's range, 175 + 15 stops at 180.
    connect(up, &QPushButton::clicked, this,
        [this] { FTrackBar->setValue(FTrackBar->value() + FDesign.Step); });
    connect(
        reset, &QPushButton::clicked, this, [this] { FTrackBar->setValue(FDesign.ResetValue); });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, [this] {
        FTrackBar->setValue(FStartPosition);
        QDialog::reject();
    });
    FLabel->setText(LabelText());
}

void TfrmChangeValue::SetStartPosition(int value)
{
    FTrackBar->setValue(value);
    // Read back because the slider clamps: a start of 200 on the angle slider is kept as 180.
    FStartPosition = FTrackBar->value();
    // The caller's object already has its start value: nothing to report.
    FMessagePending = false;
}

int TfrmChangeValue::Position() const
{
    return FTrackBar->value();
}

QString TfrmChangeValue::LabelText() const
{
    return Delphi::Format(_(FDesign.LabelFormat), { FTrackBar->value() });
}

QPoint TfrmChangeValue::Placement(const QRect& owner, QPoint pos, QSize size)
{
    // For an owner with top 100 and height 600, a pop-up 150 high opened at y 650 moves up to 550.
    return QPoint(std::max(pos.x(), owner.left()),
        std::min(pos.y(), owner.top() + owner.height() - size.height()));
}

void TfrmChangeValue::showEvent(QShowEvent* event)
{
    FStartPosition = FTrackBar->value();
    FLabel->setText(LabelText());
    QDialog::showEvent(event);
}

// QDialog would turn Escape into reject(), which restores the start value, so plain Escape is
// caught first.
void TfrmChangeValue::keyPressEvent(QKeyEvent* event)
{
    // OK is also the cancel button: Escape keeps the new value.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmChangeValue::reject()
{
    // The close box: back to the start, reported like any change.
    FTrackBar->setValue(FStartPosition);
    QDialog::reject();
}

void TfrmChangeValue::PositionChanged()
{
    FLabel->setText(LabelText());
    if (FMessagePending)
        return;
    FMessagePending = true;
    // When the slider passes 10, 11 and 12 before the event loop runs, only the 10 queues a call,
    // and that call reads 12.
    QMetaObject::invokeMethod(this, &TfrmChangeValue::Report, Qt::QueuedConnection);
}

void TfrmChangeValue::Report()
{
    // A queued call can arrive after Run or SetStartPosition has settled the value; it then does
    // nothing.
    if (!FMessagePending)
        return;
    // Cleared before the callback, so that a position changed inside it queues a new report.
    FMessagePending = false;
    if (OnChangeEvent)
        OnChangeEvent(FTrackBar->value());
}

bool TfrmChangeValue::Run(TfrmChangeValue& dialog, QWidget* owner, QPoint screenPos, int start,
    const TGetValueProc& onChange)
{
    dialog.SetStartPosition(start);
    dialog.OnChangeEvent = onChange;
    // Sized with its caption, so that it is placed at the size it shows at.
    dialog.FLabel->setText(dialog.LabelText());
    dialog.adjustSize();
    const QRect ownerRect
        = owner ? owner->window()->frameGeometry() : QRect(screenPos, dialog.size());
    // Before it is shown the pop-up has no frame yet: it gets one like its owner's.
    const QSize decoration
        = owner ? owner->window()->frameGeometry().size() - owner->window()->size() : QSize();
    // Without an owner, decoration is -1 by -1, and expandedTo then keeps the dialog's own size.
    const QSize framed = dialog.frameGeometry().size().expandedTo(dialog.size() + decoration);
    dialog.move(Placement(ownerRect, screenPos, framed));
    KeepInsideScreen(dialog);
    const bool ok = ExecDialog(dialog) == QDialog::Accepted;
    if (ok) {
        dialog.Report(); // a report still waiting is made now, not after the dialog is gone
    } else {
        // Left without OK: the caller ends on the start value.
        dialog.FMessagePending = false;
        // Called directly, so the caller gets the start value even if the slider never moved.
        if (onChange)
            onChange(dialog.StartPosition());
    }
    return ok;
}

// N_ only marks the text for translation; LabelText translates it.
TfrmAngle::TfrmAngle(QWidget* owner)
    : TfrmChangeValue(owner, TChangeDesign { -180, 180, 0, 15, N_("&Rotation Angle: %d") })
{ }

bool ExecuteAngle(QWidget* owner, QPoint screenPos, int startAngle, const TGetValueProc& onChange)
{
    TfrmAngle dialog(owner);
    return TfrmAngle::Run(dialog, owner, screenPos, startAngle, onChange);
}
