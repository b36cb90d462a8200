#include "source/board/UBoardAudio.h"

#include "source/board/UUtilsMidi.h"
#include "source/board/UUtilsSpeech.h"
#include "source/foundation/threads/USyncQueue.h"

namespace {

TBoardAudioSettings& Settings()
{
    static TBoardAudioSettings settings;
    return settings;
}

std::unique_ptr<IAudioOut>& SoundOut()
{
    static std::unique_ptr<IAudioOut> out;
    return out;
}

} // namespace

void SetBoardAudioSettings(TBoardAudioSettings settings)
{
    Settings() = std::move(settings);
}

const TBoardAudioSettings& BoardAudioSettings()
{
    return Settings();
}

std::unique_ptr<IAudioOut> CreateBoardAudioOut(const QString& name)
{
    TAudioPost post = Settings().Post;
    if (!post)
        post = [](std::function<void()> call) { TSyncQueue::Instance().Queue(std::move(call)); };
    return CreateAudioOut(Settings().Config, name, std::move(post));
}

IAudioOut& BoardSoundOut()
{
    std::unique_ptr<IAudioOut>& out = SoundOut();
    if (!out)
        out = CreateBoardAudioOut(QStringLiteral("sounds"));
    return *out;
}

void ShutDownBoardAudio()
{
    FreeMMLPlayerInstance();
    FreeSpeechInstance();
    SoundOut().reset();
}
