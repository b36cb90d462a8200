/*
 * Paints the cells of the semio browser's list and handles clicks on the favourite square. Size
 * and editing state come from the model directly, while picture, caption, font and star index are
 * read through item roles. IconRect fixes the thumbnail's place and StateRect derives the square
 * from it; paint and editorEvent both use StateRect, so the star is drawn exactly where clicks
 * count.
 */
#include "source/symbols/ui/USemioItemDelegate.h"

#include "source/symbols/ui/USemioListModel.h"
#include "source/foundation/ui/UUtilsWindows.h"

#include <QApplication>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace {

constexpr int Margin = 2;
constexpr int StateSquare = 32;

// Two lines at most, the second cut with an ellipsis.
void DrawCaption(QPainter& painter, const QRect& rect, const QString& text, const QFont& font)
{
    const QFontMetrics metrics(font);
    QTextLayout layout(text, font);
    QTextOption textOption(Qt::AlignHCenter);
    textOption.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(textOption);
    QStringList lines;
    layout.beginLayout();
    for (int n = 0; n < 2; ++n) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width decides where the line breaks, so it has to be set before the line's start and
        // length are read and before the next line is created.
        line.setLineWidth(rect.width());
        // The second line gets all the remaining text, not only what fits, so that elidedText has
        // something to cut.
        if (n == 1)
            lines << metrics.elidedText(text.mid(line.textStart()), Qt::ElideRight, rect.width());
        else
            lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    painter.setFont(font);
    int y = rect.top();
    for (const QString& line : lines) {
        // The first line is drawn even when it is too tall. With top 100, height 30 and 16-pixel
        // lines, the second would end at 132, past 130, and is left out.
        if (y + metrics.height() > rect.bottom() + 1 && y != rect.top())
            break;
        painter.drawText(QRect(rect.left(), y, rect.width(), metrics.height()),
            Qt::AlignHCenter | Qt::AlignTop, line);
        y += metrics.height();
    }
}

} // namespace

TSemioItemDelegate::TSemioItemDelegate(TSemioListModel& model, QObject* parent)
    : QStyledItemDelegate(parent)
    , FModel(model)
{ }

QRect TSemioItemDelegate::IconRect(const QRect& itemRect) const
{
    // Centred across the cell: a 96-pixel thumbnail in a 116-pixel cell starts 10 pixels from the
    // left.
    const int size = FModel.SemioSize();
    return QRect(
        itemRect.left() + (itemRect.width() - size) / 2, itemRect.top() + Margin, size, size);
}

QRect TSemioItemDelegate::StateRect(const QRect& itemRect) const
{
    const QRect icon = IconRect(itemRect);
    const int side = ScaleToDpi(StateSquare);
    return QRect(icon.topLeft(), QSize(side, side));
}

QSize TSemioItemDelegate::sizeHint(
    const QStyleOptionViewItem& option, const QModelIndex& /*index*/) const
{
    // Must leave room for what paint lays out. For size 96 and a font height of 16 the cell is 116
    // wide and 96 + 4 + 32 + 2 = 134 high.
    const int size = FModel.SemioSize();
    return QSize(size + 20, size + 2 * Margin + 2 * option.fontMetrics.height() + Margin);
}

void TSemioItemDelegate::DrawStar(QPainter& painter, const QRectF& rect, int imageIndex)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A five-pointed star filling the square.
    const QPointF centre = rect.center();
    const double outer = std::min(rect.width(), rect.height()) * 0.47;
    const double inner = outer * 0.45;
    QPolygonF star;
    // Ten corners, 36 degrees apart, alternate between the outer and inner radius, starting at the
    // top. The small shift downwards balances the star, whose lower points reach less far from the
    // centre than its tip.
    for (int i = 0; i < 10; ++i) {
        const double radius = (i % 2 == 0) ? outer : inner;
        const double angle = -M_PI / 2 + i * M_PI / 5;
        star << QPointF(centre.x() + radius * std::cos(angle),
            centre.y() + radius * std::sin(angle) + outer * 0.08);
    }
    // An index other than 1 gives the white star with the plus badge.
    const bool favourite = imageIndex == 1;
    painter.setPen(QPen(QColor(120, 80, 0), std::max(1.0, rect.width() / 20)));
    painter.setBrush(favourite ? QColor(255, 196, 0) : QColor(255, 255, 255));
    painter.drawPolygon(star);
    if (!favourite) {
        // A green plus sign in the lower right: "add to the favourites".
        const double side = rect.width() * 0.42;
        const QRectF badge(rect.right() - side, rect.bottom() - side, side, side);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 140, 60));
        painter.drawEllipse(badge);
        painter.setPen(QPen(Qt::white, std::max(1.5, side / 6), Qt::SolidLine, Qt::FlatCap));
        const QPointF c = badge.center();
        const double arm = side * 0.3;
        painter.drawLine(QPointF(c.x() - arm, c.y()), QPointF(c.x() + arm, c.y()));
        painter.drawLine(QPointF(c.x(), c.y() - arm), QPointF(c.x(), c.y() + arm));
    }
    painter.restore();
}

void TSemioItemDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    painter->save();
    // The background and selection as the style draws them, without text or icon. Styles draw
    // the selection only behind the text and icon unless told to fill the whole cell; with
    // both cleared, a selected caption would be highlighted text on no highlight.
    opt.text.clear();
    opt.icon = QIcon();
    opt.features &= ~QStyleOptionViewItem::HasDecoration;
    opt.showDecorationSelected = true;
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const QRect icon = IconRect(option.rect);
    const QImage thumb = index.data(Qt::DecorationRole).value<QImage>();
    if (!thumb.isNull()) {
        // A thumbnail of the right size is copied pixel for pixel; one of another size is scaled
        // into the square.
        if (thumb.size() == icon.size())
            painter->drawImage(icon.topLeft(), thumb);
        else {
            painter->setRenderHint(QPainter::SmoothPixmapTransform);
            painter->drawImage(icon, thumb);
        }
    }

    const QVariant fontData = index.data(Qt::FontRole);
    const QFont font = fontData.isValid() ? fontData.value<QFont>() : option.font;
    // Takes the rest of the cell below the thumbnail. In a 134-pixel cell starting at 0 with size
    // 96, the icon ends at 97 and the caption covers 100 to 133, enough for two 16-pixel lines.
    const QRect caption(option.rect.left() + Margin, icon.bottom() + 1 + Margin,
        option.rect.width() - 2 * Margin, option.rect.bottom() - icon.bottom() - Margin);
    const bool selected = option.state & QStyle::State_Selected;
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    DrawCaption(*painter, caption, index.data(Qt::DisplayRole).toString(), font);

    if (FModel.EditFavourites()) {
        const int star = index.data(TSemioListModel::FavouriteImageIndexRole).toInt();
        // A negative index means that the item shows no star.
        if (star >= 0)
            DrawStar(*painter, QRectF(StateRect(option.rect)), star);
    }
    painter->restore();
}

bool TSemioItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
    const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const QEvent::Type type = event->type();
    // The row is used on FModel below, so an index of another model, such as a proxy, must not get
    // past this test.
    if (FModel.EditFavourites() && model == &FModel
        && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
            || type == QEvent::MouseButtonDblClick)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && FModel.NrAt(index.row()) >= 0
            && StateRect(option.rect).contains(mouse->position().toPoint())) {
            // The square is the favourite toggle: it neither selects nor opens the item.
            if (type == QEvent::MouseButtonRelease)
                FModel.SwapFavourites(index.row());
            // Press and double click are consumed as well, but only the release toggles, so one
            // click changes the state once.
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

void AttachSemioItemView(QListView& view, TSemioListModel& model)
{
    // A view does not take ownership of its delegate, so the view is made its parent and deletes
    // it. The delegate keeps a reference to the model, which therefore has to outlive it.
    view.setItemDelegate(new TSemioItemDelegate(model, &view));
}
