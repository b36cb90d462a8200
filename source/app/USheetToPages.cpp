#include "source/app/USheetToPages.h"

#include "platform/print/PageDocument.h"
#include "source/creator/UDrawObjects3.h"
#include "source/creator/USemioPage.h"
#include "source/creator/USemioPageHelper.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/USemioSheetItem.h"
#include "source/sheets/export/USemioSheetOutputSemioPage.h"
#include "source/sheets/layout/ULayoutTemplateDynamic.h"
#include "source/sheets/layout/ULayoutTemplates.h"

#include <QScopeGuard>

TSemioPage* SheetPageTemplate(TSemioSheet& sheet)
{
    const QString id = sheet.LayoutTemplate().trimmed();
    if (id.isEmpty())
        return nullptr;
    const auto* layout = dynamic_cast<TLayoutTemplatePage*>(GetDynamicLayoutTemplates().Find(id));
    if (!layout || !layout->SemioPage())
        return nullptr;
    return dynamic_cast<TSemioPage*>(&layout->SemioPage()->Sheet());
}

std::vector<std::unique_ptr<TSheetBase>> LaidOutSheetToSemioPages(
    TSemioSheet& sheet, TPageDocument& document)
{
    sheet.CheckFullLoad();
    document.Clear();
    const auto clear = qScopeGuard([&document] { document.Clear(); });
    TSemioSheetOutputSemioPage output(sheet, false);
    output.SemioPage(&document);
    const TPaperType paper = document.PaperType();
    const TPrinterOrientation orientation = document.Orientation();
    const QSize workspace = PageWorkspaceSize(paper, orientation);
    const TFontData font = sheet.PrintSemioNameFont();
    const TPrintSemioNames names = sheet.PrintSemioNames();
    const TSaveInks inks = sheet.SaveInks();

    std::vector<std::unique_ptr<TSheetBase>> pages;
    const TOPSemioPages& recorded = output.OPSemioPages();
    for (int p = 0; p < recorded.Count(); ++p) {
        const TOPSemioPage& laidOut = recorded[p];
        if (laidOut.OrgPageWidth <= 0 || laidOut.OrgPageHeight <= 0)
            continue;
        // Recorded places are half-size coordinates of the printed page, in whatever units
        // the layout used: as parts of the page they fit the page's workspace.
        const double sx = 2.0 * workspace.width() / laidOut.OrgPageWidth;
        const double sy = 2.0 * workspace.height() / laidOut.OrgPageHeight;
        const auto place = [sx, sy](const TFloatRect& r) {
            return QRectF(QPointF(r.Left * sx, r.Top * sy), QPointF(r.Right * sx, r.Bottom * sy));
        };
        TSemioPageHelperImage helper;
        TDrawObjectMetaData& meta = helper.GetDrawObjectMetaData();
        meta.SetPaperType(paper);
        meta.SetPrinterOrientation(orientation);
        meta.SetDisplayName(sheet.Title());
        meta.SetCustomCopyright(sheet.GetCustomCopyright());
        helper.UpdateWorkspaceSize();
        for (const TOPSemioInfo& info : laidOut.SemioInfos) {
            const std::unique_ptr<TSemioSheetItem> item = sheet.GetSemioSheetItem(info.index);
            if (!item)
                continue;
            (void)helper.AddSemioAtLocation(*item, sheet.ID(), SheetItemPhoto(sheet, *item),
                place(info.location), 0, font, names, inks);
        }
        // The page's own title and credit lines: the credit names the libraries of the
        // page's semios as the sheet's did. Their fonts were measured in the units of the
        // laid-out page.
        const double units = sx / 2;
        if (!laidOut.TitleText.trimmed().isEmpty())
            (void)helper.AddPageLineAtLocation(TPageLine::plTitle, laidOut.TitleText,
                RecordedLineBox(place(laidOut.TitleLocation), laidOut.TitleFont, units),
                laidOut.TitleAngle, laidOut.TitleFont);
        if (!laidOut.CopyrightText.trimmed().isEmpty())
            (void)helper.AddPageLineAtLocation(TPageLine::plCredit, laidOut.CopyrightText,
                RecordedLineBox(place(laidOut.CopyrightLocation), laidOut.CopyrightFont, units),
                laidOut.CopyrightAngle, laidOut.CopyrightFont);
        auto page = std::make_unique<TSemioPage>();
        page->SetPaperType(int(paper));
        page->SetOrientation(orientation);
        helper.SaveSemioPageFromImage(*page);
        pages.push_back(std::move(page));
    }
    return pages;
}

std::vector<std::unique_ptr<TSheetBase>> SemioSheetToNewPages(
    TSemioSheet& sheet, TPageDocument& document)
{
    sheet.CheckFullLoad();
    if (TSemioPage* layout = SheetPageTemplate(sheet))
        return SemioSheetToSemioPages(sheet, *layout);
    return LaidOutSheetToSemioPages(sheet, document);
}
