// The template lists on a real embedded database and with real template files: lookups, the
// built-ins surviving a save and reload, stored rows that cannot be read, all-or-nothing
// imports and concurrent changes.

#include "source/sheets/layout/ULayoutTemplates.h"

#include "source/db/UDB_Interface.h"
#include "source/db/UDB_Storage.h"
#include "source/sheets/layout/UCalcExpress.h"
#include "source/sheets/layout/ULayoutTemplateDBRecord.h"
#include "source/sheets/layout/ULayoutTemplateDynamic.h"
#include "source/sheets/layout/ULayoutTemplate_FillDynamic.h"
#include "tests/db/DBTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include "tests/sheets/SheetTestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// GUIDs of two built-in templates, Circle being the first in a filled list. Tests use them to look
// up, delete or collide with a built-in.
const QString Circle = u"68CB6095-E4C7-449C-88BA-51BF1B02FE05"_s;
const QString Chatbox = u"5C42D085-4FD1-47AA-8BFC-7C629C55D6CD"_s;

// A template of the user's own, as the template tools make them.
std::unique_ptr<TLayoutTemplate> UserTemplate(const QString& guid, const QString& name)
{
    // Slot 0 spans 10 to 50 and slot 1 spans 60 to 100 across. The name strip runs from 51 to 56,
    // so the 110 x 60 frame encloses everything. No user id is set here; tests that save directly
    // set it themselves.
    auto t = std::make_unique<TLayoutTemplate>();
    t->SetGuid(guid);
    t->SetDisplayName(name);
    t->SetColumns(2);
    t->SetRows(1);
    for (int i = 0; i < 2; ++i)
        t->AddSymbol(MakeStringRect(u"10+ColCur*50"_s, u"10"_s, u"40"_s, u"40"_s),
            MakeStringRect(u"10+ColCur*50"_s, u"(10) + 41.00"_s, u"40"_s, u"5"_s));
    t->AddFrame(MakeStringRectFromValues(0, 0, 110, 60));
    return t;
}

// Writes a broken text where the template belongs, as a damaged row would hold.
class TBrokenRecord : public TLayoutTemplateRecord
{
public:
    using TLayoutTemplateRecord::TLayoutTemplateRecord;
    // Only the JSON column is replaced. The other columns come from the real template, so the row
    // is stored normally and fails only when its template is read: the JSON parses, but 1/0 does
    // not pass the formula check.
    QVariant GetColumn(const QString& column) override
    {
        if (column == u"TEMPLATEINFO_"_s)
            return QByteArray(R"({"Guid":"1D2E3F40-0000-4000-8000-000000000001","Symbols":[)"
                              R"({"symbolRect":{"Left":"1/0"}}]})");
        return TLayoutTemplateRecord::GetColumn(column);
    }
};

using sheettest::TTestPage;

class LayoutTemplatesTest : public ::testing::Test
{
protected:
    // The record types are registered with the storage before any test saves or loads a template.
    // A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        CreateFormulaEvaluator();
        RegisterLayoutTemplateRecords(Storage);
        ASSERT_TRUE(Dir.isValid());
    }

    // Opening for writing empties an existing file, so a name can be used again within a test. The
    // file is closed when the function returns, before the path is read.
    QString WriteFile(const char* name, const QByteArray& bytes)
    {
        const QString path = Dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Builds the text of a template file in the order given. The list gets clones, so a test can
    // go on changing its own template and write it out again.
    static QByteArray FileOf(std::initializer_list<const TLayoutTemplate*> templates)
    {
        TLayoutTemplates list;
        for (const TLayoutTemplate* t : templates)
            (void)list.Add(t->Clone());
        return list.SaveToBytes();
    }

    // Storage is built from Db, so Db has to stay declared before it; members are destroyed in
    // reverse order, which also ends Storage first.
    dbtest::TTempDatabase Db;
    TDB_Storage Storage { Db.DB() };
    QTemporaryDir Dir;
};

TEST_F(LayoutTemplatesTest, LookupsAndAdding)
{
    TLayoutTemplates list;
    list.Fill();
    // Lookup ignores case but does not accept braces, although SetGuid does. It also finds a
    // template by its ID, not only by its GUID.
    EXPECT_EQ(list.IndexOf(Circle.toLower()), 0);
    EXPECT_EQ(list.IndexOf(u"{"_s + Circle + u"}"_s), -1);
    EXPECT_EQ(list.IndexOf(list.GetTemplate(3).ID()), 3);
    auto twin = UserTemplate(Circle, u"Twin"_s);
    TLayoutTemplate* raw = twin.get();
    // A template whose GUID is already listed is refused, and ownership comes back through the
    // return value. The count therefore stays at 17.
    auto back = list.Add(std::move(twin));
    EXPECT_EQ(back.get(), raw); // the caller keeps it
    EXPECT_EQ(list.TemplateCount(), 17);
    EXPECT_EQ(list.Delete(u"00000000-0000-0000-0000-000000000000"_s), nullptr);
    // Delete takes the template out of the list and hands it to the caller; an unknown GUID gives
    // null and changes nothing.
    auto removed = list.Delete(Chatbox);
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(list.TemplateCount(), 16);
    EXPECT_THROW((void)list.GetTemplate(16), Exception);
}

TEST_F(LayoutTemplatesTest, SectionsLeaveOutDynamicTemplates)
{
    TLayoutTemplates fixed;
    fixed.Fill();
    TLayoutTemplates dynamic;
    // Filling the dynamic list also adds the 2x2 template to the fixed one. That explains 18
    // templates in the fixed list but only 17 sections.
    FillDynamicLayoutTemplates(fixed, dynamic);
    const auto sections = fixed.TemplateSections();
    EXPECT_EQ(sections.size(), 17u); // the 2x2 template is dynamic
    // Starts at 1 because each section is compared with the one before it.
    for (std::size_t i = 1; i < sections.size(); ++i)
        EXPECT_LE(
            sections[i - 1].DisplayName.compare(sections[i].DisplayName, Qt::CaseInsensitive), 0);
    EXPECT_TRUE(dynamic.TemplateSections().empty());
    EXPECT_EQ(fixed.TemplateList().size(), 18u);
}

TEST_F(LayoutTemplatesTest, EveryBuiltInSurvivesTheDatabase)
{
    TLayoutTemplates fixed;
    fixed.Fill();
    TLayoutTemplates dynamic;
    FillDynamicLayoutTemplates(fixed, dynamic);
    std::vector<QByteArray> saved;
    // Saves 18 fixed and 6 dynamic templates. A first save leaves the version at 0; later updates
    // count up from there.
    for (TLayoutTemplates* list : { &fixed, &dynamic })
        for (int i = 0; i < list->TemplateCount(); ++i) {
            TLayoutTemplate& t = list->GetTemplate(i);
            ASSERT_TRUE(t.Save(Storage));
            EXPECT_EQ(t.Version(), 0);
            saved.push_back(t.SaveToBytes());
        }
    const auto stored = LoadStoredLayoutTemplates(Storage, RootGuoid);
    ASSERT_EQ(stored.size(), saved.size());
    for (std::size_t i = 0; i < saved.size(); ++i) {
        // Matches by content instead of position, so the test does not depend on the order in
        // which the database returns the rows.
        const auto it = std::find_if(stored.begin(), stored.end(),
            [&](const auto& t) { return t->SaveToBytes() == saved[i]; });
        EXPECT_NE(it, stored.end()) << i;
    }
    // Stored copies of built-in templates change nothing; a user's template is added.
    auto own = UserTemplate(u"1D2E3F40-0000-4000-8000-0000000000AA"_s, u"Own"_s);
    own->SetUSERID(RootGuoid);
    ASSERT_TRUE(own->Save(Storage));
    TLayoutTemplates loaded;
    // If the stored copies were not matched with the built-ins, templates would be listed twice
    // and the count would exceed 25.
    loaded.Load(Storage);
    EXPECT_EQ(loaded.TemplateCount(), 17 + 1 + 6 + 1); // built in, the stored 2x2, six dynamic, own
    EXPECT_NE(loaded.Find(u"1D2E3F40-0000-4000-8000-0000000000AA"_s), nullptr);
}

TEST_F(LayoutTemplatesTest, UnreadableRowIsSkippedAndDatabaseErrorsRaise)
{
    auto good = UserTemplate(u"1D2E3F40-0000-4000-8000-0000000000BB"_s, u"Good"_s);
    good->SetUSERID(RootGuoid);
    ASSERT_TRUE(good->Save(Storage));
    auto broken = UserTemplate(u"1D2E3F40-0000-4000-8000-000000000001"_s, u"Broken"_s);
    broken->SetUSERID(RootGuoid);
    TBrokenRecord record(*broken);
    // The record is added directly, because saving the template itself would write its good JSON.
    ASSERT_TRUE(Storage.LayoutTemplatesAdd(record));
    const auto stored = LoadStoredLayoutTemplates(Storage, RootGuoid);
    // An unreadable row costs only itself: the good row is still returned and no exception comes
    // out.
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]->DisplayName(), u"Good"_s);

    // A database without the tables: the error comes out, the list stays as it was.
    dbtest::TTempDatabase empty(false);
    TDB_Storage emptyStorage(empty.DB());
    RegisterLayoutTemplateRecords(emptyStorage);
    TLayoutTemplates list;
    EXPECT_THROW(list.Load(emptyStorage), Exception);
    // Not even the built-ins may remain after the failure, although a successful Load brings them
    // in.
    EXPECT_EQ(list.TemplateCount(), 0);
}

TEST_F(LayoutTemplatesTest, TemplateFileRoundTripsByteForByte)
{
    auto a = UserTemplate(u"1D2E3F40-0000-4000-8000-0000000000C1"_s, u"Stern \u00fc\u05e9"_s);
    auto b = UserTemplate(u"1D2E3F40-0000-4000-8000-0000000000C2"_s, u"Two"_s);
    const QByteArray bytes = FileOf({ a.get(), b.get() });
    EXPECT_TRUE(bytes.startsWith("[\n"));
    const QString path = WriteFile("in.txt", bytes);
    TLayoutTemplates list;
    list.Fill();
    // Without a storage the import goes into the list only: 17 built-ins and 2 from the file make
    // 19.
    ASSERT_TRUE(list.Load(path, nullptr));
    EXPECT_EQ(list.TemplateCount(), 19);
    const QString out = Dir.filePath(u"out.txt"_s);
    list.Delete(Circle);
    // The list still holds 16 built-ins at this point, yet the file equals the one read in, so
    // Save writes just the user's templates.
    list.Save(out);
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);
    // A missing file gives false, whereas a file with unusable content raises.
    EXPECT_FALSE(list.Load(Dir.filePath(u"missing.txt"_s), nullptr));
}

TEST_F(LayoutTemplatesTest, ImportIsAllOrNothing)
{
    auto a = UserTemplate(u"1D2E3F40-0000-4000-8000-0000000000D1"_s, u"First"_s);
    auto bad = UserTemplate(u"1D2E3F40-0000-4000-8000-0000000000D2"_s, u"Bad"_s);
    TStringRect r = bad->GetSymbolRect(1);
    // Slot 0 evaluates to 10/(0-1) = -10 and passes; only slot 1, with 10/(1-1), fails. The
    // message therefore has to name slot 2 of the second template.
    r.SetTopFormula(u"10/(ColCur-1)"_s);
    bad->SetSymbolRect(1, r);
    auto c = UserTemplate(u"1D2E3F40-0000-4000-8000-0000000000D3"_s, u"Third"_s);
    const QString path = WriteFile("bad.txt", FileOf({ a.get(), bad.get(), c.get() }));
    TLayoutTemplates list;
    list.Fill();
    // Caught by hand instead of with EXPECT_THROW so that the message can be examined.
    try {
        list.Load(path, &Storage);
        ADD_FAILURE() << "imported";
    } catch (const ELayoutTemplateError& e) {
        EXPECT_TRUE(e.Message().contains(u"template 2"_s)) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(u"\"Bad\", slot 2, symbol Top"_s))
            << e.Message().toStdString();
    }
    // The first template was good and stood before the bad one, yet it is in neither the list nor
    // the database. The whole file has to be checked before anything is kept.
    EXPECT_EQ(list.TemplateCount(), 17);
    EXPECT_TRUE(LoadStoredLayoutTemplates(Storage, RootGuoid).empty());

    // In order: a root that is not an array, a GUID that cannot be read, an array cut short, and a
    // comment after valid JSON. They raise different types, so the common base is expected.
    for (const QByteArray& junk : { QByteArray("{\"Guid\":1}"), QByteArray("[{\"Guid\":\"x\"}]"),
             QByteArray("[1,2"), QByteArray("[] // comment") })
        EXPECT_THROW(list.Load(WriteFile("junk.txt", junk), &Storage), Exception) << junk.data();
    EXPECT_EQ(list.TemplateCount(), 17);
}

TEST_F(LayoutTemplatesTest, ImportStoresAndUpdates)
{
    auto a = UserTemplate(u"1D2E3F40-0000-4000-8000-0000000000E1"_s, u"Mine"_s);
    TLayoutTemplates list;
    list.Fill();
    ASSERT_TRUE(list.Load(WriteFile("a.txt", FileOf({ a.get() })), &Storage));
    // This pointer is used through all the imports below, which works because an update changes
    // the listed object in place instead of replacing it.
    TLayoutTemplate* listed = list.Find(a->Guid());
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(listed->Version(), 0);
    // The template in the file had no user id; the import sets it.
    EXPECT_EQ(listed->USERID(), RootGuoid);

    // The same template changed in the file: the listed one takes it and is updated.
    a->SetDisplayName(u"Mine, changed"_s);
    ASSERT_TRUE(list.Load(WriteFile("a2.txt", FileOf({ a.get() })), &Storage));
    EXPECT_EQ(listed->DisplayName(), u"Mine, changed"_s);
    EXPECT_EQ(listed->Version(), 1);
    // Built-in templates in a file change nothing.
    auto fakeChatbox = UserTemplate(Chatbox, u"Not the chatbox"_s);
    // The import still reports success when it leaves a built-in alone.
    ASSERT_TRUE(list.Load(WriteFile("c.txt", FileOf({ fakeChatbox.get() })), &Storage));
    EXPECT_NE(list.Find(Chatbox)->DisplayName(), u"Not the chatbox"_s);

    // Another program changes the stored template: the next import is refused.
    auto other = Db.Open();
    TDB_Storage otherStorage(*other);
    RegisterLayoutTemplateRecords(otherStorage);
    auto theirs = LoadStoredLayoutTemplates(otherStorage, RootGuoid);
    ASSERT_EQ(theirs.size(), 1u);
    theirs[0]->SetDisplayName(u"Theirs"_s);
    ASSERT_TRUE(theirs[0]->Save(otherStorage));
    a->SetDisplayName(u"Mine again"_s);
    // The save through the other connection moved the stored version on while the listed template
    // still holds version 1. The mismatch refuses the update.
    EXPECT_THROW(list.Load(WriteFile("a3.txt", FileOf({ a.get() })), &Storage),
        EDBInterfaceWrongVersionForAction);
    // The refused import must leave both sides alone: the listed template keeps its last stored
    // name, and the other program's change is not overwritten.
    EXPECT_EQ(listed->DisplayName(), u"Mine, changed"_s);
    EXPECT_EQ(LoadStoredLayoutTemplates(Storage, RootGuoid)[0]->DisplayName(), u"Theirs"_s);
}

TEST_F(LayoutTemplatesTest, StoredPagesBecomePageTemplates)
{
    RegisterSheetRecords(Storage, [] { return std::make_unique<TTestPage>(); });
    TTestPage layout;
    layout.SetTitle(u"Three places"_s);
    layout.SetUSERID(RootGuoid);
    layout.SetStoredOrientation(poLandscape);
    layout.SetPaperType(PaperTypeLetter);
    layout.SetTemplateVersion(1);
    layout.SetPageMem("places 2 1");
    TSemioPageRecord layoutRecord(layout);
    ASSERT_TRUE(Storage.SemioPagesAdd(layoutRecord));
    TTestPage plain; // an ordinary page is no template
    plain.SetTitle(u"Plain"_s);
    plain.SetUSERID(RootGuoid);
    TSemioPageRecord plainRecord(plain);
    ASSERT_TRUE(Storage.SemioPagesAdd(plainRecord));

    // The page editor reads the places from the page's drawing objects.
    LayoutTemplateServices().ReadPageInfo = [](IStoredSemioPage& page, TPageTemplateInfo& info) {
        if (page.PageMem() != "places 2 1")
            return false;
        info.Rows = 2;
        info.Columns = 2;
        // Two places in the first row and one in the second give three, though the grid has 2 x 2
        // = 4 slots. Both numbers are checked below.
        info.RowInfo = { 2, 1 };
        return true;
    };
    TLayoutTemplates fixed;
    fixed.Fill();
    TLayoutTemplates dynamic;
    dynamic.FillDynamic(fixed, &Storage);
    // The hook is shared by the whole program. It is cleared before the first ASSERT, since a
    // failing ASSERT leaves the test at once and would pass the hook on to later tests.
    LayoutTemplateServices().ReadPageInfo = nullptr;

    ASSERT_EQ(dynamic.TemplateCount(), 7);
    // The page template follows the six dynamic ones, so its index is 6.
    auto* page = dynamic_cast<TLayoutTemplatePage*>(&dynamic.GetTemplate(6));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->ID(), layout.ID());
    EXPECT_EQ(page->DisplayName(), u"Three places"_s);
    EXPECT_TRUE(page->Original());
    EXPECT_TRUE(page->Internalcheck());
    EXPECT_FALSE(page->ShowTitle());
    EXPECT_FALSE(page->ColumnChangeVisible());
    EXPECT_EQ(page->Orientation(), poLandscape);
    EXPECT_EQ(page->PaperType(), PaperTypeLetter);
    EXPECT_EQ(page->SymbolCount(), 4);
    EXPECT_EQ(page->RowInfo(), (std::vector<int> { 2, 1 }));
    // Page templates are offered in the drop-down, dynamic ones are not.
    const auto sections = dynamic.TemplateSections();
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(sections[0].Guid, page->Guid());
}

TEST_F(LayoutTemplatesTest, ProgramWideLists)
{
    // Other tests may have created the lists already; freeing them first makes the counts
    // independent of test order.
    FreeLayoutTemplateLists();
    EXPECT_EQ(GetLayoutTemplates().TemplateCount(), 17);
    // The lookup creates the dynamic list on demand and accepts a GUID in lower case.
    EXPECT_NE(FindLayoutTemplate(u"39259d4c-7a25-4ff0-b3ea-212c46db8c4e"_s), nullptr);
    // Creating the dynamic list put the 2x2 template into the fixed list.
    EXPECT_EQ(GetLayoutTemplates().TemplateCount(), 18);
    // Text that is not a GUID is simply not found; it raises nothing.
    EXPECT_EQ(FindLayoutTemplate(u"nothing"_s), nullptr);
    FreeLayoutTemplateLists();
}

} // namespace
