#pragma once

// The workspace settings of the creator's side panel as rules without widgets: the paper list,
// the zoom scale, the grid size the user types, the picture point of a flood-fill click and the
// preview's pace.

#include "platform/print/PaperTypes.h"

#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// One entry of the paper list: its text and its paper type.
struct TPaperListEntry
{
    QString Text;
    TPaperType Value = pA4;
};
// Every paper type with its name ("Semio Size" for the square semio workspace), sorted by text.
// Only "Letter", "Letter Small", "Tabloid", "A4 Small" and "Semio Size" are translated.
[[nodiscard]] std::vector<TPaperListEntry> PaperListEntries();

// The zoom list's values: "Full page" and "Page width", then percentages.
inline constexpr int ZoomFullPage = -1;
inline constexpr int ZoomPageWidth = -2;
inline constexpr int ZoomValues[] = { ZoomFullPage, ZoomPageWidth, 25, 50, 75, 100, 125, 150, 200 };
// The smallest scale a view takes (narrow views would give zero or less).
inline constexpr double MinZoomScale = 0.05;
// The view's scale for a zoom value: page width (client width - 30) / workspace width, full
// page the smaller of that and the same for the height, else the value / 100; at least
// MinZoomScale.
[[nodiscard]] double ZoomScale(int zoomValue, QSize clientSize, QSize workspaceSize);

// The grid size the user typed: a number greater than 0 and smaller than 101 ('.' or the
// locale's decimal sign); std::nullopt for anything else.
[[nodiscard]] std::optional<double> ParseGridSize(const QString& text);

// The picture pixel of a flood-fill click at a workspace point: the point scaled from the
// workspace to the picture, truncated. std::nullopt for an empty picture or workspace, or a
// point outside the picture.
[[nodiscard]] std::optional<QPoint> FillPointOfWorkspacePoint(
    QPointF workspacePoint, QSize pictureSize, QSize workspaceSize);

// The preview's pace: changes make it due; it is rendered at an idle moment at most once per
// interval. The clock (milliseconds) can be replaced in tests.
class TPreviewPace
{
public:
    static constexpr std::int64_t IntervalMs = 250;

    explicit TPreviewPace(std::function<std::int64_t()> clock = {});

    void SetDue() noexcept { FDue = true; }
    [[nodiscard]] bool Due() const noexcept { return FDue; }
    // At an idle moment: true when the preview is due and the interval since the last
    // rendering has passed; then it is no longer due and now counts as the last rendering.
    [[nodiscard]] bool TakeRenderTurn();
    // Milliseconds until a due preview may be rendered (0: now); -1 when nothing is due.
    [[nodiscard]] std::int64_t MsUntilTurn() const;
    // Rendered out of turn (a drag ended): nothing is due and now counts as the last rendering.
    void Rendered();

private:
    std::function<std::int64_t()> FClock;
    std::optional<std::int64_t> FLastRendering;
    bool FDue = false;
};

class QObject;
class QTimer;

// A rendering at the preview's pace: Due() asks for one, which runs from the event loop at the
// next idle moment once the interval since the last one has passed (a single-shot timer of the
// owner waits out the rest); Now() renders at once. Many changes in a row give one rendering.
class TPacedRendering
{
public:
    TPacedRendering(
        QObject& owner, std::function<void()> render, std::function<std::int64_t()> clock = {});
    ~TPacedRendering();
    TPacedRendering(const TPacedRendering&) = delete;
    TPacedRendering& operator=(const TPacedRendering&) = delete;

    void Due();
    void Now();
    [[nodiscard]] bool Pending() const { return FPace.Due(); }
    [[nodiscard]] int Renderings() const noexcept { return FRenderings; }

private:
    void Turn();

    TPreviewPace FPace;
    QPointer<QTimer> FTimer;
    std::function<void()> FRender;
    int FRenderings = 0;
};
