#pragma once

// Limits and errors shared by the zip, tar and gzip readers. Every archive that comes from
// outside is read under these caps, so that a hostile or broken archive cannot fill the disk,
// exhaust memory or write outside the folder it is extracted to.

#include "platform/base/UException.h"

#include <QString>

#include <optional>

namespace ox::archive {

struct ArchiveLimits
{
    qint64 MaxEntries = 50000; // entries in one archive
    qint64 MaxEntrySize = qint64(1) << 30; // uncompressed bytes of one entry
    qint64 MaxTotalSize = qint64(4) << 30; // uncompressed bytes of all entries
    qint64 MaxRatio = 2000; // uncompressed / compressed of one entry...
    qint64 RatioThreshold = qint64(1) << 20; // ...checked once an entry is above this size
};

// A damaged, unsupported or refused archive.
class EArchiveError : public EFileError
{
public:
    using EFileError::EFileError;
};

// The relative path an entry may be written to below a target folder: separators become '/',
// empty and "." parts are dropped. Absolute names, drive letters, UNC names, ".." parts and
// control characters give no path at all (the entry is unsafe).
[[nodiscard]] std::optional<QString> CleanEntryName(const QString& name);

// The name as it is stored when writing: '\' becomes '/', leading "/", "./" and "../" parts
// are removed.
[[nodiscard]] QString StoredEntryName(const QString& name);

// Decodes an entry name stored without the UTF-8 flag (IBM code page 437, the zip default).
[[nodiscard]] QString DecodeCp437(const QByteArray& bytes);

// Joins a cleaned relative path to a folder and checks that the result stays below it and
// that no existing link on the way leads elsewhere.
[[nodiscard]] QString TargetPathBelow(const QString& folder, const QString& cleanRelative);

} // namespace ox::archive
