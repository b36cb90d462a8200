#pragma once

// A lossless compact form of a picture held in memory (never written to files): runs of
// equal pixels are kept once, and what remains is deflated at zlib's fastest level. Symbol
// pictures, with their large areas of one colour, shrink to a few percent of their pixels;
// a photograph that does not shrink is kept as its plain rows.
//
//     const QByteArray packed = PackImage(picture);   // empty: this picture is not packed
//     const QImage again = UnpackImage(packed);       // the same pixels, format and size

#include <QByteArray>
#include <QImage>

// The packed picture, or an empty array for a null picture and for formats of more than
// 32 bits per pixel, which are not packed. Pictures of fewer bits come back as 32-bit
// pictures (RGB32, or ARGB32 when they have an alpha channel) with the same colours.
[[nodiscard]] QByteArray PackImage(const QImage& image);

// The picture again; a null picture when packed is empty or not something PackImage made.
[[nodiscard]] QImage UnpackImage(const QByteArray& packed);
