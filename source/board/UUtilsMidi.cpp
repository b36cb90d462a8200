/*
 * Turns music text into timed MIDI commands and plays them on several channels at once.
 * TMMLPlayer::Play parses the text between AddBegin and AddFinish and fills one queue per channel
 * while the player is paused. The player thread calls Step at a fixed rate; Step takes commands
 * from the queues, sends them through TMidiOut and counts down the sleeps, while sync points hold
 * channels back until all can go on. The queues have their own locks, and pause, skip and device
 * changes reach the thread as flags. MMLPlayerInstance builds the shared player from the
 * administrator settings.
 */
#include "source/board/UUtilsMidi.h"

#include "source/board/UMidiSynth.h"
#include "platform/base/UException.h"
#include "platform/i18n/Gettext.h"
#include "source/db/USettingsAdmin.h"
#include "source/db/USettingsDBAdmin.h"
#include "source/foundation/UUtilsStrings.h"

#include <algorithm>
#include <chrono>

namespace {

#define ORDANIX_NAME_MIDI(name) "midi" #name,
constexpr const char* InstrumentNames[] = { ORDANIX_MIDI_INSTRUMENTS(ORDANIX_NAME_MIDI) };
#undef ORDANIX_NAME_MIDI
#define ORDANIX_NAME_PERC(name) "perc" #name,
constexpr const char* PercussionNames[] = { ORDANIX_PERCUSSIONS(ORDANIX_NAME_PERC) };
#undef ORDANIX_NAME_PERC
// General MIDI has 128 programs and 47 percussion keys. The tables are indexed by number, so a
// name missing from a list would shift all those after it.
static_assert(std::size(InstrumentNames) == 128);
static_assert(std::size(PercussionNames) == 47);

// Cap for a number while its digits are read. It lies above the tempo limit of 300 and keeps ten
// times the value plus a digit far from int overflow.
constexpr int NumberCeiling = 511;

// The built-in synthesizer's name in the device list.
constexpr const char* BuiltInSynthName = N_("Built-in synthesizer (FluidSynth)");

// The 4 is the length of both prefixes, "midi" and "perc". Translation happens on each call, so
// the result follows the language in use.
QString ToWords(const char* identifier)
{
    return _(qPrintable(IdentifierToWords(QString::fromLatin1(identifier), 4)));
}

// Packs a short message with the status in the lowest byte and the data bytes above it. Note-on,
// channel 2, note 60, velocity 127 gives 0x92 + 60 x 256 + 127 x 65536 = 0x7F3C92. The masks keep
// an oversized argument from spilling into the next byte.
std::uint32_t Message(int status, int channel, int data1, int data2)
{
    return std::uint32_t(status + (channel & 0x0F)) + std::uint32_t(data1 & 0xFF) * 256
        + std::uint32_t(data2 & 0xFF) * 65536;
}

std::unique_ptr<TMMLPlayer>& PlayerSingleton()
{
    static std::unique_ptr<TMMLPlayer> player;
    return player;
}

} // namespace

QString GetMidiInstrumentName(TMIDIInstrument instrument)
{
    // A number past the table gives the last name instead of reading beyond the array.
    return ToWords(InstrumentNames[std::min<int>(instrument, MidiInstrumentCount - 1)]);
}

QString GetPercussionName(TPercussion percussion)
{
    return ToWords(PercussionNames[std::min<int>(percussion, PercussionCount - 1)]);
}

// ---- TMMLDefaults ---------------------------------------------------------------------------

QString MMLDefaultsToString(const TMMLDefaults& d)
{
    // The character with code 8 separates the fields. StringToMMLDefaults reads them by position,
    // so both functions must keep the same order.
    const QChar sep(8);
    return QString::number(d.MML_Octave) + sep + QString::number(d.MML_Length) + sep
        + QString::number(d.MML_Volume) + sep + QString::number(d.MML_Tempo) + sep
        + QString::number(int(d.MML_Instrument)) + sep + QString::number(d.MML_Staccato ? 1 : 0)
        + sep + QString::number(int(d.MML_Percussion));
}

TMMLDefaults StringToMMLDefaults(const QString& text)
{
    TMMLDefaults d;
    const QStringList fields = text.split(QChar(8));
    // A text with too few fields gives all defaults; fields after the seventh are ignored.
    if (fields.size() < 7)
        return d;
    // A field that is no number in range keeps its default.
    const auto read = [&](int i, int low, int high, int fallback) {
        bool ok = false;
        const int v = fields[i].trimmed().toInt(&ok);
        // A number out of range is dropped, not clamped: octave 12 leaves the default octave here,
        // whereas Play would clamp it to 10.
        return ok && v >= low && v <= high ? v : fallback;
    };
    d.MML_Octave = read(0, 0, 10, d.MML_Octave);
    d.MML_Length = read(1, 1, 32, d.MML_Length);
    d.MML_Volume = read(2, 0, 127, d.MML_Volume);
    d.MML_Tempo = read(3, 10, 300, d.MML_Tempo);
    d.MML_Instrument = TMIDIInstrument(read(4, 0, MidiInstrumentCount - 1, d.MML_Instrument));
    d.MML_Staccato = read(5, 0, 1, d.MML_Staccato ? 1 : 0) != 0;
    d.MML_Percussion = TPercussion(read(6, 0, PercussionCount - 1, d.MML_Percussion));
    return d;
}

// ---- TMidiCommand ---------------------------------------------------------------------------

TMidiCommand TMidiCommand::CreateSetCurrentInstrument(int channel, int program)
{
    return { mcSetCurrentInstrument, channel, std::uint32_t(program & 0xFF), 0 };
}
TMidiCommand TMidiCommand::CreateSetVolume(int channel, int volume)
{
    return { mcSetVolume, channel, std::uint32_t(volume), 0 };
}
TMidiCommand TMidiCommand::CreateSetPitchBend(int channel, int pitch)
{
    return { mcSetPitchBend, channel, std::uint32_t(pitch & 0xFFFF), 0 };
}
TMidiCommand TMidiCommand::CreateNoteOn(int channel, int note, int velocity)
{
    return { mcNoteOn, channel, std::uint32_t(note & 0xFF), std::uint32_t(velocity) };
}
TMidiCommand TMidiCommand::CreateNoteOff(int channel, int note, int velocity)
{
    return { mcNoteOff, channel, std::uint32_t(note & 0xFF), std::uint32_t(velocity) };
}
TMidiCommand TMidiCommand::CreateAllNotesOff()
{
    // The channel is only a filler, since the command ends up resetting the whole device.
    return { mcAllNotesOff, 0, 0, 0 };
}
TMidiCommand TMidiCommand::CreateSleep(int channel, int milliseconds)
{
    // Parameter 1 keeps the milliseconds, parameter 2 is the countdown in player steps. With steps
    // of 20 ms, 500 ms give 25 steps and 333 ms give 16, as the division rounds down. Shorter or
    // negative times still take one step.
    const int ms = std::max(milliseconds, 0);
    return { mcSleep, channel, std::uint32_t(ms), std::uint32_t(std::max(ms / MidiStepMs, 1)) };
}
TMidiCommand TMidiCommand::CreateSyncAll()
{
    return { mcSyncAll, 0, 0, 0 };
}

std::uint32_t TMidiCommand::DecrementParameter2()
{
    // The value is unsigned; without this test 0 would wrap round to the largest number.
    if (FParameter2 > 0)
        --FParameter2;
    return FParameter2;
}

// ---- TMidiCommands --------------------------------------------------------------------------

void TMidiCommands::Enqueue(const TMidiCommand& command)
{
    const std::lock_guard lock(FLock);
    FQueue.push_back(command);
}

std::optional<TMidiCommand> TMidiCommands::Dequeue()
{
    // Test and removal share one lock, so the queue cannot become empty between them.
    const std::lock_guard lock(FLock);
    if (FQueue.empty())
        return std::nullopt;
    TMidiCommand command = FQueue.front();
    FQueue.pop_front();
    return command;
}

int TMidiCommands::Count() const
{
    const std::lock_guard lock(FLock);
    return int(FQueue.size());
}

void TMidiCommands::Clear()
{
    const std::lock_guard lock(FLock);
    FQueue.clear();
}

// ---- TMidiOut -------------------------------------------------------------------------------

TMidiOut::TMidiOut(TMidiDeviceFactory factory)
    : FFactory(std::move(factory))
{ }

TMidiOut::~TMidiOut() = default;

void TMidiOut::Open(int deviceIndex)
{
    // An open device is kept, so a new index takes effect only after Close. The factory may return
    // null, as ProgramMidiDevices does for any index but 0; the player then keeps time in silence,
    // because Send drops the messages.
    if (FDevice || !FFactory)
        return;
    FDevice = FFactory(deviceIndex);
}

void TMidiOut::Close()
{
    if (FDevice)
        FDevice->Reset();
    FDevice.reset();
}

void TMidiOut::Send(std::uint32_t message)
{
    if (FDevice)
        FDevice->ShortMessage(message);
}

void TMidiOut::NoteOn(int channel, int note, int velocity)
{
    Send(Message(0x90, channel, note, velocity));
}

void TMidiOut::NoteOff(int channel, int note, int velocity)
{
    Send(Message(0x80, channel, note, velocity));
}

void TMidiOut::SetCurrentInstrument(int channel, int program)
{
    FCurrentInstrument.at(std::size_t(channel & 0x0F)) = std::uint8_t(program);
    Send(Message(0xC0, channel, program, 0));
}

void TMidiOut::SetVolume(int channel, int volume)
{
    // 0xB0 is a control change, and controller 7 is the channel volume in the MIDI standard.
    Send(Message(0xB0, channel, 7, volume));
}

void TMidiOut::SetPitchBend(int channel, int pitch)
{
    Send(Message(0xE0, channel, pitch & 0xFF, (pitch >> 8) & 0xFF));
}

void TMidiOut::AllNotesOff()
{
    if (FDevice)
        FDevice->Reset();
}

void TMidiOut::Play(const TMidiCommand& c)
{
    switch (c.FMidiCommandType) {
    case mcSetCurrentInstrument:
        SetCurrentInstrument(c.FChannel, int(c.FParameter1));
        break;
    case mcSetVolume:
        SetVolume(c.FChannel, int(c.FParameter1));
        break;
    case mcSetPitchBend:
        SetPitchBend(c.FChannel, int(c.FParameter1));
        break;
    case mcNoteOn:
        NoteOn(c.FChannel, int(c.FParameter1), int(c.FParameter2));
        break;
    case mcNoteOff:
        NoteOff(c.FChannel, int(c.FParameter1), int(c.FParameter2));
        break;
    case mcAllNotesOff:
        AllNotesOff();
        break;
    // These two concern only timing. Step holds them itself and does not pass them here.
    case mcSleep:
    case mcSyncAll:
        break;
    }
}

// ---- TMidiPlayerThread ----------------------------------------------------------------------

TMidiPlayerThread::TMidiPlayerThread(TMidiDeviceFactory factory)
    : FMidiOut(std::move(factory))
{ }

TMidiPlayerThread::~TMidiPlayerThread()
{
    {
        // Changing the flag under the lock Execute waits with keeps the wake-up from falling
        // between its test of the flag and its sleep.
        const std::lock_guard lock(FWaitLock);
        FTerminated = true;
    }
    FWake.notify_all();
    if (FThread.joinable())
        FThread.join();
    // Execute closes the device when it ends, so this call matters after StartStepping, where no
    // thread exists.
    FMidiOut.Close();
}

void TMidiPlayerThread::Start()
{
    // Start and StartStepping share this flag: the first call decides whether a thread or the
    // caller runs Step, and a later one does nothing.
    if (FStarted)
        return;
    FStarted = true;
    FThread = std::thread([this] { Execute(); });
}

void TMidiPlayerThread::StartStepping()
{
    if (FStarted)
        return;
    FStarted = true;
    FMidiOut.Open(FDeviceIndex);
}

void TMidiPlayerThread::Execute()
{
    using namespace std::chrono;
    FMidiOut.Open(FDeviceIndex);
    // Step n is due at start + n x 20 ms: a late step is made up at once and never moves the
    // steps after it.
    const steady_clock::time_point start = steady_clock::now();
    for (long long n = 1;; ++n) {
        {
            // The lock ends with this block, so Step runs without it and the destructor can set
            // the flag meanwhile.
            std::unique_lock lock(FWaitLock);
            // True means termination and ends the loop without another step; false means the step
            // is due.
            if (FWake.wait_until(lock, start + milliseconds(n * MidiStepMs),
                    [this] { return FTerminated.load(); }))
                break;
        }
        Step();
    }
    FMidiOut.Close();
}

// Advances every channel by one time step: each goes on until it holds a sleep or a sync point, or
// its queue is empty. FCurrent is used without a lock, so only the thread that calls Step may
// touch it.
void TMidiPlayerThread::Step()
{
    // Read once, so the whole step acts on the same answer even if SkipAll is called in the middle
    // of it.
    const bool skipping = FSkipAll;
    const bool dropping = skipping || FTerminated;
    // During a pause no sleep is counted down and no command is taken, so earlier music stands
    // still while a new text is queued.
    if (!FPause) {
        for (int ch = 0; ch < MidiChannelCount; ++ch) {
            std::optional<TMidiCommand>& current = FCurrent[std::size_t(ch)];
            TMidiCommands& queue = FMidiCommands[std::size_t(ch)];
            // A stop drops the sync points a channel without music waits at too: none of the
            // old piece may hold back the next one.
            if (skipping)
                current.reset();
            if (FChannelsUsed[std::size_t(ch)]) {
                // A sleep of 25 steps fetched in step 10 is counted down in steps 11 to 35, and
                // the commands behind it are played in step 35.
                if (current && current->FMidiCommandType == mcSleep
                    && current->DecrementParameter2() == 0)
                    current.reset();
                // Commands without a duration are all played within this step, so a note-off and
                // the next note-on come out together.
                while (!current) {
                    std::optional<TMidiCommand> next = queue.Dequeue();
                    if (!next)
                        break;
                    if (dropping)
                        continue;
                    if (next->FMidiCommandType == mcSleep || next->FMidiCommandType == mcSyncAll)
                        current = next;
                    else
                        FMidiOut.Play(*next);
                }
            } else {
                // An unused channel discards everything but sync points. It still stops at those,
                // which keeps it level with the channels that play.
                while (!current) {
                    std::optional<TMidiCommand> next = queue.Dequeue();
                    if (!next)
                        break;
                    if (next->FMidiCommandType == mcSyncAll && !dropping)
                        current = next;
                }
            }
        }
        // The barrier: when every channel waits at a sync point (or has nothing), all go on.
        const bool allWaiting = std::all_of(
            FCurrent.begin(), FCurrent.end(), [](const std::optional<TMidiCommand>& c) {
                return !c || c->FMidiCommandType == mcSyncAll;
            });
        // The release comes after the loop over the channels, so commands behind a sync point
        // start in the next step, on all channels alike.
        if (allWaiting)
            for (std::optional<TMidiCommand>& c : FCurrent)
                c.reset();
    }
    // The pause bypassed the loop above, so the queues still hold the old music and must be
    // emptied here.
    if (FPause && skipping)
        for (TMidiCommands& queue : FMidiCommands)
            queue.Clear();
    if (skipping) {
        for (std::optional<TMidiCommand>& c : FCurrent)
            c.reset();
        // Closing and opening again also brings in a changed FDeviceIndex; SetDeviceIndex relies
        // on this.
        FMidiOut.Close();
        FMidiOut.Open(FDeviceIndex);
        for (std::atomic<bool>& used : FChannelsUsed)
            used = false;
        FSkipAll = false;
    }
}

TMidiCommands& TMidiPlayerThread::GetMidiCommands(int channel)
{
    return FMidiCommands.at(std::size_t(channel));
}

bool TMidiPlayerThread::GetChannelsUsed(int channel) const
{
    return FChannelsUsed.at(std::size_t(channel));
}

void TMidiPlayerThread::SetChannelsUsed(int channel)
{
    FChannelsUsed.at(std::size_t(channel)) = true;
}

int TMidiPlayerThread::GetTotalCommandCount() const
{
    int total = 0;
    for (const TMidiCommands& queue : FMidiCommands)
        total += queue.Count();
    return total;
}

void TMidiPlayerThread::SkipAll()
{
    // Step is not running yet, so the queues can be cleared directly. Later only the flag is set,
    // and the next Step does the work, because FCurrent and the device belong to it.
    if (!FStarted) {
        for (TMidiCommands& queue : FMidiCommands)
            queue.Clear();
        return;
    }
    FSkipAll = true;
}

void TMidiPlayerThread::SetDeviceIndex(int index)
{
    // Choosing the present device again does not interrupt the music. Before the start the new
    // index is only stored, and Open uses it later.
    const int old = FDeviceIndex.exchange(index);
    if (old != index && FStarted)
        SkipAll();
}

// ---- TMMLPlayer -----------------------------------------------------------------------------

TMMLPlayer::TMMLPlayer(TMidiDeviceFactory factory)
    : FMidiPlayerThread(std::make_unique<TMidiPlayerThread>(factory
            ? std::move(factory)
            : ProgramMidiDevices(QString::fromLatin1(DefaultSemioBoardSoundFont))))
{
    for (TChannelData& data : FChannelData)
        SetChannelDefaults(data);
}

TMMLPlayer::~TMMLPlayer() = default;

void TMMLPlayer::SetChannelDefaults(TChannelData& data)
{
    data = TChannelData {};
}

void TMMLPlayer::Play(const QString& text, TMIDIInstrument instrument, int volume, int tempo,
    int length, int octave, TPercussion percussion)
{
    // All channels take the caller's values, so nothing an earlier text changed with its own
    // commands carries over.
    for (TChannelData& data : FChannelData) {
        data.Octave = std::clamp(octave, 0, 10);
        data.Length = std::clamp(length, 1, 32);
        data.Volume = std::clamp(volume, 0, 127);
        data.Tempo = std::clamp(tempo, 10, 300);
        data.Instrument = int(instrument);
        data.Staccato = true;
    }
    // For this channel the field holds a percussion key, which '!' plays as a note. This must
    // follow the loop, which has just written the melodic instrument there.
    FChannelData[MidiPercussionChannel].Instrument
        = std::clamp(int(percussion), 0, PercussionCount - 1) + PercussionFirstKey;
    Play(text, true);
}

void TMMLPlayer::AddBegin()
{
    // A bracket still open is finished first, so its commands get their own closing sync points.
    if (FBeginStarted)
        AddFinish();
    FBeginStarted = true;
    FQueuedInBracket = 0;
    FLimitReached = false;
    FMidiPlayerThread->SetPause(true);
    // The 1 stands for the closing sync point that AddFinish gives even to a channel without any
    // '|'.
    FChannelSyncs.fill(1);
}

void TMMLPlayer::AddCommand(int channel, const TMidiCommand& command)
{
    // A single command can open the bracket itself, but the caller must then call AddFinish or the
    // player stays paused.
    if (!FBeginStarted)
        AddBegin();
    if (FQueuedInBracket >= MMLMaxCommands) {
        FLimitReached = true;
        return;
    }
    ++FQueuedInBracket;
    FMidiPlayerThread->SetChannelsUsed(channel);
    FMidiPlayerThread->GetMidiCommands(channel).Enqueue(command);
}

void TMMLPlayer::AddFinish()
{
    if (FQueuedInBracket > 0) {
        // Two '|' on channel 0 raise its count to 3. The loop then adds one sync point there and
        // three on each channel still at 1, so all of them pass three.
        const int most = std::max(1, *std::max_element(FChannelSyncs.begin(), FChannelSyncs.end()));
        // Every channel ends with as many sync points as the busiest one (the final ones are
        // not counted against the limit: they keep the channels together).
        for (int ch = 0; ch < MidiChannelCount; ++ch)
            for (int& syncs = FChannelSyncs[std::size_t(ch)]; syncs <= most; ++syncs)
                FMidiPlayerThread->GetMidiCommands(ch).Enqueue(TMidiCommand::CreateSyncAll());
        if (!FMidiPlayerThread->Started())
            FMidiPlayerThread->Start();
    }
    // The pause ends only after every queue is complete, so no channel runs ahead of one still
    // being filled.
    FMidiPlayerThread->SetPause(false);
    FBeginStarted = false;
}

// With initialize false the channels go on with the octave, length, tempo and other settings the
// previous text left, and no instrument or volume is queued in advance.
void TMMLPlayer::Play(const QString& source, bool initialize)
{
    std::array<int, MidiChannelCount> whole {};
    // Length of a whole note in milliseconds, four beats of 60000 / tempo: tempo 120 gives 2000,
    // and a quarter note 500.
    for (int ch = 0; ch < MidiChannelCount; ++ch)
        whole[std::size_t(ch)] = 240000 / FChannelData[std::size_t(ch)].Tempo;
    AddBegin();
    try {
        const QString text = source.left(MMLTextMaxChars).toUpper();
        const qsizetype size = text.size();
        // Reading past the end gives 0, so looking ahead needs no length check.
        const auto at = [&](qsizetype i) { return i < size ? text[i].unicode() : char16_t(0); };
        const auto isDigit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
        // Reads the number right after position i (the command letter), if any.
        const auto readNumber = [&](qsizetype& i, bool& found) {
            int value = 0;
            found = false;
            while (isDigit(at(i + 1))) {
                found = true;
                value = value * 10 + int(at(i + 1) - u'0');
                // T9999 reads as 9, 99, 511 and 511 again, and is then clamped to 300.
                if (value >= NumberCeiling + 1)
                    value = NumberCeiling;
                // i stops on the last digit; the loop over the text then steps past it.
                ++i;
            }
            return value;
        };
        const auto numberOr = [&](qsizetype& i, int low, int high, int fallback) {
            bool found = false;
            const int value = readNumber(i, found);
            // A written 0 counts as a number and is raised to the lower limit: L0 becomes 1, which
            // keeps the divisions by the length valid.
            return found ? std::clamp(value, low, high) : fallback;
        };
        if (initialize) {
            // A first pass finds the channels named with '@', so their instrument and volume are
            // queued ahead of the notes. The others are left out because AddCommand would mark
            // them as used.
            std::array<bool, MidiChannelCount> used {};
            used[0] = true;
            for (qsizetype i = 0; i < size; ++i)
                if (at(i) == u'@')
                    used[std::size_t(numberOr(i, 0, 15, 0))] = true;
            for (int ch = 0; ch < MidiChannelCount; ++ch)
                if (used[std::size_t(ch)]) {
                    const TChannelData& data = FChannelData[std::size_t(ch)];
                    AddCommand(ch, TMidiCommand::CreateSetCurrentInstrument(ch, data.Instrument));
                    AddCommand(ch, TMidiCommand::CreateSetVolume(ch, data.Volume));
                }
        }
        int channel = 0;
        for (qsizetype i = 0; i < size && !FLimitReached; ++i) {
            TChannelData& data = FChannelData[std::size_t(channel)];
            const char16_t c = at(i);
            switch (c) {
            case u'@':
                channel = numberOr(i, 0, 15, 0);
                break;
            case u'A':
            case u'B':
            case u'C':
            case u'D':
            case u'E':
            case u'F':
            case u'G': {
                // Semitones above C for the letters A to G. A in octave 4 is 9 + 12 x 4 = note 57.
                static constexpr int semitones[] = { 9, 11, 0, 2, 4, 5, 7 };
                int s = semitones[c - u'A'];
                int length = data.Length;
                const char16_t next = at(i + 1);
                if (next == u'#' || next == u'+') {
                    // E and B are not raised, and C and F below are not lowered: the sign is
                    // consumed and the note stays as it is.
                    if (c != u'E' && c != u'B')
                        ++s;
                    ++i;
                } else if (next == u'-') {
                    if (c != u'C' && c != u'F')
                        --s;
                    ++i;
                } else
                    length = numberOr(i, 1, 32, data.Length);
                // A note goes in whole or not at all (no note left on at the limit).
                if (FQueuedInBracket + 3 > MMLMaxCommands) {
                    FLimitReached = true;
                    break;
                }
                // Octave 10 reaches past the highest MIDI note: notes stay within 0..127.
                const int note = std::clamp(s + 12 * data.Octave, 0, 127);
                // The velocity is fixed; loudness comes from the channel volume that 'V' sets.
                AddCommand(channel, TMidiCommand::CreateNoteOn(channel, note, 127));
                AddCommand(channel,
                    TMidiCommand::CreateSleep(channel, whole[std::size_t(channel)] / length));
                // After "S-" no note-off is queued, so the note is not ended before the next one
                // begins.
                if (data.Staccato)
                    AddCommand(channel, TMidiCommand::CreateNoteOff(channel, note, 127));
                break;
            }
            case u'P':
            case u'R':
                AddCommand(channel,
                    TMidiCommand::CreateSleep(
                        channel, whole[std::size_t(channel)] / numberOr(i, 1, 32, data.Length)));
                break;
            case u'O':
                // Without a number the command falls back to 4, not to the octave the caller
                // passed to Play. 'L', 'T', 'V' and 'I' have fixed fallbacks in the same way.
                data.Octave = numberOr(i, 0, 10, 4);
                break;
            case u'>':
                data.Octave = std::min(data.Octave + 1, 10);
                break;
            case u'<':
                data.Octave = std::max(data.Octave - 1, 0);
                break;
            case u'L':
                data.Length = numberOr(i, 1, 32, 4);
                break;
            case u'T':
                data.Tempo = numberOr(i, 10, 300, 60);
                // Only this channel's whole note changes, since each channel has its own tempo.
                // T60 gives 4000 ms.
                whole[std::size_t(channel)] = 240000 / data.Tempo;
                break;
            case u'V':
                data.Volume = numberOr(i, 0, 127, 127);
                AddCommand(channel, TMidiCommand::CreateSetVolume(channel, data.Volume));
                break;
            case u'I':
                data.Instrument = numberOr(i, 0, 127, 0);
                AddCommand(
                    channel, TMidiCommand::CreateSetCurrentInstrument(channel, data.Instrument));
                break;
            case u'S':
                if (at(i + 1) == u'+') {
                    data.Staccato = true;
                    ++i;
                } else if (at(i + 1) == u'-') {
                    data.Staccato = false;
                    ++i;
                } else
                    data.Staccato = true;
                break;
            case u'Q':
                AddCommand(channel, TMidiCommand::CreateAllNotesOff());
                break;
            case u'!': {
                // A drum hit goes to the percussion channel whichever channel is current, and
                // takes no time by itself; '^' inserts the pauses there. Without a number the last
                // key is struck again.
                TChannelData& drums = FChannelData[MidiPercussionChannel];
                drums.Instrument = numberOr(i, PercussionFirstKey,
                    PercussionFirstKey + PercussionCount - 1, drums.Instrument);
                AddCommand(MidiPercussionChannel,
                    TMidiCommand::CreateNoteOn(MidiPercussionChannel, drums.Instrument, 127));
                break;
            }
            case u'^': {
                const TChannelData& drums = FChannelData[MidiPercussionChannel];
                AddCommand(MidiPercussionChannel,
                    TMidiCommand::CreateSleep(MidiPercussionChannel,
                        whole[MidiPercussionChannel] / numberOr(i, 1, 32, drums.Length)));
                break;
            }
            case u'|':
                ++FChannelSyncs[std::size_t(channel)];
                AddCommand(channel, TMidiCommand::CreateSyncAll());
                break;
            default:
                break;
            }
        }
    } catch (...) {
        // Without this an exception would leave the bracket open and the player paused.
        AddFinish();
        throw;
    }
    AddFinish();
}

bool TMMLPlayer::IsPlaying() const
{
    // Counts queued commands, not the one a channel holds. The closing sync point queued behind
    // the last sleep keeps the answer true until that sleep ends.
    return FMidiPlayerThread->GetTotalCommandCount() > 0;
}

void TMMLPlayer::SkipAll()
{
    FMidiPlayerThread->SkipAll();
}

int TMMLPlayer::DeviceIndex() const
{
    return FMidiPlayerThread->DeviceIndex();
}

void TMMLPlayer::SetDeviceIndex(int index)
{
    FMidiPlayerThread->SetDeviceIndex(index);
}

// ---- devices --------------------------------------------------------------------------------

TMidiOutDevices::TMidiOutDevices()
{
    // The first name has index 0, the one index for which ProgramMidiDevices creates a device.
    append(_(BuiltInSynthName));
}

int TMidiOutDevices::IndexOfName(const QString& name) const
{
    const qsizetype index = indexOf(name);
    // An unknown name, such as that of a device no longer listed, selects the built-in
    // synthesizer.
    return index < 0 ? 0 : int(index);
}

TMidiDeviceFactory ProgramMidiDevices(const QString& soundFontFile)
{
    // The lambda keeps its own copy of the file name because it runs later, when the player opens
    // its device.
    return [soundFontFile](int index) -> std::unique_ptr<IMidiDevice> {
        if (index != 0)
            return nullptr;
        return CreateBuiltInSynthDevice(soundFontFile);
    };
}

TMMLPlayer& MMLPlayerInstance()
{
    std::unique_ptr<TMMLPlayer>& player = PlayerSingleton();
    if (!player) {
        // The settings are read here, in the GUI thread; the player's thread only opens.
        QString soundFont = QString::fromLatin1(DefaultSemioBoardSoundFont);
        int device = 0;
        try {
            TSettingsAdmin& admin = SettingsAdminInstance();
            if (!admin.GetSemioBoardSoundFont().isEmpty())
                soundFont = admin.GetSemioBoardSoundFont();
            device = TMidiOutDevices().IndexOfName(admin.GetSemioBoardMidiOutName());
        } catch (const Exception&) {
            // Without readable settings the built-in synthesizer plays with the default font.
        }
        player = std::make_unique<TMMLPlayer>(ProgramMidiDevices(soundFont));
        // The player has not been started yet, so this only stores the index and skips nothing.
        player->SetDeviceIndex(device);
    }
    return *player;
}

bool MMLPlayerInstanceExists()
{
    return PlayerSingleton() != nullptr;
}

void FreeMMLPlayerInstance()
{
    // The player goes first: its destructor joins the thread and closes the device before the
    // synthesizer is freed. A later MMLPlayerInstance builds a new player and reads the settings
    // again.
    PlayerSingleton().reset();
    FreeBuiltInSynth();
}
