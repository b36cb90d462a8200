#include "platform/graphics/EmfMetafile.h"

#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/MetafileWorker.h"

#include <QImage>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdint>

using namespace Qt::StringLiterals;

namespace {

constexpr std::uint32_t EmrHeader = 1;
constexpr std::uint32_t EmrEof = 14;
constexpr qsizetype HeaderBytes = 88; // the header record up to its reference sizes
constexpr qsizetype SignatureAt = 40;

std::uint32_t DoubleWord(const QByteArray& data, qsizetype at)
{
    return qFromLittleEndian<std::uint32_t>(data.constData() + at);
}

std::int32_t Long(const QByteArray& data, qsizetype at)
{
    return qFromLittleEndian<std::int32_t>(data.constData() + at);
}

[[noreturn]] void Damaged(const QString& why)
{
    throw EImageError(u"The enhanced metafile is damaged: %1"_s.arg(why));
}

// One record: where it starts, its type and size.
struct TRecord
{
    qsizetype At = 0;
    std::uint32_t Type = 0;
    qsizetype Bytes = 0;
};

// Calls visit for every record up to the end-of-file record; raises EImageError for a
// record that does not fit the file and for too many records.
template <typename Visit> void ForEachRecord(const QByteArray& data, Visit visit)
{
    qsizetype at = 0;
    int count = 0;
    while (at < data.size()) {
        if (data.size() - at < 8)
            Damaged(u"a record is cut off"_s);
        const std::uint32_t type = DoubleWord(data, at);
        const std::uint32_t bytes = DoubleWord(data, at + 4);
        if (bytes < 8 || bytes % 4 != 0)
            Damaged(u"a record has the size %1"_s.arg(bytes));
        if (qint64(bytes) > data.size() - at)
            Damaged(u"a record reaches beyond its end"_s);
        if (++count > MaxEmfRecords)
            throw EImageError(
                u"The enhanced metafile has more than %1 records"_s.arg(MaxEmfRecords));
        visit(TRecord { at, type, qsizetype(bytes) });
        if (type == EmrEof)
            return;
        at += bytes;
    }
}

// Where a bitmap record keeps the offset of its bitmap header (then its size, the offset and
// the size of its bits); -1 for records without a bitmap.
qsizetype BitmapInfoOffset(std::uint32_t type)
{
    switch (type) {
    case 80: // SETDIBITSTODEVICE
    case 81: // STRETCHDIBITS
        return 48;
    case 76: // BITBLT
    case 77: // STRETCHBLT
    case 114: // ALPHABLEND
    case 116: // TRANSPARENTBLT
        return 84;
    default:
        return -1;
    }
}

// A bitmap inside a record: its header and bits lie inside the record, and it is no larger
// than a picture may be (the reader allocates what the header claims).
void CheckBitmap(const QByteArray& data, const TRecord& r)
{
    const qsizetype info = BitmapInfoOffset(r.Type);
    if (info < 0)
        return;
    if (info + 16 > r.Bytes)
        Damaged(u"a bitmap record is cut off"_s);
    const qint64 headerAt = DoubleWord(data, r.At + info);
    const qint64 headerBytes = DoubleWord(data, r.At + info + 4);
    const qint64 bitsAt = DoubleWord(data, r.At + info + 8);
    const qint64 bits = DoubleWord(data, r.At + info + 12);
    if (headerBytes == 0)
        return; // no bitmap: a pattern or colour fill
    if (headerBytes < 40 || headerAt + headerBytes > r.Bytes || bitsAt + bits > r.Bytes)
        Damaged(u"a bitmap lies outside its record"_s);
    const qint64 width = std::abs(qint64(Long(data, r.At + headerAt + 4)));
    const qint64 height = std::abs(qint64(Long(data, r.At + headerAt + 8)));
    const int bitCount = qFromLittleEndian<std::uint16_t>(data.constData() + r.At + headerAt + 14);
    const std::uint32_t compression = DoubleWord(data, r.At + headerAt + 16);
    if (width > MaxDecodeSide || height > MaxDecodeSide || width * height > MaxDecodePixels)
        throw EImageError(u"The enhanced metafile holds a bitmap that is too large (%1 x %2 "
                          u"pixels)"_s.arg(width)
                              .arg(height));
    constexpr std::uint32_t Uncompressed = 0;
    if (compression == Uncompressed && (width * bitCount + 31) / 32 * 4 * height > bits)
        Damaged(u"a bitmap has fewer bytes than its size needs"_s);
}

void CheckHeader(const QByteArray& data)
{
    const std::uint32_t headerBytes = DoubleWord(data, 4);
    if (headerBytes < HeaderBytes || qint64(headerBytes) > data.size())
        Damaged(u"its header has the size %1"_s.arg(headerBytes));
    // The file's size as the header gives it: a shorter file is cut off.
    const std::uint32_t fileBytes = DoubleWord(data, 48);
    if (qint64(fileBytes) > data.size())
        Damaged(u"it is cut off (%1 of %2 bytes)"_s.arg(data.size()).arg(fileBytes));
    if (fileBytes < headerBytes)
        Damaged(u"its header gives the size %1"_s.arg(fileBytes));
}

// The natural size: the frame (hundredths of a millimetre) at 96 pixels per inch, or the
// bounds (pixels) when the frame is empty. Both rectangles include their right and bottom.
QSize NaturalSizeOf(const QByteArray& data)
{
    const auto side = [&](qsizetype from, qsizetype to, double scale) {
        const qint64 units = qint64(Long(data, to)) - Long(data, from);
        return units <= 0 ? 0 : int(std::min<double>(std::lround(double(units) * scale), 1 << 30));
    };
    constexpr double pixelsPerHundredthMm = 96.0 / 2540.0;
    QSize size(side(24, 32, pixelsPerHundredthMm), side(28, 36, pixelsPerHundredthMm));
    if (size.isEmpty())
        size = QSize(side(8, 16, 1) + 1, side(12, 20, 1) + 1);
    return size;
}

// The records that carry colours and where in the record the colour lies.
int ColourOffset(std::uint32_t type)
{
    switch (type) {
    case 24: // SETTEXTCOLOR
    case 25: // SETBKCOLOR
        return 8;
    case 15: // SETPIXELV: point, colour
    case 53: // EXTFLOODFILL: point, colour, mode
    case 39: // CREATEBRUSHINDIRECT: handle, style, colour
        return 16;
    case 38: // CREATEPEN: handle, style, width (x, y), colour
        return 24;
    case 95: // EXTCREATEPEN: handle, bitmap offsets and sizes, style, width, brush style, colour
        return 40;
    default:
        return -1;
    }
}

class TEmfMetafile : public IMetafile
{
public:
    explicit TEmfMetafile(QByteArray data)
        : FData(std::move(data))
    {
        CheckHeader(FData);
        bool ended = false;
        ForEachRecord(FData, [&](const TRecord& r) {
            if (r.At == 0 && r.Type != EmrHeader)
                Damaged(u"it does not start with its header"_s);
            CheckBitmap(FData, r);
            ended = r.Type == EmrEof;
        });
        if (!ended)
            Damaged(u"its end record is missing"_s);
        FSize = NaturalSizeOf(FData);
        if (FSize.isEmpty())
            throw EImageError(u"The enhanced metafile has no size"_s);
    }

    [[nodiscard]] QSize NaturalSize() const override { return FSize; }

    void Blacken() override
    {
        ForEachRecord(FData, [this](const TRecord& r) {
            const int offset = ColourOffset(r.Type);
            if (offset >= 0 && offset + 4 <= r.Bytes)
                std::fill_n(FData.data() + r.At + offset, 3, '\0');
        });
    }

    void Render(TBitmap32& bitmap, const QRect& rect) const override
    {
        if (rect.isEmpty() || bitmap.Empty())
            return;
        const QImage picture = DrawMetafileInWorker(
            metafileworker::TOperation::DrawEmf, FData, QRectF(), rect.size());
        DrawWorkerPicture(bitmap, rect, picture);
    }

private:
    QByteArray FData;
    QSize FSize;
};

} // namespace

bool IsEnhancedMetafile(const QByteArray& data)
{
    return data.size() >= SignatureAt + 4 && DoubleWord(data, 0) == EmrHeader
        && data.mid(SignatureAt, 4) == " EMF";
}

std::unique_ptr<IMetafile> ReadEmfMetafile(const QByteArray& data)
{
    if (!IsEnhancedMetafile(data))
        return nullptr;
    if (data.size() < HeaderBytes)
        Damaged(u"its header is cut off"_s);
    return std::make_unique<TEmfMetafile>(data);
}
