/*
 * Reads one Exif text from a photo through exiv2 and turns failures of the library into
 * EFileError. A missing or empty tag is not a failure and gives an empty string.
 */
#include "platform/graphics/ExifMetadata.h"

#include "platform/base/UException.h"

#include <exiv2/exiv2.hpp>

#include <QFile>

#include <exception>
#include <vector>

QString ReadExifWindowsSubject(const QString& fileName)
{
    // Damaged metadata is reported through the exception, not on the console.
    static const bool muted = [] {
        // The log level is global to exiv2, so the static initialiser sets it once, on the first
        // call.
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        return true;
    }();
    (void)muted;
    try {
        const Exiv2::Image::AutoPtr image
            = Exiv2::ImageFactory::open(QFile::encodeName(fileName).toStdString());
        if (!image.get())
            throw EFileError(QStringLiteral("The metadata of \"%1\" cannot be read").arg(fileName));
        // Opening does not load the tags; this must run before exifData is searched.
        image->readMetadata();
        const Exiv2::ExifData& exif = image->exifData();
        const auto it = exif.findKey(Exiv2::ExifKey("Exif.Image.XPSubject"));
        if (it == exif.end())
            return QString();
        const long size = it->size();
        if (size <= 0)
            return QString();
        std::vector<Exiv2::byte> bytes(static_cast<std::size_t>(size));
        it->copy(bytes.data(), Exiv2::littleEndian);
        // The length counts 16-bit units, so an odd last byte is dropped: 10 bytes give 5 units.
        QString text = QString::fromUtf16(
            reinterpret_cast<const char16_t*>(bytes.data()), qsizetype(bytes.size() / 2));
        // Only trailing zeros go, such as the stored terminator; a zero inside the text stays.
        while (!text.isEmpty() && text.back() == QChar(0))
            text.chop(1);
        return text;
    } catch (const Exiv2::AnyError& e) {
        throw EFileError(QStringLiteral("The metadata of \"%1\" cannot be read: %2")
                             .arg(fileName, QString::fromStdString(e.what())));
    } catch (const std::exception& e) {
        // exiv2 lets standard exceptions through (out of range, overflow, bad allocation).
        throw EFileError(QStringLiteral("The metadata of \"%1\" cannot be read: %2")
                             .arg(fileName, QString::fromLocal8Bit(e.what())));
    } catch (...) {
        throw EFileError(QStringLiteral("The metadata of \"%1\" cannot be read").arg(fileName));
    }
}
