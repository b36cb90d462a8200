#pragma once

// Windows metafiles (WMF, also with the placeable header) read and drawn by libwmf. Enhanced
// metafiles (EMF) are not read: no library of this system reads them. The picture is drawn
// on a white background.

#include "platform/graphics/Metafile.h"

// A WMF picture; nullptr when the data is no WMF (an EMF, or another format). Raises
// EImageError when the data is a WMF that cannot be read.
[[nodiscard]] std::unique_ptr<IMetafile> ReadWmfMetafile(const QByteArray& data);
