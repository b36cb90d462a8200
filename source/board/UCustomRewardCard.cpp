#include "source/board/UCustomRewardCard.h"

#include "platform/i18n/Gettext.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace {

bool DoubleSided(int side)
{
    return side == 2 || side == 3;
}

bool SingleSided(int side)
{
    return side == 0 || side == 1;
}

// One by one: GCC 12 at -O2 took vector::insert of a list into an empty vector for a write past
// the end (-Wstringop-overflow, a false positive).
void Append(std::vector<int>& values, std::initializer_list<int> more)
{
    for (const int value : more)
        values.push_back(value);
}

} // namespace

TRewardCardChoices NumberChoices(const std::vector<int>& values)
{
    std::vector<int> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    TRewardCardChoices choices;
    choices.reserve(sorted.size());
    for (int v : sorted)
        choices.push_back({ QString::number(v), v });
    return choices;
}

int ChoiceOrFirst(const TRewardCardChoices& choices, int value)
{
    if (choices.empty())
        return -1;
    const bool listed = std::any_of(choices.begin(), choices.end(),
        [value](const TRewardCardChoice& c) { return c.Value == value; });
    return listed ? value : choices.front().Value;
}

TCustomRewardCard::TCustomRewardCard()
{
    RebuildPrintSides();
    RebuildStampCounts();
    RebuildDependent();
}

void TCustomRewardCard::RebuildPrintSides()
{
    FPossiblePrintSides = {
        { _("single portrait"), 0 },
        { _("single landscape"), 1 },
        { _("double portrait"), 2 },
        { _("double landscape"), 3 },
    };
    std::stable_sort(FPossiblePrintSides.begin(), FPossiblePrintSides.end(),
        [](const TRewardCardChoice& a, const TRewardCardChoice& b) {
            return QString::compare(a.Text, b.Text, Qt::CaseInsensitive) < 0;
        });
}

void TCustomRewardCard::RebuildStampCounts()
{
    std::vector<int> values;
    if (!DoubleSided(FPrintSide))
        Append(values, { 5, 6, 7, 8, 9, 10, 15, 20, 25, 30, 35 });
    if (!SingleSided(FPrintSide))
        for (int v = 10; v <= 100; v += 5)
            values.push_back(v);
    FPossibleStampCounts = NumberChoices(values);
}

void TCustomRewardCard::RebuildHeaderSizes()
{
    std::vector<int> values;
    const int stamps = FStampCount;
    if (!DoubleSided(FPrintSide)) {
        Append(values, { 1, 2, 3 });
        if (stamps >= 16)
            Append(values, { 4, 5, 6, 7 });
    } else {
        // Stamps and header rows together must fill both sides: an even sum.
        const bool none = stamps < 0;
        if (none || stamps % 2 == 1) {
            Append(values, { 1, 3 });
            if (stamps > 15)
                values.push_back(5);
            if (stamps > 35)
                Append(values, { 7, 9 });
        }
        if (none || stamps % 2 == 0) {
            values.push_back(2);
            if (stamps > 15)
                values.push_back(4);
            if (stamps >= 36)
                Append(values, { 6, 8 });
        }
    }
    FPossibleHeaderSizes = NumberChoices(values);
}

void TCustomRewardCard::RebuildCardsCounts()
{
    std::vector<int> values { 1, 2, 3, 4 };
    if (FPrintSide == 1 || FPrintSide == 3 || FPrintSide < 0)
        Append(values, { 5, 6, 7, 8 });
    FPossibleCardsCounts = NumberChoices(values);
}

void TCustomRewardCard::RebuildDependent()
{
    RebuildStampCounts();
    RebuildHeaderSizes();
    RebuildCardsCounts();
}

void TCustomRewardCard::SetPrintSide(int value)
{
    if (value == FPrintSide)
        return;
    FPrintSide = value;
    RebuildDependent();
}

void TCustomRewardCard::SetStampCount(int value)
{
    if (value == FStampCount)
        return;
    FStampCount = value;
    RebuildPrintSides();
    RebuildDependent();
}

void TCustomRewardCard::SetHeaderSize(int value)
{
    if (value == FHeaderSize)
        return;
    FHeaderSize = value;
    RebuildDependent();
}

void TCustomRewardCard::SetCardsCount(int value)
{
    if (value == FCardsCount)
        return;
    FCardsCount = value;
    RebuildDependent();
}

void TCustomRewardCard::Sync()
{
    SetPrintSide(ChoiceOrFirst(FPossiblePrintSides, FPrintSide));
    SetStampCount(ChoiceOrFirst(FPossibleStampCounts, FStampCount));
    SetHeaderSize(ChoiceOrFirst(FPossibleHeaderSizes, FHeaderSize));
    SetCardsCount(ChoiceOrFirst(FPossibleCardsCounts, FCardsCount));
}

bool TCustomRewardCard::IsValidRewardCard() const
{
    return FPrintSide >= 0 && FStampCount >= 0 && FHeaderSize >= 0 && FCardsCount >= 0;
}

TRewardCartInfo TCustomRewardCard::GetRewardCard() const
{
    TRewardCartInfo card;
    card.Orientation = FPrintSide == 1 || FPrintSide == 3 ? poLandscape : poPortrait;
    card.PrintSides = DoubleSided(FPrintSide) ? psDoubleSided : psSingleSided;
    const int rows = FStampCount + FHeaderSize;
    card.RowNums = card.PrintSides == psDoubleSided ? rows / 2 : rows;
    card.ColNums = FCardsCount;
    card.HeaderRows = FHeaderSize;
    return card;
}
