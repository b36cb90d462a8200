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
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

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

// Makes the file look as if it had been written that many hours from now.
void DateAhead(const QString& file, int hours)
{
    Age(file, -hours);
}

QDateTime Written(const QString& file)
{
    return QFileInfo(file).lastModified().toUTC();
}

// The temporary name a safe writer of another computer or boot makes.
QString WriterName(const QString& target, const QString& computer, const QString& boot, qint64 pid)
{
    return QStringLiteral(".%1.~ox-%2-%3-%4-0k3x9p0q1m7n8.tmp")
        .arg(target, computer, boot)
        .arg(pid);
}

// Only the exact name a safe writer makes counts as a leftover. This computer's leftovers go as
// soon as their writer is gone; another computer's, which may be a save in progress, go when
// nobody has written them for a day. Every other hidden file stays, whatever its age.
TEST(SafeFile, ASaveRemovesOnlyWhatDeadWritersLeftInItsFolder)
{
    QTemporaryDir dir;
    const qint64 gone = GoneProcess();
    ASSERT_TRUE(ProcessGone(gone));
    const qint64 self = QCoreApplication::applicationPid();
    ASSERT_FALSE(ProcessGone(self));
    const QString here = ThisComputerId();
    const QString boot = ThisBootId();
    const QString elsewhere = QStringLiteral("0123456789ab");
    const QString earlierBoot = QStringLiteral("ba9876543210");
    ASSERT_NE(here, elsewhere);
    ASSERT_NE(boot, earlierBoot);
    const struct
    {
        QString Name;
        int Hours; // since it was last written
        bool Stays;
    } cases[] = {
        // The user's and other programs' hidden files.
        { QStringLiteral(".holiday.2023-summer.tmp"), 48, true },
        { QStringLiteral(".thesis.v2.1-final.tmp"), 48, true },
        { QStringLiteral(".draft.12-05.tmp"), 48, true },
        { QStringLiteral(".notes.tmp"), 100, true },
        // Older versions' names cannot be told from those: they stay.
        { QStringLiteral(".plan.txt.%1-k3x9.tmp").arg(gone), 48, true },
        // This computer: the writer's process decides, not the age.
        { WriterName(u"week.oxzip"_s, here, boot, gone), 0, false },
        { WriterName(u"week.oxzip"_s, here, earlierBoot, self), 0, false },
        { WriterName(u"board.oxzip"_s, here, boot, self), 48, true },
        // Another computer's: the age decides.
        { WriterName(u"a.oxzip"_s, elsewhere, boot, gone), 1, true },
        { WriterName(u"b.oxzip"_s, elsewhere, boot, gone), 23, true },
        { WriterName(u"c.oxzip"_s, elsewhere, boot, self), 25, false },
        // Near misses of the writer's name.
        { WriterName(u"d.oxzip"_s, here.toUpper(), boot, gone), 48, true },
        { WriterName(u"e.oxzip"_s, here, boot, 0), 48, true },
        { QStringLiteral(".f.oxzip.~ox-%1-%2-%3-0k3x9p0q1m7n.tmp").arg(here, boot).arg(gone), 48,
            true },
        { QStringLiteral(".g.oxzip.~ox-%1-%2-%3-0k3x9p0q1m7n8.temp").arg(here, boot).arg(gone), 48,
            true },
        { QStringLiteral("h.oxzip.~ox-%1-%2-%3-0k3x9p0q1m7n8.tmp").arg(here, boot).arg(gone), 48,
            true },
        { QStringLiteral(".i.oxzip.~ox-%1-%2-%3-0K3X9P0Q1M7N8.tmp").arg(here, boot).arg(gone), 48,
            true },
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
    EXPECT_EQ(files.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
}

// Another computer's leftover dated ahead (a clock set wrong) counts as written now: it goes a
// day later instead of a day after that date.
TEST(SafeFile, ALeftoverDatedAheadCountsAsWrittenNow)
{
    QTemporaryDir dir;
    const QString name
        = dir.filePath(WriterName(u"a.oxzip"_s, QStringLiteral("0123456789ab"), ThisBootId(), 77));
    Touch(name);
    DateAhead(name, 24 * 365);
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-5);
    RemoveFilesOfGoneWriters(dir.path());
    ASSERT_TRUE(QFile::exists(name));
    EXPECT_GE(Written(name), before);
    EXPECT_LE(Written(name), QDateTime::currentDateTimeUtc().addSecs(5));
}

// The writer names its temporary file in the form that later writers recognise, and a save of
// this process leaves none behind.
TEST(SafeFile, TheWriterStampsItsFileWithThisComputerBootAndProcess)
{
    const QString name = SafeWriterTempName(QStringLiteral("plan.txt"), 4321);
    EXPECT_TRUE(name.startsWith(
        QStringLiteral(".plan.txt.~ox-%1-%2-4321-").arg(ThisComputerId(), ThisBootId())))
        << name.toStdString();
    EXPECT_TRUE(name.endsWith(QStringLiteral(".tmp")));
    EXPECT_EQ(
        name.size(), QStringLiteral(".plan.txt.~ox-").size() + 12 + 1 + 12 + 1 + 4 + 1 + 13 + 4);
    EXPECT_NE(name, SafeWriterTempName(QStringLiteral("plan.txt"), 4321));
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
