#pragma once

// The colour frames of clock and countdown-timer items: the face type, one colour box per
// colour of the face (only those the chosen face uses are shown) and a preview painted by the
// item's renderer. The item dialogs and the editor's colour settings dialogs show them.
//
// The frame holds its own colour set; AsString reads it in the colour sets' one-line text
// form and SetAsString shows such a text.

#include "platform/graphics/Bitmap32.h"
#include "source/drawing/UClockBitmap.h"
#include "source/drawing/UTimeTimerBitmap.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;

// What the clock and timer frames share; the face-specific parts come from the subclasses.
class TFrameFaceColors : public QWidget
{
    Q_OBJECT
public:
    static constexpr int PreviewSize = 283;

    // The colour set as text, after taking every box into it.
    [[nodiscard]] QString AsString();
    // Shows the text's face type and colours (a text that is no colour set changes nothing).
    void SetAsString(const QString& text);
    // "Use Default Colors": the colours of a new colour set; the face type stays.
    void UseDefaultColors();
    [[nodiscard]] const TBitmap32& Preview() const { return FPreview; }

protected:
    struct TField
    {
        const char* Caption; // shown translated
        QString Name; // the box's object name
        bool Digital; // a colour of the LED and digital faces
        std::function<TColor()> Get;
        std::function<void(TColor)> Set;
    };

    explicit TFrameFaceColors(QWidget* parent);
    // Builds the controls; the subclasses call it from their constructors.
    void Build(const QStringList& faceTypes, std::vector<TField> fields);

    [[nodiscard]] virtual QString ColorsText() const = 0;
    virtual void SetColorsText(const QString& text) = 0;
    [[nodiscard]] virtual int FaceType() const = 0;
    virtual void SetFaceType(int type) = 0;
    [[nodiscard]] virtual bool IsDigital(int type) const = 0;
    // The default colours into the set, keeping its type.
    virtual void ResetColors() = 0;
    virtual void PaintPreview(TBitmap32& bitmap) = 0;

private:
    void ShowColors();
    void TakeBoxes();
    void FaceTypeChosen(int type);
    void ColorChosen(int field, int row);
    void RefreshPreview();

    std::vector<TField> FFields;
    std::vector<QComboBox*> FBoxes;
    std::vector<QLabel*> FLabels;
    std::vector<int> FLastRows;
    QButtonGroup* FTypes = nullptr;
    QLabel* imgPreview = nullptr;
    TBitmap32 FPreview;
};

class TFrameSemioClockColors : public TFrameFaceColors, public ISemioClockChanged
{
    Q_OBJECT
public:
    explicit TFrameSemioClockColors(QWidget* parent = nullptr);

    [[nodiscard]] TClockBitmap& ClockBitmap() { return FClockBitmap; }
    void SemioClockChanged() override { }

protected:
    [[nodiscard]] QString ColorsText() const override;
    void SetColorsText(const QString& text) override;
    [[nodiscard]] int FaceType() const override;
    void SetFaceType(int type) override;
    [[nodiscard]] bool IsDigital(int type) const override;
    void ResetColors() override;
    void PaintPreview(TBitmap32& bitmap) override;

private:
    TClockBitmap FClockBitmap;
};

class TFrameSemioTimeTimerColors : public TFrameFaceColors, public ISemioTimeTimerChanged
{
    Q_OBJECT
public:
    explicit TFrameSemioTimeTimerColors(QWidget* parent = nullptr);

    [[nodiscard]] TTimeTimerBitmap& TimeTimerBitmap() { return FTimeTimerBitmap; }
    void SemioTimeTimerChanged() override { }

protected:
    [[nodiscard]] QString ColorsText() const override;
    void SetColorsText(const QString& text) override;
    [[nodiscard]] int FaceType() const override;
    void SetFaceType(int type) override;
    [[nodiscard]] bool IsDigital(int type) const override;
    void ResetColors() override;
    void PaintPreview(TBitmap32& bitmap) override;

private:
    TTimeTimerBitmap FTimeTimerBitmap;
};
