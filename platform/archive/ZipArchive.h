#pragma once

// Reading and writing zip archives.
//
// ZipReader reads an archive's central directory (zip64 included) and extracts entries under
// ArchiveLimits. Stored and deflated entries are inflated with zlib, WavPack entries (method
// 97) are decoded by libwavpack into the original wave file, every other method libarchive
// knows (bzip2, LZMA, PPMd, xz) is decoded by libarchive. Entry names carry the UTF-8 flag or are
// decoded as code page 437. Encrypted entries are refused.
//
// ZipWriter writes a new archive (deflate at the default level unless told otherwise) and can
// copy entries of another archive without recompressing them, whatever their method. Names
// with characters beyond ASCII are written in UTF-8 with the UTF-8 flag. Archives up to 4 GB
// (more than 65,535 entries are fine).

#include "platform/archive/ArchiveLimits.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QIODevice;

namespace ox::archive {

enum class ZipMethod : int
{
    Stored = 0,
    Deflate = 8,
    BZip2 = 12,
    Lzma = 14,
    Xz = 95,
    WavPack = 97,
    Ppmd = 98,
};

struct ZipEntryInfo
{
    QString Name; // decoded stored name, unchanged otherwise
    QByteArray RawName; // the bytes of the name as stored
    bool Utf8Name = false; // the UTF-8 flag was set
    int Method = 0;
    quint16 Flags = 0;
    quint32 Crc = 0;
    quint64 CompressedSize = 0;
    quint64 Size = 0;
    bool IsDirectory = false;
    bool IsSymlink = false;
};

// Receives extracted bytes in pieces.
using ByteSink = std::function<void(const char* data, qint64 size)>;

class ZipReader
{
public:
    // Opens the archive and checks its directory against the limits (entry count, declared
    // sizes and ratios); throws EArchiveError for a damaged or refused archive.
    explicit ZipReader(const QString& fileName, const ArchiveLimits& limits = {});
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    [[nodiscard]] const QString& FileName() const;
    [[nodiscard]] const std::vector<ZipEntryInfo>& Entries() const;
    // Index of the first entry with exactly this stored name, -1 when there is none.
    [[nodiscard]] int IndexOf(const QString& name) const;

    // Extracts one entry; throws EArchiveError when it is damaged, encrypted, of an unknown
    // method or breaks a limit (bytes already handed to the sink stay there).
    void Extract(int index, const ByteSink& sink);
    [[nodiscard]] QByteArray ExtractToBytes(int index);
    void ExtractToDevice(int index, QIODevice& device);

    // Extracts every file entry below folder. All names are checked first: one unsafe name
    // refuses the whole archive before anything is written.
    void ExtractAll(const QString& folder);

    // The stored (still compressed) bytes of an entry, for copying it unchanged.
    [[nodiscard]] QByteArray RawData(int index);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

class ZipWriter
{
public:
    // Creates (or replaces) the archive file.
    explicit ZipWriter(const QString& fileName);
    // Writes the archive onto an open device that can seek (a file written safely, which the
    // caller commits after Close); fileName names it in messages.
    ZipWriter(QIODevice& device, const QString& fileName);
    // Closes the archive; errors at this point are lost, call Close() to see them.
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // level: 0 stores, 1..9 deflate, -1 the default deflate level.
    void Add(const QString& name, const QByteArray& data, int level = -1);
    void AddFromDevice(const QString& name, QIODevice& device, int level = -1);
    // A wave file stored as a WavPack entry (method 97), decoded back by ZipReader.
    void AddWavPack(const QString& name, const QByteArray& wav);
    // Copies an entry of another archive unchanged, under its own or a new name.
    void AddRaw(ZipReader& reader, int index, const QString& newName = QString());
    void Close();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace ox::archive
