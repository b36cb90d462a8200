/*
 * Deals bingo cards as rows of zero-based item indices and turns dealt cards into semio sheets.
 * GenerateBingoCards draws indices from a pool that is used up before it is refilled, lays them
 * out row by row, can reject repeats and can carry numbers over to the next card. All its random
 * choices come from one TBingoRandom, so a fixed seed gives the same cards and the same order of
 * used numbers. BuildBingoSheet and SetBingoCardItems then look the indices up in the source
 * sheet, which must still have the item order the cards were dealt for.
 */
#include "source/board/UBingoCardsGenerator.h"

#include "platform/i18n/Gettext.h"
#include "source/foundation/UDelphi.h"
#include "source/sheets/USemioSheet.h"

#include <algorithm>
#include <numeric>
#include <random>
#include <unordered_set>

namespace {

// A card's cells in one vector, as the set of earlier cards keeps them.
struct TCellsHash
{
    // A collision costs only time, because the set still compares the whole vectors.
    std::size_t operator()(const std::vector<int>& cells) const noexcept
    {
        // FNV-1a over the numbers.
        std::uint64_t h = 14695981039346656037ull;
        for (int n : cells) {
            h ^= std::uint32_t(n);
            h *= 1099511628211ull;
        }
        return std::size_t(h);
    }
};

std::uint64_t SeedOf(std::int64_t seed)
{
    // -1 asks for a fresh random seed; other values, negative ones included, are used as they are.
    if (seed != -1)
        return std::uint64_t(seed);
    std::random_device device;
    return (std::uint64_t(device()) << 32) | device();
}

// Takes the entry at index out of list by moving the last entry into its place.
int TakeAt(std::vector<int>& list, std::size_t index)
{
    // The list must not be empty. The order of the rest changes: taking index 0 from {4, 7, 9}
    // returns 4 and leaves {9, 7}.
    const int value = list[index];
    list[index] = list.back();
    list.pop_back();
    return value;
}

} // namespace

// The seed selects the increment, which is forced odd so that the state runs through all 2^64
// values before repeating.
TBingoRandom::TBingoRandom(std::uint64_t seed)
    : FIncrement((seed << 1u) | 1u)
{
    (void)Next();
    FState += 0x853c49e6748fea9bull;
    (void)Next();
}

std::uint32_t TBingoRandom::Next()
{
    const std::uint64_t old = FState;
    FState = old * 6364136223846793005ull + FIncrement;
    const auto xorshifted = std::uint32_t(((old >> 18u) ^ old) >> 27u);
    const auto rot = std::uint32_t(old >> 59u);
    // Rotates right by the state's top five bits; the mask turns the left shift into 0 when rot is
    // 0, as shifting by 32 would be undefined.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

std::uint32_t TBingoRandom::Below(std::uint32_t bound)
{
    if (bound == 0)
        return 0;
    // Multiply and keep the high half; the few low halves that would favour some results
    // are drawn again.
    std::uint64_t m = std::uint64_t(Next()) * bound;
    auto low = std::uint32_t(m);
    if (low < bound) {
        // This is 2^32 mod bound. For bound 6 it is 4, so low halves 0 to 3 are drawn again and
        // each result keeps equally many inputs.
        const std::uint32_t threshold = (0u - bound) % bound;
        while (low < threshold) {
            m = std::uint64_t(Next()) * bound;
            low = std::uint32_t(m);
        }
    }
    return std::uint32_t(m >> 32u);
}

// Negative row sizes count as empty rows. Rows of 5, 5 and 5 need 15 items: 14 raise EBingoCards,
// 15 pass.
void CheckSheetFillsACard(int items, const std::vector<int>& rowSizes)
{
    std::int64_t cells = 0;
    for (int size : rowSizes)
        cells += std::max(size, 0);
    if (items < cells)
        throw EBingoCards(Delphi::Format(_("The semiosheet has %d semios, but a bingo card of this "
                                           "layout needs %d. Choose a semiosheet with more "
                                           "semios or a layout with fewer places."),
            { items, cells }));
}

void GenerateBingoCards(int available, const std::vector<int>& rowSizes, int cardsWanted,
    std::int64_t seed, std::vector<int>& usedNumbers, std::vector<TBingoCard>& cards,
    const TBingoOptions& options)
{
    usedNumbers.clear();
    cards.clear();
    std::vector<int> rows;
    rows.reserve(rowSizes.size());
    for (int size : rowSizes)
        rows.push_back(std::max(size, 0));
    const std::int64_t cells = std::accumulate(rows.begin(), rows.end(), std::int64_t(0));
    if (available < cells)
        throw EBingoCards(_("Not enough available numbers for the wanted rows and columns"));
    available = std::max(available, 0);
    cardsWanted = std::clamp(cardsWanted, 0, BingoMaxCards);

    TBingoRandom random(SeedOf(seed));
    const auto below
        = [&random](std::size_t bound) { return std::size_t(random.Below(std::uint32_t(bound))); };
    std::vector<int> pool;
    std::vector<char> inPool(std::size_t(available), 0);
    std::vector<char> used(std::size_t(available), 0);
    std::vector<char> onCard(std::size_t(available), 0);
    std::vector<int> carry;
    std::unordered_set<std::vector<int>, TCellsHash> earlier;
    std::vector<int> numbers;
    std::vector<int> flat;
    cards.reserve(std::size_t(cardsWanted));

    for (int card = 0; card < cardsWanted; ++card) {
        bool accepted = false;
        TBingoCard made;
        for (int attempt = 0; attempt < BingoAttemptsPerCard && !accepted; ++attempt) {
            // Every attempt starts from the same carried numbers, but the pool is not rewound, so
            // a retry draws on from where the rejected one stopped.
            numbers = carry;
            for (int n : numbers)
                onCard[std::size_t(n)] = 1;
            while (std::int64_t(numbers.size()) < cells) {
                // Refilling skips the numbers already on this card, so no card holds a number
                // twice. As available is at least cells, the refill always finds one. With 10
                // numbers and 4 cells, the third card takes the last 2 and then 2 of the 8 others.
                if (pool.empty())
                    for (int n = 0; n < available; ++n)
                        if (!inPool[std::size_t(n)] && !onCard[std::size_t(n)]) {
                            pool.push_back(n);
                            inPool[std::size_t(n)] = 1;
                        }
                const int n = TakeAt(pool, below(pool.size()));
                inPool[std::size_t(n)] = 0;
                onCard[std::size_t(n)] = 1;
                if (!used[std::size_t(n)]) {
                    used[std::size_t(n)] = 1;
                    usedNumbers.push_back(n);
                }
                numbers.push_back(n);
            }
            for (int n : numbers)
                onCard[std::size_t(n)] = 0;

            // Places are drawn separately, so the carried numbers, which come first in the list,
            // can land in any row.
            std::vector<int> left = numbers;
            made.Cells.assign(rows.size(), {});
            flat.clear();
            for (std::size_t r = 0; r < rows.size(); ++r) {
                std::vector<int>& row = made.Cells[r];
                row.reserve(std::size_t(rows[r]));
                for (int c = 0; c < rows[r]; ++c)
                    row.push_back(TakeAt(left, below(left.size())));
                if (options.Sort)
                    std::sort(row.begin(), row.end());
                flat.insert(flat.end(), row.begin(), row.end());
            }
            // Row sizes are the same for all cards, so the flat list identifies a card. Unsorted,
            // the same numbers in another order count as a different card.
            accepted = !options.Unique || earlier.insert(flat).second;
        }
        if (!accepted)
            throw EBingoCards(_("Unable to create unique cards"));

        // The numbers the next card starts with, taken at random from this card.
        std::vector<int> cardNumbers;
        for (const std::vector<int>& row : made.Cells)
            cardNumbers.insert(cardNumbers.end(), row.begin(), row.end());
        carry.clear();
        // A Repeat of the card size or more gives every card the same numbers, only rearranged.
        const int keep = std::clamp(options.Repeat, 0, int(cardNumbers.size()));
        for (int k = 0; k < keep; ++k)
            carry.push_back(TakeAt(cardNumbers, below(cardNumbers.size())));
        cards.push_back(std::move(made));
    }

    // The used numbers in random order.
    for (std::size_t i = usedNumbers.size(); i > 1; --i)
        std::swap(usedNumbers[i - 1], usedNumbers[below(i)]);
}

namespace {

void AddCardItems(TSemioSheet& sheet, TSemioSheet& source, const TBingoCard& card)
{
    const int count = source.SemioSheetItemCount();
    for (const std::vector<int>& row : card.Cells)
        for (int index : row) {
            // Indices the source does not have are skipped, so the sheet can get fewer items than
            // the card has cells.
            if (index < 0 || index >= count)
                continue;
            const std::unique_ptr<TSemioSheetItem> item = source.GetSemioSheetItem(index);
            sheet.AddSemio(
                item->nr, item->Name, item->GetExtraInfo(), item->ExtraInfoEx(), true, false);
        }
}

void DeleteItems(TSemioSheet& sheet)
{
    // Going from last to first keeps the indices still to be deleted valid.
    for (int i = sheet.SemioSheetItemCount() - 1; i >= 0; --i)
        sheet.DeleteSemio(i);
}

} // namespace

std::unique_ptr<TSemioSheet> BuildBingoSheet(
    TSemioSheet& source, const std::vector<TBingoCard>& cards)
{
    auto sheet = std::make_unique<TSemioSheet>();
    // Takes over the source's other contents first; its items are then replaced by those of all
    // cards, one card after the other.
    sheet->Assign(source);
    DeleteItems(*sheet);
    for (const TBingoCard& card : cards)
        AddCardItems(*sheet, source, card);
    return sheet;
}

void SetBingoCardItems(TSemioSheet& sheet, TSemioSheet& source, const TBingoCard& card)
{
    // The sheet is emptied before source is read, so the two must be different objects.
    DeleteItems(sheet);
    AddCardItems(sheet, source, card);
}
