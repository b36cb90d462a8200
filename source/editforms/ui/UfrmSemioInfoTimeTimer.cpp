/*
 * Edits a countdown timer's minutes in a spin box and on a clock face that stay in step. The frame
 * holds the minutes: the spin box sends a typed number to it, and ShowValue copies the frame's
 * number and the face's maximum back into the box. The base class gets the frame at construction
 * and calls the overridden methods here for loading and colours. A link to a page named by the
 * settings shows only if that address passes InformationPage.
 */
#include "source/editforms/ui/UfrmSemioInfoTimeTimer.h"

#include "source/editforms/ui/UItemDialogControls.h"
#include "source/editforms/ui/UItemDialogs.h"
#include "source/editforms/ui/UfrmSemioInfoQRCode.h"

#include "platform/i18n/Gettext.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/UUtilsForms.h"
#include "source/sheets/UExtraInfoEx.h"
#include "source/sheets/USemioSheetItem.h"
#include "source/sheets/ui/controls/UFrameSemioClockColors.h"

#include <QLabel>
#include <QSpinBox>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The page about the timer: only an https address of the program's settings.
QUrl InformationPage()
{
    // The service may be unset, which counts as an empty address. Anything but https with a host
    // gives an empty QUrl; this hides the link and makes OpenInformation do nothing.
    const auto& address = ItemDialogServices().TimeTimerInfoUrl;
    const QUrl url(address ? address().trimmed() : QString(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != u"https" || url.host().isEmpty())
        return {};
    return url;
}

} // namespace

// The frame is created in the call to the base constructor and read back from FFrame, so the
// static_cast always meets the type it names.
TfrmSemioInfoTimeTimer::TfrmSemioInfoTimeTimer(QWidget* parent)
    : TfrmSemioInfoFace(parent, new TFrameSemioTimeTimerColors,
        { _("Changing the time:"), _("- Setting the time in the edit control"),
            _("- RMB in the clock will set the minutes by 5"),
            _("- CTRL + RMB will set the minutes"), QString(),
            _("Changing color and clock type will only affect this semio sheet and all new semio "
              "sheets") })
    , FTimerFrame(static_cast<TFrameSemioTimeTimerColors*>(FFrame))
{
    setObjectName(QStringLiteral("frmSemioInfoTimeTimer"));
    setWindowTitle(_("Time Timer Semio"));
    edtMinutes = new QSpinBox(this);
    edtMinutes->setObjectName(QStringLiteral("edtMinutes"));
    edtMinutes->setRange(0, TTimeTimerBitmap::MaxMinutes(FTimerFrame->TimeTimerType()));
    edtMinutes->setValue(15);
    FValueColumn->insertWidget(0, edtMinutes);
    lblInformation = new QLabel(this);
    lblInformation->setObjectName(QStringLiteral("lblInformation"));
    // The "#" only makes the words a link: the label reports linkActivated and opens nothing
    // itself. The caption is escaped so that a translation cannot bring markup into the rich text.
    lblInformation->setText(
        QStringLiteral("<a href=\"#\">%1</a>")
            .arg(_("Click here for more information about the Time Timer(R)").toHtmlEscaped()));
    lblInformation->setTextFormat(Qt::RichText);
    lblInformation->setWordWrap(true);
    lblInformation->setVisible(InformationPage().isValid());
    FValueColumn->insertWidget(2, lblInformation);
    connect(edtMinutes, &QSpinBox::valueChanged, this, [this](int minutes) {
        // While FSettingSemioText is set, a new number in the box is not sent on to the frame.
        if (!FSettingSemioText)
            FTimerFrame->SetMinutes(minutes);
    });
    connect(lblInformation, &QLabel::linkActivated, this, [this] { OpenInformation(); });
    ShowValue();
}

void TfrmSemioInfoTimeTimer::LoadValue(const QString& extraInfo)
{
    FTimerFrame->SetMinutes(TSemioSheetItem::SemioTextGetTimer(extraInfo));
}

QString TfrmSemioInfoTimeTimer::ItemColors(const QString& extraInfoEx)
{
    // The frame's present colours serve as the fallback for an item that stores none.
    return TExtraInfoEx(extraInfoEx).GetTimeTimerColors(FTimerFrame->AsString());
}

void TfrmSemioInfoTimeTimer::ShowValue()
{
    // Null until the constructor has made the edit; a call before that has nothing to fill.
    if (!edtMinutes)
        return;
    // A face that shows fewer minutes than the timer holds takes its largest number: the item
    // never keeps minutes its face cannot show.
    const int maximum = TTimeTimerBitmap::MaxMinutes(FTimerFrame->TimeTimerType());
    // With 90 minutes and a change to a 60-minute face, the timer becomes 60. A maximum of 0 is
    // left out, as it would wipe the minutes.
    if (maximum > 0 && FTimerFrame->Minutes() > maximum)
        FTimerFrame->SetMinutes(maximum);
    // Lowering the maximum can change the value, and the box would send that number back to the
    // frame as if it had been typed.
    const QSignalBlocker blocker(edtMinutes);
    edtMinutes->setMaximum(maximum);
    edtMinutes->setValue(FTimerFrame->Minutes());
}

void TfrmSemioInfoTimeTimer::SemioTimeTimerChanged()
{
    ShowValue();
}

void TfrmSemioInfoTimeTimer::OpenInformation()
{
    // The address comes from the settings, never from a translation, and the user sees it
    // before the browser opens it.
    const QUrl url = InformationPage();
    // The settings are read anew at each click, so the address is checked again even though the
    // link was visible.
    if (!url.isValid())
        return;
    if (!AskYesNo(Delphi::Format(_("Open %s in the web browser?"), { url.toDisplayString() })))
        return;
    (void)OpenWebPage(url);
}

bool ExecuteTimeTimerItemDialog(QWidget* owner, TItemDialogValues& values)
{
    TfrmSemioInfoTimeTimer dialog(owner);
    return ExecuteFaceItemDialog(dialog, values);
}
