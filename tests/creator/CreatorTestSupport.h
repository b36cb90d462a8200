#pragma once

// Helpers of the creator tests: the registered classes, stores of single objects, and pixel
// probes on what an object paints.

#include "source/creator/UDrawObjLayers.h"
#include "source/creator/UDrawObjRegistration.h"
#include "source/creator/UDrawObjStore.h"
#include "tests/drawing/DrawingTestSupport.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

inline void RegisterTestClasses()
{
    // Registering twice adds nothing, so every test may do it.
    RegisterAllDrawObjClasses();
}

inline QByteArray StoreOf(const TDrawObjLayerBase& object)
{
    QByteArray out;
    SaveDrawObjectToStream(object, out);
    return out;
}

inline QByteArray StoreOf(const TLayerCollection& collection)
{
    QByteArray out;
    SaveDrawObjectsToStream(collection, out);
    return out;
}

// Reads a store into a fresh collection and writes it again.
inline QByteArray Rewritten(const QByteArray& store, TStoreReadReport* report = nullptr)
{
    TLayerCollection collection;
    LoadDrawObjectsFromStream(collection, store, {}, report);
    return StoreOf(collection);
}

// The object painted at scale 1 into a transparent bitmap of the page area (0, 0, w, h).
inline TBitmap32 PaintedPage(const TDrawObjLayerBase& object, int w, int h, double scale = 1)
{
    TBitmap32 page(int(w * scale), int(h * scale), clTransparent32);
    object.DrawTo(page, QPointF(0, 0), scale);
    return page;
}

inline int AlphaAt(const TBitmap32& b, double x, double y)
{
    return AlphaComponent(b.Pixel(int(x), int(y)));
}

// A square picture of opaque noise (it hardly compresses), the same for the same seed.
inline TBitmap32 Noise(int side, std::uint32_t seed)
{
    TBitmap32 picture(side, side, clWhite32);
    std::uint32_t v = seed;
    for (std::int64_t i = 0; i < picture.PixelCount(); ++i) {
        v = v * 1664525u + 1013904223u;
        picture.Bits()[i] = v | 0xFF000000u;
    }
    return picture;
}

// Loosely "this colour": each channel within tolerance.
inline bool NearColor(TColor32 actual, TColor32 expected, int tolerance = 40)
{
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = int((Raw(actual) >> shift) & 0xFF);
        const int e = int((Raw(expected) >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance)
            return false;
    }
    return true;
}
