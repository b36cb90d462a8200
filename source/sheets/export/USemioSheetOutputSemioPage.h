#pragma once

// The page layout of a semiosheet recorded instead of drawn: the same grid and template passes
// as the printed output, page by page, noting where each item, frame, title and footer lies.
// The viewer and agenda exports place their items by the result.
//
//     TSemioSheetOutputSemioPage output(sheet, false);
//     TPageDocument document;
//     output.SemioPage(&document);         // the document keeps the (empty) pages it added
//     ExportSemioViews(sheet, output.OPSemioPages(), folder);
//
// Locations are half-size coordinates in the document's units: the grid pass lays the page out
// in tenths of a millimetre and divides by 2.01, the template pass uses the template's units
// and half its unit scale. OrgPageWidth and OrgPageHeight are the full paper size in the same
// units, so location / OrgPageWidth x 200 is a percentage.

#include "source/sheets/export/UOPSemioPage.h"
#include "source/sheets/output/USemioSheetOutput.h"

#include <functional>

class TSemioSheetOutputSemioPage : public TSemioSheetOutput
{
public:
    TSemioSheetOutputSemioPage(TSemioSheet& sheet, bool forPreview);

    [[nodiscard]] const TOPSemioPages& OPSemioPages() const { return FOPSemioPages; }
    // Spaces that take a cell are recorded too (false after construction).
    [[nodiscard]] bool IncludeEmptySemios() const { return FIncludeEmptySemios; }
    void SetIncludeEmptySemios(bool value) { FIncludeEmptySemios = value; }

    // The template pass when the sheet names a known template, else the grid pass; nothing
    // (no pages) without a document.
    void SemioPage(TPageDocument* preview);
    void SemioPageWithoutLayout(TPageDocument& preview);
    void SemioPageWithLayout(TPageDocument& preview, TLayoutTemplate& layoutTemplate);

private:
    [[nodiscard]] bool Recorded(int nr) const;
    // Records the template's credit where and how the print sets it: its text, its lines and
    // their box (upright; a turned credit's box as before it turns), their font at the printed
    // size, the turn, and the alignment of its lines against each other (of one line, the
    // template's).
    // With it, what the print tells of words it leaves out (templateName: the layout template's,
    // empty for a grid). font: the font as recorded; located: a box on the canvas as recorded.
    static void RecordCredit(TOPSemioPage& page, const TPlacedCredit& credit, const QString& footer,
        const TFontData& font, int alignment, const QString& templateName,
        const std::function<TFloatRect(const QRect&)>& located);

    // Records a name the print sets below or above its picture: the box of its lines, the
    // lines, their font and size, and its side of the picture. located: a box on the canvas as
    // recorded.
    static void RecordName(TOPSemioInfo& info, const TPrintedName& name,
        const std::function<TFloatRect(const QRect&)>& located);

    TOPSemioPages FOPSemioPages;
    bool FIncludeEmptySemios = false;
};
