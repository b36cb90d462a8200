#include "tests/board/BoardTestSupport.h"

#include "source/board/UBoardAudio.h"
#include "source/db/USettingsAdmin.h"
#include "source/db/USettingsDBAdmin.h"
#include "source/foundation/threads/USyncQueue.h"

#include "platform/audio/AudioOut.h"

namespace {

class TRecordingMidiDevice : public IMidiDevice
{
public:
    explicit TRecordingMidiDevice(std::shared_ptr<TMidiRecord> record)
        : FRecord(std::move(record))
    {
        ++FRecord->Opened;
    }
    void ShortMessage(std::uint32_t message) override
    {
        FRecord->Events.push_back({ FRecord->Step, message });
    }
    void Reset() override { FRecord->Events.push_back({ FRecord->Step, 0 }); }

private:
    std::shared_ptr<TMidiRecord> FRecord;
};

} // namespace

TBoardAudioTestScope::TBoardAudioTestScope()
{
    TBoardAudioSettings settings;
    settings.Config.Backend = TAudioBackend::Recording;
    settings.Config.RecordFolder.clear();
    settings.Config.RealTime = false;
    SetBoardAudioSettings(settings);
    SetSettingsAdminInstance(std::make_unique<TSettingsAdmin>());
    ClearRecordedPlays();
}

TBoardAudioTestScope::~TBoardAudioTestScope()
{
    ShutDownBoardAudio();
    (void)TSyncQueue::Instance().ProcessPending();
    ClearRecordedPlays();
    SetSettingsAdminInstance(nullptr);
}

bool TBoardAudioTestScope::ProcessUntil(const std::function<bool()>& done)
{
    return TSyncQueue::Instance().ProcessUntil(done, 10000);
}

TMidiDeviceFactory RecordingMidiDevices(std::shared_ptr<TMidiRecord> record)
{
    return [record](int) -> std::unique_ptr<IMidiDevice> {
        return std::make_unique<TRecordingMidiDevice>(record);
    };
}

std::uint32_t Msg(int status, int data1, int data2)
{
    return std::uint32_t(status) | std::uint32_t(data1) << 8 | std::uint32_t(data2) << 16;
}
