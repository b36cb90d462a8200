#include "platform/db/FbLockFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace ox::fb;

// The shared lock folder serves while this user can use it; a folder that is not one, or
// cannot be used, is replaced by the user's own. (Root may use any folder, so a closed folder
// is played here by a file in its place.)
TEST(FbLockFolderTest, TheSharedFolderServesUnlessThisUserCannotUseIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString own = dir.filePath(u"own"_s);
    const QString usable = dir.filePath(u"usable"_s);
    ASSERT_TRUE(QDir().mkpath(usable));
    QFile lock(usable + u"/fb_init"_s);
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.close();
    const QString file = dir.filePath(u"a-file"_s);
    QFile plain(file);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();

    struct Case
    {
        const char* Name;
        QString Shared;
        QString Expected;
    };
    const Case cases[] = {
        { "not made yet", dir.filePath(u"missing"_s), QString() },
        { "usable, with lock files", usable, QString() },
        { "no folder", file, own },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(LockFolderInstead(c.Shared, own), c.Expected);
    }
}

// A lock folder that the environment names is the engine's, whatever the shared one is.
TEST(FbLockFolderTest, AFolderNamedInTheEnvironmentStays)
{
    const QByteArray before = qgetenv("FIREBIRD_LOCK");
    const bool wasSet = qEnvironmentVariableIsSet("FIREBIRD_LOCK");
    qputenv("FIREBIRD_LOCK", "/somewhere/named");
    ChooseLockFolder();
    EXPECT_EQ(qgetenv("FIREBIRD_LOCK"), QByteArray("/somewhere/named"));
    if (wasSet)
        qputenv("FIREBIRD_LOCK", before);
    else
        qunsetenv("FIREBIRD_LOCK");
}
