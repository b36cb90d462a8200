/*
 * Runs text through TSpeech and checks the plays that the board audio test support records instead
 * of judging by ear. A test calls Speak, then WaitSynthesized, then polls the recorded plays
 * through WaitForPlays before looking at their number, order, length and loudness. The last test
 * needs no voice: it checks CleanSpeechText alone.
 */
#include "source/board/UUtilsSpeech.h"

#include "tests/board/BoardTestSupport.h"
#include "source/board/UBoardAudio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

class SpeechTest : public ::testing::Test
{
protected:
    // Waits (at most ten seconds) until the output recorded count plays.
    static std::vector<TRecordedPlay> WaitForPlays(std::size_t count)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::vector<TRecordedPlay> plays = RecordedPlays();
        while (plays.size() < count && std::chrono::steady_clock::now() < until) {
            std::this_thread::yield();
            plays = RecordedPlays();
        }
        // On timeout this returns fewer plays than asked, so callers assert the size before
        // indexing.
        return plays;
    }

    // Declared before Speech, so the scope is set up first and torn down only after Speech is
    // destroyed.
    TBoardAudioTestScope Scope;
    TSpeech Speech;
};

TEST_F(SpeechTest, ListsTheInstalledVoices)
{
    ASSERT_TRUE(Speech.IsAvailable()) << "espeak-ng-data is installed by scripts/install-deps.sh";
    // The stale entry proves that FillList replaces the list's content rather than appending to
    // it.
    QStringList list { QStringLiteral("stale") };
    Speech.FillList(list);
    EXPECT_EQ(list, Speech.Voices());
    EXPECT_GT(list.size(), 10);
    EXPECT_EQ(Speech.VoiceName(), list.constFirst());
}

TEST_F(SpeechTest, VoiceIsChosenByNameIgnoringCaseElseTheFirst)
{
    const QStringList voices = Speech.Voices();
    ASSERT_GT(voices.size(), 3);
    Speech.SetVoiceName(voices[3].toUpper());
    EXPECT_EQ(Speech.VoiceName(), voices[3]);
    // No installed voice is expected to match, so the choice drops back to the first voice instead
    // of staying at voices[3].
    Speech.SetVoiceName(QStringLiteral("Microsoft Anna - English (United States)"));
    EXPECT_EQ(Speech.VoiceName(), voices[0]);
}

TEST_F(SpeechTest, HelloHasAPlausibleLength)
{
    Speech.Speak(QStringLiteral("hello"));
    Speech.WaitSynthesized();
    const std::vector<TRecordedPlay> plays = WaitForPlays(1);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].Output, QStringLiteral("speech"));
    EXPECT_GT(plays[0].Sound.Seconds(), 0.2);
    EXPECT_LT(plays[0].Sound.Seconds(), 2.0);
    // A silent sound of the right length would pass the two duration checks; the peak over all
    // frames rules it out.
    EXPECT_GT(PeakLevel(plays[0].Sound, 0, plays[0].Sound.Frames()), 1000);
}

TEST_F(SpeechTest, TextsAreSpokenInTheOrderAsked)
{
    Speech.Speak(QStringLiteral("Hi."));
    Speech.Speak(
        QStringLiteral("This second sentence is clearly a good deal longer than the first one."));
    Speech.WaitSynthesized();
    const std::vector<TRecordedPlay> plays = WaitForPlays(2);
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_LT(plays[0].Number, plays[1].Number);
    // The factor of three leaves room for differences between voices while still exposing swapped
    // texts.
    EXPECT_LT(plays[0].Sound.Seconds() * 3, plays[1].Sound.Seconds());
}

TEST_F(SpeechTest, EmptyTextsSpeakNothing)
{
    for (const QString& text : { QString(), QStringLiteral("   "), QStringLiteral("\t\r\n\x01") })
        Speech.Speak(text);
    Speech.WaitSynthesized();
    EXPECT_TRUE(RecordedPlays().empty());
}

TEST(SpeechTextTest, ControlCharactersBecomeBlanksAndLongTextsAreCapped)
{
    // Each control character becomes its own blank, so \r\n leaves two between "two" and "three",
    // while blanks at both ends are trimmed.
    EXPECT_EQ(CleanSpeechText(QStringLiteral("  one\ttwo\r\nthree\x07 ")),
        QStringLiteral("one two  three"));
    EXPECT_EQ(CleanSpeechText(QString(5000, QLatin1Char('a'))).size(), SpeechTextMaxChars);
    // Markup and phoneme brackets stay text: they are spoken, not interpreted.
    EXPECT_EQ(CleanSpeechText(QStringLiteral("<speak>[[h@l'oU]]</speak>")),
        QStringLiteral("<speak>[[h@l'oU]]</speak>"));
}

} // namespace
