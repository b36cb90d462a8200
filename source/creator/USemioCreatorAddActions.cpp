/*
 * Makes layer objects from add requests, gives them their first look and works out where and how
 * large they appear. CreateObjectOfAction picks the class by action, adds it to the collection and
 * sets its geometry; ApplyDefaultLook must run afterwards, since it overwrites some values set at
 * creation. TFlowPlacement carries a cursor from one call to the next, so the result of Place
 * depends on the objects placed before. GetFitScale and the two table lookups keep no state.
 */
#include "source/creator/USemioCreatorAddActions.h"

#include "platform/i18n/Gettext.h"
#include "source/creator/UDrawObjArrowBrace.h"
#include "source/creator/UDrawObjGraphic.h"
#include "source/creator/UDrawObjIcon.h"
#include "source/creator/UDrawObjLines.h"
#include "source/creator/UDrawObjShapes.h"
#include "source/creator/USemioCreatorDefaultValues.h"

#include <algorithm>
#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Indexed by the numeric value of TAddAction, so the rows must stay in the order of the
// enumerators. A missing row would still compile and leave null pointers at the end of the array.
constexpr std::array<TAddActionInfo, AddActionCount> Infos { {
    { "actAddRect", "Rectangle" },
    { "actAddDiamond", "Diamond" },
    { "actAddEllipse", "Ellipse" },
    { "actAddArc", "Arc" },
    { "actAddPolygon", "Polygon" },
    { "actAddStar", "Star" },
    { "actAddArrow", "Arrow" },
    { "actAddSimpleArrow", "Simple Arrow" },
    { "actAddWideBezier", "Wide Bezier" },
    { "actAddWBezier", "Add Wide Bezier " },
    { "actAddPoint", "Point" },
    { "actAddPlainText", "Text" },
    { "actAddIcon", "Icon" },
    { "actAddGraphic", "Graphic" },
    { "actAddClipart", "Clipart" },
    { "actAddTitle", "Title" },
    { "actAddCopyright", "Copyright" },
    { "actAddLine", "Line" },
    { "actAddBezier", "Bezier" },
    { "actAddCurlyBrace", "Curly Brace" },
} };

using A = TAddAction;

constexpr std::array ToolbarOrder { A::Rect, A::Diamond, A::Ellipse, A::Arc, A::Polygon, A::Star,
    A::Arrow, A::SimpleArrow, A::WideBezier, A::Point, A::PlainText, A::Icon, A::Graphic,
    A::Clipart, A::Title, A::Copyright, A::Line, A::Bezier, A::CurlyBrace };

// The four points of a curve from first to second, its handles a third of the way in.
std::array<QPointF, 4> CurvePoints(QPointF p0, QPointF p3)
{
    const QPointF d = p3 - p0;
    // Both handles use the same rounded offset, which keeps the curve symmetric: from (0, 0) to
    // (100, 50) the offset is (33, 17), so the handles lie at (33, 17) and (67, 33).
    const QPointF p1 = p0 + QPointF(std::round(d.x() / 3), std::round(d.y() / 3));
    const QPointF p2 = p3 + QPointF(std::round(-d.x() / 3), std::round(-d.y() / 3));
    return { p0, p1, p2, p3 };
}

// Wide Beziers and the curly brace do not count as lines here, so ApplyDefaultLook gives them the
// default border and fill.
bool IsLine(TAddAction action)
{
    return action == A::Line || action == A::Bezier;
}

} // namespace

const TAddActionInfo& AddActionInfo(TAddAction action)
{
    // at() checks the range: TAddAction::Count or a value cast from a bad integer throws
    // std::out_of_range instead of reading past the table.
    return Infos.at(std::size_t(action));
}

const TAddAction* ToolbarAddActions(int& count)
{
    count = int(ToolbarOrder.size());
    return ToolbarOrder.data();
}

TDrawObjLayerBase* CreateObjectOfAction(TLayerCollection& layers, const TAddObjectRequest& r)
{
    // A drag up or to the left gives a negative size; normalized() swaps the corners so that the
    // shapes get a positive one. Line and the curves use First and Second directly and so keep the
    // direction of the drag.
    const QRectF rect = QRectF(r.First, r.Second).normalized();
    const QRectF directed(r.First, r.Second);
    switch (r.Action) {
    case A::Line: {
        auto& line = layers.Add<TDrawObjLine>();
        const std::array<QPointF, 2> points { r.First, r.Second };
        line.Position(points);
        return &line;
    }
    case A::Bezier: {
        auto& curve = layers.Add<TDrawObjBezier>();
        const auto points = CurvePoints(r.First, r.Second);
        curve.Position(points);
        return &curve;
    }
    case A::WideBezier:
    case A::AddWideBezier: {
        auto& band = layers.Add<TDrawObjWideBezier>();
        const auto points = CurvePoints(r.First, r.Second);
        band.Position(points);
        // Holds only until ApplyDefaultLook runs, which sets 25 for a wide Bezier.
        band.SetFillWidth(26);
        return &band;
    }
    case A::Rect: {
        auto& o = layers.Add<TDrawObjRectangle>();
        o.Position(rect, r.Angle);
        return &o;
    }
    case A::Ellipse: {
        auto& o = layers.Add<TDrawObjEllipse>();
        o.Position(rect, r.Angle);
        return &o;
    }
    case A::Diamond: {
        auto& o = layers.Add<TDrawObjDiamond>();
        o.Position(rect, r.Angle);
        return &o;
    }
    case A::Arc: {
        auto& o = layers.Add<TDrawObjArc>();
        o.Position(rect, r.Angle);
        return &o;
    }
    case A::Arrow: {
        auto& o = layers.Add<TDrawObjArrow>();
        o.Position(rect, r.Angle);
        return &o;
    }
    case A::SimpleArrow: {
        auto& o = layers.Add<TDrawObjSimpleArrow>();
        o.Position(rect, r.Angle);
        return &o;
    }
    case A::CurlyBrace: {
        auto& o = layers.Add<TDrawObjCurlyBrace>();
        o.Position(rect, r.Angle);
        return &o;
    }
    case A::Star: {
        auto& o = layers.Add<TDrawObjStar>();
        // Integer halves of the size, from the first corner of the rectangle.
        const int w = int(rect.width());
        const int h = int(rect.height());
        const QPointF centre = rect.topLeft() + QPointF(w / 2, h / 2);
        // Unlike the centre, the radius keeps its fraction. A rectangle of 101 by 50 puts the
        // centre (50, 25) from the corner and gives outer = min(50.5, 25) = 25, with 25 / 4 = 6.25
        // passed before it.
        const double outer = std::min(rect.width() / 2, rect.height() / 2);
        o.Position(centre, outer / 4, outer, 7, 0);
        return &o;
    }
    case A::Polygon: {
        auto& o = layers.Add<TDrawObjPolygon>();
        o.Position(rect, 5);
        return &o;
    }
    case A::Point: {
        auto& o = layers.Add<TDrawObjPoint>();
        // After a plain click both corners are equal, so the centre is the clicked point itself.
        o.Position(rect.center());
        return &o;
    }
    case A::PlainText: {
        auto& o = layers.Add<TDrawObjTextEx>();
        o.Font().SetName(r.FontName);
        o.SetStretch(false);
        o.Position(rect, r.Angle);
        o.SetText(_("New Text"));
        return &o;
    }
    case A::Title:
    case A::Copyright: {
        // Both branches are cast to the shared base because the conditional operator needs one
        // common type, and neither class converts to the other.
        TDrawObjIcon& o = r.Action == A::Title
            ? static_cast<TDrawObjIcon&>(layers.Add<TDrawObjTextTitle>())
            : static_cast<TDrawObjIcon&>(layers.Add<TDrawObjTextCopyright>());
        o.Font().SetName(r.FontName);
        o.SetStretch(false);
        o.Position(rect, r.Angle);
        return &o;
    }
    case A::Icon: {
        auto& o = layers.Add<TDrawObjIcon>();
        o.SetText(u"fa-bicycle"_s);
        o.SetStretch(false);
        // The icon gets the rectangle with its signs: a press at (50, 40) and a release at (10,
        // 10) pass a width of -40 and a height of -30.
        o.Position(directed.width() == 0 && directed.height() == 0 ? rect : directed, r.Angle);
        return &o;
    }
    case A::Graphic:
    case A::Clipart: {
        // Tested before Add, so a refused request leaves the collection unchanged.
        if (!r.Picture || r.Picture->Empty())
            return nullptr;
        auto& o = layers.Add<TDrawObjGraphic>();
        o.SetProportionalSizing(r.ProportionalSizing);
        o.Position(rect, r.Angle);
        // The request is const and its picture cannot be moved out, so a local bitmap is filled
        // from it and that one is moved into the object.
        TBitmap32 picture;
        picture.Assign(*r.Picture);
        o.SetPicture(std::move(picture));
        // Placed again with its picture: a proportional picture keeps its own shape in the box.
        o.FitPicture(rect, r.Angle);
        // The one difference between the two actions: Clipart is made transparent, Graphic is not.
        o.SetTransparent(r.Action == A::Clipart);
        return &o;
    }
    case A::Count:
        break;
    }
    return nullptr;
}

void ApplyDefaultLook(
    TDrawObjLayerBase& object, TAddAction action, const TSemioCreatorDefaultValues& defaults)
{
    // Lines and anything derived from TDrawObjText skip this whole block and keep the border and
    // fill they were created with; the font below is set for them as well.
    if (!IsLine(action) && !dynamic_cast<TDrawObjText*>(&object)) {
        object.SetBorderWidth(defaults.BorderWidth());
        object.SetBorderColor(defaults.BorderColor());
        object.SetBorderStyle(defaults.BorderStyle());
        if (defaults.FillColors().empty())
            object.SetFillColors(TArrayOfColor32 { DefaultNewObjectFill });
        else
            object.SetFillColors(defaults.FillColors());
        object.SetFillStyle(defaults.FillStyle());
    }
    object.Font().Assign(defaults.TextFont());
    if (auto* band = dynamic_cast<TDrawObjWideBezier*>(&object))
        band->SetFillWidth(25);
    // Has to come after the general block, which would otherwise put the default border colour
    // back on the point.
    if (dynamic_cast<TDrawObjPoint*>(&object))
        object.SetBorderColor(clBlack32);
}

void TFlowPlacement::Reset(double gridSize)
{
    const int g = int(std::lround(gridSize));
    FNext = QPoint(g, g);
    FMaxSize = QPoint(g, g);
}

// FNext is the top left corner for the next object, and the height in FMaxSize is the tallest
// object of the current line plus one grid step. With grid 25, a workspace 300 wide and objects of
// 100 by 50, the first two land at (25, 25) and (150, 25). The third would need 275 + 100 = 375,
// so it wraps to (25, 100).
void TFlowPlacement::Place(TDrawObjLayerBase& object, QSize workspace, double gridSize)
{
    const int g = int(std::lround(gridSize));
    const QRectF location = object.Location();
    const int w = int(std::lround(g + location.width()));
    const int h = int(std::lround(g + location.height()));
    FMaxSize.setX(w);
    if (FMaxSize.y() < h)
        FMaxSize.setY(h);
    if (workspace.width() < location.width() + FNext.x()) {
        FNext = QPoint(g, FNext.y() + FMaxSize.y());
        FMaxSize = QPoint(w, h);
    }
    // Only the top edge is tested. Once a line would start below the workspace, the flow begins
    // again at the top left, over objects placed earlier.
    if (workspace.height() < FNext.y()) {
        FNext = QPoint(g, g);
        FMaxSize = QPoint(w, h);
    }
    object.SetLeft(FNext.x());
    object.SetTop(FNext.y());
    FNext.setX(FNext.x() + FMaxSize.x());
}

double GetFitScale(QSize pictureSize, int width, int height, QSize workspace)
{
    const int cx = pictureSize.width();
    const int cy = pictureSize.height();
    // Also keeps the divisions below from dividing by zero; a default QSize, which is -1 by -1,
    // ends here too.
    if (cx <= 0 || cy <= 0)
        return 0;
    const int m = std::min(workspace.width(), workspace.height());
    if (width != 0 && height != 0) {
        const int larger = std::max(width, height);
        if (larger > m)
            return double(m) / larger;
        // The smaller ratio lets the whole picture fit: 200 by 100 into 100 by 100 gives min(1,
        // 0.5) = 0.5.
        return std::min(double(height) / cy, double(width) / cx);
    }
    const int side = std::max(cx, cy);
    if (m / 2 >= side)
        return 1;
    // For a 400 by 200 picture in a workspace of 800 by 600, m is 600 and half of it 300, less
    // than 400, so the scale is 300 / 400 = 0.75.
    return (m / 2.0) / side;
}
