#include "source/board/UBingoCardsGenerator.h"

#include "source/sheets/USemioSheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

std::vector<int> NumbersOf(const TBingoCard& card)
{
    std::vector<int> numbers;
    for (const std::vector<int>& row : card.Cells)
        numbers.insert(numbers.end(), row.begin(), row.end());
    return numbers;
}

std::set<int> SetOf(const TBingoCard& card)
{
    const std::vector<int> numbers = NumbersOf(card);
    return { numbers.begin(), numbers.end() };
}

std::vector<TBingoCard> Generate(int available, const std::vector<int>& rows, int wanted,
    std::int64_t seed, TBingoOptions options = {})
{
    std::vector<int> used;
    std::vector<TBingoCard> cards;
    GenerateBingoCards(available, rows, wanted, seed, used, cards, options);
    return cards;
}

QString FailureOf(int available, const std::vector<int>& rows, int wanted)
{
    try {
        (void)Generate(available, rows, wanted, 7);
    } catch (const EBingoCards& e) {
        return e.Message();
    }
    return {};
}

const std::vector<int> FiveByFive { 5, 5, 5, 5, 5 };

TEST(BingoRandom, TheSameSeedGivesTheSameSequenceOnEveryComputer)
{
    // Fixed here so that a change of generator or mapping shows: printed and saved cards of
    // one seed must stay the same between program versions and standard libraries.
    TBingoRandom random(42);
    std::vector<std::uint32_t> values;
    for (int i = 0; i < 6; ++i)
        values.push_back(random.Below(75));
    EXPECT_EQ(values, (std::vector<std::uint32_t> { 10, 40, 63, 73, 73, 55 }));
    TBingoRandom again(42);
    for (std::uint32_t value : values)
        EXPECT_EQ(again.Below(75), value);
}

TEST(BingoRandom, BelowStaysInRangeAndReachesEveryValue)
{
    for (const std::uint32_t bound : { 1u, 2u, 3u, 7u, 75u, 1000u, 0x80000001u }) {
        TBingoRandom random(bound);
        std::set<std::uint32_t> seen;
        for (int i = 0; i < 4000; ++i) {
            const std::uint32_t value = random.Below(bound);
            ASSERT_LT(value, bound);
            seen.insert(value);
        }
        if (bound <= 75) {
            EXPECT_EQ(seen.size(), bound) << bound;
        }
    }
    TBingoRandom random(1);
    EXPECT_EQ(random.Below(0), 0u);
}

TEST(BingoCards, TooFewNumbersOrNoNewCardFail)
{
    // 20 items cannot fill 5 x 5 cells.
    EXPECT_EQ(FailureOf(20, FiveByFive, 1),
        QStringLiteral("Not enough available numbers for the wanted rows and columns"));
    // Three items on one sorted row of three: there is only one such card.
    EXPECT_EQ(FailureOf(3, { 3 }, 2), QStringLiteral("Unable to create unique cards"));
    EXPECT_TRUE(FailureOf(3, { 3 }, 1).isEmpty());
    EXPECT_TRUE(FailureOf(25, FiveByFive, 1).isEmpty());
}

TEST(BingoCards, EveryItemOnceWhenItemsAndCellsAgreeWithSortedRows)
{
    const std::vector<TBingoCard> cards = Generate(25, FiveByFive, 2, 1234);
    ASSERT_EQ(cards.size(), 2u);
    for (const TBingoCard& card : cards) {
        ASSERT_EQ(card.Cells.size(), 5u);
        for (const std::vector<int>& row : card.Cells) {
            EXPECT_EQ(row.size(), 5u);
            EXPECT_TRUE(std::is_sorted(row.begin(), row.end()));
        }
        EXPECT_EQ(SetOf(card).size(), 25u);
        EXPECT_EQ(*SetOf(card).rbegin(), 24);
    }
    EXPECT_NE(cards[0], cards[1]);
}

TEST(BingoCards, RowsKeepTheTemplatesShapeAndOrderWithoutSorting)
{
    TBingoOptions options;
    options.Sort = false;
    const std::vector<TBingoCard> cards = Generate(40, { 2, 4, 3 }, 30, 99, options);
    ASSERT_EQ(cards.size(), 30u);
    bool someUnsorted = false;
    for (const TBingoCard& card : cards) {
        ASSERT_EQ(card.Cells.size(), 3u);
        EXPECT_EQ(card.Cells[0].size(), 2u);
        EXPECT_EQ(card.Cells[1].size(), 4u);
        EXPECT_EQ(card.Cells[2].size(), 3u);
        EXPECT_EQ(SetOf(card).size(), 9u);
        for (const std::vector<int>& row : card.Cells)
            someUnsorted = someUnsorted || !std::is_sorted(row.begin(), row.end());
    }
    EXPECT_TRUE(someUnsorted);
}

TEST(BingoCards, EveryNumberIsUsedOnceBeforeAnyIsUsedAgain)
{
    // 30 items, 25 cells: the second card starts with the five numbers the first left out.
    std::vector<int> used;
    std::vector<TBingoCard> cards;
    GenerateBingoCards(30, FiveByFive, 3, 5, used, cards);
    ASSERT_EQ(cards.size(), 3u);
    const std::set<int> first = SetOf(cards[0]);
    const std::set<int> second = SetOf(cards[1]);
    for (int n = 0; n < 30; ++n)
        if (!first.contains(n)) {
            EXPECT_TRUE(second.contains(n)) << n;
        }
    EXPECT_EQ(used.size(), 30u);
    EXPECT_EQ(std::set<int>(used.begin(), used.end()).size(), 30u);
    EXPECT_FALSE(std::is_sorted(used.begin(), used.end()));
}

TEST(BingoCards, RepeatedNumbersComeFromTheCardBefore)
{
    TBingoOptions options;
    options.Repeat = 5;
    const std::vector<TBingoCard> cards = Generate(75, FiveByFive, 12, 2024, options);
    ASSERT_EQ(cards.size(), 12u);
    for (std::size_t i = 1; i < cards.size(); ++i) {
        const std::set<int> before = SetOf(cards[i - 1]);
        const std::set<int> now = SetOf(cards[i]);
        std::vector<int> shared;
        std::set_intersection(
            before.begin(), before.end(), now.begin(), now.end(), std::back_inserter(shared));
        EXPECT_GE(shared.size(), 5u) << "card " << i;
    }
}

TEST(BingoCards, TheSameSeedGivesTheSameCardsAndAnotherSeedOthers)
{
    TBingoOptions options;
    options.Repeat = 3;
    const std::vector<TBingoCard> a = Generate(75, FiveByFive, 50, 777, options);
    EXPECT_EQ(Generate(75, FiveByFive, 50, 777, options), a);
    EXPECT_NE(Generate(75, FiveByFive, 50, 778, options), a);
    // The first card of seed 777, fixed so that printed and saved series stay the same.
    EXPECT_EQ(a[0].Cells.front(), (std::vector<int> { 7, 11, 45, 56, 59 }));
}

TEST(BingoCards, ManyCardsAreAllDifferent)
{
    const std::vector<TBingoCard> cards = Generate(16, { 4, 4 }, 2000, 3);
    std::set<std::vector<int>> seen;
    for (const TBingoCard& card : cards)
        EXPECT_TRUE(seen.insert(NumbersOf(card)).second);
}

TEST(BingoCards, TheSheetHoldsTheCardsItemsCellByCell)
{
    TSemioSheet source;
    source.SetTitle(QStringLiteral("Animals"));
    for (int i = 0; i < 4; ++i)
        source.AddSemio(100 + i, QStringLiteral("item %1").arg(i), QString(),
            QStringLiteral("Speech=%1").arg(i), true, false);
    const std::vector<TBingoCard> cards { { { { 3, 1 }, { 0 } } }, { { { 2, 0 }, { 1 } } } };
    const std::unique_ptr<TSemioSheet> sheet = BuildBingoSheet(source, cards);
    EXPECT_EQ(sheet->Title(), QStringLiteral("Animals"));
    ASSERT_EQ(sheet->SemioSheetItemCount(), 6);
    const int expected[] = { 3, 1, 0, 2, 0, 1 };
    for (int i = 0; i < 6; ++i) {
        const std::unique_ptr<TSemioSheetItem> item = sheet->GetSemioSheetItem(i);
        EXPECT_EQ(item->nr, 100 + expected[i]);
        EXPECT_EQ(item->Name, QStringLiteral("item %1").arg(expected[i]));
        EXPECT_EQ(item->ExtraInfoEx(), QStringLiteral("Speech=%1").arg(expected[i]));
    }
    EXPECT_EQ(source.SemioSheetItemCount(), 4);
}

} // namespace
