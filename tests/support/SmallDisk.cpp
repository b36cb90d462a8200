/*
 * Mounts a size-limited tmpfs on a temporary folder and fills it by growing a ballast file until a
 * write fails. A failed folder or mount leaves its reason in FError and FMounted false, and the
 * destructor then skips the unmount.
 */
#include "tests/support/SmallDisk.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const Ballast = ".ballast";

} // namespace

TSmallDisk::TSmallDisk(qint64 bytes)
    : FDir(QDir::tempPath() + QStringLiteral("/ordanix-smalldisk-XXXXXX"))
{
    if (!FDir.isValid()) {
        FError = FDir.errorString();
        return;
    }
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0777";
    const QByteArray path = QFile::encodeName(FDir.path());
    if (::mount("ordanix-smalldisk", path.constData(), "tmpfs", MS_NOSUID | MS_NODEV,
            options.constData())
        != 0) {
        FError = QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    FMounted = true;
}

TSmallDisk::~TSmallDisk()
{
    // Runs before FDir, a member, removes the folder; MNT_DETACH lets the unmount succeed while
    // files are still open.
    if (FMounted)
        ::umount2(QFile::encodeName(FDir.path()).constData(), MNT_DETACH);
}

bool TSmallDisk::Required()
{
    return qEnvironmentVariable("CI") == QLatin1String("true");
}

void TSmallDisk::Fill(qint64 leave)
{
    const QByteArray name = QFile::encodeName(FilePath(QString::fromLatin1(Ballast)));
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const std::vector<char> block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) { }
    struct stat st
    {
    };
    // A ballast of 65536 bytes with leave 4096 is cut to 61440; one no larger than leave is cut to
    // 0.
    if (leave > 0 && ::fstat(fd, &st) == 0)
        (void)::ftruncate(fd, st.st_size > leave ? st.st_size - leave : 0);
    ::close(fd);
}

void TSmallDisk::Empty()
{
    QFile::remove(FilePath(QString::fromLatin1(Ballast)));
}
