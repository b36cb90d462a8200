// The settings of a page open in the creator window: the window writes itself into the page
// before the dialog and takes the page's copyright after it, as a change that can be undone.

#include "source/app/ui/USettingsCommands.h"

#include "source/creator/UDrawObjRegistration.h"
#include "source/creator/USemioPage.h"
#include "source/creator/ui/USemioCreatorOpen.h"
#include "source/creator/ui/UfrmSemioCreatorWorkSpace.h"
#include "source/foundation/UGuoidFactory.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Keeps what is stored in memory: the window's saves need a store.
class TMemoryStore : public ISheetStore
{
public:
    void LoadFull(TSheetBase&) override { }
    bool Add(TSheetBase& sheet) override
    {
        sheet.SetVersion(0);
        return true;
    }
    bool Update(TSheetBase& sheet) override
    {
        sheet.SetVersion(sheet.Version() + 1);
        return true;
    }
};

class CreatorPageSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterDrawObjClasses();
        RegisterDrawObjects3Classes();
        RegisterDrawObjectsSemioClasses();
        SheetServices().Store = &store;
        InstallSemioCreator();
        page = std::make_unique<TSemioPage>();
        page->SetID(TGuoidFactory::NewGuoidString());
        page->SetTitle(u"Morning"_s);
        page->SetVersion(0);
        page->SetFullLoad(true);
        page->SetChanged(false);
        page->ShowForm();
        window = dynamic_cast<TfrmSemioCreatorWorkSpace*>(page->Editor());
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override
    {
        page.reset();
        SheetServices().Store = nullptr;
        UninstallSemioCreator();
        SemioCreatorWindowServices() = {};
    }

    TMemoryStore store;
    std::unique_ptr<TSemioPage> page;
    TfrmSemioCreatorWorkSpace* window = nullptr;
};

} // namespace

TEST_F(CreatorPageSettingsTest, TheDialogSeesTheDrawingAndTheWindowTakesTheNewCopyright)
{
    window->AddFrame(QRectF(40, 40, 200, 100));
    window->StartSnapshot();
    QByteArray seen;
    const bool done = EditCreatorPageSettings(*window, [&](TSheetBase& sheet) {
        // What the dialog reads of the page is what the window shows.
        seen = dynamic_cast<TSemioPage&>(sheet).PageMem();
        sheet.SetCustomCopyright(u"Drawn by Zora"_s);
        return true;
    });
    EXPECT_TRUE(done);
    EXPECT_TRUE(seen.contains("[TDrawObjRectangle]"));
    EXPECT_EQ(window->GetCustomCopyright(), u"Drawn by Zora"_s);
    EXPECT_TRUE(page->Changed());
    ASSERT_TRUE(window->CanUndo());
    window->Undo();
    EXPECT_TRUE(window->GetCustomCopyright().isEmpty());
}

TEST_F(CreatorPageSettingsTest, CancelLeavesTheWindowAsItWas)
{
    const bool done = EditCreatorPageSettings(*window, [](TSheetBase&) { return false; });
    EXPECT_FALSE(done);
    EXPECT_FALSE(window->CanUndo());
}
