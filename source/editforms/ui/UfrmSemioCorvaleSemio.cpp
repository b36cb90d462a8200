/*
 * Lets the user compose a semio from part images and keeps the item's texts and preview in step
 * with it. SetSemioTexts obtains the dialog's own semio through FHandle and hands it to the
 * options frame, which changes it directly. Each change starts a timer that redraws the preview,
 * and WriteOwnTexts puts the set name and description into the texts whenever the base class
 * builds them.
 */
#include "source/editforms/ui/UfrmSemioCorvaleSemio.h"

#include "source/editforms/ui/UFrameCorvaleSemioOptions.h"
#include "source/editforms/ui/UItemDialogs.h"

#include "platform/base/UException.h"
#include "platform/i18n/Gettext.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/UUtilsForms.h"
#include "source/sheets/output/USemioRenderServices.h"
#include "source/sheets/output/UUtilsSemio.h"
#include "source/symbols/UCorvaleSemio.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

TfrmSemioCorvaleSemio::TfrmSemioCorvaleSemio(QWidget* parent)
    : TfrmSemioInfo(parent)
{
    setObjectName(QStringLiteral("frmSemioCorvaleSemio"));
    setWindowTitle(_("Corvale Semio"));
    btnSelectSemio->hide();
    frmOptions = new TFrameCorvaleSemioOptions(this);
    frmOptions->setMinimumHeight(300);
    FLayout->insertWidget(0, frmOptions, 1);
    imgPreview->setCursor(Qt::ArrowCursor);
    // A single shot with no delay fires once control is back in the event loop, so several changes
    // made in one go cause one repaint.
    FIdle.setSingleShot(true);
    FIdle.setInterval(0);
    connect(&FIdle, &QTimer::timeout, this, [this] { RepaintWhenChanged(); });
    frmOptions->OnChanged = [this] { FIdle.start(); };
    // FHandle is still empty here, so HasPicture gives false and this call stores the number
    // without drawing.
    SetSemioNr(SEMIONR_CORVALE);
}

// Members are destroyed before QWidget deletes its children, so without this step the frame would
// outlive the semio it points to.
TfrmSemioCorvaleSemio::~TfrmSemioCorvaleSemio()
{
    // The frame shows the semio: it lets go of it before the semio leaves its set.
    frmOptions->Clear();
}

TCorvaleSemio* TfrmSemioCorvaleSemio::CorvaleSemio() const
{
    return FHandle ? &FHandle->Semio() : nullptr;
}

void TfrmSemioCorvaleSemio::EnsureCorvaleSemio()
{
    if (FHandle)
        return;
    const std::shared_ptr<TCorvaleSemioSets>& sets = SemioRenderServices().CorvaleSemioSets;
    if (sets)
        FHandle = sets->EditSemio(FSemioSource);
    if (!FHandle)
        throw EFileError(_("Could not load needed files, please reinstal Ordanix"));
    // The set obtained may differ from the one asked for, so its actual name is taken over and
    // later written to the item.
    FSemioSource = FHandle->SetName();
    frmOptions->Init(&FHandle->Semio());
}

void TfrmSemioCorvaleSemio::SetSemioTexts(const QString& extraInfo, const QString& extraInfoEx)
{
    QString description;
    const QString source = TSemioSheetItem::SemioTextGetCorvaleSemioInfo(extraInfo, description);
    // The set is fixed by the first load; later texts change just the description.
    if (!FHandle)
        FSemioSource = source;
    EnsureCorvaleSemio();
    TCorvaleSemio& semio = FHandle->Semio();
    if (semio.SemioInfo() != description) {
        semio.SetSemioInfo(description);
        frmOptions->Init(&semio);
    }
    // Comes last because it redraws the preview, which builds the texts from the semio's
    // description.
    TfrmSemioInfo::SetSemioTexts(extraInfo, extraInfoEx);
}

void TfrmSemioCorvaleSemio::WriteOwnTexts(QString& extraInfo, QString&)
{
    if (FHandle)
        TSemioSheetItem::SemioTextSetCorvaleSemioInfo(
            extraInfo, FSemioSource, FHandle->Semio().SemioInfo());
}

void TfrmSemioCorvaleSemio::RepaintWhenChanged()
{
    TCorvaleSemio* semio = CorvaleSemio();
    // The timer may fire without a real change; the semio's own flag then saves the redraw.
    if (!semio || !semio->Changed())
        return;
    UpdatePreview();
    semio->SetChanged(false);
}

bool ExecuteCorvaleSemioItemDialog(QWidget* owner, TItemDialogValues& values)
{
    TfrmSemioCorvaleSemio dialog(owner);
    try {
        // On failure or Cancel the caller's values stay untouched, as they are written only after
        // OK.
        dialog.SetSemioTexts(values.ExtraInfo, values.ExtraInfoEx);
    } catch (const Exception& e) {
        ShowMessageDlg(e.Message(), mtError, { mbOK }, 0);
        return false;
    }
    dialog.SetSemioTitle(values.Title);
    if (ExecDialog(dialog) != QDialog::Accepted)
        return false;
    values.ExtraInfo = dialog.SemioText();
    values.ExtraInfoEx = dialog.SemioTextEx();
    values.Title = dialog.SemioTitle();
    return true;
}
