#pragma once

// Bingo cards made from the items of one semiosheet: every card is shaped like the rows of a
// page template (a number of cells per row) and holds item indexes (0 .. available - 1),
// each at most once per card.
//
// GenerateBingoCards draws from a pool so that every number is used once before any number is
// used again (apart from the numbers a card carries over to the next one), places the drawn
// numbers at random into the cells, sorts each row when asked, and keeps only cards that
// differ from every earlier card in at least one cell. The same seed gives the same cards on
// every computer: the random numbers come from our own generator and our own mapping onto a
// range, never from the standard library's distributions.

#include "platform/base/UException.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class TLayoutTemplatePage;
class TSemioSheet;

// A generator failure; the message is the user's text.
class EBingoCards : public Exception
{
public:
    using Exception::Exception;
};

// A small seeded generator (PCG32) with an unbiased mapping onto 0 .. bound - 1.
class TBingoRandom
{
public:
    explicit TBingoRandom(std::uint64_t seed);
    [[nodiscard]] std::uint32_t Next();
    // 0 .. bound - 1, every value equally likely; 0 for a bound of 0.
    [[nodiscard]] std::uint32_t Below(std::uint32_t bound);

private:
    std::uint64_t FState = 0;
    std::uint64_t FIncrement = 0;
};

struct TBingoCard
{
    // Rows of item indexes, shaped like the template's rows.
    std::vector<std::vector<int>> Cells;

    friend bool operator==(const TBingoCard&, const TBingoCard&) = default;
};

struct TBingoOptions
{
    // Each row ascending.
    bool Sort = true;
    // How many numbers of a card the next card uses again.
    int Repeat = 0;
    // Cards equal to an earlier one are drawn again (benchmarks switch it off to measure it).
    bool Unique = true;
};

// The most cards and attempts per card.
inline constexpr int BingoMaxCards = 10000;
inline constexpr int BingoAttemptsPerCard = 1000;

// Makes cardsWanted cards of rowSizes cells from available numbers; seed -1 takes a seed of
// its own. usedNumbers receives every number drawn (also for rejected attempts) once, in
// random order. Raises EBingoCards with "Not enough available numbers for the wanted rows and
// columns" when a card has more cells than there are numbers, and "Unable to create unique
// cards" when 1000 attempts give no new card. Negative row sizes count as empty rows.
void GenerateBingoCards(int available, const std::vector<int>& rowSizes, int cardsWanted,
    std::int64_t seed, std::vector<int>& usedNumbers, std::vector<TBingoCard>& cards,
    const TBingoOptions& options = {});

// Raises EBingoCards naming how many semios the sheet has and how many one card needs, when
// items (the sheet's semios) cannot fill the rowSizes cells of a card.
void CheckSheetFillsACard(int items, const std::vector<int>& rowSizes);

// The sheet the cards are printed or saved from: a copy of source without its items, then for
// every card, row by row and cell by cell, a copy of the source item whose index the cell
// holds.
[[nodiscard]] std::unique_ptr<TSemioSheet> BuildBingoSheet(
    TSemioSheet& source, const std::vector<TBingoCard>& cards);
// Replaces the items of sheet (a BuildBingoSheet of no cards) by the items of one card, in the
// same order: the sheet one card page is made from.
void SetBingoCardItems(TSemioSheet& sheet, TSemioSheet& source, const TBingoCard& card);
