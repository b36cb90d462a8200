#pragma once

// Where the semio board puts a sheet's items: the rows of the sheet one under the other in a
// vertically scrolling view, each item a square picture with its name label, text bars
// spanning cells to the right, and a highlight behind the current row.
//
// Every design length is given at 96 DPI and scaled to the screen (S(n) below, halves away
// from zero); rounded(x) is to the nearest whole number, halves to the even neighbour. With
// view width V, C columns and name text height t:
//   cell c = (V - (S(20) + C S(25) + S(25))) / C, pitch p = rounded(c) (+ 3t for names below
//   or above the picture); item i in row r = i div C, column k = i mod C:
//   y = S(25) + r (S(25) + p), picture left rounded(S(25) + k (S(25) + c)), size rounded(c).
// A view too narrow for the cells still gives cells of one pixel.

#include "source/foundation/graphics/UPrintSemioNames.h"

#include <QFont>
#include <QRect>
#include <QSize>

#include <vector>

struct TBoardLayoutItem
{
    // The item is a text bar: it spans cells and its name is not shown.
    bool TextBar = false;
    // Its TextbarColumns (a text bar only).
    int TextbarColumns = 9999;
};

struct TBoardLayoutInput
{
    int ViewWidth = 0;
    int Columns = 1;
    TPrintSemioNames Names = pnNone;
    // Height of the name font's line ("WwQqRr"); 0 without names.
    int TextHeight = 0;
    // Screen dots per inch (S(n) = n x dpi / 96).
    int Dpi = 96;
    std::vector<TBoardLayoutItem> Items;
};

struct TBoardItemPlace
{
    QRect Picture;
    QRect Label;
    // The label's text sits at its top (else at its bottom).
    bool LabelAtTop = false;
    bool ShowName = true;
    // A text bar's cells and the width it is rendered at.
    int Span = 1;
    int RenderWidth = 0;
};

struct TBoardLayout
{
    double Cell = 0;
    int Pitch = 0;
    int RowCount = 0;
    // The highlight at the top of the content (move it with the row shown).
    QRect Highlight;
    // Content y of each row: where the view scrolls to show it.
    std::vector<int> RowsY;
    std::vector<TBoardItemPlace> Items;
    // Height of the content.
    int ContentHeight = 0;
};

[[nodiscard]] int BoardScale(int value, int dpi);
[[nodiscard]] TBoardLayout LayoutBoardSheet(const TBoardLayoutInput& input);

// The font a word-wrapping name label of the room's size shows the name in: the font itself
// when every piece the name can wrap between (a word, a word up to its hyphen) fits the width
// and the wrapped lines the height, else the same font at the largest smaller pixel size at
// which they do (at least 1 pixel), so that a centred word is never cut at both sides of its
// picture and no line is cut off at the label's top or bottom.
[[nodiscard]] QFont FitNameFont(const QFont& font, const QString& name, QSize room);
