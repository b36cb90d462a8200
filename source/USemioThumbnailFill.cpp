/*
 * Looks up the background info of a number and hands its fill points and tolerance to the caller.
 */
#include "source/USemioThumbnailFill.h"

#include "source/utils/USemioBackgroundInfo.h"

void GetSemioThumbnailFill(
    std::int32_t nr, std::vector<QPoint>& fillLocations, std::int32_t& fillTolerance)
{
    const TSemioBackgroundInfo info = SemioBackgroundInfosInstance().GetSemioBackgroundInfo(nr);
    fillLocations = info.FillLocations;
    fillTolerance = info.FillTolerance;
}
