#include "platform/db/FbLockFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <functional>
#include <iostream>
#include <optional>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace ox::fb;

namespace {

// Another user of the computer, who may make folders where this one does (the tests run as
// root, who can act as him).
struct TOtherUser
{
    uid_t Uid = 65534;
    gid_t Gid = 65534;
};
TOtherUser OtherUser()
{
    TOtherUser other;
    if (const passwd* nobody = ::getpwnam("nobody")) {
        other.Uid = nobody->pw_uid;
        other.Gid = nobody->pw_gid;
    }
    return other;
}

bool RunningAsRoot()
{
    return ::geteuid() == 0;
}

// A case that needs root to act as another user is passed over, and says so, without root.
bool SkippedWithoutRoot(const char* name, bool needsAnotherUser)
{
    if (!needsAnotherUser || RunningAsRoot())
        return false;
    std::cout << "[ SKIPPED  ] " << name << ": needs root to act as another user\n";
    return true;
}

// What the other user does, in a process of his own: makes the folder with the mode and, when
// linkName is given, plants in it a link to target.
bool MakeFolderAsOtherUser(
    const QString& folder, mode_t mode, const QString& linkName = {}, const QString& target = {})
{
    const TOtherUser other = OtherUser();
    // Encoded before the fork: the child only makes system calls.
    const QByteArray path = QFile::encodeName(folder);
    const QByteArray link = QFile::encodeName(folder + u'/' + linkName);
    const QByteArray to = QFile::encodeName(target);
    const bool plant = !linkName.isEmpty();
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(other.Gid) != 0 || ::setuid(other.Uid) != 0
            || ::mkdir(path.constData(), mode) != 0 || ::chmod(path.constData(), mode) != 0
            || (plant && ::symlink(to.constData(), link.constData()) != 0))
            ::_exit(1);
        ::_exit(0);
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs work as the other user, in a process of his own, and gives back what it answered; nothing
// when the process could not become him or did not end well.
std::optional<QByteArray> RunAsOtherUser(const std::function<QByteArray()>& work)
{
    const TOtherUser other = OtherUser();
    int channel[2] = { -1, -1 };
    if (::pipe(channel) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        return std::nullopt;
    }
    if (child == 0) {
        ::close(channel[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(other.Gid) != 0 || ::setuid(other.Uid) != 0)
            ::_exit(1);
        const QByteArray answer = work();
        qsizetype written = 0;
        while (written < answer.size()) {
            const ssize_t n = ::write(
                channel[1], answer.constData() + written, size_t(answer.size() - written));
            if (n <= 0)
                ::_exit(1);
            written += n;
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    QByteArray answer;
    char buffer[4096];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, n);
    ::close(channel[0]);
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return answer;
}

// A link at link to target that the other user owns.
bool LinkAsOtherUser(const QString& target, const QString& link)
{
    const QByteArray from = QFile::encodeName(target);
    const QByteArray at = QFile::encodeName(link);
    return RunAsOtherUser([&] {
        return ::symlink(from.constData(), at.constData()) == 0 ? QByteArray("made") : QByteArray();
    }) == QByteArray("made");
}

bool MakeFolder(const QString& folder, mode_t mode)
{
    const QByteArray path = QFile::encodeName(folder);
    return ::mkdir(path.constData(), mode) == 0 && ::chmod(path.constData(), mode) == 0;
}

bool WriteFile(const QString& name, const QByteArray& bytes)
{
    QFile file(name);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray ReadFile(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A folder given to the engine must be a real folder of this user's that nobody else may
// enter.
::testing::AssertionResult IsPrivateFolder(const QString& folder)
{
    struct stat info
    {
    };
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0)
        return ::testing::AssertionFailure() << folder.toStdString() << " is not there";
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & 07777) != 0700)
        return ::testing::AssertionFailure()
            << folder.toStdString() << ": a folder " << S_ISDIR(info.st_mode) << ", owner "
            << info.st_uid << ", mode " << std::oct << (info.st_mode & 07777);
    return ::testing::AssertionSuccess();
}

// Sets an environment variable (unset: nullopt) and gives the old value back.
class TEnvironmentValue
{
public:
    TEnvironmentValue(const char* name, const std::optional<QByteArray>& value)
        : FName(name)
        , FWasSet(qEnvironmentVariableIsSet(name))
        , FBefore(qgetenv(name))
    {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~TEnvironmentValue()
    {
        if (FWasSet)
            qputenv(FName, FBefore);
        else
            qunsetenv(FName);
    }
    TEnvironmentValue(const TEnvironmentValue&) = delete;
    TEnvironmentValue& operator=(const TEnvironmentValue&) = delete;

private:
    const char* FName;
    bool FWasSet;
    QByteArray FBefore;
};

// Calls visit(path, status) for each entry of folder (not following links), by the bytes of its
// path.
template <typename Visit> void ForEachEntry(const QByteArray& folder, const Visit& visit)
{
    DIR* stream = ::opendir(folder.constData());
    if (!stream)
        return;
    while (const dirent* entry = ::readdir(stream)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        const QByteArray path = folder + '/' + name;
        struct stat info
        {
        };
        if (::lstat(path.constData(), &info) == 0)
            visit(path, info);
    }
    ::closedir(stream);
}

// Everything below folder (not following links) that owner owns, by the bytes of its path.
QList<QByteArray> EntriesOf(const QByteArray& folder, uid_t owner)
{
    QList<QByteArray> found;
    ForEachEntry(folder, [&](const QByteArray& path, const struct stat& info) {
        if (info.st_uid == owner)
            found.append(path);
        if (S_ISDIR(info.st_mode))
            found += EntriesOf(path, owner);
    });
    return found;
}

// Removes folder and everything below it, by the bytes of their paths.
bool RemoveAll(const QByteArray& folder)
{
    ForEachEntry(folder, [](const QByteArray& path, const struct stat& info) {
        if (S_ISDIR(info.st_mode))
            (void)RemoveAll(path);
        else
            (void)::unlink(path.constData());
    });
    return ::rmdir(folder.constData()) == 0;
}

// A folder like /tmp, where every user may make his own folders; with a private file of this
// user's that another user would like to see overwritten.
class TSharedTemp
{
public:
    TSharedTemp()
    {
        Valid = FDir.isValid() && ::chmod(QFile::encodeName(FDir.path()).constData(), 01777) == 0
            && WriteFile(PrivateFile(), "the user's own notes");
    }
    [[nodiscard]] QString Root() const { return FDir.path(); }
    [[nodiscard]] QString Path(const QString& name) const { return FDir.filePath(name); }
    [[nodiscard]] QString PrivateFile() const { return FDir.filePath(u"private-notes"_s); }
    bool Valid = false;

private:
    QTemporaryDir FDir;
};

} // namespace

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
    ASSERT_EQ(::chmod(QFile::encodeName(usable).constData(), 0755), 0);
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
        EXPECT_EQ(LockFolderInstead(c.Shared, own).toStdString(), c.Expected.toStdString());
    }
    // The shared folder this user made first is his alone: nobody can slip files into it.
    EXPECT_TRUE(IsPrivateFolder(dir.filePath(u"missing"_s)));
}

// The engine cuts and overwrites the files it finds in its lock folder, following links. The
// shared folder serves only when no other user can put anything there: it is this user's or
// root's, nobody else may write to it, and everything in it is this user's and no link.
TEST(FbLockFolderTest, TheSharedFolderServesOnlyWhenNoOtherUserCanChangeIt)
{
    const TOtherUser other = OtherUser();
    struct Case
    {
        const char* Name;
        bool NeedsAnotherUser; // root acts as him
        std::function<bool(const TSharedTemp&, const QString& shared)> Make;
        bool Serves;
    };
    const Case cases[] = {
        { "made by another user, open to all, with a link to the user's file", true,
            [](const TSharedTemp& t, const QString& shared) {
                return MakeFolderAsOtherUser(shared, 0777, u"fb12_trace"_s, t.PrivateFile());
            },
            false },
        { "another user's, closed to others", true,
            [](const TSharedTemp&, const QString& shared) {
                return MakeFolderAsOtherUser(shared, 0755);
            },
            false },
        { "the user's, open to all", false,
            [](const TSharedTemp&, const QString& shared) { return MakeFolder(shared, 0777); },
            false },
        { "the user's, open to all with the sticky bit", false,
            [](const TSharedTemp&, const QString& shared) { return MakeFolder(shared, 01777); },
            false },
        { "the user's, open to the group", false,
            [](const TSharedTemp&, const QString& shared) { return MakeFolder(shared, 0775); },
            false },
        { "the user's, with a link in it", false,
            [](const TSharedTemp& t, const QString& shared) {
                return MakeFolder(shared, 0755)
                    && QFile::link(t.PrivateFile(), shared + u"/fb12_trace"_s);
            },
            false },
        { "the user's, with another user's file in it", true,
            [other](const TSharedTemp&, const QString& shared) {
                const QString file = shared + u"/fb_init"_s;
                return MakeFolder(shared, 0755) && WriteFile(file, "lock")
                    && ::lchown(QFile::encodeName(file).constData(), other.Uid, other.Gid) == 0;
            },
            false },
        { "a link to a folder of the user's", false,
            [](const TSharedTemp& t, const QString& shared) {
                const QString real = t.Path(u"real"_s);
                return MakeFolder(real, 0755) && QFile::link(real, shared);
            },
            false },
        { "the user's, closed to others, with its lock files", false,
            [](const TSharedTemp&, const QString& shared) {
                return MakeFolder(shared, 0755) && WriteFile(shared + u"/fb_init"_s, "lock")
                    && MakeFolder(shared + u"/fb_sub"_s, 0700);
            },
            true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        if (SkippedWithoutRoot(c.Name, c.NeedsAnotherUser))
            continue;
        TSharedTemp temp;
        ASSERT_TRUE(temp.Valid);
        const QString shared = temp.Path(u"firebird"_s);
        ASSERT_TRUE(c.Make(temp, shared));
        const QString own = temp.Path(u"own"_s);
        EXPECT_EQ(IsSafeSharedLockFolder(shared), c.Serves);
        EXPECT_EQ(LockFolderInstead(shared, own).toStdString(), c.Serves ? "" : own.toStdString());
        const TLockFolderChoice choice = ChooseLockFolder(shared, { own });
        EXPECT_TRUE(choice.Found);
        const QString chosen = choice.Folder;
        if (c.Serves) {
            EXPECT_EQ(chosen.toStdString(), "");
        } else {
            EXPECT_EQ(chosen.toStdString(), own.toStdString());
            EXPECT_TRUE(IsPrivateFolder(own));
        }
        EXPECT_EQ(ReadFile(temp.PrivateFile()), QByteArray("the user's own notes"));
    }
}

// The folder of the user's own is one that only the user controls: a place another user made
// first, or a link, is passed over for the next; a folder of the user's that an older version
// left open to others is closed.
TEST(FbLockFolderTest, TheUsersOwnFolderIsOneOnlyTheUserControls)
{
    const TOtherUser other = OtherUser();
    struct Case
    {
        const char* Name;
        bool NeedsAnotherUser;
        std::function<bool(const TSharedTemp&, const QString& first)> Make;
        int Chosen; // index of the place taken
    };
    const Case cases[] = {
        { "not made yet", false, [](const TSharedTemp&, const QString&) { return true; }, 0 },
        { "the user's, left open to others", false,
            [](const TSharedTemp&, const QString& first) { return MakeFolder(first, 0755); }, 0 },
        { "made first by another user", true,
            [](const TSharedTemp&, const QString& first) {
                return MakeFolderAsOtherUser(first, 0777);
            },
            1 },
        { "the user's, given to another user", true,
            [other](const TSharedTemp&, const QString& first) {
                return MakeFolder(first, 0700)
                    && ::chown(QFile::encodeName(first).constData(), other.Uid, other.Gid) == 0;
            },
            1 },
        { "a link to a folder of the user's", false,
            [](const TSharedTemp& t, const QString& first) {
                const QString real = t.Path(u"real"_s);
                return MakeFolder(real, 0700) && QFile::link(real, first);
            },
            1 },
        { "a file", false,
            [](const TSharedTemp&, const QString& first) { return WriteFile(first, "x"); }, 1 },
        // Closing it keeps him from adding more, not what he put there while it was open.
        { "the user's, left open to all, with another user's link in it", true,
            [](const TSharedTemp& t, const QString& first) {
                return MakeFolder(first, 0777)
                    && LinkAsOtherUser(t.PrivateFile(), first + u"/fb_init"_s);
            },
            1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        if (SkippedWithoutRoot(c.Name, c.NeedsAnotherUser))
            continue;
        TSharedTemp temp;
        ASSERT_TRUE(temp.Valid);
        const QString shared = temp.Path(u"a-file-in-the-way"_s);
        ASSERT_TRUE(WriteFile(shared, "not a folder"));
        const QStringList places { temp.Path(u"first"_s), temp.Path(u"second"_s) };
        ASSERT_TRUE(c.Make(temp, places[0]));
        const TLockFolderChoice choice = ChooseLockFolder(shared, places);
        EXPECT_TRUE(choice.Found);
        const QString chosen = choice.Folder;
        EXPECT_EQ(chosen.toStdString(), places[c.Chosen].toStdString());
        EXPECT_TRUE(IsPrivateFolder(chosen));
    }
}

// Without a runtime folder of the user's (XDG_RUNTIME_DIR unset and the temporary runtime
// folder made by another user) the user still gets a folder of his own that the engine can
// use: never "/firebird", nor one in the other user's folder.
TEST(FbLockFolderTest, WithoutARuntimeFolderOfTheUsersOwnAPrivateFolderIsMade)
{
    if (!RunningAsRoot())
        GTEST_SKIP() << "needs root to act as another user";
    TSharedTemp temp;
    ASSERT_TRUE(temp.Valid);
    const passwd* me = ::getpwuid(::geteuid());
    ASSERT_NE(me, nullptr);
    const QString runtime = temp.Path(u"runtime-"_s + QString::fromLocal8Bit(me->pw_name));
    ASSERT_TRUE(MakeFolderAsOtherUser(runtime, 0700));
    const QString shared = temp.Path(u"firebird"_s);
    ASSERT_TRUE(MakeFolderAsOtherUser(shared, 0777, u"fb12_trace"_s, temp.PrivateFile()));
    const TEnvironmentValue noRuntime("XDG_RUNTIME_DIR", std::nullopt);
    const TEnvironmentValue tmpdir("TMPDIR", QFile::encodeName(temp.Root()));
    const TEnvironmentValue cache("XDG_CACHE_HOME", QFile::encodeName(temp.Path(u"cache"_s)));

    const QStringList places = PrivateLockFolderPlaces();
    ASSERT_FALSE(places.isEmpty());
    for (const QString& place : places) {
        EXPECT_NE(place.toStdString(), "/firebird");
        EXPECT_FALSE(place.startsWith(runtime)) << place.toStdString();
    }
    const QString chosen = ChooseLockFolder(shared, places).Folder;
    EXPECT_TRUE(chosen.startsWith(temp.Root() + u'/')) << chosen.toStdString();
    EXPECT_TRUE(IsPrivateFolder(chosen));
    EXPECT_EQ(ReadFile(temp.PrivateFile()), QByteArray("the user's own notes"));
}

// No place can be made the user's own: the runtime folder is another user's, another user made
// "firebird-<uid>" in the temporary folder first and planted a link to the user's file in it,
// and the cache folder cannot be written (a file stands where it would go). No folder is named
// to the engine, so no database opens; the user is told every folder tried and why it was
// refused, and nothing is touched: not the user's file, not the other user's folders.
TEST(FbLockFolderTest, WithNoFolderOnlyTheUserControlsNoneIsNamedAndTheUserIsToldWhy)
{
    if (!RunningAsRoot())
        GTEST_SKIP() << "needs root to act as another user";
    TSharedTemp temp;
    ASSERT_TRUE(temp.Valid);
    const passwd* me = ::getpwuid(::geteuid());
    ASSERT_NE(me, nullptr);
    const QString runtime = temp.Path(u"runtime-"_s + QString::fromLocal8Bit(me->pw_name));
    ASSERT_TRUE(MakeFolderAsOtherUser(runtime, 0700));
    const QString shared = temp.Path(u"firebird"_s);
    ASSERT_TRUE(MakeFolderAsOtherUser(shared, 0777, u"fb12_trace"_s, temp.PrivateFile()));
    const QString taken = temp.Path(u"firebird-"_s + QString::number(::geteuid()));
    ASSERT_TRUE(MakeFolderAsOtherUser(taken, 0777, u"fb_init"_s, temp.PrivateFile()));
    ASSERT_TRUE(WriteFile(temp.Path(u"home-cache"_s), "a file, not a folder"));
    const TEnvironmentValue noRuntime("XDG_RUNTIME_DIR", std::nullopt);
    const TEnvironmentValue tmpdir("TMPDIR", QFile::encodeName(temp.Root()));
    const TEnvironmentValue cache(
        "XDG_CACHE_HOME", QFile::encodeName(temp.Path(u"home-cache/cache"_s)));
    const TEnvironmentValue named("FIREBIRD_LOCK", std::nullopt);

    const QStringList places = PrivateLockFolderPlaces();
    const QString cachePlace = temp.Path(u"home-cache/cache/Ordanix/firebird"_s);
    ASSERT_EQ(places, QStringList({ taken, cachePlace }));
    const TLockFolderChoice choice = ChooseLockFolder(shared, places);
    EXPECT_FALSE(choice.Found);
    EXPECT_EQ(choice.Folder.toStdString(), "");
    QStringList refused;
    for (const TRefusedLockFolder& r : choice.Refused)
        refused.append(r.Folder + u": "_s + r.Reason);
    EXPECT_EQ(refused.join(u'\n').toStdString(),
        QStringList({ shared + u": another user made it"_s, taken + u": another user made it"_s,
                        cachePlace + u": \""_s + temp.Path(u"home-cache"_s)
                            + u"\" on its path is not a folder"_s })
            .join(u'\n')
            .toStdString());

    try {
        NameLockFolder(shared, places);
        ADD_FAILURE() << "a folder was named: " << qgetenv("FIREBIRD_LOCK").toStdString();
    } catch (const EUnsafeLockFolder& e) {
        const QString expected = u"The database cannot be opened: the database engine needs a "
                                 "folder for its lock files that no other user can change, and "
                                 "none of these folders is one:\n"_s
            + refused.join(u'\n');
        EXPECT_EQ(e.Message().toStdString(), expected.toStdString());
    }
    EXPECT_FALSE(qEnvironmentVariableIsSet("FIREBIRD_LOCK"));
    EXPECT_EQ(ReadFile(temp.PrivateFile()), QByteArray("the user's own notes"));
    for (const QString& folder : { shared, taken }) {
        struct stat info
        {
        };
        ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0777u) << folder.toStdString();
        EXPECT_EQ(info.st_uid, OtherUser().Uid) << folder.toStdString();
    }
    EXPECT_TRUE(QFileInfo(taken + u"/fb_init"_s).isSymLink());
}

// A folder that would serve by itself is refused when the folder it is in lets other users
// replace it: another user's, or one others may write to without the sticky bit. /tmp, open to
// all with the sticky bit, keeps serving.
TEST(FbLockFolderTest, AFolderInAFolderOthersMayChangeIsRefused)
{
    const TOtherUser other = OtherUser();
    struct Case
    {
        const char* Name;
        bool NeedsAnotherUser;
        std::function<bool(const QString& parent)> Make;
        QString Reason; // with "%1" for the folder; empty: it serves
    };
    const Case cases[] = {
        { "the user's, closed to others", false,
            [](const QString& parent) { return MakeFolder(parent, 0755); }, {} },
        { "open to all with the sticky bit", false,
            [](const QString& parent) { return MakeFolder(parent, 01777); }, {} },
        { "open to all", false, [](const QString& parent) { return MakeFolder(parent, 0777); },
            u"other users may rename what is in \"%1\", a folder on its path (its rights are "
            "0777)"_s },
        { "open to the group", false,
            [](const QString& parent) { return MakeFolder(parent, 0775); },
            u"other users may rename what is in \"%1\", a folder on its path (its rights are "
            "0775)"_s },
        { "another user's", true,
            [other](const QString& parent) {
                return MakeFolder(parent, 0755)
                    && ::chown(QFile::encodeName(parent).constData(), other.Uid, other.Gid) == 0;
            },
            u"another user owns \"%1\", a folder on its path"_s },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        if (SkippedWithoutRoot(c.Name, c.NeedsAnotherUser))
            continue;
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString parent = dir.filePath(u"parent"_s);
        ASSERT_TRUE(c.Make(parent));
        const QString shared = parent + u"/firebird"_s;
        ASSERT_TRUE(MakeFolder(shared, 0755));
        const QString own = parent + u"/own"_s;
        const bool serves = c.Reason.isEmpty();
        const std::string reason = serves ? "" : c.Reason.arg(parent).toStdString();
        QString why;
        EXPECT_EQ(IsSafeSharedLockFolder(shared, &why), serves);
        EXPECT_EQ(why.toStdString(), reason);
        why.clear();
        EXPECT_EQ(MakePrivateLockFolder(own, &why), serves);
        EXPECT_EQ(why.toStdString(), reason);
        EXPECT_EQ(ChooseLockFolder(shared, { own }).Found, serves);
    }
}

// Every folder on the path from the root down counts, not only the one that holds the lock
// folder: a folder further up that another user owns or in which he may rename what is there,
// or a link of his on the way, would let him change where the path leads after the check, and
// the engine would then cut the user's file through his link. Nothing is made on such a path.
TEST(FbLockFolderTest, EveryFolderOnThePathFromTheRootDownIsOneNoOtherUserCanChange)
{
    const TOtherUser other = OtherUser();
    // "above" holds "parent", a folder of the user's, which holds the folders tried.
    const auto folderAbove = [](const QString& above, mode_t mode) {
        return MakeFolder(above, mode) && MakeFolder(above + u"/parent"_s, 0755);
    };
    // "real", with "parent" in it, reached through the link "above".
    const auto realFolder = [](const TSharedTemp& t, mode_t mode) {
        return MakeFolder(t.Path(u"real"_s), mode) && MakeFolder(t.Path(u"real/parent"_s), 0755);
    };
    const auto giveAway = [other](const QString& folder) {
        return ::chown(QFile::encodeName(folder).constData(), other.Uid, other.Gid) == 0;
    };
    struct Case
    {
        const char* Name;
        bool NeedsAnotherUser;
        std::function<bool(const TSharedTemp& t, const QString& above)> Make;
        QString Reason; // "%1": above, "%2": the real folder; empty: it serves
    };
    const Case cases[] = {
        { "the user's two levels up", false,
            [&](const TSharedTemp&, const QString& above) { return folderAbove(above, 0755); },
            {} },
        { "open to all with the sticky bit two levels up", false,
            [&](const TSharedTemp&, const QString& above) { return folderAbove(above, 01777); },
            {} },
        { "open to all two levels up", false,
            [&](const TSharedTemp&, const QString& above) { return folderAbove(above, 0777); },
            u"other users may rename what is in \"%1\", a folder on its path (its rights are "
            "0777)"_s },
        { "open to the group two levels up", false,
            [&](const TSharedTemp&, const QString& above) { return folderAbove(above, 0770); },
            u"other users may rename what is in \"%1\", a folder on its path (its rights are "
            "0770)"_s },
        { "another user's two levels up", true,
            [&](const TSharedTemp&, const QString& above) {
                return folderAbove(above, 0755) && giveAway(above);
            },
            u"another user owns \"%1\", a folder on its path"_s },
        { "reached through a link of the user's", false,
            [&](const TSharedTemp& t, const QString& above) {
                return realFolder(t, 0755) && QFile::link(t.Path(u"real"_s), above);
            },
            {} },
        { "reached through a link another user owns", true,
            [&](const TSharedTemp& t, const QString& above) {
                return realFolder(t, 0755) && LinkAsOtherUser(t.Path(u"real"_s), above);
            },
            u"its path goes through \"%1\", a link another user owns"_s },
        { "a link of the user's to a folder open to all", false,
            [&](const TSharedTemp& t, const QString& above) {
                return realFolder(t, 0777) && QFile::link(t.Path(u"real"_s), above);
            },
            u"other users may rename what is in \"%2\", a folder on its path (its rights are "
            "0777)"_s },
        { "a link of the user's to a folder of another user's", true,
            [&](const TSharedTemp& t, const QString& above) {
                return realFolder(t, 0755) && giveAway(t.Path(u"real"_s))
                    && QFile::link(t.Path(u"real"_s), above);
            },
            u"another user owns \"%2\", a folder on its path"_s },
        { "a relative link of the user's with \"..\"", false,
            [&](const TSharedTemp& t, const QString& above) {
                return realFolder(t, 0755) && MakeFolder(t.Path(u"side"_s), 0755)
                    && QFile::link(u"side/../real"_s, above);
            },
            {} },
        { "links in a loop", false,
            [](const TSharedTemp& t, const QString& above) {
                return QFile::link(t.Path(u"loop"_s), above)
                    && QFile::link(above, t.Path(u"loop"_s));
            },
            u"its path goes through too many links (at \"%1\")"_s },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        if (SkippedWithoutRoot(c.Name, c.NeedsAnotherUser))
            continue;
        TSharedTemp temp;
        ASSERT_TRUE(temp.Valid);
        const QString above = temp.Path(u"above"_s);
        ASSERT_TRUE(c.Make(temp, above));
        const QString parent = above + u"/parent"_s;
        const QString shared = parent + u"/firebird"_s;
        (void)MakeFolder(shared, 0755); // not where the links go round in a loop
        const QString own = parent + u"/own"_s;
        const bool serves = c.Reason.isEmpty();
        const QString reason
            = QString(c.Reason).replace(u"%1"_s, above).replace(u"%2"_s, temp.Path(u"real"_s));
        QString why;
        EXPECT_EQ(IsSafeSharedLockFolder(shared, &why), serves);
        EXPECT_EQ(why.toStdString(), reason.toStdString());
        why.clear();
        EXPECT_EQ(MakePrivateLockFolder(own, &why), serves);
        EXPECT_EQ(why.toStdString(), reason.toStdString());
        const QString deeper = parent + u"/cache/own"_s;
        const TLockFolderChoice choice = ChooseLockFolder(shared, { deeper });
        EXPECT_EQ(choice.Found, serves);
        if (serves) {
            EXPECT_EQ(choice.Folder.toStdString(), "");
        } else {
            EXPECT_FALSE(QFileInfo::exists(own)) << "made on a path another user can change";
            EXPECT_FALSE(QFileInfo::exists(parent + u"/cache"_s));
            ASSERT_EQ(choice.Refused.size(), 2u);
            EXPECT_EQ(choice.Refused[0].Reason.toStdString(), reason.toStdString());
            EXPECT_EQ(choice.Refused[1].Reason.toStdString(), reason.toStdString());
        }
        EXPECT_EQ(ReadFile(temp.PrivateFile()), QByteArray("the user's own notes"));
    }
}

// The path is walked as the system walks it, from the bytes it is made of: a ".." after a link
// leaves the folder the link leads to, not the folder the link is in, and a link's target is
// the bytes it holds, not a name that reads the same. The other user has a folder open to all,
// "his", which he prepared with "Ordanix" in it; were the lock folder made there, he could swap
// it for his own full of links. Nothing may be made in his folders, and the user is told why.
TEST(FbLockFolderTest, ThePathIsWalkedAsTheSystemWalksIt)
{
    if (!RunningAsRoot())
        GTEST_SKIP() << "needs root to act as another user";
    // A name that is not UTF-8, and the name its text would be written back as.
    const QByteArray notUtf8("c\xff");
    const QByteArray twin("c\xef\xbf\xbd");
    // The user's link "mylink" to the name that is not UTF-8; the place is behind it.
    const auto linkToTheOddName = [&](const TSharedTemp&, const QByteArray& root) {
        const QByteArray target = root + '/' + notUtf8;
        const QByteArray link = root + "/mylink";
        return ::symlink(target.constData(), link.constData()) == 0
            ? QByteArray(root + "/mylink/Ordanix/firebird")
            : QByteArray();
    };
    struct Case
    {
        const char* Name;
        bool HisOrdanix; // he made "Ordanix" in the folder the path leads to
        // The place tried, made below the temporary folder t.
        std::function<QByteArray(const TSharedTemp& t, const QByteArray& root)> Make;
        QString Reason; // "%1": the temporary folder
    };
    const Case cases[] = {
        { "his link, then \"..\"", true,
            [](const TSharedTemp& t, const QByteArray& root) {
                return LinkAsOtherUser(t.Path(u"his/x"_s), t.Path(u"hislink"_s))
                    ? QByteArray(root + "/hislink/../Ordanix/firebird")
                    : QByteArray();
            },
            u"its path goes through \"%1/hislink\", a link another user owns"_s },
        { "the user's link into his folder, then \"..\"", true,
            [](const TSharedTemp& t, const QByteArray& root) {
                return QFile::link(t.Path(u"his/x"_s), t.Path(u"mylink"_s))
                    ? QByteArray(root + "/mylink/../Ordanix/firebird")
                    : QByteArray();
            },
            u"another user owns \"%1/his\", a folder on its path"_s },
        { "the user's link to a name that is not UTF-8", true, linkToTheOddName,
            u"another user owns \"%1/c\uFFFD\", a folder on its path"_s },
        { "the same, where \"Ordanix\" is still to be made", false, linkToTheOddName,
            u"another user owns \"%1/c\uFFFD\", a folder on its path"_s },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TSharedTemp temp;
        ASSERT_TRUE(temp.Valid);
        const QByteArray root = QFile::encodeName(temp.Root());
        // His folders, open to all: "his" with "x" in it, and the one named by bytes that are
        // not UTF-8. Beside it the user's own folder whose name is its text written back.
        ASSERT_TRUE(MakeFolderAsOtherUser(temp.Path(u"his"_s), 0777));
        ASSERT_TRUE(MakeFolderAsOtherUser(temp.Path(u"his/x"_s), 0777));
        const std::optional<QByteArray> madeOdd = RunAsOtherUser([&] {
            const QByteArray odd = root + '/' + notUtf8;
            return ::mkdir(odd.constData(), 0777) == 0 && ::chmod(odd.constData(), 0777) == 0
                ? QByteArray("made")
                : QByteArray();
        });
        ASSERT_EQ(madeOdd, QByteArray("made"));
        const QByteArray ownTwin = root + '/' + twin;
        ASSERT_EQ(::mkdir(ownTwin.constData(), 0755), 0);
        ASSERT_EQ(::mkdir(QByteArray(ownTwin + "/Ordanix").constData(), 0755), 0);
        const QList<QByteArray> hisFolders { root + "/his", root + '/' + notUtf8 };
        if (c.HisOrdanix) {
            for (const QByteArray& folder : hisFolders) {
                const QByteArray ordanix = folder + "/Ordanix";
                ASSERT_EQ(RunAsOtherUser([&] {
                    return ::mkdir(ordanix.constData(), 0777) == 0
                            && ::chmod(ordanix.constData(), 0777) == 0
                        ? QByteArray("made")
                        : QByteArray();
                }),
                    QByteArray("made"));
            }
        }
        const QByteArray place = c.Make(temp, root);
        ASSERT_FALSE(place.isEmpty());

        const TLockFolderChoice choice = ChooseLockFolder(QString(), { QFile::decodeName(place) });
        EXPECT_FALSE(choice.Found) << choice.Folder.toStdString();
        EXPECT_EQ(choice.Refused.size(), 1u);
        if (choice.Refused.size() == 1) {
            EXPECT_EQ(choice.Refused[0].Reason.toStdString(),
                QString(c.Reason).replace(u"%1"_s, temp.Root()).toStdString());
        }
        // Nothing of the user's in his folders, at any depth.
        for (const QByteArray& folder : hisFolders) {
            const QList<QByteArray> found = EntriesOf(folder, ::geteuid());
            EXPECT_TRUE(found.isEmpty()) << found.join(", ").toStdString();
        }
        EXPECT_EQ(ReadFile(temp.PrivateFile()), QByteArray("the user's own notes"));
        // Qt cannot name what is below a name that is not UTF-8, so it is cleared here.
        EXPECT_TRUE(RemoveAll(root + '/' + notUtf8));
    }
}

// Every missing folder above a place is made in the one walk down its path: a place a thousand
// folders deep is made, each folder for this user only.
TEST(FbLockFolderTest, AThousandMissingFoldersAreMadeInOneWalkForThisUserOnly)
{
    TSharedTemp temp;
    ASSERT_TRUE(temp.Valid);
    QString place = temp.Root();
    for (int level = 0; level < 1000; ++level)
        place += u"/a"_s;
    place += u"/firebird"_s;
    const TLockFolderChoice choice = ChooseLockFolder(QString(), { place });
    ASSERT_TRUE(choice.Found) << (choice.Refused.empty()
            ? std::string()
            : choice.Refused.front().Reason.toStdString());
    EXPECT_EQ(choice.Folder.toStdString(), place.toStdString());
    for (QString folder = place; folder != temp.Root(); folder = QFileInfo(folder).path())
        ASSERT_TRUE(IsPrivateFolder(folder));
}

// A temporary folder that TMPDIR names but that is missing is passed over with its reason; no
// folder is made where the program was started, and a place that does not begin at the root is
// refused.
TEST(FbLockFolderTest, AMissingTemporaryFolderIsPassedOverWithItsReason)
{
    TSharedTemp temp;
    ASSERT_TRUE(temp.Valid);
    const QString missing = temp.Path(u"missing"_s);
    // Without one, Qt would make a runtime folder at the root, for want of a temporary folder.
    const QString runtime = temp.Path(u"runtime"_s);
    ASSERT_TRUE(MakeFolder(runtime, 0700));
    const TEnvironmentValue ownRuntime("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    const TEnvironmentValue tmpdir("TMPDIR", QFile::encodeName(missing));
    const TEnvironmentValue cache("XDG_CACHE_HOME", QFile::encodeName(temp.Path(u"cache"_s)));
    const QString started = temp.Path(u"started-here"_s);
    ASSERT_TRUE(MakeFolder(started, 0755));
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(started));
    const auto back = qScopeGuard([&before] { QDir::setCurrent(before); });

    std::vector<TRefusedLockFolder> skipped;
    const QStringList places = PrivateLockFolderPlaces(&skipped);
    for (const QString& place : places)
        EXPECT_TRUE(place.startsWith(u'/')) << place.toStdString();
    const QString own = u"firebird-"_s + QString::number(::geteuid());
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_EQ(skipped[0].Folder.toStdString(), QString(missing + u'/' + own).toStdString());
    EXPECT_EQ(skipped[0].Reason.toStdString(),
        QString(u"the temporary folder \""_s + missing + u"\" is missing"_s).toStdString());
    EXPECT_EQ(
        places, QStringList({ runtime + u"/firebird"_s, temp.Path(u"cache/Ordanix/firebird"_s) }));
    EXPECT_FALSE(QFileInfo::exists(missing));

    const TLockFolderChoice relative = ChooseLockFolder(QString(), { own });
    EXPECT_FALSE(relative.Found);
    ASSERT_EQ(relative.Refused.size(), 1u);
    EXPECT_EQ(relative.Refused[0].Reason.toStdString(), "its path does not begin at the root");
    EXPECT_TRUE(QDir(started).isEmpty());

    // When nothing serves, the user reads why the temporary folder was passed over too.
    try {
        NameLockFolder(QString(), { own }, skipped);
        ADD_FAILURE() << "a folder was named";
    } catch (const EUnsafeLockFolder& e) {
        EXPECT_TRUE(e.Message().endsWith(skipped[0].Folder + u": "_s + skipped[0].Reason))
            << e.Message().toStdString();
    }
}

// What the user reads names the real cause: which folder this user may not write to or enter,
// and whose it is; never a bare "Permission denied", nor "cannot be made: No such file or
// directory" for a cache folder he may not write to. (Root may use any folder, so these run as
// the other user, in a process of his own.)
TEST(FbLockFolderTest, TheReasonsNameTheRealCause)
{
    if (!RunningAsRoot())
        GTEST_SKIP() << "needs root to act as another user";
    struct Case
    {
        const char* Name;
        std::function<bool(const TSharedTemp& t)> Make; // as this user (root)
        QString Folder; // below the temporary folder
        bool Shared; // tried as the shared folder, else as a place of his own
        QString Reason; // "%1": the temporary folder
    };
    const Case cases[] = {
        { "his cache folder, which he may not write to",
            [](const TSharedTemp& t) {
                return MakeFolderAsOtherUser(t.Path(u"home"_s), 0755)
                    && MakeFolder(t.Path(u"home/.cache"_s), 0755);
            },
            u"home/.cache/Ordanix/firebird"_s, false,
            u"this user may not make folders in \"%1/home/.cache\""_s },
        { "a shared folder root made for himself",
            [](const TSharedTemp& t) { return MakeFolder(t.Path(u"firebird"_s), 0700); },
            u"firebird"_s, true, u"it is root's, and root lets no other user use it"_s },
        { "a shared folder only root may write to",
            [](const TSharedTemp& t) { return MakeFolder(t.Path(u"firebird"_s), 0755); },
            u"firebird"_s, true, u"it is root's, and root lets no other user use it"_s },
        { "a shared folder in one he may not enter",
            [](const TSharedTemp& t) {
                return MakeFolder(t.Path(u"locked"_s), 0700)
                    && MakeFolder(t.Path(u"locked/firebird"_s), 0755);
            },
            u"locked/firebird"_s, true,
            u"this user may not look into \"%1/locked\", the folder it is in"_s },
        { "a place in one he may not enter",
            [](const TSharedTemp& t) { return MakeFolder(t.Path(u"locked"_s), 0700); },
            u"locked/sub/firebird"_s, false,
            u"this user may not look into \"%1/locked\", the folder it is in"_s },
        { "a folder of his own closed to himself",
            [](const TSharedTemp& t) { return MakeFolderAsOtherUser(t.Path(u"mine"_s), 0); },
            u"mine"_s, false, u"its rights (0000) do not let this user use it"_s },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TSharedTemp temp;
        ASSERT_TRUE(temp.Valid);
        ASSERT_TRUE(c.Make(temp));
        const QString folder = temp.Path(c.Folder);
        const std::optional<QByteArray> told = RunAsOtherUser([&] {
            const TLockFolderChoice choice
                = c.Shared ? ChooseLockFolder(folder, {}) : ChooseLockFolder(QString(), { folder });
            return choice.Found || choice.Refused.size() != 1
                ? QByteArray("found or tried something else")
                : choice.Refused.front().Reason.toUtf8();
        });
        ASSERT_TRUE(told.has_value());
        EXPECT_EQ(
            told->toStdString(), QString(c.Reason).replace(u"%1"_s, temp.Root()).toStdString());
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
