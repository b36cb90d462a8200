#include "source/board/URewardCardInfo.h"

#include "platform/i18n/Gettext.h"
#include "source/foundation/UDelphi.h"

int TRewardCartInfo::Stamps() const
{
    return PrintSides == psDoubleSided ? 2 * RowNums - HeaderRows : RowNums - HeaderRows;
}

const TRewardCartInfos& PredefinedRewardCards()
{
    static const TRewardCartInfos cards {
        { 27, 3, 4, poPortrait, psDoubleSided },
        { 14, 3, 3, poPortrait, psDoubleSided },
        { 27, 6, 4, poLandscape, psDoubleSided },
        { 14, 6, 3, poLandscape, psDoubleSided },
        { 27, 3, 2, poPortrait, psSingleSided },
        { 17, 3, 2, poPortrait, psSingleSided },
        { 6, 3, 1, poPortrait, psSingleSided },
        { 27, 6, 2, poLandscape, psSingleSided },
        { 17, 6, 2, poLandscape, psSingleSided },
        { 6, 6, 1, poLandscape, psSingleSided },
    };
    return cards;
}

int ValidRewardCardIndex(int index)
{
    return index >= 0 && index < int(PredefinedRewardCards().size()) ? index
                                                                     : DefaultRewardCardIndex;
}

QString DescribeRewardCard(const TRewardCartInfo& card)
{
    const QString sides = card.PrintSides == psDoubleSided ? _("Double sided") : _("Single sided");
    const bool landscape = card.Orientation == poLandscape;
    QString layout;
    if (card.ColNums == 1)
        layout = Delphi::Format(
            landscape ? _("landscape 1 card with %d stamps") : _("portrait 1 card with %d stamps"),
            { card.Stamps() });
    else
        layout = Delphi::Format(landscape ? _("landscape %d cards with %d stamps")
                                          : _("portrait %d cards with %d stamps"),
            { card.ColNums, card.Stamps() });
    return sides + u' ' + layout;
}
