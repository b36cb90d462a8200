#include "source/app/ui/UScreenAreaSelector.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// The rectangle with both corners included, whichever way it was dragged (QRect's own
// normalisation drops a row and a column when the corners come in reverse).
QRect CornerRect(const QPoint& from, const QPoint& to)
{
    return QRect(QPoint(std::min(from.x(), to.x()), std::min(from.y(), to.y())),
        QPoint(std::max(from.x(), to.x()), std::max(from.y(), to.y())));
}

} // namespace

QRect ScreenSelectionToPixels(
    const QPoint& from, const QPoint& to, const QSize& pictureSize, qreal devicePixelRatio)
{
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const QRect units = CornerRect(from, to);
    // Each unit covers ratio pixels: the first pixel of the left unit up to the last pixel
    // of the right unit.
    const int left = int(std::floor(units.left() * ratio));
    const int top = int(std::floor(units.top() * ratio));
    const int right = int(std::ceil((units.right() + 1) * ratio)) - 1;
    const int bottom = int(std::ceil((units.bottom() + 1) * ratio)) - 1;
    return QRect(QPoint(left, top), QPoint(right, bottom))
        .intersected(QRect(QPoint(), pictureSize));
}

QImage CropScreenPicture(const QImage& picture, const QPoint& from, const QPoint& to)
{
    const QRect pixels
        = ScreenSelectionToPixels(from, to, picture.size(), picture.devicePixelRatio());
    if (pixels.isEmpty())
        return {};
    QImage part = picture.copy(pixels);
    // The clipboard takes the pixels as they are.
    part.setDevicePixelRatio(1.0);
    return part;
}

TScreenAreaSelector::TScreenAreaSelector(const QPixmap& screen, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool)
    , FScreen(screen)
{
    setObjectName(QStringLiteral("frmScreenAreaSelector"));
    setCursor(Qt::CrossCursor);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    resize(FScreen.deviceIndependentSize().toSize());
}

QRect TScreenAreaSelector::Selection() const
{
    if (!FDragging && !FDone)
        return {};
    return CornerRect(FFrom, FTo);
}

void TScreenAreaSelector::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, FScreen);
    // Everything outside the selection is dimmed, so the chosen part stands out.
    QPainterPath shade;
    shade.addRect(rect());
    const QRect selection = Selection();
    if (!selection.isEmpty()) {
        QPainterPath hole;
        hole.addRect(selection);
        shade = shade.subtracted(hole);
    }
    painter.fillPath(shade, QColor(0, 0, 0, 96));
    if (!selection.isEmpty()) {
        painter.setPen(QPen(Qt::red, 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(selection.adjusted(0, 0, -1, -1));
    }
}

void TScreenAreaSelector::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        Cancel();
        return;
    }
    FFrom = FTo = event->position().toPoint();
    FDragging = true;
    update();
}

void TScreenAreaSelector::mouseMoveEvent(QMouseEvent* event)
{
    if (!FDragging)
        return;
    FTo = event->position().toPoint();
    update();
}

void TScreenAreaSelector::mouseReleaseEvent(QMouseEvent* event)
{
    if (!FDragging || event->button() != Qt::LeftButton)
        return;
    FTo = event->position().toPoint();
    FDragging = false;
    // A click without a drag selects nothing.
    if (FFrom == FTo) {
        Cancel();
        return;
    }
    FDone = true;
    const QImage part = CropScreenPicture(FScreen.toImage(), FFrom, FTo);
    if (part.isNull()) {
        Cancel();
        return;
    }
    if (OnSelected)
        OnSelected(part);
    close();
}

void TScreenAreaSelector::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        Cancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TScreenAreaSelector::Cancel()
{
    FDragging = false;
    FDone = true;
    if (OnCancelled)
        OnCancelled();
    close();
}
