/*
 * Looks up the fill points and tolerance kept for a semio number and flood-fills the bitmap from
 * them in the given colour.
 */
#include "source/sheets/output/USemioBackgroundFill.h"

#include "source/foundation/graphics/UBitmap32Ops.h"
#include "source/foundation/graphics/USemioBackgroundInfo.h"

void FillSemioBackground(std::int32_t nr, TBitmap32& bitmap, TColor32 color)
{
    const TSemioBackgroundInfo info = SemioBackgroundInfosInstance().GetSemioBackgroundInfo(nr);
    FloodFillBitmap32Points(bitmap, info.FillLocations, color, info.FillTolerance);
}
