#pragma once

// Reading the metadata of photos (JPEG, TIFF, Photoshop files) through exiv2.

#include <QString>

// The subject text Windows keeps in a photo (the Exif tag 0x9C9F, UCS-2 little-endian);
// empty when the photo has none. Raises EFileError when the file cannot be opened or its
// metadata cannot be read, whatever exiv2 throws (its own errors and standard exceptions). The
// text is as the photo holds it, control characters included.
[[nodiscard]] QString ReadExifWindowsSubject(const QString& fileName);
