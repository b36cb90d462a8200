#pragma once

#include <QList>
#include <QRect>
#include <QSize>

class QWidget;

// Brings a document window to the front: inside the main window's work area its frame is
// restored when minimised and made the active one; a window of its own is raised. The window
// then gets the keyboard.
void BringWindowToFront(QWidget& window);

// The places of windows tiled in an area of the given size, one for each minimum size, in that
// order. Qt::Horizontal puts them side by side, Qt::Vertical one above the other, each taking an
// equal share of the area edge to edge. No window gets less than the largest minimum: when they
// do not fit side by side (one above the other), fewer share a row (column) and the rest go
// into further rows (columns), which take an equal share of the other direction, or their
// minimum where that is more (the area then scrolls to them).
[[nodiscard]] QList<QRect> TiledPlaces(
    const QSize& area, const QList<QSize>& minimums, Qt::Orientation stacking);
