#pragma once

// "Photo Semio": the dialog of photo items. Which picture the item shows (from a file, the
// photo folder, the clipboard, a dropped file or the clip-art browser), which part of it (the
// crop control), whether that part keeps its proportions, border and background, and the
// colourise and image-operation choices, with a preview of the item as it will print.
//
// Every picture ends up as a file in the photo folder. Next to the file name the item keeps
// the file's hash and the id of a kept copy of its rendered picture (KeptPicture), so a sheet
// still prints a photo whose file changed or went: the caller puts the sheet's kept picture
// of the item into KeptPicture before SetSemioTexts and takes a copy of it after OK (OK renews
// it with a new id).

#include "source/editforms/UItemAppearance.h"
#include "source/foundation/graphics/UOXBitmapInfo.h"

#include <QDialog>

#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMimeData;
class QPushButton;
class TCropImage;
class TItemAppearanceControls;
struct TItemDialogValues;

class TfrmSemioInfoPhoto : public QDialog
{
public:
    // The largest file a drop may open, and the largest picture the clipboard may hand over.
    static constexpr qint64 MaxDroppedFileBytes = 64LL * 1024 * 1024;
    static constexpr qint64 MaxClipboardBytes = 256LL * 1024 * 1024;
    // How many numbered screenshot names are tried.
    static constexpr int MaxScreenshotNumber = 1000;

    explicit TfrmSemioInfoPhoto(QWidget* parent = nullptr);
    ~TfrmSemioInfoPhoto() override;

    void SetSemioTexts(const QString& extraInfo, const QString& extraInfoEx);
    [[nodiscard]] QString SemioText();
    [[nodiscard]] QString SemioTextEx();
    [[nodiscard]] QString SemioTitle() const;
    void SetSemioTitle(const QString& title);
    [[nodiscard]] TOXBitmapInfo& KeptPicture() { return *FOXBitmapInfo; }
    // Lets the colour-replacement editor offer opacity (the creator sets it).
    bool FShowTransparency = false;

    // The picture sources; each ends in OpenPictureFile.
    // Loads a picture file into the crop control with a fresh frame; false (the picture
    // errors shown) when it cannot be read.
    bool OpenPictureFile(const QString& fileName);
    void OpenPhoto();
    void OpenUsedPhoto();
    // The clipboard's picture saved as the next free "Screenshot_<n>.png" of the photo folder.
    void UseClipboardBitmap();
    void BrowseClipart();
    // The first file of a drop (files over the size cap are refused with a message).
    bool DropFiles(const QMimeData& data);
    void ResetSelection();

    [[nodiscard]] TCropImage& CropImage() { return *FCropImage; }
    [[nodiscard]] const QString& FileName() const { return FFileName; }
    [[nodiscard]] const QString& HashPhoto() const { return FHashPhoto; }
    // The picture shown in the preview.
    [[nodiscard]] const QImage& PreviewPicture() const { return FPreview; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void LoadPicture(const TSemioPhotoText& photo);
    void UpdatePreview();
    void UpdateClipboardButton();
    void EditReplaceColors();
    void BuildTexts(QString& extraInfo, QString& extraInfoEx);
    // The item's picture as the renderer makes it (the kept picture where the file is gone),
    // with or without the colour operations.
    [[nodiscard]] std::unique_ptr<TBitmap32> RenderPhoto(
        const QString& extraInfo, const QString& extraInfoEx, bool colorize) const;
    [[nodiscard]] QString OpenDialog(const QString& folder);

    QString FFileName;
    QString FHashPhoto;
    bool FSettingSemioText = false;
    TItemAppearance FAppearance;
    TOXBitmapInfos FOXBitmapInfos;
    TOXBitmapInfo* FOXBitmapInfo = nullptr;
    QImage FPreview;

    QLineEdit* edtTitle;
    QPushButton* btnOpenPhoto;
    QPushButton* btnOpenUsedPhoto;
    QPushButton* btnClipboard;
    QPushButton* btnClipart;
    TCropImage* FCropImage;
    QPushButton* btnResetSelection;
    QCheckBox* chkMaintainAspectRatio;
    QCheckBox* chkBorder;
    QComboBox* cmbBackground;
    std::unique_ptr<TItemAppearanceControls> FAppearanceControls;
    QLabel* imgPreview;
    QPushButton* btnActions;
};

// The picture on the clipboard, its size checked before any pixel is made; nullopt when the
// clipboard holds none. Raises EImageError for a picture that is too large or broken.
[[nodiscard]] std::optional<TBitmap32> ClipboardPicture(const QMimeData& data);

// A clip-art name as a plain file name of the photo folder: separators, control characters
// and leading dots go; empty when nothing is left.
[[nodiscard]] QString PhotoFolderFileName(const QString& name);

// Edits a photo item as the sheet editor does; true on OK with the texts, the title and the
// renewed kept picture in values.
bool ExecutePhotoItemDialog(QWidget* owner, TItemDialogValues& values);
