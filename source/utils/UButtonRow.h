#pragma once

// The button row shared by the memo and list dialogs: which buttons a TMemoDlgBtn set shows
// and where they stand, left to right or, in right-to-left mode, right to left.

#include "source/utils/UUtilsForms.h"

#include <QList>

class QPushButton;

struct TButtonRowButtons
{
    QPushButton* Yes;
    QPushButton* No;
    QPushButton* Ok;
    QPushButton* Cancel;
};

// Shows exactly the buttons of the set (Yes, No / OK / OK, Cancel), each 75 design pixels
// wide, stepping by Step design pixels in a row RowExtra pixels narrower than count x Step,
// centred on RowWidth (the width the row is centred on). Returns the visible buttons in set order.
QList<QPushButton*> LayoutButtonRow(const TButtonRowButtons& buttons, TMemoDlgBtn set, int step, int rowExtra,
                                    int rowWidth, bool rightToLeft);
