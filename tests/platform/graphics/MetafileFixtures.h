#pragma once

// Metafiles the tests write themselves: WMF (with or without the placeable header) and EMF,
// record by record.

#include <QByteArray>
#include <QtEndian>

#include <algorithm>
#include <cstdint>
#include <initializer_list>

namespace metafiletest {

inline void Put16(QByteArray& out, std::uint16_t value)
{
    out.append(char(value & 0xFF)).append(char(value >> 8));
}

inline void Put32(QByteArray& out, std::uint32_t value)
{
    Put16(out, std::uint16_t(value & 0xFFFF));
    Put16(out, std::uint16_t(value >> 16));
}

// A WMF, record by record; the header's sizes are computed when the file is made.
class TWmfWriter
{
public:
    // A record of 16-bit parameters.
    void Record(std::uint16_t function, std::initializer_list<std::uint16_t> params)
    {
        Put32(FRecords, std::uint32_t(3 + params.size()));
        Put16(FRecords, function);
        for (std::uint16_t p : params)
            Put16(FRecords, p);
        FLargest = std::max<std::uint32_t>(FLargest, std::uint32_t(3 + params.size()));
    }
    // The records with the standard header and the end record; largestRecord overrides the
    // header's largest record (in 16-bit words).
    [[nodiscard]] QByteArray Standard(std::uint32_t largestRecord = 0) const
    {
        QByteArray file;
        const std::uint32_t words = 9 + std::uint32_t(FRecords.size() / 2) + 3;
        Put16(file, 1); // in memory
        Put16(file, 9); // header words
        Put16(file, 0x0300);
        Put32(file, words);
        Put16(file, 4); // objects
        Put32(file, largestRecord ? largestRecord : FLargest);
        Put16(file, 0);
        file += FRecords;
        Put32(file, 3); // end of file
        Put16(file, 0);
        return file;
    }
    // With the placeable header: a frame of width x height units, inch units per inch.
    [[nodiscard]] QByteArray Placeable(
        std::int16_t width, std::int16_t height, std::uint32_t largestRecord = 0) const
    {
        QByteArray file;
        Put32(file, 0x9AC6CDD7U);
        Put16(file, 0);
        Put16(file, 0);
        Put16(file, 0);
        Put16(file, std::uint16_t(width));
        Put16(file, std::uint16_t(height));
        Put16(file, 1440); // units per inch
        Put32(file, 0);
        std::uint16_t check = 0;
        for (qsizetype i = 0; i < 20; i += 2)
            check ^= qFromLittleEndian<std::uint16_t>(file.constData() + i);
        Put16(file, check);
        return file + Standard(largestRecord);
    }

private:
    QByteArray FRecords;
    std::uint32_t FLargest = 3;
};

// WMF record functions the tests use.
enum : std::uint16_t
{
    WmfSetWindowOrg = 0x020B,
    WmfSetWindowExt = 0x020C,
    WmfCreateBrush = 0x02FC,
    WmfCreatePen = 0x02FA,
    WmfSelectObject = 0x012D,
    WmfRectangle = 0x041B,
    WmfMoveTo = 0x0214,
    WmfLineTo = 0x0213,
    WmfPolygon = 0x0324,
};

// An EMF, record by record; the header is made with the file.
class TEmfWriter
{
public:
    explicit TEmfWriter(int width = 100, int height = 50)
        : FWidth(width)
        , FHeight(height)
    { }

    // A record of 32-bit values and then raw bytes, padded to a multiple of four.
    void Record(std::uint32_t type, std::initializer_list<std::uint32_t> values,
        const QByteArray& tail = {})
    {
        QByteArray body;
        for (std::uint32_t v : values)
            Put32(body, v);
        body += tail;
        while (body.size() % 4)
            body.append('\0');
        Put32(FRecords, type);
        Put32(FRecords, std::uint32_t(8 + body.size()));
        FRecords += body;
        ++FCount;
    }
    [[nodiscard]] QByteArray File() const
    {
        QByteArray header;
        const std::uint32_t headerBytes = 88;
        Put32(header, 1);
        Put32(header, headerBytes);
        for (std::int32_t v : { 0, 0, FWidth - 1, FHeight - 1 }) // bounds, pixels
            Put32(header, std::uint32_t(v));
        for (std::int32_t v : { 0, 0, FWidth * 2540 / 96, FHeight * 2540 / 96 }) // frame, 0.01 mm
            Put32(header, std::uint32_t(v));
        header += " EMF";
        Put32(header, 0x10000);
        Put32(header, std::uint32_t(headerBytes + FRecords.size() + 20));
        Put32(header, std::uint32_t(FCount + 2));
        Put16(header, 4); // handles
        Put16(header, 0);
        Put32(header, 0); // description
        Put32(header, 0);
        Put32(header, 0); // palette entries
        Put32(header, 1024); // reference device, pixels
        Put32(header, 768);
        Put32(header, 271); // and millimetres
        Put32(header, 203);
        QByteArray end;
        Put32(end, 14);
        Put32(end, 20);
        Put32(end, 0);
        Put32(end, 16);
        Put32(end, 20);
        return header + FRecords + end;
    }

private:
    QByteArray FRecords;
    int FCount = 0;
    std::int32_t FWidth;
    std::int32_t FHeight;
};

// EMF record types the tests use.
enum : std::uint32_t
{
    EmrPolygon16 = 86,
    EmrMoveTo = 27,
    EmrLineTo = 54,
    EmrCreatePen = 38,
    EmrCreateBrush = 39,
    EmrSelectObject = 37,
    EmrSetTextColor = 24,
    EmrSetBkMode = 18,
    EmrExtCreateFont = 82,
    EmrExtTextOutW = 84,
    EmrStretchDIBits = 81,
};

// A COLORREF: red in the low byte.
constexpr std::uint32_t ColorRef(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return std::uint32_t(r) | (std::uint32_t(g) << 8) | (std::uint32_t(b) << 16);
}

} // namespace metafiletest
