#pragma once

// Small helpers of the drawing tests: exact point comparison and pixel sums.

#include "platform/graphics/Bitmap32.h"

#include <QPointF>

#include <gtest/gtest.h>

#include <vector>

inline void ExpectPoints(const std::vector<QPointF>& actual, const std::vector<QPointF>& expected,
    double tolerance = 1e-4)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x(), expected[i].x(), tolerance) << "point " << i;
        EXPECT_NEAR(actual[i].y(), expected[i].y(), tolerance) << "point " << i;
    }
}

// The covered area in pixels: the sum of the alpha of every pixel over 255.
inline double CoveredArea(const TBitmap32& b)
{
    double sum = 0;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            sum += AlphaComponent(b.Pixel(x, y)) / 255.0;
    return sum;
}

inline bool AllTransparent(const TBitmap32& b)
{
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (AlphaComponent(b.Pixel(x, y)) != 0)
                return false;
    return true;
}
