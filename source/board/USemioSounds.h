#pragma once

// The sound catalogue of the semio board: "No Sound", the 118 built-in sounds in seven
// categories (wave files in the program's folder "wav", one sub-folder per category) and the
// five user sounds whose files the administrator chooses. Every entry has a fixed identifier
// that sheets and items store; "No Sound" has the empty identifier. The catalogue also knows
// each board event's default sound.
//
// Stored file names may use '\' between folders; a name that is an absolute path (a drive
// letter or a leading separator) is played from there, any other from the sounds folder.
// A sound plays only as a readable wave file of at most WavFileMaxBytes; anything else plays
// nothing and reports nothing.

#include "source/foundation/UDBObject.h"
#include "source/foundation/UGuoid.h"
#include "source/sheets/USemioSheet.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <vector>

enum TSemioBoardUserSounds
{
    usSound1,
    usSound2,
    usSound3,
    usSound4,
    usSound5
};
inline constexpr int SemioBoardUserSoundsCount = usSound5 + 1;
inline constexpr int BuiltInSemioSoundCount = 118;

// The settings key of a board event: "PBS_ClockTime" ... "PBS_PlayPause".
[[nodiscard]] QString GetSemioBoardSoundName(TSemioBoardSounds event);

class TSemioSound : public TDBObject
{
public:
    TSemioSound(const TGuoidString& id, const QString& name, const QString& fileName);
    ~TSemioSound() override;

    [[nodiscard]] QString GetTableName() const override;

    [[nodiscard]] const QString& Name() const { return FName; }
    void SetName(const QString& name) { FName = name; }
    [[nodiscard]] const QString& FileName() const { return FFileName; }
    void SetFileName(const QString& fileName) { FFileName = fileName; }

    // The file to play: the file name itself when it is an absolute path, else the file under
    // soundsDir ('\' read as '/'); empty for an empty file name.
    [[nodiscard]] QString FullFileName(const QString& soundsDir) const;

    // Stops any sound of the catalogue still playing, then plays this one without waiting.
    // done runs in the GUI thread when it has played, was cut off, or at once (queued) when
    // nothing could be played. True when something plays.
    bool PlaySound(std::function<void()> done = {}) const;

protected:
    void AssignTo(TPersistent& dest) const override;

private:
    QString FName;
    QString FFileName;
};

class TSemioSounds
{
public:
    TSemioSounds();
    ~TSemioSounds();
    TSemioSounds(const TSemioSounds&) = delete;
    TSemioSounds& operator=(const TSemioSounds&) = delete;

    // Fills the catalogue in its order and sets the events' defaults. userSoundFile gives the
    // administrator's file of a user sound (0..4); unset: none.
    void FillList(const std::function<QString(int)>& userSoundFile = {});
    void SetDefaults();

    // An entry with the sound's identifier exists: only its name changes and its index is
    // returned (sound is not taken). Otherwise sound is appended.
    int Add(std::unique_ptr<TSemioSound> sound);
    // The same from a GUID in registry form; a text that is no GUID adds nothing (-1).
    int Add(const QString& guid, const QString& name, const QString& fileName);

    [[nodiscard]] int Count() const { return int(FItems.size()); }
    [[nodiscard]] TSemioSound& Item(int index) const { return *FItems.at(std::size_t(index)); }
    [[nodiscard]] TSemioSound* GetByID(const TGuoidString& id) const;
    [[nodiscard]] TSemioSound* GetByID(const TGuoidString& id, int& index) const;
    [[nodiscard]] TSemioSound* GetByGUIDString(const QString& guid) const;

    [[nodiscard]] TGuoidString GetDefaultSemioSoundID(TSemioBoardSounds event) const;
    void SetDefaultSemioSoundID(TSemioBoardSounds event, const TGuoidString& id);
    [[nodiscard]] TSemioSound* UserSound(TSemioBoardUserSounds sound) const;
    // Takes the user sounds' files again (the administrator may have changed them).
    void RefreshUserSoundFiles(const std::function<QString(int)>& userSoundFile);

private:
    std::vector<std::unique_ptr<TSemioSound>> FItems;
    std::array<TGuoidString, SemioBoardSoundsCount> FDefaultSemioSoundID {};
    std::array<TSemioSound*, SemioBoardUserSoundsCount> FUserSound {};
};

// The default sound of a board event, without filling a catalogue.
[[nodiscard]] TGuoidString DefaultSemioSoundIDOf(TSemioBoardSounds event);

// The administrator's file of a user sound (0..4); empty when the settings cannot be read.
[[nodiscard]] QString AdministratorUserSoundFile(int index);

// The catalogue of the program, filled on first use (user sounds from the administrator
// settings when they can be read).
[[nodiscard]] TSemioSounds& SemioSoundsInstance();

// The folder the built-in sounds are read from; unset: the program's "wav" folder.
void SetSemioSoundsDir(const QString& folder);
[[nodiscard]] QString SemioSoundsDir();
