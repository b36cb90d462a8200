#include "platform/audio/SpeechEngine.h"

#include <espeak-ng/speak_lib.h>

#include <mutex>

namespace {

// What one synthesis collects; espeak-ng hands it back through user_data.
struct TCollect
{
    std::vector<std::int16_t>* Samples;
    const std::atomic<bool>* Cancel;
};

// The synthesis running on this thread (synchronous mode calls back on the caller's thread).
thread_local TCollect* GCollect = nullptr;

int CollectSamples(short* wav, int count, espeak_EVENT*)
{
    TCollect* collect = GCollect;
    if (!collect)
        return 0;
    if (wav && count > 0)
        collect->Samples->insert(collect->Samples->end(), wav, wav + count);
    return collect->Cancel && collect->Cancel->load() ? 1 : 0;
}

// espeak-ng is initialised once for the process and never shut down: a second initialisation
// after espeak_Terminate is not reliable.
int InitialiseEspeak()
{
    static std::once_flag once;
    static int rate = 0;
    std::call_once(once, [] {
        const int r
            = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 100, nullptr, espeakINITIALIZE_DONT_EXIT);
        if (r > 0) {
            espeak_SetSynthCallback(CollectSamples);
            rate = r;
        }
    });
    return rate;
}

} // namespace

TSpeechEngine::TSpeechEngine()
    : FSampleRate(InitialiseEspeak())
{
    if (FSampleRate <= 0)
        return;
    const espeak_VOICE** voices = espeak_ListVoices(nullptr);
    for (; voices && *voices; ++voices)
        if ((*voices)->name)
            FVoices.append(QString::fromUtf8((*voices)->name));
    if (!FVoices.isEmpty())
        SelectVoice(0);
}

TSpeechEngine::~TSpeechEngine() = default;

bool TSpeechEngine::SelectVoice(int index)
{
    if (!IsAvailable() || index < 0 || index >= FVoices.size())
        return false;
    return espeak_SetVoiceByName(FVoices[index].toUtf8().constData()) == EE_OK;
}

TAudioBuffer TSpeechEngine::Synthesize(const QString& text, const std::atomic<bool>* cancel)
{
    TAudioBuffer sound;
    sound.Format = { FSampleRate, 1 };
    if (!IsAvailable() || text.isEmpty())
        return sound;
    const QByteArray utf8 = text.toUtf8();
    TCollect collect { &sound.Samples, cancel };
    GCollect = &collect;
    (void)espeak_Synth(utf8.constData(), std::size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0,
        espeakCHARS_UTF8, nullptr, nullptr);
    (void)espeak_Synchronize();
    GCollect = nullptr;
    return sound;
}
