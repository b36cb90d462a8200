// The settings of a page open in the creator window: the window writes itself into the page
// before the dialog and takes the page's copyright after it, as a change that can be undone.

#include "source/app/ui/USettingsCommands.h"

#include "tests/creator/ui/CreatorWindowFixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class CreatorPageSettingsTest : public CreatorWindowFixture
{
protected:
    void BeforeOpen(TSemioPage& page) override
    {
        page.SetTitle(u"Morning"_s);
        page.SetFullLoad(true);
    }
};

} // namespace

TEST_F(CreatorPageSettingsTest, TheDialogSeesTheDrawingAndTheWindowTakesTheNewCopyright)
{
    FWindow->AddFrame(QRectF(40, 40, 200, 100));
    FWindow->StartSnapshot();
    QByteArray seen;
    const bool done = EditCreatorPageSettings(*FWindow, [&](TSheetBase& sheet) {
        // What the dialog reads of the page is what the window shows.
        seen = dynamic_cast<TSemioPage&>(sheet).PageMem();
        sheet.SetCustomCopyright(u"Drawn by Zora"_s);
        return true;
    });
    EXPECT_TRUE(done);
    EXPECT_TRUE(seen.contains("[TDrawObjRectangle]"));
    EXPECT_EQ(FWindow->GetCustomCopyright(), u"Drawn by Zora"_s);
    EXPECT_TRUE(FPage->Changed());
    ASSERT_TRUE(FWindow->CanUndo());
    FWindow->Undo();
    EXPECT_TRUE(FWindow->GetCustomCopyright().isEmpty());
}

TEST_F(CreatorPageSettingsTest, CancelLeavesTheWindowAsItWas)
{
    const bool done = EditCreatorPageSettings(*FWindow, [](TSheetBase&) { return false; });
    EXPECT_FALSE(done);
    EXPECT_FALSE(FWindow->CanUndo());
}
