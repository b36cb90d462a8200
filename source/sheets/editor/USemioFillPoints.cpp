/*
 * Copies one semio's background fill points and tolerance into the caller's variables, replacing
 * whatever they held before the call.
 */
#include "source/sheets/editor/USemioFillPoints.h"

#include "source/foundation/graphics/USemioBackgroundInfo.h"

void ReadSemioFillPoints(std::int32_t nr, std::vector<QPoint>& locations, std::int32_t& tolerance)
{
    const TSemioBackgroundInfo info = SemioBackgroundInfosInstance().GetSemioBackgroundInfo(nr);
    locations = info.FillLocations;
    tolerance = info.FillTolerance;
}
