/*
 * Passes metafile bytes to one replaceable reader function and gives the caller a picture after
 * its natural size has gone through CheckDecodeSize. SetMetafileReader swaps that function, and an
 * empty one makes ReadMetafile throw.
 */
#include "platform/graphics/Metafile.h"

#include "platform/graphics/EmfMetafile.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/WmfMetafile.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<IMetafile> ReadWithLibraries(const QByteArray& data)
{
    // The enhanced format is tested first; bytes of neither kind also go on to the WMF reader.
    if (IsEnhancedMetafile(data))
        return ReadEmfMetafile(data);
    return ReadWmfMetafile(data);
}

TMetafileReader& Reader()
{
    static TMetafileReader reader = ReadWithLibraries;
    return reader;
}

} // namespace

TMetafileReader SetMetafileReader(TMetafileReader reader)
{
    return std::exchange(Reader(), std::move(reader));
}

bool HasMetafileReader()
{
    return bool(Reader());
}

std::unique_ptr<IMetafile> ReadMetafile(const QByteArray& data)
{
    if (!Reader())
        throw EImageError(u"Windows metafiles cannot be shown on this system"_s);
    std::unique_ptr<IMetafile> metafile = Reader()(data);
    if (!metafile)
        throw EImageError(u"The metafile cannot be read"_s);
    const QSize size = metafile->NaturalSize();
    CheckDecodeSize(size.width(), size.height());
    return metafile;
}
