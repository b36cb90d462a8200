/*
 * Copies the operation table into rows at construction, loading the glyphs then, and answers views
 * from those rows. The rows do not change afterwards, so no change signals are needed.
 */
#include "source/editforms/UImageOperationListModel.h"

#include "source/foundation/graphics/UUtilsDPI.h"
#include "platform/base/UAssert.h"
#include "platform/base/UException.h"
#include "platform/i18n/Gettext.h"

namespace {

constexpr int GlyphSide = 16;

} // namespace

TImageOperationListModel::TImageOperationListModel(bool withAdjustSemio, QObject* parent)
    : QAbstractListModel(parent)
{
    for (const TImageOperation& operation : ImageOperations()) {
        // Leaving this entry out moves the later rows up: piFlipHorz is row 3 instead of 4. Rows
        // must therefore be found through RowOf, not from the operation's value.
        if (operation.Operation == piReplaceColors && !withAdjustSemio)
            continue;
        QImage glyph;
        if (operation.Glyph) {
            try {
                glyph = LoadResourcePng(QPoint(GlyphSide, GlyphSide),
                    QString::fromLatin1(operation.Glyph), clTransparent32);
            } catch (const Exception&) {
                // Every operation's glyph is installed; a missing one is a packaging fault.
                OX_ASSERT(false, {});
            }
        }
        FRows.push_back({ operation, glyph });
    }
}

int TImageOperationListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(FRows.size());
}

QVariant TImageOperationListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount())
        return {};
    const TRow& row = FRows[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return _(row.Operation.Caption);
    case Qt::DecorationRole:
        // An empty variant, not a null image, tells the view that the row has no decoration.
        return row.Glyph.isNull() ? QVariant() : QVariant(row.Glyph);
    case IdRole:
        return BeforeColorizeName(row.Operation.Operation);
    case OperationRole:
        return int(row.Operation.Operation);
    default:
        return {};
    }
}

int TImageOperationListModel::RowOf(TSemioItemBeforeColorize operation) const
{
    for (std::size_t i = 0; i < FRows.size(); ++i)
        if (FRows[i].Operation.Operation == operation)
            return int(i);
    return -1;
}
