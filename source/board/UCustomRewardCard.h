#pragma once

// The model of the custom reward card dialog: four choices (print sides, stamps, header rows,
// cards per page), each with the list of values the other choices allow. Choosing a value
// rebuilds the lists that depend on it; Sync takes every choice in the dialog's order and
// keeps it when it is still allowed, else takes the first allowed value.
//
// Print sides: 0 single portrait, 1 single landscape, 2 double portrait, 3 double landscape;
// -1 stands for "not chosen" in every choice.

#include "source/board/URewardCardInfo.h"

#include <QString>

#include <vector>

// One entry of a choice list: its text and its value.
struct TRewardCardChoice
{
    QString Text;
    int Value = -1;

    friend bool operator==(const TRewardCardChoice&, const TRewardCardChoice&) = default;
};
using TRewardCardChoices = std::vector<TRewardCardChoice>;

class TCustomRewardCard
{
public:
    TCustomRewardCard();

    [[nodiscard]] int PrintSide() const { return FPrintSide; }
    [[nodiscard]] int StampCount() const { return FStampCount; }
    [[nodiscard]] int HeaderSize() const { return FHeaderSize; }
    [[nodiscard]] int CardsCount() const { return FCardsCount; }
    // A changed print side, header size or card count rebuilds the stamp, header and card
    // lists; a changed stamp count rebuilds all four.
    void SetPrintSide(int value);
    void SetStampCount(int value);
    void SetHeaderSize(int value);
    void SetCardsCount(int value);

    // "double landscape", "double portrait", ... sorted by their (translated) text.
    [[nodiscard]] const TRewardCardChoices& PossiblePrintSides() const
    {
        return FPossiblePrintSides;
    }
    // Numbers in ascending order.
    [[nodiscard]] const TRewardCardChoices& PossibleStampCounts() const
    {
        return FPossibleStampCounts;
    }
    [[nodiscard]] const TRewardCardChoices& PossibleHeaderSizes() const
    {
        return FPossibleHeaderSizes;
    }
    [[nodiscard]] const TRewardCardChoices& PossibleCardsCounts() const
    {
        return FPossibleCardsCounts;
    }

    // Print sides, stamps, header rows, cards: each keeps its value when its list allows it,
    // else takes the list's first value (-1 for an empty list).
    void Sync();

    [[nodiscard]] bool IsValidRewardCard() const;
    // The layout of the four choices (meaningful when valid).
    [[nodiscard]] TRewardCartInfo GetRewardCard() const;

private:
    void RebuildPrintSides();
    void RebuildStampCounts();
    void RebuildHeaderSizes();
    void RebuildCardsCounts();
    void RebuildDependent();

    int FPrintSide = -1;
    int FStampCount = -1;
    int FHeaderSize = -1;
    int FCardsCount = -1;
    TRewardCardChoices FPossiblePrintSides;
    TRewardCardChoices FPossibleStampCounts;
    TRewardCardChoices FPossibleHeaderSizes;
    TRewardCardChoices FPossibleCardsCounts;
};

// Values sorted as numbers (ties and non-numbers by text), duplicates left out.
[[nodiscard]] TRewardCardChoices NumberChoices(const std::vector<int>& values);
// The value at the list position, or the first one, or -1.
[[nodiscard]] int ChoiceOrFirst(const TRewardCardChoices& choices, int value);
