#pragma once

// The "Graphic" dialog of picture objects: where the picture comes from (a photo file, a
// photo used before, the clipboard, the clip-art browser), its background fill ("Adjust..."),
// its sizing switches and its item actions. The dialog applies nothing itself: its user fills
// every property before showing it and reads them back on OK. Every picture it takes, the
// clipboard's included, is limited to MaxGraphicSide on both sides (proportions kept).

#include "source/creator/ui/UFrameDrawObjBase.h"

#include "platform/graphics/Bitmap32.h"

#include <QDialog>
#include <QPoint>

#include <functional>
#include <vector>

class QCheckBox;
class QPushButton;

inline constexpr int MaxGraphicSide = 1024;

class TfrmDrawObjGraphics final : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmDrawObjGraphics(QWidget* parent = nullptr);

    [[nodiscard]] const TBitmap32& Bitmap() const noexcept { return FBitmap; }
    // The bitmap is first limited in place to MaxGraphicSide, then copied into the view.
    void SetBitmap(TBitmap32& bitmap);
    [[nodiscard]] bool Transparent() const;
    void SetTransparent(bool value);
    [[nodiscard]] bool AllowResizing() const;
    void SetAllowResizing(bool value);
    [[nodiscard]] bool ProportionalSizing() const;
    void SetProportionalSizing(bool value);

    TColor32 BackgroundColor32 = clWhite32;
    bool BackgroundDoReplace = false;
    int BackgroundReplaceTolerance = 0;
    std::vector<QPoint> BackgroundFillPositions;
    QString ExtraInfoEx;

    // Loads a picture file as the bitmap; an unreadable file leaves the picture as it was
    // (after the loader's message). False then.
    bool OpenFile(const QString& fileName);

    // ---- the buttons
    void OpenPhoto();
    void OpenUsedPhoto();
    void UseClipboardBitmap();
    void BrowseOpenClipart();
    void Adjust();
    void EditActions();

    // The open dialogs (the program's file dialogs unless set): the chosen file, empty when
    // cancelled; inPhotoDir: the dialog of photos used before.
    std::function<QString(QWidget* owner, bool inPhotoDir)> ChooseFile;
    // The folder of photos (clip art is saved there).
    std::function<QString()> PhotoDir;
    // Whether the loader shows its error messages (tests switch them off).
    bool ShowErrors = true;

    QPushButton* btnOpenPhoto = nullptr;
    QPushButton* btnOpenUsedPhoto = nullptr;
    QPushButton* btnUseClipboard = nullptr;
    QPushButton* btnBrowseClipart = nullptr;
    QPushButton* btnAdjust = nullptr;
    QPushButton* btnActions = nullptr;
    QCheckBox* chkTransparent = nullptr;
    QCheckBox* chkAllowResizing = nullptr;
    QCheckBox* chkProportionalSizing = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void UpdateClipboardButton();

    TBitmap32 FBitmap;
    QWidget* FImage = nullptr;
};

// The name a clip art is saved under in the photo folder: the browser's name reduced to a bare
// file name ending in ".png" (no folders, no control or reserved characters).
[[nodiscard]] QString ClipartTargetName(const QString& browserName);
