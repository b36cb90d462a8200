#pragma once

// Windows metafiles (WMF, also with the placeable header), drawn by libwmf in the metafile
// worker (MetafileWorker.h). The picture is drawn on a white background.
//
// Before libwmf sees a file, its records are checked here: every record lies inside the
// file, the header's largest record is no larger than the file (libwmf allocates what it
// claims), polygon point counts fit their records and there are at most MaxWmfRecords records.
// Pens and fonts are held to the picture's size: a pen wider than an eighth of the picture or
// a font higher than twice the picture draws at that limit (libwmf's time grows with the
// square of a pen's width).

#include "platform/graphics/Metafile.h"

inline constexpr int MaxWmfRecords = 200000;

// A WMF picture; nullptr when the data is no WMF (an EMF, or another format). Raises
// EImageError when the data is a WMF that cannot be read or is refused.
[[nodiscard]] std::unique_ptr<IMetafile> ReadWmfMetafile(const QByteArray& data);

// The bytes the worker draws: the records checked, pens and fonts held to the picture's size.
// Raises EImageError for a refused file.
[[nodiscard]] QByteArray PrepareWmfForDrawing(const QByteArray& data);
