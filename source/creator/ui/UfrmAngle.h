#pragma once

// The small "Change" pop-ups of the creator: a track bar for an object's angle (TfrmAngle) or a
// picture's scale (TfrmZoom, UfrmZoom.h). Every new position is reported through OnChangeEvent,
// a burst of changes once with the last position (the report waits for the event loop). OK,
// Enter and Escape keep the new value; Cancel and the close box give the start value back
// through the callback.

#include <QDialog>

#include <functional>

class QLabel;
class QSlider;

using TGetValueProc = std::function<void(int value)>;

// What tells the two pop-ups apart.
struct TChangeDesign
{
    int Minimum;
    int Maximum;
    int ResetValue;
    int Step;
    const char* LabelFormat; // translated, filled with the position ("%d")
};

class TfrmChangeValue : public QDialog
{
    Q_OBJECT
public:
    TfrmChangeValue(QWidget* owner, const TChangeDesign& design);

    // The track bar's position (clamped to its range); the start value Cancel returns to.
    void SetStartPosition(int value);
    [[nodiscard]] int Position() const;
    [[nodiscard]] int StartPosition() const noexcept { return FStartPosition; }
    [[nodiscard]] QString LabelText() const;

    TGetValueProc OnChangeEvent;

    // Where a pop-up of size opened at pos sits: not left of the owner, not below its bottom.
    [[nodiscard]] static QPoint Placement(const QRect& owner, QPoint pos, QSize size);

    void reject() override;

    // Runs a pop-up: placement, modal show, the start value back when not OK.
    static bool Run(TfrmChangeValue& dialog, QWidget* owner, QPoint screenPos, int start,
        const TGetValueProc& onChange);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void PositionChanged();
    void Report();

    TChangeDesign FDesign;
    QSlider* FTrackBar = nullptr;
    QLabel* FLabel = nullptr;
    int FStartPosition = 0;
    bool FMessagePending = false;
};

class TfrmAngle final : public TfrmChangeValue
{
    Q_OBJECT
public:
    explicit TfrmAngle(QWidget* owner);
};

// Turns the owner's object: the pop-up at screenPos on startAngle (-180..180); true on OK.
bool ExecuteAngle(QWidget* owner, QPoint screenPos, int startAngle, const TGetValueProc& onChange);
