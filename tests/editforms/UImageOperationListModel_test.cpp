// The image-operation list: rows in the operations' order, ids, values and a glyph for every
// operation but "None" (a missing glyph fails the test through the soft assertion).

#include "source/editforms/UImageOperationListModel.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

TEST(ImageOperationListModel, RowsCarryCaptionIdValueAndGlyph)
{
    for (const bool withAdjust : { false, true }) {
        SCOPED_TRACE(withAdjust);
        const TImageOperationListModel model(withAdjust);
        ASSERT_EQ(model.rowCount(), withAdjust ? 9 : 8);
        EXPECT_EQ(model.RowOf(piReplaceColors), withAdjust ? 3 : -1);
        EXPECT_EQ(model.RowOf(piRotate270), model.rowCount() - 1);
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex index = model.index(row);
            const auto operation = TSemioItemBeforeColorize(
                model.data(index, TImageOperationListModel::OperationRole).toInt());
            EXPECT_EQ(model.RowOf(operation), row);
            EXPECT_EQ(model.data(index, TImageOperationListModel::IdRole).toString(),
                BeforeColorizeName(operation));
            EXPECT_FALSE(model.data(index, Qt::DisplayRole).toString().isEmpty());
            const QVariant glyph = model.data(index, Qt::DecorationRole);
            EXPECT_EQ(glyph.isValid(), operation != piNone) << row;
            if (glyph.isValid()) {
                EXPECT_EQ(glyph.value<QImage>().width(), 16);
            }
        }
        EXPECT_FALSE(model.data(model.index(model.rowCount()), Qt::DisplayRole).isValid());
    }
}

} // namespace
