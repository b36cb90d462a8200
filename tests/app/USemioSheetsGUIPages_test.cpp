// The controller's semio pages against a real embedded database: listed with the sheets in
// title order, template pages only on request, copied, deleted, and the installed page layouts
// stored as template pages.

#include "source/app/USemioSheetsGUI.h"

#include "platform/base/UException.h"
#include "source/app/USheetListCore.h"
#include "source/creator/USemioPage.h"
#include "source/db/UDB_Interface.h"
#include "source/db/UOXUserInfo.h"
#include "source/foundation/UGuoidFactory.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/USemioSheetDBStore.h"
#include "source/sheets/package/USemioExportImport.h"
#include "tests/app/SheetListTestSupport.h"
#include "tests/db/DBTestSupport.h"
#include "tests/sheets/SheetTestSupport.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using sheetlisttest::MakeSheet;

namespace {

// Runs the controller and its list over a temporary database in which pages can be stored, listed,
// copied and deleted. SetUp fills the global sheet services first, then builds the list, then the
// controller on top of it, and links the two; TearDown undoes the link before destroying either.
// Tests put pages into the database with StorePage, run a controller command, and compare what the
// list shows with what the store holds. The logged-in user is `me`, no administrator, while
// `other` owns the foreign pages.
class SemioSheetsGUIPagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sheettest::ResetServices();
        // The factory is global state of the package code, so TearDown has to clear it again. The
        // layout tests write pages into packages and read them back.
        SetSheetPackagePageFactory(SemioPageFactory());
        me.SetInitials(u"ZZ"_s);
        me.SetFullname(u"Zora Zwart"_s);
        ASSERT_TRUE(temp.DB().UsersAdd(me));
        other.SetInitials(u"AB"_s);
        other.SetFullname(u"Anna Bakker"_s);
        ASSERT_TRUE(temp.DB().UsersAdd(other));
        SheetServices().Store = &store;
        SheetServices().LoggedinUserID = [this] { return me.ID(); };
        SheetServices().IsLoggedinUserAdministrator = [] { return false; };

        TSheetTreeContext context;
        context.LoggedinUserID = [this] { return me.ID(); };
        context.LoadUser = [this](const TGuoidString& id) {
            std::unique_ptr<TOXUserInfo> user;
            // A failed lookup must give null, whatever the call may have left in `user`.
            if (!temp.DB().UsersGetById(id, user))
                user.reset();
            return user;
        };
        list = std::make_unique<TSheetListCore>(std::move(context));
        TSemioSheetsGUIEnvironment env;
        env.Store = &store;
        env.AskYesNo = [](const QString&) { return true; };
        // Asked for when the templates are checked, so a test can write its packages into the
        // folder after SetUp. Until then the folder is empty.
        env.InitialTemplatesDir = [this] { return templates.path(); };
        controller = std::make_unique<TSemioSheetsGUIHelper>(*list, std::move(env));
        list->SetController(controller.get());
    }
    void TearDown() override
    {
        // The list holds a plain pointer to the controller and must let go of it before the
        // controller is destroyed.
        list->SetController(nullptr);
        controller.reset();
        list.reset();
        SetSheetPackagePageFactory({});
        sheettest::ResetServices();
    }

    // Saves a page straight into the database, past the list, so a test has to call Load to see
    // it. `kept` owns the page through a pointer, so the returned reference stays valid when the
    // vector grows. Any templateVersion above 0 used here makes a template page.
    TSemioPage& StorePage(const QString& title, const TOXUserInfo& owner, int templateVersion = 0)
    {
        auto page = std::make_unique<TSemioPage>();
        page->SetTitle(title);
        page->SetUSERID(owner.ID());
        page->SetTemplateVersion(templateVersion);
        page->SetPageMem("[TDrawObjRectangle]\nLeft=12.0000\n\n");
        QImage picture(20, 30, QImage::Format_ARGB32);
        picture.fill(0xFF445566);
        page->SetPrintPNG(picture);
        page->Save(true);
        kept.push_back(std::move(page));
        return *kept.back();
    }
    // The titles keep the order of the list and are not sorted, because one test checks that
    // order.
    QStringList ListedTitles()
    {
        QList<TSheetBase*> sheets;
        list->FillSheetList(sheets, false, false);
        QStringList titles;
        for (TSheetBase* sheet : sheets)
            titles.append(sheet->Title());
        return titles;
    }
    // With tvIgnore the query returns ordinary and template pages alike. The result is sorted, so
    // that tests do not depend on the order in which the database returns the rows.
    QStringList StoredPageTitles()
    {
        std::vector<TDBListEntry<TSheetBase>> entries;
        store.FillPageList(EmptyGuoid, QString(), entries, false, tvIgnore);
        QStringList titles;
        for (const auto& entry : entries)
            titles.append(entry.Object->Title());
        titles.sort();
        return titles;
    }
    void SelectOnly(TSheetBase* sheet)
    {
        ASSERT_NE(sheet, nullptr);
        list->SelectionModel().clearSelection();
        list->SelectSheet(sheet->ID());
    }

    dbtest::TTempDatabase temp;
    // Built from `temp`, so it must stay declared after it: members are initialised in the order
    // of their declaration.
    TSemioSheetDBStore store { temp.DB(), SemioPageFactory() };
    TOXUserInfo me;
    TOXUserInfo other;
    QTemporaryDir templates;
    std::vector<std::unique_ptr<TSemioPage>> kept;
    std::unique_ptr<TSheetListCore> list;
    std::unique_ptr<TSemioSheetsGUIHelper> controller;
};

} // namespace

// The expected order ignores case: by character code "beta sheet" would come after "Gamma page".
// Pages of both users are listed, and the page with template version 2 is left out until templates
// are asked for.
TEST_F(SemioSheetsGUIPagesTest, PagesAreListedWithTheSheetsInTitleOrderAndTemplatesOnRequest)
{
    auto sheet = MakeSheet(u"beta sheet"_s, me.ID());
    sheet->SetVersion(DBVersionNew);
    sheet->Save(false);
    StorePage(u"Alpha page"_s, me);
    StorePage(u"Gamma page"_s, other);
    StorePage(u"Layout page"_s, me, 2);

    controller->Load();
    EXPECT_EQ(ListedTitles(), QStringList({ u"Alpha page"_s, u"beta sheet"_s, u"Gamma page"_s }));
    TSheetBase* listed = list->FindSheet(kept.front()->ID());
    auto* page = dynamic_cast<TSemioPage*>(listed);
    ASSERT_NE(page, nullptr);
    // The list holds the page without its full content, yet asking it for the drawing must still
    // give the stored text.
    EXPECT_FALSE(page->FullLoad());
    EXPECT_EQ(page->PageMem(), "[TDrawObjRectangle]\nLeft=12.0000\n\n");

    // No Load follows the toggle: the command itself has to list the sheets again.
    controller->ToggleShowTemplates();
    EXPECT_EQ(controller->TemplateVersionFilter(), tvIgnore);
    // QStringList::sort compares character codes, so capitals come first and "beta sheet" moves to
    // the end of the expected list.
    QStringList all = ListedTitles();
    all.sort();
    EXPECT_EQ(
        all, QStringList({ u"Alpha page"_s, u"Gamma page"_s, u"Layout page"_s, u"beta sheet"_s }));
    controller->ToggleShowTemplates();
    EXPECT_EQ(ListedTitles().size(), 3);
}

// The controller lists and selects the new page but does not store it: it stays changed until the
// test saves it, and only then appears among the stored titles.
TEST_F(SemioSheetsGUIPagesTest, ANewPageIsTitledListedAndSelected)
{
    TSemioPage* page = controller->CreateNewSemioPageForm();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Title(), u"Unnamed 1"_s);
    EXPECT_EQ(page->USERID(), me.ID());
    EXPECT_TRUE(page->Changed());
    ASSERT_EQ(list->SelectedNodes().size(), 1u);
    EXPECT_EQ(list->SelectedNodes().front()->Sheet, page);
    page->Save(false);
    EXPECT_EQ(StoredPageTitles(), QStringList({ u"Unnamed 1"_s }));
}

// Anyone may copy a foreign page, and the copy then belongs to the logged-in user. The copy gets
// its own id, is stored at once and becomes the selection, so the delete command that follows acts
// on the copy and not on the original.
TEST_F(SemioSheetsGUIPagesTest, APageIsCopiedWithItsDrawingAndDeletedFromTheDatabase)
{
    const TGuoidString id = StorePage(u"Week"_s, other).ID();
    controller->Load();
    SelectOnly(list->FindSheet(id));
    controller->DoSheetCopy();
    EXPECT_EQ(StoredPageTitles(), QStringList({ u"Week"_s, u"Week - (Copy)"_s }));
    ASSERT_EQ(list->SelectedNodes().size(), 1u);
    auto* copy = dynamic_cast<TSemioPage*>(list->SelectedNodes().front()->Sheet);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->USERID(), me.ID());
    EXPECT_NE(copy->ID(), id);
    EXPECT_FALSE(copy->Changed());
    // Read from the database rather than from the list, to prove that the drawing itself was
    // stored with the copy.
    const std::unique_ptr<TSheetBase> stored = store.GetPageById(copy->ID());
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(
        dynamic_cast<TSemioPage&>(*stored).PageMem(), "[TDrawObjRectangle]\nLeft=12.0000\n\n");

    // My copy can be deleted; her page cannot.
    controller->DoSheetDelete();
    EXPECT_EQ(StoredPageTitles(), QStringList({ u"Week"_s }));
    SelectOnly(list->FindSheet(id));
    EXPECT_THROW(controller->DoSheetDelete(), Exception);
    EXPECT_EQ(StoredPageTitles(), QStringList({ u"Week"_s }));
}

// CheckTemplates returns how many pages it stored: 1 at first, 0 when the same version is already
// there, and 1 again when renewal is forced. The stored page belongs to RootGuoid, not to the
// logged-in user.
TEST_F(SemioSheetsGUIPagesTest, InstalledLayoutsBecomeTemplatePagesOnceUnlessRenewed)
{
    TSemioPage layout;
    layout.SetTitle(u"Six places"_s);
    layout.SetTemplateVersion(1);
    layout.SetPageMem("[TDrawObjRectangle]\nLeft=3.0000\n\n");
    const TGuoidString id = TGuoidFactory::NewGuoidString();
    {
        // Add puts a copy into the package, so the known id is set on that copy; the page is
        // looked up by it later.
        TSemioExportImport package;
        package.Add(layout);
        package.GetSheet(0).SetID(id);
        package.Save(QDir(templates.path()).filePath(u"six.oxlt"_s), false);
    }
    EXPECT_EQ(controller->CheckTemplates(false), 1);
    EXPECT_EQ(controller->CheckTemplates(false), 0);
    EXPECT_EQ(controller->CheckTemplates(true), 1);
    const std::unique_ptr<TSheetBase> stored = store.GetPageById(id);
    ASSERT_NE(stored, nullptr);
    auto& page = dynamic_cast<TSemioPage&>(*stored);
    EXPECT_EQ(page.Title(), u"Six places"_s);
    EXPECT_EQ(page.TemplateVersion(), 1);
    EXPECT_EQ(page.USERID(), RootGuoid);
    // The page was stored twice, first as new and then by the forced renewal. Versions start at 0,
    // so the second save gives 1.
    EXPECT_EQ(page.Version(), 1);
    EXPECT_EQ(page.PageMem(), "[TDrawObjRectangle]\nLeft=3.0000\n\n");
    // Template pages stay out of the ordinary list.
    controller->Load();
    EXPECT_TRUE(ListedTitles().isEmpty());
}

TEST_F(SemioSheetsGUIPagesTest, TheVersionCheckRenewsOnlyOlderTemplatePages)
{
    TSemioPage layout;
    layout.SetTitle(u"Six places"_s);
    layout.SetTemplateVersion(2);
    layout.SetPageMem("[TDrawObjRectangle]\nLeft=3.0000\n\n");
    const TGuoidString id = TGuoidFactory::NewGuoidString();
    const QString file = QDir(templates.path()).filePath(u"six.oxlt"_s);
    // Writes the same file with the same id each time, so that only the template version differs
    // between two installs.
    const auto install = [&](int templateVersion) {
        layout.SetTemplateVersion(templateVersion);
        TSemioExportImport package;
        package.Add(layout);
        package.GetSheet(0).SetID(id);
        package.Save(file, false);
    };
    // Gives -1 when no page is stored, which no installed version equals.
    const auto storedVersion = [&] {
        const std::unique_ptr<TSheetBase> stored = store.GetPageById(id);
        return stored ? dynamic_cast<TSemioPage&>(*stored).TemplateVersion() : -1;
    };
    TFormShowHooks& show = controller->Environment().FormShow;
    // The fixture sets neither hook, so CheckTemplates was filled in by the controller. Without
    // TemplateForceRenew the versions decide: 1 against a stored 2 changes nothing, 3 replaces it.
    ASSERT_TRUE(show.CheckTemplates);
    ASSERT_FALSE(show.TemplateForceRenew);

    install(2);
    show.CheckTemplates();
    EXPECT_EQ(storedVersion(), 2);
    // An older installed page leaves the newer stored one alone; a newer one replaces it.
    install(1);
    show.CheckTemplates();
    EXPECT_EQ(storedVersion(), 2);
    install(3);
    show.CheckTemplates();
    EXPECT_EQ(storedVersion(), 3);
}

TEST_F(SemioSheetsGUIPagesTest, AListedPageIsReadAgainFromTheDatabase)
{
    const TGuoidString id = StorePage(u"Week"_s, other).ID();
    controller->Load();
    TSheetBase* listed = list->FindSheet(id);
    ASSERT_NE(listed, nullptr);
    // Changes the user discarded stay out of the list once it reloads the page.
    listed->SetTitle(u"Changed week"_s);
    listed->SetChanged(true);
    // ReloadSheet takes the pointer by reference and may set it to another object. After the call
    // only `reloaded` is used, not `listed`.
    TSheetBase* reloaded = listed;
    list->ReloadSheet(reloaded);
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(list->FindSheet(id), reloaded);
    EXPECT_NE(dynamic_cast<TSemioPage*>(reloaded), nullptr);
    EXPECT_EQ(reloaded->Title(), u"Week"_s);
    EXPECT_FALSE(reloaded->Changed());
}
