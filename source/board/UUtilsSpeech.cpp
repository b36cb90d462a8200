/*
 * Runs speech jobs one after another on a thread that owns the engine. SetVoiceName and Speak
 * append jobs to FJobs; Run takes them from the front, synthesises without holding FLock and hands
 * the sound to FOut. FWake signals new work or quitting, FIdle both the started engine and an
 * emptied queue. FVoices is written once before FReady is set, so after the constructor's wait it
 * is read without the lock.
 */
#include "source/board/UUtilsSpeech.h"

#include "platform/audio/SpeechEngine.h"
#include "platform/base/UException.h"
#include "source/board/UBoardAudio.h"
#include "source/db/USettingsAdmin.h"
#include "source/db/USettingsDBAdmin.h"

namespace {

std::unique_ptr<TSpeech>& SpeechSingleton()
{
    static std::unique_ptr<TSpeech> speech;
    return speech;
}

} // namespace

// Caps before trimming, so leading blanks count towards the limit: 2000 spaces followed by a word
// give an empty text, which Speak drops.
QString CleanSpeechText(const QString& text)
{
    QString clean = text.left(SpeechTextMaxChars);
    for (QChar& c : clean)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    return clean.trimmed();
}

TSpeech::TSpeech(std::unique_ptr<IAudioOut> out)
    : FOut(out ? std::move(out) : CreateBoardAudioOut(QStringLiteral("speech")))
{
    FThread = std::thread([this] { Run(); });
    // The voices are known once the engine has started on its thread.
    std::unique_lock lock(FLock);
    FIdle.wait(lock, [this] { return FReady; });
    if (!FVoices.isEmpty())
        FVoiceName = FVoices.constFirst();
}

TSpeech::~TSpeech()
{
    {
        const std::lock_guard lock(FLock);
        FQuit = true;
        FJobs.clear();
    }
    // A running job holds a pointer to this flag and does not play its sound once it is set; jobs
    // still queued were dropped above.
    FCancel = true;
    FWake.notify_all();
    FThread.join();
    // Released after the join, because jobs play through its raw pointer.
    FOut.reset();
}

void TSpeech::Run()
{
    TSpeechEngine engine;
    {
        const std::lock_guard lock(FLock);
        FVoices = engine.Voices();
        FReady = true;
    }
    FIdle.notify_all();
    std::unique_lock lock(FLock);
    for (;;) {
        FWake.wait(lock, [this] { return FQuit || !FJobs.empty(); });
        if (FQuit)
            break;
        TJob job = std::move(FJobs.front());
        FJobs.pop_front();
        FBusy = true;
        // Unlocked during the job so that Speak can queue more meanwhile; FBusy keeps
        // WaitSynthesized from taking the emptied queue for finished work.
        lock.unlock();
        job(engine);
        lock.lock();
        FBusy = false;
        if (FJobs.empty())
            FIdle.notify_all();
    }
}

void TSpeech::Queue(TJob job)
{
    {
        const std::lock_guard lock(FLock);
        FJobs.push_back(std::move(job));
    }
    FWake.notify_all();
}

void TSpeech::FillList(QStringList& list) const
{
    list = FVoices;
}

void TSpeech::SetVoiceName(const QString& name)
{
    if (FVoices.isEmpty())
        return;
    // Stays 0 without a match: with the voices german and english, ENGLISH gives 1 and french
    // gives 0.
    int index = 0;
    for (int i = 0; i < FVoices.size(); ++i)
        if (FVoices[i].compare(name, Qt::CaseInsensitive) == 0) {
            index = i;
            break;
        }
    FVoiceName = FVoices[index];
    Queue([index](TSpeechEngine& engine) { (void)engine.SelectVoice(index); });
}

void TSpeech::Speak(const QString& text)
{
    const QString clean = CleanSpeechText(text);
    if (clean.isEmpty() || FVoices.isEmpty())
        return;
    IAudioOut* out = FOut.get();
    const std::atomic<bool>* cancel = &FCancel;
    Queue([clean, out, cancel](TSpeechEngine& engine) {
        const TAudioBuffer sound = engine.Synthesize(clean, cancel);
        if (!cancel->load() && sound.Frames() > 0)
            out->Play(sound);
    });
}

void TSpeech::WaitSynthesized()
{
    std::unique_lock lock(FLock);
    FIdle.wait(lock, [this] { return FQuit || (FJobs.empty() && !FBusy); });
}

TSpeech& SpeechInstance()
{
    std::unique_ptr<TSpeech>& speech = SpeechSingleton();
    if (!speech) {
        speech = std::make_unique<TSpeech>();
        try {
            speech->SetVoiceName(SettingsAdminInstance().GetSemioBoardVoiceName());
        } catch (const Exception&) {
            // Without readable settings the first voice speaks.
        }
    }
    return *speech;
}

void FreeSpeechInstance()
{
    SpeechSingleton().reset();
}
