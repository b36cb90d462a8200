/*
 * Feeds a Qt view with one page of search results. SetPage stores catalogue indexes, and a row is
 * only a position in that list, so lookups go from row to catalogue index to source entry.
 * Thumbnails are loaded on demand and cached by catalogue index, while dragged rows are encoded
 * into mime data.
 */
#include "source/forms/USemioListModel.h"

#include <QFont>
#include <QImageReader>
#include <QMimeData>

TSemioListModel::TSemioListModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

// The source is kept as a plain pointer and read on later calls, so it must outlive its use here.
void TSemioListModel::SetPage(const ISemioSearchSource* source, std::vector<int> indexes, int semioSize)
{
    beginResetModel();
    FSource = source;
    FIndexes = std::move(indexes);
    // The cache key holds no size, so a new size must empty it; otherwise old thumbnails would
    // come back at the wrong scale.
    if (semioSize != FSemioSize)
        FThumbs.clear();
    FSemioSize = semioSize;
    endResetModel();
}

int TSemioListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(FIndexes.size());
}

// Gives -1 without a source or for a row outside the page.
std::int32_t TSemioListModel::NrAt(int row) const
{
    return (FSource && row >= 0 && row < int(FIndexes.size())) ? FSource->Entry(FIndexes[size_t(row)]).Nr : -1;
}

QVariant TSemioListModel::data(const QModelIndex& index, int role) const
{
    if (!FSource || !index.isValid() || index.row() >= int(FIndexes.size()))
        return {};
    const int catalogueIndex = FIndexes[size_t(index.row())];
    switch (role)
    {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return FSource->Entry(catalogueIndex).Title;
    case Qt::UserRole:
        return FSource->Entry(catalogueIndex).Nr;
    case Qt::FontRole:
        if (FSource->Entry(catalogueIndex).HidePic)
        {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    case Qt::DecorationRole:
    {
        // Made when first shown; the cache keeps the newest 1500.
        if (QImage* cached = FThumbs.object(catalogueIndex))
            return *cached;
        QImage thumb;
        const QString file = FSource->ImageFileName(catalogueIndex);
        if (!file.isEmpty())
        {
            QImageReader reader(file);
            const QSize size = reader.size();
            // Scaling is set before decoding and also enlarges: at FSemioSize 100, a 400x200
            // picture becomes 100x50, and so does a 50x25 one.
            if (size.isValid() && size.width() > 0 && size.height() > 0)
                reader.setScaledSize(size.scaled(FSemioSize, FSemioSize, Qt::KeepAspectRatio));
            thumb = reader.read();
        }
        if (thumb.isNull())
        {
            thumb = QImage(FSemioSize, FSemioSize, QImage::Format_ARGB32);
            thumb.fill(Qt::transparent);
        }
        FThumbs.insert(catalogueIndex, new QImage(thumb));
        return thumb;
    }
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
    return {QString::fromLatin1(SemioMimeType)};
}

QMimeData* TSemioListModel::mimeData(const QModelIndexList& indexes) const
{
    TSemioDataFormat format;
    format.SenderName = QString::fromLatin1(SemioSenderList);
    format.SenderHandle = SenderToken;
    for (const QModelIndex& index : indexes)
    {
        if (!index.isValid() || !FSource)
            continue;
        const TSemioSearchEntry entry = FSource->Entry(FIndexes[size_t(index.row())]);
        QString line;
        EncodeSemioDragItem(entry.Nr, entry.Title, QString(), QString(), line);
        format.Semios.append(line);
    }
    // The caller takes ownership of the returned object.
    auto* data = new QMimeData;
    format.AssignTo(*data);
    return data;
}
