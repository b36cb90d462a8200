#pragma once

// Scope guards for process-wide state of the GUI thread. Each Create... returns a shared
// reference; the change is undone when the last copy goes (also by an exception). Guards nest:
// each restores what it found.
//
//     const auto wait = CreateWaitCursor();
//     const auto busy = CreateDisableActions();   // EAbort when another command runs

#include <QChar>

#include <Qt>

#include <memory>

class IScopeGuard
{
public:
    virtual ~IScopeGuard();
};

using TScopeGuardRef = std::shared_ptr<IScopeGuard>;

// Shows the given cursor over the whole application until released (needs a
// QGuiApplication; without one nothing happens).
[[nodiscard]] TScopeGuardRef CreateWaitCursor(Qt::CursorShape cursor = Qt::WaitCursor);

// Sets the process-wide busy flag. When it is already set, raises EAbort (the command does
// not run, no message) and leaves the flag set.
[[nodiscard]] TScopeGuardRef CreateDisableActions();
// Whether a command holds the busy flag.
[[nodiscard]] bool ActionsDisabled();

// Sets Delphi::DecimalSeparator() for the scope.
[[nodiscard]] TScopeGuardRef CreateDecimalSeparator(QChar separator);
