#include "platform/graphics/LargeImage.h"

#include <cstdint>
#include <cstdlib>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

// Below this a picture's page faults cost less than asking for large pages.
constexpr qsizetype LargeImageBytes = qsizetype(8) << 20;

} // namespace

QImage CreateLargeImage(QSize size, QImage::Format format)
{
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    if (size.isEmpty() || depth <= 0)
        return {};
    const std::int64_t bytesPerLine = (std::int64_t(size.width()) * depth + 31) / 32 * 4;
    const std::int64_t bytes = bytesPerLine * size.height();
    if (bytes < LargeImageBytes || bytes > (std::int64_t(1) << 31)
        || format == QImage::Format_Indexed8 || depth < 8)
        return QImage(size, format);
#ifdef __linux__
    constexpr std::size_t LargePage = std::size_t(2) << 20;
    const std::size_t rounded = (std::size_t(bytes) + LargePage - 1) / LargePage * LargePage;
    void* memory = std::aligned_alloc(LargePage, rounded);
    if (!memory)
        return QImage(size, format);
    // Only advice: without large pages the memory is ordinary memory.
    (void)madvise(memory, rounded, MADV_HUGEPAGE);
    return QImage(
        static_cast<uchar*>(memory), size.width(), size.height(), qsizetype(bytesPerLine), format,
        [](void* pixels) { std::free(pixels); }, memory);
#else
    return QImage(size, format);
#endif
}
