#pragma once

// How the semio browser's list draws its items: the thumbnail (a faint frame until it has
// arrived), the title below it (bold for hidden semios), and while favourites are edited the
// star of each item in a square at the top left of its thumbnail. A click in that square
// takes the semio into the favourites or out of them.

#include <QPainterPath>
#include <QStyledItemDelegate>

class QListView;
class TSemioListModel;

class TSemioItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    TSemioItemDelegate(TSemioListModel& model, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
        const QModelIndex& index) const override;
    [[nodiscard]] QSize sizeHint(
        const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

    // Where an item's thumbnail and its favourite square lie in the item's rectangle.
    [[nodiscard]] QRect IconRect(const QRect& itemRect) const;
    [[nodiscard]] QRect StateRect(const QRect& itemRect) const;

    // The star of a favourite index (0: the star with a plus sign, 1: the plain star) drawn
    // into rect.
    static void DrawStar(QPainter& painter, const QRectF& rect, int imageIndex);

private:
    TSemioListModel& FModel;
};

// Puts the delegate on the browser's list.
void AttachSemioItemView(QListView& view, TSemioListModel& model);
