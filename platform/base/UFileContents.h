#pragma once

// The whole content of a file, read once into memory of its own. The file itself is never
// mapped: an update that rewrites it in place afterwards (cp onto it, rsync --inplace) changes
// nothing of what was read and cannot end the program.
//
// A large file is read into an anonymous mapping made for it, in 2 MiB pages where the system
// gives them: fresh memory filled page by page costs one trap per 4 KiB page, which on some
// machines (virtual ones above all) makes reading a few megabytes take tens of milliseconds
// instead of one. A small file, or one whose size is not known in advance (a pipe, a /proc
// file), is read into a QByteArray.
//
// Every reader states the largest file it accepts: a file beyond it (a huge sparse file, a
// device that never ends, a log another program keeps appending to) is refused before its
// bytes take the memory, and running out of memory while reading is a failure of reading that
// file like any other, never the end of the program.
//
//     const TFileContents contents(fileName, 64 * 1024 * 1024);
//     Parse(contents.View());

#include "platform/base/UException.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstddef>

class TFileContents
{
public:
    TFileContents() = default;
    // Reads fileName to its end, at most maxSize bytes. Raises EFileError with the file name
    // and the reason when it cannot be opened or read (a folder among them), when it holds more
    // than maxSize bytes and when there is no memory for its bytes. A file reads as it was when
    // it was opened: bytes appended meanwhile are not read, and one that shrank meanwhile gives
    // the bytes up to its new end. A file of unknown size (a pipe, a device, a system file)
    // reads to its end or up to maxSize, past which it is refused.
    TFileContents(const QString& fileName, qint64 maxSize);
    ~TFileContents();
    TFileContents(TFileContents&& other) noexcept;
    TFileContents& operator=(TFileContents&& other) noexcept;
    TFileContents(const TFileContents&) = delete;
    TFileContents& operator=(const TFileContents&) = delete;

    // The bytes; they stay where they are while this object (or the one it was moved to) lives.
    [[nodiscard]] QByteArrayView View() const { return { FData, FSize }; }
    // The bytes as a QByteArray without a copy (QByteArray::fromRawData), under the same terms.
    [[nodiscard]] QByteArray Bytes() const { return QByteArray::fromRawData(FData, FSize); }
    [[nodiscard]] qsizetype Size() const { return FSize; }

private:
    void Read(const QString& fileName, qint64 maxSize);
    void Release() noexcept;

    const char* FData = nullptr;
    qsizetype FSize = 0;
    // The anonymous mapping that holds the bytes (none when FOwned holds them).
    void* FMapping = nullptr;
    std::size_t FMappingLength = 0;
    QByteArray FOwned;
};

// The failure of reading fileName when the memory for what it holds ran out, as the readers
// raise it: they turn std::bad_alloc into this.
[[nodiscard]] EFileError OutOfMemoryReading(const QString& fileName);
