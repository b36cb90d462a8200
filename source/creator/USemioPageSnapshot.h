#pragma once

// The undo step of a page open in the creator, kept small: the page's text form holds its
// drawing with a reference line in place of each picture block (ExpandPictureReferences gives
// the store format back), and the step keeps the blocks themselves shared with the window's
// cache of compressed pictures (no copy, no compression of an unchanged picture). The full
// text is made only when asked for.

#include "source/foundation/USnapshot.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class TPictureBlockCache;
class TSemioPage;

class TCompactPageSnapshot : public TSnapshot
{
public:
    // The page's editor writes itself into the page through the cache; the page's stored
    // drawing is left as it was.
    TCompactPageSnapshot(TSemioPage& page, TPictureBlockCache& cache);

    // The page's text form with the pictures written out.
    [[nodiscard]] QString GetAsString() const override;
    void SetAsString(const QString& text) override;
    // The same drawing: equal compact texts and equal blocks.
    [[nodiscard]] bool Equals(const TSnapshot& other) const override;
    // The compact text and the blocks compressed for this step: a block the step shares with
    // the steps before it (an unchanged picture) counts once, in the step that made it.
    [[nodiscard]] qsizetype ByteSize() const override;
    // The page takes the kept state; its editor shows it again, with the pictures the cache
    // (when given) keeps for the step's blocks instead of decoding them.
    void RestoreSnapshot(TSemioPage& page, TPictureBlockCache* cache = nullptr) const;

private:
    QString FCompact;
    std::vector<QByteArray> FBlocks;
    qsizetype FNewBlockBytes = 0;
};
