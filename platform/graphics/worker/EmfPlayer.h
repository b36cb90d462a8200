#pragma once

// Enhanced metafiles turned into SVG by libemf2svg and drawn by Qt SVG, inside the metafile
// worker. The bytes have been checked by the program (EmfMetafile.h) before they come here.

#include <QByteArray>
#include <QImage>
#include <QString>

// The metafile stretched into width x height pixels as ARGB32, transparent where nothing is
// drawn; a null image with the reason when it cannot be drawn.
QImage DrawEmf(QByteArray data, int width, int height, QString& reason);
