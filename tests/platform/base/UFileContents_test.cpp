#include "platform/base/UFileContents.h"
#include "platform/base/UException.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qsizetype MiB = 1024 * 1024;
// The largest file the tests of whole files accept: more than any of them holds.
constexpr qint64 Largest = 64 * MiB;

// Bytes that differ from page to page, so that a page read twice or left out shows.
QByteArray Pattern(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 4096) & 0xFF);
    return bytes;
}

bool WriteFile(const QString& name, const QByteArray& bytes)
{
    QFile file(name);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The bytes a file gives when read the ordinary way.
QByteArray ReadAll(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct TReadCase
{
    const char* Name;
    qsizetype Size;
};

} // namespace

TEST(FileContents, AFileIsReadWholeWhateverItsSize)
{
    const TReadCase cases[] = {
        { "empty", 0 },
        { "small", 100 },
        { "just under the size read into a mapping", 64 * 1024 - 1 },
        { "a mapping of small pages", 700 * 1024 + 5 },
        { "exactly one large page", 2 * MiB },
        { "larger than one large page", 2 * MiB + 12345 },
        { "several large pages", 9 * MiB + 1 },
    };
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const TReadCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString name = dir.filePath(QString::fromLatin1(c.Name));
        const QByteArray bytes = Pattern(c.Size);
        ASSERT_TRUE(WriteFile(name, bytes));
        TFileContents contents(name, Largest);
        ASSERT_EQ(contents.Size(), c.Size);
        EXPECT_TRUE(contents.View() == QByteArrayView(bytes));
        EXPECT_EQ(contents.Bytes(), bytes);
        // Moved, the bytes stay where they are: views into them stay valid.
        const char* const where = contents.View().data();
        const TFileContents moved(std::move(contents));
        EXPECT_EQ(moved.View().data(), where);
        EXPECT_EQ(moved.Size(), c.Size);
        EXPECT_EQ(contents.Size(), 0);
        // The file rewritten afterwards changes nothing of what was read.
        ASSERT_TRUE(WriteFile(name, QByteArray(c.Size / 2, 'x')));
        EXPECT_TRUE(moved.View() == QByteArrayView(bytes));
    }
}

// Files whose size is not what their reading gives: a system file that states a whole page
// and holds a line (as a file cut short between the size check and the read does), one that
// states nothing and holds its text, and a pipe.
TEST(FileContents, AFileIsReadToItsEndWhateverSizeItStates)
{
    const auto check = [](const QString& name) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray expected = ReadAll(name);
        ASSERT_FALSE(expected.isEmpty());
        const TFileContents contents(name, Largest);
        EXPECT_EQ(contents.Bytes(), expected);
    };
    const QString statesMore = QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled");
    struct stat info
    {
    };
    if (stat(QFile::encodeName(statesMore).constData(), &info) == 0
        && info.st_size > ReadAll(statesMore).size())
        check(statesMore);
    check(QStringLiteral("/proc/self/cmdline"));

    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pipeName = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(mkfifo(QFile::encodeName(pipeName).constData(), 0600), 0);
    const QByteArray fed = Pattern(300 * 1024);
    std::thread feeder([&] {
        QFile pipe(pipeName);
        if (pipe.open(QIODevice::WriteOnly))
            pipe.write(fed);
    });
    QByteArray read;
    try {
        read = TFileContents(pipeName, Largest).View().toByteArray();
    } catch (const EFileError&) { }
    feeder.join();
    EXPECT_EQ(read, fed);
}

TEST(FileContents, WhatCannotBeReadRaisesAnErrorNamingTheFile)
{
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const QString& name : { dir.filePath(QStringLiteral("missing.mo")), dir.path() }) {
        SCOPED_TRACE(name.toStdString());
        try {
            const TFileContents contents(name, Largest);
            ADD_FAILURE() << "read " << contents.Size() << " bytes";
        } catch (const EFileError& e) {
            EXPECT_TRUE(e.Message().contains(name)) << e.Message().toStdString();
        }
    }
}

// Every reader states the largest file it takes: a file beyond it is refused with its name
// before its bytes take the memory, also one whose size is not known before its end.
TEST(FileContents, AFileBeyondTheLargestSizeOfItsReaderIsRefusedNamingIt)
{
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct
    {
        const char* Name;
        qint64 Size; // -1: a device, not a file of the folder
        qint64 Largest;
        bool Read;
    } cases[] = {
        { "empty", 0, 0, true },
        { "small, exactly the largest", 100, 100, true },
        { "small, one byte more", 101, 100, false },
        { "mapped, exactly the largest", 3 * MiB, 3 * MiB, true },
        { "mapped, one byte more", 3 * MiB + 1, 3 * MiB, false },
        { "a 100 GB hole", qint64(100) * 1024 * MiB, Largest, false },
        { "/dev/zero", -1, 5 * MiB + 3, false },
        { "/proc/self/cmdline", -1, Largest, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString name
            = c.Size < 0 ? QString::fromLatin1(c.Name) : dir.filePath(QString::fromLatin1(c.Name));
        if (c.Size >= 0) {
            QFile file(name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_TRUE(file.resize(c.Size));
        }
        try {
            const TFileContents contents(name, c.Largest);
            EXPECT_TRUE(c.Read) << "read " << contents.Size() << " bytes";
            if (c.Size >= 0) {
                EXPECT_EQ(contents.Size(), c.Size);
            }
        } catch (const EFileError& e) {
            EXPECT_FALSE(c.Read) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(name)) << e.Message().toStdString();
        }
    }
}

// Reading a catalogue of several megabytes sets up its memory in a few steps, not with one
// trap for each 4 KiB page (on a virtual machine each costs tens of microseconds).
TEST(FileContents, ALargeFileIsReadWithoutATrapForEachPage)
{
    if (ReadAll(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled")).contains("[never]"))
        GTEST_SKIP() << "the system gives no large pages";
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.filePath(QStringLiteral("large"));
    constexpr qsizetype size = 8 * MiB;
    const QByteArray bytes = Pattern(size);
    ASSERT_TRUE(WriteFile(name, bytes));
    ReadAll(name); // in the file cache, as a file read at every start is

    rusage before {};
    rusage after {};
    getrusage(RUSAGE_THREAD, &before);
    const TFileContents contents(name, Largest);
    getrusage(RUSAGE_THREAD, &after);
    const long traps = after.ru_minflt - before.ru_minflt;
    // A page by page read takes size / 4 KiB = 2048; allowance for the address sanitizer's
    // own bookkeeping pages.
    EXPECT_LT(traps, size / 4096 / 4);
    EXPECT_TRUE(contents.View() == QByteArrayView(bytes));
}
