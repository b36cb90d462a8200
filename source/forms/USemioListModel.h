#pragma once

// The model of the semio browser's list: the entries of one page with their titles, numbers
// and thumbnails, and the drag data of a selection.

#include "source/USemioDragDrop.h"
#include "source/USemioSearch.h"

#include <QAbstractListModel>
#include <QCache>
#include <QImage>

// The list's model: the entries of one page, thumbnails made on first request.
class TSemioListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit TSemioListModel(QObject* parent = nullptr);
    void SetPage(const ISemioSearchSource* source, std::vector<int> indexes, int semioSize);
    [[nodiscard]] int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override;
    [[nodiscard]] QStringList mimeTypes() const override;
    [[nodiscard]] QMimeData* mimeData(const QModelIndexList& indexes) const override;
    [[nodiscard]] Qt::DropActions supportedDragActions() const override { return Qt::CopyAction | Qt::LinkAction; }
    [[nodiscard]] std::int32_t NrAt(int row) const;
    // The token the list puts in the header of its drags.
    TSemioSenderHandle SenderToken = NewSemioSenderToken();

private:
    const ISemioSearchSource* FSource = nullptr;
    std::vector<int> FIndexes;
    int FSemioSize = 96;
    mutable QCache<int, QImage> FThumbs {1500};
};
