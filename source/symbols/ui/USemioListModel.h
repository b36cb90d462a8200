#pragma once

// The model of the semio browser's list: one item per listed semio of the page shown, with its
// title, number and thumbnail, and the drag data of a selection.
//
// Thumbnails are made in the background: the first request for an item's picture starts a job
// and gives a placeholder; the finished thumbnail replaces it (dataChanged, ThumbnailMade). A
// new page, a new search or a new background colour drops the jobs still under way. Made
// thumbnails go into the process-wide cache; when it holds too many, one trimming is queued
// (SendCleanupSemios) which takes the oldest out.

#include "source/symbols/USemioDragDrop.h"
#include "source/symbols/USemioSearch.h"
#include "source/symbols/thumbnails/USemioThumbnails.h"

#include <QAbstractListModel>
#include <QImage>

#include <memory>
#include <vector>

class TKeyword;
class TSemioListModel;

// One listed semio.
class TSemioItem : public ISemioThumbnailHolder
{
public:
    TSemioItem(int catalogueIndex, std::int32_t nr)
        : CatalogueIndex(catalogueIndex)
        , Nr(nr)
    { }
    // Out of the cache first.
    ~TSemioItem() override;
    TSemioItem(const TSemioItem&) = delete;
    TSemioItem& operator=(const TSemioItem&) = delete;

    void ThumbnailTakenOut() override;

    const int CatalogueIndex;
    const std::int32_t Nr;
    // The thumbnail is made and the item is in the cache.
    bool FExtracted = false;
    // A job for the thumbnail is under way.
    bool FRequested = false;
    // The picture could not be read: not tried again for this item.
    bool FFailed = false;
    QImage FThumb;
};

class TSemioListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    // Extra roles: the item's favourite star index (0 the star with a plus, 1 the plain star;
    // -1 for items without a number) and whether its thumbnail is made.
    enum TRoles
    {
        FavouriteImageIndexRole = Qt::UserRole + 1,
        ThumbnailMadeRole,
    };

    explicit TSemioListModel(QObject* parent = nullptr);
    ~TSemioListModel() override;

    void SetPage(const ISemioSearchSource* source, std::vector<int> indexes, int semioSize);
    [[nodiscard]] int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override;
    [[nodiscard]] QStringList mimeTypes() const override;
    [[nodiscard]] QMimeData* mimeData(const QModelIndexList& indexes) const override;
    [[nodiscard]] Qt::DropActions supportedDragActions() const override
    {
        return Qt::CopyAction | Qt::LinkAction;
    }
    [[nodiscard]] std::int32_t NrAt(int row) const;
    // The picture file of the item in a row; empty when there is none.
    [[nodiscard]] QString ImageFileNameAt(int row) const;
    [[nodiscard]] const TSemioItem* Item(int row) const;
    [[nodiscard]] int SemioSize() const { return FSemioSize; }
    // The token the list puts in the header of its drags.
    TSemioSenderHandle SenderToken = NewSemioSenderToken();

    // ---- thumbnails ----
    // The background of the thumbnails; a new colour makes them all again.
    [[nodiscard]] TSemioItemColorize BackGroundColor() const { return FBackGroundColor; }
    void SetBackGroundColor(TSemioItemColorize value);
    // Takes every made thumbnail out of the cache and drops the jobs under way.
    void ClearThumbnails();
    // Queues one trimming of the cache (a trimming already queued is not repeated).
    void SendCleanupSemios();
    // Trims the cache to its newest TSemioThumbnailCache::TrimKeep.
    void WMCleanupSemios();
    [[nodiscard]] bool CleanupQueued() const { return FCleanupQueued; }
    // Thumbnails requested and not yet arrived.
    [[nodiscard]] int PendingThumbnails() const { return FLoader->Pending(); }
    // GUI thread: waits (serving the queued calls) until every requested thumbnail arrived.
    bool WaitForThumbnails(int timeoutMs) { return FLoader->WaitForIdle(timeoutMs); }
    // Whether a semio's picture is drawn black (the UN OCHA set by default).
    std::function<bool(std::int32_t)> IsBlackSemio = IsUnOchaSymbol;

    // ---- favourites ----
    // Favourite stars are drawn and can be clicked.
    [[nodiscard]] bool EditFavourites() const { return FEditFavourites; }
    void SetEditFavourites(bool value);
    // The favourites category (the program's favourites keyword unless one was given).
    [[nodiscard]] TKeyword& Favourites() const;
    void SetFavourites(TKeyword* keyword) { FFavourites = keyword; }
    // 1 when the item's number is a favourite, 0 when not, -1 for an item without a number.
    [[nodiscard]] int FavouriteImageIndex(int row) const;
    // Adds the number to the favourites or takes it out, and marks the favourites changed.
    void SwapFavourites(int row);

Q_SIGNALS:
    // A thumbnail arrived for the row of the page shown.
    void ThumbnailMade(int row);

private:
    void RequestThumbnail(int row) const;
    void ThumbnailArrived(std::int64_t key, const QImage& thumbnail);
    [[nodiscard]] const QImage& Placeholder() const;

    const ISemioSearchSource* FSource = nullptr;
    std::vector<std::unique_ptr<TSemioItem>> FItems;
    int FSemioSize = 96;
    TSemioItemColorize FBackGroundColor = pcNone;
    bool FEditFavourites = false;
    bool FCleanupQueued = false;
    TKeyword* FFavourites = nullptr;
    mutable QImage FPlaceholder;
    std::unique_ptr<TSemioThumbnailLoader> FLoader;
};
