#pragma once

// Forms remember where they were and how large they were, per user and per computer, in the
// settings table. A TDBWdwState watches its form: when the form is shown the first time it is
// put at its stored place (centred in the work area the first time ever), and when the form is
// hidden or closed its place is stored; also SaveDelayMs after it was last moved, resized,
// maximised or restored, so that a program that ends without closing its windows (the session
// or the display goes away) still finds them where they were.
//
// Keys: Section + ".Left", ".Top", ".Width", ".Height", ".State", each an integer row of the
// logged-in user on this computer. Section is "State." + the eight hex digits of the hash of
// the section name (of "Window_" + the form's object name when the name is empty), so every
// key fits the 22 characters of a settings name.

#include <QObject>
#include <QRect>
#include <QString>

#include <optional>

class QTimer;
class QWidget;

class TDBWdwState : public QObject
{
    Q_OBJECT

public:
    static constexpr int SaveDelayMs = 500;

    // The stored window state: 0 normal, 1 minimised, 2 maximised.
    enum TWindowState
    {
        wsNormal = 0,
        wsMinimized = 1,
        wsMaximized = 2
    };

    // The form owns the object.
    explicit TDBWdwState(QWidget* form);
    ~TDBWdwState() override;

    [[nodiscard]] const QString& Section() const { return FSection; }
    void SetSection(const QString& name);

    // Restore when shown and save when hidden or closed.
    void SetAutoSaveRestore(bool value) { FAutoSaveRestore = value; }
    // The stored state is not restored (the form never reopens minimised or maximised).
    void SetIgnoreState(bool value) { FIgnoreState = value; }
    // The form is kept inside the work area.
    void SetFitWorkArea(bool value) { FFitWorkArea = value; }
    // The state the form opens in while none is stored (else the state it has when shown).
    void SetFirstState(TWindowState state) { FFirstState = state; }

    // The stored place with the form's present size and state as defaults, the form centred
    // in the work area when nothing is stored.
    void ReadState(int& left, int& top, int& width, int& height, int& state);
    void SaveState(int left, int top, int width, int height, int state);

    // Puts the form at its stored place; stores its present place.
    void Restore();
    void Save();
    // A change of place waits SaveDelayMs to be stored.
    [[nodiscard]] bool SavePending() const;

Q_SIGNALS:
    // The place has held SaveDelayMs since its last change (and was stored then when the form
    // is visible and a user is logged in).
    void PlaceSettled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    [[nodiscard]] QRect WorkArea() const;

    QWidget* FForm;
    QString FSection;
    bool FAutoSaveRestore = false;
    bool FIgnoreState = false;
    bool FFitWorkArea = false;
    bool FRestored = false;
    std::optional<TWindowState> FFirstState;
    QTimer* FSaveTimer;
};

// Whether a window that offers "Stay on top" was left on top, kept like its place: the key
// Section + ".OnTop" of the section of that name, of the logged-in user on this computer.
// Without a logged-in user nothing is read (false) or kept.
[[nodiscard]] bool ReadStaysOnTop(const QString& sectionName);
void SaveStaysOnTop(const QString& sectionName, bool onTop);

// A window state for the form under its own section name, restored and saved automatically,
// ignoring the stored state and keeping the form inside the work area. The form owns it.
TDBWdwState* CreateWdwState(QWidget* form, const QString& sectionName);
// The same with the form's class name as the section name: forms of one class share a place.
TDBWdwState* CreateFormWdwState(QWidget* form);
