#pragma once

// Counting pixels of printed pages and page pictures: the red of an empty place's editing look,
// the pixels in which two pictures of one page differ, and how high dark letters stand.

#include <QColor>
#include <QImage>
#include <QRect>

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

// The height in pixels of the opaque dark ink (letters) in a part of a picture; 0 without any.
inline int InkHeight(const QImage& image, const QRect& part)
{
    const QImage rgb = image.convertToFormat(QImage::Format_ARGB32);
    const QRect inside = part.intersected(rgb.rect());
    int top = -1;
    int bottom = -1;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb pixel = rgb.pixel(x, y);
            if (qAlpha(pixel) > 128 && qGray(pixel) < 128) {
                if (top < 0)
                    top = y;
                bottom = y;
                break;
            }
        }
    return top < 0 ? 0 : bottom - top + 1;
}

} // namespace pagepixels
