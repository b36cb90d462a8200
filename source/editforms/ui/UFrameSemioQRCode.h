#pragma once

// The part of the QR-code item dialog that holds the code's colour and the live preview, and
// builds the item's texts: the QR section of the extra info (content and colour) over the
// loaded texts. The owner completes the texts (it writes the content) through
// OnCreateSemioTexts.

#include "platform/graphics/Color32.h"

#include <QString>
#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;

class TFrameSemioQRCode : public QWidget
{
public:
    explicit TFrameSemioQRCode(QWidget* parent = nullptr);

    // Stores both texts, shows the colour of their QR section and redraws the preview.
    void SetSemioTexts(const QString& extraInfo, const QString& extraInfoEx);
    // The stored texts with the QR section written (empty content, the chosen colour, opaque),
    // then completed by OnCreateSemioTexts.
    void GetSemioTexts(QString& extraInfo, QString& extraInfoEx);
    // The content changed: the preview is redrawn.
    void ContentChanged();
    // The colour chosen in the box (opaque).
    [[nodiscard]] TColor32 SelectedColor() const;
    // The message of the last preview that could not be drawn; empty when it was drawn.
    [[nodiscard]] const QString& PreviewError() const { return FPreviewError; }

    std::function<void(TFrameSemioQRCode& sender, QString& extraInfo, QString& extraInfoEx)>
        OnCreateSemioTexts;

private:
    void SelectColor(TColor32 color);
    void UpdatePreview();

    QString FSemioText;
    QString FSemioTextEx;
    QString FPreviewError;

    QLabel* imgPreview;
    QComboBox* cbxColor;
    QPushButton* btnDefaultColors;
};
