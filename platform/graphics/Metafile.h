#pragma once

// Windows metafiles (WMF, placeable WMF and EMF). The picture loaders reach metafiles only
// through this interface, so that a reader can be plugged in (SetMetafileReader) without
// touching them. The reader installed at start reads WMF (WmfMetafile.h) and EMF
// (EmfMetafile.h), both drawn by the metafile worker under a time limit (MetafileWorker.h);
// without a reader every metafile is refused with EImageError ("Windows metafiles cannot be
// shown on this system"). The loaders turn the error into "no picture".

#include "platform/graphics/Bitmap32.h"

#include <QByteArray>
#include <QSize>

#include <functional>
#include <memory>

class IMetafile
{
public:
    virtual ~IMetafile() = default;
    // Size in the metafile's own units.
    [[nodiscard]] virtual QSize NaturalSize() const = 0;
    // Every colour of text, background, pen, brush and flood-fill records set to black.
    virtual void Blacken() = 0;
    // Renders the whole metafile stretched into rect of bitmap, over its content.
    virtual void Render(TBitmap32& bitmap, const QRect& rect) const = 0;
};

using TMetafileReader = std::function<std::unique_ptr<IMetafile>(const QByteArray& data)>;

// Installs a reader (nullptr removes it) and returns the previous one.
TMetafileReader SetMetafileReader(TMetafileReader reader);
[[nodiscard]] bool HasMetafileReader();

// Reads a metafile; raises EImageError when there is no reader or the data is broken.
[[nodiscard]] std::unique_ptr<IMetafile> ReadMetafile(const QByteArray& data);
