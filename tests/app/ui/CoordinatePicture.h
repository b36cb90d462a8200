#pragma once

// A stand-in for a picture of the screen whose every pixel tells where it is: red = x,
// green = y (both below 256), blue the given mark.

#include <QImage>

inline QImage CoordinatePicture(int width, int height, int blue = 0)
{
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgb(x, y, blue));
    return picture;
}
