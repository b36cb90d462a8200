/*
 * Holds the rows of one page of search results and serves them to a Qt view, making the pictures
 * on demand. SetPage fills the rows; a view that asks data() for a decoration starts a job through
 * RequestThumbnail, and the loader hands the picture to ThumbnailArrived, which stores it, enters
 * the item in the shared cache and signals the view. Three flags on each item record how far its
 * picture has come and decide whether a job may start. Jobs are keyed by row number, so they are
 * cancelled before the rows change.
 */
#include "source/symbols/ui/USemioListModel.h"

#include "source/symbols/UKeywords.h"

#include <QFont>
#include <QMimeData>
#include <QPainter>

// ---- items ----------------------------------------------------------------------------------

TSemioItem::~TSemioItem()
{
    // The cache is given plain pointers to items, so an item has to leave it before its memory
    // goes.
    SemioThumbnailCache().Remove(this);
}

// Sends no signal: with both flags down, the next decoration request starts a new job. FFailed
// stays as it is.
void TSemioItem::ThumbnailTakenOut()
{
    // Made again when next shown.
    FExtracted = false;
    FRequested = false;
    FThumb = QImage();
}

// ---- model ----------------------------------------------------------------------------------

TSemioListModel::TSemioListModel(QObject* parent)
    : QAbstractListModel(parent)
    , FLoader(std::make_unique<TSemioThumbnailLoader>(
          [this](std::int64_t key, const QImage& thumbnail) { ThumbnailArrived(key, thumbnail); }))
{ }

TSemioListModel::~TSemioListModel()
{
    // The workers stop before the items they were made for go.
    FLoader.reset();
    FItems.clear();
}

// The source is kept as a plain pointer and read again later for titles and file names, so it must
// stay valid until the next call. A null source leaves the page empty, whatever the indexes are.
void TSemioListModel::SetPage(
    const ISemioSearchSource* source, std::vector<int> indexes, int semioSize)
{
    beginResetModel();
    // A late picture for the old row 3 could otherwise land on the new row 3 once that row has
    // asked for its own.
    FLoader->CancelAll();
    FItems.clear();
    FSource = source;
    FSemioSize = semioSize;
    if (FSource) {
        FItems.reserve(indexes.size());
        for (const int index : indexes)
            FItems.push_back(std::make_unique<TSemioItem>(index, FSource->Listing(index).Nr));
    }
    endResetModel();
}

int TSemioListModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(FItems.size());
}

const TSemioItem* TSemioListModel::Item(int row) const
{
    return (row >= 0 && row < int(FItems.size())) ? FItems[size_t(row)].get() : nullptr;
}

std::int32_t TSemioListModel::NrAt(int row) const
{
    const TSemioItem* item = Item(row);
    return item ? item->Nr : -1;
}

QVariant TSemioListModel::data(const QModelIndex& index, int role) const
{
    const TSemioItem* item = index.isValid() ? Item(index.row()) : nullptr;
    if (!FSource || !item)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return FSource->Listing(item->CatalogueIndex).Title;
    case Qt::UserRole:
        return item->Nr;
    case Qt::FontRole:
        if (FSource->Listing(item->CatalogueIndex).HidePic) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    case Qt::DecorationRole:
        if (item->FExtracted)
            return item->FThumb;
        // Views ask again at each repaint; the flags checked in RequestThumbnail keep that from
        // starting a second job. An item whose picture failed goes on showing the placeholder.
        RequestThumbnail(index.row());
        return Placeholder();
    case ThumbnailMadeRole:
        return item->FExtracted;
    case FavouriteImageIndexRole:
        return FavouriteImageIndex(index.row());
    default:
        return {};
    }
}

Qt::ItemFlags TSemioListModel::flags(const QModelIndex& index) const
{
    return QAbstractListModel::flags(index) | Qt::ItemIsDragEnabled;
}

QStringList TSemioListModel::mimeTypes() const
{
    return { QString::fromLatin1(SemioMimeType) };
}

QMimeData* TSemioListModel::mimeData(const QModelIndexList& indexes) const
{
    TSemioDataFormat format;
    format.SenderName = QString::fromLatin1(SemioSenderList);
    format.SenderHandle = SenderToken;
    for (const QModelIndex& index : indexes) {
        const TSemioItem* item = index.isValid() ? Item(index.row()) : nullptr;
        // Rows that can't be resolved are left out, so the result may carry the sender's header
        // and no semios, but it is never null.
        if (!item || !FSource)
            continue;
        const TSemioSearchEntry entry = FSource->Listing(item->CatalogueIndex);
        QString line;
        EncodeSemioDragItem(entry.Nr, entry.Title, QString(), QString(), line);
        format.Semios.append(line);
    }
    auto* data = new QMimeData;
    format.AssignTo(*data);
    return data;
}

// ---- thumbnails -----------------------------------------------------------------------------

const QImage& TSemioListModel::Placeholder() const
{
    // Made again when SetPage has changed the size; a null image has width 0, so the first call
    // makes it too.
    if (FPlaceholder.width() != FSemioSize)
        FPlaceholder = SemioThumbnailPlaceholder(FSemioSize);
    return FPlaceholder;
}

QString TSemioListModel::ImageFileNameAt(int row) const
{
    if (row < 0 || row >= int(FItems.size()) || !FSource)
        return {};
    return FSource->ImageFileName(FItems[size_t(row)]->CatalogueIndex);
}

// Const because data() is, though it changes the item's flags through the pointer. The row is not
// checked here; data() has already found an item for it.
void TSemioListModel::RequestThumbnail(int row) const
{
    TSemioItem* item = FItems[size_t(row)].get();
    if (item->FRequested || item->FExtracted || item->FFailed || !FSource)
        return;
    const QString fileName = FSource->ImageFileName(item->CatalogueIndex);
    if (fileName.isEmpty()) {
        item->FFailed = true;
        return;
    }
    // Raised before the job is handed over, because ThumbnailArrived drops a picture for an item
    // without this flag.
    item->FRequested = true;
    // IsBlackSemio may be an empty function, and numbers below 0 are not put to it.
    const bool black = IsBlackSemio && item->Nr >= 0 && IsBlackSemio(item->Nr);
    FLoader->Request(
        row, MakeSemioThumbnailJob(item->Nr, fileName, FSemioSize, FBackGroundColor, black));
}

void TSemioListModel::ThumbnailArrived(std::int64_t key, const QImage& thumbnail)
{
    const int row = int(key);
    TSemioItem* item = (row >= 0 && row < int(FItems.size())) ? FItems[size_t(row)].get() : nullptr;
    // The row may be gone, or its request withdrawn by ClearThumbnails; such a picture is dropped.
    if (!item || !item->FRequested)
        return;
    item->FRequested = false;
    // A null image means failure. The flag blocks further tries until ClearThumbnails lowers it or
    // a new page brings new items.
    if (thumbnail.isNull()) {
        item->FFailed = true;
        return;
    }
    // Picture and flag are set before the signals, since a view may call data() from within
    // dataChanged.
    item->FThumb = thumbnail;
    item->FExtracted = true;
    TSemioThumbnailCache& cache = SemioThumbnailCache();
    cache.Add(item);
    const QModelIndex changed = index(row);
    Q_EMIT dataChanged(changed, changed, { Qt::DecorationRole, ThumbnailMadeRole });
    Q_EMIT ThumbnailMade(row);
    if (cache.NeedsTrim())
        SendCleanupSemios();
}

void TSemioListModel::SetBackGroundColor(TSemioItemColorize value)
{
    if (value == FBackGroundColor)
        return;
    FBackGroundColor = value;
    ClearThumbnails();
}

void TSemioListModel::ClearThumbnails()
{
    FLoader->CancelAll();
    // The loop below leaves FExtracted alone; it falls in ThumbnailTakenOut. The cache is shared
    // by the process, so this is not limited to the items of this model.
    SemioThumbnailCache().Clear();
    for (const auto& item : FItems) {
        item->FRequested = false;
        item->FFailed = false;
    }
    // With no rows, the last index would be row -1, which is invalid.
    if (!FItems.empty())
        Q_EMIT dataChanged(
            index(0), index(int(FItems.size()) - 1), { Qt::DecorationRole, ThumbnailMadeRole });
}

void TSemioListModel::SendCleanupSemios()
{
    if (FCleanupQueued)
        return;
    FCleanupQueued = true;
    // Queued, so the trimming runs from the event loop and not inside ThumbnailArrived. Qt drops
    // the call if the model is destroyed first.
    QMetaObject::invokeMethod(this, &TSemioListModel::WMCleanupSemios, Qt::QueuedConnection);
}

void TSemioListModel::WMCleanupSemios()
{
    // Lowered before trimming, so that a request made from then on queues a new call.
    FCleanupQueued = false;
    SemioThumbnailCache().Trim(TSemioThumbnailCache::TrimKeep);
}

// ---- favourites -----------------------------------------------------------------------------

void TSemioListModel::SetEditFavourites(bool value)
{
    if (value == FEditFavourites)
        return;
    FEditFavourites = value;
    if (!FItems.empty())
        Q_EMIT dataChanged(index(0), index(int(FItems.size()) - 1), { FavouriteImageIndexRole });
}

TKeyword& TSemioListModel::Favourites() const
{
    // Looked up at each call, so a keyword given through SetFavourites counts at once; null goes
    // back to the program's own.
    return FFavourites ? *FFavourites : FavouritesKeyword();
}

int TSemioListModel::FavouriteImageIndex(int row) const
{
    const TSemioItem* item = Item(row);
    if (!item || item->Nr < 0)
        return -1;
    return Favourites().Integers()->Operation_Membership(item->Nr) ? 1 : 0;
}

void TSemioListModel::SwapFavourites(int row)
{
    const TSemioItem* item = Item(row);
    if (!item || item->Nr < 0)
        return;
    SwapKeywordMember(Favourites(), item->Nr);
    const QModelIndex changed = index(row);
    // Just the star's role is announced, so the picture is not reported as changed.
    Q_EMIT dataChanged(changed, changed, { FavouriteImageIndexRole });
}
