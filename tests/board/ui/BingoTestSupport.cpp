/*
 * Builds bingo layouts and text sheets for tests. A layout page is either drawn from a grid of
 * empty places or handed in, then wrapped in a TLayoutTemplatePage and listed among the dynamic
 * templates under the page's own ID. That ID is the key by which the scope later finds and deletes
 * the layout. The services installed are global, so they hold for the whole program until the
 * scope ends.
 */
#include "tests/board/ui/BingoTestSupport.h"

#include "source/board/UBoardPageServices.h"
#include "source/creator/UDrawObjRegistration.h"
#include "source/creator/UDrawObjects3.h"
#include "source/creator/UDrawObjectsSemioKinds.h"
#include "source/creator/USemioPage.h"
#include "source/creator/USemioPageHelper.h"
#include "source/foundation/UGuoidFactory.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/USemioSheetItem.h"
#include "source/sheets/layout/ULayoutTemplateDynamic.h"
#include "source/sheets/layout/ULayoutTemplates.h"
#include "source/sheets/output/USemioSheetOutput.h"

namespace {

std::shared_ptr<TSemioPage> TemplatePage(int columns, int rows)
{
    RegisterAllDrawObjClasses();
    TSemioPageHelperImage helper;
    TDrawObjectMetaData& meta = helper.GetDrawObjectMetaData();
    meta.SetPaperType(pCustom);
    // Places of 80 x 80 pixels, 90 apart, on the 500 x 500 paper of its own.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            // Column 2 of row 1 starts at x = 30 + 180 = 210 and y = 30 + 90 = 120. Five places in
            // a line end at 30 + 360 + 80 = 470, still on the paper; a sixth would run off it.
            auto& slot = helper.Layers().Add<TDrawObjectsSemioEmpty>();
            slot.SetSemioNr(SEMIONR_SPACE);
            slot.Position(QRectF(30 + 90 * c, 30 + 90 * r, 80, 80), 0);
        }
    auto page = std::make_shared<TSemioPage>();
    page->SetTitle(QStringLiteral("Bingo %1 x %2").arg(columns).arg(rows));
    page->SetID(TGuoidFactory::NewGuoidString());
    page->SetTemplateVersion(1);
    page->SetPaperType(pCustom);
    helper.UpdateWorkspaceSize();
    // The places exist only in the helper until this call writes them to the page, so it comes
    // after all are added.
    helper.SaveSemioPageFromImage(*page);
    return page;
}

} // namespace

TBingoLayoutScope::TBingoLayoutScope(int columns, int rows)
    : TBingoLayoutScope(TemplatePage(columns, rows))
{ }

TBingoLayoutScope::TBingoLayoutScope(std::shared_ptr<TSemioPage> page)
{
    // Repeated here because a page handed in directly does not pass through TemplatePage.
    RegisterAllDrawObjClasses();
    InstallSemioPageTemplates();
    BoardPageServices().SheetToPages = [](TSemioSheet& sheet, TLayoutTemplatePage& layout) {
        // The inner test guards against a layout without a page; a page of another type also gives
        // null, and the result is then an empty list.
        auto* shown = layout.SemioPage() ? dynamic_cast<TSemioPage*>(&layout.SemioPage()->Sheet())
                                         : nullptr;
        return shown ? SemioSheetToSemioPages(sheet, *shown)
                     : std::vector<std::unique_ptr<TSheetBase>>();
    };
    FLayoutId = page->ID();
    auto layout = std::make_unique<TLayoutTemplatePage>(page);
    layout->SetID(FLayoutId);
    (void)GetDynamicLayoutTemplates().Add(std::move(layout));
}

// The hooks are emptied, not put back to earlier values, so two scopes must not overlap.
TBingoLayoutScope::~TBingoLayoutScope()
{
    (void)GetDynamicLayoutTemplates().Delete(FLayoutId.ToString());
    FreeLayoutTemplateLists();
    BoardPageServices().SheetToPages = {};
    SemioSheetOutputServices().PrintPageTemplate = {};
    LayoutTemplateServices().ReadPageInfo = {};
}

// The template is looked up anew on each call; the reference is good only while the scope keeps it
// listed, and the cast throws for another template type.
TLayoutTemplatePage& TBingoLayoutScope::Layout() const
{
    TLayoutTemplates& templates = GetDynamicLayoutTemplates();
    return dynamic_cast<TLayoutTemplatePage&>(templates.GetTemplate(templates.IndexOf(FLayoutId)));
}

std::unique_ptr<TSemioSheet> BingoTextSheet(const QString& title, int count)
{
    auto sheet = std::make_unique<TSemioSheet>();
    sheet->SetID(TGuoidFactory::NewGuoidString());
    sheet->SetTitle(title);
    for (int i = 0; i < count; ++i) {
        // Padding to two digits makes names sort as text in number order up to "item 99".
        const QString name = QStringLiteral("item %1").arg(i, 2, 10, QLatin1Char('0'));
        QString info;
        TSemioSheetItem::SemioTextSetText(info, name);
        sheet->AddSemio(SEMIONR_TEXT, name, info, QString(), true, false);
    }
    return sheet;
}
