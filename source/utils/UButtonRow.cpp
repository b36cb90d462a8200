/*
 * Picks the buttons of a set, hides the others and moves the shown ones sideways, keeping each
 * button's own y and height.
 */
#include "source/utils/UButtonRow.h"

#include "source/utils/UUtilsWindows.h"

#include <QPushButton>

QList<QPushButton*> LayoutButtonRow(const TButtonRowButtons& buttons, TMemoDlgBtn set, int step, int rowExtra,
                                    int rowWidth, bool rightToLeft)
{
    QList<QPushButton*> row;
    switch (set) {
    case mdYesNo: row = {buttons.Yes, buttons.No}; break;
    case mdOK: row = {buttons.Ok}; break;
    case mdOKCancel: row = {buttons.Ok, buttons.Cancel}; break;
    }
    for (QPushButton* b : {buttons.Yes, buttons.No, buttons.Ok, buttons.Cancel})
        b->setVisible(row.contains(b));

    const int n = int(row.size());
    const int scaledStep = ScaleToDpi(step);
    const int width = ScaleToDpi(75);
    // Half the row's width. Unscaled, two buttons with step 80 and rowExtra 5 give 155 / 2 = 77;
    // on a rowWidth of 400, left to right, they start at 123 and 203.
    const int h = ScaleToDpi(n * step - rowExtra) / 2;
    for (int i = 0; i < n; ++i) {
        const int left = rightToLeft ? rowWidth / 2 + h - (i + 1) * scaledStep : rowWidth / 2 - h + i * scaledStep;
        row[i]->setGeometry(left, row[i]->y(), width, row[i]->height());
    }
    return row;
}
