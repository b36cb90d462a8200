#pragma once

// What the item pictures take from the rest of the program: the logged-in user's good and
// wrong marks, and composed semios drawn from the part-image sets beside the program.
//
// Composed-semio sets are loaded on first use, one per set name, and kept; a name that is not
// a plain file name of the set folder, or a set that cannot be read, gives no set (the item
// then stays plain). Item pictures are also made on worker threads: the sets are used under
// one lock, and the marks are read on the GUI thread through the synchronised-call queue.
//
// The composed-semio dialog edits a composed semio of its own (EditSemio) on the part images
// of a set; the part images never change once loaded, so it reads them without the lock,
// while adding and removing its semio take the lock.

#include "platform/graphics/Bitmap32.h"

#include <QString>

#include <map>
#include <memory>
#include <mutex>

class TCorvaleSemio;
class TCorvaleSemioHandle;
class TCorvaleSemioImages;
class TCorvaleSemios;

// The set a composed-semio item gets when it names none that can be had.
inline const QString DefaultCorvaleSemioSet = QStringLiteral("CorvaleSemio_human.v1.zip");

class TCorvaleSemioSets : public std::enable_shared_from_this<TCorvaleSemioSets>
{
public:
    // folder: where the sets lie (an archive "name.zip" or a folder "name" each).
    explicit TCorvaleSemioSets(QString folder);
    ~TCorvaleSemioSets();
    TCorvaleSemioSets(const TCorvaleSemioSets&) = delete;
    TCorvaleSemioSets& operator=(const TCorvaleSemioSets&) = delete;

    // Draws the composition of the set onto the bitmap: the set's default choices with the
    // composition applied over them, so that no picture depends on the one drawn before.
    // False (bitmap untouched) when there is no such set.
    bool Draw(const QString& setName, const QString& composition, TBitmap32& bitmap);
    // Whether the set can be used (loading it when needed).
    [[nodiscard]] bool HasSet(const QString& setName);

    // A composed semio of the caller's own on the part images of the set, or of the default
    // set when that set cannot be had; nullptr when neither can. The sets must be held by a
    // shared_ptr; the handle keeps them alive.
    [[nodiscard]] std::unique_ptr<TCorvaleSemioHandle> EditSemio(const QString& setName);

    // Only the sets make handles.
    class TPassKey
    {
        friend class TCorvaleSemioSets;
        TPassKey() = default;
    };
    // A loaded set: its part images and its composed semios (the renderer's first).
    struct TSet
    {
        std::unique_ptr<TCorvaleSemioImages> Images;
        std::unique_ptr<TCorvaleSemios> Semios;
    };

private:
    friend class TCorvaleSemioHandle;

    // Under FLock: the loaded set, or nullptr (also remembered) when it cannot be had.
    TSet* Find(const QString& setName);
    void Release(TSet& set, TCorvaleSemio& semio);

    QString FFolder;
    std::mutex FLock;
    std::map<QString, std::unique_ptr<TSet>> FSets;
};

// One composed semio of an editor's own; it leaves its set when the handle goes.
class TCorvaleSemioHandle
{
public:
    TCorvaleSemioHandle(TCorvaleSemioSets::TPassKey, std::shared_ptr<TCorvaleSemioSets> sets,
        TCorvaleSemioSets::TSet& set, TCorvaleSemio& semio, QString setName);
    ~TCorvaleSemioHandle();
    TCorvaleSemioHandle(const TCorvaleSemioHandle&) = delete;
    TCorvaleSemioHandle& operator=(const TCorvaleSemioHandle&) = delete;

    [[nodiscard]] TCorvaleSemio& Semio() const { return *FSemio; }
    [[nodiscard]] TCorvaleSemioImages& Images() const;
    // The set the semio belongs to (the default set when the one asked for was not there).
    [[nodiscard]] const QString& SetName() const { return FSetName; }

private:
    std::shared_ptr<TCorvaleSemioSets> FSets;
    TCorvaleSemioSets::TSet& FSet;
    TCorvaleSemio* FSemio;
    QString FSetName;
};

// Fills the marks and composed-semio members of SemioRenderServices(): the marks of
// SettingsUserInstance() (none while no user is logged in), the sets of the program's
// "Corvale Semios" folder. Other members stay as they are.
void InstallSemioRenderServices();
