#pragma once

// The page layouts the program ships: bingo cards of 3 x 3, 4 x 4 and 5 x 5 empty semio slots
// under the page's title, on A4 portrait. Each is a page template (template version above 0)
// with a fixed id, so that a newer program replaces the installed copy instead of adding a
// second one. The build draws them into ".oxlt" files of the initial-templates folder, which
// the first start installs.

#include <QString>

#include <memory>
#include <vector>

class TSemioPage;

struct TShippedPageLayout
{
    // The file name without folder ("Bingo 5 x 5.oxlt").
    QString FileName;
    // The slots per row and the number of rows.
    int Side = 0;
};

[[nodiscard]] std::vector<TShippedPageLayout> ShippedPageLayouts();

// The layout's page, drawn: the title as a title object across the top, below it the card's
// square grid of empty slots inside a frame, centred. The page belongs to the root user.
[[nodiscard]] std::unique_ptr<TSemioPage> MakeShippedPageLayout(const TShippedPageLayout& layout);

// Every shipped layout as a sheet package of its one page in the folder (made when missing),
// each written completely or not at all. Raises Exception on file errors.
void WriteShippedPageLayouts(const QString& folder);
