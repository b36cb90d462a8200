#include "platform/audio/Synthesizer.h"

#include "platform/audio/AudioBuffer.h"

#include <QFile>
#include <QFileInfo>

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

constexpr int PercussionChannel = 9;

void QuietFluidSynth()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (const int level : { FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG })
            (void)fluid_set_log_function(level, nullptr, nullptr);
    });
}

} // namespace

struct TSynthesizer::TImpl
{
    fluid_settings_t* Settings = nullptr;
    fluid_synth_t* Synth = nullptr;
    bool HasFont = false;
    std::vector<float> Buffer;
    // FluidSynth's own lock guards the synthesizer; this one guards loading against use.
    std::mutex Lock;
};

TSynthesizer::TSynthesizer()
    : F(std::make_unique<TImpl>())
{
    QuietFluidSynth();
    F->Settings = new_fluid_settings();
    if (!F->Settings)
        return;
    (void)fluid_settings_setnum(F->Settings, "synth.sample-rate", DeviceAudioFormat.SampleRate);
    (void)fluid_settings_setint(F->Settings, "synth.threadsafe-api", 1);
    // No reverb or chorus: when the notes end, the sound ends.
    (void)fluid_settings_setint(F->Settings, "synth.reverb.active", 0);
    (void)fluid_settings_setint(F->Settings, "synth.chorus.active", 0);
    F->Synth = new_fluid_synth(F->Settings);
}

TSynthesizer::~TSynthesizer()
{
    if (F->Synth)
        delete_fluid_synth(F->Synth);
    if (F->Settings)
        delete_fluid_settings(F->Settings);
}

bool TSynthesizer::LoadSoundFont(const QString& fileName)
{
    const std::lock_guard lock(F->Lock);
    if (!F->Synth || F->HasFont)
        return F->HasFont;
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return false;
    F->HasFont
        = fluid_synth_sfload(F->Synth, QFile::encodeName(fileName).constData(), 1) != FLUID_FAILED;
    return F->HasFont;
}

bool TSynthesizer::HasSoundFont() const
{
    const std::lock_guard lock(F->Lock);
    return F->HasFont;
}

void TSynthesizer::SetGain(float gain)
{
    if (F->Synth)
        fluid_synth_set_gain(F->Synth, gain);
}

void TSynthesizer::ShortMessage(std::uint32_t message)
{
    if (!F->Synth)
        return;
    const int status = int(message & 0xF0);
    const int channel = int(message & 0x0F);
    const int data1 = int((message >> 8) & 0x7F);
    const int data2 = int((message >> 16) & 0x7F);
    switch (status) {
    case 0x80:
        (void)fluid_synth_noteoff(F->Synth, channel, data1);
        break;
    case 0x90:
        if (data2 == 0)
            (void)fluid_synth_noteoff(F->Synth, channel, data1);
        else
            (void)fluid_synth_noteon(F->Synth, channel, data1, data2);
        break;
    case 0xB0:
        (void)fluid_synth_cc(F->Synth, channel, data1, data2);
        break;
    case 0xC0:
        if (channel != PercussionChannel)
            (void)fluid_synth_program_change(F->Synth, channel, data1);
        break;
    case 0xE0:
        (void)fluid_synth_pitch_bend(F->Synth, channel, data1 | data2 << 7);
        break;
    default:
        break;
    }
}

void TSynthesizer::Reset()
{
    if (!F->Synth)
        return;
    // The reset puts programs and controllers back but lets the voices sound on; they end
    // after it, at once.
    (void)fluid_synth_system_reset(F->Synth);
    (void)fluid_synth_all_sounds_off(F->Synth, -1);
}

void TSynthesizer::Render(std::int16_t* samples, std::size_t frames)
{
    if (!F->Synth) {
        std::memset(samples, 0, frames * 2 * sizeof(std::int16_t));
        return;
    }
    // Rendered as floats and rounded here: the 16-bit writer adds dither, so silence would
    // not be silent.
    F->Buffer.resize(frames * 2);
    (void)fluid_synth_write_float(
        F->Synth, int(frames), F->Buffer.data(), 0, 2, F->Buffer.data(), 1, 2);
    for (std::size_t i = 0; i < frames * 2; ++i)
        samples[i] = std::int16_t(std::lround(std::clamp(F->Buffer[i], -1.0f, 1.0f) * 32767.0f));
}

int TSynthesizer::ActiveVoices() const
{
    return F->Synth ? fluid_synth_get_active_voice_count(F->Synth) : 0;
}
