#pragma once

// The image operations an item can have before it is colourised, as a plain list model for
// list and combo views: the translated caption (display), the operation's glyph (decoration,
// none for "None"), its name ("piNone" ... "piRotate270", IdRole) and its value
// (OperationRole). "Adjust Semio" is listed only when asked for.

#include "source/editforms/UItemAppearance.h"

#include <QAbstractListModel>
#include <QImage>

#include <vector>

class TImageOperationListModel : public QAbstractListModel
{
public:
    enum TRoles
    {
        IdRole = Qt::UserRole + 1,
        OperationRole,
    };

    explicit TImageOperationListModel(bool withAdjustSemio, QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    // The row of an operation; -1 when the list does not hold it.
    [[nodiscard]] int RowOf(TSemioItemBeforeColorize operation) const;

private:
    struct TRow
    {
        TImageOperation Operation;
        QImage Glyph;
    };
    std::vector<TRow> FRows;
};
