#include "platform/graphics/worker/WmfPlayer.h"

#include <libwmf/api.h>
#include <libwmf/gd.h>

#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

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
            FReason = u"The metafile reader cannot be started"_s;
            return;
        }
        if (wmf_mem_open(FApi, reinterpret_cast<unsigned char*>(data.data()), long(data.size()))
                != wmf_E_None
            || wmf_scan(FApi, 0, &FBox) != wmf_E_None) {
            Release();
            FReason = u"The metafile cannot be read"_s;
        }
    }
    ~TWmfPlayer() { Release(); }
    TWmfPlayer(const TWmfPlayer&) = delete;
    TWmfPlayer& operator=(const TWmfPlayer&) = delete;

    [[nodiscard]] bool Ready() const { return FApi != nullptr; }
    [[nodiscard]] const QString& Reason() const { return FReason; }
    [[nodiscard]] const wmfD_Rect& Box() const { return FBox; }

    // The frame drawn into width x height pixels; a null image when it cannot be drawn. The
    // picture comes as PNG through a memory stream: the player then frees everything it made
    // itself.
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
    QString FReason;
};

} // namespace

bool ScanWmf(QByteArray data, QRectF& box, QString& reason)
{
    TWmfPlayer player(data);
    if (!player.Ready()) {
        reason = player.Reason();
        return false;
    }
    const wmfD_Rect& b = player.Box();
    box = QRectF(QPointF(b.TL.x, b.TL.y), QPointF(b.BR.x, b.BR.y));
    return true;
}

QImage DrawWmf(QByteArray data, const QRectF& frame, int width, int height, QString& reason)
{
    TWmfPlayer player(data);
    if (!player.Ready()) {
        reason = player.Reason();
        return {};
    }
    wmfD_Rect box {};
    box.TL.x = float(frame.left());
    box.TL.y = float(frame.top());
    box.BR.x = float(frame.right());
    box.BR.y = float(frame.bottom());
    QImage image = player.Play(box, width, height);
    if (image.isNull())
        reason = u"The metafile cannot be drawn"_s;
    return image;
}
