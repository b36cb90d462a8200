#pragma once

// Layout templates the output tests share.

#include "source/sheets/layout/ULayoutTemplate.h"

#include <QString>

namespace layouttest {

// A landscape template named "Two" with one row of two places of 50 x 50 units, each with a
// name place of 50 x 6 below it (at 10 and 70 from the left, 10 from the top).
inline void FillTwoPlaceTemplate(TLayoutTemplate& layout)
{
    layout.CreateNewGuid();
    layout.SetDisplayName(QStringLiteral("Two"));
    layout.SetColumns(2);
    layout.SetRows(1);
    layout.SetOrientation(poLandscape);
    layout.AddSymbol(
        MakeStringRectFromValues(10, 10, 50, 50), MakeStringRectFromValues(10, 62, 50, 6));
    layout.AddSymbol(
        MakeStringRectFromValues(70, 10, 50, 50), MakeStringRectFromValues(70, 62, 50, 6));
}

} // namespace layouttest
