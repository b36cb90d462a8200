#pragma once

// Music on the semio board: MML text (music macro language) turned into timed MIDI commands
// on up to 16 channels and played by a player thread.
//
// TMMLPlayer parses MML in the caller's thread and queues commands per channel;
// TMidiPlayerThread runs the queues in steps of 20 ms, each step on an absolute deadline of
// the steady clock (a late step never shifts the ones after it), and sends the commands
// through TMidiOut to a MIDI device. Device 0 is the built-in synthesizer (FluidSynth with the
// General MIDI sound font, rendered into an audio output). A device that cannot be opened, or
// a synthesizer without its sound font, is silence.
//
// MML text comes from shared sheets: only its first MMLTextMaxChars characters are read and
// one Play queues at most MMLMaxCommands commands.

#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <condition_variable>

inline constexpr int MidiChannelCount = 16;
inline constexpr int MidiPercussionChannel = 9;
inline constexpr int MidiStepMs = 20;
inline constexpr qsizetype MMLTextMaxChars = 64 * 1024;
inline constexpr int MMLMaxCommands = 100000;

// The 128 General MIDI programs; 96 to 119 are placeholders.
// clang-format off
#define ORDANIX_MIDI_INSTRUMENTS(X) \
    X(AcousticGrandPiano) X(BrightAcousticPiano) X(ElectricGrandPiano) X(HonkyTonkPiano)         \
    X(ElectricPiano1) X(ElectricPiano2) X(Harpsichord) X(Clavinet) X(Celesta) X(Glockenspiel)    \
    X(MusicBox) X(Vibraphone) X(Marimba) X(Xylophone) X(TubularBells) X(Dulcimer)                \
    X(DrawbarOrgan) X(PercussiveOrgan) X(RockOrgan) X(ChurchOrgan) X(ReedOrgan) X(Accordion)     \
    X(Harmonica) X(TangoAccordion) X(AcousticGuitarNylon) X(AcousticGuitarSteel)                 \
    X(ElectricGuitarJazz) X(ElectricGuitarClean) X(ElectricGuitarMuted) X(OverdrivenGuitar)      \
    X(DistortionGuitar) X(GuitarHarmonics) X(AcousticBass) X(ElectricBassFinger)                 \
    X(ElectricBassPick) X(FretlessBass) X(SlapBass1) X(SlapBass2) X(SynthBass1) X(SynthBass2)    \
    X(Violin) X(Viola) X(Cello) X(Contrabass) X(TremoloStrings) X(PizzicatoStrings)              \
    X(OrchestralHarp) X(Timpani) X(StringEnsemble1) X(StringEnsemble2) X(SynthStrings1)          \
    X(SynthStrings2) X(ChoirAahs) X(VoiceOohs) X(SynthVoice) X(OrchestraHit) X(Trumpet)          \
    X(Trombone) X(Tuba) X(MutedTrumpet) X(FrenchHorn) X(BrassSection) X(SynthBrass1)             \
    X(SynthBrass2) X(SopranoSax) X(AltoSax) X(TenorSax) X(BaritoneSax) X(Oboe) X(EnglishHorn)    \
    X(Bassoon) X(Clarinet) X(Piccolo) X(Flute) X(Recorder) X(PanFlute) X(BlownBottle)            \
    X(Shakuhachi) X(Whistle) X(Ocarina) X(Lead1Square) X(Lead2Sawtooth) X(Lead3Calliope)         \
    X(Lead4Chiff) X(Lead5Charang) X(Lead6Voice) X(Lead7Fifths) X(Lead8BassLead) X(Pad1NewAge)    \
    X(Pad2Warm) X(Pad3Polysynth) X(Pad4Choir) X(Pad5Bowed) X(Pad6Metallic) X(Pad7Halo)           \
    X(Pad8Sweep) X(Empty0) X(Empty1) X(Empty2) X(Empty3) X(Empty4) X(Empty5) X(Empty6)           \
    X(Empty7) X(Empty8) X(Empty9) X(Empty10) X(Empty11) X(Empty12) X(Empty13) X(Empty14)         \
    X(Empty15) X(Empty16) X(Empty17) X(Empty18) X(Empty19) X(Empty20) X(Empty21) X(Empty22)      \
    X(Empty23) X(GuitarFretNoise) X(BreathNoise) X(Seashore) X(BirdTweet) X(TelephoneRing)       \
    X(Helicopter) X(Applause) X(Gunshot)

// The 47 General MIDI percussion keys 35 to 81; the value is the key - 35.
#define ORDANIX_PERCUSSIONS(X) \
    X(AcousticBassDrum) X(BassDrum1) X(SideStick) X(AcousticSnare) X(HandClap)                   \
    X(ElectricSnare) X(LowFloorTom) X(ClosedHi_Hat) X(HighFloorTom) X(PedalHi_Hat) X(LowTom)     \
    X(OpenHi_Hat) X(Low_MidTom) X(Hi_MidTom) X(CrashCymbal1) X(HighTom) X(RideCymbal1)           \
    X(ChineseCymbal) X(RideBell) X(Tambourine) X(SplashCymbal) X(Cowbell) X(CrashCymbal2)        \
    X(Vibraslap) X(RideCymbal2) X(HiBongo) X(LowBongo) X(MuteHiConga) X(OpenHiConga)             \
    X(LowConga) X(HighTimbale) X(LowTimbale) X(HighAgogo) X(LowAgogo) X(Cabasa) X(Maracas)       \
    X(ShortWhistle) X(LongWhistle) X(ShortGuiro) X(LongGuiro) X(Claves) X(HiWoodBlock)           \
    X(LowWoodBlock) X(MuteCuica) X(OpenCuica) X(MuteTriangle) X(OpenTriangle)
// clang-format on

#define ORDANIX_ENUM_MIDI(name) midi##name,
enum TMIDIInstrument : std::uint8_t
{
    ORDANIX_MIDI_INSTRUMENTS(ORDANIX_ENUM_MIDI)
};
#undef ORDANIX_ENUM_MIDI
#define ORDANIX_ENUM_PERC(name) perc##name,
enum TPercussion : std::uint8_t
{
    ORDANIX_PERCUSSIONS(ORDANIX_ENUM_PERC)
};
#undef ORDANIX_ENUM_PERC
inline constexpr int MidiInstrumentCount = midiGunshot + 1;
inline constexpr int PercussionCount = percOpenTriangle + 1;
inline constexpr int PercussionFirstKey = 35;

// "Acoustic Grand Piano", "Pedal Hi-Hat": the enumeration name in words, translated.
[[nodiscard]] QString GetMidiInstrumentName(TMIDIInstrument instrument);
[[nodiscard]] QString GetPercussionName(TPercussion percussion);

// The defaults of an item's music.
struct TMMLDefaults
{
    int MML_Octave = 4;
    int MML_Length = 4;
    int MML_Volume = 127;
    int MML_Tempo = 60;
    TMIDIInstrument MML_Instrument = midiAcousticGrandPiano;
    bool MML_Staccato = true;
    TPercussion MML_Percussion = percBassDrum1;

    friend bool operator==(const TMMLDefaults&, const TMMLDefaults&) = default;
};

// Seven decimal numbers joined by chr(8): octave, length, volume, tempo, instrument, staccato
// (0 or 1), percussion.
[[nodiscard]] QString MMLDefaultsToString(const TMMLDefaults& defaults);
// From the built-in defaults: a text of fewer than 7 fields changes nothing; a field that is
// no number (or out of its range) keeps its default.
[[nodiscard]] TMMLDefaults StringToMMLDefaults(const QString& text);

enum TMidiCommandType : std::uint8_t
{
    mcSetCurrentInstrument,
    mcSetVolume,
    mcSetPitchBend,
    mcNoteOn,
    mcNoteOff,
    mcAllNotesOff,
    mcSleep,
    mcSyncAll
};

struct TMidiCommand
{
    TMidiCommandType FMidiCommandType = mcSleep;
    int FChannel = 0;
    std::uint32_t FParameter1 = 0;
    std::uint32_t FParameter2 = 0;

    [[nodiscard]] static TMidiCommand CreateSetCurrentInstrument(int channel, int program);
    [[nodiscard]] static TMidiCommand CreateSetVolume(int channel, int volume);
    [[nodiscard]] static TMidiCommand CreateSetPitchBend(int channel, int pitch);
    [[nodiscard]] static TMidiCommand CreateNoteOn(int channel, int note, int velocity);
    [[nodiscard]] static TMidiCommand CreateNoteOff(int channel, int note, int velocity);
    [[nodiscard]] static TMidiCommand CreateAllNotesOff();
    // Parameter 2 counts the 20 ms steps left: milliseconds div 20, at least 1.
    [[nodiscard]] static TMidiCommand CreateSleep(int channel, int milliseconds);
    [[nodiscard]] static TMidiCommand CreateSyncAll();

    // Lowers parameter 2 by one (not below 0) and returns it.
    std::uint32_t DecrementParameter2();

    friend bool operator==(const TMidiCommand&, const TMidiCommand&) = default;
};

// One channel's queue, first in first out, safe between the parser and the player thread.
class TMidiCommands
{
public:
    void Enqueue(const TMidiCommand& command);
    [[nodiscard]] std::optional<TMidiCommand> Dequeue();
    [[nodiscard]] int Count() const;
    void Clear();

private:
    mutable std::mutex FLock;
    std::deque<TMidiCommand> FQueue;
};

// A MIDI output device: takes short messages (status, data 1 << 8, data 2 << 16).
class IMidiDevice
{
public:
    virtual ~IMidiDevice() = default;
    virtual void ShortMessage(std::uint32_t message) = 0;
    // Silences every channel and resets it.
    virtual void Reset() = 0;
};

// Opens device index; nullptr when there is no such device or it cannot be opened.
using TMidiDeviceFactory = std::function<std::unique_ptr<IMidiDevice>(int index)>;

class TMidiOut
{
public:
    explicit TMidiOut(TMidiDeviceFactory factory);
    ~TMidiOut();
    TMidiOut(const TMidiOut&) = delete;
    TMidiOut& operator=(const TMidiOut&) = delete;

    // When closed: opens the device (a failure leaves it closed and every send does nothing).
    void Open(int deviceIndex);
    void Close();
    [[nodiscard]] bool IsDeviceOpen() const { return FDevice != nullptr; }

    void NoteOn(int channel, int note, int velocity);
    void NoteOff(int channel, int note, int velocity);
    void SetCurrentInstrument(int channel, int program);
    void SetVolume(int channel, int volume);
    void SetPitchBend(int channel, int pitch);
    // Resets the device: every channel silent.
    void AllNotesOff();
    // The message of a command (sleeps and sync points send nothing).
    void Play(const TMidiCommand& command);
    [[nodiscard]] int CurrentInstrument(int channel) const
    {
        return FCurrentInstrument.at(std::size_t(channel));
    }

private:
    void Send(std::uint32_t message);

    TMidiDeviceFactory FFactory;
    std::unique_ptr<IMidiDevice> FDevice;
    std::array<std::uint8_t, MidiChannelCount> FCurrentInstrument {};
};

class TMidiPlayerThread
{
public:
    explicit TMidiPlayerThread(TMidiDeviceFactory factory);
    // Ends the thread (terminate, then wait) and closes the device.
    ~TMidiPlayerThread();
    TMidiPlayerThread(const TMidiPlayerThread&) = delete;
    TMidiPlayerThread& operator=(const TMidiPlayerThread&) = delete;

    // Starts the thread: it opens the device and steps every 20 ms until it is ended.
    void Start();
    // For tests: opens the device and counts as started, but steps only when Step is called.
    void StartStepping();
    [[nodiscard]] bool Started() const { return FStarted; }
    // One 20 ms step of the loop (the thread calls it on every deadline).
    void Step();

    [[nodiscard]] TMidiCommands& GetMidiCommands(int channel);
    [[nodiscard]] bool GetChannelsUsed(int channel) const;
    void SetChannelsUsed(int channel);
    [[nodiscard]] int GetTotalCommandCount() const;
    // Never started: empties every queue; else the next step drops everything queued and
    // current, reopens the device (silence) and marks no channel used.
    void SkipAll();
    [[nodiscard]] bool Pause() const { return FPause; }
    void SetPause(bool pause) { FPause = pause; }
    [[nodiscard]] int DeviceIndex() const { return FDeviceIndex; }
    void SetDeviceIndex(int index);

private:
    void Execute();

    TMidiOut FMidiOut;
    std::array<TMidiCommands, MidiChannelCount> FMidiCommands;
    std::array<std::atomic<bool>, MidiChannelCount> FChannelsUsed {};
    std::array<std::optional<TMidiCommand>, MidiChannelCount> FCurrent;
    std::atomic<bool> FSkipAll { false };
    std::atomic<bool> FPause { false };
    std::atomic<bool> FTerminated { false };
    std::atomic<int> FDeviceIndex { 0 };
    bool FStarted = false;
    std::mutex FWaitLock;
    std::condition_variable FWake;
    std::thread FThread;
};

class TMMLPlayer
{
public:
    // factory: the devices by index; unset: the program's devices with the default sound font.
    explicit TMMLPlayer(TMidiDeviceFactory factory = {});
    ~TMMLPlayer();
    TMMLPlayer(const TMMLPlayer&) = delete;
    TMMLPlayer& operator=(const TMMLPlayer&) = delete;

    // Sets octave, length, volume, tempo and instrument of all 16 channels, staccato on and
    // the drum key of channel 9 to percussion + 35, then plays text with initialisation.
    void Play(const QString& text, TMIDIInstrument instrument, int volume, int tempo, int length,
        int octave, TPercussion percussion);
    void Play(const QString& text, bool initialize);

    void AddBegin();
    void AddCommand(int channel, const TMidiCommand& command);
    void AddFinish();

    // Commands wait in a queue (those the thread took already do not count).
    [[nodiscard]] bool IsPlaying() const;
    void SkipAll();
    [[nodiscard]] int DeviceIndex() const;
    void SetDeviceIndex(int index);

    [[nodiscard]] TMidiPlayerThread& PlayerThread() { return *FMidiPlayerThread; }

private:
    struct TChannelData
    {
        int Octave = 4;
        int Length = 4;
        int Volume = 127;
        int Tempo = 60;
        int Instrument = 0; // for channel 9: the drum key
        bool Staccato = true;
    };
    static void SetChannelDefaults(TChannelData& data);

    std::unique_ptr<TMidiPlayerThread> FMidiPlayerThread;
    bool FBeginStarted = false;
    int FQueuedInBracket = 0;
    bool FLimitReached = false;
    std::array<TChannelData, MidiChannelCount> FChannelData {};
    std::array<int, MidiChannelCount> FChannelSyncs {};
};

// The MIDI output devices by index: 0 is the built-in synthesizer.
class TMidiOutDevices : public QStringList
{
public:
    TMidiOutDevices();
    // The index of a stored device name; 0 (the built-in synthesizer) for a name not listed.
    [[nodiscard]] int IndexOfName(const QString& name) const;
};

// The program's devices: device 0 plays on the built-in synthesizer with that sound font.
[[nodiscard]] TMidiDeviceFactory ProgramMidiDevices(const QString& soundFontFile);

// The program's player, made on first use on the device and sound font the administrator
// chose.
[[nodiscard]] TMMLPlayer& MMLPlayerInstance();
// Whether the player was made (asking does not make it).
[[nodiscard]] bool MMLPlayerInstanceExists();
// Ends the player's thread and frees it (and the built-in synthesizer).
void FreeMMLPlayerInstance();
