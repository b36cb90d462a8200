#pragma once

// Text to speech with espeak-ng, rendered into memory.
//
// espeak-ng runs in a worker program of our own (ordanix_speech_worker, beside the program),
// never in the program's process: speech texts travel with shared sheets, and some texts make
// espeak-ng read and write freed memory. A worker that fails, answers nonsense or takes longer
// than the time limit is killed and its text is silence. Each text is spoken by a worker that
// has spoken none before (one is ready in about a tenth of a second): a text that damages
// espeak-ng's memory without failing cannot spoil the texts after it. The worker runs with a
// cap on its address space.
// Text is read as plain UTF-8: no SSML markup and no phoneme input is interpreted. Without the
// worker or espeak-ng's data the engine is unavailable: no voices, and every synthesis gives
// an empty sound.
//
// One engine is used from one thread at a time (the speech thread).

#include "platform/audio/AudioBuffer.h"
#include "platform/base/UChildProcess.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>

struct TSpeechWorkerOptions
{
    // The worker program; empty: ordanix_speech_worker found as FindWorkerProgram finds it.
    QString Program;
    // How long one text may take to speak.
    std::chrono::milliseconds TimeLimit { 20000 };
};

class TSpeechEngine
{
public:
    explicit TSpeechEngine(TSpeechWorkerOptions options = {});
    ~TSpeechEngine();
    TSpeechEngine(const TSpeechEngine&) = delete;
    TSpeechEngine& operator=(const TSpeechEngine&) = delete;

    [[nodiscard]] bool IsAvailable() const { return FSampleRate > 0; }
    // The installed voices' names in the engine's order.
    [[nodiscard]] const QStringList& Voices() const { return FVoices; }
    // Makes the voice of that index the one that speaks; false when there is none.
    bool SelectVoice(int index);
    // The text spoken with the selected voice, mono at the engine's rate; empty when the
    // worker failed or ran out of time. A set cancel flag ends the synthesis early.
    [[nodiscard]] TAudioBuffer Synthesize(
        const QString& text, const std::atomic<bool>* cancel = nullptr);
    // How many worker processes this engine started.
    [[nodiscard]] int WorkersStarted() const { return FStarted; }

private:
    // A running worker; false when none can be started.
    bool EnsureWorker();
    // Sends the request and reads the answer's head (magic and rate); false when the worker
    // failed, was cancelled or ran out of time (it is stopped then).
    bool Ask(const QByteArray& request, const std::atomic<bool>* cancel,
        TChildClock::time_point deadline);

    TSpeechWorkerOptions FOptions;
    TWorkerProcess FWorker;
    int FStarted = 0;
    int FSampleRate = 0;
    QStringList FVoices;
    QString FVoice;
};
