#include "source/foundation/ui/UMdiWindows.h"

#include <QMdiArea>
#include <QMdiSubWindow>

void BringWindowToFront(QWidget& window)
{
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window.parentWidget())) {
        if (frame->isMinimized())
            frame->showNormal();
        if (QMdiArea* area = frame->mdiArea())
            area->setActiveSubWindow(frame);
    } else {
        window.raise();
    }
    window.activateWindow();
}
