/*
 * Moves values between a drawing object, a column of frames and a preview object. ObjectToForm
 * reads the edited object into the frames and creates the preview object; from then on each
 * reported change goes through PreviewChanged, which queues UpdatePreview, and that writes the
 * frames into the preview object. The edited object itself is read-only until FormToObject runs,
 * which ExecuteDrawObjDialog calls only after OK. FFrames is the shared list behind these passes,
 * so a frame that is not in it neither receives nor supplies values.
 */
#include "source/creator/ui/UfrmDrawObjBase.h"

#include "source/creator/UDrawObjLayers.h"
#include "source/creator/ui/ULayerView.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/UUtilsWindows.h"
#include "source/sheets/ui/controls/UfrmColor32Picker.h"

#include "platform/i18n/Gettext.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

constexpr QSize PreviewSize(280, 240);
// The inset applies to all four sides, so a view of 280 x 240 leaves 200 x 160 view pixels for the
// preview object.
constexpr int PreviewInset = 40;

// The frames' column: as high as the frames up to MaxFramesHeight, then a vertical scroll
// bar; never a horizontal one.
class TFramesArea : public QScrollArea
{
public:
    explicit TFramesArea(QWidget* parent)
        : QScrollArea(parent)
    {
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    [[nodiscard]] QSize sizeHint() const override
    {
        // The bar's width is reserved even while no bar is shown: with horizontal scrolling off, a
        // bar appearing later would otherwise cut into the frames. Frames 300 high ask for 300,
        // frames 700 high for 560.
        const QSize content = widget() ? widget()->sizeHint() : QSize();
        return { content.width() + verticalScrollBar()->sizeHint().width(),
            std::min(content.height(), TfrmDrawObjBase::MaxFramesHeight) };
    }
    [[nodiscard]] QSize minimumSizeHint() const override
    {
        const QSize content = widget() ? widget()->minimumSizeHint() : QSize();
        return { content.width() + verticalScrollBar()->sizeHint().width(),
            std::min(content.height(), TfrmDrawObjBase::MaxFramesHeight) };
    }
};

} // namespace

TfrmDrawObjBase::TfrmDrawObjBase(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(_("Properties"));
    if (QGuiApplication::layoutDirection() == Qt::RightToLeft)
        setLayoutDirection(Qt::RightToLeft);
    auto* main = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    main->addLayout(body, 1);
    // The frames scroll when they are higher than a small screen allows.
    auto* framesArea = new TFramesArea(this);
    framesArea->setObjectName(u"sbFrames"_s);
    auto* frames = new QWidget(framesArea);
    FFramesLayout = new QVBoxLayout(frames);
    FFramesLayout->setContentsMargins(0, 0, 0, 0);
    framesArea->setWidget(frames);
    body->addWidget(framesArea, 1);
    FView = new TLayerView(this);
    FView->setObjectName(u"imgPreview"_s);
    FView->setFixedSize(PreviewSize);
    FView->SetBackground(Qt::white);
    FView->Layers().SetViewBitmapSize(PreviewSize);
    body->addWidget(FView, 0, Qt::AlignTop);

    auto* buttons = new QHBoxLayout;
    btnActions = new QPushButton(_("Actions"), this);
    btnActions->setObjectName(u"btnActions"_s);
    // The service is looked up once, here; installing it after construction does not enable the
    // button.
    btnActions->setEnabled(bool(DrawObjDialogServices().EditActions));
    connect(btnActions, &QPushButton::clicked, this, &TfrmDrawObjBase::EditActions);
    buttons->addWidget(btnActions);
    buttons->addStretch();
    main->addLayout(buttons);
    AddOkCancelButtons(*this, *buttons);
    // Queued rather than run at once, because UpdatePreview calls a virtual hook and the derived
    // part does not exist yet.
    PreviewChanged();
}

TfrmDrawObjBase::~TfrmDrawObjBase() = default;

void TfrmDrawObjBase::showEvent(QShowEvent* event)
{
    KeepInsideScreen(*this);
    QDialog::showEvent(event);
}

void TfrmDrawObjBase::AddFrameWidget(TFrameDrawObj* frame)
{
    frame->setParent(FFramesLayout->parentWidget());
    frame->OnObjectChange = [this] { PreviewChanged(); };
    FFrames.push_back(frame);
    FFramesLayout->addWidget(frame);
}

void TfrmDrawObjBase::RemoveFrame(TFrameDrawObj* frame)
{
    // The pointer leaves the list before the frame is deleted, so later passes cannot reach a dead
    // frame. The deletion is immediate: a derived class holding its own pointer to the frame must
    // stop using it.
    std::erase(FFrames, frame);
    FFramesLayout->removeWidget(frame);
    delete frame;
}

void TfrmDrawObjBase::PreviewChanged()
{
    // Further changes join the update already queued, so ten changes in a row cost one rebuild.
    if (FPreviewDue)
        return;
    FPreviewDue = true;
    QTimer::singleShot(0, this, [this] {
        // A direct call of UpdatePreview in the meantime clears the flag, and the queued call then
        // has nothing left to do.
        if (FPreviewDue)
            UpdatePreview();
    });
}

QRectF TfrmDrawObjBase::PreviewRect() const
{
    // For a 280 x 240 view this is (40, 40) to (240, 200); both corners are then converted from
    // view to layer coordinates.
    const QRectF view = QRectF(QPointF(0, 0), QSizeF(FView->size()))
                            .adjusted(PreviewInset, PreviewInset, -PreviewInset, -PreviewInset);
    const TLayerCollection& layers = FView->Layers();
    return QRectF(
        layers.ViewportToLayer(view.topLeft()), layers.ViewportToLayer(view.bottomRight()));
}

void TfrmDrawObjBase::ObjectToForm(const TDrawObjLayerBase& object)
{
    // Must come before the loop: it may call RemoveFrame, which changes the list being walked.
    PrepareFor(object);
    for (TFrameDrawObj* frame : FFrames)
        frame->ObjectToForm(object);
    OwnControlsToForm(object);
    FExtraInfoEx = object.SemioExtraInfoEx();
    TLayerCollection& layers = FView->Layers();
    // Reset before the layers are emptied, and still null if CreatePreviewObject throws, so
    // UpdatePreview then returns early instead of using a stale pointer.
    FPreviewObject = nullptr;
    layers.Clear();
    FPreviewObject = &CreatePreviewObject(layers, object, PreviewRect());
    PreviewChanged();
}

void TfrmDrawObjBase::FormToObject(TDrawObjLayerBase& object) const
{
    object.BeginUpdate();
    for (TFrameDrawObj* frame : FFrames)
        frame->FormToObject(object);
    OwnControlsToObject(object);
    object.SetSemioExtraInfoEx(FExtraInfoEx);
    object.EndUpdate();
}

void TfrmDrawObjBase::UpdatePreview()
{
    // Cleared first, so that a change reported while the values are being written queues a new
    // update instead of being lost.
    FPreviewDue = false;
    if (!FPreviewObject)
        return;
    FPreviewObject->BeginUpdate();
    for (TFrameDrawObj* frame : FFrames)
        frame->FormToObject(*FPreviewObject);
    OwnControlsToObject(*FPreviewObject);
    FPreviewObject->EndUpdate();
    FPreviewObject->RePaint();
    FView->update();
}

void TfrmDrawObjBase::EditActions()
{
    const auto& edit = DrawObjDialogServices().EditActions;
    // The service edits a local copy; when it returns false, FExtraInfoEx keeps its old text
    // whatever happened to the copy.
    QString text = FExtraInfoEx;
    if (edit && edit(this, text))
        FExtraInfoEx = text;
}

TDrawObjLayerBase& TfrmDrawObjBase::SameClass(
    TLayerCollection& layers, const TDrawObjLayerBase& object)
{
    // The class is found by name in the class list; a name that is not registered ends in the
    // exception of NotSupported.
    const TDrawObjClass* drawObjClass = DrawObjClasses().Find(object.ClassInfo().Name());
    if (!drawObjClass)
        NotSupported(object);
    return drawObjClass->Create(layers);
}

void TfrmDrawObjBase::NotSupported(const TDrawObjLayerBase& object)
{
    throw std::logic_error(
        QString(object.ClassInfo().Name() + u" not supported preview"_s).toStdString());
}

bool ExecuteDrawObjDialog(TfrmDrawObjBase& dialog, TDrawObjLayerBase& object)
{
    dialog.ObjectToForm(object);
    if (ExecDialog(dialog) != QDialog::Accepted)
        return false;
    dialog.FormToObject(object);
    object.RePaint();
    return true;
}
