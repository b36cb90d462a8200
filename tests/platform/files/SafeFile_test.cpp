// Files saved so that no failure costs the old file: the new content replaces the old in one
// step, a failing writer or a full disk leaves the old file and no temporary file, and the
// message names the user's file and the reason.

#include "platform/files/SafeFile.h"

#include "platform/base/UException.h"
#include "tests/support/SmallDisk.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray Read(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

mode_t Mode(const QString& file)
{
    struct stat st
    {
    };
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_mode & 0777 : 0;
}

QStringList Files(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

TEST(SafeFile, ReplacesTheOldFileAndKeepsItsMode)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("plan.txt"));
    WriteBytesSafely(file, "first");
    EXPECT_EQ(Read(file), QByteArray("first"));
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0640), 0);
    WriteBytesSafely(file, "second");
    EXPECT_EQ(Read(file), QByteArray("second"));
    EXPECT_EQ(Mode(file), mode_t(0640));
    EXPECT_EQ(Files(dir.path()), QStringList { QStringLiteral("plan.txt") });

    const QString secret = dir.filePath(QStringLiteral("secret.ini"));
    WriteBytesSafely(secret, "pw=1", true);
    EXPECT_EQ(Mode(secret), mode_t(0600));
}

// A zip writer goes back to fill in sizes: the file takes writes at any place.
TEST(SafeFile, TakesWritesAfterASeek)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("seek.bin"));
    WriteFileSafely(file, [](QIODevice& device) {
        device.write("abcdef");
        ASSERT_TRUE(device.seek(2));
        device.write("XY");
        ASSERT_TRUE(device.seek(6));
        device.write("!");
    });
    EXPECT_EQ(Read(file), QByteArray("abXYef!"));
}

// The id of a process that has ended.
qint64 GoneProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

void Touch(const QString& file)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << file.toStdString();
}

// Makes the file look as if nobody had written it for that many hours.
void Age(const QString& file, int hours)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite)) << file.toStdString();
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600 * qint64(hours)),
        QFileDevice::FileModificationTime));
}

// What a killed writer left is told by its age: a process id says nothing about a save that
// another computer sharing the folder has in progress.
TEST(SafeFile, ASaveRemovesWhatAKilledWriterLeftInItsFolder)
{
    QTemporaryDir dir;
    const qint64 gone = GoneProcess();
    ASSERT_TRUE(ProcessGone(gone));
    ASSERT_FALSE(ProcessGone(QCoreApplication::applicationPid()));
    const qint64 self = QCoreApplication::applicationPid();
    const struct
    {
        QString Name;
        int Hours; // since it was last written
        bool Stays;
    } cases[] = {
        { QStringLiteral(".plan.txt.%1-k3x9.tmp").arg(gone), 30, false },
        { QStringLiteral(".board.oxzip.%1-p0q1.tmp").arg(self), 48, false },
        // Another computer's save in progress: its id is no process here.
        { QStringLiteral(".week.oxzip.%1-m7n8.tmp").arg(gone), 0, true },
        { QStringLiteral(".week2.oxzip.%1-m7n9.tmp").arg(gone), 20, true },
        { QStringLiteral(".other.txt.%1-a1b2.tmp").arg(self), 0, true },
        { QStringLiteral(".old.txt.zz81kq.tmp"), 100, true }, // no process id: not ours
        { QStringLiteral(".notes.tmp"), 100, true },
    };
    QStringList expected { QStringLiteral("plan.txt") };
    for (const auto& c : cases) {
        Touch(dir.filePath(c.Name));
        Age(dir.filePath(c.Name), c.Hours);
        if (c.Stays)
            expected.append(c.Name);
    }

    WriteBytesSafely(dir.filePath(QStringLiteral("plan.txt")), "new");
    QStringList files = Files(dir.path());
    expected.sort();
    files.sort();
    EXPECT_EQ(files.join(u' ').toStdString(), expected.join(u' ').toStdString());
}

TEST(SafeFile, LongNamesOfWideCharactersAreSaved)
{
    QTemporaryDir dir;
    // 80 characters of three bytes and ".oxzip": 246 bytes, a valid name whose temporary
    // companion must be cut by bytes, not by characters.
    const QString name = QString(80, QChar(0x6F22)) + QStringLiteral(".oxzip");
    ASSERT_EQ(QFile::encodeName(name).size(), 246);
    WriteBytesSafely(dir.filePath(name), "sheet");
    EXPECT_EQ(Read(dir.filePath(name)), QByteArray("sheet"));
    // Four-byte characters are never cut in half.
    const QString emoji = QString::fromUcs4(U"\U0001F600").repeated(60) + QStringLiteral(".png");
    WriteBytesSafely(dir.filePath(emoji), "smile");
    EXPECT_EQ(Read(dir.filePath(emoji)), QByteArray("smile"));
    EXPECT_EQ(Files(dir.path()).size(), 2);
}

TEST(SafeFile, BytesAreSavedUnderAFreeNameAndNeverOverAnotherFileOrLink)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("photos"));
    // A new name is written; the same bytes again find the same file.
    const QString first = SaveBytesUnderFreeName(folder, QStringLiteral("cat.png"), "meow");
    EXPECT_EQ(first, QDir(folder).filePath(QStringLiteral("cat.png")));
    EXPECT_EQ(SaveBytesUnderFreeName(folder, QStringLiteral("cat.png"), "meow"), first);
    // Other bytes under a taken name go beside it, and the first file keeps its bytes.
    const QString second = SaveBytesUnderFreeName(folder, QStringLiteral("cat.png"), "purr");
    EXPECT_EQ(QFileInfo(second).fileName(), QStringLiteral("cat_1.png"));
    EXPECT_EQ(Read(first), "meow");
    EXPECT_EQ(Read(second), "purr");
    // A planted link is neither followed nor replaced.
    const QString victim = dir.filePath(QStringLiteral("victim.txt"));
    WriteBytesSafely(victim, "keep me");
    ASSERT_TRUE(QFile::link(victim, QDir(folder).filePath(QStringLiteral("dog.png"))));
    const QString third = SaveBytesUnderFreeName(folder, QStringLiteral("dog.png"), "woof");
    EXPECT_EQ(QFileInfo(third).fileName(), QStringLiteral("dog_1.png"));
    EXPECT_EQ(Read(victim), "keep me");
    // Names that are no bare file name are refused.
    for (const QString& bad :
        { QStringLiteral("../x.png"), QStringLiteral("a/b.png"), QStringLiteral(".."), QString() })
        EXPECT_THROW((void)SaveBytesUnderFreeName(folder, bad, "x"), EFileError)
            << bad.toStdString();
}

TEST(SafeFile, AWriterThatFailsLeavesTheOldFileAndNoTemporaryFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("plan.txt"));
    WriteBytesSafely(file, "old");
    EXPECT_THROW(WriteFileSafely(file,
                     [](QIODevice& device) {
                         device.write("half of it");
                         throw EConvertError(QStringLiteral("the writer gave up"));
                     }),
        EConvertError);
    EXPECT_EQ(Read(file), QByteArray("old"));
    EXPECT_EQ(Files(dir.path()), QStringList { QStringLiteral("plan.txt") });

    // A folder that takes no file: the message names the file.
    const QString missing = dir.filePath(QStringLiteral("no/such/folder/plan.txt"));
    try {
        WriteBytesSafely(missing, "x");
        ADD_FAILURE() << "written into a missing folder";
    } catch (const EFileError& e) {
        EXPECT_TRUE(e.Message().contains(missing)) << e.Message().toStdString();
    }
}

// A full disk is noticed even by a writer that never looks at what its writes answer (as Qt's
// PDF writer does): the save raises with the file and the reason, the old file stays whole.
TEST(SafeFile, AFullDiskRaisesWithTheReasonAndKeepsTheOldFile)
{
    TSmallDisk disk(256 * 1024);
    ORDANIX_REQUIRE_SMALL_DISK(disk);
    const QString file = disk.FilePath(QStringLiteral("plan.txt"));
    WriteBytesSafely(file, "old");
    disk.Fill(8 * 1024);
    const QByteArray block(4096, 'n');
    try {
        WriteFileSafely(file, [&](QIODevice& device) {
            for (int i = 0; i < 64; ++i)
                (void)device.write(block);
        });
        ADD_FAILURE() << "a file that did not fit was reported saved";
    } catch (const EFileError& e) {
        const QString message = e.Message();
        EXPECT_TRUE(message.contains(file)) << message.toStdString();
        EXPECT_TRUE(message.contains(qt_error_string(ENOSPC))) << message.toStdString();
        EXPECT_FALSE(message.contains(QStringLiteral(".tmp"))) << message.toStdString();
    }
    EXPECT_EQ(Read(file), QByteArray("old"));
    disk.Empty();
    EXPECT_EQ(Files(disk.Path()), QStringList { QStringLiteral("plan.txt") });
}

} // namespace
