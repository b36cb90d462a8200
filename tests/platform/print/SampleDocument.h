#pragma once

// A small document of pictures, shapes and text that tests, benchmarks and the preview tool
// share. Drawn in tenths of a millimetre.

#include <QSizeF>

class QPainter;
class TPageDocument;

namespace sample {

// Draws page number `page` (1-based) of a page of `size` (0.1 mm) with painter, whose
// coordinates are tenths of a millimetre from the paper's top left corner.
void DrawPage(QPainter& painter, QSizeF size, int page);

// Appends `count` pages drawn by DrawPage on the document's current paper.
void AddPages(TPageDocument& document, int count);

// A page with `items` pictures and captions in a grid (benchmarks).
void DrawGridPage(QPainter& painter, QSizeF size, int items);

} // namespace sample
