#pragma once

// The layouts of reward cards: how many rows a card has, how many cards stand side by side
// on a page, how many rows of the front card the header takes, the page's orientation and
// whether the cards are printed on one side or on front and back. The back page continues
// the numbering of the front page with a stamp in every row.

#include "platform/print/PaperTypes.h"

#include <QString>

#include <vector>

enum TPrintSides
{
    psSingleSided,
    psDoubleSided
};

struct TRewardCartInfo
{
    int RowNums = 0; // rows of a card on one page, header rows included
    int ColNums = 0; // cards side by side
    int HeaderRows = 0; // rows of the front card taken by the header
    TPrinterOrientation Orientation = poPortrait;
    TPrintSides PrintSides = psSingleSided;

    // RowNums - HeaderRows on one side, 2 x RowNums - HeaderRows on front and back.
    [[nodiscard]] int Stamps() const;

    friend bool operator==(const TRewardCartInfo&, const TRewardCartInfo&) = default;
};

using TRewardCartInfos = std::vector<TRewardCartInfo>;

// The ten predefined layouts in the order of the layout list.
[[nodiscard]] const TRewardCartInfos& PredefinedRewardCards();
// The layout a stored index selects: the index when it is a predefined layout, else 8.
inline constexpr int DefaultRewardCardIndex = 8;
[[nodiscard]] int ValidRewardCardIndex(int index);

// "Single sided portrait 3 cards with 25 stamps" (translated).
[[nodiscard]] QString DescribeRewardCard(const TRewardCartInfo& card);
