#pragma once

// Enhanced metafiles (EMF), turned into SVG by libemf2svg and drawn by Qt SVG in the metafile
// worker (MetafileWorker.h).
//
// Before libemf2svg sees a file, its records are checked here: the header record is whole and
// signed " EMF", the file is as long as the header says, every record is at least 8 bytes, a
// multiple of 4 and inside the file, and there are at most MaxEmfRecords records.

#include "platform/graphics/Metafile.h"

inline constexpr int MaxEmfRecords = 200000;

// Whether the data starts as an enhanced metafile does (the header record with " EMF").
[[nodiscard]] bool IsEnhancedMetafile(const QByteArray& data);

// An EMF picture; nullptr when the data is no EMF. Raises EImageError when the data is a
// damaged or refused EMF. Its natural size is the header's frame at 96 pixels per inch (the
// bounds when the frame is empty).
[[nodiscard]] std::unique_ptr<IMetafile> ReadEmfMetafile(const QByteArray& data);
