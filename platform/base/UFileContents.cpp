#include "platform/base/UFileContents.h"

#include "platform/base/UException.h"

#include <QFile>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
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

TFileContents::TFileContents(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    const auto readFailure = [&](const QString& reason) {
        Release();
        return EFileError(QStringLiteral("Cannot read file \"%1\". %2").arg(fileName, reason));
    };
    const int fd = file.handle();
    struct stat info
    {
    };
    if (fd >= 0 && fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= MappedFrom
        && quint64(info.st_size) < quint64(std::numeric_limits<qsizetype>::max()) / 2) {
        const auto size = std::size_t(info.st_size);
        const bool largePages = info.st_size >= LargePagesFrom;
        const std::size_t length = RoundUp(size, largePages ? LargePage : SmallPage);
        if (void* mapping = MapAnonymous(length, largePages)) {
            FMapping = mapping;
            FMappingLength = length;
            const ssize_t read = ReadFully(fd, static_cast<char*>(mapping), size);
            if (read < 0)
                throw readFailure(QString::fromLocal8Bit(std::strerror(errno)));
            FData = static_cast<const char*>(mapping);
            FSize = qsizetype(read);
            // Grown since its size was taken: all of it goes into memory of its own.
            if (std::size_t(read) == size) {
                char more[64 * 1024];
                while (const ssize_t got = ReadFully(fd, more, sizeof more)) {
                    if (got < 0)
                        throw readFailure(QString::fromLocal8Bit(std::strerror(errno)));
                    if (FOwned.isEmpty())
                        FOwned = QByteArray(FData, FSize);
                    FOwned.append(more, got);
                }
            }
            if (FOwned.isEmpty()) {
                mprotect(mapping, length, PROT_READ);
                return;
            }
            munmap(std::exchange(FMapping, nullptr), std::exchange(FMappingLength, 0));
            FData = FOwned.constData();
            FSize = FOwned.size();
            return;
        }
    }
    // Small, of unknown size (a pipe, a system file), or no mapping to be had.
    FOwned = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw readFailure(file.errorString());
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
