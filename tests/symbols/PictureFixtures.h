#pragma once

// Pictures the import tests write: small PNG files and JPEG photos with a Windows subject text
// in their Exif data.

#include "tests/symbols/SemioFixtures.h"

#include <exiv2/exiv2.hpp>

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

namespace fixtures {

inline QByteArray PngBytes(QRgb colour)
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

inline void WritePicture(const QString& path, QRgb colour = 0xff0000ff)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    WriteBytes(path, PngBytes(colour));
}

// A JPEG photo; a subject that is not empty goes into its Exif tag XPSubject.
inline void WritePhoto(const QString& path, const QString& subject)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::green);
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(image.save(path, "JPEG"));
    if (subject.isEmpty())
        return;
    auto photo = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    photo->readMetadata();
    QByteArray utf16(reinterpret_cast<const char*>(subject.utf16()), subject.size() * 2);
    utf16.append(2, '\0');
    Exiv2::DataValue value(Exiv2::unsignedByte);
    value.read(reinterpret_cast<const Exiv2::byte*>(utf16.constData()), long(utf16.size()));
    photo->exifData()["Exif.Image.XPSubject"] = value;
    photo->writeMetadata();
}

} // namespace fixtures
