// Semiosheets and semio pages as records of the database storage, on a real embedded
// database: whole reads, light lists that read no blob, full loads and the credits of the
// shipped symbol library on a sheet.

#include "source/sheets/USemioSheetDBStore.h"

#include "source/db/UDB_Interface.h"
#include "source/symbols/UKeywords.h"
#include "source/symbols/USemios.h"
#include "source/symbols/USymbolSets.h"
#include "source/foundation/UGuoidFactory.h"
#include "tests/db/DBTestSupport.h"
#include "tests/sheets/SheetTestSupport.h"

#include <gtest/gtest.h>

#include <set>

using namespace Qt::Literals::StringLiterals;

namespace {

using dbtest::TTempDatabase;
using sheettest::TextOf;

// Notes every column a record is handed, to show what a read fetched.
class TWatchedSheetRecord : public TSemioSheetRecord
{
public:
    // The set belongs to the caller and is held by reference, so it must outlive the records that
    // write to it.
    TWatchedSheetRecord(std::unique_ptr<TSemioSheet> sheet, std::set<QString>& seen)
        : TSemioSheetRecord(std::move(sheet))
        , FSeen(seen)
    { }
    void SetColumn(const QString& column, const QVariant& value) override
    {
        // The name is noted before the base class sees the value, so a column counts as fetched
        // whatever the base does with it.
        FSeen.insert(column);
        TSemioSheetRecord::SetColumn(column, value);
    }

private:
    // Shared by the records one factory makes, so the columns of a whole list gather in one set.
    std::set<QString>& FSeen;
};

// QImage leaves new pixels uninitialised, so the fill gives them a defined value. ARGB32 has an
// alpha channel, and pixel() later returns the exact colour passed in.
QImage Filled(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

using sheettest::TTestPage;

class SheetDBRecordsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sheettest::ResetServices();
        // Set after the reset, so that it stays in place: sheets reach the database through this
        // pointer when they load their remaining data or save themselves.
        SheetServices().Store = &FStore;
    }
    // gtest runs this before the fixture's members are destroyed, so the reset happens while
    // FStore still exists.
    void TearDown() override { sheettest::ResetServices(); }

    // A stored sheet with every property and item kind and one photo picture.
    std::unique_ptr<TSemioSheet> StoredSheet(const QString& title, const QString& tags = {})
    {
        auto sheet = std::make_unique<TSemioSheet>();
        sheettest::FillEverything(*sheet);
        // Title and tags are set after FillEverything, so the arguments win over whatever it put
        // there.
        sheet->SetTitle(title);
        sheet->SetTags(tags);
        auto picture = std::make_unique<TOXBitmapInfo>();
        picture->SetID(TGuoidFactory::NewGuoidString());
        picture->Bitmap().AssignImage(Filled(6, 4, qRgba(1, 2, 3, 255)));
        sheet->OXBitmapInfos().Add(std::move(picture));
        // A fatal ASSERT needs a function that returns void, so a failed add is recorded here and
        // the sheet is still returned.
        EXPECT_TRUE(FStore.Add(*sheet));
        sheet->SetChanged(false);
        return sheet;
    }

    // FStore is built from FTemp.DB(), so FTemp must be declared first; it is then also destroyed
    // last.
    TTempDatabase FTemp;
    TSemioSheetDBStore FStore { FTemp.DB(), [] { return std::make_unique<TTestPage>(); } };
};

} // namespace

TEST_F(SheetDBRecordsTest, SheetReadByIdIsWholeWithItsPictures)
{
    auto sheet = StoredSheet(u"Breakfast"_s, u"food;morning"_s);
    const QStringList saved = TextOf(*sheet);

    auto read = FStore.GetById(sheet->ID());
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->FullLoad());
    EXPECT_FALSE(read->Changed());
    EXPECT_EQ(read->Version(), 0);
    EXPECT_EQ(read->Title(), u"Breakfast");
    EXPECT_EQ(read->Tags(), u"food;morning");
    EXPECT_EQ(TextOf(*read), saved);
    ASSERT_EQ(read->OXBitmapInfos().Count(), 1);
    EXPECT_EQ(read->OXBitmapInfos().Items(0).Bitmap().Image().pixel(2, 2), qRgba(1, 2, 3, 255));

    // An id that was never stored gives null, and so does the id of a deleted sheet below.
    EXPECT_EQ(FStore.GetById(TGuoidFactory::NewGuoidString()), nullptr);

    FStore.Delete(sheet->ID(), 0);
    EXPECT_EQ(FStore.GetById(sheet->ID()), nullptr);
}

TEST_F(SheetDBRecordsTest, ListedSheetsAreLightAndNoBlobIsRead)
{
    // Sheets with large texts: the list must not fetch them.
    for (int i = 0; i < 5; ++i) {
        auto sheet = StoredSheet(u"Sheet %1"_s.arg(i), u"t%1"_s.arg(i));
        sheet->SetLayoutCalcOptions(QString(100000, QChar(u'x')));
        // Add left the sheet at version 0 and this update raises it to 1, the version the list
        // must show.
        FStore.Update(*sheet);
    }
    std::set<QString> seen;
    // While this factory is registered, FillList builds its sheets through watched records that
    // report to the one local set.
    FStore.Storage().SetFactory(skSemioSheet, [&seen] {
        auto sheet = std::make_unique<TSemioSheet>();
        sheet->SetFullLoad(false);
        return std::make_unique<TWatchedSheetRecord>(std::move(sheet), seen);
    });
    std::vector<TDBListEntry<TSemioSheet>> list;
    // The empty id and the empty string set no filter, so all five sheets come back.
    FStore.FillList(EmptyGuoid, QString(), list, false);
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(seen.count(u"SHEETINFO_"_s), 0u);
    // Five records are handed the title, but a set holds a name once, so the count is 1.
    EXPECT_EQ(seen.count(u"TITLE_"_s), 1u);
    // Replaces the watching factory before the full loads below, which do fetch the blobs; its
    // lambda also refers to the local set.
    RegisterSheetRecords(FStore.Storage());

    std::set<QString> titles;
    for (auto& entry : list) {
        titles.insert(entry.Text);
        TSemioSheet& sheet = *entry.Object;
        EXPECT_FALSE(sheet.FullLoad());
        EXPECT_FALSE(sheet.Changed());
        EXPECT_EQ(sheet.Version(), 1);
        EXPECT_EQ(sheet.OXBitmapInfos().Count(), 0);
        // The first read of the rest loads it through the program's store.
        EXPECT_EQ(sheet.LayoutCalcOptions().size(), 100000);
        // Reading one heavy property loaded everything, pictures included, and loading does not
        // count as a change to save.
        EXPECT_TRUE(sheet.FullLoad());
        EXPECT_FALSE(sheet.Changed());
        EXPECT_EQ(sheet.OXBitmapInfos().Count(), 1);
    }
    // Compared as a set because the order of the list is not part of this test.
    EXPECT_EQ(titles,
        (std::set<QString> {
            u"Sheet 0"_s, u"Sheet 1"_s, u"Sheet 2"_s, u"Sheet 3"_s, u"Sheet 4"_s }));

    std::vector<TDBListEntry<TSemioSheet>> byId;
    // With true as the last argument the entry text is the sheet's id; with false, as above, it is
    // the title.
    FStore.FillList(EmptyGuoid, QString(), byId, true);
    ASSERT_EQ(byId.size(), 5u);
    EXPECT_EQ(byId[0].Text, byId[0].Object->ID().ToString());
}

TEST_F(SheetDBRecordsTest, LoadingTheRestKeepsUnsavedTitleAndDoesNotDoublePictures)
{
    auto stored = StoredSheet(u"Original"_s);
    TSemioSheet listed;
    listed.SetID(stored->ID());
    // Id and version are enough to stand for a listed sheet: the version says it is stored and
    // matches the row that Save updates later.
    listed.SetVersion(0);
    listed.SetTitle(u"Renamed"_s); // changed in memory, not saved
    ASSERT_TRUE(listed.Changed());

    FStore.LoadFull(listed);
    EXPECT_EQ(listed.Title(), u"Renamed");
    EXPECT_TRUE(listed.Changed()); // the rename is still to be saved
    // The column count was not set on this sheet, so a match proves that the rest came from the
    // database.
    EXPECT_EQ(listed.ColumnCount(), stored->ColumnCount());
    EXPECT_EQ(listed.OXBitmapInfos().Count(), 1);
    // A second load must replace or skip the pictures; appending them again would give 2.
    FStore.LoadFull(listed);
    EXPECT_EQ(listed.OXBitmapInfos().Count(), 1);

    listed.Save(true);
    auto read = FStore.GetById(stored->ID());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Title(), u"Renamed");
    EXPECT_EQ(read->Version(), 1);

    // A never-stored sheet has nothing to load.
    TSemioSheet fresh;
    fresh.SetTitle(u"New"_s);
    FStore.LoadFull(fresh);
    EXPECT_EQ(fresh.Title(), u"New");
}

TEST_F(SheetDBRecordsTest, PagesRoundTripLightAndWhole)
{
    TTestPage page;
    page.SetTitle(u"Layout page"_s);
    page.SetTags(u"layout"_s);
    page.SetStoredOrientation(poLandscape);
    page.SetPaperType(9);
    page.SetTemplateVersion(3);
    page.SetPageMem(QByteArray(200 * 1024, 'p'));
    page.SetPrintPNG(Filled(3, 3, qRgba(9, 8, 7, 255)));
    TSemioPageRecord record(page);
    ASSERT_TRUE(FStore.Storage().SemioPagesAdd(record));

    // No template version is set here, so this page must land on the zero side of the filter.
    TTestPage plain;
    plain.SetTitle(u"Plain page"_s);
    TSemioPageRecord plainRecord(plain);
    ASSERT_TRUE(FStore.Storage().SemioPagesAdd(plainRecord));

    TDBRecordList templates;
    // Picks the page with template version 3 and leaves out the plain one.
    FStore.Storage().SemioPagesFillList(EmptyGuoid, QString(), templates, false, tvNotZero);
    ASSERT_EQ(templates.size(), 1u);
    // A cast to a reference throws on a record of another type, so the test fails instead of going
    // on with a null pointer.
    auto& light = dynamic_cast<TSemioPageRecord&>(*templates[0].Object);
    EXPECT_EQ(templates[0].Text, u"Layout page");
    EXPECT_EQ(light.Page().StoredOrientation(), poLandscape);
    EXPECT_EQ(light.Page().PaperType(), 9);
    EXPECT_EQ(light.Page().TemplateVersion(), 3);
    EXPECT_TRUE(light.Page().PageMem().isEmpty()); // no blob in a list
    EXPECT_TRUE(light.Page().PrintPNG().isNull());
    EXPECT_FALSE(light.Page().Sheet().FullLoad());
    EXPECT_FALSE(light.Page().Sheet().Changed());

    // Fills the same record in place, so the reference taken above now shows the blobs.
    FStore.Storage().SemioPagesLoadFull(light);
    EXPECT_EQ(light.Page().PageMem().size(), 200 * 1024);
    EXPECT_EQ(light.Page().PrintPNG().pixel(1, 1), qRgba(9, 8, 7, 255));

    std::unique_ptr<IDBStoredRecord> whole;
    ASSERT_TRUE(FStore.Storage().SemioPagesGetById(plain.ID(), whole));
    auto& plainRead = dynamic_cast<TSemioPageRecord&>(*whole);
    EXPECT_TRUE(plainRead.Page().Sheet().FullLoad());
    EXPECT_EQ(plainRead.Page().Sheet().Title(), u"Plain page");
    EXPECT_TRUE(plainRead.Page().PrintPNG().isNull()); // none stored

    TDBRecordList pages;
    // The opposite filter must return just the other page, so the two lists together cover both
    // without overlap.
    FStore.Storage().SemioPagesFillList(EmptyGuoid, QString(), pages, false, tvIsZero);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].Text, u"Plain page");
}

TEST_F(SheetDBRecordsTest, ShippedLibrarySemiosAreCreditedAsThemselvesOnASheet)
{
    auto semios = std::make_unique<TSemios>();
    semios->AddSemio(0, u"grinning"_s, u"OpenMoji\\color\\1F600.png"_s, true, -1);
    semios->AddSemio(1, u"dog"_s, u"corvale\\dog.png"_s, true, -1);
    SetGlobalSemios(std::move(semios));
    KeyWordsInstance().Clear();
    // The keyword lists semio 1, the dog, and that ties it to the Corvale set; semio 0 is in no
    // keyword.
    KeyWordsInstance().AddKeyword(u"Corvale Symbol Set"_s, CreateIntegerArrayOf({ 1 }));
    // Dropped once semios and keywords are in place, so that an instance made earlier is not used
    // with the new library.
    TSymbolSets::ClearInstance();

    TSemioSheet sheet;
    sheet.AddSemio(0, u"grinning"_s, QString(), QString(), true, false);
    QString credits = sheet.GetUsedSymbolSets();
    EXPECT_TRUE(credits.contains(GetOpenMojiCopyright())) << credits.toStdString();
    // The dog is in the library but not yet on the sheet, so its set must not be credited.
    EXPECT_FALSE(credits.contains(GetSymbolSetCopyright(1)));

    sheet.AddSemio(1, u"dog"_s, QString(), QString(), true, false);
    credits = sheet.GetUsedSymbolSets();
    EXPECT_TRUE(credits.contains(GetOpenMojiCopyright()));
    EXPECT_TRUE(credits.contains(GetSymbolSetCopyright(1)));

    // These globals outlive the test. The checks above are non-fatal, so this point is reached
    // even when one of them fails.
    SetGlobalSemios(nullptr);
    KeyWordsInstance().Clear();
    TSymbolSets::ClearInstance();
}
