#pragma once

// Generated pictures for the picture tests: every format the loaders take, pictures with an
// Exif orientation, and broken ones (cut off, garbage, headers that claim huge sizes).

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QList>
#include <QPainter>

#include <cstdint>

namespace fixtures {

QByteArray Gif(const QImage& image);

inline QByteArray Encode(const QImage& image, const char* format, int quality = -1)
{
    if (QByteArray(format) == "gif")
        return Gif(image);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (quality >= 0)
        writer.setQuality(quality);
    writer.write(image);
    return bytes;
}

// w x h opaque white with a red block in the top-left quarter (marks the orientation).
inline QImage MarkedPicture(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.fillRect(0, 0, w / 4, h / 4, Qt::red);
    return image;
}

// A picture with alpha: transparent everywhere but an opaque blue centre square.
inline QImage AlphaPicture(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(0u);
    for (int y = h / 4; y < h * 3 / 4; ++y)
        for (int x = w / 4; x < w * 3 / 4; ++x)
            image.setPixel(x, y, 0xFF0000FFu);
    return image;
}

inline void Put16BE(QByteArray& b, int v)
{
    b.append(char((v >> 8) & 0xFF));
    b.append(char(v & 0xFF));
}

// A JPEG with an Exif APP1 segment holding only the orientation tag (little-endian TIFF).
inline QByteArray JpegWithOrientation(const QImage& image, int orientation)
{
    const QByteArray jpeg = Encode(image, "jpeg", 95);
    QByteArray tiff("II*\0\x08\0\0\0", 8);
    tiff.append(QByteArray("\x01\x00", 2)); // one entry
    tiff.append(QByteArray("\x12\x01\x03\x00", 4)); // tag 0x0112, SHORT
    tiff.append(QByteArray("\x01\x00\x00\x00", 4)); // count 1
    tiff.append(char(orientation));
    tiff.append(QByteArray("\0\0\0", 3)); // value padded to 4 bytes
    tiff.append(QByteArray("\0\0\0\0", 4)); // no next IFD
    QByteArray app1("\xFF\xE1", 2);
    Put16BE(app1, int(6 + tiff.size() + 2));
    app1.append(QByteArray("Exif\0\0", 6));
    app1.append(tiff);
    return jpeg.left(2) + app1 + jpeg.mid(2);
}

inline std::uint32_t Crc32(const QByteArray& data)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : data) {
        crc ^= c;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void Put32BE(QByteArray& b, std::uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8)
        b.append(char((v >> s) & 0xFF));
}

// A PNG whose header claims width x height pixels, followed by a tiny data chunk and IEND.
inline QByteArray PngClaimingSize(std::uint32_t width, std::uint32_t height)
{
    QByteArray png("\x89PNG\r\n\x1A\n", 8);
    QByteArray ihdr("IHDR");
    Put32BE(ihdr, width);
    Put32BE(ihdr, height);
    ihdr.append(QByteArray("\x08\x06\x00\x00\x00", 5)); // 8 bit RGBA
    Put32BE(png, 13);
    png.append(ihdr);
    Put32BE(png, Crc32(ihdr));
    QByteArray idat("IDAT");
    idat.append(QByteArray("\x78\x9C\x03\x00\x00\x00\x00\x01", 8));
    Put32BE(png, 8);
    png.append(idat);
    Put32BE(png, Crc32(idat));
    Put32BE(png, 0);
    png.append("IEND");
    Put32BE(png, Crc32("IEND"));
    return png;
}

inline QByteArray SvgSquare(int w, int h)
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" "
                          "viewBox=\"0 0 %1 %2\"><rect x=\"0\" y=\"0\" width=\"%1\" height=\"%2\" "
                          "fill=\"#00ff00\"/></svg>")
        .arg(w)
        .arg(h)
        .toUtf8();
}

// A GIF of up to 256 colours (Qt reads GIF but cannot write it). The LZW stream holds only
// literal codes, with a clear code often enough that the code width stays at 9 bits.
inline QByteArray Gif(const QImage& image)
{
    QList<QRgb> palette;
    QByteArray indexes;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y) | 0xFF000000u;
            qsizetype i = palette.indexOf(c);
            if (i < 0) {
                if (palette.size() == 256)
                    i = 0;
                else {
                    palette.append(c);
                    i = palette.size() - 1;
                }
            }
            indexes.append(char(i));
        }
    while (palette.size() < 256)
        palette.append(0xFF000000u);
    QByteArray gif("GIF89a");
    const auto put16 = [&gif](int v) {
        gif.append(char(v & 0xFF));
        gif.append(char((v >> 8) & 0xFF));
    };
    put16(image.width());
    put16(image.height());
    gif.append(char(0xF7)); // global table of 256 entries
    gif.append(char(0));
    gif.append(char(0));
    for (QRgb c : palette) {
        gif.append(char(qRed(c)));
        gif.append(char(qGreen(c)));
        gif.append(char(qBlue(c)));
    }
    gif.append(',');
    put16(0);
    put16(0);
    put16(image.width());
    put16(image.height());
    gif.append(char(0));
    gif.append(char(8)); // minimum code size
    QByteArray bits;
    std::uint32_t acc = 0;
    int n = 0;
    const auto emit = [&](int code) {
        acc |= std::uint32_t(code) << n;
        n += 9;
        while (n >= 8) {
            bits.append(char(acc & 0xFF));
            acc >>= 8;
            n -= 8;
        }
    };
    emit(256);
    int run = 0;
    for (char c : indexes) {
        emit(int(static_cast<unsigned char>(c)));
        if (++run == 254) {
            emit(256);
            run = 0;
        }
    }
    emit(257);
    if (n > 0)
        bits.append(char(acc & 0xFF));
    for (qsizetype at = 0; at < bits.size(); at += 255) {
        const QByteArray block = bits.mid(at, 255);
        gif.append(char(block.size()));
        gif.append(block);
    }
    gif.append(char(0));
    gif.append(';');
    return gif;
}

} // namespace fixtures
