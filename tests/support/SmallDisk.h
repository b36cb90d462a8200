#pragma once

// A full disk for the tests: a small tmpfs mounted on a fresh folder, and a way to fill it.
// Mounting needs root (or CAP_SYS_ADMIN). Where it cannot be mounted the tests skip with the
// reason; under CI (CI=true) they fail, so the check is never silently lost there.
//
//     TSmallDisk disk(64 * 1024);
//     ORDANIX_REQUIRE_SMALL_DISK(disk);
//     ... write into disk.Path() ...

#include <QString>
#include <QTemporaryDir>

class TSmallDisk
{
public:
    explicit TSmallDisk(qint64 bytes);
    ~TSmallDisk();
    TSmallDisk(const TSmallDisk&) = delete;
    TSmallDisk& operator=(const TSmallDisk&) = delete;

    [[nodiscard]] bool IsMounted() const { return FMounted; }
    // Why it is not mounted.
    [[nodiscard]] const QString& Error() const { return FError; }
    // The folder of the disk, without a trailing '/'.
    [[nodiscard]] QString Path() const { return FDir.path(); }
    [[nodiscard]] QString FilePath(const QString& name) const { return FDir.filePath(name); }

    // Fills the free room with a ballast file until at most `leave` bytes are left.
    void Fill(qint64 leave = 0);
    // Removes the ballast again.
    void Empty();

    // Under CI a disk that cannot be mounted is a failure.
    [[nodiscard]] static bool Required();

private:
    QTemporaryDir FDir;
    bool FMounted = false;
    QString FError;
};

#define ORDANIX_REQUIRE_SMALL_DISK(disk)                                                           \
    do {                                                                                           \
        if (!(disk).IsMounted()) {                                                                 \
            if (TSmallDisk::Required())                                                            \
                FAIL() << "a small tmpfs cannot be mounted: " << (disk).Error().toStdString();     \
            GTEST_SKIP() << "a small tmpfs cannot be mounted here (it needs root): "               \
                         << (disk).Error().toStdString();                                          \
        }                                                                                          \
    } while (0)
