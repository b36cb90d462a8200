#pragma once

// Pictures of many megabytes (a page at printer resolution) on memory that the system may map
// in large pages. The first touch of a fresh picture then costs a few page faults instead of
// one per 4 KB, which on some systems (virtual machines in particular) takes longer than
// drawing the whole page. Smaller pictures, and systems without large pages, get an ordinary
// QImage. The picture behaves like any other: copies share it, painting writes into it.

#include <QImage>
#include <QSize>

// A new picture whose pixels are not set; null for an empty size or a picture too large to
// make.
[[nodiscard]] QImage CreateLargeImage(QSize size, QImage::Format format);
