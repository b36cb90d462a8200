/*
 * Connects board code to dialogs and settings in other libraries through function objects, so
 * those need not call the board directly. InstallBoardServices fills the service tables and ends
 * with the settings hooks, which can also be installed alone earlier. UninstallBoardServices
 * empties the same entries one by one, so an entry added to the installation needs its counterpart
 * there.
 */
#include "source/board/ui/UBoardServices.h"

#include "source/board/USemioSounds.h"
#include "source/board/UUtilsMidi.h"
#include "source/board/UUtilsSpeech.h"
#include "source/board/ui/UfrmSemioSheetActions.h"
#include "source/db/USettingsUser.h"
#include "source/editforms/ui/UItemDialogControls.h"
#include "source/sheets/ui/UfrmSemioSheet.h"
#include "source/sheets/ui/settings/USettingsDialogServices.h"

namespace {

bool EditActions(QWidget* owner, QString& extraInfoEx)
{
    return TfrmSemioSheetActions::Execute(owner, extraInfoEx);
}

// Copies the catalogue into plain entries for the settings dialogs. The last value is the user
// sound slot that refers to this very object, compared by address, or -1 if none does; a sound in
// slot 2 gets 2.
std::vector<TSettingsSound> CatalogueSounds()
{
    const TSemioSounds& sounds = SemioSoundsInstance();
    std::vector<TSettingsSound> list;
    list.reserve(std::size_t(sounds.Count()));
    for (int i = 0; i < sounds.Count(); ++i) {
        const TSemioSound& sound = sounds.Item(i);
        int user = -1;
        for (int u = 0; u < SemioBoardUserSoundsCount; ++u)
            if (sounds.UserSound(TSemioBoardUserSounds(u)) == &sound)
                user = u;
        list.push_back({ sound.ID(), sound.Name(), sound.FileName(), user });
    }
    return list;
}

TGuoidString DefaultSoundID(int event)
{
    return DefaultSemioSoundIDOf(TSemioBoardSounds(event));
}

} // namespace

void InstallBoardServices()
{
    TSettingsDialogServices& dialogs = SettingsDialogServices();
    dialogs.Sounds = CatalogueSounds;
    dialogs.DefaultSoundID = DefaultSoundID;
    // A temporary sound carries the file name, so the file need not be in the catalogue.
    dialogs.PlaySound = [](const QString& fileName) {
        (void)TSemioSound(EmptyGuoid, QString(), fileName).PlaySound();
    };
    dialogs.MidiOutDevices = [] { return QStringList(TMidiOutDevices()); };
    dialogs.PlayMidiTest = [](int device) {
        TMMLPlayer& player = MMLPlayerInstance();
        player.SetDeviceIndex(device);
        player.Play(QString::fromLatin1(MidiTestTune), midiAcousticGrandPiano, 127, 120, 4, 4,
            percBassDrum1);
    };
    dialogs.Voices = [] { return SpeechInstance().Voices(); };
    // The voice is queued before the text, so the speech thread has switched by the time it
    // synthesises. The chosen voice stays in use afterwards.
    dialogs.Speak = [](const QString& voice, const QString& text) {
        TSpeech& speech = SpeechInstance();
        speech.SetVoiceName(voice);
        speech.Speak(text);
    };

    // The current services are copied, changed and set again, which keeps the entries other code
    // has put there.
    TItemDialogServices items = ItemDialogServices();
    items.EditActions = EditActions;
    SetItemDialogServices(std::move(items));
    SemioSheetEditorServices().EditActions = EditActions;
    InstallBoardSettingsHooks();
}

void InstallBoardSettingsHooks()
{
    TSettingsUserHooks hooks = SettingsUserHooks();
    hooks.DefaultSemioSoundID = DefaultSoundID;
    SetSettingsUserHooks(std::move(hooks));
}

void UninstallBoardServices()
{
    TSettingsDialogServices& dialogs = SettingsDialogServices();
    dialogs.Sounds = {};
    dialogs.DefaultSoundID = {};
    dialogs.PlaySound = {};
    dialogs.MidiOutDevices = {};
    dialogs.PlayMidiTest = {};
    dialogs.Voices = {};
    dialogs.Speak = {};
    TItemDialogServices items = ItemDialogServices();
    items.EditActions = {};
    SetItemDialogServices(std::move(items));
    SemioSheetEditorServices().EditActions = {};
    TSettingsUserHooks hooks = SettingsUserHooks();
    hooks.DefaultSemioSoundID = {};
    SetSettingsUserHooks(std::move(hooks));
}
