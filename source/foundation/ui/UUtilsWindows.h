#pragma once

// Routines that nearly every window calls when it is created, in this order:
//
//     ApplyBiDiMode(*this);      // mirror for right-to-left languages
//     ... set the texts through _() ...
//     FitButtonFonts(*this);     // once the buttons have their sizes
//
// plus DPI scaling of design pixel values, reversing list columns for right-to-left, the files
// of a drop, and TBidiForm, the base class of the main window.

#include <QMainWindow>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>

#include <functional>

class QHeaderView;
class QMimeData;
class QTreeView;
class QWidget;

// When the application runs right to left: gives Form that direction (layouts then mirror
// themselves) and mirrors the position of every child placed by hand, at every level
// (x becomes parent width - x - width). Otherwise nothing happens.
void ApplyBiDiMode(QWidget& form);

// For every push button and tool button under Form: lowers the button's font one point at a
// time until its caption, measured as it stands (accelerator '&' included), is narrower than
// the button and lower than it (tool buttons add 6 pixels to the width and 4 to the height
// before comparing). A caption that fits keeps its size; fonts are never enlarged and never
// made smaller than FitButtonFontsMinimumSize points.
void FitButtonFonts(QWidget& form);
inline constexpr int FitButtonFontsMinimumSize = 5;

// Where a window of size placed at pos stays inside area: moved left and up as far as needed,
// never above or left of the area's top-left corner.
[[nodiscard]] QPoint PlaceInside(const QRect& area, QPoint pos, QSize size);
// Where a window goes in area when the window manager's frame adds decoration (title bar,
// borders) around its client area: the client rectangle, no larger than area less the
// decoration, placed as near to client as it can be with the whole frame inside area.
[[nodiscard]] QRect FramedInside(
    const QRect& area, const QRect& client, const QMargins& decoration);
// The frame the window manager put around a window: none before it framed the window.
[[nodiscard]] QMargins WindowDecoration(const QWidget& window);
// The window no larger than the available area of its screen and moved inside it, its frame
// included (call it before showing, once the size is known). expectedDecoration: the frame the
// window will get, taken while it has none yet (see WindowDecoration).
void KeepInsideScreen(QWidget& window, const QMargins& expectedDecoration = {});

// When the application runs right to left, reverses the visual order of the columns.
void ReverseListViewColumns(QHeaderView& header);
void ReverseListViewColumns(QTreeView& listView);

// A design value at 96 DPI on the current screen: MulDiv(value, dpi, 96), halves away from
// zero. ScaleFromDpi goes back. The overloads with Dpi are for a given screen resolution.
[[nodiscard]] int ScaleToDpi(int value);
[[nodiscard]] int ScaleFromDpi(int value);
[[nodiscard]] int ScaleToDpi(int value, int dpi);
[[nodiscard]] int ScaleFromDpi(int value, int dpi);
// The logical DPI of the primary screen (96 when there is none).
[[nodiscard]] int ScreenPixelsPerInch();

// The local files of a drop, in the drop's order; entries that are not local files are left out.
[[nodiscard]] QStringList GetDroppedFiles(const QMimeData& data);

// Window position and size memory. A form that remembers its place calls
// CreateWdwState(*this, section) when it is created; what is done with it (restoring now,
// storing when the form closes, e.g. in the database) is installed once at start-up with
// SetWindowStateFactory. Without a factory nothing is remembered.
using TWindowStateFactory = std::function<void(QWidget& form, const QString& section)>;
void SetWindowStateFactory(TWindowStateFactory factory);
void CreateWdwState(QWidget& form, const QString& section);

// The base class of the main window. It adds nothing of its own; forms derive from it so that
// window-creation behaviour common to them has one place.
class TBidiForm : public QMainWindow
{
public:
    using QMainWindow::QMainWindow;
};
