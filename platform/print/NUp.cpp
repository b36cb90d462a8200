/*
 * Works out how 1, 2, 4 or 8 pages share a sheet of paper. Grid picks columns and rows from the
 * setting and the way the sheet lies, and NUpPageRects turns them into centred rectangles in the
 * units of the sizes passed in. Callers get the sheet from NUpSheetSize first.
 */
#include "platform/print/NUp.h"

#include <algorithm>

namespace {

// Columns and rows of a sheet whose long side runs across (landscape) for the turned layouts.
void Grid(TPrintFine fine, bool sheetLandscape, int& columns, int& rows)
{
    switch (fine) {
    case pfNormal:
        columns = rows = 1;
        return;
    case pf2On1:
        columns = 2;
        rows = 1;
        break;
    case pf4On1:
        columns = rows = 2;
        return;
    case pf8On1:
        columns = 4;
        rows = 2;
        break;
    }
    if (!sheetLandscape)
        std::swap(columns, rows);
}

} // namespace

int PagesPerSheet(TPrintFine fine)
{
    switch (fine) {
    case pfNormal:
        return 1;
    case pf2On1:
        return 2;
    case pf4On1:
        return 4;
    case pf8On1:
        return 8;
    }
    return 1;
}

QSizeF NUpSheetSize(QSizeF pageSize, TPrintFine fine)
{
    if (fine == pf2On1 || fine == pf8On1)
        return pageSize.transposed();
    return pageSize;
}

QList<QRectF> NUpPageRects(QSizeF sheetSize, QSizeF pageSize, TPrintFine fine)
{
    int columns = 1;
    int rows = 1;
    Grid(fine, sheetSize.width() > sheetSize.height(), columns, rows);
    const qreal cellW = sheetSize.width() / columns;
    const qreal cellH = sheetSize.height() / rows;
    qreal scale = 1;
    // The smaller ratio fits both sides. For 210 x 297 pages, two on a 297 x 210 sheet, cells are
    // 148.5 x 210 and both ratios are about 0.707. An empty page size would divide by zero.
    if (!pageSize.isEmpty())
        scale = std::min(cellW / pageSize.width(), cellH / pageSize.height());
    const qreal w = pageSize.width() * scale;
    const qreal h = pageSize.height() * scale;
    QList<QRectF> rects;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            rects << QRectF(c * cellW + (cellW - w) / 2, r * cellH + (cellH - h) / 2, w, h);
    return rects;
}
