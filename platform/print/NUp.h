#pragma once

// Several pages on one sheet of paper: the sheet and the places of the pages on it.

#include <QList>
#include <QRectF>
#include <QSizeF>

#include <cstdint>

enum TPrintFine : std::uint8_t
{
    pfNormal,
    pf2On1,
    pf4On1,
    pf8On1
};

// Pages per sheet of a setting: 1, 2, 4 or 8.
[[nodiscard]] int PagesPerSheet(TPrintFine fine);

// The sheet for pages of pageSize: the same paper, turned for 2 and 8 pages so that the pages
// lie side by side in their own orientation.
[[nodiscard]] QSizeF NUpSheetSize(QSizeF pageSize, TPrintFine fine);

// The rectangles of the pages on the sheet in reading order (left to right, top to bottom):
// the sheet split into equal cells, each page scaled to fit its cell, keeping its proportions,
// and centred in it.
[[nodiscard]] QList<QRectF> NUpPageRects(QSizeF sheetSize, QSizeF pageSize, TPrintFine fine);
