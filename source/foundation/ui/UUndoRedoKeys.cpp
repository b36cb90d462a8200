/*
 * Turns two key combinations into steps of a given history, using an event filter on the window
 * that is also its child. Qt sends a ShortcutOverride before the KeyPress; the filter claims the
 * first and steps on the second, so one press gives one step.
 */
#include "source/foundation/ui/UUndoRedoKeys.h"

#include "source/foundation/UObservers.h"

#include <QKeyEvent>
#include <QWidget>

namespace {

enum class TStep
{
    None,
    Undo,
    Redo
};

TStep StepOf(const QKeyEvent& event)
{
    // The combination includes the modifiers, so Ctrl+Shift+Z is not taken for Ctrl+Z.
    const QKeySequence pressed(event.keyCombination());
    if (pressed == TUndoRedoKeys::UndoKeys())
        return TStep::Undo;
    if (pressed == TUndoRedoKeys::RedoKeys())
        return TStep::Redo;
    return TStep::None;
}

} // namespace

TUndoRedoKeys::TUndoRedoKeys(QWidget& window, IUndoRedo& history)
    : QObject(&window)
    , FHistory(history)
{
    setObjectName(QStringLiteral("UndoRedoKeys"));
    window.installEventFilter(this);
}

bool TUndoRedoKeys::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const TStep step = StepOf(*key);
    if (step == TStep::None)
        return QObject::eventFilter(watched, event);
    // The event reaches the window only when no control inside it took the keys: claiming
    // the override makes the key press come here instead of to any shortcut.
    key->accept();
    if (type == QEvent::KeyPress) {
        if (step == TStep::Undo && FHistory.CanUndo())
            FHistory.Undo();
        else if (step == TStep::Redo && FHistory.CanRedo())
            FHistory.Redo();
    }
    return true;
}

void InstallUndoRedoKeys(QWidget& window, IUndoRedo& history)
{
    // The name given in the constructor marks a window that already has its filter. Only direct
    // children count, so a filter on a nested widget does not block this one. A second call with
    // another history keeps the first.
    if (window.findChild<TUndoRedoKeys*>(
            QStringLiteral("UndoRedoKeys"), Qt::FindDirectChildrenOnly))
        return;
    new TUndoRedoKeys(window, history);
}
