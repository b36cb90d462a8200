#pragma once

// Counting pixels of printed pages and page pictures: the red of an empty place's editing look,
// and the pixels in which two pictures of one page differ.

#include <QColor>
#include <QImage>

#include <cstdlib>

namespace pagepixels {

// The opaque pixels in the red of an empty place's editing look (its grid).
inline int RedPixels(const QImage& image)
{
    int count = 0;
    const QImage rgb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb p = rgb.pixel(x, y);
            if (qAlpha(p) > 128 && qRed(p) > 190 && qGreen(p) < 80 && qBlue(p) < 80)
                ++count;
        }
    return count;
}

// The pixels in which two pictures of one size differ clearly in grey; every pixel when the
// sizes differ.
inline int DifferentPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return a.width() * a.height();
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int column = 0; column < x.width(); ++column)
            if (std::abs(qGray(x.pixel(column, row)) - qGray(y.pixel(column, row))) > 40)
                ++count;
    return count;
}

} // namespace pagepixels
