#pragma once

// What the item pictures take from the rest of the program: the logged-in user's good and
// wrong marks, and composed semios drawn from the part-image sets beside the program.
//
// Composed-semio sets are loaded on first use, one per set name, and kept; a name that is not
// a plain file name of the set folder, or a set that cannot be read, gives no set (the item
// then stays plain). Item pictures are also made on worker threads: the sets are used under
// one lock, and the marks are read on the GUI thread through the synchronised-call queue.

#include "platform/graphics/Bitmap32.h"

#include <QString>

#include <map>
#include <memory>
#include <mutex>

class TCorvaleSemioImages;
class TCorvaleSemios;

class TCorvaleSemioSets
{
public:
    // folder: where the sets lie (an archive "name.zip" or a folder "name" each).
    explicit TCorvaleSemioSets(QString folder);
    ~TCorvaleSemioSets();
    TCorvaleSemioSets(const TCorvaleSemioSets&) = delete;
    TCorvaleSemioSets& operator=(const TCorvaleSemioSets&) = delete;

    // Draws the composition of the set onto the bitmap with the set's first composed semio;
    // false (bitmap untouched) when there is no such set.
    bool Draw(const QString& setName, const QString& composition, TBitmap32& bitmap);
    // Whether the set can be used (loading it when needed).
    [[nodiscard]] bool HasSet(const QString& setName);

private:
    struct TSet
    {
        std::unique_ptr<TCorvaleSemioImages> Images;
        std::unique_ptr<TCorvaleSemios> Semios;
    };

    // Under FLock: the loaded set, or nullptr (also remembered) when it cannot be had.
    TSet* Find(const QString& setName);

    QString FFolder;
    std::mutex FLock;
    std::map<QString, std::unique_ptr<TSet>> FSets;
};

// Fills the marks and composed-semio members of SemioRenderServices(): the marks of
// SettingsUserInstance() (none while no user is logged in), the sets of the program's
// "Corvale Semios" folder. Other members stay as they are.
void InstallSemioRenderServices();
