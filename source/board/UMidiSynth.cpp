#include "source/board/UMidiSynth.h"

#include "source/board/UBoardAudio.h"

namespace {

// The synthesizer's level: the system mixer stays as the user set it.
constexpr float SynthGain = 0.8f;
// A stream ends after this much silence without a message.
constexpr std::size_t SilenceFrames = std::size_t(DeviceAudioFormat.SampleRate);

std::unique_ptr<TMidiSynth>& SynthSingleton()
{
    static std::unique_ptr<TMidiSynth> synth;
    return synth;
}

std::mutex& SynthSingletonLock()
{
    static std::mutex lock;
    return lock;
}

class TSynthDevice : public IMidiDevice
{
public:
    explicit TSynthDevice(TMidiSynth& synth)
        : FSynth(synth)
    {
        FSynth.Prepare();
    }
    void ShortMessage(std::uint32_t message) override { FSynth.ShortMessage(message); }
    void Reset() override { FSynth.Reset(); }

private:
    TMidiSynth& FSynth;
};

} // namespace

TMidiSynth::TMidiSynth(QString soundFontFile, std::unique_ptr<IAudioOut> out)
    : FSoundFontFile(std::move(soundFontFile))
    , FOut(std::move(out))
{
    FSynth.SetGain(SynthGain);
}

TMidiSynth::~TMidiSynth()
{
    // The output's thread pulls from this object: it goes first.
    FOut.reset();
}

void TMidiSynth::Prepare()
{
    const std::lock_guard lock(FLock);
    if (FTriedFont)
        return;
    FTriedFont = true;
    (void)FSynth.LoadSoundFont(FSoundFontFile);
}

void TMidiSynth::ShortMessage(std::uint32_t message)
{
    const std::lock_guard lock(FLock);
    FSynth.ShortMessage(message);
    FSilentFrames = 0;
    if (!FStreaming && FOut && FSynth.HasSoundFont()) {
        FStreaming = true;
        FOut->PlayStream(
            [this](std::int16_t* samples, std::size_t frames) { return Pull(samples, frames); });
    }
}

void TMidiSynth::Reset()
{
    const std::lock_guard lock(FLock);
    FSynth.Reset();
}

std::size_t TMidiSynth::Pull(std::int16_t* samples, std::size_t frames)
{
    const std::lock_guard lock(FLock);
    FSynth.Render(samples, frames);
    if (FSynth.ActiveVoices() > 0) {
        FSilentFrames = 0;
        return frames;
    }
    FSilentFrames += frames;
    if (FSilentFrames < SilenceFrames)
        return frames;
    FStreaming = false;
    return 0;
}

std::unique_ptr<IMidiDevice> CreateBuiltInSynthDevice(const QString& soundFontFile)
{
    const std::lock_guard lock(SynthSingletonLock());
    std::unique_ptr<TMidiSynth>& synth = SynthSingleton();
    if (!synth)
        synth = std::make_unique<TMidiSynth>(
            soundFontFile, CreateBoardAudioOut(QStringLiteral("music")));
    return CreateSynthDevice(*synth);
}

std::unique_ptr<IMidiDevice> CreateSynthDevice(TMidiSynth& synth)
{
    return std::make_unique<TSynthDevice>(synth);
}

void FreeBuiltInSynth()
{
    const std::lock_guard lock(SynthSingletonLock());
    SynthSingleton().reset();
}
