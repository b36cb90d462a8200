/*
 * Prepares windows for display: mirrors them for right-to-left, shrinks button fonts, scales pixel
 * values and keeps frames on screen. The mirroring and fitting calls read the current geometry, so
 * sizes must be settled before them. KeepInsideScreen measures the frame through WindowDecoration
 * and leaves the arithmetic to FramedInside and PlaceInside, which touch no widget. The only state
 * kept between calls is the window state factory, which SetWindowStateFactory stores and
 * CreateWdwState runs.
 */
#include "source/foundation/ui/UUtilsWindows.h"

#include "platform/i18n/BiDi.h"
#include "source/foundation/UDelphi.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLayout>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>

#include <algorithm>

namespace {

// Returns a reference so that the setter can assign through it. The local static is built on first
// use and starts empty.
TWindowStateFactory& WindowStateFactory()
{
    static TWindowStateFactory factory;
    return factory;
}

// Children placed by a layout are mirrored by the layout itself; only hand-placed ones move.
void MirrorChildren(QWidget& parent)
{
    const QList<QWidget*> children = parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        // A child that is a window has screen coordinates, so it is skipped together with
        // everything under it.
        if (child->isWindow())
            continue;
        if (parent.layout() == nullptr) {
            const QRect r = child->geometry();
            // In a parent 300 wide, a child at x 10 with width 80 goes to 210. A second pass would
            // move it back to 10, so a form must be mirrored only once.
            child->move(parent.width() - r.x() - r.width(), r.y());
        }
        MirrorChildren(*child);
    }
}

void FitButtonFont(QAbstractButton& button, int extraWidth, int extraHeight)
{
    QFont font = button.font();
    int size = font.pointSize();
    if (size <= 0)
        return; // a pixel-sized font: leave it
    const int startSize = size;
    const QString caption = button.text();
    // Both comparisons are strict: a caption exactly as wide as the button does not fit.
    const auto fits = [&](int pointSize) {
        QFont f = font;
        f.setPointSize(pointSize);
        const QFontMetrics metrics(f);
        return metrics.horizontalAdvance(caption) + extraWidth < button.width()
            && metrics.height() + extraHeight < button.height();
    };
    // Stops at the minimum even if the caption still does not fit; a font that starts at or below
    // it is left alone.
    while (size > FitButtonFontsMinimumSize && !fits(size))
        --size;
    if (size != startSize) {
        font.setPointSize(size);
        button.setFont(font);
    }
}

} // namespace

void ApplyBiDiMode(QWidget& form)
{
    if (!IsApplicationRightToLeft())
        return;
    form.setLayoutDirection(Qt::RightToLeft);
    MirrorChildren(form);
}

void FitButtonFonts(QWidget& form)
{
    for (QPushButton* button : form.findChildren<QPushButton*>())
        FitButtonFont(*button, 0, 0);
    for (QToolButton* button : form.findChildren<QToolButton*>())
        FitButtonFont(*button, 6, 4);
}

// The columns end in descending logical order whatever their order before: 0 1 2 becomes 1 0 2,
// then 2 1 0. Repeating the call changes nothing.
void ReverseListViewColumns(QHeaderView& header)
{
    if (!IsApplicationRightToLeft())
        return;
    // Each column in turn, first to last, moves to the front.
    for (int logical = 0; logical < header.count(); ++logical)
        header.moveSection(header.visualIndex(logical), 0);
}

void ReverseListViewColumns(QTreeView& listView)
{
    ReverseListViewColumns(*listView.header());
}

int ScreenPixelsPerInch()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return 96;
    const int dpi = qRound(screen->logicalDotsPerInch());
    // The result is always positive, so ScaleFromDpi(value) can divide by it.
    return dpi > 0 ? dpi : 96;
}

int ScaleToDpi(int value, int dpi)
{
    return Delphi::MulDiv(value, dpi, 96);
}

int ScaleFromDpi(int value, int dpi)
{
    return Delphi::MulDiv(value, 96, dpi);
}

int ScaleToDpi(int value)
{
    return ScaleToDpi(value, ScreenPixelsPerInch());
}

int ScaleFromDpi(int value)
{
    return ScaleFromDpi(value, ScreenPixelsPerInch());
}

QStringList GetDroppedFiles(const QMimeData& data)
{
    QStringList files;
    for (const QUrl& url : data.urls())
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    return files;
}

void SetWindowStateFactory(TWindowStateFactory factory)
{
    WindowStateFactory() = std::move(factory);
}

void CreateWdwState(QWidget& form, const QString& section)
{
    // An empty std::function tests false; calling it would throw.
    if (const TWindowStateFactory& factory = WindowStateFactory())
        factory(form, section);
}

QPoint PlaceInside(const QRect& area, QPoint pos, QSize size)
{
    // The minimum is taken first so that the top-left corner wins when the size exceeds the area.
    // In an area from 0 to 1000, width 300 at 900 moves to 700; width 1200 gives -200, raised to
    // 0.
    const int x
        = std::max(area.left(), std::min(pos.x(), area.left() + area.width() - size.width()));
    const int y
        = std::max(area.top(), std::min(pos.y(), area.top() + area.height() - size.height()));
    return { x, y };
}

QRect FramedInside(const QRect& area, const QRect& client, const QMargins& decoration)
{
    // Shrinks the client first, so that client plus decoration fits the area. The whole frame is
    // then placed, and adding the corner turns its position back into the client's.
    const QSize size = client.size().boundedTo(area.size().shrunkBy(decoration));
    const QPoint corner(decoration.left(), decoration.top());
    const QPoint frame = PlaceInside(area, client.topLeft() - corner, size.grownBy(decoration));
    return { frame + corner, size };
}

QMargins WindowDecoration(const QWidget& window)
{
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    return { client.left() - frame.left(), client.top() - frame.top(),
        frame.right() - client.right(), frame.bottom() - client.bottom() };
}

void KeepInsideScreen(QWidget& window, const QMargins& expectedDecoration)
{
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The frame's share (title bar, borders) as the window manager reports it; none before the
    // first show, when the expected one stands for it.
    const QMargins own = WindowDecoration(window);
    const QMargins decoration = own.isNull() ? expectedDecoration : own;
    const QRect fitted = FramedInside(screen->availableGeometry(), window.geometry(), decoration);
    if (fitted.size() != window.size())
        window.resize(fitted.size());
    // A top-level window is moved by its frame's corner.
    window.move(fitted.topLeft() - QPoint(decoration.left(), decoration.top()));
}
