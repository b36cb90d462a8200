#include "platform/graphics/Metafile.h"

#include "platform/graphics/ImageCodec.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace {

TMetafileReader& Reader()
{
    static TMetafileReader reader;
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
