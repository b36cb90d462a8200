#include "source/db/UEarlierDataFolder.h"
#include "source/db/USettings.h"
#include "tests/db/StartupTestSupport.h"
#include "tests/support/OrdinaryUser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

void Write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TProgramEnvironment Environment(const QTemporaryDir& dir)
{
    TProgramEnvironment env = startuptest::TempEnvironment(dir);
    env.IsRemovablePath = [](const QString&) { return false; };
    return env;
}

// A start of the program: it asks for its data folder and tells what stayed behind.
QString Start(const QTemporaryDir& dir)
{
    TSettings settings(Environment(dir));
    (void)settings.GetFullCustomSemioDir();
    return settings.TakeEarlierDataNotice();
}

} // namespace

// A symbolic link in place of an earlier folder leads to files that are not the program's: they
// stay where they are, and the user is told where.
TEST(EarlierDataFolder, FilesBehindALinkStayWithTheirOwner)
{
    const struct
    {
        const char* Link; // below appdata/
        const char* Target; // below the temporary folder
        const char* File; // below the target
    } cases[] = {
        { "Torvane/Custom Semios", "photos", "holiday.png" },
        { "Torvane/Temp", "work", "report.odt" },
        { "Torvane", "shared", "Custom Semios/apple.png" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Link);
        QTemporaryDir dir;
        const QString target = dir.filePath(QString::fromLatin1(c.Target));
        const QString file = target + u'/' + QString::fromLatin1(c.File);
        Write(file, "theirs");
        const QString link = dir.filePath(u"appdata/"_s + QString::fromLatin1(c.Link));
        QDir().mkpath(QFileInfo(link).path());
        ASSERT_TRUE(QFile::link(target, link));

        const QString notice = Start(dir);

        EXPECT_EQ(Read(file), "theirs");
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        const QString data = dir.filePath(u"appdata/Ordanix/"_s);
        for (const QString& folder : { u"Custom Semios/"_s, u"Temp/"_s })
            EXPECT_TRUE(QDir(data + folder).isEmpty()) << folder.toStdString();
        EXPECT_TRUE(notice.contains(dir.filePath(u"appdata/Torvane/"_s))) << notice.toStdString();
    }
}

// The move runs at one start only: a file that could not move then is not moved by a later
// start, and the user hears of it once.
TEST(EarlierDataFolder, TheMoveRunsOnceAndTellsOnceWhatStayed)
{
    QTemporaryDir dir;
    const QString earlier = dir.filePath(u"appdata/Torvane/Custom Semios/"_s);
    const QString data = dir.filePath(u"appdata/Ordanix/Custom Semios/"_s);
    Write(earlier + u"both.png"_s, "old");
    Write(earlier + u"apple.png"_s, "apple");
    Write(data + u"both.png"_s, "new");

    const QString notice = Start(dir);
    EXPECT_TRUE(notice.contains(earlier + u"both.png"_s)) << notice.toStdString();
    EXPECT_FALSE(notice.contains(u"apple.png"_s)) << notice.toStdString();
    EXPECT_EQ(Read(data + u"apple.png"_s), "apple");
    EXPECT_EQ(Read(earlier + u"both.png"_s), "old");

    // The user makes room; the next start leaves the earlier file alone and says nothing.
    ASSERT_TRUE(QFile::remove(data + u"both.png"_s));
    EXPECT_EQ(Start(dir), QString());
    EXPECT_EQ(Read(earlier + u"both.png"_s), "old");
    EXPECT_EQ(Read(data + u"both.png"_s), "<missing>");
}

// What cannot be renamed (another file system) is neither copied nor opened: a large file and a
// pipe stay where they are, and the start goes on at once.
TEST(EarlierDataFolder, WhatCannotBeRenamedStaysWithoutBeingOpened)
{
    for (const bool renameWorks : { false, true }) {
        SCOPED_TRACE(renameWorks ? "rename works" : "rename fails");
        QTemporaryDir dir;
        const QString earlier = dir.filePath(u"Torvane/"_s);
        const QString data = dir.filePath(u"Ordanix/"_s);
        QDir().mkpath(data);
        Write(earlier + u"Temp/large.bin"_s, QByteArray(1 << 20, 'x'));
        Write(earlier + u"Temp/sub/small.txt"_s, "small");
        const QString pipe = earlier + u"Temp/pipe"_s;
        ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        int renames = 0;
        const TRenameEntry rename = [&](const QString& from, const QString& to) {
            ++renames;
            return renameWorks && RenameWithoutReplacing(from, to);
        };

        const QStringList stayed = MoveEarlierDataOnce(earlier, data, { u"Temp"_s }, rename);

        EXPECT_GT(renames, 0);
        EXPECT_TRUE(stayed.contains(pipe));
        EXPECT_TRUE(QFileInfo(pipe).exists());
        EXPECT_FALSE(QFileInfo::exists(data + u"Temp/pipe"_s));
        const QString large
            = renameWorks ? data + u"Temp/large.bin"_s : earlier + u"Temp/large.bin"_s;
        const QString small
            = renameWorks ? data + u"Temp/sub/small.txt"_s : earlier + u"Temp/sub/small.txt"_s;
        EXPECT_EQ(Read(large).size(), 1 << 20);
        EXPECT_EQ(Read(small), "small");
        EXPECT_EQ(stayed.contains(earlier + u"Temp/large.bin"_s), !renameWorks);
        EXPECT_EQ(stayed.contains(earlier + u"Temp/sub/small.txt"_s), !renameWorks);
        if (!renameWorks) {
            EXPECT_FALSE(QFileInfo::exists(data + u"Temp/large.bin"_s));
            EXPECT_FALSE(QFileInfo::exists(data + u"Temp/sub/small.txt"_s));
        }
    }
}

// Whatever stays behind is named, also a folder the user may not read (which lists as empty),
// and names are shown escaped: a line break in one cannot pass for the next entry.
TEST(EarlierDataFolder, WhatStaysIsNamedEscaped)
{
    QTemporaryDir dir;
    const QString earlier = dir.filePath(u"appdata/Torvane/Custom Semios/"_s);
    const QString data = dir.filePath(u"appdata/Ordanix/Custom Semios/"_s);
    Write(earlier + u"private/secret.png"_s, "secret");
    Write(earlier + u"two\nlines.png"_s, "old");
    Write(data + u"two\nlines.png"_s, "new");
    Write(earlier + u"apple.png"_s, "apple");
    ASSERT_EQ(::chmod(QFile::encodeName(earlier + u"private"_s).constData(), 0), 0);

    QString notice;
    {
        const TOrdinaryUser user(dir.path());
        notice = Start(dir);
    }
    ::chmod(QFile::encodeName(earlier + u"private"_s).constData(), 0700);

    EXPECT_EQ(Read(data + u"apple.png"_s), "apple");
    EXPECT_EQ(Read(earlier + u"private/secret.png"_s), "secret");
    const QStringList lines = notice.split(u'\n');
    EXPECT_TRUE(lines.contains(earlier + u"private"_s)) << notice.toStdString();
    EXPECT_TRUE(lines.contains(earlier + u"two\\nlines.png"_s)) << notice.toStdString();
    EXPECT_EQ(lines.size(), 3) << notice.toStdString();
}

// When the data folder takes nothing (no files, no mark), every start finds the same files
// still there; the user hears of them once, and again only when what stays changes.
TEST(EarlierDataFolder, ADataFolderThatCannotBeWrittenIsToldOnce)
{
    QTemporaryDir dir;
    const QString earlier = dir.filePath(u"appdata/Torvane/Custom Semios/"_s);
    const QString dataRoot = dir.filePath(u"appdata/Ordanix"_s);
    Write(earlier + u"apple.png"_s, "apple");
    ASSERT_TRUE(QDir().mkpath(dataRoot));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(u"confighome"_s)));
    ASSERT_EQ(::chmod(QFile::encodeName(dataRoot).constData(), 0500), 0);

    QStringList notices;
    {
        const TOrdinaryUser user(dir.path());
        for (int start = 0; start < 3; ++start)
            notices.append(Start(dir));
        Write(dir.filePath(u"appdata/Torvane/Temp/work.txt"_s), "work");
        notices.append(Start(dir));
        notices.append(Start(dir));
    }
    ::chmod(QFile::encodeName(dataRoot).constData(), 0700);

    ASSERT_EQ(notices.size(), 5);
    EXPECT_TRUE(notices[0].contains(earlier.chopped(1))) << notices[0].toStdString();
    EXPECT_EQ(notices[1], QString());
    EXPECT_EQ(notices[2], QString());
    EXPECT_TRUE(notices[3].contains(dir.filePath(u"appdata/Torvane/Temp"_s)))
        << notices[3].toStdString();
    EXPECT_EQ(notices[4], QString());
    EXPECT_EQ(Read(earlier + u"apple.png"_s), "apple");
}

// A rename never replaces what the data folder already has.
TEST(EarlierDataFolder, RenameNeverReplaces)
{
    QTemporaryDir dir;
    Write(dir.filePath(u"a"_s), "a");
    Write(dir.filePath(u"b"_s), "b");
    EXPECT_FALSE(RenameWithoutReplacing(dir.filePath(u"a"_s), dir.filePath(u"b"_s)));
    EXPECT_EQ(Read(dir.filePath(u"b"_s)), "b");
    EXPECT_TRUE(RenameWithoutReplacing(dir.filePath(u"a"_s), dir.filePath(u"c"_s)));
    EXPECT_EQ(Read(dir.filePath(u"c"_s)), "a");
}
