/*
 * Checks the catalogue of board sounds and the playing of single sounds. FillList builds the
 * catalogue from the built-in sounds and a callback that names the user's files; boards then find
 * entries by identifier, GUID text or board event. TSemioSound resolves its stored file name
 * against the sounds folder and plays the wave file. The playing tests point that folder, which is
 * global state, at a temporary directory, and read what was played from RecordedPlays instead of
 * listening.
 */
#include "source/board/USemioSounds.h"

#include "tests/board/BoardTestSupport.h"
#include "platform/audio/AudioOut.h"
#include "platform/audio/WavFile.h"
#include "source/board/UBoardAudio.h"
#include "source/db/USettingsAdmin.h"
#include "source/db/USettingsDBAdmin.h"
#include "source/foundation/UGuoidFactory.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// Turns a GUID in its braced text form into the encoded form the catalogue uses as identifier.
// Upper and lower case hex digits are read alike, so the mixed spellings in the tables below do no
// harm.
TGuoidString FromGuid(const char* registry)
{
    return TGuoidFactory::Encode(TGuid::FromQUuid(QUuid::fromString(QLatin1String(registry))));
}

class SemioSoundsTest : public ::testing::Test
{
protected:
    SemioSoundsTest()
    {
        // The callback gets an index from 0, while the file names count from 1: index 0 gives
        // /user/sound1.wav.
        Sounds.FillList([](int i) { return QStringLiteral("/user/sound%1.wav").arg(i + 1); });
        Sounds.SetDefaults();
    }
    // Declared before Sounds, so the audio scope is set up before the catalogue is built and goes
    // after it.
    TBoardAudioTestScope Scope;
    TSemioSounds Sounds;
};

TEST_F(SemioSoundsTest, CatalogueHoldsNoSoundTheBuiltInSoundsAndTheUserSoundsInOrder)
{
    // Entry 0 is the silent one, 1 to 118 are built in and 119 to 123 belong to the user: 1 + 118
    // + 5 = 124.
    ASSERT_EQ(Sounds.Count(), 124);
    EXPECT_EQ(Sounds.Item(0).ID(), EmptyGuoid);
    EXPECT_EQ(Sounds.Item(0).Name(), QStringLiteral("No Sound"));
    EXPECT_TRUE(Sounds.Item(0).FileName().isEmpty());
    struct TRow
    {
        int Index;
        const char* Name;
        const char* File;
    };
    // A name need not match its file: "people: coughing 1" is coughing_2.wav. Built-in files are
    // stored with backslashes, which are turned only when the full path is made.
    const TRow rows[] = { { 1, "animals: bat chirp", "animals\\bat_chirp.wav" },
        { 30, "animals: wolf howl", "animals\\wolf_howl.wav" },
        { 31, "industrial: alarm", "industrial\\alarm_3.wav" },
        { 40, "instruments: claves", "instruments\\claves.wav" },
        { 52, "mechanical: clock", "mechanical\\clock.wav" },
        { 59, "miscellaneous: beep", "miscellaneous\\beep_1.wav" },
        { 88, "people: coughing 1", "people\\coughing_2.wav" },
        { 110, "transportation: ambulance siren", "transportation\\ambulance_siren.wav" },
        { 118, "transportation: truck passby", "transportation\\truck_passby.wav" } };
    for (const TRow& row : rows) {
        EXPECT_EQ(Sounds.Item(row.Index).Name(), QLatin1String(row.Name)) << row.Index;
        EXPECT_EQ(Sounds.Item(row.Index).FileName(), QLatin1String(row.File)) << row.Index;
    }
    for (int u = 0; u < SemioBoardUserSoundsCount; ++u) {
        const TSemioSound& sound = Sounds.Item(119 + u);
        EXPECT_EQ(sound.Name(), QStringLiteral("user sounds: Sound %1").arg(u + 1));
        EXPECT_EQ(sound.FileName(), QStringLiteral("/user/sound%1.wav").arg(u + 1));
        // Compares addresses: UserSound must hand out the catalogue's own entry, not a copy.
        EXPECT_EQ(Sounds.UserSound(TSemioBoardUserSounds(u)), &sound);
    }
    EXPECT_EQ(Sounds.Item(119).ID(), FromGuid("{86BBCA15-14EE-4A4C-ACFC-DAE90A71384D}"));
    EXPECT_EQ(Sounds.Item(123).ID(), FromGuid("{72DA856B-671D-47EB-A975-3D455422C511}"));
}

TEST_F(SemioSoundsTest, EveryEntryHasItsOwnIdentifier)
{
    // A set keeps equal identifiers once, so a size below Count means that two entries share one.
    // The 22 characters are copied out with an explicit length and need no terminating zero.
    QSet<QByteArray> ids;
    for (int i = 0; i < Sounds.Count(); ++i)
        ids.insert(QByteArray(Sounds.Item(i).ID().data(), 22));
    EXPECT_EQ(ids.size(), Sounds.Count());
}

// Follows each event all the way: event to key name, event to default identifier, identifier to
// catalogue entry. The GUID text must lead to the very same entry as the encoded identifier.
TEST_F(SemioSoundsTest, EachBoardEventHasItsDefaultSoundAndKeyName)
{
    struct TCase
    {
        TSemioBoardSounds Event;
        const char* Key;
        const char* Guid;
        const char* Name;
    };
    const TCase cases[] = { { pbsClockTime, "PBS_ClockTime",
                                "{7E6AB066-0018-48f1-AA42-E8708187D4AB}", "mechanical: clock" },
        { pbsTimerStart, "PBS_TimerStart", "{730F8F01-24E9-4412-A35A-6116A728A7E5}",
            "instruments: oriental gong 1" },
        { pbsTimerEnd, "PBS_TimerEnd", "{12A29F04-B9CB-4f84-A1F4-4F0A51A475DB}",
            "instruments: oriental gong 2" },
        { pbsPlayStart, "PBS_PlayStart", "{C0D1AB10-B9B5-40c3-A3F8-EA047346BA1C}",
            "instruments: drum roll" },
        { pbsPlayPause, "PBS_PlayPause", "{C6F2DB36-9B6E-4243-B746-61F0E08F7A76}",
            "instruments: claves" } };
    for (const TCase& c : cases) {
        EXPECT_EQ(GetSemioBoardSoundName(c.Event), QLatin1String(c.Key));
        const TGuoidString id = Sounds.GetDefaultSemioSoundID(c.Event);
        EXPECT_EQ(id, FromGuid(c.Guid)) << c.Key;
        const TSemioSound* sound = Sounds.GetByID(id);
        // Stops the test here when the entry is missing, since the next check dereferences the
        // pointer.
        ASSERT_NE(sound, nullptr) << c.Key;
        EXPECT_EQ(sound->Name(), QLatin1String(c.Name));
        EXPECT_EQ(Sounds.GetByGUIDString(QLatin1String(c.Guid)), sound);
    }
}

TEST_F(SemioSoundsTest, LookupsByIdentifierAndGuidText)
{
    EXPECT_EQ(Sounds.GetByGUIDString(QStringLiteral("{00000000-0000-0000-0000-000000000000}")),
        &Sounds.Item(0));
    // Starts at a value no lookup here returns, so the -1 below proves that a failed search writes
    // the index too.
    int index = 99;
    EXPECT_EQ(Sounds.GetByID(TGuoidFactory::NewGuoidString(), index), nullptr);
    EXPECT_EQ(index, -1);
    // Text that cannot be read as a GUID finds nothing, and does not fall back to an entry.
    EXPECT_EQ(Sounds.GetByGUIDString(QStringLiteral("no guid")), nullptr);
    (void)Sounds.GetByID(Sounds.Item(52).ID(), index);
    EXPECT_EQ(index, 52);
}

TEST_F(SemioSoundsTest, AddingAKnownIdentifierOnlyRenames)
{
    // A reference to the catalogue's entry, so it shows the new name after Add without another
    // lookup. The file name is copied first, to prove that "x.wav" was not taken over.
    const TSemioSound& clock = Sounds.Item(52);
    const QString file = clock.FileName();
    EXPECT_EQ(Sounds.Add(std::make_unique<TSemioSound>(
                  clock.ID(), QStringLiteral("tick"), QStringLiteral("x.wav"))),
        52);
    EXPECT_EQ(Sounds.Count(), 124);
    EXPECT_EQ(clock.Name(), QStringLiteral("tick"));
    EXPECT_EQ(clock.FileName(), file);
    // An unknown identifier is appended, and its index is the old count, 124. Unreadable GUID text
    // gives -1 and adds nothing, so the count ends at 125.
    EXPECT_EQ(Sounds.Add(QStringLiteral("{11111111-2222-3333-4444-555555555555}"),
                  QStringLiteral("new"), QString()),
        124);
    EXPECT_EQ(Sounds.Add(QStringLiteral("not a guid"), QStringLiteral("bad"), QString()), -1);
    EXPECT_EQ(Sounds.Count(), 125);
}

TEST(SemioSoundTest, FileNamesAreResolvedAgainstTheSoundsFolderUnlessAbsolute)
{
    struct TCase
    {
        const char* Stored;
        const char* Full;
    };
    // Backslashes become slashes and a relative name is put under the folder. A path with a drive
    // letter counts as absolute on every platform, and an empty name stays empty instead of
    // turning into the folder itself.
    const TCase cases[] = { { "animals\\cat.wav", "/prog/wav/animals/cat.wav" },
        { "people/hello.wav", "/prog/wav/people/hello.wav" },
        { "/home/u/ding.wav", "/home/u/ding.wav" },
        { "C:\\Sounds\\ding.wav", "C:/Sounds/ding.wav" }, { "", "" } };
    for (const TCase& c : cases) {
        const TSemioSound sound(EmptyGuoid, QString(), QLatin1String(c.Stored));
        EXPECT_EQ(sound.FullFileName(QStringLiteral("/prog/wav")), QLatin1String(c.Full))
            << c.Stored;
        // A slash at the end of the folder must not be doubled in the result.
        EXPECT_EQ(sound.FullFileName(QStringLiteral("/prog/wav/")), QLatin1String(c.Full))
            << c.Stored;
    }
}

TEST(SemioSoundTest, AssignCopiesNameFileAndIdentity)
{
    TSemioSound a(TGuoidFactory::NewGuoidString(), QStringLiteral("a"), QStringLiteral("a.wav"));
    a.SetVersion(3);
    TSemioSound b(EmptyGuoid, QString(), QString());
    // Assign takes over the identifier and the version as well, so b then stands for the same
    // record as a, not for a new sound with equal contents.
    b.Assign(a);
    EXPECT_EQ(b.ID(), a.ID());
    EXPECT_EQ(b.Name(), QStringLiteral("a"));
    EXPECT_EQ(b.FileName(), QStringLiteral("a.wav"));
    EXPECT_EQ(b.Version(), 3);
    EXPECT_EQ(b.GetTableName(), QStringLiteral("SEMIOSOUNDS_"));
}

class SemioSoundPlayTest : public ::testing::Test
{
protected:
    SemioSoundPlayTest()
    {
        SetSemioSoundsDir(Dir.path());
        (void)QDir(Dir.path()).mkpath(QStringLiteral("animals"));
    }
    // Runs before Dir is destroyed, so the global folder setting does not go on pointing at a
    // deleted directory in later tests.
    ~SemioSoundPlayTest() override { SetSemioSoundsDir(QString()); }

    QString Write(const QString& name, const QByteArray& bytes)
    {
        // The file is closed when this local object goes, so the bytes are on disk before the
        // caller plays it.
        QFile file(Dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    static QByteArray Tone(double seconds)
    {
        TAudioBuffer sound;
        sound.Format = { 22050, 1 };
        // One second is 22050 samples, and a fraction is cut off: 0.05 s gives 1102 samples, not
        // 1102.5. That is why lengths are compared with a tolerance of 0.001 s.
        sound.Samples.assign(std::size_t(seconds * 22050), 1000);
        return WavFileBytes(sound);
    }
    // Plays and waits for the completion; true when something played.
    static bool PlayAndWait(const TSemioSound& sound)
    {
        // The callback writes to this local variable, so the function has to wait for the
        // completion before it returns. The wait also covers sounds that did not play, since they
        // must complete as well.
        bool done = false;
        const bool played = sound.PlaySound([&done] { done = true; });
        EXPECT_TRUE(TBoardAudioTestScope::ProcessUntil([&done] { return done; }));
        return played;
    }

    TBoardAudioTestScope Scope;
    QTemporaryDir Dir;
};

TEST_F(SemioSoundPlayTest, ReadableWaveUnderTheSoundsFolderPlays)
{
    (void)Write(QStringLiteral("animals/cat.wav"), Tone(0.1));
    EXPECT_TRUE(
        PlayAndWait(TSemioSound(EmptyGuoid, QString(), QStringLiteral("animals\\cat.wav"))));
    const std::vector<TRecordedPlay> plays = RecordedPlays();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].Output, QStringLiteral("sounds"));
    EXPECT_NEAR(plays[0].Sound.Seconds(), 0.1, 0.001);
}

TEST_F(SemioSoundPlayTest, MissingEmptyOversizedOrForeignFilesPlayNothingButStillComplete)
{
    const QString empty = Write(QStringLiteral("empty.wav"), QByteArray());
    const QString text = Write(QStringLiteral("text.wav"), QByteArray("RIFF but not really"));
    QFile huge(Dir.filePath(QStringLiteral("huge.wav")));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // Sets the length without writing the contents, one byte above the limit, which is the
    // smallest size that is too large.
    ASSERT_TRUE(huge.resize(WavFileMaxBytes + 1));
    huge.close();
    for (const QString& file :
        { QString(), Dir.filePath(QStringLiteral("missing.wav")), empty, text, huge.fileName() })
        EXPECT_FALSE(PlayAndWait(TSemioSound(EmptyGuoid, QString(), file))) << file.toStdString();
    EXPECT_TRUE(RecordedPlays().empty());
}

TEST_F(SemioSoundPlayTest, PlayingASoundCutsOffTheOneStillPlaying)
{
    TBoardAudioSettings settings = BoardAudioSettings();
    // Sounds must take their real time here; the five-second one has to be unfinished when the
    // short one starts.
    settings.Config.RealTime = true;
    SetBoardAudioSettings(settings);
    const QString longFile = Write(QStringLiteral("long.wav"), Tone(5));
    const QString shortFile = Write(QStringLiteral("short.wav"), Tone(0.05));
    bool firstDone = false;
    EXPECT_TRUE(
        TSemioSound(EmptyGuoid, QString(), longFile).PlaySound([&firstDone] { firstDone = true; }));
    EXPECT_TRUE(PlayAndWait(TSemioSound(EmptyGuoid, QString(), shortFile)));
    // A sound that is cut off or dropped still completes, so a caller waiting for it is not left
    // hanging.
    EXPECT_TRUE(firstDone);
    // The long sound was cut off while it played, or dropped before it began.
    const std::vector<TRecordedPlay> plays = RecordedPlays();
    ASSERT_FALSE(plays.empty());
    EXPECT_FALSE(plays.back().Cut);
    EXPECT_NEAR(plays.back().Sound.Seconds(), 0.05, 0.001);
    // Runs over all but the last entry, and not at all when the long sound was dropped before it
    // began and only the short one was recorded.
    for (std::size_t i = 0; i + 1 < plays.size(); ++i) {
        EXPECT_TRUE(plays[i].Cut);
        EXPECT_LT(plays[i].Sound.Seconds(), 5.0);
    }
}

TEST_F(SemioSoundPlayTest, ProgramCatalogueTakesTheAdministratorsUserSoundFiles)
{
    const QString file = Write(QStringLiteral("mine.wav"), Tone(0.02));
    SettingsAdminInstance().SetSemioSoundUserFileName(2, file);
    TSemioSounds& sounds = SemioSoundsInstance();
    // The shared catalogue takes the file names at this call, so it must follow the change of the
    // setting. Index 2 counts from 0 and is therefore usSound3.
    sounds.RefreshUserSoundFiles(AdministratorUserSoundFile);
    const TSemioSound* user = sounds.UserSound(usSound3);
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->FileName(), file);
    EXPECT_TRUE(PlayAndWait(*user));
}

} // namespace
