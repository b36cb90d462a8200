/*
 * Checks how music text in MML becomes MIDI messages. Play parses the text into one command queue
 * per channel, and the player thread takes the commands from there, one step standing for 20 ms,
 * and sends messages to a device. Here the device only writes them to a TMidiRecord, each with the
 * step at which it came. The fixture steps the thread by hand, so queues can be read before
 * anything is played and step numbers are exact; one test near the end lets the thread run by
 * itself.
 */
#include "source/board/UUtilsMidi.h"

#include "tests/board/BoardTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

// Commands as the failure messages show them.
void PrintTo(const TMidiCommand& c, std::ostream* os)
{
    *os << "{type " << int(c.FMidiCommandType) << " ch " << c.FChannel << " p1 " << c.FParameter1
        << " p2 " << c.FParameter2 << "}";
}

namespace {

using C = TMidiCommand;

// Notes in these tests have the velocity 127, for note-on and note-off alike, so the helpers leave
// it out.
C On(int ch, int note)
{
    return C::CreateNoteOn(ch, note, 127);
}
C Off(int ch, int note)
{
    return C::CreateNoteOff(ch, note, 127);
}
// Takes milliseconds, but the command holds whole steps of 20 ms: 250 ms becomes 12 steps.
C Sl(int ch, int ms)
{
    return C::CreateSleep(ch, ms);
}
C Vol(int ch, int v)
{
    return C::CreateSetVolume(ch, v);
}
C Ins(int ch, int p)
{
    return C::CreateSetCurrentInstrument(ch, p);
}
// Has no channel, because every channel gets the same sync points.
C Sync()
{
    return C::CreateSyncAll();
}

class MMLPlayerTest : public ::testing::Test
{
protected:
    // From here on commands are taken only when Step is called. Without this the thread would
    // empty the queues while a test reads them.
    MMLPlayerTest() { Player.PlayerThread().StartStepping(); }

    // Takes a channel's queue as it stands.
    std::vector<TMidiCommand> Queue(int channel)
    {
        // Reading removes the commands, so a channel can be looked at once for each Play.
        std::vector<TMidiCommand> commands;
        while (auto c = Player.PlayerThread().GetMidiCommands(channel).Dequeue())
            commands.push_back(*c);
        return commands;
    }
    void Step(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            // Counted up before the player's step, so the messages of the first step carry the
            // number 1.
            ++Record->Step;
            Player.PlayerThread().Step();
        }
    }
    // Steps until nothing is queued, and a little more for the last sleeps.
    void PlayToEnd()
    {
        // The guard ends the loop when a fault keeps the queues from emptying, and the test then
        // fails instead of hanging.
        for (int guard = 0; Player.IsPlaying() && guard < 100000; ++guard)
            Step();
        // A sleep already taken from its queue no longer counts for IsPlaying, so the last note
        // may still be sounding. 400 steps give it 8 seconds.
        Step(400);
    }
    // The step at which the message was sent (the first such), or -1.
    int StepOf(std::uint32_t message) const
    {
        for (const TRecordedMidi& e : Record->Events)
            if (e.Message == message)
                return e.Step;
        return -1;
    }

    // Must stay above Player: members are initialised in the order of their declaration, and
    // Player's device is given this record.
    std::shared_ptr<TMidiRecord> Record = std::make_shared<TMidiRecord>();
    TMMLPlayer Player { RecordingMidiDevices(Record) };
};

struct TQueueCase
{
    const char* Name;
    const char* Text;
    int Channel;
    std::vector<TMidiCommand> Expected; // the channel's queue, final sync point included
};

class MMLQueueTest : public MMLPlayerTest, public ::testing::WithParamInterface<TQueueCase>
{
};

// A whole note lasts 240000 / tempo ms: T120 L8 gives 2000 / 8 = 250. Values out of range are
// brought to the nearest limit: T5 plays as tempo 10, a quarter of 24000 being 6000 ms, and L99999
// as a 32nd, 4000 / 32 = 125. A C has the key 12 * octave, so O4 gives 48, and the B of octave 10
// would be 131 and is held at 127.
TEST_P(MMLQueueTest, TextQueuesExactlyTheseCommands)
{
    // With this form of Play no instrument or volume commands are put in front, so the queue holds
    // just what the text asks for.
    Player.Play(QString::fromUtf8(GetParam().Text), false);
    EXPECT_EQ(Queue(GetParam().Channel), GetParam().Expected);
}

// Tempo 60 unless the text sets another: a whole note lasts 4000 ms.
INSTANTIATE_TEST_SUITE_P(Commands, MMLQueueTest,
    ::testing::Values(TQueueCase { "tempoAndLength", "T120 L8 CDE", 0,
                          { On(0, 48), Sl(0, 250), Off(0, 48), On(0, 50), Sl(0, 250), Off(0, 50),
                              On(0, 52), Sl(0, 250), Off(0, 52), Sync() } },
        TQueueCase { "octave", "O4 C", 0, { On(0, 48), Sl(0, 1000), Off(0, 48), Sync() } },
        TQueueCase {
            "lowerCaseIsRead", "o5 c2", 0, { On(0, 60), Sl(0, 2000), Off(0, 60), Sync() } },
        // A sharp raises all but E and B, a flat lowers all but C and F; an accidental excludes
        // a length (the 8 is skipped).
        TQueueCase { "accidentals", "C#C-E#B+F-D-8", 0,
            { On(0, 49), Sl(0, 1000), Off(0, 49), On(0, 48), Sl(0, 1000), Off(0, 48), On(0, 52),
                Sl(0, 1000), Off(0, 52), On(0, 59), Sl(0, 1000), Off(0, 59), On(0, 53), Sl(0, 1000),
                Off(0, 53), On(0, 49), Sl(0, 1000), Off(0, 49), Sync() } },
        TQueueCase { "volumeClamped", "@3 V200", 3, { Vol(3, 127), Sync() } },
        TQueueCase {
            "channelClamped", "@20 C16", 15, { On(15, 48), Sl(15, 250), Off(15, 48), Sync() } },
        TQueueCase {
            "lengthStopsAt511", "L99999 C", 0, { On(0, 48), Sl(0, 125), Off(0, 48), Sync() } },
        TQueueCase { "lengthZeroIsOne", "L0 C", 0, { On(0, 48), Sl(0, 4000), Off(0, 48), Sync() } },
        TQueueCase { "tempoClamped", "T5 C", 0, { On(0, 48), Sl(0, 6000), Off(0, 48), Sync() } },
        TQueueCase { "octaveClampedNotesStayMidi", "O12 C O10 B > C < < C", 0,
            { On(0, 120), Sl(0, 1000), Off(0, 120), On(0, 127), Sl(0, 1000), Off(0, 127),
                On(0, 120), Sl(0, 1000), Off(0, 120), On(0, 96), Sl(0, 1000), Off(0, 96),
                Sync() } },
        TQueueCase { "rests", "R2 P C8", 0,
            { Sl(0, 2000), Sl(0, 1000), On(0, 48), Sl(0, 500), Off(0, 48), Sync() } },
        TQueueCase { "staccatoOffThenAllNotesOff", "S-CD Q", 0,
            { On(0, 48), Sl(0, 1000), On(0, 50), Sl(0, 1000), C::CreateAllNotesOff(), Sync() } },
        // "S" followed by anything else switches staccato on, and that character is read next.
        TQueueCase {
            "staccatoOnByDefault", "S-SC", 0, { On(0, 48), Sl(0, 1000), Off(0, 48), Sync() } },
        TQueueCase { "instrumentAndVolume", "I5 V100 I V", 0,
            { Ins(0, 5), Vol(0, 100), Ins(0, 0), Vol(0, 127), Sync() } },
        // Drum hits on channel 9: a key sets it, "!" alone repeats it; "^" rests there.
        TQueueCase {
            "drums", "!40 ^8 ! @2 !", 9, { On(9, 40), Sl(9, 500), On(9, 40), On(9, 40), Sync() } },
        TQueueCase { "drumKeyClamped", "!99 !12", 9, { On(9, 81), On(9, 35), Sync() } },
        TQueueCase { "syncPoints", "C|D", 0,
            { On(0, 48), Sl(0, 1000), Off(0, 48), Sync(), On(0, 50), Sl(0, 1000), Off(0, 50),
                Sync() } },
        // Channels with no music still end with the sync points of the busiest one.
        TQueueCase { "unusedChannelGetsSyncs", "C|D|E", 7, { Sync(), Sync(), Sync() } },
        TQueueCase { "notMML", "xyz 123 ?", 0, {} }),
    [](const auto& c) { return std::string(c.param.Name); });

TEST_F(MMLPlayerTest, PlayWithDefaultsInitialisesEveryUsedChannel)
{
    // The defaults reach the notes as well as the opening commands: C in octave 5 is key 60, and
    // an eighth at tempo 120 lasts 250 ms. Channel 0 is initialised although the text leaves it at
    // once, while the drum channel 9 gets neither instrument nor volume.
    Player.Play(QStringLiteral("@2 C !"), midiViolin, 100, 120, 8, 5, percCowbell);
    EXPECT_EQ(Queue(0), (std::vector<TMidiCommand> { Ins(0, 40), Vol(0, 100), Sync() }));
    EXPECT_EQ(Queue(2),
        (std::vector<TMidiCommand> {
            Ins(2, 40), Vol(2, 100), On(2, 60), Sl(2, 250), Off(2, 60), Sync() }));
    // Percussion 21 (cowbell) is key 56.
    EXPECT_EQ(Queue(9), (std::vector<TMidiCommand> { On(9, 56), Sync() }));
    EXPECT_EQ(Queue(1), (std::vector<TMidiCommand> { Sync() }));
}

TEST_F(MMLPlayerTest, TextThatIsNoMusicQueuesOnlyTheInitialisation)
{
    // The same kind of text queues nothing at all when played without defaults; here the opening
    // commands and their sync point remain.
    Player.Play(QStringLiteral("xyz, 123?"), midiAcousticGrandPiano, 127, 60, 4, 4, percBassDrum1);
    EXPECT_EQ(Queue(0), (std::vector<TMidiCommand> { Ins(0, 0), Vol(0, 127), Sync() }));
}

TEST_F(MMLPlayerTest, NotesLastTheirLengthInTwentyMillisecondSteps)
{
    Player.Play(
        QStringLiteral("T120 L8 CDE"), midiAcousticGrandPiano, 127, 120, 8, 4, percBassDrum1);
    PlayToEnd();
    // In a status byte the high four bits are the kind (0xC0 program, 0xB0 controller, here 7 for
    // volume, 0x90 note on, 0x80 note off) and the low four the channel. Each eighth lasts 250 /
    // 20 = 12 whole steps, so the notes change at 1, 13, 25 and 37, and the next note starts in
    // the step that ends the one before.
    const std::vector<TRecordedMidi> expected = { { 1, Msg(0xC0, 0, 0) }, { 1, Msg(0xB0, 7, 127) },
        { 1, Msg(0x90, 48, 127) }, { 13, Msg(0x80, 48, 127) }, { 13, Msg(0x90, 50, 127) },
        { 25, Msg(0x80, 50, 127) }, { 25, Msg(0x90, 52, 127) }, { 37, Msg(0x80, 52, 127) } };
    EXPECT_EQ(Record->Events, expected);
}

TEST_F(MMLPlayerTest, SyncPointHoldsAChannelUntilTheOthersArrive)
{
    // Quarter C, sync point, quarter D on channel 0; a half E on channel 1.
    Player.Play(QStringLiteral("C|D @1 L2 E"), false);
    PlayToEnd();
    const int eOff = StepOf(Msg(0x81, 52, 127));
    const int dOn = StepOf(Msg(0x90, 50, 127));
    // StepOf gives -1 for a message that was not sent, and the comparison with dOn below would
    // then pass for the wrong reason.
    ASSERT_GT(eOff, 0);
    EXPECT_EQ(StepOf(Msg(0x91, 52, 127)), StepOf(Msg(0x90, 48, 127)));
    // The half note lasts 2000 ms or 100 steps and starts at step 1. The C on channel 0 is over
    // after 50, so that channel waits at the sync point, and its D follows one step after the last
    // channel has arrived.
    EXPECT_EQ(eOff, 101);
    EXPECT_GT(dOn, eOff);
    EXPECT_EQ(dOn, 102);
}

TEST_F(MMLPlayerTest, NextPieceStartsAfterTheOneStillQueued)
{
    Player.Play(QStringLiteral("C"), false);
    Player.Play(QStringLiteral("@1 D"), false);
    PlayToEnd();
    // The pieces use different channels, so only the sync point that ends the first piece on all
    // channels keeps the D from sounding together with the C.
    EXPECT_GT(StepOf(Msg(0x91, 50, 127)), StepOf(Msg(0x80, 48, 127)));
}

TEST_F(MMLPlayerTest, StaccatoOffLeavesNotesSoundingUntilAllNotesOff)
{
    Player.Play(QStringLiteral("S- C D E Q"), false);
    PlayToEnd();
    for (const TRecordedMidi& e : Record->Events)
        EXPECT_NE(e.Message & 0xF0, 0x80u) << "a note was switched off";
    ASSERT_FALSE(Record->Events.empty());
    // Three quarters of 50 steps each, begun at step 1, end at 151. Message 0 is how the record
    // shows that all notes were silenced.
    EXPECT_EQ(Record->Events.back(), (TRecordedMidi { 151, 0 }));
}

TEST_F(MMLPlayerTest, SkipAllSilencesAndDropsEverythingAtTheNextStep)
{
    Player.Play(QStringLiteral("L1 C D E | F G"), false);
    Step(10);
    ASSERT_TRUE(Player.IsPlaying());
    // Only marks the stop; the queues are emptied and the notes silenced in the next step, number
    // 11.
    Player.SkipAll();
    Step();
    EXPECT_FALSE(Player.IsPlaying());
    EXPECT_EQ(Record->Events.back(), (TRecordedMidi { 11, 0 }));
    // The device was opened once to play and once more in the course of the stop.
    EXPECT_EQ(Record->Opened, 2);
    const std::size_t count = Record->Events.size();
    Step(300);
    EXPECT_EQ(Record->Events.size(), count);
    EXPECT_FALSE(Player.PlayerThread().GetChannelsUsed(0));
    // Music after the stop plays again.
    Player.Play(QStringLiteral("C"), false);
    Step();
    // 10 steps, 1 for the stop and 300 idle ones make 311, so the new note comes at step 312.
    EXPECT_EQ(Record->Events.back(), (TRecordedMidi { 312, Msg(0x90, 48, 127) }));
}

TEST_F(MMLPlayerTest, TextAndCommandCountAreCapped)
{
    // Notes of three commands each, as many as fit whole, and the final sync point.
    Player.Play(QString(40000, QLatin1Char('C')), false);
    // The integer division drops a remainder too small for a whole note, so no note-on is queued
    // without its note-off. A limit of 100 would leave 99 commands and the sync point.
    EXPECT_EQ(Player.PlayerThread().GetMidiCommands(0).Count(), MMLMaxCommands / 3 * 3 + 1);
    // The queue has to be empty before the next count, which would otherwise include the notes
    // above.
    Player.SkipAll();
    Step();
    Player.Play(QString(70000, QLatin1Char('R')), false);
    // A rest is one command for one character, so here the limit on the text takes effect first.
    EXPECT_EQ(Player.PlayerThread().GetMidiCommands(0).Count(), int(MMLTextMaxChars) + 1);
}

TEST(MidiPlayerThreadTest, SkipAllBeforeTheFirstStartEmptiesTheQueues)
{
    auto record = std::make_shared<TMidiRecord>();
    TMidiPlayerThread thread(RecordingMidiDevices(record));
    thread.GetMidiCommands(4).Enqueue(On(4, 60));
    thread.GetMidiCommands(9).Enqueue(Sync());
    EXPECT_EQ(thread.GetTotalCommandCount(), 2);
    // With the thread not started there is no next step to do the work, so SkipAll empties the
    // queues itself, and no device is opened for it.
    thread.SkipAll();
    EXPECT_EQ(thread.GetTotalCommandCount(), 0);
    EXPECT_EQ(record->Opened, 0);
}

TEST(MidiPlayerThreadTest, ThreadPlaysOnItsOwnAndStopsWithThePlayer)
{
    auto record = std::make_shared<TMidiRecord>();
    {
        // StartStepping is not called, so the thread runs in real time. The inner block destroys
        // the player, and with it ends the thread, before the record is read below.
        TMMLPlayer player(RecordingMidiDevices(record));
        player.Play(QStringLiteral("T300 L32 CD"), false);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The deadline keeps the test from hanging when the thread does not play; the two notes
        // themselves need only a 20 ms step each.
        while (player.IsPlaying() && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        EXPECT_FALSE(player.IsPlaying());
    }
    // The note-offs may still wait in the current commands when the player goes; the note-ons
    // were sent, and the device was closed (reset) at the end.
    ASSERT_GE(record->Events.size(), 2u);
    EXPECT_EQ(record->Events.front().Message, Msg(0x90, 48, 127));
    EXPECT_EQ(record->Events.back().Message, 0u);
}

TEST(MidiCommandTest, SleepCountsStepsOfTwentyMilliseconds)
{
    EXPECT_EQ(C::CreateSleep(0, 1000).FParameter2, 50u);
    EXPECT_EQ(C::CreateSleep(0, 250).FParameter2, 12u);
    // 5 ms is less than one step, but a sleep lasts at least one; 250 ms is 12.5 steps and is cut
    // to 12.
    EXPECT_EQ(C::CreateSleep(0, 5).FParameter2, 1u);
    C sleep = C::CreateSleep(0, 40);
    EXPECT_EQ(sleep.DecrementParameter2(), 1u);
    EXPECT_EQ(sleep.DecrementParameter2(), 0u);
    // The counter is unsigned and stays at 0 instead of wrapping round to a huge wait.
    EXPECT_EQ(sleep.DecrementParameter2(), 0u);
}

// The text form separates its fields by the character with code 8.
QString Fields(const QStringList& fields)
{
    return fields.join(QChar(8));
}

TEST(MMLDefaultsTest, TextFormRoundTripsAndItsShortTextRule)
{
    const TMMLDefaults read
        = StringToMMLDefaults(Fields({ "5", "4", "100", "120", "3", "0", "5" }));
    EXPECT_EQ(read.MML_Octave, 5);
    EXPECT_EQ(read.MML_Length, 4);
    EXPECT_EQ(read.MML_Volume, 100);
    EXPECT_EQ(read.MML_Tempo, 120);
    EXPECT_EQ(read.MML_Instrument, midiHonkyTonkPiano);
    EXPECT_FALSE(read.MML_Staccato);
    EXPECT_EQ(read.MML_Percussion, TPercussion(5));
    EXPECT_EQ(StringToMMLDefaults(MMLDefaultsToString(read)), read);
    EXPECT_EQ(
        MMLDefaultsToString(TMMLDefaults {}), Fields({ "4", "4", "127", "60", "0", "1", "1" }));

    // Six fields change nothing; a field that is no number (or out of range) keeps its default.
    EXPECT_EQ(StringToMMLDefaults(Fields({ "5", "4", "100", "120", "3", "0" })), TMMLDefaults {});
    // Each field is judged by itself: "x", "999", "200" and "perc" fall back to their defaults,
    // while the 8 and the 90 between them are still taken.
    const TMMLDefaults partly
        = StringToMMLDefaults(Fields({ "x", "8", "999", "90", "200", "1", "perc" }));
    EXPECT_EQ(partly.MML_Octave, 4);
    EXPECT_EQ(partly.MML_Length, 8);
    EXPECT_EQ(partly.MML_Volume, 127);
    EXPECT_EQ(partly.MML_Tempo, 90);
    EXPECT_EQ(partly.MML_Instrument, midiAcousticGrandPiano);
    EXPECT_EQ(partly.MML_Percussion, percBassDrum1);
    EXPECT_EQ(StringToMMLDefaults(QString()), TMMLDefaults {});
}

TEST(MidiNamesTest, InstrumentsAndPercussionInWords)
{
    // The numeric values matter because they are sent as MIDI program numbers, so the order of the
    // enumeration must not change.
    EXPECT_EQ(int(midiEmpty0), 96);
    EXPECT_EQ(int(midiGuitarFretNoise), 120);
    EXPECT_EQ(int(midiGunshot), 127);
    // Percussion values count from 0 for key 35, so a key is the value plus 35: open triangle is
    // 46 for key 81, and cowbell 21 for key 56.
    EXPECT_EQ(int(percOpenTriangle), 81 - 35);
    EXPECT_EQ(
        GetMidiInstrumentName(midiAcousticGrandPiano), QStringLiteral("Acoustic Grand Piano"));
    EXPECT_EQ(GetPercussionName(percPedalHi_Hat), QStringLiteral("Pedal Hi-Hat"));
    EXPECT_EQ(GetPercussionName(percAcousticBassDrum), QStringLiteral("Acoustic Bass Drum"));
}

TEST(MidiOutDevicesTest, TheBuiltInSynthesizerIsDeviceZero)
{
    const TMidiOutDevices devices;
    ASSERT_GE(devices.size(), 1);
    EXPECT_FALSE(devices.constFirst().isEmpty());
    EXPECT_EQ(devices.IndexOfName(devices.constFirst()), 0);
    // A name that is not in the list gives 0 and not -1, so a setting that names an absent device
    // ends up at the built-in synthesizer.
    EXPECT_EQ(devices.IndexOfName(QStringLiteral("Some Windows Wavetable")), 0);
}

} // namespace
