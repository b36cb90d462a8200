#pragma once

// The two small zip classes every part of the program uses. Each keeps one archive open
// between calls: a series of calls on the same archive file opens it once. TZipper gathers
// its additions and writes them when the archive is closed (another archive name is used,
// Close() is called or the zipper is destroyed); an existing archive keeps its entries, and an
// entry added under a name it already holds replaces the old one. The archive is replaced in
// one step, so a failure leaves the old file.

#include "platform/archive/ArchiveLimits.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QIODevice;

namespace ox::archive {
class ZipReader;
class ZipWriter;
} // namespace ox::archive

class TUnZipper
{
public:
    explicit TUnZipper(const ox::archive::ArchiveLimits& limits = {});
    ~TUnZipper();
    TUnZipper(const TUnZipper&) = delete;
    TUnZipper& operator=(const TUnZipper&) = delete;

    // Appends the stored name of every entry, in archive order.
    void ListFiles(const QString& strZipFile, QStringList& slList);
    // Extracts the entry at the device's position; does nothing when there is no such entry.
    void CopyZipToStream(
        const QString& strZipFile, const QString& strFileNameInZip, QIODevice& oStream);
    // Deletes strFileName first; creates it anew only when the archive has the entry.
    void CopyZipToFile(
        const QString& strZipFile, const QString& strFileNameInZip, const QString& strFileName);

private:
    ox::archive::ZipReader& Open(const QString& strZipFile);

    ox::archive::ArchiveLimits FLimits;
    std::unique_ptr<ox::archive::ZipReader> FUnZip;
};

class TZipper
{
public:
    TZipper();
    // Writes the open archive; an error here is logged, call Close() to see it.
    ~TZipper();
    TZipper(const TZipper&) = delete;
    TZipper& operator=(const TZipper&) = delete;

    // Adds the file's bytes; a missing file adds nothing and reports nothing.
    void CopyFileToZip(
        const QString& strZipFile, const QString& strFileName, const QString& strFileNameInZip);
    // Adds the whole device, read from its start.
    void CopyStreamToZip(
        const QString& strZipFile, QIODevice& oStream, const QString& strFileNameInZip);
    // Writes the open archive to disk.
    void Close();

private:
    ox::archive::ZipWriter& Open(const QString& strZipFile);

    QString FZipFile;
    QString FTempFile;
    QStringList FAdded;
    std::unique_ptr<ox::archive::ZipWriter> FZip;
};
