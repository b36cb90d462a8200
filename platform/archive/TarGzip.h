#pragma once

// Tar archives (plain or compressed with gzip, bzip2 or xz) and gzip data, under the same
// limits and name rules as zip archives.

#include "platform/archive/ArchiveLimits.h"

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

namespace ox::archive {

[[nodiscard]] QByteArray GzipCompress(const QByteArray& data, int level = -1);
// Throws EArchiveError for damaged data or when the result breaks the limits.
[[nodiscard]] QByteArray GzipDecompress(const QByteArray& data, const ArchiveLimits& limits = {});

struct TarItem
{
    QString Name;
    QByteArray Data;
};

// Writes a tar archive (ustar/pax), gzip-compressed when asked.
void TarWrite(const QString& fileName, const std::vector<TarItem>& items, bool gzip);

// Names of the entries in archive order.
[[nodiscard]] std::vector<QString> TarList(
    const QString& fileName, const ArchiveLimits& limits = {});

// Extracts regular files and folders below folder. Links, devices and unsafe names refuse
// the whole archive before anything is written.
void TarExtractAll(
    const QString& fileName, const QString& folder, const ArchiveLimits& limits = {});

} // namespace ox::archive
