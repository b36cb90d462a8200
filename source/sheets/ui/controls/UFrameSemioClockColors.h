#pragma once

// The colour frames of clock and countdown-timer items: the face type, one colour box per
// colour of the face (only those the chosen face uses are shown) and a preview of the item as
// it will print, painted by the item's renderer. The item dialogs and the editor's colour
// settings dialogs show them.
//
// The frame holds its own colour set; AsString reads it in the colour sets' one-line text
// form and SetAsString shows such a text. Handed an item's texts (SetSemioTexts), the frame
// builds them back with its time or minutes and its colours (GetSemioTexts), and the owning
// dialog adds its own values through OnCreateSemioTexts. In the item dialogs the mouse on the
// preview sets the time or the minutes (SetHandleMouseActions). Every change of the renderer
// (time, minutes, face type, colours) repaints the preview when the program is next idle and
// is passed on to the window the frame sits in when that window listens to the same kind of
// change (ISemioClockChanged, ISemioTimeTimerChanged).

#include "platform/graphics/Bitmap32.h"
#include "source/drawing/UClockBitmap.h"
#include "source/drawing/UTimeTimerBitmap.h"

#include <QEvent>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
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

    // The item's extra info and extended extra info, kept for GetSemioTexts.
    void SetSemioTexts(const QString& extraInfo, const QString& extraInfoEx);
    // The kept texts with the time or minutes and the colour set written, then whatever
    // OnCreateSemioTexts adds; the result is kept.
    void GetSemioTexts(QString& extraInfo, QString& extraInfoEx);
    std::function<void(QString& extraInfo, QString& extraInfoEx)> OnCreateSemioTexts;

    // Whether the mouse on the preview sets the time or minutes (off until switched on).
    void SetHandleMouseActions(bool value) { FHandleMouseActions = value; }
    [[nodiscard]] bool HandleMouseActions() const { return FHandleMouseActions; }
    // Offers "Transparent" (no colour) as the first entry of the background box.
    void SetShowBackgroundColorNone(bool value);

    // Something the preview shows changed: it is repainted when the program is next idle.
    void InvalidatePreview() { RefreshPreview(); }
    // The preview as it stands (a pending repaint is made first).
    [[nodiscard]] const TBitmap32& Preview();
    [[nodiscard]] QLabel* PreviewLabel() const { return imgPreview; }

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
    // The item's value (time, minutes) and the colour set into its texts.
    virtual void WriteValue(QString& extraInfo, QString& extraInfoEx) = 0;
    // The item as its renderer draws it from the texts, and its item number.
    [[nodiscard]] virtual std::unique_ptr<TBitmap32> RenderItem(
        const QString& extraInfo, const QString& extraInfoEx) const = 0;
    [[nodiscard]] virtual int ItemNr() const = 0;
    // The renderer's mouse handlers, in drawing units.
    virtual void PreviewMouse(
        QEvent::Type type, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y)
        = 0;
    // The owner, when it listens to this kind of change, hears of it.
    virtual void NotifyOwner() = 0;

    // A change of the renderer: the preview is repainted when the program is idle, and the
    // owner hears of it.
    void RendererChanged();
    [[nodiscard]] bool Built() const { return FBuilt; }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowColors();
    void TakeBoxes();
    void FaceTypeChosen(int type);
    void ColorChosen(int field, int row);
    void RefreshPreview();
    void PaintPreview();
    [[nodiscard]] bool IsTransparentRow(std::size_t field, int row) const;
    [[nodiscard]] bool IsCustomRow(std::size_t field, int row) const;

    std::vector<TField> FFields;
    std::vector<QComboBox*> FBoxes;
    std::vector<QLabel*> FLabels;
    std::vector<int> FLastRows;
    QButtonGroup* FTypes = nullptr;
    QLabel* imgPreview = nullptr;
    TBitmap32 FPreview;
    QTimer FPreviewTimer;
    bool FPreviewPending = true;
    bool FBuilt = false;
    bool FHandleMouseActions = false;
    bool FShowBackgroundColorNone = false;
    QString FSemioText;
    QString FSemioTextEx;
};

class TFrameSemioClockColors : public TFrameFaceColors, public ISemioClockChanged
{
    Q_OBJECT
public:
    explicit TFrameSemioClockColors(QWidget* parent = nullptr);

    [[nodiscard]] TClockBitmap& ClockBitmap() { return FClockBitmap; }
    [[nodiscard]] TDateTime CurrentTime() const { return FClockBitmap.CurrentTime(); }
    void SetCurrentTime(TDateTime value) { FClockBitmap.SetCurrentTime(value); }
    void SemioClockChanged() override { RendererChanged(); }

protected:
    [[nodiscard]] QString ColorsText() const override;
    void SetColorsText(const QString& text) override;
    [[nodiscard]] int FaceType() const override;
    void SetFaceType(int type) override;
    [[nodiscard]] bool IsDigital(int type) const override;
    void ResetColors() override;
    void WriteValue(QString& extraInfo, QString& extraInfoEx) override;
    [[nodiscard]] std::unique_ptr<TBitmap32> RenderItem(
        const QString& extraInfo, const QString& extraInfoEx) const override;
    [[nodiscard]] int ItemNr() const override;
    void PreviewMouse(QEvent::Type type, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
        int x, int y) override;
    void NotifyOwner() override;

private:
    TClockBitmap FClockBitmap;
};

class TFrameSemioTimeTimerColors : public TFrameFaceColors, public ISemioTimeTimerChanged
{
    Q_OBJECT
public:
    explicit TFrameSemioTimeTimerColors(QWidget* parent = nullptr);

    [[nodiscard]] TTimeTimerBitmap& TimeTimerBitmap() { return FTimeTimerBitmap; }
    [[nodiscard]] int Minutes() const { return FTimeTimerBitmap.Minutes(); }
    void SetMinutes(int value) { FTimeTimerBitmap.SetMinutes(value); }
    [[nodiscard]] int TimeTimerType() const { return FaceType(); }
    void SemioTimeTimerChanged() override { RendererChanged(); }

protected:
    [[nodiscard]] QString ColorsText() const override;
    void SetColorsText(const QString& text) override;
    [[nodiscard]] int FaceType() const override;
    void SetFaceType(int type) override;
    [[nodiscard]] bool IsDigital(int type) const override;
    void ResetColors() override;
    void WriteValue(QString& extraInfo, QString& extraInfoEx) override;
    [[nodiscard]] std::unique_ptr<TBitmap32> RenderItem(
        const QString& extraInfo, const QString& extraInfoEx) const override;
    [[nodiscard]] int ItemNr() const override;
    void PreviewMouse(QEvent::Type type, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
        int x, int y) override;
    void NotifyOwner() override;

private:
    TTimeTimerBitmap FTimeTimerBitmap;
};
