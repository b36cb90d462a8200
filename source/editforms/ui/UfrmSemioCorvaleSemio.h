#pragma once

// "Corvale Semio": the dialog of composed-semio items. The choice of each category of the
// item's part-image set (the options frame), the title and the appearance choices of every
// picture item, with a preview of the item as it will print.
//
// The dialog edits a composed semio of its own on the part images the renderer shares
// (TCorvaleSemioSets::EditSemio); it goes with the dialog, so neither Cancel nor OK leaves a
// choice behind on anything another item is drawn with. An item naming a set that cannot be
// had is shown, and written back, with the default set.

#include "source/editforms/ui/UfrmSemioInfo.h"

#include <QTimer>

#include <memory>

class TCorvaleSemio;
class TCorvaleSemioHandle;
class TFrameCorvaleSemioOptions;
struct TItemDialogValues;

class TfrmSemioCorvaleSemio : public TfrmSemioInfo
{
public:
    explicit TfrmSemioCorvaleSemio(QWidget* parent = nullptr);
    ~TfrmSemioCorvaleSemio() override;

    // Loads the item: its set (the default set when it cannot be had) and its description,
    // applied to the dialog's semio when it differs from what the semio shows; then the
    // appearance choices. Raises EFileError when no set can be had at all.
    void SetSemioTexts(const QString& extraInfo, const QString& extraInfoEx);

    // The set the item uses.
    [[nodiscard]] const QString& SemioSource() const { return FSemioSource; }
    [[nodiscard]] TCorvaleSemio* CorvaleSemio() const;
    [[nodiscard]] TFrameCorvaleSemioOptions& Options() { return *frmOptions; }

protected:
    // A composed semio is chosen in the frame, not in the semio selection.
    void SelectSemio() override { }
    [[nodiscard]] bool HasPicture() const override { return FHandle != nullptr; }
    void WriteOwnTexts(QString& extraInfo, QString& extraInfoEx) override;

private:
    void EnsureCorvaleSemio();
    void RepaintWhenChanged();

    QString FSemioSource;
    std::unique_ptr<TCorvaleSemioHandle> FHandle;
    TFrameCorvaleSemioOptions* frmOptions;
    QTimer FIdle;
};

// Edits a composed-semio item as the sheet editor does; true on OK with the texts and the
// title in values. A missing part-image set is reported and gives false.
bool ExecuteCorvaleSemioItemDialog(QWidget* owner, TItemDialogValues& values);
