// Semio pages in a real embedded database (insert, update, another user's page, the light list
// and its full load), kept in a package file without the database, and carried by packages.

#include "source/creator/USemioPage.h"

#include "platform/base/UException.h"
#include "source/creator/UDrawObjIcon.h"
#include "source/creator/UDrawObjShapes.h"
#include "source/creator/USemioPageHelper.h"
#include "source/creator/UShippedPageLayouts.h"
#include "platform/db/FbDatabase.h"
#include "source/db/UDB_Interface.h"
#include "source/db/UDB_Synchronize.h"
#include "source/foundation/UGuoidFactory.h"
#include "source/db/UOXUserInfo.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/USemioSheetDBStore.h"
#include "source/sheets/package/USemioExportImport.h"
#include "source/sheets/package/UTemplateImport.h"
#include "tests/creator/CreatorTestSupport.h"
#include "tests/db/DBTestSupport.h"
#include "tests/sheets/SheetTestSupport.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

using namespace Qt::StringLiterals;

namespace {

// Takes semio pages through saving, listing, loading, packing, synchronising and the installing of
// templates, and compares what comes back with what went in. Most tests use a fixture with a
// temporary database, whose store and callbacks are set in the shared SheetServices, so that a
// page's own Save reaches them. Answers to questions are chosen by the test, while questions,
// reloads and added sheets are recorded. The services and the package page factory are shared
// state and have to be put back after use.
QByteArray Drawing(int stars)
{
    RegisterTestClasses();
    // The number of stars tells drawings apart: tests compare the bytes of Drawing(2) and
    // Drawing(3) to see which state of a page was stored. This needs the same number to give the
    // same bytes on each call.
    TLayerCollection layers;
    layers.Add<TDrawObjRectangle>();
    for (int i = 0; i < stars; ++i)
        layers.Add<TDrawObjStar>();
    return StoreOf(layers);
}

QImage Filled(int w, int h, QRgb color)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// Provides a database with two users, of whom "me" is logged in and is no administrator. Pages of
// "other" therefore lead to the question that "answer" settles.
class SemioPageStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Starts from clean services, so that callbacks set by an earlier test cannot act in this
        // one.
        sheettest::ResetServices();
        me.SetInitials(u"ZZ"_s);
        me.SetFullname(u"Zora Zwart"_s);
        ASSERT_TRUE(temp.DB().UsersAdd(me));
        other.SetInitials(u"AB"_s);
        other.SetFullname(u"Anna Bakker"_s);
        ASSERT_TRUE(temp.DB().UsersAdd(other));
        TSheetServices& s = SheetServices();
        s.Store = &store;
        s.LoggedinUserID = [this] { return me.ID(); };
        s.IsLoggedinUserAdministrator = [] { return false; };
        // The answer is read when the question comes, so a test can change it between two saves of
        // the same page.
        s.AskYesNoCancel = [this](const QString& q) {
            questions.append(q);
            return answer;
        };
        s.PostReloadSheet = [this](TSheetBase& sheet) { reloads.append(sheet.ID()); };
        // The fixture takes ownership of the added sheet, which keeps a copy made by Save alive
        // for the test to look at.
        s.AddSheet
            = [this](std::unique_ptr<TSheetBase> sheet) { added.push_back(std::move(sheet)); };
    }
    // The callbacks hold a pointer to this fixture, so they must be gone before it is destroyed.
    void TearDown() override { sheettest::ResetServices(); }

    // Makes a page that is not saved yet. Paper, orientation and picture have marked values, such
    // as a 40 x 30 picture of one colour, so that a field lost on the way shows up. Template
    // version 0 makes it an ordinary page.
    std::unique_ptr<TSemioPage> NewPage(const QString& title, const TOXUserInfo& owner)
    {
        auto page = std::make_unique<TSemioPage>();
        page->SetTitle(title);
        page->SetUSERID(owner.ID());
        page->SetPaperType(int(pA3));
        page->SetOrientation(poLandscape);
        page->SetTemplateVersion(0);
        page->SetTags(u"class"_s);
        page->SetPageMem(Drawing(2));
        page->SetPrintPNG(Filled(40, 30, 0xFF112233));
        return page;
    }

    // Every page of the database, light, keyed by title.
    std::vector<TDBListEntry<TSheetBase>> Listed(TTemplateVersionFilter filter = tvIgnore)
    {
        std::vector<TDBListEntry<TSheetBase>> list;
        store.FillPageList(EmptyGuoid, QString(), list, false, filter);
        return list;
    }

    dbtest::TTempDatabase temp;
    // Built on temp's database, so it has to be declared after temp: members are created in this
    // order and destroyed in reverse.
    TSemioSheetDBStore store { temp.DB(), SemioPageFactory() };
    TOXUserInfo me;
    TOXUserInfo other;
    // With Cancel as the start value, a save that asks unexpectedly throws EAbort and does not
    // pass unnoticed.
    TAskAnswer answer = TAskAnswer::Cancel;
    QStringList questions;
    QList<TGuoidString> reloads;
    std::vector<std::unique_ptr<TSheetBase>> added;
};

} // namespace

TEST_F(SemioPageStoreTest, ASavedPageIsListedLightAndLoadsItsDrawingOnFirstUse)
{
    auto page = NewPage(u"Morning"_s, me);
    page->Save(false);
    // The first save gives version 0; the update further down raises it to 1.
    EXPECT_EQ(page->Version(), 0);
    EXPECT_FALSE(page->Changed());

    auto list = Listed();
    ASSERT_EQ(list.size(), 1u);
    auto* light = dynamic_cast<TSemioPage*>(list.front().Object.get());
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(list.front().Text, u"Morning"_s);
    // Known without loading: title, paper, orientation, template version.
    EXPECT_FALSE(light->FullLoad());
    EXPECT_EQ(light->PaperType(), int(pA3));
    EXPECT_EQ(light->StoredOrientation(), poLandscape);
    EXPECT_EQ(light->TemplateVersion(), 0);
    EXPECT_FALSE(light->Changed());
    // The drawing and picture come with the first use.
    EXPECT_EQ(light->PageMem(), Drawing(2));
    // Asking for the drawing was enough to load the rest of the page. Loading must not count as a
    // change, or pages merely looked at would seem to need saving.
    EXPECT_TRUE(light->FullLoad());
    EXPECT_EQ(light->PrintPNG().pixel(3, 3), 0xFF112233u);
    EXPECT_FALSE(light->Changed());

    // Changed and saved again: an update of the same record.
    light->SetPageMem(Drawing(5));
    light->SetTitle(u"Morning 2"_s);
    light->Save(false);
    EXPECT_EQ(light->Version(), 1);
    // Reads under the first object's id, which shows that the update went to the same record. The
    // object "page" itself still holds the old title and drawing, so the store is asked.
    const std::unique_ptr<TSheetBase> read = store.GetPageById(page->ID());
    ASSERT_NE(read, nullptr);
    auto* readPage = dynamic_cast<TSemioPage*>(read.get());
    ASSERT_NE(readPage, nullptr);
    EXPECT_EQ(readPage->Title(), u"Morning 2"_s);
    EXPECT_EQ(readPage->PageMem(), Drawing(5));
    EXPECT_EQ(Listed().size(), 1u);

    // Uses the id and version of the page just read, since "page" still carries version 0.
    store.DeletePage(readPage->ID(), readPage->Version());
    EXPECT_TRUE(Listed().empty());
}

// The picture is stored as the PNG file the page keeps (made once, at the strongest
// compression), not decoded and encoded again; what is not a PNG file is not stored.
TEST_F(SemioPageStoreTest, ThePictureIsStoredAsThePageKeepsIt)
{
    QByteArray strongest;
    {
        QBuffer buffer(&strongest);
        buffer.open(QIODevice::WriteOnly);
        QImage picture = Filled(64, 48, 0xFF112233);
        picture.fill(QColor(200, 40, 40));
        // Green dots in every third column give the picture some detail. The row is x % 48, so
        // column 51 lands in row 3 and stays within the height although the picture is wider than
        // it is high.
        for (int x = 0; x < 64; x += 3)
            picture.setPixel(x, x % 48, 0xFF00AA00);
        // For PNG, quality 0 asks Qt for the strongest compression. Encoding again with other
        // settings would probably give other bytes, which the comparison below would notice.
        ASSERT_TRUE(picture.save(&buffer, "PNG", 0));
    }
    const struct
    {
        const char* name;
        QByteArray kept;
        QByteArray stored;
    } cases[] = { { "a PNG file", strongest, strongest },
        { "not a PNG file", QByteArray("not a picture"), QByteArray() } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = NewPage(QString::fromLatin1(c.name), me);
        // Replaces the picture NewPage has set with raw bytes, without going through a QImage.
        page->SetPrintPNGData(c.kept);
        page->Save(false);
        // The column is read by plain SQL, because reading through a page would show what the page
        // makes of the bytes and not what the database holds.
        auto query = temp.DB().CreateQueryObject();
        query->SetSQL(u"SELECT PRINTPNG_ FROM SEMIOPAGES_ WHERE ID_ = :ID"_s);
        query->SetBytes(u"ID"_s, page->ID().ToByteArray());
        query->Open();
        ASSERT_FALSE(query->Eof());
        // A column without a value counts as empty bytes, so the case that is no PNG file accepts
        // both.
        const QByteArray stored = query->AsBlob(0).value_or(QByteArray());
        // Compares inside EXPECT_TRUE so that a failure prints the two sizes and not the whole
        // picture data.
        EXPECT_TRUE(stored == c.stored)
            << stored.size() << " bytes stored, " << c.stored.size() << " expected";
        query->Close(true);
    }
}

TEST_F(SemioPageStoreTest, TheListFiltersTemplatePages)
{
    auto ordinary = NewPage(u"Ordinary"_s, me);
    ordinary->Save(false);
    auto layout = NewPage(u"Layout"_s, me);
    layout->SetTemplateVersion(2);
    layout->Save(false);
    const auto titles = [this](TTemplateVersionFilter filter) {
        QStringList result;
        for (const auto& entry : Listed(filter))
            result.append(entry.Text);
        // Sorting makes the comparison independent of the order in which the store lists the
        // pages.
        result.sort();
        return result;
    };
    EXPECT_EQ(titles(tvIsZero), QStringList({ u"Ordinary"_s }));
    EXPECT_EQ(titles(tvNotZero), QStringList({ u"Layout"_s }));
    EXPECT_EQ(titles(tvIgnore), QStringList({ u"Layout"_s, u"Ordinary"_s }));
}

TEST_F(SemioPageStoreTest, AnotherUsersPageFollowsTheAnswer)
{
    auto page = NewPage(u"Hers"_s, other);
    page->Save(false);
    // The database now holds Drawing(2) and the object Drawing(3); the checks at the end use this
    // to tell the original from the copy.
    page->SetPageMem(Drawing(3));
    page->SetChanged(true);

    // Cancel: nothing stored, still changed.
    answer = TAskAnswer::Cancel;
    EXPECT_THROW(page->Save(false), EAbort);
    EXPECT_TRUE(page->Changed());
    // One question after two saves: storing the other user's new page asked nothing, only saving
    // its change did.
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions.first().contains(u"Hers"_s));
    EXPECT_EQ(page->Version(), 0);

    // No: the changes are dropped by a reload of the list entry; nothing stored.
    answer = TAskAnswer::No;
    page->Save(false);
    EXPECT_EQ(reloads, QList<TGuoidString>({ page->ID() }));
    // The fixture merely records the requested reload and does not carry it out, so the page still
    // has its changes and can be saved once more with the next answer.
    EXPECT_TRUE(page->Changed());
    EXPECT_EQ(Listed().size(), 1u);

    // Yes: a copy of mine holds the changes, the original stays as it was stored.
    answer = TAskAnswer::Yes;
    page->Save(false);
    // The copy is handed over through AddSheet, already stored under an id of its own and owned by
    // the logged-in user.
    ASSERT_EQ(added.size(), 1u);
    auto* copy = dynamic_cast<TSemioPage*>(added.front().get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Title(), u"Hers - (Copy)"_s);
    EXPECT_EQ(copy->USERID(), me.ID());
    EXPECT_NE(copy->ID(), page->ID());
    EXPECT_EQ(copy->Version(), 0);
    const std::unique_ptr<TSheetBase> stored = store.GetPageById(copy->ID());
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(dynamic_cast<TSemioPage&>(*stored).PageMem(), Drawing(3));
    const std::unique_ptr<TSheetBase> original = store.GetPageById(page->ID());
    EXPECT_EQ(dynamic_cast<TSemioPage&>(*original).PageMem(), Drawing(2));
    EXPECT_EQ(Listed().size(), 2u);
}

TEST_F(SemioPageStoreTest, APageNotFullyLoadedIsNeverSaved)
{
    auto page = NewPage(u"Half"_s, me);
    page->Save(false);
    auto list = Listed();
    ASSERT_EQ(list.size(), 1u);
    TSheetBase& light = *list.front().Object;
    ASSERT_FALSE(light.FullLoad());
    // The light entry has not fetched its drawing, so saving it could replace the stored drawing
    // with nothing. Save has to throw, and the version stays at 0.
    EXPECT_THROW(light.Save(false), Exception);
    EXPECT_EQ(light.Version(), 0);
}

TEST_F(SemioPageStoreTest, WithoutTheDatabaseAPageIsKeptInItsPackageFile)
{
    QTemporaryDir dir;
    SheetServices().AllowDatabaseSave = [] { return false; };
    // Reading a package needs this factory to create page objects; without it, loading one that
    // holds a page fails, as the next test shows.
    SetSheetPackagePageFactory(SemioPageFactory());
    // Save gets the content of the file from this callback, so the page code does not have to know
    // the package format.
    SheetServices().PackSheet = [](TSheetBase& sheet) {
        TSemioExportImport package;
        package.Add(sheet);
        return package.SaveToBytes(false);
    };
    auto page = NewPage(u"At home"_s, me);
    // Marks the page as living in a file. Together with the refusal of database saves above, this
    // sends Save to the file location, which therefore has to be set first.
    page->SetVersion(DBVersionFileOnly);
    // Without a file location the save says so.
    EXPECT_THROW(page->Save(false), Exception);
    const QString file = dir.filePath(u"home.oxzip"_s);
    page->SetFileSystemLocation(file);
    page->Save(false);
    EXPECT_FALSE(page->Changed());
    EXPECT_TRUE(QFileInfo::exists(file));
    // The file must take the place of the database record, not come in addition to it.
    EXPECT_TRUE(Listed().empty());

    TSemioExportImport package;
    package.Load(file, true);
    ASSERT_EQ(package.GetSheetCount(), 1);
    auto& read = dynamic_cast<TSemioPage&>(package.GetSheet(0));
    EXPECT_EQ(read.Title(), u"At home"_s);
    EXPECT_EQ(read.PageMem(), Drawing(2));
    EXPECT_EQ(read.PaperType(), int(pA3));
    SetSheetPackagePageFactory({});
}

TEST_F(SemioPageStoreTest, PackagesCarryPagesOnlyWithThePageClass)
{
    QTemporaryDir dir;
    auto page = NewPage(u"Travel"_s, me);
    page->SetTemplateVersion(4);
    TSemioSheet sheet;
    sheet.SetTitle(u"Beside it"_s);
    const QString file = dir.filePath(u"both.oxzip"_s);
    SetSheetPackagePageFactory(SemioPageFactory());
    {
        TSemioExportImport out;
        out.Add(*page);
        out.Add(sheet);
        out.Save(file, true);
    }
    // Takes the page class away after writing, so the same file can be tried without it and then
    // with it.
    SetSheetPackagePageFactory({});
    TSemioExportImport refused;
    // The package also holds an ordinary sheet, yet the load as a whole is refused and the page is
    // not silently left out.
    EXPECT_THROW(refused.Load(file, false), ESheetPackageError);

    SetSheetPackagePageFactory(SemioPageFactory());
    TSemioExportImport in;
    in.Load(file, false);
    ASSERT_EQ(in.GetSheetCount(), 2);
    // Sheets come back in the order they were added, so the page is at 0 and the ordinary sheet at
    // 1.
    auto* read = dynamic_cast<TSemioPage*>(&in.GetSheet(0));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Title(), u"Travel"_s);
    EXPECT_EQ(read->PageMem(), Drawing(2));
    EXPECT_EQ(read->PrintPNG().pixel(1, 1), 0xFF112233u);
    EXPECT_EQ(read->TemplateVersion(), 4);
    EXPECT_EQ(read->GetOrientation(), poLandscape);
    SetSheetPackagePageFactory({});
}

// Template pages are installed with the program and stay out of the synchronisation.
TEST(SemioPageSync, APageArrivesWholeInTheOtherDatabase)
{
    sheettest::ResetServices();
    dbtest::TTempDatabase sourceFile;
    dbtest::TTempDatabase destFile;
    // Each database gets a newly made id, so the two sides of the synchronisation are distinct.
    sourceFile.DB().VersionUpdateDatabaseID(TGuoidFactory::NewGuoidString(), u"source db"_s);
    destFile.DB().VersionUpdateDatabaseID(TGuoidFactory::NewGuoidString(), u"destination db"_s);
    TDB_Synchronize source(sourceFile.ConnectionInfo());
    TOXUserInfo owner(u"TK"_s, u"Tina Kraus"_s, QString(), 0, 0, DefaultUserRights);
    // The user is added to the source alone; the destination gets no user from this test directly.
    ASSERT_TRUE(source.UsersAdd(owner));
    TSemioSheetDBStore sourceStore(source, SemioPageFactory());
    // Save writes to the store named here, so the page goes into the source database. The owner is
    // also the logged-in user, which avoids the question about another user's page.
    SheetServices().Store = &sourceStore;
    SheetServices().LoggedinUserID = [&] { return owner.ID(); };

    TSemioPage page;
    page.SetTitle(u"Travelling page"_s);
    page.SetUSERID(owner.ID());
    page.SetPaperType(int(pLetter));
    page.SetOrientation(poLandscape);
    page.SetPageMem(Drawing(3));
    page.SetPrintPNG(Filled(12, 34, 0xFFABCDEF));
    page.Save(false);

    ASSERT_TRUE(source.ManualSynchronizeTo(destFile.DB(), nullptr, nullptr, TSyncOptions()));
    // A store on the destination's own connection sees just what the synchronisation has brought
    // there.
    TSemioSheetDBStore destStore(destFile.DB(), SemioPageFactory());
    const std::unique_ptr<TSheetBase> arrived = destStore.GetPageById(page.ID());
    ASSERT_NE(arrived, nullptr);
    auto& read = dynamic_cast<TSemioPage&>(*arrived);
    EXPECT_EQ(read.Title(), u"Travelling page"_s);
    EXPECT_EQ(read.USERID(), owner.ID());
    EXPECT_EQ(read.PaperType(), int(pLetter));
    EXPECT_EQ(read.StoredOrientation(), poLandscape);
    EXPECT_EQ(read.TemplateVersion(), 0);
    EXPECT_EQ(read.PageMem(), Drawing(3));
    EXPECT_EQ(read.PrintPNG().size(), QSize(12, 34));
    EXPECT_EQ(read.PrintPNG().pixel(2, 2), 0xFFABCDEFu);
    sheettest::ResetServices();
}

// The template pages of the test's database, as the program's start-up installs them.
using TTemplatePages = TDBTemplatePages;

// The shipped bingo layouts, written as the build writes them, are installed into a fresh
// database once, listed as page templates, and each holds its square of free slots.
TEST_F(SemioPageStoreTest, TheShippedLayoutsInstallOnceAsBingoTemplates)
{
    QTemporaryDir dir;
    RegisterTestClasses();
    SetSheetPackagePageFactory(SemioPageFactory());
    // The guard empties the factory on each way out, also when an ASSERT leaves the test early.
    const auto reset = qScopeGuard([] { SetSheetPackagePageFactory({}); });
    WriteShippedPageLayouts(dir.path());
    TTemplatePages pages(store);
    // The result counts the pages installed: three in the fresh database, and none on the second
    // run over the same files.
    EXPECT_EQ(CheckTemplates(dir.path(), pages, false), 3);
    EXPECT_EQ(CheckTemplates(dir.path(), pages, false), 0); // already there, same version

    QStringList titles;
    std::map<QString, TGuoidString> ids;
    for (const auto& entry : Listed(tvNotZero)) {
        titles.append(entry.Text);
        ids[entry.Text] = entry.Object->ID();
    }
    titles.sort();
    EXPECT_EQ(titles, (QStringList { u"Bingo 3 x 3"_s, u"Bingo 4 x 4"_s, u"Bingo 5 x 5"_s }));

    for (const TShippedPageLayout& layout : ShippedPageLayouts()) {
        SCOPED_TRACE(layout.FileName.toStdString());
        // Both places marked %1 are filled by the one argument, so side 3 gives "Bingo 3 x 3".
        const QString title = u"Bingo %1 x %1"_s.arg(layout.Side);
        ASSERT_TRUE(ids.contains(title));
        std::unique_ptr<TSheetBase> stored = store.GetPageById(ids[title]);
        auto* page = dynamic_cast<TSemioPage*>(stored.get());
        ASSERT_NE(page, nullptr);
        page->CheckFullLoad();
        EXPECT_EQ(page->PaperType(), int(pA4));
        EXPECT_EQ(page->GetOrientation(), poPortrait);
        // Shipped pages belong to RootGuoid and not to the user who is logged in while they are
        // installed.
        EXPECT_EQ(page->USERID(), RootGuoid);
        TSemioPageHelperImage helper;
        ASSERT_TRUE(helper.LoadSemioPageIntoImage(*page));
        int rows = 0;
        int columns = 0;
        std::vector<int> rowInfo;
        helper.GetRowAndColCount(rows, columns, rowInfo);
        EXPECT_EQ(rows, layout.Side);
        EXPECT_EQ(columns, layout.Side);
        // Holds the number of slots for each row: side 3 must give 3, 3, 3. The two totals alone
        // would not show a row with a slot missing.
        EXPECT_EQ(rowInfo, std::vector<int>(std::size_t(layout.Side), layout.Side));
        int titlesOnPage = 0;
        for (int i = 0; i < helper.Layers().Count(); ++i)
            titlesOnPage += dynamic_cast<TDrawObjTextTitle*>(&helper.Layers().Items(i)) ? 1 : 0;
        EXPECT_EQ(titlesOnPage, 1);
        EXPECT_EQ(page->PrintPNG().size(), QSize(helper.WorkspaceSizeX(), helper.WorkspaceSizeY()));
    }
}

namespace {

// The template pages of the database: title and id of each.
std::multimap<QString, TGuoidString> TemplatePagesOf(TSemioSheetDBStore& store)
{
    std::vector<TDBListEntry<TSheetBase>> list;
    store.FillPageList(EmptyGuoid, QString(), list, false, tvNotZero);
    // A multimap keeps pages that share a title, where a map would hide the very duplicates the
    // test looks for.
    std::multimap<QString, TGuoidString> pages;
    for (const auto& entry : list)
        pages.emplace(entry.Text, entry.Object->ID());
    return pages;
}

} // namespace

// Two program folders (two builds, or an upgrade) each draw the shipped layouts. Starting the
// program from each in turn, several times, on one database lists each layout once, under the
// id the program gives it. A database that already holds copies that earlier drawings left
// under ids of their own keeps one of each at the next start, and a sheet laid out on a copy
// is laid out on the layout that stays.
TEST_F(SemioPageStoreTest, ShippedLayoutsDrawnByTwoInstallsAreListedOnce)
{
    RegisterTestClasses();
    SetSheetPackagePageFactory(SemioPageFactory());
    const auto reset = qScopeGuard([] { SetSheetPackagePageFactory({}); });
    QTemporaryDir first;
    QTemporaryDir second;
    WriteShippedPageLayouts(first.path());
    WriteShippedPageLayouts(second.path());
    std::vector<std::unique_ptr<TSemioPage>> drawn;
    std::multimap<QString, TGuoidString> expected;
    for (const TShippedPageLayout& layout : ShippedPageLayouts()) {
        // Draws each layout once more in memory. Its id is expected to match the installed page,
        // so the id must depend on the layout and not on the drawing or the folder.
        drawn.push_back(MakeShippedPageLayout(layout));
        expected.emplace(drawn.back()->Title(), drawn.back()->ID());
    }

    TTemplatePages pages(store);
    for (int start = 0; start < 3; ++start) {
        SCOPED_TRACE(start);
        (void)CheckTemplates(first.path(), pages, false);
        (void)CheckTemplates(second.path(), pages, false);
        EXPECT_EQ(TemplatePagesOf(store), expected);
    }

    // Copies as earlier drawings left them, two of each layout, and a sheet on one of them.
    TGuoidString laidOn;
    // Must be read before the loop below, which gives the drawn pages new ids. It belongs to the
    // last layout, and so does laidOn, which ends as the id of that layout's second copy.
    const TGuoidString kept = drawn.back()->ID();
    for (const std::unique_ptr<TSemioPage>& page : drawn)
        for (int copy = 0; copy < 2; ++copy) {
            page->SetID(TGuoidFactory::NewGuoidString());
            // Resets the version so that the same object can be added again as a new record under
            // its new id.
            page->SetVersion(DBVersionNew);
            ASSERT_TRUE(store.Add(*page));
            laidOn = page->ID();
        }
    // Each layout is now there three times, the installed page and two copies, which makes nine
    // pages for three layouts.
    ASSERT_EQ(TemplatePagesOf(store).size(), expected.size() * 3);
    TSemioSheet sheet;
    sheet.SetTitle(u"Animals bingo"_s);
    sheet.SetUSERID(other.ID());
    sheet.SetLayoutTemplate(laidOn.ToString());
    ASSERT_TRUE(store.Add(sheet));

    (void)CheckTemplates(second.path(), pages, false);
    EXPECT_EQ(TemplatePagesOf(store), expected);
    const std::unique_ptr<TSemioSheet> stored = store.GetById(sheet.ID());
    ASSERT_NE(stored, nullptr);
    // The sheet pointed to a copy that has been removed. Its reference must have moved to the
    // layout that stays, or it would name a page that no longer exists.
    EXPECT_EQ(stored->LayoutTemplate(), kept.ToString());
    (void)CheckTemplates(first.path(), pages, false);
    // Starting from the other folder must not bring a copy back.
    EXPECT_EQ(TemplatePagesOf(store), expected);
}
