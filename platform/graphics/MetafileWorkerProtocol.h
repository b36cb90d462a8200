#pragma once

// What the program and its metafile worker (platform/graphics/worker) say to each other over
// the worker's standard input and output. All numbers are little-endian.
//
// Request:  "OXMQ", operation (u32), width and height in pixels (i32), the frame drawn
//           (four f64: left, top, right, bottom, in the reader's units), the length of the
//           metafile (u32) and its bytes.
// Answer:   "OXMA", status (u32, 0 when done). Done: the frame (four f64) for a scan; the width
//           and height (i32) and width x height ARGB32 pixels, row by row, for a drawing.
//           Not done: the length (u32) and UTF-8 bytes of the reason.
//
// The worker says "OXMR" once it has started (the time a picture may take runs from there, not
// from starting the process) and then answers one request after the other until its input
// ends.

#include <QByteArray>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QtEndian>

#include <cstdint>
#include <cstring>
#include <optional>

namespace metafileworker {

enum class TOperation : std::uint32_t
{
    ScanWmf = 1, // the box libwmf finds for the drawing
    DrawWmf = 2,
    DrawEmf = 3,
};

inline constexpr char RequestMagic[4] = { 'O', 'X', 'M', 'Q' };
inline constexpr char AnswerMagic[4] = { 'O', 'X', 'M', 'A' };
inline constexpr char ReadyMagic[4] = { 'O', 'X', 'M', 'R' };
inline constexpr int RequestHeaderBytes = 4 + 4 + 4 + 4 + 4 * 8 + 4;
// The largest metafile and picture a request may carry; the program's caps are lower.
inline constexpr std::uint32_t MaxMetafileBytes = 64U << 20;
inline constexpr std::int64_t MaxPicturePixels = std::int64_t(64) << 20;

struct TRequest
{
    TOperation Operation = TOperation::DrawWmf;
    QSize Size;
    QRectF Frame;
    QByteArray Data;
};

inline void PutU32(QByteArray& out, std::uint32_t value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

inline void PutF64(QByteArray& out, double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    char bytes[8];
    qToLittleEndian(bits, bytes);
    out.append(bytes, 8);
}

inline std::uint32_t GetU32(const char* at)
{
    return qFromLittleEndian<std::uint32_t>(at);
}

inline double GetF64(const char* at)
{
    const auto bits = qFromLittleEndian<std::uint64_t>(at);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

inline void PutFrame(QByteArray& out, const QRectF& frame)
{
    PutF64(out, frame.left());
    PutF64(out, frame.top());
    PutF64(out, frame.right());
    PutF64(out, frame.bottom());
}

inline QRectF GetFrame(const char* at)
{
    return QRectF(QPointF(GetF64(at), GetF64(at + 8)), QPointF(GetF64(at + 16), GetF64(at + 24)));
}

inline QByteArray EncodeRequest(const TRequest& request)
{
    QByteArray out;
    out.reserve(RequestHeaderBytes + request.Data.size());
    out.append(RequestMagic, 4);
    PutU32(out, std::uint32_t(request.Operation));
    PutU32(out, std::uint32_t(request.Size.width()));
    PutU32(out, std::uint32_t(request.Size.height()));
    PutFrame(out, request.Frame);
    PutU32(out, std::uint32_t(request.Data.size()));
    out.append(request.Data);
    return out;
}

// The request a header announces, without its data (which is Data's size to read next); empty
// when the header is not a request this worker takes.
inline std::optional<TRequest> DecodeRequestHeader(const char* header, std::uint32_t& dataBytes)
{
    if (std::memcmp(header, RequestMagic, 4) != 0)
        return std::nullopt;
    TRequest request;
    const std::uint32_t operation = GetU32(header + 4);
    if (operation < 1 || operation > 3)
        return std::nullopt;
    request.Operation = TOperation(operation);
    const auto width = std::int32_t(GetU32(header + 8));
    const auto height = std::int32_t(GetU32(header + 12));
    if (width < 0 || height < 0 || std::int64_t(width) * height > MaxPicturePixels)
        return std::nullopt;
    request.Size = QSize(width, height);
    request.Frame = GetFrame(header + 16);
    dataBytes = GetU32(header + 48);
    if (dataBytes > MaxMetafileBytes)
        return std::nullopt;
    return request;
}

inline QByteArray EncodeFailure(const QString& reason)
{
    QByteArray out(AnswerMagic, 4);
    PutU32(out, 1);
    const QByteArray text = reason.toUtf8().left(4096);
    PutU32(out, std::uint32_t(text.size()));
    out.append(text);
    return out;
}

} // namespace metafileworker
