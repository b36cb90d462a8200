#include "source/app/UHandOverQueue.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QDir>
#include <QFile>

namespace {

QString MakeFile(const QTemporaryDir& dir, const QString& name)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    return path;
}

} // namespace

// A second start hands over its command line; every name is kept, in order (the import tells
// the user about those it cannot open), switches are dropped, and nothing is imported until
// someone takes them.
TEST(HandOverQueueTest, KeepsNamesInOrderAndDropsSwitches)
{
    QTemporaryDir dir;
    const QString first = MakeFile(dir, QStringLiteral("a.oxzip"));
    const QString second = MakeFile(dir, QStringLiteral("b.oxzip"));
    const QString dashed = MakeFile(dir, QStringLiteral("-x"));
    THandOverQueue queue;
    int queued = 0;
    QObject::connect(&queue, &THandOverQueue::FilesQueued, [&] { ++queued; });

    struct Case
    {
        QString Param;
        bool Queued;
    };
    const Case cases[] = {
        { QStringLiteral("  ") + first + QStringLiteral(" \t"), true },
        { QString(), false },
        { QStringLiteral("-multi"), false },
        { QStringLiteral("--develop"), false },
        { QStringLiteral("-x"), false }, // a switch even though a file of that name exists
        { dir.filePath(QStringLiteral("missing.oxzip")), true },
        { dir.path(), true }, // a folder: the import says it is no file
        { second, true },
    };
    const QString oldCurrent = QDir::currentPath();
    QDir::setCurrent(dir.path());
    for (const Case& c : cases)
        EXPECT_EQ(queue.AddParam(c.Param), c.Queued) << c.Param.toStdString();
    QDir::setCurrent(oldCurrent);
    EXPECT_TRUE(QFile::exists(dashed));

    const QStringList names { first, dir.filePath(QStringLiteral("missing.oxzip")), dir.path(),
        second };
    EXPECT_EQ(queued, 4);
    EXPECT_EQ(queue.PendingFiles(), names);
    EXPECT_EQ(queue.TakeFiles(), names);
    EXPECT_TRUE(queue.PendingFiles().isEmpty());
}

TEST(HandOverQueueTest, RestoreRequestsAreSignalled)
{
    THandOverQueue queue;
    int restores = 0;
    QObject::connect(&queue, &THandOverQueue::RestoreRequested, [&] { ++restores; });
    queue.RequestRestore();
    queue.RequestRestore();
    EXPECT_EQ(restores, 2);
}

// The queue is bounded in names and characters: a command line that does not fit is refused
// as a whole (the second start is told), and there is room again once the import took the
// files.
TEST(HandOverQueueTest, ACommandLineBeyondTheBoundsIsRefusedWhole)
{
    const auto names = [](qsizetype count, qsizetype chars) {
        QStringList list;
        for (qsizetype i = 0; i < count; ++i)
            list.append(QStringLiteral("/f%1").arg(i).leftJustified(chars, u'x'));
        return list;
    };
    struct Case
    {
        const char* Name;
        QStringList Queued; // before
        QStringList Params;
        bool Taken;
    };
    const qsizetype maxFiles = THandOverQueue::MaxQueuedFiles;
    const qsizetype maxChars = THandOverQueue::MaxQueuedChars;
    const Case cases[] = {
        { "as many files as fit", {}, names(maxFiles, 8), true },
        { "one file too many", {}, names(maxFiles + 1, 8), false },
        { "one more than the queue holds", names(maxFiles - 1, 8), names(2, 8), false },
        { "as many characters as fit", {}, names(4, maxChars / 4), true },
        { "one character too many", names(1, 1), names(4, maxChars / 4), false },
        { "switches take no room", names(maxFiles, 8), { QStringLiteral("-multi") }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        THandOverQueue queue;
        ASSERT_TRUE(c.Queued.isEmpty() || queue.AddParams(c.Queued));
        int signals = 0;
        QObject::connect(&queue, &THandOverQueue::FilesQueued, [&] { ++signals; });
        const bool room = queue.HasRoomFor(c.Params);
        EXPECT_EQ(queue.AddParams(c.Params), c.Taken);
        EXPECT_EQ(room, c.Taken || c.Params.first().startsWith(u'-'));
        EXPECT_EQ(signals, c.Taken ? 1 : 0) << "one signal for a whole command line";
        EXPECT_EQ(queue.PendingFiles(), c.Taken ? c.Queued + c.Params : c.Queued);
        (void)queue.TakeFiles();
        EXPECT_TRUE(queue.AddParam(QStringLiteral("/after.oxzip")));
    }
}
