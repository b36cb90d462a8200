#pragma once

// The "Semio Good Bitmap" and "Semio Wrong Bitmap" pages: the mark drawn over a semio that
// was answered right or wrong. The user opens a picture for the mark, colours it as a
// silhouette and sees it over a catalogue semio; the page stores the coloured mark and the
// colour.

#include "platform/graphics/Bitmap32.h"
#include "platform/graphics/Color32.h"
#include "source/sheets/ui/settings/UFrameSettings.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class TSettingsUser;

enum TGoodWrongType
{
    gwGood,
    gwWrong
};

class TFrameSettingsUserSemioGoodWrong : public TFrameSettings
{
    Q_OBJECT
public:
    static constexpr int MarkSize = 283;

    TFrameSettingsUserSemioGoodWrong(
        TGoodWrongType kind, const QString& title, QWidget* parent = nullptr);

    void SettingsToForm(TSettingsUser& settings);
    void FormToSettings(TSettingsUser& settings);

    [[nodiscard]] TGoodWrongType Kind() const { return FKind; }
    [[nodiscard]] const QString& Title() const { return FTitle; }
    // The mark as shown: the base picture coloured with the chosen colour.
    [[nodiscard]] const TBitmap32& Bitmap() const { return FMark; }
    [[nodiscard]] const TBitmap32& Preview() const { return FPreview; }
    // The chosen colour; clNone for no colouring.
    [[nodiscard]] TColor PreferedColor() const;
    void SetPreferedColor(TColor color);

    // Loads a PNG or BMP file stretched onto the base picture; false (nothing changes) when it
    // is missing or unreadable.
    bool OpenFile(const QString& fileName);
    // "Open...": the file dialog, then OpenFile.
    void Open();
    // Colours the base picture into the mark and lays it over the preview semio.
    void Refresh();

private:
    void ColorChosen(int row);

    TGoodWrongType FKind;
    QString FTitle;
    TBitmap32 FBase;
    TBitmap32 FMark;
    TBitmap32 FPreview;
    int FLastColorRow = 0;
    QLabel* imgMark;
    QLabel* imgPreview;
    QPushButton* btnOpen;
    QComboBox* cmbColor;
    QSpinBox* edtPreviewSemio;
};
