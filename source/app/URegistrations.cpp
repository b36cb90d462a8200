/*
 * Runs the program's registrations in a fixed order and keeps what they return. Run() passes each
 * part through Step(), which notes the names of the parts carried out; message ids and clipboard
 * formats land in one struct that is read later. ProgramInitialisation() holds the shared object,
 * so a second Run() on it changes nothing.
 */
#include "source/app/URegistrations.h"

#include "platform/shell/WindowMessages.h"

namespace {

QEvent::Type Message(const char* name)
{
    return RegisterWindowMessage(QString::fromLatin1(name));
}

} // namespace

void TUnitInitialisation::Step(const char* name, const std::function<void()>& action)
{
    if (!action)
        return;
    // The name is noted after the action, so a step that throws is not listed as done.
    action();
    FSteps.append(QString::fromLatin1(name));
}

bool TUnitInitialisation::Run(const TRegistrationHooks& hooks)
{
    // Counted before the first step, so a run broken off by an exception is not started again, and
    // Done() is true from here on.
    if (FRunCount++ > 0)
        return false;
    TRegisteredMessages& m = FMessages;
    // The order of the units that own these registrations; later steps rely on earlier ones
    // (the drawing-object classes are read back by name, the icon fonts enter in their order).
    Step("clipboard formats", [&] {
        m.SemioClipboardFormat
            = RegisterClipboardFormat(QString::fromLatin1(SemioClipboardFormatName));
        m.HtmlClipboardFormat
            = RegisterClipboardFormat(QString::fromLatin1(HtmlClipboardFormatName));
    });
    Step("icon fonts", hooks.RegisterIconFonts);
    Step("font substitutions", hooks.InstallFontSubstitutions);
    Step("semio list messages", [&] { m.RefreshSemios = Message(WM_REFRESHSEMIOS_Name); });
    Step("creator messages", [&] {
        m.SelectControlLayer = Message(WM_OX_SELECTCONTROL_LAYER_Name);
        m.PerformInsert = Message(WM_OX_PERFORM_INSERT_Name);
        m.PerformInitialLayout = Message(WM_OX_PERFORM_INITIALLAYOUT_Name);
    });
    Step("online messages", [&] { m.NimbaraUpdated = Message(WM_NIMBARAUPDATED_Name); });
    Step("formula evaluator", hooks.CreateFormulaEvaluator);
    Step("drop-down messages", [&] { m.DropDownCloseUp = Message(WM_HTDROPDOWN_CLOSEUP_Name); });
    Step("semio drawing objects", hooks.RegisterDrawObjectsSemioClasses);
    Step("further drawing objects", hooks.RegisterDrawObjects3Classes);
    Step("drawing objects", hooks.RegisterDrawObjClasses);
    Step("restore message", [&] { m.EnsureRestored = Message(WM_ENSURERESTORED_Name); });
    return true;
}

TUnitInitialisation& ProgramInitialisation()
{
    static TUnitInitialisation initialisation;
    return initialisation;
}
