#pragma once

// Metafiles are read and drawn by libwmf and libemf2svg, which take untrusted bytes: a small
// picture can keep them busy for minutes, ask for gigabytes or crash them. So they run in a
// worker program of our own (ordanix_metafile_worker, beside the program), as a child process
// with a time limit (counted from when the worker is ready, so that a slow start on a busy
// computer costs no picture): when a picture is not drawn within the limit, the worker is killed,
// the caller gets EImageError and the picture shows as "no picture". A picture that ran out of time
// once is refused at once for the rest of the run, so that it does not stall every repaint. Workers
// that finished in time are kept (two at most) for the next pictures.
//
// Safe from any thread; every call has a worker of its own.

#include "platform/graphics/Bitmap32.h"
#include "platform/graphics/MetafileWorkerProtocol.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>

#include <chrono>

inline constexpr std::chrono::milliseconds DefaultMetafileTimeLimit { 3000 };

// The box libwmf finds for the drawing of a WMF without a placeable header, in points.
// Raises EImageError.
[[nodiscard]] QRectF ScanWmfInWorker(const QByteArray& data);

// The metafile drawn into size pixels (ARGB32, transparent where nothing is drawn): a WMF's
// frame is in points, an EMF is drawn whole. Raises EImageError when the worker cannot be
// started, the picture cannot be drawn or the time limit ran out.
[[nodiscard]] QImage DrawMetafileInWorker(
    metafileworker::TOperation operation, const QByteArray& data, const QRectF& frame, QSize size);

// Draws a picture the worker made (ARGB32 of rect's size) over the bitmap's content at rect.
// Raises EImageError for a null picture.
void DrawWorkerPicture(TBitmap32& bitmap, const QRect& rect, const QImage& picture);

// The time one picture may take; returns the previous limit.
std::chrono::milliseconds SetMetafileTimeLimit(std::chrono::milliseconds limit);

// The worker program; empty: ordanix_metafile_worker beside the program (or in the build's
// bin folder beside the tests' folder). Returns the previous setting.
QString SetMetafileWorkerProgram(const QString& program);

// How many worker processes were started in this run (for tests of the kept workers and of
// the pictures refused at once).
[[nodiscard]] int MetafileWorkersStarted();
