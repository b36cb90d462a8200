#pragma once

// What the creator's add actions make: the class each action creates, its geometry in the
// rectangle the user dragged (or at the point the user clicked), the default look new objects
// take, the flow that places objects added at a point like text in lines, and the fit rule that
// sizes pictures and semio objects to the workspace.

#include "platform/graphics/Bitmap32.h"
#include "platform/graphics/Color32.h"

#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>

#include <optional>

class TDrawObjLayerBase;
class TLayerCollection;
class TSemioCreatorDefaultValues;

enum class TAddAction : int
{
    Rect,
    Diamond,
    Ellipse,
    Arc,
    Polygon,
    Star,
    Arrow,
    SimpleArrow,
    WideBezier,
    AddWideBezier,
    Point,
    PlainText,
    Icon,
    Graphic,
    Clipart,
    Title,
    Copyright,
    Line,
    Bezier,
    CurlyBrace,
    Count
};

inline constexpr int AddActionCount = int(TAddAction::Count);

struct TAddActionInfo
{
    // The action's control name ("actAddRect").
    const char* Name;
    // Its caption, untranslated ("Rectangle").
    const char* Caption;
};
[[nodiscard]] const TAddActionInfo& AddActionInfo(TAddAction action);

// The actions of the toolbar's first row and of the "New Object" menu, in their order (the
// lines last, after a gap); "Add Wide Bezier " is in neither.
[[nodiscard]] const TAddAction* ToolbarAddActions(int& count);
// Actions before this index stand left of the gap.
inline constexpr int ToolbarAddActionsBeforeGap = 16;

// What one add action makes.
struct TAddObjectRequest
{
    TAddAction Action = TAddAction::Rect;
    // The corners of the target: First where the press was (a line starts there), Second where
    // the release was; equal for an object placed at a point.
    QPointF First;
    QPointF Second;
    int Angle = 0;
    // The font name of text, title and copyright objects (the window's font).
    QString FontName;
    // The picture of Graphic and Clipart; without one those actions make nothing.
    std::optional<TBitmap32> Picture;
    bool ProportionalSizing = true;
};

// Creates the object of the request on top of the collection, or nothing (nullptr) for an
// action without its picture. The object is not yet given the default look.
TDrawObjLayerBase* CreateObjectOfAction(TLayerCollection& layers, const TAddObjectRequest& request);

// The default look of a new object: border and fill (not for lines and plain text boxes), the
// font; a wide Bezier's fill width 25 and a point's black border.
void ApplyDefaultLook(
    TDrawObjLayerBase& object, TAddAction action, const TSemioCreatorDefaultValues& defaults);

// The fill colour new shapes take when the default values hold none.
inline constexpr TColor32 DefaultNewObjectFill = TColor32 { 0xFF30FF88u };

// Places objects added at a point one after another, in lines across the workspace, one grid
// step apart.
class TFlowPlacement
{
public:
    // Back to the top left (one grid step in).
    void Reset(double gridSize);
    // Moves the object to the next place and advances.
    void Place(TDrawObjLayerBase& object, QSize workspace, double gridSize);
    // The flow continues at this point (after an object was clicked or a target given).
    void SetNext(QPoint next) { FNext = next; }
    [[nodiscard]] QPoint Next() const { return FNext; }
    [[nodiscard]] QPoint MaxSize() const { return FMaxSize; }

private:
    QPoint FNext { 25, 25 };
    QPoint FMaxSize { 25, 25 };
};

// The scale that fits a picture of pictureSize: into width x height when both are set (never
// larger than the workspace's smaller side), else at natural size unless larger than half that
// side. Zero for a picture without size.
[[nodiscard]] double GetFitScale(QSize pictureSize, int width, int height, QSize workspace);
