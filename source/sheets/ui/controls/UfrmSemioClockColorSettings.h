#pragma once

// "Clock Color Settings" and "Time Timer Color Settings": the sheet editor sets the colours of
// the sheet's clocks or timers in one go. The dialog shows one colour set (AsString) and the
// choice "Apply to all semios in this sheet", which the caller may allow or not.
//
// EditClockColorSettings is what the editor's clock and timer colour commands open; when the
// user applies the colours to all, they also become the user's default colours of new clocks
// or timers.

#include <QDialog>

class QCheckBox;
class TFrameFaceColors;

class TfrmFaceColorSettings : public QDialog
{
    Q_OBJECT
public:
    [[nodiscard]] QString AsString();
    void SetAsString(const QString& text);
    [[nodiscard]] bool ApplyToAllSemios() const;
    void SetApplyToAllSemios(bool value);
    // Whether the user may change the apply-to-all choice.
    void SetEnableOnlySelection(bool enabled);

protected:
    TfrmFaceColorSettings(QWidget* parent, TFrameFaceColors* frame);

private:
    TFrameFaceColors* FFrame;
    QCheckBox* cbxApplyToAll;
};

class TfrmSemioClockColorSettings : public TfrmFaceColorSettings
{
    Q_OBJECT
public:
    explicit TfrmSemioClockColorSettings(QWidget* parent = nullptr);
};

class TfrmSemioTimeTimerColorSettings : public TfrmFaceColorSettings
{
    Q_OBJECT
public:
    explicit TfrmSemioTimeTimerColorSettings(QWidget* parent = nullptr);
};

// The colours (the text form of a clock or, with timer, a timer colour set) become the user's
// default colours of new clocks or timers, field by field.
void StoreClockColorDefaults(bool timer, const QString& colors);

// Shows the clock (timer false) or timer dialog on the colours; on OK the colours and the
// choice are given back, and applying to all stores them as the user's defaults.
bool EditClockColorSettings(
    QWidget* owner, bool timer, QString& colors, bool& applyToAll, bool applyToAllEnabled);
