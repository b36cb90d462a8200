#pragma once

// What the program registers once, before the start-up does anything else: the window
// messages the windows post to each other, the clipboard formats, the icon fonts, the font
// substitutions, the layout-template formula evaluator and the drawing-object classes.
//
// The steps run in one fixed order, at most once per TUnitInitialisation. Fonts, the formula
// evaluator and the drawing-object classes belong to other parts of the program: they come
// in as hooks, and an empty hook is skipped (its part is not in the program yet).

#include <QEvent>
#include <QStringList>

#include <functional>

// Names of the registered window messages.
inline constexpr const char* WM_REFRESHSEMIOS_Name = "WM_REFRESHSEMIOS";
inline constexpr const char* WM_OX_SELECTCONTROL_LAYER_Name = "WM_OX_SELECTCONTROL_LAYER";
inline constexpr const char* WM_OX_PERFORM_INSERT_Name = "WM_OX_PERFORM_INSERT";
inline constexpr const char* WM_OX_PERFORM_INITIALLAYOUT_Name = "WM_OX_PERFORM_INITIALLAYOUT";
inline constexpr const char* WM_NIMBARAUPDATED_Name = "WM_NIMBARAUPDATED";
inline constexpr const char* WM_HTDROPDOWN_CLOSEUP_Name = "WM_HTDROPDOWN_CLOSEUP";
inline constexpr const char* WM_ENSURERESTORED_Name = "WM_ENSURERESTORED";
// Registered by the start-up's checks, not here: the message that brings the main window up.
inline constexpr const char* ActivationMessageName = "{409D940A-DDBD-4F82-A0B7-64CCF51C8659}";

// Clipboard formats of semios dragged or copied between windows, and of HTML.
inline constexpr const char* SemioClipboardFormatName = "Ordanix_Semio";
inline constexpr const char* HtmlClipboardFormatName = "text/html";

struct TRegistrationHooks
{
    // Enters the icon-font classes into the icon-font registry, in their fixed order.
    std::function<void()> RegisterIconFonts;
    // Maps the fonts documents name but this system lacks to installed look-alikes.
    std::function<void()> InstallFontSubstitutions;
    // Creates the formula evaluator shared by all layout-template formulas.
    std::function<void()> CreateFormulaEvaluator;
    // The three drawing-object class groups, entered before any drawing object is read back.
    std::function<void()> RegisterDrawObjectsSemioClasses;
    std::function<void()> RegisterDrawObjects3Classes;
    std::function<void()> RegisterDrawObjClasses;
};

struct TRegisteredMessages
{
    QEvent::Type RefreshSemios = QEvent::None;
    QEvent::Type SelectControlLayer = QEvent::None;
    QEvent::Type PerformInsert = QEvent::None;
    QEvent::Type PerformInitialLayout = QEvent::None;
    QEvent::Type NimbaraUpdated = QEvent::None;
    QEvent::Type DropDownCloseUp = QEvent::None;
    QEvent::Type EnsureRestored = QEvent::None;
    int SemioClipboardFormat = 0;
    int HtmlClipboardFormat = 0;
};

class TUnitInitialisation
{
public:
    // Runs every step in order; false (and nothing done) when it ran before.
    bool Run(const TRegistrationHooks& hooks);
    [[nodiscard]] bool Done() const { return FRunCount > 0; }
    [[nodiscard]] const TRegisteredMessages& Messages() const { return FMessages; }
    // The steps carried out, in order (hooks that were empty are not listed).
    [[nodiscard]] const QStringList& StepsDone() const { return FSteps; }

private:
    void Step(const char* name, const std::function<void()>& action);

    int FRunCount = 0;
    TRegisteredMessages FMessages;
    QStringList FSteps;
};

// The program's one initialisation (the start-up's first step).
[[nodiscard]] TUnitInitialisation& ProgramInitialisation();
