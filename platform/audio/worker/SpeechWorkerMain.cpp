// The speech worker: espeak-ng in a process of its own. It reads requests on its standard
// input and answers on its standard output (SpeechWorkerProtocol.h). Text from shared sheets
// can make espeak-ng read and write freed memory; here that costs this process, which the
// program starts again, never the program. The program has each text spoken by a worker that
// spoke none before, so no text is spoken from a heap that an earlier one damaged.

#include "platform/audio/SpeechWorkerProtocol.h"
#include "platform/base/UWorkerStdio.h"

#include <espeak-ng/speak_lib.h>

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

using namespace speechworker;
using namespace workerstdio;

namespace {

std::vector<std::int16_t> GSamples;

int Collect(short* wav, int count, espeak_EVENT*)
{
    if (wav && count > 0 && GSamples.size() + std::size_t(count) <= MaxSamples)
        GSamples.insert(GSamples.end(), wav, wav + count);
    return 0;
}

bool ReadText(std::uint32_t cap, std::string& text)
{
    char length[4];
    if (!ReadExactly(length, 4))
        return false;
    const std::uint32_t bytes = GetU32(length);
    if (bytes > cap)
        return false;
    text.assign(bytes, '\0');
    return bytes == 0 || ReadExactly(text.data(), bytes);
}

} // namespace

int main()
{
    // espeak-ng needs a few megabytes; a text that makes it run away ends here.
    LimitThisProcess(rlim_t(1) << 30);
    const int rate
        = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 100, nullptr, espeakINITIALIZE_DONT_EXIT);
    std::vector<std::string> voices;
    if (rate > 0) {
        espeak_SetSynthCallback(Collect);
        const espeak_VOICE** list = espeak_ListVoices(nullptr);
        for (; list && *list && voices.size() < MaxVoices; ++list)
            if ((*list)->name)
                voices.emplace_back((*list)->name);
        if (!voices.empty())
            espeak_SetVoiceByName(voices.front().c_str());
    }
    if (!WriteAll(QByteArray(ReadyMagic, 4)))
        return 1;
    std::string voice = voices.empty() ? std::string() : voices.front();
    for (;;) {
        char magic[4];
        if (!ReadExactly(magic, 4))
            return 0;
        QByteArray answer(AnswerMagic, 4);
        PutU32(answer, std::uint32_t(rate > 0 ? rate : 0));
        if (std::memcmp(magic, VoicesMagic, 4) == 0) {
            PutU32(answer, std::uint32_t(voices.size()));
            for (const std::string& name : voices) {
                PutU32(answer, std::uint32_t(name.size()));
                answer.append(name.data(), qsizetype(name.size()));
            }
        } else if (std::memcmp(magic, SpeakMagic, 4) == 0) {
            std::string wanted;
            std::string text;
            if (!ReadText(MaxNameBytes, wanted) || !ReadText(MaxTextBytes, text))
                return 1;
            GSamples.clear();
            if (rate > 0 && !text.empty()) {
                if (!wanted.empty() && wanted != voice
                    && espeak_SetVoiceByName(wanted.c_str()) == EE_OK)
                    voice = wanted;
                (void)espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0,
                    espeakCHARS_UTF8, nullptr, nullptr);
                (void)espeak_Synchronize();
            }
            PutU32(answer, std::uint32_t(GSamples.size()));
            for (const std::int16_t sample : GSamples) {
                char bytes[2];
                qToLittleEndian(sample, bytes);
                answer.append(bytes, 2);
            }
        } else {
            return 1;
        }
        if (!WriteAll(answer))
            return 1;
    }
}
