/*
 * Tests ImportSheets end to end: sheets are built in memory, saved as a package in a temporary
 * folder, imported again, and the result is checked. The fixture replaces the application's
 * service hooks with lambdas that record what the import adds, selects and opens, so no main
 * window or database is set up here. A chooser callback plays the user's part of ticking sheets,
 * or nullptr is passed to import without asking. Besides the normal import, the tests cover
 * cancelling, a missing file, a full disk, shared pictures and the limit on items.
 */
#include "source/sheets/package/USheetImport.h"

#include "source/foundation/UGuoidFactory.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/package/USemioExportImport.h"
#include "tests/sheets/SheetTestSupport.h"
#include "tests/support/SmallDisk.h"

#include <QDir>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace {

// Holds the temporary folder and the records the service hooks write to. Googletest builds a new
// fixture for each test, so no record carries over from one test to the next.
class SheetImportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The reset comes first so that the hooks set below are the ones in force while the test
        // runs.
        sheettest::ResetServices();
        ASSERT_TRUE(FTemp.isValid());
        QDir().mkpath(FTemp.filePath(u"photos"_s));
        SemioSheetServices().PhotoDir = [this] { return FTemp.filePath(u"photos/"_s); };
        // Recording the title and returning nullptr lets a test see which sheets the import tried
        // to open without creating an editor.
        SemioSheetServices().CreateEditor = [this](TSemioSheet& sheet) {
            FOpened.append(sheet.Title());
            return nullptr;
        };
        SheetServices().LoggedinUserID = [this] { return FUser; };
        SheetServices().SearchWindowsLoginUser = [] { return u"teacher"_s; };
        SheetServices().AddSheet
            = [this](std::unique_ptr<TSheetBase> sheet) { FAdded.push_back(std::move(sheet)); };
        SheetServices().SelectSheet = [this](const TGuoidString& id) { FSelected = id; };
    }
    // The hooks capture this, so they must not stay in the services once the fixture is destroyed.
    void TearDown() override { sheettest::ResetServices(); }

    // A package of sheets with these titles, each with a photo item on one picture.
    QString Package(const QStringList& titles)
    {
        QImage picture(30, 30, QImage::Format_ARGB32);
        picture.fill(Qt::green);
        // EXPECT is used because ASSERT returns without a value and does not compile in a function
        // that returns a QString.
        EXPECT_TRUE(picture.save(FTemp.filePath(u"photos/leaf.png"_s)));
        TSemioExportImport package(FTemp.path());
        for (const QString& title : titles) {
            TSemioSheet sheet;
            sheet.SetTitle(title);
            QString photo = SemioCodePhoto;
            // Writes the file name and the part to show into the photo text; the 30 by 30 part
            // covers the whole picture.
            TSemioSheetItem::SemioTextSetPhoto(
                photo, u"leaf.png"_s, { 0, 0, 30, 30 }, EmptyGuoid, QString(), true);
            sheet.AddSemio(SEMIONR_PHOTO, u"leaf"_s, photo, QString(), true, false);
            package.Add(sheet);
        }
        // The name comes from the number of titles, so three titles give 3.oxzip. Two packages
        // with equally many titles in one test would share a file name.
        const QString file = FTemp.filePath(QString::number(titles.size()) + u".oxzip"_s);
        package.Save(file, false);
        return file;
    }

    QTemporaryDir FTemp;
    TGuoidString FUser = TGuoidFactory::NewGuoidString();
    // Owns the imported sheets, so pointers and references to them stay good until the fixture is
    // destroyed.
    std::vector<std::unique_ptr<TSheetBase>> FAdded;
    // Starts as EmptyGuoid, so a test can tell that no sheet was selected.
    TGuoidString FSelected = EmptyGuoid;
    QStringList FOpened;
};

TEST_F(SheetImportTest, TheTickedSheetsJoinTheListAsNewSheetsWithTheirPictures)
{
    const QString file = Package({ u"Morning"_s, u"Evening"_s, u"Night"_s });
    QStringList offered;
    TSheetImportChooser chooser(
        [&](const QList<TSheetBase*>& sheets, QList<TSheetBase*>& checked, bool& addImported) {
            for (TSheetBase* s : sheets)
                offered.append(s->Title());
            // Leaving out the middle sheet shows that the ticks decide what is imported, not just
            // how many sheets from the start.
            checked = { sheets[0], sheets[2] };
            addImported = true;
            return true;
        });
    EXPECT_EQ(ImportSheets(file, &chooser), 2);
    EXPECT_EQ(offered, (QStringList { u"Morning"_s, u"Evening"_s, u"Night"_s }));
    ASSERT_EQ(FAdded.size(), 2u);
    EXPECT_EQ(FAdded[0]->Title(), u"Morning - Import"_s);
    EXPECT_EQ(FAdded[1]->Title(), u"Night - Import"_s);
    // With several sheets added, the first one ends up selected, not the last.
    EXPECT_EQ(FSelected, FAdded[0]->ID());
    for (const auto& sheet : FAdded) {
        EXPECT_EQ(sheet->USERID(), FUser);
        EXPECT_EQ(sheet->WindowsLoginUser(), u"teacher"_s);
        EXPECT_EQ(sheet->Version(), DBVersionNew);
        EXPECT_TRUE(sheet->FileSystemLocation().isEmpty()); // a package of several sheets
        // The photo is kept with the sheet, so the database carries it to other computers.
        auto& semioSheet = dynamic_cast<TSemioSheet&>(*sheet);
        EXPECT_EQ(semioSheet.OXBitmapInfos().Count(), 1);
    }
    EXPECT_NE(FAdded[0]->ID(), FAdded[1]->ID());
    EXPECT_TRUE(FOpened.isEmpty());
}

TEST_F(SheetImportTest, CancelNothingTickedOrNoPackageAddNothing)
{
    const QString file = Package({ u"Morning"_s });
    TSheetImportChooser cancel(
        [](const QList<TSheetBase*>& sheets, QList<TSheetBase*>& checked, bool&) {
            // Everything is ticked here, so only the false result can be what stops the import.
            checked = sheets;
            return false;
        });
    TSheetImportChooser none([](const QList<TSheetBase*>&, QList<TSheetBase*>& checked, bool&) {
        checked.clear();
        return true;
    });
    EXPECT_EQ(ImportSheets(file, &cancel), 0);
    EXPECT_EQ(ImportSheets(file, &none), 0);
    // A file that is no package is refused with a message, never passed over.
    EXPECT_THROW((void)ImportSheets(FTemp.filePath(u"missing.oxzip"_s), &none), ESheetPackageError);
    EXPECT_TRUE(FAdded.empty());
    EXPECT_EQ(FSelected, EmptyGuoid);
}

TEST_F(SheetImportTest, WithoutDatabaseSavingTheSingleSheetKeepsToItsFileAndOpens)
{
    // Set after SetUp, so it changes this test alone; TearDown resets the services again.
    SheetServices().AllowDatabaseSave = [] { return false; };
    const QString file = Package({ u"Morning"_s });
    TSheetImportChooser all(
        [](const QList<TSheetBase*>& sheets, QList<TSheetBase*>& checked, bool& addImported) {
            checked = sheets;
            // With addImported false the title stays "Morning", where the first test gets "Morning
            // - Import".
            addImported = false;
            return true;
        });
    EXPECT_EQ(ImportSheets(file, &all), 1);
    ASSERT_EQ(FAdded.size(), 1u);
    EXPECT_EQ(FAdded[0]->Title(), u"Morning"_s);
    EXPECT_EQ(FAdded[0]->Version(), -2);
    EXPECT_FALSE(FAdded[0]->Changed());
    EXPECT_EQ(FAdded[0]->FileSystemLocation(), file);
    EXPECT_EQ(FOpened, QStringList { u"Morning"_s });
}

// The photo folder is full: the import stops with a message naming the folder and the reason,
// and no sheet joins the list without its pictures.
TEST_F(SheetImportTest, AFullPhotoFolderStopsTheImportAndSaysWhy)
{
    // The package must be built while PhotoDir still names the fixture's folder, because that is
    // where leaf.png is written.
    const QString file = Package({ u"Morning"_s });
    TSmallDisk disk(256 * 1024);
    ORDANIX_REQUIRE_SMALL_DISK(disk);
    SemioSheetServices().PhotoDir = [&disk]() -> QString { return disk.Path() + u'/'; };
    // Filled only now, so that the import itself is the first to run out of space.
    disk.Fill();
    try {
        const int added = ImportSheets(file, nullptr);
        ADD_FAILURE() << "the import was reported done with " << added << " sheets";
    } catch (const EFileError& e) {
        const QString message = e.Message();
        EXPECT_TRUE(message.contains(disk.Path())) << message.toStdString();
        // The expected text is taken from the system for ENOSPC, so the check does not depend on
        // the system's language.
        EXPECT_TRUE(message.contains(qt_error_string(ENOSPC))) << message.toStdString();
    }
    EXPECT_TRUE(FAdded.empty());
}

} // namespace

TEST_F(SheetImportTest, PhotoItemsOfOneFileAndPartShareOneKeptPicture)
{
    // A small package of a sheet with 2,000 photo items: 1,990 show the whole leaf, ten its
    // left half. Each once kept a picture of its own and decoded the file again for it.
    QImage picture(30, 30, QImage::Format_ARGB32);
    picture.fill(Qt::green);
    ASSERT_TRUE(picture.save(FTemp.filePath(u"photos/leaf.png"_s)));
    TSemioSheet sheet;
    sheet.SetTitle(u"Leaves"_s);
    for (int i = 0; i < 2000; ++i) {
        QString photo = SemioCodePhoto;
        // The left half goes to i = 0, 200, 400 and so on up to 1800, which makes ten items; the
        // other 1,990 get the whole picture.
        const TRect part = i % 200 == 0 ? TRect { 0, 0, 15, 30 } : TRect { 0, 0, 30, 30 };
        TSemioSheetItem::SemioTextSetPhoto(photo, u"leaf.png"_s, part, EmptyGuoid, QString(), true);
        sheet.AddSemio(SEMIONR_PHOTO, u"leaf"_s, photo, QString(), true, false);
    }
    TSemioExportImport package(FTemp.path());
    package.Add(sheet);
    const QString file = FTemp.filePath(u"leaves.oxzip"_s);
    package.Save(file, false);

    ASSERT_EQ(ImportSheets(file, nullptr), 1);
    auto& imported = dynamic_cast<TSemioSheet&>(*FAdded.at(0));
    ASSERT_EQ(imported.SemioSheetItemCount(), 2000);
    // One kept picture for each distinct pair of file and part: leaf.png whole and leaf.png left
    // half.
    EXPECT_EQ(imported.OXBitmapInfos().Count(), 2);
    // The set drops duplicates, so its size is the number of different pictures the 2,000 items
    // refer to.
    QSet<TGuoidString> ids;
    for (int i = 0; i < imported.SemioSheetItemCount(); ++i)
        ids.insert(
            TSemioSheetItem::SemioTextGetPhotoText(imported.GetSemioSheetItem(i)->GetExtraInfo())
                .BitmapId);
    EXPECT_EQ(ids.size(), 2);

    // Saving gives the kept pictures new ids; the items go on sharing them.
    imported.OXBitmapInfosRecreateIDs();
    EXPECT_EQ(imported.OXBitmapInfos().Count(), 2);
}

TEST_F(SheetImportTest, ASheetOfTooManyItemsIsRefused)
{
    TSemioSheet sheet;
    sheet.SetTitle(u"Huge"_s);
    // The <= adds one item more than the limit, the smallest count that must be refused: a limit
    // of 3 would give i = 0 to 3, four items.
    for (int i = 0; i <= MaxPackageSheetItems; ++i)
        sheet.AddSemio(SEMIONR_TEXT, u"t"_s, SemioCodeDefault, QString(), true, false);
    TSemioExportImport package(FTemp.path());
    package.Add(sheet);
    const QString file = FTemp.filePath(u"huge.oxzip"_s);
    package.Save(file, false);
    // A try block is used instead of EXPECT_THROW because the message is checked too: it must name
    // the limit.
    try {
        (void)ImportSheets(file, nullptr);
        ADD_FAILURE() << "imported";
    } catch (const ESheetPackageError& e) {
        EXPECT_TRUE(e.Message().contains(QString::number(MaxPackageSheetItems)))
            << e.Message().toStdString();
    }
    EXPECT_TRUE(FAdded.empty());
}
