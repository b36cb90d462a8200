#include "source/board/UBoardPageServices.h"

#include <utility>

TBoardPageServices& BoardPageServices()
{
    static TBoardPageServices services;
    return services;
}

QSize BoardPageSize(int paperType, TPrinterOrientation orientation)
{
    QSize size(500, 500);
    if (paperType >= 0 && paperType < PaperTypeCount) {
        // Tenths of a millimetre at 180 dots per inch, halved.
        const QSize paper = PaperSize(TPaperType(paperType));
        size = QSize(int(paper.width() * 180 / 254 / 2), int(paper.height() * 180 / 254 / 2));
    }
    if (orientation == poLandscape)
        size.transpose();
    return size;
}
