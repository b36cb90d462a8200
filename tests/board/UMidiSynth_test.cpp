#include "source/board/UMidiSynth.h"

#include "tests/board/BoardTestSupport.h"
#include "platform/audio/AudioOut.h"
#include "source/board/UBoardAudio.h"
#include "source/db/USettingsAdmin.h"
#include "source/db/USettingsDBAdmin.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

constexpr const char* SoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
constexpr std::size_t StepFrames = std::size_t(DeviceAudioFormat.SampleRate) * MidiStepMs / 1000;

class MidiSynthRenderTest : public ::testing::Test
{
protected:
    explicit MidiSynthRenderTest(const char* soundFont = SoundFont)
        : Synth(QString::fromLatin1(soundFont), nullptr)
        , Player([this](int) { return CreateSynthDevice(Synth); })
    {
        Player.PlayerThread().StartStepping();
        Sound.Format = DeviceAudioFormat;
    }
    // One player step and the 20 ms of sound that follow it.
    void Step(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            Player.PlayerThread().Step();
            const std::size_t at = Sound.Samples.size();
            Sound.Samples.resize(at + StepFrames * 2);
            (void)Synth.Pull(Sound.Samples.data() + at, StepFrames);
        }
    }
    // The loudest sample of the steps [first, first + count) (step 1 is the first rendered).
    int Peak(int first, int count) const
    {
        return PeakLevel(
            Sound, std::size_t(first - 1) * StepFrames, std::size_t(count) * StepFrames);
    }

    TMidiSynth Synth;
    TMMLPlayer Player;
    TAudioBuffer Sound;
};

TEST_F(MidiSynthRenderTest, PhraseSoundsInEachNotesWindowAndIsSilentAfter)
{
    ASSERT_TRUE(QFileInfo::exists(QString::fromLatin1(SoundFont)));
    // Three notes of 12 steps each from step 1; the last note is off at step 37.
    Player.Play(
        QStringLiteral("T120 L8 CDE"), midiAcousticGrandPiano, 127, 120, 8, 4, percBassDrum1);
    Step(37 + 150);
    EXPECT_GT(Peak(2, 10), 1000) << "C";
    EXPECT_GT(Peak(14, 10), 1000) << "D";
    EXPECT_GT(Peak(26, 10), 1000) << "E";
    // The piano's release has faded two seconds after the end.
    EXPECT_LT(Peak(37 + 100, 50), 30);
    EXPECT_EQ(Synth.Synthesizer().ActiveVoices(), 0);
}

TEST_F(MidiSynthRenderTest, SkipAllSilencesWithinTwoSteps)
{
    Player.Play(QStringLiteral("L1 C E G"), midiChurchOrgan, 127, 60, 1, 4, percBassDrum1);
    Step(20);
    ASSERT_GT(Peak(10, 10), 1000);
    Player.SkipAll();
    Step(3);
    EXPECT_LT(Peak(23, 1), 30);
    EXPECT_FALSE(Player.IsPlaying());
}

class MidiSynthWithoutFontTest : public MidiSynthRenderTest
{
protected:
    MidiSynthWithoutFontTest()
        : MidiSynthRenderTest("/nonexistent/none.sf2")
    { }
};

TEST_F(MidiSynthWithoutFontTest, MusicIsSilenceWithoutAnError)
{
    Player.Play(QStringLiteral("CDE !"), midiAcousticGrandPiano, 127, 240, 8, 4, percBassDrum1);
    Step(60);
    EXPECT_EQ(Peak(1, 60), 0);
    EXPECT_FALSE(Synth.Synthesizer().HasSoundFont());
}

// The program's player on the built-in synthesizer: the music reaches the "music" output,
// and the stream ends by itself after the silence.
TEST(ProgramMusicTest, BuiltInSynthesizerPlaysIntoTheMusicOutput)
{
    TBoardAudioTestScope scope;
    // The stream is paced like a device: unpaced, it would run through its second of silence
    // before the first note arrives.
    TBoardAudioSettings settings = BoardAudioSettings();
    settings.Config.RealTime = true;
    SetBoardAudioSettings(settings);
    SettingsAdminInstance().SetSemioBoardSoundFont(QString::fromLatin1(SoundFont));
    TMMLPlayer& player = MMLPlayerInstance();
    player.Play(
        QStringLiteral("T240 L16 CE"), midiAcousticGrandPiano, 127, 240, 16, 4, percBassDrum1);
    bool ended = false;
    EXPECT_TRUE(TBoardAudioTestScope::ProcessUntil([&ended] {
        for (const TRecordedPlay& play : RecordedPlays())
            if (play.Output == QLatin1String("music"))
                ended = true;
        return ended;
    }));
    const std::vector<TRecordedPlay> plays = RecordedPlays();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_GT(PeakLevel(plays[0].Sound, 0, plays[0].Sound.Frames()), 1000);
    // It ends with about a second of silence.
    EXPECT_GT(plays[0].Sound.Seconds(), 1.0);
    const std::size_t last = std::size_t(DeviceAudioFormat.SampleRate / 2);
    EXPECT_LT(PeakLevel(plays[0].Sound, plays[0].Sound.Frames() - last, last), 30);
}

} // namespace
