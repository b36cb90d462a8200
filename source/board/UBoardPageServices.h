#pragma once

// What the semio board and the bingo cards need of free-layout semio pages, filled by the
// page editor's part of the program. While a member is unset pages are not offered: the board
// tells that it cannot show a page, and the bingo generator neither prints nor saves pages.

#include "platform/graphics/Color32.h"
#include "platform/print/PaperTypes.h"

#include <QPointF>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class IStoredSemioPage;
class QPainter;
class TLayoutTemplatePage;
class TSemioSheet;
class TSheetBase;

// A page's drawing objects as the board shows them, in the pixels of the board's picture.
class IBoardPageView
{
public:
    virtual ~IBoardPageView() = default;
    // The page's colour (its meta data's background).
    [[nodiscard]] virtual TColor32 Background() const = 0;
    // Draws every object; the painter's coordinates are the picture's pixels.
    virtual void Paint(QPainter& painter) const = 0;
    // The actions (extended extra info) of the front-most object at the point that has any;
    // empty when there is none.
    [[nodiscard]] virtual QString ActionAt(QPointF point) const = 0;
};

struct TBoardPageServices
{
    // The view of a page's objects in a picture of the given size. A load that fails part
    // way keeps what was read and puts the reason into error.
    std::function<std::unique_ptr<IBoardPageView>(
        IStoredSemioPage& page, QSize size, QString& error)>
        CreateView;
    // The pages a semiosheet makes through a page template, in order; each is also an
    // IStoredSemioPage.
    std::function<std::vector<std::unique_ptr<TSheetBase>>(
        TSemioSheet& sheet, TLayoutTemplatePage& layout)>
        SheetToPages;
};
[[nodiscard]] TBoardPageServices& BoardPageServices();

// The board's picture of a page: the paper at 180 dots per inch, halved (500 x 500 for a
// paper of its own size), turned for landscape.
[[nodiscard]] QSize BoardPageSize(int paperType, TPrinterOrientation orientation);
