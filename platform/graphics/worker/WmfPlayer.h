#pragma once

// Windows metafiles drawn by libwmf's gd device, inside the metafile worker. The bytes have
// been checked by the program (WmfMetafile.h) before they come here.

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QString>

// The box libwmf finds for the drawing, in points; false with the reason when libwmf cannot
// read the metafile.
bool ScanWmf(QByteArray data, QRectF& box, QString& reason);

// The frame (in points) drawn into width x height pixels as ARGB32; a null image with the
// reason when the metafile cannot be drawn.
QImage DrawWmf(QByteArray data, const QRectF& frame, int width, int height, QString& reason);
