#pragma once

// Standard base64 (RFC 4648 alphabet, '=' padding, no line breaks) of streams, strings and
// pictures. Pictures travel as base64 text of PNG files in JSON documents (user settings, the
// view export, preview images) and in sheet texts.
//
// Text put through EncodeBase64String / DecodeBase64String is UTF-8, so every script
// survives a round trip; plain ASCII text gives the same base64 as it always did.
// Decoding skips characters outside the base64 alphabet.
//
// The 32-bit bitmap here is a QImage in QImage::Format_ARGB32 (non-premultiplied).

#include <QByteArray>
#include <QString>

#include <memory>

class QBuffer;
class QIODevice;
class QImage;

// Decodes into a new memory stream (open for reading and writing), left at its end.
[[nodiscard]] std::unique_ptr<QBuffer> DecodeBase64ToNewStream(const QString& text);
// Moves the stream to 0 and writes the decoded bytes from there.
void DecodeBase64ToStream(const QString& text, QIODevice& stream);
// The base64 of the stream from its current position to its end. A null stream fails the
// internal check and raises EArgumentException "nil assigned to stream parameter".
[[nodiscard]] QString EncodeStreamToBase64(QIODevice* stream);

[[nodiscard]] QString EncodeBase64Bytes(const QByteArray& bytes);
[[nodiscard]] QByteArray DecodeBase64Bytes(const QString& text);

// A text as UTF-8 bytes in base64, and back. Decoded bytes that are not valid UTF-8 (foreign
// single-byte text) keep their ASCII characters and give '?' for every other byte.
[[nodiscard]] QString EncodeBase64String(const QString& text);
[[nodiscard]] QString DecodeBase64String(const QString& text);

// Empty text for no bitmap (or an empty one); otherwise the base64 of a PNG with alpha
// channel, no palette, no interlacing, compression level 9.
[[nodiscard]] QString EncodeBitmap32ToBase64Png(const QImage* bitmap);
// Nothing for an empty text or no bitmap; otherwise the bitmap becomes the decoded PNG (in
// Format_ARGB32, with the picture's size). Text that is no readable PNG raises EConvertError.
void DecodeBase64PngToBitmap32(const QString& text, QImage* bitmap);
// Empty text when the file does not exist or cannot be read as a picture; otherwise the
// picture is loaded at full size (a picture without alpha channel gets its opaque white
// pixels made transparent) and encoded as by EncodeBitmap32ToBase64Png.
[[nodiscard]] QString EncodeImageFileToBase64Png(const QString& fileName);
