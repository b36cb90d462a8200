// Semiosheets stored in and loaded from a real embedded database.

#include "source/sheets/USemioSheetDBStore.h"

#include "platform/db/FbDatabase.h"
#include "source/db/UDB_Interface.h"
#include "source/db/UOXUserInfo.h"
#include "source/sheets/USemioSheet.h"
#include "source/foundation/UGuoidFactory.h"
#include "tests/db/DBTestSupport.h"
#include "tests/sheets/SheetTestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

using dbtest::TTempDatabase;
using sheettest::TextOf;

// The sheet services are shared by the whole process, and the tests put pointers to their own
// local stores in them. Resetting on both sides keeps a test from using a store that is already
// gone.
class SemioSheetDBStoreTest : public ::testing::Test
{
protected:
    void SetUp() override { sheettest::ResetServices(); }
    void TearDown() override { sheettest::ResetServices(); }
};

TEST_F(SemioSheetDBStoreTest, SavedSheetLoadsBackWithItsPictures)
{
    // Declared before the store that works on it, so that it is destroyed after the store.
    TTempDatabase temp;
    TSemioSheetDBStore store(temp.DB());
    SheetServices().Store = &store;
    SheetServices().AllowWindowsLoginUser = [](const QString& name) { return name == u"anna"; };

    TOXUserInfo user;
    user.SetInitials(u"AB"_s);
    user.SetFullname(u"Anna Bakker"_s);
    ASSERT_TRUE(temp.DB().UsersAdd(user));
    // Captures the user by reference, which holds only within this test; TearDown replaces the
    // services before another test can call it.
    SheetServices().LoggedinUserID = [&] { return user.ID(); };

    TSemioSheet sheet;
    sheet.SetUSERID(user.ID());
    sheettest::FillEverything(sheet);
    sheet.SetWindowsLoginUser(u"anna"_s);
    // The photo item's picture is kept with the sheet.
    TRect r;
    TGuoidString photoId;
    QString hash;
    bool keep = true;
    (void)TSemioSheetItem::SemioTextGetPhoto(
        sheet.GetSemioSheetItem(6)->GetExtraInfo(), r, photoId, hash, keep);
    auto picture = std::make_unique<TOXBitmapInfo>();
    // The picture takes the id read from the photo item, which ties the two together.
    picture->SetID(photoId);
    QImage image(8, 6, QImage::Format_ARGB32);
    image.fill(qRgba(10, 20, 30, 255));
    picture->Bitmap().AssignImage(image);
    sheet.OXBitmapInfos().Add(std::move(picture));

    sheet.Save(false);
    // The first save gives version 0; counting up starts with the first update.
    EXPECT_EQ(sheet.Version(), 0);
    EXPECT_FALSE(sheet.Changed());
    EXPECT_NE(sheet.ID(), EmptyGuoid);
    // Taken after the save, as the reference for the copy that is loaded below.
    const QStringList saved = TextOf(sheet);

    // A listed sheet knows only its id, version and title until it is first read.
    TSemioSheet listed;
    listed.SetID(sheet.ID());
    listed.SetVersion(sheet.Version());
    listed.SetTitle(sheet.Title());
    listed.SetUSERID(user.ID());
    listed.SetWindowsLoginUser(u"anna"_s);
    // Cleared by hand so that the later check of Changed shows the effect of loading alone.
    listed.SetChanged(false);
    EXPECT_FALSE(listed.FullLoad());
    EXPECT_EQ(listed.ColumnCount(), 7); // the first read loads the record
    EXPECT_TRUE(listed.FullLoad());
    EXPECT_EQ(TextOf(listed), saved);
    EXPECT_FALSE(listed.Changed());
    ASSERT_EQ(listed.OXBitmapInfos().Count(), 1);
    EXPECT_EQ(listed.OXBitmapInfos().Items(0).Bitmap().Image().pixel(3, 3), qRgba(10, 20, 30, 255));

    // An update raises the version; the stored text follows.
    listed.SetColumnCount(4);
    // The sheet was filled by its first read, so this save updates the existing record and its
    // version goes from 0 to 1.
    listed.Save(false);
    EXPECT_EQ(listed.Version(), 1);
    // A separate object, so that the column count comes from the database and not from the memory
    // of the sheet just saved.
    TSemioSheet again;
    again.SetID(sheet.ID());
    again.SetVersion(1);
    again.CheckFullLoad(store);
    EXPECT_EQ(again.ColumnCount(), 4);
    EXPECT_EQ(again.SemioSheetItemCount(), 12);
}

// A save must name the version it started from, and a read must find its record; both failures
// come out as exceptions.
TEST_F(SemioSheetDBStoreTest, LockingErrorsReachTheCaller)
{
    TTempDatabase temp;
    TSemioSheetDBStore store(temp.DB());
    SheetServices().Store = &store;

    TSemioSheet sheet;
    sheet.SetTitle(u"shared"_s);
    sheet.Save(true);

    TSemioSheet other;
    other.SetID(sheet.ID());
    other.SetVersion(0);
    other.CheckFullLoad(store);
    other.SetTitle(u"changed elsewhere"_s);
    // Raises the stored version to 1, while the first sheet still holds 0 and is now out of date.
    other.Save(true);

    sheet.SetTitle(u"mine"_s);
    EXPECT_THROW(sheet.Save(true), EDBInterfaceWrongVersionForAction);

    TSemioSheet missing;
    // A fresh id that no stored record has.
    missing.SetID(TGuoidFactory::NewGuoidString());
    missing.SetVersion(0);
    // The getter itself throws, because reading a property is what starts the load.
    EXPECT_THROW((void)missing.ColumnCount(), EDBInterfaceIdNotFoundForAction);
    // A failed load must not count as done, or the sheet would pass for an empty one.
    EXPECT_FALSE(missing.FullLoad());
}

// Three stored sheets tagged "old"; the third was changed by another program since.
class SheetWriteBatchTest : public SemioSheetDBStoreTest
{
protected:
    void SetUp() override
    {
        // Must come first: the base resets the services and would otherwise wipe out the store set
        // on the next line.
        SemioSheetDBStoreTest::SetUp();
        SheetServices().Store = &FStore;
        for (int i = 0; i < 3; ++i) {
            auto sheet = std::make_unique<TSemioSheet>();
            sheet->SetTitle(u"sheet %1"_s.arg(i));
            sheet->SetTags(u"old"_s);
            // Each sheet is now stored at version 0 and holds that version itself.
            sheet->Save(true);
            FSheets.push_back(std::move(sheet));
        }
        TSemioSheet elsewhere;
        elsewhere.SetID(FSheets[2]->ID());
        elsewhere.SetVersion(0);
        elsewhere.CheckFullLoad(FStore);
        elsewhere.SetTitle(u"changed elsewhere"_s);
        // The third record moves to version 1 while FSheets[2] stays at 0, so any later write of
        // that sheet fails.
        elsewhere.Save(true);
    }

    // The stored tags and version as a fresh reader sees them.
    std::pair<QString, int> Stored(int i)
    {
        // Opens a second connection, which does not see uncommitted changes of the first.
        const auto other = FTemp.Open();
        TSemioSheetDBStore store(*other);
        const auto sheet = store.GetById(FSheets[i]->ID());
        return { sheet->Tags(), sheet->Version() };
    }

    // The order of these members matters: the store is built from the database, and destruction
    // runs the other way round.
    TTempDatabase FTemp;
    TSemioSheetDBStore FStore { FTemp.DB() };
    std::vector<std::unique_ptr<TSemioSheet>> FSheets;
};

TEST_F(SheetWriteBatchTest, AFailedWriteUndoesTheWholeBatchInStoreAndSheets)
{
    const auto retag = [](TSheetBase& sheet) { sheet.SetTags(u"new"_s); };
    {
        // The inner block ends the batch without a commit, so the checks after it see the state
        // once everything has been undone.
        TSheetWriteBatch batch;
        batch.Write(*FSheets[0], retag);
        batch.Write(*FSheets[1], retag);
        // The sheet in memory already counts the write before any commit, so undoing has to put
        // back its version as well as the record.
        EXPECT_EQ(FSheets[1]->Version(), 1);
        EXPECT_THROW(batch.Write(*FSheets[2], retag), EDBInterfaceWrongVersionForAction);
    }
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Stored(i), std::make_pair(u"old"_s, 0));
        EXPECT_EQ(FSheets[i]->Tags(), u"old"_s);
        EXPECT_EQ(FSheets[i]->Version(), 0);
        EXPECT_FALSE(FSheets[i]->Changed());
    }
    // The sheets can be saved again as they are: their versions match the stored rows.
    FSheets[0]->SetTags(u"later"_s);
    // Would throw a version error if the sheet had kept version 1 from the batch.
    FSheets[0]->Save(true);
    EXPECT_EQ(Stored(0), std::make_pair(u"later"_s, 1));
}

TEST_F(SheetWriteBatchTest, WritesAreStoredTogetherAtCommit)
{
    TSheetWriteBatch batch;
    for (int i = 0; i < 2; ++i)
        batch.Write(*FSheets[i], [](TSheetBase& sheet) { sheet.SetTags(u"new"_s); });
    // Another program still sees the rows as they were until the commit.
    EXPECT_EQ(Stored(0), std::make_pair(u"old"_s, 0));
    batch.Commit();
    // After the commit the other connection sees both records, and the sheets hold the same
    // version as the store.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Stored(i), std::make_pair(u"new"_s, 1));
        EXPECT_EQ(FSheets[i]->Version(), 1);
        EXPECT_FALSE(FSheets[i]->Changed());
    }
}

} // namespace
