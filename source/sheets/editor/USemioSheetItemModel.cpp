/*
 * Keeps the items in a list model and serves views with captions, tags, favourite marks and
 * thumbnails. When data is asked for a picture that is not made yet, it queues a job under the
 * entry's id; the loader later hands the image to Arrived, which finds the row by that id and
 * announces the change. Ids come from a counter that only grows, so a result whose entry was
 * removed or given a new id matches no row. Changes to the list run between the matching begin and
 * end calls, which attached views rely on to keep their indexes right.
 */
#include "source/sheets/editor/USemioSheetItemModel.h"

#include "source/sheets/USemioSheetItem.h"
#include "source/symbols/UKeywords.h"
#include "source/symbols/USemioDragDrop.h"
#include "source/foundation/graphics/UOXBitmapInfo.h"
#include "platform/i18n/Gettext.h"
#include "platform/richtext/TextPictureCache.h"

#include <QMimeData>
#include <QPainter>

#include <algorithm>

TSemioSheetItemModel::TSemioSheetItemModel(QObject* parent)
    : QAbstractListModel(parent)
    , FTextPictures(std::make_shared<TTextPictureCache>(EditorTextPictureBytes))
    , FLoader(std::make_unique<TSemioThumbnailLoader>(
          [this](std::int64_t id, const QImage& thumbnail) { Arrived(id, thumbnail); }))
{ }

TSemioSheetItemModel::~TSemioSheetItemModel()
{
    // The loader's callback captures this, so the loader goes first, while the items that Arrived
    // searches still exist.
    FLoader.reset();
}

// ---- the item store -------------------------------------------------------------------------

const TEasySemioSheetItem& TSemioSheetItemModel::Item(int row) const
{
    if (row < 0 || row >= Count())
        throw EListError(_("Index out of bound"));
    return *FItems[std::size_t(row)];
}

// A row beyond either end is moved to that end: with 3 items, 99 appends at row 3 and -2 inserts
// at row 0. The values are copied into a separately allocated entry, so entries keep their address
// when the vector grows or shifts.
void TSemioSheetItemModel::Insert(int row, const TEasySemioSheetItem& item)
{
    row = std::clamp(row, 0, Count());
    auto entry = std::make_unique<TEntry>();
    static_cast<TEasySemioSheetItem&>(*entry) = item;
    entry->Id = FNextId++;
    beginInsertRows(QModelIndex(), row, row);
    FItems.insert(FItems.begin() + row, std::move(entry));
    endInsertRows();
}

void TSemioSheetItemModel::Remove(int row)
{
    if (row < 0 || row >= Count())
        throw EListError(_("Index out of bound"));
    beginRemoveRows(QModelIndex(), row, row);
    FItems.erase(FItems.begin() + row);
    endRemoveRows();
}

// With a, b, c, d, e and rows 1 and 4, the first move takes e up to row 1 and gives a, e, b, c, d.
// That pushes b to row 2, and the second move takes it down to row 4: a, e, c, d, b.
void TSemioSheetItemModel::Exchange(int a, int b)
{
    if (a < 0 || b < 0 || a >= Count() || b >= Count())
        throw EListError(_("Index out of bound"));
    if (a == b)
        return;
    // Two moves keep the views' selection and scroll position sensible.
    const int low = std::min(a, b);
    const int high = std::max(a, b);
    beginMoveRows(QModelIndex(), high, high, QModelIndex(), low);
    auto moved = std::move(FItems[std::size_t(high)]);
    FItems.erase(FItems.begin() + high);
    FItems.insert(FItems.begin() + low, std::move(moved));
    endMoveRows();
    // For neighbours the first move has already swapped both. A second one would move a row onto
    // its own place, which beginMoveRows refuses.
    if (high - low > 1) {
        // Qt counts the destination before the row is taken out, hence high + 1 here, while the
        // insert below runs after the erase and uses high.
        beginMoveRows(QModelIndex(), low + 1, low + 1, QModelIndex(), high + 1);
        auto back = std::move(FItems[std::size_t(low + 1)]);
        FItems.erase(FItems.begin() + low + 1);
        FItems.insert(FItems.begin() + high, std::move(back));
        endMoveRows();
    }
}

void TSemioSheetItemModel::Clear()
{
    beginResetModel();
    FItems.clear();
    endResetModel();
}

// Without reload the entry keeps its id and thumbnail, so a picture still being painted from the
// old values is accepted when it arrives. The signal names no roles, which tells views that all of
// them may have changed.
void TSemioSheetItemModel::SetItem(int row, const TEasySemioSheetItem& item, bool reload)
{
    if (row < 0 || row >= Count())
        throw EListError(_("Index out of bound"));
    TEntry& entry = *FItems[std::size_t(row)];
    static_cast<TEasySemioSheetItem&>(entry) = item;
    if (reload)
        Forget(entry);
    const QModelIndex changed = index(row);
    Q_EMIT dataChanged(changed, changed);
}

void TSemioSheetItemModel::ReInitialize()
{
    for (const auto& entry : FItems)
        Forget(*entry);
    if (!FItems.empty())
        Q_EMIT dataChanged(index(0), index(Count() - 1));
}

// Clearing both flags lets the next Request queue a new job; with either one still set it would
// return at once.
void TSemioSheetItemModel::Forget(TEntry& entry)
{
    // A new id makes a result still under way for the old look disappear on arrival.
    entry.Id = FNextId++;
    entry.Thumb = QImage();
    entry.Made = false;
    entry.Requested = false;
}

// ---- thumbnails -----------------------------------------------------------------------------

void TSemioSheetItemModel::SetThumbnailSize(int size)
{
    size = std::max(16, size);
    if (size == FThumbnailSize)
        return;
    FThumbnailSize = size;
    // The new size is stored and the old jobs are cancelled before ReInitialize, because its
    // dataChanged can make a view ask for pictures at once. Those requests must use the new size
    // and must not be cancelled.
    FLoader->CancelAll();
    ReInitialize();
}

bool TSemioSheetItemModel::ThumbnailMade(int row) const
{
    return row >= 0 && row < Count() && FItems[std::size_t(row)]->Made;
}

// The image is kept between calls and made again only when its width differs from the thumbnail
// size. A null QImage has width 0, so the first call makes it too.
const QImage& TSemioSheetItemModel::Placeholder() const
{
    if (FPlaceholder.width() != FThumbnailSize)
        FPlaceholder = SemioThumbnailPlaceholder(FThumbnailSize);
    return FPlaceholder;
}

// Views ask for the decoration on every repaint; the two flags keep that to one job per id. The
// job is built here, on the calling thread, and the queued function holds only that job, not the
// model or the entry.
void TSemioSheetItemModel::Request(TEntry& entry) const
{
    if (entry.Requested || entry.Made)
        return;
    TSemioSheetItemPictureJob job = MakeJob(entry, FThumbnailSize);
    entry.Requested = true;
    FLoader->Request(entry.Id, [job = std::move(job)] { return PaintSemioSheetItem(job); });
}

TSemioSheetItemPictureJob TSemioSheetItemModel::MakeJob(const TEntry& item, int size) const
{
    TSemioSheetItemPictureJob job;
    // Items of other kinds leave the pointer null. The shared pointer keeps the cache alive for as
    // long as a job holds it.
    if (item.Tag == SEMIONR_HTML)
        job.TextPictures = FTextPictures;
    job.Nr = item.Tag;
    job.Name = item.Caption;
    job.ExtraInfo = item.ExtraInfo;
    job.ExtraInfoEx = item.ExtraInfoEx;
    job.Size = size;
    // The hook runs last because it may depend on the fields above: FillSheetValues, for one,
    // reads Nr to decide whether to load fill points.
    if (PrepareJob)
        PrepareJob(job);
    return job;
}

// Paints on the calling thread through the installed painter and leaves the stored thumbnail and
// its flags alone, so any size can be asked for without disturbing the views.
QImage TSemioSheetItemModel::Picture(int row, int size) const
{
    (void)Item(row); // raises for a row outside the items
    return PaintSemioSheetItem(MakeJob(*FItems[std::size_t(row)], size));
}

// Results are matched by id rather than by row, since rows shift while a job is running.
int TSemioSheetItemModel::RowOfId(std::int64_t id) const
{
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i]->Id == id)
            return int(i);
    return -1;
}

void TSemioSheetItemModel::Arrived(std::int64_t id, const QImage& thumbnail)
{
    const int row = RowOfId(id);
    // An item requested under id 5 and then reloaded as id 9 no longer answers to 5, so the old
    // picture ends here.
    if (row < 0)
        return;
    TEntry& entry = *FItems[std::size_t(row)];
    entry.Requested = false;
    // Even a null image counts as made; otherwise each repaint would queue the same job again.
    entry.Made = true;
    entry.Thumb = thumbnail;
    const QModelIndex changed = index(row);
    Q_EMIT dataChanged(changed, changed, { Qt::DecorationRole, ThumbnailMadeRole });
}

// ---- favourites -----------------------------------------------------------------------------

TKeyword& TSemioSheetItemModel::Favourites() const
{
    return FFavourites ? *FFavourites : FavouritesKeyword();
}

int TSemioSheetItemModel::FavouriteImageIndex(int row) const
{
    if (row < 0 || row >= Count() || FItems[std::size_t(row)]->Tag < 0)
        return -1;
    return Favourites().Integers()->Operation_Membership(FItems[std::size_t(row)]->Tag) ? 1 : 0;
}

void TSemioSheetItemModel::SwapFavourites(int row)
{
    // The index is -1 both for a row outside the list and for a negative tag, so this one test
    // covers every case in which there is no number to swap.
    if (FavouriteImageIndex(row) < 0)
        return;
    SwapKeywordMember(Favourites(), FItems[std::size_t(row)]->Tag);
    const QModelIndex changed = index(row);
    Q_EMIT dataChanged(changed, changed, { FavouriteImageIndexRole });
}

void TSemioSheetItemModel::RefreshFavourites()
{
    if (!FItems.empty())
        Q_EMIT dataChanged(index(0), index(Count() - 1), { FavouriteImageIndexRole });
}

// ---- the view's side ------------------------------------------------------------------------

int TSemioSheetItemModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Count();
}

QVariant TSemioSheetItemModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= Count())
        return {};
    // The vector holds pointers, so a const method still gets a modifiable entry; Request needs
    // that to set its flag.
    TEntry& entry = *FItems[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return entry.Caption;
    case Qt::DecorationRole:
        if (entry.Made)
            return entry.Thumb;
        Request(entry);
        return Placeholder();
    case TagRole:
        return entry.Tag;
    case ExtraInfoRole:
        return entry.ExtraInfo;
    case ExtraInfoExRole:
        return entry.ExtraInfoEx;
    case FavouriteImageIndexRole:
        return FavouriteImageIndex(index.row());
    case ThumbnailMadeRole:
        return entry.Made;
    default:
        return {};
    }
}

// Emits no dataChanged itself; a hook that stores the new caption through SetItem gets the signal
// from there.
bool TSemioSheetItemModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= Count())
        return false;
    if (OnRename)
        OnRename(index.row(), value.toString());
    return true;
}

Qt::ItemFlags TSemioSheetItemModel::flags(const QModelIndex& index) const
{
    // The invalid index stands for the empty area of the view, which has to accept drops for items
    // to be added at the end.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags result = QAbstractListModel::flags(index) | Qt::ItemIsDragEnabled;
    // An empty space has no name to edit.
    if (index.row() < Count() && FItems[std::size_t(index.row())]->Tag != SEMIONR_SPACE)
        result |= Qt::ItemIsEditable;
    return result;
}

// Qt's default canDropMimeData compares a drop with this list and refuses data that has none of
// these formats.
QStringList TSemioSheetItemModel::mimeTypes() const
{
    return { QString::fromLatin1(SemioMimeType), QStringLiteral("text/uri-list"),
        QString::fromLatin1(HtmlMimeType) };
}

QMimeData* TSemioSheetItemModel::mimeData(const QModelIndexList& indexes) const
{
    if (!OnDragData)
        return nullptr;
    std::vector<int> rows;
    for (const QModelIndex& index : indexes)
        if (index.isValid() && index.row() < Count())
            rows.push_back(index.row());
    // Selections come in any order and may name a row more than once: 4, 1, 4 becomes 1, 4. A null
    // result makes Qt start no drag.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.empty())
        return nullptr;
    return OnDragData(rows);
}

bool TSemioSheetItemModel::dropMimeData(
    const QMimeData* data, Qt::DropAction, int row, int, const QModelIndex& parent)
{
    if (!data || !OnDrop)
        return false;
    // Dropped onto an item: before it; dropped onto the empty area: at the end.
    if (row < 0)
        row = parent.isValid() ? parent.row() : Count();
    return OnDrop(*data, std::clamp(row, 0, Count()));
}
