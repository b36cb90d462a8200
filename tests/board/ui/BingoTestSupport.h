#pragma once

// Bingo layouts for the tests and benchmarks of the card tools: a page template of empty
// places made by the page editor's own helper, with the real page services installed (cards
// drawn through the template, pages made from a sheet) while the scope lives.

#include "source/foundation/UGuoid.h"

#include <QString>

#include <memory>

class TLayoutTemplatePage;
class TSemioPage;
class TSemioSheet;

class TBingoLayoutScope
{
public:
    // A template of columns x rows empty places on a small paper, listed among the dynamic
    // layout templates.
    TBingoLayoutScope(int columns, int rows);
    // The given page (a layout the program ships) as the template.
    explicit TBingoLayoutScope(std::shared_ptr<TSemioPage> page);
    ~TBingoLayoutScope();
    TBingoLayoutScope(const TBingoLayoutScope&) = delete;
    TBingoLayoutScope& operator=(const TBingoLayoutScope&) = delete;

    [[nodiscard]] const TGuoidString& LayoutId() const { return FLayoutId; }
    [[nodiscard]] TLayoutTemplatePage& Layout() const;

private:
    TGuoidString FLayoutId;
};

// A semiosheet of count text semios named "item 00", "item 01", ...
[[nodiscard]] std::unique_ptr<TSemioSheet> BingoTextSheet(const QString& title, int count);
