#pragma once

// Speech on the semio board: the installed espeak-ng voices and texts spoken with one of them.
//
// TSpeech drives the speech engine (espeak-ng in a worker program, see SpeechEngine.h) from a
// speech thread of its own with a queue: a Speak returns at once, and its text is spoken after
// every text asked for before it; a text the worker fails on is silence. Texts come from shared
// sheets: control characters become blanks, only the first SpeechTextMaxChars characters are
// spoken, and no markup or phoneme input is interpreted. Without espeak-ng (or its data) there are
// no voices and speaking does nothing.

#include "platform/audio/AudioOut.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class TSpeechEngine;

inline constexpr qsizetype SpeechTextMaxChars = 2000;

// The text as it is spoken: control characters as blanks, capped, trimmed.
[[nodiscard]] QString CleanSpeechText(const QString& text);

class TSpeech
{
public:
    // out: where the speech plays; unset: a board output named "speech".
    explicit TSpeech(std::unique_ptr<IAudioOut> out = {});
    // Cancels what is being spoken, ends the speech thread and then the output.
    ~TSpeech();
    TSpeech(const TSpeech&) = delete;
    TSpeech& operator=(const TSpeech&) = delete;

    [[nodiscard]] bool IsAvailable() const { return !FVoices.isEmpty(); }
    // Clears the list and adds the name of every voice (the index is the voice's).
    void FillList(QStringList& list) const;
    [[nodiscard]] const QStringList& Voices() const { return FVoices; }

    // The voice in use.
    [[nodiscard]] const QString& VoiceName() const { return FVoiceName; }
    // The first voice of that name, ignoring case, else the first voice, speaks from now on;
    // VoiceName then gives its name.
    void SetVoiceName(const QString& name);

    // Queues the text (nothing for an empty one) and returns at once.
    void Speak(const QString& text);
    // Waits until every text asked for so far has been synthesised and handed to the output.
    void WaitSynthesized();

private:
    using TJob = std::function<void(TSpeechEngine&)>;
    void Queue(TJob job);
    void Run();

    std::unique_ptr<IAudioOut> FOut;
    QStringList FVoices;
    QString FVoiceName;

    std::mutex FLock;
    std::condition_variable FWake;
    std::condition_variable FIdle;
    std::deque<TJob> FJobs;
    bool FBusy = false;
    bool FReady = false;
    bool FQuit = false;
    std::atomic<bool> FCancel { false };
    std::thread FThread;
};

// The program's speech, made on first use with the administrator's voice.
[[nodiscard]] TSpeech& SpeechInstance();
void FreeSpeechInstance();
