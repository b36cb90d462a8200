/*
 * Lays out, paints and hit-tests a grid that keeps the sheet's number of items in a row. The view
 * turns its viewport width into a cell size, stores it in the delegate and lays out again.
 * Painting and clicking both derive their rectangles from the cell through the same delegate
 * methods and arrow helpers, so a mark is hit where it is drawn. A click or key changes no item
 * here: it only calls a callback, if one is set. The column count, scale and look live in the
 * delegate alone, and the view reads and writes them there.
 */
#include "source/sheets/ui/USemioSheetListView.h"

#include "source/sheets/editor/USemioSheetItemModel.h"
#include "source/sheets/output/UUtilsSemio.h"
#include "source/symbols/ui/USemioItemDelegate.h"
#include "source/foundation/graphics/UBitmap32Utils.h"
#include "source/foundation/graphics/UUtilsDPI.h"

#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <cmath>
#include <memory>
#include <utility>

namespace {

// Indexed by TMoveArrow, so the order must stay up, next, down, previous.
constexpr const char* ArrowGlyphs[4] = { "OXPNG_ICON_MOVE_UP", "OXPNG_ICON_MOVE_NEXT",
    "OXPNG_ICON_MOVE_DOWN", "OXPNG_ICON_MOVE_PREVIOUS" };

// The arrow glyphs; a drawn triangle where a glyph file is missing.
const QImage& ArrowImage(TMoveArrow arrow)
{
    // Each arrow is loaded or drawn once and then kept for the life of the program. The returned
    // reference points into the hash, and a later insertion may move the entries, so use it at
    // once, as paint does.
    static QHash<int, QImage> images;
    auto it = images.find(int(arrow));
    if (it == images.end()) {
        const QString file = FindGlyphFile(QString::fromLatin1(ArrowGlyphs[arrow]));
        QImage image = file.isEmpty() ? QImage() : QImage(file);
        // Also true when the file was found but could not be read as an image.
        if (image.isNull()) {
            image = QImage(32, 32, QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setBrush(QColor(0x20, 0x60, 0xC0));
            painter.setPen(Qt::white);
            painter.translate(16, 16);
            // The triangle points up and turns clockwise by a quarter for each enum step: maNext
            // is 1, so 90 degrees makes it point right, and maPrevious is 3, so 270 degrees makes
            // it point left.
            painter.rotate(90.0 * int(arrow));
            painter.drawPolygon(QPolygonF({ QPointF(0, -13), QPointF(12, 8), QPointF(-12, 8) }));
        }
        it = images.insert(int(arrow), image);
    }
    return *it;
}

int Scaled(int value, double scale)
{
    return int(std::lround(value * scale));
}

int TagAt(const QAbstractItemModel& model, int row)
{
    return model.index(row, 0).data(TSemioSheetItemModel::TagRole).toInt();
}

// The text bar whose cells take in the item at row (itself, or the nearest bar before it in its
// row of columns items) and the number of cells it covers; -1 when no bar covers the item.
std::pair<int, int> CoveringTextBar(const QAbstractItemModel& model, int row, int columns)
{
    const int c = std::max(1, columns);
    // The row's first item and its real length, as the last row may be short. With 3 columns and 8
    // items, item 7 gives first 6 and count 2.
    const int first = row - row % c;
    const int count = std::min(c, model.rowCount() - first);
    // Searches backwards from the item itself and never leaves its row, so a bar in the row above
    // cannot reach down into this one.
    for (int k = row; k >= first; --k) {
        const int tag = TagAt(model, k);
        if (tag == SEMIONR_TEXTBAR) {
            const QString extraInfoEx
                = model.index(k, 0).data(TSemioSheetItemModel::ExtraInfoExRole).toString();
            const int end = TextBarEnd(extraInfoEx, k - first, count,
                [&](int cell) { return TagAt(model, first + cell); });
            // The end is a cell position in the row, one past the last covered cell. A bar in cell
            // 1 with end 4 covers 3 cells: an item in cell 3 belongs to it, one in cell 4 does
            // not.
            return end > row - first ? std::pair(k, end - (k - first)) : std::pair(-1, 0);
        }
        // Only spaces and empty cells can lie under a bar, so an ordinary symbol met on the way
        // back ends the search.
        if (tag != SEMIONR_SPACE && tag != SEMIONR_NONE)
            break;
    }
    return { -1, 0 };
}

} // namespace

std::array<QRect, 4> GetMoveArrowRects(const QRect& r, double scale)
{
    const int left = r.left();
    const int top = r.top();
    // Counted from the width because QRect::right() is one pixel less than left plus width. The
    // corner points below are inclusive, hence their own minus 1.
    const int right = r.left() + r.width();
    const int bottom = r.top() + r.height();
    const int cx = left + (right - left) / 2;
    const int cy = top + (bottom - top) / 2;
    const int s16 = Scaled(16, scale);
    const int s32 = Scaled(32, scale);
    std::array<QRect, 4> rects;
    // The up and previous areas reach 10 pixels outside the picture, while next and down start 10
    // pixels further in and end at its edge. At scale 1 the up area is 32 by 42 and the down area
    // 32 by 22. The 10 is not scaled.
    rects[maUp] = QRect(QPoint(cx - s16, top - 10), QPoint(cx - s16 + s32 - 1, top + s32 - 1));
    rects[maNext]
        = QRect(QPoint(right - s32 + 10, cy - s16), QPoint(right - 1, cy - s16 + s32 - 1));
    rects[maDown]
        = QRect(QPoint(cx - s16, bottom - s32 + 10), QPoint(cx - s16 + s32 - 1, bottom - 1));
    rects[maPrevious]
        = QRect(QPoint(left - 10, cy - s16), QPoint(left + s32 - 1, cy - s16 + s32 - 1));
    return rects;
}

// An arrow shows only if its target exists. With 3 columns and 8 items, item 5 has no down arrow,
// as 5 + 3 is past the end, and item 7 has no next arrow, although its row has a free cell.
bool MoveArrowShown(TMoveArrow arrow, int i, int columns, int n)
{
    const int c = std::max(1, columns);
    switch (arrow) {
    case maUp:
        return i >= c;
    case maNext:
        return !(i % c == c - 1 || i == n - 1);
    case maDown:
        return i < n - c;
    case maPrevious:
        return i % c != 0;
    }
    return false;
}

// Checks no range: the result is a valid position only if MoveArrowShown accepted the same arrow,
// item and column count.
int MoveArrowTarget(TMoveArrow arrow, int i, int columns)
{
    switch (arrow) {
    case maUp:
        return i - columns;
    case maNext:
        return i + 1;
    case maDown:
        return i + columns;
    case maPrevious:
        return i - 1;
    }
    return i;
}

// ---- the delegate ---------------------------------------------------------------------------

TSemioSheetItemDelegate::TSemioSheetItemDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{ }

int TSemioSheetItemDelegate::CaptionHeight() const
{
    return QFontMetrics(Look.CaptionFont).height() + 4;
}

QRect TSemioSheetItemDelegate::PictureRect(const QRect& cell) const
{
    const int captionHeight = CaptionHeight();
    // The largest square that leaves 4 pixels round it and one caption line. A cell of 150 by 180
    // with a caption height of 20 gives min(142, 152) = 142. The caption's room is kept back even
    // when no names are shown, so changing the name position does not resize the pictures. The
    // lower limit of 8 keeps the square valid in tiny cells.
    const int side = std::max(8, std::min(cell.width() - 8, cell.height() - captionHeight - 8));
    const int top = cell.top() + 4 + (Look.Names == pnAboveSymbol ? captionHeight : 0);
    return QRect(cell.left() + (cell.width() - side) / 2, top, side, side);
}

QRect TSemioSheetItemDelegate::CaptionRect(const QRect& cell) const
{
    const QRect picture = PictureRect(cell);
    const int height = CaptionHeight();
    switch (Look.Names) {
    case pnNone:
        return {};
    case pnAboveSymbol:
        return QRect(cell.left() + 2, picture.top() - height, cell.width() - 4, height - 2);
    case pnInSymbolTop:
    case pnInBorderTop:
        return QRect(picture.left() + 4, picture.top() + 4, picture.width() - 8, height);
    case pnInSymbolBottom:
    case pnInBorderBottom:
        return QRect(
            picture.left() + 4, picture.bottom() - 3 - height, picture.width() - 8, height);
    case pnBelowSymbol:
        // Names below share the final return, which gives the caption all the height left under
        // the picture.
        break;
    }
    return QRect(cell.left() + 2, picture.bottom() + 2, cell.width() - 4,
        cell.bottom() - picture.bottom() - 2);
}

QRect TSemioSheetItemDelegate::StateRect(const QRect& cell) const
{
    const QRect picture = PictureRect(cell);
    const int side = Scaled(32, Scale);
    return QRect(picture.topLeft(), QSize(side, side));
}

TSemioSheetItemDelegate::TTextBarBand TSemioSheetItemDelegate::TextBarBand(
    const QModelIndex& index, const QWidget* view) const
{
    // The band spans several cells, whose places only the view knows. Without an item view the
    // result is empty and the item is painted as its plain thumbnail.
    const auto* itemView = qobject_cast<const QAbstractItemView*>(view);
    if (!itemView || !index.isValid())
        return {};
    const auto [bar, cells] = CoveringTextBar(*index.model(), index.row(), Columns);
    if (bar < 0 || cells < 2)
        return {};
    const QModelIndex first = index.model()->index(bar, 0);
    const QRect start = PictureRect(itemView->visualRect(first));
    // The last covered cell is in the same row as the bar, so the band takes its right edge from
    // there and its top and bottom from the first picture. The gaps between the pictures are
    // covered too.
    const QRect end = PictureRect(itemView->visualRect(index.model()->index(bar + cells - 1, 0)));
    return { first, QRect(start.topLeft(), QPoint(end.right(), start.bottom())) };
}

QImage TSemioSheetItemDelegate::BandPicture(const QModelIndex& bar, QSize size) const
{
    const QString extraInfo = bar.data(TSemioSheetItemModel::ExtraInfoRole).toString();
    const QString extraInfoEx = bar.data(TSemioSheetItemModel::ExtraInfoExRole).toString();
    const QChar separator(0x1f);
    // The separator keeps text pairs apart that would otherwise join to the same key, such as "ab"
    // with "c" and "a" with "bc". The size is part of the key, so a resized cell gets a new
    // picture.
    const QString key = extraInfo + separator + extraInfoEx + separator
        + QString::number(size.width()) + u'x' + QString::number(size.height());
    if (const auto it = FBands.constFind(key); it != FBands.constEnd())
        return *it;
    // Drawn as the thumbnails are, at the symbol's height, as wide as the band's shape asks.
    const int width = std::max(
        1, int(std::lround(double(SymbolSize) * size.width() / std::max(1, size.height()))));
    const std::unique_ptr<TBitmap32> bitmap
        = CreateTextBarSemioBitmap(extraInfo, extraInfoEx, width);
    QImage picture = bitmap->Image().scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The whole cache is dropped once it holds 16 pictures. Bands still in view are simply
    // rendered again when next painted.
    if (FBands.size() >= 16)
        FBands.clear();
    FBands.insert(key, picture);
    return picture;
}

QSize TSemioSheetItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return CellSize;
}

void TSemioSheetItemDelegate::updateEditorGeometry(
    QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // Where the caption stands; below the picture when the sheet prints no names.
    QRect caption = CaptionRect(option.rect);
    if (caption.isEmpty()) {
        const QRect picture = PictureRect(option.rect);
        // Only the left, top and width of this rectangle are used, as the box takes its height
        // from its own size hint. The height of 1 merely makes the rectangle valid.
        caption = QRect(option.rect.left() + 2, picture.bottom() + 2, option.rect.width() - 4, 1);
    }
    editor->setGeometry(
        caption.left(), caption.top(), caption.width(), editor->sizeHint().height());
}

void TSemioSheetItemDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect cell = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    // The highlight goes under the picture and its frame is drawn after the caption, so the
    // picture cannot hide the frame.
    if (selected)
        painter->fillRect(
            cell.adjusted(1, 1, -1, -1), option.palette.color(QPalette::Highlight).lighter(160));
    const QRect picture = PictureRect(cell);
    if (const TTextBarBand bar = TextBarBand(index, option.widget); !bar.Band.isEmpty()) {
        // A text bar over several cells: each of them draws its part of the band, so that any
        // cell painted alone shows what lies on it.
        painter->save();
        // The complete band is drawn for each covered cell. Without the clip, painting one cell
        // would also paint over its neighbours' captions and marks.
        painter->setClipRect(cell);
        painter->drawImage(bar.Band, BandPicture(bar.Bar, bar.Band.size()));
        painter->restore();
    } else {
        const QImage thumb = index.data(Qt::DecorationRole).value<QImage>();
        if (!thumb.isNull())
            painter->drawImage(picture, thumb);
    }
    // The caption where the sheet prints the item's name: below, above or inside the picture,
    // or nowhere.
    if (const QRect captionRect = CaptionRect(cell); !captionRect.isEmpty()) {
        const bool bottom = Look.Names == pnInSymbolBottom || Look.Names == pnInBorderBottom;
        painter->setFont(Look.CaptionFont);
        painter->setPen(Look.CaptionInk);
        const QString caption = index.data(Qt::DisplayRole).toString();
        painter->drawText(captionRect, Qt::AlignHCenter | (bottom ? Qt::AlignBottom : Qt::AlignTop),
            QFontMetrics(Look.CaptionFont)
                .elidedText(caption, Qt::ElideRight, captionRect.width()));
    }
    if (selected) {
        painter->setPen(QPen(option.palette.color(QPalette::Highlight), 2));
        painter->drawRect(cell.adjusted(1, 1, -2, -2));
    }
    const int tag = index.data(TSemioSheetItemModel::TagRole).toInt();
    const int star = index.data(TSemioSheetItemModel::FavouriteImageIndexRole).toInt();
    if (EditFavourites && tag >= 0 && star >= 0)
        TSemioItemDelegate::DrawStar(*painter, QRectF(StateRect(cell)), star);
    if (option.state & QStyle::State_MouseOver) {
        const int n = index.model()->rowCount();
        // These must be the rectangles mouseReleaseEvent tests. The image keeps its proportions
        // and starts at the top left, so it can be smaller than the clickable area: a square glyph
        // in the 32 by 42 up area is drawn 32 by 32.
        const std::array<QRect, 4> rects = GetMoveArrowRects(picture, Scale);
        for (int a = maUp; a <= maPrevious; ++a)
            if (MoveArrowShown(TMoveArrow(a), index.row(), Columns, n))
                painter->drawImage(rects[std::size_t(a)].topLeft(),
                    ArrowImage(TMoveArrow(a))
                        .scaled(rects[std::size_t(a)].size(), Qt::KeepAspectRatio,
                            Qt::SmoothTransformation));
    }
    painter->restore();
}

// ---- the view -------------------------------------------------------------------------------

TSemioSheetListView::TSemioSheetListView(TSemioSheetItemModel& model, QWidget* parent)
    : QListView(parent)
    , FModel(model)
    , FDelegate(new TSemioSheetItemDelegate(this))
{
    setObjectName(QStringLiteral("elvSemios"));
    setModel(&model);
    setItemDelegate(FDelegate);
    setViewMode(QListView::ListMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setMouseTracking(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionRectVisible(true);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    // A bar that came and went with the item count would change the viewport width, and with it
    // the width of the cells.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Screen pixels per 96-DPI pixel: 144 DPI gives 1.5.
    FDelegate->Scale = logicalDpiX() / 96.0;
    FDelegate->Look.CaptionFont = font();
}

void TSemioSheetListView::SetColumns(int columns)
{
    // At least 1, because UpdateCells divides by it.
    FDelegate->Columns = std::max(1, columns);
    UpdateCells();
}

void TSemioSheetListView::SetLook(const TSemioSheetListLook& look)
{
    // An unchanged look returns early, which spares the palette change and the repaint.
    if (FDelegate->Look == look)
        return;
    // Stored before the editors are placed, since updateEditorGeometry reads the caption's
    // position from it.
    FDelegate->Look = look;
    QPalette page = palette();
    page.setColor(QPalette::Base, look.PageInk);
    setPalette(page);
    // An open rename box moves with its caption.
    updateEditorGeometries();
    viewport()->update();
}

void TSemioSheetListView::SetCellHeight(int height)
{
    FCellHeight = std::max(32, height);
    UpdateCells();
}

void TSemioSheetListView::UpdateCells()
{
    // Two pixels are held back, and the division rounds down, so that the full number of cells
    // fits before the row wraps: a viewport of 605 with 4 columns gives 603 / 4 = 150. The lower
    // limit keeps each cell at least one pixel wide.
    const int width = std::max(FDelegate->Columns, viewport()->width() - 2);
    const QSize cell(width / FDelegate->Columns, FCellHeight);
    // Skips the layout when a resize leaves the cell as it was. The grid size is compared too,
    // because the delegate's initial cell size says nothing about whether the grid has been set.
    if (cell == FDelegate->CellSize && gridSize() == cell)
        return;
    // Set before the layout, which asks sizeHint for it.
    FDelegate->CellSize = cell;
    setGridSize(cell);
    doItemsLayout();
}

void TSemioSheetListView::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    UpdateCells();
}

void TSemioSheetListView::dataChanged(
    const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    QListView::dataChanged(topLeft, bottomRight, roles);
    if (!topLeft.isValid() || !bottomRight.isValid())
        return;
    // The first and last changed items may stand in different rows. Their union gives the top and
    // bottom, and the update below widens it to the full viewport.
    const QRect rows = visualRect(topLeft).united(visualRect(bottomRight));
    viewport()->update(QRect(0, rows.top(), viewport()->width(), rows.height()));
}

void TSemioSheetListView::mouseReleaseEvent(QMouseEvent* event)
{
    QListView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    const QModelIndex index = indexAt(point);
    if (!index.isValid())
        return;
    const QRect cell = visualRect(index);
    const int tag = index.data(TSemioSheetItemModel::TagRole).toInt();
    // The mark is tested before the arrows and ends the handling even without a callback. In a
    // small picture it can overlap an arrow: at scale 1 and 48 pixels high, the mark takes rows 0
    // to 31 and the previous arrow rows 8 to 39.
    if (FDelegate->EditFavourites && tag >= 0 && FDelegate->StateRect(cell).contains(point)) {
        if (OnFavouriteClick)
            OnFavouriteClick(index.row());
        return;
    }
    const std::array<QRect, 4> rects
        = GetMoveArrowRects(FDelegate->PictureRect(cell), FDelegate->Scale);
    for (int a = maUp; a <= maPrevious; ++a) {
        const auto arrow = TMoveArrow(a);
        // The same visibility test as in paint, so a click where an arrow is hidden moves nothing
        // and the target stays within the list.
        if (MoveArrowShown(arrow, index.row(), Columns(), FModel.Count())
            && rects[std::size_t(a)].contains(point) && OnMoveArrow)
            OnMoveArrow(index.row(), MoveArrowTarget(arrow, index.row(), Columns()));
    }
}

void TSemioSheetListView::keyPressEvent(QKeyEvent* event)
{
    // Without a selection or a callback the key goes on to the list view's own handling.
    if (event->key() == Qt::Key_Backspace && selectionModel()->hasSelection() && OnDeleteKey) {
        OnDeleteKey();
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}
