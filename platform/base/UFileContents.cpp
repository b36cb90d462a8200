#include "platform/base/UFileContents.h"

#include "platform/base/UException.h"

#include <QFile>
#include <QLocale>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Files below this size are read into a QByteArray: a few pages, no mapping of their own.
constexpr qint64 MappedFrom = 64 * 1024;
// Files from this size on get a mapping of whole large pages; the unused end of the last one
// costs less than the traps of the small pages it replaces.
constexpr qint64 LargePagesFrom = 1024 * 1024;
constexpr std::size_t LargePage = 2 * 1024 * 1024;
constexpr std::size_t SmallPage = 4096;

std::size_t RoundUp(std::size_t size, std::size_t unit)
{
    return (size + unit - 1) / unit * unit;
}

// An anonymous mapping of length bytes, or null when the system gives none. In large pages
// (length a whole number of them; the mapping aligned to one, so that the system can use them),
// or else in small pages set up at once.
void* MapAnonymous(std::size_t length, bool largePages)
{
    if (!largePages) {
        void* mapping = mmap(nullptr, length, PROT_READ | PROT_WRITE,
            MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        return mapping == MAP_FAILED ? nullptr : mapping;
    }
    // Room for the alignment, then the unaligned head and the tail given back.
    void* reserved = mmap(
        nullptr, length + LargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (reserved == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(reserved);
    const std::uintptr_t aligned = RoundUp(start, LargePage);
    if (aligned > start)
        munmap(reserved, aligned - start);
    if (const std::size_t tail = LargePage - (aligned - start))
        munmap(reinterpret_cast<void*>(aligned + length), tail);
    void* mapping = reinterpret_cast<void*>(aligned);
    // Without large pages (switched off in the system) the read fills small ones as it goes.
    madvise(mapping, length, MADV_HUGEPAGE);
    return mapping;
}

// Reads count bytes from the file's position into to, fewer only at the file's end: how many,
// or -1 (errno says why).
ssize_t ReadFully(int fd, char* to, std::size_t count)
{
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = ::read(fd, to + done, count - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += std::size_t(got);
    }
    return ssize_t(done);
}

} // namespace

TFileContents::TFileContents(const QString& fileName, qint64 maxSize)
{
    try {
        Read(fileName, maxSize);
    } catch (const std::bad_alloc&) {
        Release();
        throw OutOfMemoryReading(fileName);
    } catch (...) {
        Release();
        throw;
    }
}

void TFileContents::Read(const QString& fileName, qint64 maxSize)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    const auto readFailure = [&](const QString& reason) {
        return EFileError(QStringLiteral("Cannot read file \"%1\". %2").arg(fileName, reason));
    };
    const auto systemFailure
        = [&] { return readFailure(QString::fromLocal8Bit(std::strerror(errno))); };
    const auto tooLarge = [&] {
        return readFailure(QStringLiteral("It is larger than %1.")
                               .arg(QLocale::c().formattedDataSize(maxSize, 0)));
    };
    const int fd = file.handle();
    struct stat info
    {
    };
    if (fd >= 0 && fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        // Only what the file holds now is read: one that another program keeps appending to
        // would otherwise never end.
        if (info.st_size > maxSize
            || quint64(info.st_size) >= quint64(std::numeric_limits<qsizetype>::max()) / 2)
            throw tooLarge();
        const auto size = std::size_t(info.st_size);
        if (info.st_size >= MappedFrom) {
            const bool largePages = info.st_size >= LargePagesFrom;
            const std::size_t length = RoundUp(size, largePages ? LargePage : SmallPage);
            if (void* mapping = MapAnonymous(length, largePages)) {
                FMapping = mapping;
                FMappingLength = length;
                const ssize_t read = ReadFully(fd, static_cast<char*>(mapping), size);
                if (read < 0)
                    throw systemFailure();
                mprotect(mapping, length, PROT_READ);
                FData = static_cast<const char*>(mapping);
                FSize = qsizetype(read);
                return;
            }
        }
        // Small, or no mapping to be had.
        FOwned = QByteArray(qsizetype(size), Qt::Uninitialized);
        const ssize_t read = ReadFully(fd, FOwned.data(), size);
        if (read < 0)
            throw systemFailure();
        FOwned.truncate(qsizetype(read));
    } else {
        // Of unknown size (a pipe, a device, a system file): read to its end, which must come
        // within the bound.
        char chunk[64 * 1024];
        for (;;) {
            const ssize_t got = ReadFully(fd, chunk, sizeof chunk);
            if (got < 0)
                throw systemFailure();
            if (got == 0)
                break;
            if (FOwned.size() + got > maxSize)
                throw tooLarge();
            FOwned.append(chunk, qsizetype(got));
        }
    }
    FData = FOwned.constData();
    FSize = FOwned.size();
}

TFileContents::~TFileContents()
{
    Release();
}

TFileContents::TFileContents(TFileContents&& other) noexcept
    : FData(std::exchange(other.FData, nullptr))
    , FSize(std::exchange(other.FSize, 0))
    , FMapping(std::exchange(other.FMapping, nullptr))
    , FMappingLength(std::exchange(other.FMappingLength, 0))
    , FOwned(std::move(other.FOwned))
{ }

TFileContents& TFileContents::operator=(TFileContents&& other) noexcept
{
    if (this != &other) {
        Release();
        FData = std::exchange(other.FData, nullptr);
        FSize = std::exchange(other.FSize, 0);
        FMapping = std::exchange(other.FMapping, nullptr);
        FMappingLength = std::exchange(other.FMappingLength, 0);
        FOwned = std::move(other.FOwned);
    }
    return *this;
}

EFileError OutOfMemoryReading(const QString& fileName)
{
    return EFileError(QStringLiteral("Cannot read file \"%1\". %2")
                          .arg(fileName, QString::fromLocal8Bit(std::strerror(ENOMEM))));
}

void TFileContents::Release() noexcept
{
    if (FMapping)
        munmap(FMapping, FMappingLength);
    FMapping = nullptr;
    FMappingLength = 0;
    FData = nullptr;
    FSize = 0;
    FOwned = QByteArray();
}
