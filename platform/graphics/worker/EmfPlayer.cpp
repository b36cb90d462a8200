#include "platform/graphics/worker/EmfPlayer.h"

#include <emf2svg.h>

#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdlib>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// SVG texts beyond this are not drawn: no picture of a sheet needs them.
constexpr std::size_t MaxSvgBytes = std::size_t(64) << 20;

// Text in the SVG needs the font database, which needs an application object; it is made
// on the first drawing, with the platform that needs no display.
void EnsureApplication()
{
    if (QGuiApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "ordanix_metafile_worker";
    static char* argv[] = { name, nullptr };
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static const auto application = std::make_unique<QGuiApplication>(argc, argv);
    (void)application;
}

struct TFree
{
    void operator()(char* p) const { std::free(p); }
};

} // namespace

QImage DrawEmf(QByteArray data, int width, int height, QString& reason)
{
    char nameSpace[] = "";
    generatorOptions options {};
    options.nameSpace = nameSpace;
    options.verbose = false;
    options.emfplus = true;
    options.svgDelimiter = true;
    options.imgWidth = width;
    options.imgHeight = height;
    char* out = nullptr;
    std::size_t length = 0;
    const int converted = emf2svg(data.data(), std::size_t(data.size()), &out, &length, &options);
    const std::unique_ptr<char, TFree> svg(out);
    if (!converted || !out || length == 0) {
        reason = u"The enhanced metafile cannot be read"_s;
        return {};
    }
    if (length > MaxSvgBytes) {
        reason = u"The enhanced metafile is too large to draw"_s;
        return {};
    }
    EnsureApplication();
    QSvgRenderer renderer(QByteArray::fromRawData(out, qsizetype(length)));
    if (!renderer.isValid()) {
        reason = u"The enhanced metafile cannot be drawn"_s;
        return {};
    }
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        renderer.render(&painter, QRectF(0, 0, width, height));
    }
    return image.convertToFormat(QImage::Format_ARGB32);
}
