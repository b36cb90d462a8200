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
//     const TFileContents contents(fileName);
//     Parse(contents.View());

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstddef>

class TFileContents
{
public:
    TFileContents() = default;
    // Reads fileName to its end. Raises EFileError with the file name and the system's reason
    // when it cannot be opened or read (a folder among them). A file that changes size while it
    // is read gives the bytes that were there: those up to its end when it shrank, all of them
    // when it grew.
    explicit TFileContents(const QString& fileName);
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
    void Release() noexcept;

    const char* FData = nullptr;
    qsizetype FSize = 0;
    // The anonymous mapping that holds the bytes (none when FOwned holds them).
    void* FMapping = nullptr;
    std::size_t FMappingLength = 0;
    QByteArray FOwned;
};
