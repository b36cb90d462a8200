/*
 * Checks the settings object against throwaway folders: which switches it recognises, which paths
 * it reports, when it counts as changed, and what is copied between two objects. TestEnvironment
 * turns a temporary directory and an argument list into the environment from which a TSettings is
 * built, and the test then compares the getters with expected values. Several tests keep their
 * rows in a table and name the failing row through a trace or a streamed value. The last test
 * works on the process-wide instance and its cached modes, so it has to reset the caches after
 * each change of instance.
 */
#include "source/db/USettings.h"
#include "tests/db/StartupTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The caller's QTemporaryDir must outlive the settings built from the result, because its
// destructor deletes the folders that the paths point to.
TProgramEnvironment TestEnvironment(
    const QTemporaryDir& dir, QStringList args, bool removable = false)
{
    TProgramEnvironment env = startuptest::TempEnvironment(dir, args);
    // The answer is captured by value since the function is called after this one has returned; it
    // is the same for whatever path is asked about.
    env.IsRemovablePath = [removable](const QString&) { return removable; };
    // mkpath succeeds when the folder is already there, so loops may build several environments
    // over one directory. The marker file test also needs this folder, since opening a file for
    // writing does not create its parent.
    QDir().mkpath(env.ProgramDir);
    return env;
}

} // namespace

TEST(CommandLineSwitch, TableOfCommandLines)
{
    struct Case
    {
        QStringList args;
        const char* name;
        bool expected;
    };
    // One or two leading dashes are accepted and a third is not. The argument may stand anywhere
    // in the list, as the row with a file name before -multi shows, and digits belong to the word,
    // so -db3 answers to db3.
    const Case cases[] = {
        { { u"-develop"_s }, "develop", true },
        { { u"-DEVELOP"_s }, "develop", true },
        { { u"--Develop"_s }, "develop", true },
        { { u"develop"_s }, "develop", false }, // no switch character
        { { u"/develop"_s }, "develop", false }, // a path on this platform
        { { u"-developer"_s }, "develop", false }, // the whole word must match
        { { u"---develop"_s }, "develop", false },
        { { u"file.oxzip"_s, u"-multi"_s }, "multi", true },
        { { u"-db3"_s }, "db3", true },
        { {}, "forcenewdb", false },
        { { u"-ForceNewDB"_s }, "forcenewdb", true },
        { { u"-dbresetid"_s }, "dbresetid", true },
        { { u"-translator"_s }, "translator", true },
        { { u"-nocloud"_s }, "nocloud", true },
        { { u"-editpl"_s }, "editpl", true },
        { { u"-templateforcerenew"_s }, "templateforcerenew", true },
        { { u"-programdir"_s }, "programdir", true },
        { { u"-portable"_s }, "portable", true },
        { { u"-mac"_s }, "mac", true },
        { { u"-simpletext"_s }, "simpletext", true },
        { { u"-bidiforcertol"_s }, "bidiforcertol", true },
        { { u"-largenetwork"_s }, "largenetwork", true },
        { { u"-"_s }, "", true },
    };
    for (const Case& c : cases) {
        // The rows share a single EXPECT line, so the trace is what tells which command line
        // failed.
        SCOPED_TRACE(c.args.join(u' ').toStdString() + " / " + c.name);
        EXPECT_EQ(FindCmdLineSwitch(c.args, QString::fromLatin1(c.name)), c.expected);
    }
}

// Each row is checked against all eight accessors, so a switch that turns on something unrelated
// fails too. Two columns are less obvious: cloud is on until -nocloud turns it off, and page
// layout editing is allowed by -develop as well as by -editpl.
TEST(Settings, SwitchAccessorsFollowTheCommandLine)
{
    QTemporaryDir dir;
    struct Case
    {
        QStringList args;
        // Rows are filled by position in this order, so a field added in the middle shifts the
        // meaning of the values after it in every row.
        bool developer, largeNetwork, cloud, portable, rtl, renew, programDir, editPl;
    };
    const Case cases[] = {
        { {}, false, false, true, false, false, false, false, false },
        { { u"-develop"_s }, true, false, true, false, false, false, false, true },
        { { u"-largenetwork"_s, u"-nocloud"_s }, false, true, false, false, false, false, false,
            false },
        { { u"-PORTABLE"_s, u"-bidiforcertol"_s }, false, false, true, true, true, false, false,
            false },
        { { u"-templateforcerenew"_s, u"-programdir"_s, u"-editpl"_s }, false, false, true, false,
            false, true, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const TSettings s(TestEnvironment(dir, c.args));
        EXPECT_EQ(s.IsDeveloper(), c.developer);
        EXPECT_EQ(s.IsLargeNetwork(), c.largeNetwork);
        EXPECT_EQ(s.IsCloud(), c.cloud);
        EXPECT_EQ(s.IsPortable(), c.portable);
        EXPECT_EQ(s.ForceBiDiRightToLeft(), c.rtl);
        EXPECT_EQ(s.ForceRenewTemplates(), c.renew);
        EXPECT_EQ(s.UseProgramDirSettings(), c.programDir);
        EXPECT_EQ(s.GetAllowEditingPageLayouts(), c.editPl);
        // Taking values from the command line must not mark the settings as changed.
        EXPECT_FALSE(s.Changed());
    }
}

TEST(Settings, StartupSwitchesAndConnectionName)
{
    QTemporaryDir dir;
    struct Case
    {
        QStringList args;
        const char* connection;
        bool multi, forceNew, resetId, translator;
    };
    // The position of the -db switches does not decide: -db5 with -db3 gives db5 in either order.
    // A number without a connection, such as -db6, falls back to the primary storage instead of
    // failing.
    const Case cases[] = {
        { {}, "primary storage", false, false, false, false },
        { { u"-db1"_s }, "db1", false, false, false, false },
        { { u"-db5"_s, u"-db3"_s }, "db5", false, false, false, false },
        { { u"-db3"_s, u"-db5"_s }, "db5", false, false, false, false },
        { { u"-db6"_s }, "primary storage", false, false, false, false },
        { { u"-multi"_s, u"-forcenewdb"_s, u"-dbresetid"_s, u"-translator"_s, u"-db2"_s }, "db2",
            true, true, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const TSettings s(TestEnvironment(dir, c.args));
        EXPECT_EQ(s.ConnectionNameFromSwitches(), QString::fromLatin1(c.connection));
        EXPECT_EQ(s.IsMultiInstance(), c.multi);
        EXPECT_EQ(s.ForceNewDatabase(), c.forceNew);
        EXPECT_EQ(s.ResetDatabaseID(), c.resetId);
        EXPECT_EQ(s.IsTranslator(), c.translator);
    }
}

// Either source is enough. The three lines cover a removable drive without the switch, neither of
// the two, and the switch on a fixed drive.
TEST(Settings, RemovableDriveMeansPortableUnlessSwitchAlreadySaysSo)
{
    QTemporaryDir dir;
    EXPECT_TRUE(TSettings(TestEnvironment(dir, {}, true)).IsPortable());
    EXPECT_FALSE(TSettings(TestEnvironment(dir, {}, false)).IsPortable());
    EXPECT_TRUE(TSettings(TestEnvironment(dir, { u"-portable"_s }, false)).IsPortable());
}

TEST(Settings, FoldersAndFiles)
{
    QTemporaryDir dir;
    // The expected folders end in a slash, so a file name can be appended to them directly.
    const QString prog = dir.filePath(u"prog/"_s);
    const QString docs = dir.filePath(u"docs/Torvane/Ordanix/"_s);
    const QString appData = dir.filePath(u"appdata/Ordanix/"_s);
    TSettings s(TestEnvironment(dir, {}));
    EXPECT_EQ(s.UserDataDir(), appData);
    EXPECT_EQ(s.GetDefaultSemioDir(), prog + u"png/"_s);
    EXPECT_EQ(s.GetFullCategoryFile(), prog + u"Categories.txt"_s);
    EXPECT_EQ(s.GetFullSemioBackgroundFile(), prog + u"SemioBackground.txt"_s);
    EXPECT_EQ(s.GetFullSemioListFile(), prog + u"SemioList.txt"_s);
    EXPECT_EQ(s.GetFullCorvaleSemioDir(), prog + u"Corvale Semios/"_s);
    EXPECT_EQ(s.GetFullSoundsDir(), prog + u"wav/"_s);
    EXPECT_EQ(s.GetFullUserSemioDir(), prog + u"User Semios/"_s);
    EXPECT_EQ(s.GetInitialTemplatesDir(), prog + u"initial/templates/"_s);
    EXPECT_EQ(s.GetFullCustomSemioDir(), appData + u"Custom Semios/"_s);
    EXPECT_EQ(s.GetSemioPhotoDir(), docs);
    EXPECT_EQ(s.GetSemioSheetFile(), docs + u"SemioSheets.txt"_s);
    EXPECT_EQ(s.GetLayoutTemplatesFile(), docs + u"LayoutTemplates.txt"_s);
    EXPECT_EQ(s.GetSemioPackageUser(), docs + u"semiolistuser.package"_s);
    // The program's own data lies in the data folder; it makes nothing in the documents folder.
    EXPECT_EQ(s.GetAppDirTorvane(false), appData);
    // Without -programdir the argument makes no difference; the next test shows true leading to
    // the settings folder instead.
    EXPECT_EQ(s.GetAppDirTorvane(true), appData);
    EXPECT_FALSE(QDir(docs).exists());
    // The parent is checked as well, because creating the deeper folder and removing only that one
    // would leave it behind.
    EXPECT_FALSE(QDir(dir.filePath(u"docs"_s)).exists());
    EXPECT_TRUE(QDir(appData).exists());
}

// With the switch, the layout templates, the user's package and GetAppDirTorvane(true) go to
// prog/settings/. The photo folder, the sheet file and the custom semios keep the places they have
// without it.
TEST(Settings, ProgramDirSwitchMovesOnlyTheFilesThatAskForIt)
{
    QTemporaryDir dir;
    const QString settingsDir = dir.filePath(u"prog/settings/"_s);
    const QString docs = dir.filePath(u"docs/Torvane/Ordanix/"_s);
    TSettings s(TestEnvironment(dir, { u"-programdir"_s }));
    EXPECT_EQ(s.GetLayoutTemplatesFile(), settingsDir + u"LayoutTemplates.txt"_s);
    EXPECT_EQ(s.GetSemioPackageUser(), settingsDir + u"semiolistuser.package"_s);
    EXPECT_EQ(s.GetAppDirTorvane(true), settingsDir);
    EXPECT_EQ(s.GetSemioPhotoDir(), docs);
    EXPECT_EQ(s.GetSemioSheetFile(), docs + u"SemioSheets.txt"_s);
    EXPECT_EQ(s.GetFullCustomSemioDir(), dir.filePath(u"appdata/Ordanix/Custom Semios/"_s));
    EXPECT_TRUE(QDir(settingsDir).exists());
}

// Custom semios and temporary work an earlier version kept in a folder of its own move into the
// data folder once: a file the data folder already has stays in the old place (nothing is
// replaced or lost), and what belongs to no folder of this program stays where it is.
TEST(Settings, OwnDataOfTheEarlierFolderMovesIntoTheDataFolderOnce)
{
    QTemporaryDir dir;
    const QString earlier = dir.filePath(u"appdata/Torvane/"_s);
    const QString data = dir.filePath(u"appdata/Ordanix/"_s);
    // The parent folders are made first because QFile::open creates a file but no directories.
    // ASSERT_TRUE works here since the lambda returns nothing, but a failure leaves only the
    // lambda and not the test.
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    // A file that cannot be opened yields a marker text, so one table column can state both
    // contents and absence.
    const auto read = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    };
    // Both folders are filled before the settings object exists, so the files are in place
    // whenever the move runs. The two copies of both.png hold different bytes to show which one
    // ends up where.
    write(earlier + u"Custom Semios/apple.png"_s, "apple");
    write(earlier + u"Custom Semios/sets/fruit/pear.png"_s, "pear");
    write(earlier + u"Custom Semios/both.png"_s, "old");
    write(data + u"Custom Semios/both.png"_s, "new");
    write(earlier + u"Temp/batches.txt"_s, "batch");
    write(earlier + u"Other Program/keep.txt"_s, "other");

    TSettings s(TestEnvironment(dir, {}));
    EXPECT_EQ(s.GetFullCustomSemioDir(), data + u"Custom Semios/"_s);

    struct Case
    {
        const char* Path; // under the appdata folder
        const char* Bytes;
    };
    // The moved files are looked for twice, once in the new place with their bytes and once in the
    // old place as missing, which tells a move from a copy. both.png must be found in both places
    // with its own bytes.
    const Case cases[] = {
        { "Ordanix/Custom Semios/apple.png", "apple" },
        { "Ordanix/Custom Semios/sets/fruit/pear.png", "pear" },
        { "Ordanix/Custom Semios/both.png", "new" },
        { "Torvane/Custom Semios/both.png", "old" },
        { "Ordanix/Temp/batches.txt", "batch" },
        { "Torvane/Other Program/keep.txt", "other" },
        { "Torvane/Custom Semios/apple.png", "<missing>" },
        { "Torvane/Custom Semios/sets/fruit/pear.png", "<missing>" },
        { "Torvane/Temp/batches.txt", "<missing>" },
        { "Ordanix/Other Program/keep.txt", "<missing>" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(read(dir.filePath(u"appdata/"_s + QLatin1StringView(c.Path))), c.Bytes) << c.Path;
    // The old Temp folder held only the one file, so it goes once that file has moved.
    EXPECT_FALSE(QDir(earlier + u"Temp"_s).exists());
}

TEST(Settings, FreshValuesAndChangedFlag)
{
    QTemporaryDir dir;
    TSettings s(TestEnvironment(dir, {}));
    EXPECT_EQ(s.GetSelectedSets(), 134217727);
    EXPECT_EQ(s.GetSemioInsertMode(), TSemioInsertMode::piAsSemio);
    EXPECT_TRUE(s.GetDefaultProportionalSizing());
    EXPECT_FALSE(s.Changed());
    // A fresh sender address already equals the empty string, so storing that again is no change.
    s.SetEmailFrom(QString());
    EXPECT_FALSE(s.Changed());
    s.SetSemioCreatorDefaults(u"x=1"_s); // stored without marking a change
    EXPECT_FALSE(s.Changed());
    s.SetEmailFrom(u"a@b.example"_s);
    EXPECT_TRUE(s.Changed());
    // The flag set by the address is cleared first; otherwise the next check could not tell
    // whether the date setter had touched it. Storing 0 equals the fresh date and leaves the flag
    // alone, while 1.5 differs and sets it.
    s.SetChanged(false);
    s.SetLastVersionDate(0);
    EXPECT_FALSE(s.Changed());
    s.SetLastVersionDate(1.5);
    EXPECT_TRUE(s.Changed());
}

// The accepted range is 64 to 16384 with both ends included. A value outside it is not moved to
// the nearest end: 63 reads back as 2048, not 64.
TEST(Settings, PictureSizesOutOfRangeAreTakenAsTheDefault)
{
    QTemporaryDir dir;
    TSettings s(TestEnvironment(dir, {}));
    EXPECT_EQ(s.GetMaxPictureSize(), 2048);
    const struct
    {
        int Given;
        int Kept;
    } cases[] = { { 512, 512 }, { 64, 64 }, { 16384, 16384 }, { 63, 2048 }, { 0, 2048 },
        { -5, 2048 }, { 16385, 2048 } };
    for (const auto& c : cases) {
        // One object serves all rows, so a rejected value must also displace the one before it: 63
        // follows an accepted 16384 and still gives 2048.
        s.SetMaxPictureSize(c.Given);
        EXPECT_EQ(s.GetMaxPictureSize(), c.Kept) << c.Given;
    }
}

// The source gets values that differ from the fresh ones, such as 5 for the selected sets and
// false for proportional sizing, so a field that is not copied shows up. The target must also end
// up marked as changed.
TEST(Settings, AssignCopiesValuesButNotCreatorDefaults)
{
    QTemporaryDir dir;
    TSettings a(TestEnvironment(dir, {}));
    TSettings b(TestEnvironment(dir, {}));
    a.SetEmailTo(u"to@x.example"_s);
    a.SetSelectedSets(5);
    a.SetSemioInsertMode(TSemioInsertMode::piAsBitmap);
    a.SetDefaultProportionalSizing(false);
    a.SetMaxPictureSize(512);
    a.SetOnlineVersionDate(44000.0);
    a.SetSemioCreatorDefaults(u"c"_s);
    a.AssignTo(b);
    EXPECT_EQ(b.GetEmailTo(), u"to@x.example"_s);
    EXPECT_EQ(b.GetSelectedSets(), 5);
    EXPECT_EQ(b.GetSemioInsertMode(), TSemioInsertMode::piAsBitmap);
    EXPECT_FALSE(b.GetDefaultProportionalSizing());
    EXPECT_EQ(b.GetMaxPictureSize(), 512);
    EXPECT_DOUBLE_EQ(b.GetOnlineVersionDate(), 44000.0);
    EXPECT_TRUE(b.GetSemioCreatorDefaults().isEmpty());
    EXPECT_TRUE(b.Changed());
}

// IsMAC and IsSimpleTextMode answer from the current instance and remember the result, so a new
// instance or marker file counts only after ResetModeCaches.
TEST(Settings, IsMacFromSwitchOrMarkerFileIsCachedForTheRun)
{
    QTemporaryDir dir;
    SetSettingsInstance(std::make_unique<TSettings>(TestEnvironment(dir, {})));
    ResetModeCaches();
    EXPECT_FALSE(IsMAC());
    EXPECT_FALSE(IsSimpleTextMode());
    {
        // Opening for writing is enough to create the empty marker, and the block closes it before
        // the next call.
        QFile marker(dir.filePath(u"prog/IsMAC.txt"_s));
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    }
    EXPECT_FALSE(IsMAC()); // a file created after the first call changes nothing
    ResetModeCaches();
    EXPECT_TRUE(IsMAC());
    // The marker turns on simple text mode too, without its switch. The reverse does not hold:
    // -simpletext below leaves IsMAC false.
    EXPECT_TRUE(IsSimpleTextMode());

    // A second directory is needed because the first one now contains the marker file.
    QTemporaryDir other;
    SetSettingsInstance(std::make_unique<TSettings>(TestEnvironment(other, { u"-simpletext"_s })));
    ResetModeCaches();
    EXPECT_FALSE(IsMAC());
    EXPECT_TRUE(IsSimpleTextMode());
    SetSettingsInstance(std::make_unique<TSettings>(TestEnvironment(other, { u"-Mac"_s })));
    ResetModeCaches();
    EXPECT_TRUE(IsMAC());
    // The global instance and the cached answers are dropped here, so that later tests in the same
    // process do not work with folders about to be deleted.
    SetSettingsInstance(nullptr);
    ResetModeCaches();
}
