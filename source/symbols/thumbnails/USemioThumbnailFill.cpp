/*
 * Copies the flood-fill points and tolerance of one semio's background record into the caller's
 * variables, replacing what they held.
 */
#include "source/symbols/thumbnails/USemioThumbnailFill.h"

#include "source/foundation/graphics/USemioBackgroundInfo.h"

void GetSemioThumbnailFill(
    std::int32_t nr, std::vector<QPoint>& fillLocations, std::int32_t& fillTolerance)
{
    const TSemioBackgroundInfo info = SemioBackgroundInfosInstance().GetSemioBackgroundInfo(nr);
    fillLocations = info.FillLocations;
    fillTolerance = info.FillTolerance;
}
