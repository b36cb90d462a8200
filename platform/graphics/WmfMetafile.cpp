#include "platform/graphics/WmfMetafile.h"

#include "platform/graphics/ImageCodec.h"

#include <QImage>
#include <QtEndian>

#include <libwmf/api.h>
#include <libwmf/gd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

constexpr std::uint32_t PlaceableKey = 0x9AC6CDD7U;
constexpr int PlaceableHeaderBytes = 22;
constexpr int StandardHeaderBytes = 18;

std::uint16_t Word(const QByteArray& data, qsizetype at)
{
    return qFromLittleEndian<std::uint16_t>(data.constData() + at);
}

std::uint32_t DoubleWord(const QByteArray& data, qsizetype at)
{
    return qFromLittleEndian<std::uint32_t>(data.constData() + at);
}

bool IsPlaceable(const QByteArray& data)
{
    return data.size() >= PlaceableHeaderBytes && DoubleWord(data, 0) == PlaceableKey;
}

// Where the records begin; -1 when the data has no WMF header there.
qsizetype RecordsStart(const QByteArray& data)
{
    const qsizetype header = IsPlaceable(data) ? PlaceableHeaderBytes : 0;
    if (data.size() < header + StandardHeaderBytes)
        return -1;
    const std::uint16_t type = Word(data, header);
    const std::uint16_t headerWords = Word(data, header + 2);
    if ((type != 1 && type != 2) || headerWords != 9)
        return -1;
    return header + StandardHeaderBytes;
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
    case 0x02FA: // CREATEPENINDIRECT: style, width (x, y), colour
        return 12;
    case 0x02FC: // CREATEBRUSHINDIRECT: style, colour, hatch
    case 0x0548: // EXTFLOODFILL: mode, colour, y, x
        return 8;
    default:
        return -1;
    }
}

// One libwmf player on the picture's bytes, drawing with the gd device.
class TWmfPlayer
{
public:
    explicit TWmfPlayer(QByteArray& data)
    {
        wmfAPI_Options options {};
        options.function = wmf_gd_function;
        const unsigned long flags
            = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
        if (wmf_api_create(&FApi, flags, &options) != wmf_E_None) {
            Release();
            throw EImageError(u"The metafile reader cannot be started"_s);
        }
        if (wmf_mem_open(FApi, reinterpret_cast<unsigned char*>(data.data()), long(data.size()))
                != wmf_E_None
            || wmf_scan(FApi, 0, &FBox) != wmf_E_None) {
            Release();
            throw EImageError(u"The metafile cannot be read"_s);
        }
    }
    ~TWmfPlayer() { Release(); }
    TWmfPlayer(const TWmfPlayer&) = delete;
    TWmfPlayer& operator=(const TWmfPlayer&) = delete;

    [[nodiscard]] const wmfD_Rect& Box() const { return FBox; }

    // The part frame (in points) drawn into width x height pixels; a null image when it
    // cannot be drawn. The picture comes as PNG through a memory stream: the player then
    // frees everything it made itself.
    [[nodiscard]] QImage Play(const wmfD_Rect& frame, int width, int height)
    {
        char* buffer = nullptr;
        std::size_t length = 0;
        FILE* stream = open_memstream(&buffer, &length);
        if (!stream)
            return {};
        wmf_gd_t* device = WMF_GD_GetData(FApi);
        device->type = wmf_gd_png;
        device->flags |= WMF_GD_OUTPUT_FILE;
        device->file = stream;
        device->bbox = frame;
        device->width = unsigned(width);
        device->height = unsigned(height);
        wmfD_Rect box = frame;
        const bool played = wmf_play(FApi, 0, &box) == wmf_E_None;
        std::fclose(stream);
        QImage image;
        if (played && buffer)
            image.loadFromData(reinterpret_cast<const uchar*>(buffer), int(length), "PNG");
        std::free(buffer);
        if (image.size() != QSize(width, height))
            return {};
        return image.convertToFormat(QImage::Format_ARGB32);
    }

private:
    void Release()
    {
        if (FApi) {
            wmf_api_destroy(FApi);
            FApi = nullptr;
        }
    }

    wmfAPI* FApi = nullptr;
    wmfD_Rect FBox {};
};

class TWmfMetafile : public IMetafile
{
public:
    explicit TWmfMetafile(QByteArray data)
        : FData(std::move(data))
    {
        TWmfPlayer player(FData);
        if (IsPlaceable(FData)) {
            // The frame of the placeable header, in its units per inch; libwmf draws in points.
            const auto left = qint16(Word(FData, 6));
            const auto top = qint16(Word(FData, 8));
            const auto right = qint16(Word(FData, 10));
            const auto bottom = qint16(Word(FData, 12));
            const int inch = Word(FData, 14) > 0 ? Word(FData, 14) : 1440;
            FSize = QSize(std::abs(right - left), std::abs(bottom - top));
            const auto points = [inch](int units) { return float(units) * 72.0F / float(inch); };
            FFrame.TL.x = points(std::min(left, right));
            FFrame.TL.y = points(std::min(top, bottom));
            FFrame.BR.x = points(std::max(left, right));
            FFrame.BR.y = points(std::max(top, bottom));
        } else {
            // Without a header the drawn part is the picture.
            FFrame = player.Box();
            FSize = QSize(int(std::lround(std::abs(FFrame.BR.x - FFrame.TL.x))),
                int(std::lround(std::abs(FFrame.BR.y - FFrame.TL.y))));
        }
        if (FSize.isEmpty())
            throw EImageError(u"The metafile has no size"_s);
    }

    [[nodiscard]] QSize NaturalSize() const override { return FSize; }

    void Blacken() override
    {
        qsizetype at = RecordsStart(FData);
        while (at >= 0 && at + 6 <= FData.size()) {
            const std::uint32_t words = DoubleWord(FData, at);
            const std::uint16_t function = Word(FData, at + 4);
            if (words < 3 || function == 0 || qsizetype(words) * 2 > FData.size() - at)
                break;
            const int offset = ColourOffset(function);
            if (offset >= 0 && offset + 4 <= qsizetype(words) * 2)
                std::fill_n(FData.data() + at + offset, 3, '\0');
            at += qsizetype(words) * 2;
        }
    }

    void Render(TBitmap32& bitmap, const QRect& rect) const override
    {
        if (rect.isEmpty() || bitmap.Empty())
            return;
        CheckDecodeSize(rect.width(), rect.height());
        QByteArray data = FData; // the player reads from bytes it may keep pointers into
        TWmfPlayer player(data);
        const QImage picture = player.Play(FFrame, rect.width(), rect.height());
        if (picture.isNull())
            throw EImageError(u"The metafile cannot be drawn"_s);
        const QRect target = rect.intersected(bitmap.BoundsRect());
        for (int y = target.top(); y <= target.bottom(); ++y) {
            std::uint32_t* line = bitmap.ScanLine(y);
            const auto* source
                = reinterpret_cast<const std::uint32_t*>(picture.constScanLine(y - rect.top()));
            for (int x = target.left(); x <= target.right(); ++x) {
                const std::uint32_t pixel = source[x - rect.left()];
                const std::uint32_t alpha = pixel >> 24;
                if (alpha == 0)
                    continue;
                if (alpha == 255) {
                    line[x] = pixel;
                    continue;
                }
                // Over the bitmap's own pixel.
                const std::uint32_t under = line[x];
                const auto mix = [&](int shift) {
                    const std::uint32_t a = (pixel >> shift) & 0xFF;
                    const std::uint32_t b = (under >> shift) & 0xFF;
                    return ((a * alpha + b * (255 - alpha) + 127) / 255) << shift;
                };
                const std::uint32_t outAlpha = alpha + (under >> 24) * (255 - alpha) / 255;
                line[x] = (outAlpha << 24) | mix(16) | mix(8) | mix(0);
            }
        }
        bitmap.Changed();
    }

private:
    QByteArray FData;
    QSize FSize;
    wmfD_Rect FFrame {};
};

} // namespace

std::unique_ptr<IMetafile> ReadWmfMetafile(const QByteArray& data)
{
    if (RecordsStart(data) < 0)
        return nullptr;
    return std::make_unique<TWmfMetafile>(data);
}
