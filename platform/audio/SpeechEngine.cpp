#include "platform/audio/SpeechEngine.h"

#include "platform/audio/SpeechWorkerProtocol.h"

#include <cstring>

using namespace Qt::StringLiterals;
using namespace speechworker;

namespace {

// How long a new worker may take to start (a loaded computer, the sanitizers of a test build).
constexpr std::chrono::seconds WorkerStartLimit { 20 };
// How often a wait for the worker looks at the cancel flag.
constexpr std::chrono::milliseconds CancelSlice { 100 };
const QString WorkerName = u"ordanix_speech_worker"_s;

// Stops the worker when the scope ends.
class TWorkerStop
{
public:
    explicit TWorkerStop(TWorkerProcess& worker)
        : FWorker(worker)
    { }
    ~TWorkerStop() { FWorker.Stop(); }
    TWorkerStop(const TWorkerStop&) = delete;
    TWorkerStop& operator=(const TWorkerStop&) = delete;

private:
    TWorkerProcess& FWorker;
};

bool ReadU32(int socket, std::uint32_t& value, TChildClock::time_point deadline)
{
    char bytes[4];
    if (ReceiveExactly(socket, bytes, 4, deadline) != TIoResult::Done)
        return false;
    value = GetU32(bytes);
    return true;
}

} // namespace

TSpeechEngine::TSpeechEngine(TSpeechWorkerOptions options)
    : FOptions(std::move(options))
{
    const TChildClock::time_point deadline = TChildClock::now() + FOptions.TimeLimit;
    if (!Ask(QByteArray(VoicesMagic, 4), nullptr, deadline))
        return;
    const int socket = FWorker.Socket();
    std::uint32_t count = 0;
    if (!ReadU32(socket, count, deadline) || count > MaxVoices) {
        FWorker.Stop();
        return;
    }
    QStringList voices;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t length = 0;
        if (!ReadU32(socket, length, deadline) || length > MaxNameBytes) {
            FWorker.Stop();
            return;
        }
        QByteArray name(qsizetype(length), '\0');
        if (ReceiveExactly(socket, name.data(), name.size(), deadline) != TIoResult::Done) {
            FWorker.Stop();
            return;
        }
        voices.append(QString::fromUtf8(name));
    }
    FVoices = voices;
    if (!FVoices.isEmpty())
        FVoice = FVoices.constFirst();
    else
        FSampleRate = 0;
}

TSpeechEngine::~TSpeechEngine() = default;

bool TSpeechEngine::EnsureWorker()
{
    if (FWorker.Running())
        return true;
    const QString program = FindWorkerProgram(WorkerName, FOptions.Program);
    ++FStarted;
    FWorker = StartWorkerProcess(program, ReadyMagic, WorkerStartLimit);
    return FWorker.Running();
}

bool TSpeechEngine::Ask(
    const QByteArray& request, const std::atomic<bool>* cancel, TChildClock::time_point deadline)
{
    if (!EnsureWorker())
        return false;
    const int socket = FWorker.Socket();
    if (SendAll(socket, request, deadline) != TIoResult::Done) {
        FWorker.Stop();
        return false;
    }
    // The first byte of the answer, waited for in slices so that a cancel is seen.
    char head[8];
    for (;;) {
        if (cancel && cancel->load()) {
            FWorker.Stop();
            return false;
        }
        const TChildClock::time_point slice = std::min(deadline, TChildClock::now() + CancelSlice);
        const TIoResult got = ReceiveExactly(socket, head, 1, slice);
        if (got == TIoResult::Done)
            break;
        if (got == TIoResult::Failed || TChildClock::now() >= deadline) {
            FWorker.Stop();
            return false;
        }
    }
    if (ReceiveExactly(socket, head + 1, 7, deadline) != TIoResult::Done
        || std::memcmp(head, AnswerMagic, 4) != 0) {
        FWorker.Stop();
        return false;
    }
    FSampleRate = int(GetU32(head + 4));
    return true;
}

bool TSpeechEngine::SelectVoice(int index)
{
    if (!IsAvailable() || index < 0 || index >= FVoices.size())
        return false;
    FVoice = FVoices[index];
    return true;
}

TAudioBuffer TSpeechEngine::Synthesize(const QString& text, const std::atomic<bool>* cancel)
{
    TAudioBuffer sound;
    sound.Format = { FSampleRate, 1 };
    if (!IsAvailable() || text.isEmpty())
        return sound;
    const QByteArray voice = FVoice.toUtf8().left(MaxNameBytes);
    const QByteArray utf8 = text.toUtf8().left(MaxTextBytes);
    QByteArray request(SpeakMagic, 4);
    PutU32(request, std::uint32_t(voice.size()));
    request.append(voice);
    PutU32(request, std::uint32_t(utf8.size()));
    request.append(utf8);
    const TChildClock::time_point deadline = TChildClock::now() + FOptions.TimeLimit;
    const int rate = FSampleRate;
    // A worker speaks one text: a text may leave espeak-ng's heap damaged without failing,
    // and the next text must not be spoken from it.
    const TWorkerStop stop(FWorker);
    if (!Ask(request, cancel, deadline))
        return sound;
    std::uint32_t count = 0;
    if (FSampleRate != rate || !ReadU32(FWorker.Socket(), count, deadline) || count > MaxSamples) {
        FWorker.Stop();
        return sound;
    }
    QByteArray bytes(qsizetype(count) * 2, '\0');
    if (ReceiveExactly(FWorker.Socket(), bytes.data(), bytes.size(), deadline) != TIoResult::Done) {
        FWorker.Stop();
        return sound;
    }
    sound.Samples.resize(count);
    for (std::uint32_t i = 0; i < count; ++i)
        sound.Samples[i] = qFromLittleEndian<std::int16_t>(bytes.constData() + 2 * i);
    return sound;
}
