#pragma once

// "Settings" of the reward cards: the fonts of the header and the numbers, the header lines,
// how far the front and back pages are moved, and the background picture (from a file, clip
// art, a semio or an emoji) with its opacity. The dialog edits a copy; OK hands it back.

#include "source/board/URewardCardSettings.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QSpinBox;

class TfrmRewardCardSettings : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmRewardCardSettings(QWidget* parent = nullptr);

    // Edits the settings; on OK they take the dialog's values and true is returned.
    static bool Execute(QWidget* owner, TRewardCardSettings& settings);

    void SetFormValues(const TRewardCardSettings& settings);
    void GetFormValues(TRewardCardSettings& settings) const;
    // Takes a picture file (nothing when it does not exist or cannot be read).
    bool UsePictureFile(const QString& fileName);
    [[nodiscard]] const QImage& Picture() const { return FPicture; }

    QLabel* lblHeaderFont = nullptr;
    QLabel* lblNumberFont = nullptr;
    QPushButton* btnHeaderFont = nullptr;
    QPushButton* btnNumberFont = nullptr;
    QPlainTextEdit* mmoHeaderText = nullptr;
    QSpinBox* edtFrontRight = nullptr;
    QSpinBox* edtFrontBottom = nullptr;
    QSpinBox* edtBackRight = nullptr;
    QSpinBox* edtBackBottom = nullptr;
    QLabel* imgBackground = nullptr;
    QSlider* tbOpacity = nullptr;
    QPushButton* btnSelectFile = nullptr;
    QPushButton* btnOpenClipart = nullptr;
    QPushButton* btnSelectSemio = nullptr;
    QPushButton* btnSelectEmoji = nullptr;

private:
    void SelectFont(TFontData& font, QLabel& label);
    void ShowFont(const TFontData& font, QLabel& label) const;
    void ShowPicture();
    void SelectFile();
    void SelectSemio();
    void SelectClipart();
    void SelectEmoji();

    TFontData FHeaderFont;
    TFontData FNumberFont;
    QImage FPicture;
};
