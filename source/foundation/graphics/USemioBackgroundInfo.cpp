/*
 * Answers how a semio's background is filled, from a table of texts, with a default made on the
 * spot for a number that has no entry. Records pass through their text form both ways, and two
 * records count as the same when their texts are equal.
 */
#include "source/foundation/graphics/USemioBackgroundInfo.h"

#include "source/foundation/UFastVariant.h"

TSemioBackgroundInfos::TSemioBackgroundInfos()
    : TFastKeyValuesVV(varInteger, varOleStr)
    , FTolerance10Semios(CreateIntegerArray())
    , FTolerance50Semios(CreateIntegerArray())
{ }

TSemioBackgroundInfos::~TSemioBackgroundInfos() = default;

TSemioBackgroundInfo TSemioBackgroundInfos::GetSemioBackgroundInfo(std::int32_t id) const
{
    TSemioBackgroundInfo info;
    const int index = IndexOfKey(TFastVariant(id));
    if (index >= 0) {
        info.SetAsString(GetValueOfIndex(index).AsString());
        return info;
    }
    // The default is returned but not stored, so a later change to the two tolerance sets still
    // takes effect for this number.
    info.ID = id;
    info.FillLocations = { QPoint(0, 0) };
    // A number in both sets gets 10, as that set is asked first.
    if (FTolerance10Semios->Operation_Membership(id))
        info.FillTolerance = 10;
    else if (FTolerance50Semios->Operation_Membership(id))
        info.FillTolerance = 50;
    else
        info.FillTolerance = 160;
    return info;
}

void TSemioBackgroundInfos::SetSemioBackgroundInfo(
    std::int32_t id, const TSemioBackgroundInfo& info)
{
    const QString text = info.GetAsString();
    if (GetValues(TFastVariant(id)).AsString() == text)
        return;
    SetValues(TFastVariant(id), TFastVariant(text));
    FChanged = true;
}

TSemioBackgroundInfos& SemioBackgroundInfosInstance()
{
    static TSemioBackgroundInfos instance;
    return instance;
}
