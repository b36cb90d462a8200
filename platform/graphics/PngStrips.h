#pragma once

// A PNG writer for large pictures written again and again (a page's picture, stored with the
// page on every save): the rows are filtered and deflated in strips side by side, one strip a
// core, and the strips are joined into the one zlib stream a PNG holds (each strip but the
// last ends on a full flush, which leaves the stream on a byte boundary with nothing referred
// back to). The file is a plain PNG of 8-bit RGB or RGBA, without interlacing, that every PNG
// reader reads; strips cost a few hundred bytes of packing each.

#include "platform/graphics/Bitmap32.h"

#include <QByteArray>

// The picture as PNG: RGBA when keepAlpha, else opaque RGB (the alpha dropped); compression
// level 0..9 (zlib's). Raises EImageError for an empty picture or when packing fails.
[[nodiscard]] QByteArray EncodePngInStrips(
    const TBitmap32& bitmap, bool keepAlpha, int compressionLevel);

// Rows of at least this many bytes of pixels a strip: a smaller picture is one strip.
inline constexpr qsizetype PngStripMinBytes = qsizetype(256) * 1024;
