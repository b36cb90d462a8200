#include "platform/audio/SpeechEngine.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;

// A stand-in worker: says it is ready, names one voice at 22050 Hz, and then does what the
// speak request should meet (crash, hang).
QString StandInWorker(const QTemporaryDir& dir, const char* onSpeak)
{
    const QString file = dir.filePath(QStringLiteral("worker.sh"));
    QFile script(file);
    EXPECT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(
        QByteArray("#!/bin/sh\n"
                   "printf 'OXSR'\n"
                   "head -c 4 >/dev/null\n"
                   "printf 'OXSA\\042\\126\\000\\000\\001\\000\\000\\000\\001\\000\\000\\000x'\n"
                   "head -c 1 >/dev/null\n")
        + onSpeak + '\n');
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return file;
}

// Texts that make espeak-ng 1.51 read and write freed memory: the worker may fail on them,
// the program goes on and speaks the next text.
TEST(SpeechEngine, TextsThatBreakEspeakLeaveTheProgramSpeaking)
{
    TSpeechEngine engine;
    if (!engine.IsAvailable())
        GTEST_SKIP() << "espeak-ng or its data is not installed";
    for (const QString& text : { QStringLiteral("k\u09E8$"), QStringLiteral("\u0534k") }) {
        const TAudioBuffer sound = engine.Synthesize(text);
        EXPECT_EQ(sound.Format.Channels, 1);
    }
    EXPECT_GT(engine.Synthesize(QStringLiteral("hello")).Frames(), 0u);
}

TEST(SpeechEngine, AWorkerThatFailsOrHangsGivesSilenceAndTheNextTextANewWorker)
{
    const struct
    {
        const char* What;
        const char* OnSpeak;
    } cases[] = {
        { "crashes", "kill -SEGV $$" },
        { "hangs", "exec sleep 30" },
        { "answers nonsense", "printf 'nonsense'; exec sleep 30" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        QTemporaryDir dir;
        TSpeechWorkerOptions options;
        options.Program = StandInWorker(dir, c.OnSpeak);
        options.TimeLimit = 500ms;
        TSpeechEngine engine(options);
        ASSERT_TRUE(engine.IsAvailable());
        EXPECT_EQ(engine.Voices(), QStringList { QStringLiteral("x") });
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(engine.Synthesize(QStringLiteral("hello")).Frames(), 0u);
        EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
        EXPECT_EQ(engine.WorkersStarted(), 1);
        // The next text has a worker of its own.
        (void)engine.Synthesize(QStringLiteral("again"));
        EXPECT_EQ(engine.WorkersStarted(), 2);
    }
}

// A stand-in worker that keeps to the protocol: one voice "x" at 22050 Hz, and one sample for
// every text, as long as it is asked.
QString ProtocolWorker(const QTemporaryDir& dir)
{
    const QString file = dir.filePath(QStringLiteral("worker.sh"));
    QFile script(file);
    EXPECT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(
        "#!/bin/sh\n"
        "rd() { dd bs=1 count=\"$1\" 2>/dev/null; }\n"
        "skip() { n=$(rd 4 | od -An -tu4 | tr -d ' '); [ \"$n\" -gt 0 ] && rd \"$n\" "
        ">/dev/null; }\n"
        "printf 'OXSR'\n"
        "while m=$(rd 4) && [ -n \"$m\" ]; do\n"
        "  case \"$m\" in\n"
        "    OXSV) printf 'OXSA\\042\\126\\000\\000\\001\\000\\000\\000\\001\\000\\000\\000x' ;;\n"
        "    OXSS) skip; skip; printf 'OXSA\\042\\126\\000\\000\\001\\000\\000\\000\\007\\000' ;;\n"
        "    *) exit 1 ;;\n"
        "  esac\n"
        "done\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return file;
}

// Each text is spoken by a worker that has spoken none before: what one text did to espeak-ng's
// memory cannot touch the next.
TEST(SpeechEngine, EachTextIsSpokenByAFreshWorker)
{
    QTemporaryDir dir;
    TSpeechWorkerOptions options;
    options.Program = ProtocolWorker(dir);
    TSpeechEngine engine(options);
    ASSERT_TRUE(engine.IsAvailable());
    EXPECT_EQ(engine.WorkersStarted(), 1);
    for (int text = 1; text <= 3; ++text) {
        const TAudioBuffer sound = engine.Synthesize(QStringLiteral("hello"));
        ASSERT_EQ(sound.Frames(), 1u) << text;
        EXPECT_EQ(sound.Samples.front(), 7);
        // The worker that told the voices speaks the first text.
        EXPECT_EQ(engine.WorkersStarted(), text);
    }
    // An empty text needs no worker.
    (void)engine.Synthesize(QString());
    EXPECT_EQ(engine.WorkersStarted(), 3);
}

TEST(SpeechEngine, WithoutItsWorkerTheEngineHasNoVoices)
{
    TSpeechWorkerOptions options;
    options.Program = QStringLiteral("/nonexistent/ordanix_speech_worker");
    TSpeechEngine engine(options);
    EXPECT_FALSE(engine.IsAvailable());
    EXPECT_TRUE(engine.Voices().isEmpty());
    EXPECT_EQ(engine.Synthesize(QStringLiteral("hello")).Frames(), 0u);
}

} // namespace
