#include "source/creator/USemioPageSnapshot.h"

#include "source/creator/UPictureBlockCache.h"
#include "source/creator/USemioPage.h"

#include <QScopeGuard>
#include <QStringList>

#include <utility>

using namespace Qt::StringLiterals;

TCompactPageSnapshot::TCompactPageSnapshot(TSemioPage& page, TPictureBlockCache& cache)
{
    page.CheckFullLoad();
    // As the page holds it: a drawing an undo step gave back is not written out for this.
    TSemioPage::THeldDrawing stored = page.HeldDrawing();
    const qsizetype writtenBefore = cache.WrittenBytes();
    {
        const TUsePictureBlockCache use(cache);
        cache.SetReferences(&FBlocks);
        const auto done = qScopeGuard([&cache] { cache.SetReferences(nullptr); });
        page.FlushEditor(false);
    }
    // A drawing without pictures is held as the store reads it: the undo step's own form
    // (kept lines marked apart from references) goes only with blocks.
    if (FBlocks.empty())
        page.SetPageMem(ExpandPictureReferences(page.PageMem(), FBlocks));
    const TEditorFlushed flushed(page);
    QStringList lines;
    page.SaveToStrings(lines, false);
    FCompact = lines.join(u"\r\n"_s);
    FNewBlockBytes = cache.WrittenBytes() - writtenBefore;
    page.SetHeldDrawing(std::move(stored));
}

QString TCompactPageSnapshot::GetAsString() const
{
    TSemioPage page;
    page.LoadFromStrings(FCompact.split(u"\r\n"_s), false);
    if (!FBlocks.empty())
        page.SetPageMem(ExpandPictureReferences(page.PageMem(), FBlocks));
    QStringList lines;
    page.SaveToStrings(lines, false);
    return lines.join(u"\r\n"_s);
}

void TCompactPageSnapshot::SetAsString(const QString& text)
{
    FCompact = text;
    FBlocks.clear();
    FNewBlockBytes = 0;
}

bool TCompactPageSnapshot::Equals(const TSnapshot& other) const
{
    const auto* compact = dynamic_cast<const TCompactPageSnapshot*>(&other);
    if (!compact)
        return TSnapshot::Equals(other);
    return FCompact == compact->FCompact && FBlocks == compact->FBlocks;
}

qsizetype TCompactPageSnapshot::ByteSize() const
{
    // Blocks taken from the cache are shared with the steps before: only the blocks compressed
    // for this step are its own.
    return FCompact.size() * qsizetype(sizeof(QChar)) + FNewBlockBytes;
}

void TCompactPageSnapshot::RestoreSnapshot(TSemioPage& page, TPictureBlockCache* cache) const
{
    page.LoadFromStrings(FCompact.split(u"\r\n"_s), false);
    const QByteArray compact = page.PageMem();
    // The page holds the pictures' blocks beside the drawing and writes them in when the
    // drawing is first read: readers never see reference lines, and an undo copies no block.
    const auto keep = qScopeGuard([&] { page.SetHeldDrawing({ compact, FBlocks }); });
    if (ISemioPageEditor* editor = page.Editor()) {
        if (FBlocks.empty()) {
            editor->LoadFromPage(page);
            return;
        }
        // The editor reads the drawing with its reference lines: each picture whose block did
        // not change is taken as the cache keeps it, not decoded again.
        const TReadPictureReferences references(FBlocks, cache);
        editor->LoadFromPage(page);
    }
}
