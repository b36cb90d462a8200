#pragma once

// Semiosheets turned into free-layout semio pages: a sheet on a page template is poured into
// the template's places; any other sheet is laid out as it prints, and each printed page
// becomes a page with every item, the title and the footer where the print puts them.

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TPageDocument;
class TSemioPage;
class TSemioSheet;
class TSheetBase;

// Told as a conversion places the sheet's items: how many of how many are placed.
using TSheetToPagesProgress = std::function<void(int placed, int items)>;

// The semio page of the page template the sheet names; nullptr when it names another kind of
// template or none.
[[nodiscard]] TSemioPage* SheetPageTemplate(TSemioSheet& sheet);

// The sheet laid out page by page into the document (cleared before and after) as the print
// does; one page per printed page, on the document's paper and orientation, with the sheet's
// custom copyright. Items that take no place (spaces) are left out. progress, when set, hears
// of every item placed; notices, when set, gets what the print tells of the credit's words it
// leaves out (each once), which the pages tell again when they print.
[[nodiscard]] std::vector<std::unique_ptr<TSheetBase>> LaidOutSheetToSemioPages(TSemioSheet& sheet,
    TPageDocument& document, const TSheetToPagesProgress& progress = {},
    QStringList* notices = nullptr);

// The pages of the sheet: through its page template when it has one, else as laid out (with
// progress and notices).
[[nodiscard]] std::vector<std::unique_ptr<TSheetBase>> SemioSheetToNewPages(TSemioSheet& sheet,
    TPageDocument& document, const TSheetToPagesProgress& progress = {},
    QStringList* notices = nullptr);
