#pragma once

// The item grid of the semiosheet editor: a list view that shows exactly as many thumbnails
// per row as the sheet has columns, its painting (thumbnail, caption, favourite mark, the
// four move arrows of the item under the mouse) and the clicks on marks and arrows.

#include "source/foundation/graphics/UPrintSemioNames.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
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

// How the sheet's print looks, as the list shows it: where the names stand, their font and
// colour, and the page's colour behind the items.
struct TSemioSheetListLook
{
    TPrintSemioNames Names = pnBelowSymbol;
    // The list's own font unless set.
    QFont CaptionFont;
    QColor CaptionInk = Qt::black;
    QColor PageInk = Qt::white;

    friend bool operator==(const TSemioSheetListLook&, const TSemioSheetListLook&) = default;
};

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

    // The picture square inside an item's cell: below the caption when the sheet prints its
    // names above the pictures, else at the cell's top.
    [[nodiscard]] QRect PictureRect(const QRect& cell) const;
    // Where an item's caption is drawn in its cell, on the side of the picture the sheet prints
    // its names (inside the picture for names inside); an empty rectangle for no names.
    [[nodiscard]] QRect CaptionRect(const QRect& cell) const;
    // The favourite mark square (top left of the picture).
    [[nodiscard]] QRect StateRect(const QRect& cell) const;
    // The text bar that covers an item's cell (its own or one before it in its row) and its
    // band across the pictures of every cell the bar prints on; an empty band when no bar
    // covers the cell or the bar covers its own cell only (it then shows as its thumbnail).
    struct TTextBarBand
    {
        QModelIndex Bar;
        QRect Band;
    };
    [[nodiscard]] TTextBarBand TextBarBand(const QModelIndex& index, const QWidget* view) const;

    QSize CellSize { 150, 180 };
    int Columns = 1;
    bool EditFavourites = false;
    double Scale = 1.0;
    // The captions stand where the sheet prints its names, in their font and colour.
    TSemioSheetListLook Look;

private:
    // The height of a caption's line with its margin.
    [[nodiscard]] int CaptionHeight() const;
    // The bar's band as drawn for its text, extra info and size; the last few kept, since every
    // cell under the bar draws its part of it.
    [[nodiscard]] QImage BandPicture(const QModelIndex& bar, QSize size) const;
    mutable QHash<QString, QImage> FBands;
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
    // The sheet's look; the captions and the page behind the items change at once.
    void SetLook(const TSemioSheetListLook& look);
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
    // A changed item can lengthen or shorten a text bar before it in its row: the whole row is
    // painted again.
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
        const QList<int>& roles = QList<int>()) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TSemioSheetItemModel& FModel;
    TSemioSheetItemDelegate* FDelegate;
    int FCellHeight = 150;
};
