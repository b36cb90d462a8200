#include "source/foundation/ui/UMdiWindows.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>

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

namespace {

// Where the index-th of parts shares of total starts and how long it is: equal shares edge to
// edge, or each least long when equal shares would be shorter.
struct TShare
{
    int Start;
    int Length;
};

TShare Share(int total, int parts, int index, int least)
{
    if (least * parts > total)
        return { index * least, least };
    const int start = total * index / parts;
    return { start, total * (index + 1) / parts - start };
}

} // namespace

QList<QRect> TiledPlaces(const QSize& area, const QList<QSize>& minimums, Qt::Orientation stacking)
{
    const int count = int(minimums.size());
    if (count == 0)
        return {};
    QSize least(1, 1);
    for (const QSize& minimum : minimums)
        least = least.expandedTo(minimum);
    // Worked out along the rows of windows side by side; one above the other is the same with
    // the two directions swapped.
    const bool sideBySide = stacking == Qt::Horizontal;
    const auto along
        = [sideBySide](const QSize& size) { return sideBySide ? size.width() : size.height(); };
    const auto across
        = [sideBySide](const QSize& size) { return sideBySide ? size.height() : size.width(); };
    const int perLine = std::clamp(along(area) / along(least), 1, count);
    const int lines = (count + perLine - 1) / perLine;
    QList<QRect> places;
    for (int i = 0; i < count; ++i) {
        const int line = i / perLine;
        const int inLine = std::min(perLine, count - line * perLine);
        const TShare a = Share(along(area), inLine, i % perLine, along(least));
        const TShare b = Share(across(area), lines, line, across(least));
        places.append(sideBySide ? QRect(a.Start, b.Start, a.Length, b.Length)
                                 : QRect(b.Start, a.Start, b.Length, a.Length));
    }
    return places;
}
