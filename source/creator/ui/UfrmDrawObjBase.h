#pragma once

// What the five "Properties" dialogs of drawing objects share: the frames stacked on the left,
// a preview on the right, "Actions", OK and Cancel. ObjectToForm fills the frames from an
// object and puts a new object of its class into the preview; every change flags a preview
// update, which runs once the event loop is idle and writes the dialog's values into the
// preview object. FormToObject writes the frames and the dialog's copy of the item actions
// (the extended extra info) into the object. A dialog lives for one modal run.

#include "source/creator/ui/UFrameDrawObjBase.h"

#include <QDialog>

#include <vector>

class QPushButton;
class QVBoxLayout;
class TLayerCollection;
class TLayerView;

class TfrmDrawObjBase : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmDrawObjBase(QWidget* parent = nullptr);
    ~TfrmDrawObjBase() override;

    void ObjectToForm(const TDrawObjLayerBase& object);
    void FormToObject(TDrawObjLayerBase& object) const;

    // The dialog's copy of the item actions.
    [[nodiscard]] const QString& ExtraInfoEx() const noexcept { return FExtraInfoEx; }
    // "Actions": the item actions dialog on the copy.
    void EditActions();

    [[nodiscard]] TDrawObjLayerBase* PreviewObject() const noexcept { return FPreviewObject; }
    [[nodiscard]] bool PreviewDue() const noexcept { return FPreviewDue; }
    // The idle preview update: the dialog's values into the preview object, repainted.
    void UpdatePreview();
    [[nodiscard]] TLayerView& PreviewView() const { return *FView; }
    // The rectangle new preview objects fill: the view inset by 40 pixels.
    [[nodiscard]] QRectF PreviewRect() const;

    QPushButton* btnActions = nullptr;
    // The frames' column scrolls beyond this height, so that every dialog fits a 1366 x 768
    // screen.
    static constexpr int MaxFramesHeight = 560;

protected:
    void showEvent(QShowEvent* event) override;
    // Adds a frame under the last one; the dialog owns it and follows its changes.
    template <typename T> T* AddFrame(T* frame)
    {
        AddFrameWidget(frame);
        return frame;
    }
    void AddFrameWidget(TFrameDrawObj* frame);
    // A frame the object does not need leaves the dialog (FormToObject skips it).
    void RemoveFrame(TFrameDrawObj* frame);
    // Where controls of the dialog itself go: under the frames.
    [[nodiscard]] QVBoxLayout& FramesLayout() const { return *FFramesLayout; }
    void PreviewChanged();

    // Called by ObjectToForm before the frames are filled (drop frames, show controls).
    virtual void PrepareFor(const TDrawObjLayerBase& object) { (void)object; }
    // The dialog's own controls, filled and written besides the frames.
    virtual void OwnControlsToForm(const TDrawObjLayerBase& object) { (void)object; }
    virtual void OwnControlsToObject(TDrawObjLayerBase& object) const { (void)object; }
    // A new object in the preview's layers for object, placed in rect.
    virtual TDrawObjLayerBase& CreatePreviewObject(
        TLayerCollection& layers, const TDrawObjLayerBase& object, const QRectF& rect)
        = 0;
    // An object of the same class as object in layers (through the class list).
    static TDrawObjLayerBase& SameClass(TLayerCollection& layers, const TDrawObjLayerBase& object);
    // The internal error of a class the preview does not know.
    [[noreturn]] static void NotSupported(const TDrawObjLayerBase& object);

private:
    std::vector<TFrameDrawObj*> FFrames;
    QVBoxLayout* FFramesLayout = nullptr;
    TLayerView* FView = nullptr;
    TDrawObjLayerBase* FPreviewObject = nullptr;
    QString FExtraInfoEx;
    bool FPreviewDue = false;
};

// Runs a dialog on an object: filled, shown modally; on OK the object takes the dialog's
// values and is repainted. True on OK.
bool ExecuteDrawObjDialog(TfrmDrawObjBase& dialog, TDrawObjLayerBase& object);
