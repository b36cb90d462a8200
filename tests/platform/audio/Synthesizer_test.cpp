#include "platform/audio/Synthesizer.h"

#include "platform/audio/AudioBuffer.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

constexpr const char* SoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

TAudioBuffer Render(TSynthesizer& synth, std::size_t frames)
{
    TAudioBuffer sound;
    sound.Format = DeviceAudioFormat;
    sound.Samples.assign(frames * 2, 1);
    synth.Render(sound.Samples.data(), frames);
    return sound;
}

TEST(SynthesizerTest, WithoutSoundFontEverythingIsSilence)
{
    TSynthesizer synth;
    EXPECT_FALSE(synth.LoadSoundFont(QStringLiteral("/nonexistent/none.sf2")));
    EXPECT_FALSE(synth.LoadSoundFont(QString()));
    EXPECT_FALSE(synth.HasSoundFont());
    synth.ShortMessage(0x7F3C90); // note on, middle C, full velocity
    EXPECT_EQ(PeakLevel(Render(synth, 4410), 0, 4410), 0);
}

TEST(SynthesizerTest, NoteSoundsUntilResetSilencesIt)
{
    ASSERT_TRUE(QFileInfo::exists(QString::fromLatin1(SoundFont)))
        << "the General MIDI sound font is installed by scripts/install-deps.sh";
    TSynthesizer synth;
    ASSERT_TRUE(synth.LoadSoundFont(QString::fromLatin1(SoundFont)));
    synth.SetGain(0.8f);
    EXPECT_EQ(PeakLevel(Render(synth, 2205), 0, 2205), 0);
    synth.ShortMessage(0x7F3C90);
    EXPECT_GT(PeakLevel(Render(synth, 4410), 0, 4410), 1000);
    EXPECT_GT(synth.ActiveVoices(), 0);
    synth.Reset();
    (void)Render(synth, 441);
    EXPECT_EQ(synth.ActiveVoices(), 0);
    EXPECT_LT(PeakLevel(Render(synth, 2205), 0, 2205), 50);
}

TEST(SynthesizerTest, ProgramChangeOnThePercussionChannelKeepsTheDrumKit)
{
    TSynthesizer synth;
    ASSERT_TRUE(synth.LoadSoundFont(QString::fromLatin1(SoundFont)));
    synth.ShortMessage(0x0024C9); // program 36 on channel 9
    synth.ShortMessage(0x7F2499); // bass drum 1
    EXPECT_GT(PeakLevel(Render(synth, 4410), 0, 4410), 1000);
}

} // namespace
