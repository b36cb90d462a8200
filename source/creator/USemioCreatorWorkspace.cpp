/*
 * Turns workspace settings into plain values and paces the preview. TPacedRendering drives a
 * TPreviewPace with one single-shot timer: Due marks the work and starts the timer, whose timeout
 * enters Turn, which either renders or waits again. Now skips the wait but still resets the pace.
 */
#include "source/creator/USemioCreatorWorkspace.h"

#include "platform/i18n/Gettext.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QLocale>

#include <algorithm>
#include <cmath>

std::vector<TPaperListEntry> PaperListEntries()
{
    static const char* const translated[] = { "Letter", "Letter Small", "Tabloid", "A4 Small" };
    std::vector<TPaperListEntry> entries;
    for (int i = 0; i < PaperTypeCount; ++i) {
        const auto paper = TPaperType(i);
        QString name = PaperTypeName(paper);
        for (const char* t : translated)
            if (name == QLatin1String(t))
                name = _(t);
        entries.push_back({ name, paper });
    }
    entries.push_back({ _("Semio Size"), pCustom });
    // Sorting follows translation because the displayed text decides the order; equal texts keep
    // their order of insertion.
    std::stable_sort(
        entries.begin(), entries.end(), [](const TPaperListEntry& a, const TPaperListEntry& b) {
            return QString::localeAwareCompare(a.Text, b.Text) < 0;
        });
    return entries;
}

double ZoomScale(int zoomValue, QSize clientSize, QSize workspaceSize)
{
    const double w = std::max(1, workspaceSize.width());
    const double h = std::max(1, workspaceSize.height());
    // Stays 1 for zero and for negative values other than the two named ones. Page width with a
    // client 830 wide and a workspace 1600 wide gives 800 / 1600 = 0.5.
    double scale = 1;
    if (zoomValue == ZoomPageWidth)
        scale = (clientSize.width() - 30) / w;
    else if (zoomValue == ZoomFullPage)
        scale = std::min((clientSize.width() - 30) / w, (clientSize.height() - 30) / h);
    else if (zoomValue > 0)
        scale = zoomValue / 100.0;
    if (!std::isfinite(scale))
        scale = 1;
    return std::max(scale, MinZoomScale);
}

std::optional<double> ParseGridSize(const QString& text)
{
    const QString t = text.trimmed();
    bool ok = false;
    // The '.' form is tried first, so "2.5" reads the same in every locale; "2,5" needs the
    // locale's second try.
    double value = t.toDouble(&ok);
    if (!ok)
        value = QLocale().toDouble(t, &ok);
    if (!ok || !std::isfinite(value) || value <= 0 || value >= 101)
        return std::nullopt;
    return value;
}

std::optional<QPoint> FillPointOfWorkspacePoint(
    QPointF workspacePoint, QSize pictureSize, QSize workspaceSize)
{
    if (pictureSize.isEmpty() || workspaceSize.isEmpty())
        return std::nullopt;
    const double x = std::trunc(pictureSize.width() * workspacePoint.x() / workspaceSize.width());
    const double y = std::trunc(pictureSize.height() * workspacePoint.y() / workspaceSize.height());
    // Checked while still double, since converting an out-of-range value to int is undefined; the
    // negated form also rejects NaN.
    if (!(x >= 0 && y >= 0 && x < pictureSize.width() && y < pictureSize.height()))
        return std::nullopt;
    return QPoint(int(x), int(y));
}

// ---- TPreviewPace ----------------------------------------------------------------------------

TPreviewPace::TPreviewPace(std::function<std::int64_t()> clock)
    : FClock(std::move(clock))
{
    if (!FClock) {
        auto timer = std::make_shared<QElapsedTimer>();
        timer->start();
        FClock = [timer] { return timer->elapsed(); };
    }
}

bool TPreviewPace::TakeRenderTurn()
{
    // Nonzero covers both -1, nothing due, and a wait still running.
    if (MsUntilTurn() != 0)
        return false;
    FDue = false;
    FLastRendering = FClock();
    return true;
}

void TPreviewPace::Rendered()
{
    FDue = false;
    FLastRendering = FClock();
}

std::int64_t TPreviewPace::MsUntilTurn() const
{
    if (!FDue)
        return -1;
    if (!FLastRendering)
        return 0;
    // With the last rendering at 1000, a call at 1100 gives 150 and one at 1300 gives 0.
    const std::int64_t passed = FClock() - *FLastRendering;
    return std::max<std::int64_t>(0, IntervalMs - passed);
}

TPacedRendering::TPacedRendering(
    QObject& owner, std::function<void()> render, std::function<std::int64_t()> clock)
    : FPace(std::move(clock))
    , FTimer(new QTimer(&owner))
    , FRender(std::move(render))
{
    FTimer->setSingleShot(true);
    QObject::connect(FTimer, &QTimer::timeout, &owner, [this] { Turn(); });
}

// FTimer is null if the owner has already destroyed the timer, and deleting null does nothing.
TPacedRendering::~TPacedRendering()
{
    // The owner's timer would call back into this object.
    delete FTimer.data();
}

void TPacedRendering::Due()
{
    FPace.SetDue();
    const std::int64_t wait = FPace.MsUntilTurn();
    // A running timer is not restarted, so a steady stream of changes cannot keep postponing the
    // rendering.
    if (wait >= 0 && FTimer && !FTimer->isActive())
        FTimer->start(int(wait));
}

void TPacedRendering::Now()
{
    if (FTimer)
        FTimer->stop();
    // The pace is updated before FRender runs, so a Due() made during the rendering stays pending.
    FPace.Rendered();
    ++FRenderings;
    FRender();
}

void TPacedRendering::Turn()
{
    if (!FPace.TakeRenderTurn()) {
        const std::int64_t wait = FPace.MsUntilTurn();
        if (wait >= 0 && FTimer)
            FTimer->start(int(wait));
        return;
    }
    ++FRenderings;
    FRender();
}
