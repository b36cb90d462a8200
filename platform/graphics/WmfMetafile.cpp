#include "platform/graphics/WmfMetafile.h"

#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/MetafileWorker.h"

#include <QImage>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

constexpr std::uint32_t PlaceableKey = 0x9AC6CDD7U;
constexpr int PlaceableHeaderBytes = 22;
constexpr int StandardHeaderBytes = 18;

// Record functions.
constexpr std::uint16_t FnEof = 0x0000;
constexpr std::uint16_t FnSetWindowExt = 0x020C;
constexpr std::uint16_t FnCreatePen = 0x02FA;
constexpr std::uint16_t FnCreateFont = 0x02FB;
constexpr std::uint16_t FnMoveTo = 0x0214;
constexpr std::uint16_t FnLineTo = 0x0213;
constexpr std::uint16_t FnRectangle = 0x041B;
constexpr std::uint16_t FnEllipse = 0x0418;
constexpr std::uint16_t FnPolygon = 0x0324;
constexpr std::uint16_t FnPolyline = 0x0325;
constexpr std::uint16_t FnPolyPolygon = 0x0538;

std::uint16_t Word(const QByteArray& data, qsizetype at)
{
    return qFromLittleEndian<std::uint16_t>(data.constData() + at);
}

std::int16_t SignedWord(const QByteArray& data, qsizetype at)
{
    return qFromLittleEndian<std::int16_t>(data.constData() + at);
}

std::uint32_t DoubleWord(const QByteArray& data, qsizetype at)
{
    return qFromLittleEndian<std::uint32_t>(data.constData() + at);
}

void PutWord(QByteArray& data, qsizetype at, std::int16_t value)
{
    qToLittleEndian(value, data.data() + at);
}

bool IsPlaceable(const QByteArray& data)
{
    return data.size() >= PlaceableHeaderBytes && DoubleWord(data, 0) == PlaceableKey;
}

qsizetype HeaderStart(const QByteArray& data)
{
    return IsPlaceable(data) ? PlaceableHeaderBytes : 0;
}

// Where the records begin; -1 when the data has no WMF header there.
qsizetype RecordsStart(const QByteArray& data)
{
    const qsizetype header = HeaderStart(data);
    if (data.size() < header + StandardHeaderBytes)
        return -1;
    const std::uint16_t type = Word(data, header);
    const std::uint16_t headerWords = Word(data, header + 2);
    if ((type != 1 && type != 2) || headerWords != 9)
        return -1;
    return header + StandardHeaderBytes;
}

// One record: where it starts, its size in bytes and its function.
struct TRecord
{
    qsizetype At = 0;
    qsizetype Bytes = 0;
    std::uint16_t Function = 0;
    // The parameters: the record after its size and function.
    [[nodiscard]] qsizetype Params() const { return At + 6; }
    [[nodiscard]] qsizetype ParamBytes() const { return Bytes - 6; }
};

// Calls visit for every record up to the end-of-file record; raises EImageError for a
// record that does not fit the file and for too many records.
template <typename Visit> void ForEachRecord(const QByteArray& data, Visit visit)
{
    qsizetype at = RecordsStart(data);
    int count = 0;
    while (at >= 0 && at + 6 <= data.size()) {
        const std::uint32_t words = DoubleWord(data, at);
        const std::uint16_t function = Word(data, at + 4);
        if (words < 3 || qint64(words) * 2 > data.size() - at)
            throw EImageError(u"The metafile is damaged: a record reaches beyond its end"_s);
        if (++count > MaxWmfRecords)
            throw EImageError(u"The metafile has more than %1 records"_s.arg(MaxWmfRecords));
        const TRecord record { at, qsizetype(words) * 2, function };
        visit(record);
        if (function == FnEof)
            break;
        at += record.Bytes;
    }
}

void CheckPointCounts(const QByteArray& data, const TRecord& r)
{
    const auto fail = [] {
        throw EImageError(u"The metafile is damaged: a polygon has more points than its record"_s);
    };
    if (r.Function == FnPolygon || r.Function == FnPolyline) {
        if (r.ParamBytes() < 2)
            fail();
        const std::int16_t points = SignedWord(data, r.Params());
        if (points < 0 || 2 + qint64(points) * 4 > r.ParamBytes())
            fail();
    } else if (r.Function == FnPolyPolygon) {
        if (r.ParamBytes() < 2)
            fail();
        const std::uint16_t polygons = Word(data, r.Params());
        qint64 bytes = 2 + qint64(polygons) * 2;
        if (bytes > r.ParamBytes())
            fail();
        for (int i = 0; i < polygons; ++i)
            bytes += qint64(Word(data, r.Params() + 2 + 2 * i)) * 4;
        if (bytes > r.ParamBytes())
            fail();
    }
}

// The size of the picture in its own logical units, which pens and fonts are measured
// against: the smallest window extent set, else the placeable header's frame, else the span
// of the drawn points.
int PictureExtent(const QByteArray& data)
{
    int window = std::numeric_limits<int>::max();
    int minX = std::numeric_limits<int>::max();
    int minY = minX;
    int maxX = std::numeric_limits<int>::min();
    int maxY = maxX;
    const auto point = [&](int x, int y) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    };
    ForEachRecord(data, [&](const TRecord& r) {
        const qsizetype p = r.Params();
        switch (r.Function) {
        case FnSetWindowExt:
            if (r.ParamBytes() >= 4) {
                const int y = std::abs(int(SignedWord(data, p)));
                const int x = std::abs(int(SignedWord(data, p + 2)));
                if (std::max(x, y) > 0)
                    window = std::min(window, std::max(x, y));
            }
            break;
        case FnMoveTo:
        case FnLineTo:
            if (r.ParamBytes() >= 4)
                point(SignedWord(data, p + 2), SignedWord(data, p));
            break;
        case FnRectangle:
        case FnEllipse:
            if (r.ParamBytes() >= 8) {
                point(SignedWord(data, p + 6), SignedWord(data, p + 4));
                point(SignedWord(data, p + 2), SignedWord(data, p));
            }
            break;
        case FnPolygon:
        case FnPolyline: {
            const int points = SignedWord(data, p);
            for (int i = 0; i < points; ++i)
                point(SignedWord(data, p + 2 + 4 * i), SignedWord(data, p + 4 + 4 * i));
            break;
        }
        default:
            break;
        }
    });
    if (window != std::numeric_limits<int>::max())
        return window;
    if (IsPlaceable(data)) {
        const int width = std::abs(int(SignedWord(data, 10)) - int(SignedWord(data, 6)));
        const int height = std::abs(int(SignedWord(data, 12)) - int(SignedWord(data, 8)));
        if (std::max(width, height) > 0)
            return std::max(width, height);
    }
    if (maxX >= minX)
        return std::max({ maxX - minX, maxY - minY, 1 });
    return std::numeric_limits<std::int16_t>::max();
}

void CheckHeader(const QByteArray& data)
{
    const qsizetype header = HeaderStart(data);
    // libwmf allocates a buffer of the largest record the header claims.
    const qint64 largestRecord = qint64(DoubleWord(data, header + 12)) * 2;
    if (largestRecord > data.size() - header)
        throw EImageError(u"The metafile is damaged: its header claims a record larger than the "
                          u"file"_s);
}

// The records that carry the colours of text, background, pens, brushes and flood fills, and
// where in the record the colour lies.
int ColourOffset(std::uint16_t function)
{
    switch (function) {
    case 0x0201: // SETBKCOLOR
    case 0x0209: // SETTEXTCOLOR
    case 0x0419: // FLOODFILL
        return 6;
    case FnCreatePen: // style, width (x, y), colour
        return 12;
    case 0x02FC: // CREATEBRUSHINDIRECT: style, colour, hatch
    case 0x0548: // EXTFLOODFILL: mode, colour, y, x
        return 8;
    default:
        return -1;
    }
}

class TWmfMetafile : public IMetafile
{
public:
    explicit TWmfMetafile(const QByteArray& data)
        : FData(PrepareWmfForDrawing(data))
    {
        if (IsPlaceable(FData)) {
            // The frame of the placeable header, in its units per inch; libwmf draws in points.
            const auto left = qint16(Word(FData, 6));
            const auto top = qint16(Word(FData, 8));
            const auto right = qint16(Word(FData, 10));
            const auto bottom = qint16(Word(FData, 12));
            const int inch = Word(FData, 14) > 0 ? Word(FData, 14) : 1440;
            FSize = QSize(std::abs(right - left), std::abs(bottom - top));
            const auto points = [inch](int units) { return double(units) * 72.0 / inch; };
            FFrame = QRectF(QPointF(points(std::min(left, right)), points(std::min(top, bottom))),
                QPointF(points(std::max(left, right)), points(std::max(top, bottom))));
        } else {
            // Without a header the drawn part is the picture.
            FFrame = ScanWmfInWorker(FData);
            FSize = QSize(int(std::lround(std::abs(FFrame.width()))),
                int(std::lround(std::abs(FFrame.height()))));
        }
        if (FSize.isEmpty())
            throw EImageError(u"The metafile has no size"_s);
    }

    [[nodiscard]] QSize NaturalSize() const override { return FSize; }

    void Blacken() override
    {
        ForEachRecord(FData, [this](const TRecord& r) {
            const int offset = ColourOffset(r.Function);
            if (offset >= 0 && offset + 4 <= r.Bytes)
                std::fill_n(FData.data() + r.At + offset, 3, '\0');
        });
    }

    void Render(TBitmap32& bitmap, const QRect& rect) const override
    {
        if (rect.isEmpty() || bitmap.Empty())
            return;
        const QImage picture
            = DrawMetafileInWorker(metafileworker::TOperation::DrawWmf, FData, FFrame, rect.size());
        DrawWorkerPicture(bitmap, rect, picture);
    }

private:
    QByteArray FData;
    QSize FSize;
    QRectF FFrame;
};

} // namespace

QByteArray PrepareWmfForDrawing(const QByteArray& data)
{
    if (RecordsStart(data) < 0)
        throw EImageError(u"The data is no Windows metafile"_s);
    CheckHeader(data);
    ForEachRecord(data, [&data](const TRecord& r) { CheckPointCounts(data, r); });
    const int extent = PictureExtent(data);
    const int widestPen = std::max(1, extent / 8);
    const int highestFont
        = std::clamp(extent * 2, 1, int(std::numeric_limits<std::int16_t>::max()));
    QByteArray prepared = data;
    ForEachRecord(data, [&](const TRecord& r) {
        const auto limit = [&](qsizetype at, int most) {
            const int value = SignedWord(prepared, at);
            if (std::abs(value) > most)
                PutWord(prepared, at, std::int16_t(value < 0 ? -most : most));
        };
        if (r.Function == FnCreatePen && r.ParamBytes() >= 6) {
            limit(r.Params() + 2, widestPen); // width x; y is not used
            limit(r.Params() + 4, widestPen);
        } else if (r.Function == FnCreateFont && r.ParamBytes() >= 4) {
            limit(r.Params(), highestFont); // height
            limit(r.Params() + 2, highestFont); // width
        }
    });
    return prepared;
}

std::unique_ptr<IMetafile> ReadWmfMetafile(const QByteArray& data)
{
    if (RecordsStart(data) < 0)
        return nullptr;
    return std::make_unique<TWmfMetafile>(data);
}
