#pragma once

// The items of an open semiosheet editor: while the editor is open this list is the sheet's
// item store. Each item keeps its number or kind (the tag), its caption, its extra info and
// extended extra info, and its thumbnail.
//
// Thumbnails are made lazily: the first time a view asks for an item's picture a job is
// queued on the worker threads of a TSemioThumbnailLoader and a placeholder is shown; the
// finished picture replaces it (dataChanged). Jobs carry copies of everything they need
// (PrepareJob fills the resolved file name and the sheet's values in the GUI thread); the
// catalogue is never read on a worker. The HTML items share one cache of the decoded pictures
// of their texts for their next thumbnails, with one budget for all of them
// (EditorTextPictureBytes): however many items a sheet holds, their pictures keep no more.
// Changing an item, ReInitialize and Clear drop the results still under way for the items
// concerned.
//
// The model knows nothing of windows: dragging out (mimeData) and dropping in (dropMimeData)
// call the hooks the editor installs.

#include "source/sheets/editor/USemioSheetItemPictures.h"
#include "source/symbols/thumbnails/USemioThumbnails.h"

#include <QAbstractListModel>
#include <QImage>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TKeyword;
class TTextPictureCache;

// The bytes of decoded pictures that the HTML items of one editor keep in all.
inline constexpr qsizetype EditorTextPictureBytes = qsizetype(64) << 20;

// One item of the editor.
struct TEasySemioSheetItem
{
    int Tag = 0;
    QString Caption;
    QString ExtraInfo;
    QString ExtraInfoEx;
};

class TSemioSheetItemModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum TRoles
    {
        TagRole = Qt::UserRole + 1,
        ExtraInfoRole,
        ExtraInfoExRole,
        // 1 a favourite, 0 not, -1 for an item without a semio number.
        FavouriteImageIndexRole,
        ThumbnailMadeRole,
    };

    explicit TSemioSheetItemModel(QObject* parent = nullptr);
    ~TSemioSheetItemModel() override;

    // ---- the item store -----------------------------------------------------------------
    [[nodiscard]] int Count() const { return int(FItems.size()); }
    // Raises EListError ("Index out of bound") for a row outside 0..Count()-1.
    [[nodiscard]] const TEasySemioSheetItem& Item(int row) const;
    // row is clamped into 0..Count().
    void Insert(int row, const TEasySemioSheetItem& item);
    void Remove(int row);
    // The items at a and b change places.
    void Exchange(int a, int b);
    void Clear();
    // New values; the thumbnail is made again only when reload is set.
    void SetItem(int row, const TEasySemioSheetItem& item, bool reload);
    // Every thumbnail is made again when next shown.
    void ReInitialize();

    // ---- thumbnails ---------------------------------------------------------------------
    // Fills the job of an item (file name, sheet values) in the GUI thread; Nr, Name, the
    // extra infos and Size are already set.
    std::function<void(TSemioSheetItemPictureJob&)> PrepareJob;
    [[nodiscard]] int ThumbnailSize() const { return FThumbnailSize; }
    void SetThumbnailSize(int size);
    [[nodiscard]] bool ThumbnailMade(int row) const;
    // The item's picture of the given size, made at once (clipboard, details window).
    [[nodiscard]] QImage Picture(int row, int size) const;
    [[nodiscard]] int PendingThumbnails() const { return FLoader->Pending(); }
    // GUI thread: serves the queued calls until every requested thumbnail arrived.
    bool WaitForThumbnails(int timeoutMs) { return FLoader->WaitForIdle(timeoutMs); }

    // ---- favourites ---------------------------------------------------------------------
    // The favourites category (the program's unless one was given).
    [[nodiscard]] TKeyword& Favourites() const;
    void SetFavourites(TKeyword* keyword) { FFavourites = keyword; }
    [[nodiscard]] int FavouriteImageIndex(int row) const;
    void SwapFavourites(int row);
    // The marks are shown anew (the favourites changed somewhere).
    void RefreshFavourites();

    // ---- the view's side ----------------------------------------------------------------
    [[nodiscard]] int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    // Renaming in place: calls OnRename; the caption is changed there.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override;
    [[nodiscard]] QStringList mimeTypes() const override;
    [[nodiscard]] QMimeData* mimeData(const QModelIndexList& indexes) const override;
    [[nodiscard]] Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }
    [[nodiscard]] Qt::DropActions supportedDropActions() const override
    {
        return Qt::CopyAction | Qt::MoveAction;
    }
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
        const QModelIndex& parent) override;

    // The rows of a rename with the new text.
    std::function<void(int row, const QString& text)> OnRename;
    // The drag data of the given rows (in list order).
    std::function<QMimeData*(const std::vector<int>& rows)> OnDragData;
    // A drop before row (Count() at the end); true when it was taken.
    std::function<bool(const QMimeData& data, int row)> OnDrop;

private:
    struct TEntry : public TEasySemioSheetItem
    {
        std::int64_t Id = 0;
        QImage Thumb;
        bool Made = false;
        bool Requested = false;
    };

    [[nodiscard]] TSemioSheetItemPictureJob MakeJob(const TEntry& item, int size) const;
    void Request(TEntry& entry) const;
    void Arrived(std::int64_t id, const QImage& thumbnail);
    void Forget(TEntry& entry);
    [[nodiscard]] const QImage& Placeholder() const;
    [[nodiscard]] int RowOfId(std::int64_t id) const;

    std::vector<std::unique_ptr<TEntry>> FItems;
    std::int64_t FNextId = 1;
    int FThumbnailSize = 150;
    TKeyword* FFavourites = nullptr;
    mutable QImage FPlaceholder;
    // The decoded pictures of the HTML items' texts, kept for their next paints (a new
    // thumbnail size, new sheet settings); shared with the workers that draw the items.
    std::shared_ptr<TTextPictureCache> FTextPictures;
    std::unique_ptr<TSemioThumbnailLoader> FLoader;
};
