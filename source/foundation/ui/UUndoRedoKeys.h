#pragma once

// Ctrl+Z and Ctrl+R of an editor window: while the focus is anywhere inside the window they
// step the window's own history, ahead of any other action with the same keys (the main
// window's Undo and Redo, an editor's own menu entries), so that one key press is always one
// step. A control inside the window that takes the keys for itself (a line edit's own undo)
// keeps them. The keys step only what can be stepped; otherwise they do nothing.

#include <QKeySequence>
#include <QObject>

class IUndoRedo;
class QWidget;

class TUndoRedoKeys : public QObject
{
    Q_OBJECT
public:
    // Owned by the window; history must live as long as the window.
    TUndoRedoKeys(QWidget& window, IUndoRedo& history);

    [[nodiscard]] static QKeySequence UndoKeys() { return QKeySequence(Qt::CTRL | Qt::Key_Z); }
    [[nodiscard]] static QKeySequence RedoKeys() { return QKeySequence(Qt::CTRL | Qt::Key_R); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    IUndoRedo& FHistory;
};

// Installs the keys on the window (once; later calls change nothing).
void InstallUndoRedoKeys(QWidget& window, IUndoRedo& history);
