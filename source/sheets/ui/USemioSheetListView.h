#pragma once

// The item grid of the semiosheet editor: a list view that shows exactly as many thumbnails
// per row as the sheet has columns, its painting (thumbnail, caption, favourite mark, the
// four move arrows of the item under the mouse) and the clicks on marks and arrows.

#include <QListView>
#include <QStyledItemDelegate>

#include <array>
#include <functional>

class TSemioSheetItemModel;

enum TMoveArrow
{
    maUp,
    maNext,
    maDown,
    maPrevious
};

// The rectangles of the four arrows round an item's picture rectangle (scale: screen pixels
// per 96-DPI pixel); indexed by TMoveArrow.
[[nodiscard]] std::array<QRect, 4> GetMoveArrowRects(const QRect& rect, double scale);
// Whether the arrow is shown for the item at position i of n items in columns columns.
[[nodiscard]] bool MoveArrowShown(TMoveArrow arrow, int i, int columns, int n);
// The position the arrow moves the item at i to.
[[nodiscard]] int MoveArrowTarget(TMoveArrow arrow, int i, int columns);

class TSemioSheetItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit TSemioSheetItemDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
        const QModelIndex& index) const override;
    [[nodiscard]] QSize sizeHint(
        const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
        const QModelIndex& index) const override;

    // The picture square inside an item's cell.
    [[nodiscard]] QRect PictureRect(const QRect& cell) const;
    // The favourite mark square (top left of the picture).
    [[nodiscard]] QRect StateRect(const QRect& cell) const;

    QSize CellSize { 150, 180 };
    int Columns = 1;
    bool EditFavourites = false;
    double Scale = 1.0;
};

class TSemioSheetListView : public QListView
{
    Q_OBJECT
public:
    TSemioSheetListView(TSemioSheetItemModel& model, QWidget* parent = nullptr);

    [[nodiscard]] TSemioSheetItemDelegate& Delegate() const { return *FDelegate; }
    // The sheet's column count: the cells are sized so that a row holds exactly that many.
    void SetColumns(int columns);
    [[nodiscard]] int Columns() const { return FDelegate->Columns; }
    // The cell height of the thumbnails (150 scaled); the width follows the view.
    void SetCellHeight(int height);
    void UpdateCells();

    // A left click released on an arrow asks for an exchange (from, to).
    std::function<void(int from, int to)> OnMoveArrow;
    // A click on the favourite mark.
    std::function<void(int row)> OnFavouriteClick;
    // Backspace with a selection.
    std::function<void()> OnDeleteKey;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TSemioSheetItemModel& FModel;
    TSemioSheetItemDelegate* FDelegate;
    int FCellHeight = 150;
};
