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
