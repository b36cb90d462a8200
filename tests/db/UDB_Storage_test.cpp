// The user's work in the database: the record family of the four kinds, light lists that read
// no blob, full loads with their version check, filters, tags and the sheet pictures.

#include "source/db/UDB_Storage.h"

#include "platform/db/FbDatabase.h"
#include "platform/base/UAssert.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/UGuoidFactory.h"
#include "tests/db/DBTestSupport.h"
#include "tests/db/StorageTestRecords.h"

#include <gtest/gtest.h>

namespace {

using dbtest::TTempDatabase;
using storagetest::MakeSheet;
using storagetest::TTestRecord;

// Gives the first column of the first row, so the statement must return a row, as SELECT COUNT(*)
// does even on an empty table. It queries the database directly, so a check does not lean on the
// storage class that it is checking.
std::int64_t Count(TDB_Interface& db, const QString& sql)
{
    auto q = db.CreateQueryObject();
    q->SetSQL(sql);
    q->Open();
    const auto n = q->AsInteger(0);
    q->Close(true);
    return n;
}

// Common ground of the storage tests. GoogleTest builds a new fixture object for each test, so
// each one starts with its own TTempDatabase and the same two users, and no rows pass from one
// test to the next.
class StorageTest : public ::testing::Test
{
protected:
    StorageTest()
    {
        // The registration has to come before the first read: AsTest casts what the storage hands
        // out to TTestRecord, so the storage must be making records of that type.
        storagetest::RegisterTestRecords(FStorage);
        FOwner = storagetest::AddTestUser(DB(), QStringLiteral("AB"));
        FOther = storagetest::AddTestUser(DB(), QStringLiteral("CD"));
    }

    TDB_Interface& DB() { return FTemp.DB(); }

    // A cast to a reference cannot give null: a record of another type raises std::bad_cast here
    // and fails the test at this point.
    static TTestRecord& AsTest(IDBStoredRecord& r) { return dynamic_cast<TTestRecord&>(r); }

    // Adds a record with a name and a few kind-specific columns and returns the very object that
    // was passed to Add. It therefore carries the new id and version 0, and a test can change a
    // value and pass it straight to Update.
    std::unique_ptr<TTestRecord> Stored(
        TDBStoredKind kind, const QString& name, const TGuoidString& owner)
    {
        auto r = std::make_unique<TTestRecord>(kind);
        r->SetUSERID(owner);
        switch (kind) {
        case skSemioSheet:
            r->Values[QStringLiteral("TITLE_")] = name;
            r->Values[QStringLiteral("SHEETINFO_")] = QByteArray("sheet text");
            break;
        case skSemioPage:
            r->Values[QStringLiteral("TITLE_")] = name;
            r->Values[QStringLiteral("TEMPLATEVERSION_")] = 0;
            r->Values[QStringLiteral("PAGEMEM_")] = QByteArray("objects");
            break;
        case skCustomSemio:
            r->Values[QStringLiteral("SEMIONAME_")] = name;
            r->Values[QStringLiteral("PAGEMEM_")] = QByteArray("objects");
            r->Values[QStringLiteral("SEMIOPNG_")] = QByteArray("png");
            break;
        case skLayoutTemplate:
            r->Values[QStringLiteral("NAME_")] = name;
            r->Values[QStringLiteral("TEMPLATEINFO_")] = QByteArray("{}");
            break;
        }
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and do not
        // compile in a function that returns something. After a failed Add the test goes on with
        // the record as it is.
        EXPECT_TRUE(FStorage.Add(kind, *r));
        return r;
    }

    // Must stay above FStorage: members are built in the order of declaration and destroyed in
    // reverse, and FStorage is built on the database that FTemp owns.
    TTempDatabase FTemp;
    TDB_Storage FStorage { FTemp.DB() };
    TGuoidString FOwner;
    TGuoidString FOther;
};

// ---- the family, per kind ------------------------------------------------------------------

struct TKindCase
{
    TDBStoredKind Kind;
    const char* NameColumn;
    // With 80, a name of 100 letters comes back as its first 80; with 0, all 100 come back.
    int NameWidth; // 0: written uncut
    const char* BlobColumn;
    // Compared as a whole QVariant after the read, so it should be given in the type that the
    // column is read as.
    QVariant ExtraValue;
    const char* ExtraColumn;
};

// Joins the fixture with a parameter: each TEST_P below runs once per TKindCase, each time on a
// new database.
class StorageKindTest : public StorageTest, public ::testing::WithParamInterface<TKindCase>
{
};

// Follows one record through its life by its version: 0 after the add, 1 after the update, 2 after
// IncrementVersion. The delete is then refused with 1 and accepted with 2.
TEST_P(StorageKindTest, AddGetUpdateFindDeleteRoundTrip)
{
    const TKindCase& c = GetParam();
    const QString nameColumn = QString::fromLatin1(c.NameColumn);
    const QString blobColumn = QString::fromLatin1(c.BlobColumn);
    // Longer than the 80 of the cut columns, so the cut is really tried. Each of these letters
    // takes two bytes in UTF-8, so a cut counted in bytes would keep fewer letters than left(80).
    const QString longName = QString(100, u'\u05D0'); // Hebrew letters: not single-byte text
    // The length is given because the data starts with a zero byte, at which a plain C string
    // would end. Three escaped bytes and the seven characters of " binary" make 10.
    const QByteArray blob("\x00\x01\xFF binary", 10);

    TTestRecord r(c.Kind);
    r.SetUSERID(FOwner);
    r.Values[nameColumn] = longName;
    r.Values[blobColumn] = blob;
    r.Values[QString::fromLatin1(c.ExtraColumn)] = c.ExtraValue;
    ASSERT_TRUE(FStorage.Add(c.Kind, r));
    EXPECT_NE(r.ID(), EmptyGuoid);
    EXPECT_EQ(r.Version(), 0);
    EXPECT_NE(r.CreationDate(), 0);
    EXPECT_NE(r.ModifyDate(), 0);

    std::unique_ptr<IDBStoredRecord> read;
    ASSERT_TRUE(FStorage.GetById(c.Kind, r.ID(), read));
    TTestRecord& got = AsTest(*read);
    EXPECT_EQ(got.USERID(), FOwner);
    EXPECT_EQ(got.Version(), 0);
    // Compared with a tolerance, since the date has been through the database. Delphi dates count
    // days, so 1e-6 is a little under a tenth of a second.
    EXPECT_NEAR(got.CreationDate(), r.CreationDate(), 1e-6);
    const QString storedName = c.NameWidth > 0 ? longName.left(c.NameWidth) : longName;
    EXPECT_EQ(got.Values.value(nameColumn).toString(), storedName);
    EXPECT_EQ(got.Values.value(blobColumn).toByteArray(), blob);
    EXPECT_EQ(got.Values.value(QString::fromLatin1(c.ExtraColumn)), c.ExtraValue);
    EXPECT_TRUE(got.FullLoad);
    EXPECT_FALSE(got.Changed);
    EXPECT_EQ(got.UpdateDepth, 0);

    // Searches with the name as it was stored: for a column of width 80 the full 100 letters are
    // not what the row holds.
    EXPECT_EQ(FStorage.Find(c.Kind, storedName), r.ID());
    EXPECT_EQ(FStorage.Find(c.Kind, QStringLiteral("nothing")), EmptyGuoid);

    // The update goes through the object that was added, whose version is still 0. Update raises
    // the version in the object as well, so it can be saved again without a new read.
    r.Values[nameColumn] = QStringLiteral("renamed");
    ASSERT_TRUE(FStorage.Update(c.Kind, r));
    EXPECT_EQ(r.Version(), 1);
    EXPECT_EQ(FStorage.Find(c.Kind, QStringLiteral("renamed")), r.ID());

    // This call gets just the id, so it raises the version of the row while r stays at 1. That is
    // why the deletes below give the version as a number and do not take it from r.
    FStorage.IncrementVersion(c.Kind, r.ID());
    ASSERT_TRUE(FStorage.GetById(c.Kind, r.ID(), read));
    EXPECT_EQ(read->Record().Version(), 2);

    EXPECT_THROW(FStorage.Delete(c.Kind, r.ID(), 1), EDBInterfaceWrongVersionForAction);
    FStorage.Delete(c.Kind, r.ID(), 2);
    EXPECT_FALSE(FStorage.GetById(c.Kind, r.ID(), read));
    // The pointer still held the record from the read before, so this also shows that a failed
    // GetById empties it and leaves no old record behind.
    EXPECT_EQ(read, nullptr);
    // A missing row and a wrong version raise different exceptions, so a caller can tell "already
    // gone" from "changed meanwhile".
    EXPECT_THROW(FStorage.Delete(c.Kind, r.ID(), 2), EDBInterfaceIdNotFoundForAction);
}

// Two copies of one row are both at version 0. The one saved first moves the row to version 1, and
// the other, still at 0, must be refused.
TEST_P(StorageKindTest, UpdateOverAChangeMadeElsewhereIsRefusedAndKeepsTheOtherChange)
{
    const TKindCase& c = GetParam();
    auto mine = Stored(c.Kind, QStringLiteral("first"), FOwner);
    std::unique_ptr<IDBStoredRecord> theirs;
    ASSERT_TRUE(FStorage.GetById(c.Kind, mine->ID(), theirs));
    AsTest(*theirs).Values[QString::fromLatin1(c.NameColumn)] = QStringLiteral("theirs");
    // A second connection to the same database plays the other user, so the change reaches this
    // storage through the database and not through shared objects.
    auto other = FTemp.Open();
    TDB_Storage otherStorage(*other);
    otherStorage.Update(c.Kind, *theirs);

    mine->Values[QString::fromLatin1(c.NameColumn)] = QStringLiteral("mine");
    try {
        FStorage.Update(c.Kind, *mine);
        FAIL() << "no locking error";
    } catch (const EDBInterfaceWrongVersionForAction& e) {
        EXPECT_EQ(e.Subject(), TDB_Storage::SubjectWord(c.Kind));
    }
    // A refused save must leave the version alone. If it were raised to 1, it would match the row
    // and the next save would overwrite the other change.
    EXPECT_EQ(mine->Version(), 0);
    EXPECT_EQ(FStorage.Find(c.Kind, QStringLiteral("theirs")), mine->ID());
}

// One case per stored kind. The number 4294967295 is the largest unsigned 32-bit value and does
// not fit a signed 32-bit column or variable, so the hash has to travel as 64 bits.
INSTANTIATE_TEST_SUITE_P(Kinds, StorageKindTest,
    ::testing::Values(
        TKindCase { skSemioSheet, "TITLE_", 80, "SHEETINFO_", QStringLiteral("a;b"), "TAGS_" },
        TKindCase { skSemioPage, "TITLE_", 80, "PRINTPNG_", QVariant::fromValue<qint64>(3),
            "TEMPLATEVERSION_" },
        TKindCase { skCustomSemio, "SEMIONAME_", 80, "SEMIOPNG_",
            QVariant::fromValue<qint64>(4294967295LL), "SEMIOHASH_" },
        TKindCase { skLayoutTemplate, "NAME_", 0, "TEMPLATEINFO_", QVariant(true), "ORIGINAL_" }),
    [](const auto& p) {
        // GoogleTest wants unique test names of letters and digits, so the underscore is taken
        // out: SEMIOSHEETS_ becomes SEMIOSHEETS.
        return QString(TDB_Storage::TableName(p.param.Kind)).remove(u'_').toStdString();
    });

// ---- light lists -----------------------------------------------------------------------------

TEST_F(StorageTest, LightListOfManySheetsWithLargeTextsReadsNoBlob)
{
    // 2,000 sheets of 200 KB each, written in one transaction.
    const QByteArray text(200 * 1024, 'x');
    {
        // One query object with parameters serves all 2,000 inserts. The rows are written past the
        // storage class and committed before the list is read.
        auto q = DB().CreateQueryObject();
        q->SetSQL(QStringLiteral("INSERT INTO SEMIOSHEETS_ (ID_, VERSION_, SHEETINFO_, USER_ID_, "
                                 "TITLE_) VALUES (:ID, 0, :SHEETINFO, :USER_ID, :TITLE)"));
        for (int i = 0; i < 2000; ++i) {
            q->SetBytes(QStringLiteral("ID"), TGuoidFactory::NewGuoidString().ToByteArray());
            q->SetBlob(QStringLiteral("SHEETINFO"), text);
            q->SetBytes(QStringLiteral("USER_ID"), FOwner.ToByteArray());
            q->SetString(QStringLiteral("TITLE"), QStringLiteral("Sheet %1").arg(i));
            q->Execute();
        }
        DB().GetTransaction().Commit();
    }

    // The counters belong to the class and not to one query, and earlier work has already raised
    // them. Only the difference from these starting values says anything about the list.
    const auto blobsBefore = TFbQuery::BlobReadCount();
    const auto statementsBefore = TFbQuery::StatementCount();
    TDBRecordList list;
    FStorage.SemioSheetsFillList(FOwner, QString(), list, false);
    EXPECT_EQ(list.size(), 2000u);
    EXPECT_EQ(TFbQuery::BlobReadCount(), blobsBefore);
    // One statement for the whole list: a query per sheet would make about 2,000 here.
    EXPECT_LE(TFbQuery::StatementCount() - statementsBefore, 1u);
    for (const auto& entry : list) {
        const auto& r = dynamic_cast<const TTestRecord&>(*entry.Object);
        // ASSERT stops at the first bad entry, where EXPECT could print thousands of failures.
        ASSERT_FALSE(r.Values.contains(QStringLiteral("SHEETINFO_")));
        ASSERT_FALSE(r.FullLoad);
        ASSERT_EQ(entry.Text, r.Values.value(QStringLiteral("TITLE_")).toString());
    }

    // The full load of one of them reads exactly its text.
    auto& first = AsTest(*list.front().Object);
    FStorage.SemioSheetsLoadFull(first);
    EXPECT_EQ(first.Values.value(QStringLiteral("SHEETINFO_")).toByteArray(), text);
    EXPECT_EQ(TFbQuery::BlobReadCount(), blobsBefore + 1);
}

TEST_F(StorageTest, ListsOfPagesAndCustomSemiosReadNoBlobEither)
{
    Stored(skSemioPage, QStringLiteral("page"), FOwner);
    Stored(skCustomSemio, QStringLiteral("semio"), FOwner);
    // Taken after the two records are stored, so that whatever the saves did is not counted
    // against the lists.
    const auto blobsBefore = TFbQuery::BlobReadCount();
    TDBRecordList pages;
    FStorage.SemioPagesFillList(EmptyGuoid, QString(), pages, true, tvIgnore);
    TDBRecordList semios;
    FStorage.CustomSemiosFillList(EmptyGuoid, semios);
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(semios.size(), 1u);
    EXPECT_EQ(TFbQuery::BlobReadCount(), blobsBefore);
    // With true as the fourth argument the page entry shows its id as text; the sheet lists in
    // these tests pass false and show the title.
    EXPECT_EQ(pages[0].Text, pages[0].Object->Record().ID().ToString());
    EXPECT_EQ(semios[0].Text, QStringLiteral("semio"));
}

// The owner and the login name narrow the list together. A sheet with no login name, NULL or
// empty, belongs to nobody in particular and stays in the list for each login. An empty owner or
// an empty login switches that filter off.
TEST_F(StorageTest, SheetListFiltersByOwnerAndLoginNameKeepingSheetsOfNobody)
{
    struct TRow
    {
        const char* Title;
        bool Mine;
        QString Login; // a null text is stored as NULL
    };
    const TRow rows[] = { { "mine-anna", true, QStringLiteral("anna") },
        { "mine-bert", true, QStringLiteral("bert") }, { "mine-null", true, QString() },
        { "mine-empty", true, QStringLiteral("") },
        { "other-anna", false, QStringLiteral("anna") } };
    for (const TRow& row : rows) {
        auto r = Stored(skSemioSheet, QString::fromLatin1(row.Title), row.Mine ? FOwner : FOther);
        // Stored adds the sheet without a login name, so the name is set by an update of the same
        // object, which has the matching version.
        r->Values[QStringLiteral("WINDOWSLOGINUSER_")] = row.Login;
        FStorage.Update(skSemioSheet, *r);
    }
    const auto titles = [&](const TGuoidString& owner, const QString& login) {
        TDBRecordList list;
        FStorage.SemioSheetsFillList(owner, login, list, false);
        QStringList out;
        for (const auto& e : list)
            out << e.Text;
        // Sorted so that the comparison does not depend on the order in which the rows come back.
        out.sort();
        return out;
    };
    // Of the four own sheets, mine-bert falls out by its login name, and other-anna falls out by
    // its owner.
    EXPECT_EQ(titles(FOwner, QStringLiteral("anna")),
        (QStringList { "mine-anna", "mine-empty", "mine-null" }));
    // Without an owner other-anna comes back in, while mine-bert is still held off by the login
    // name.
    EXPECT_EQ(titles(EmptyGuoid, QStringLiteral("anna")),
        (QStringList { "mine-anna", "mine-empty", "mine-null", "other-anna" }));
    EXPECT_EQ(titles(FOther, QString()), (QStringList { "other-anna" }));
    EXPECT_EQ(titles(EmptyGuoid, QString()).size(), 5);
}

// Four pages: versions 0, 0 and 2 for the first owner, and one of the second owner that Stored
// writes with version 0. tvNotZero finds the single 2, tvIsZero finds 2 + 1 = 3, and with the
// owner added just 2.
TEST_F(StorageTest, PageListTemplateVersionFilterAloneOrWithOwner)
{
    for (int version : { 0, 0, 2 }) {
        auto r = Stored(skSemioPage, QStringLiteral("v%1").arg(version), FOwner);
        r->Values[QStringLiteral("TEMPLATEVERSION_")] = version;
        FStorage.Update(skSemioPage, *r);
    }
    auto foreign = Stored(skSemioPage, QStringLiteral("foreign"), FOther);
    const auto count = [&](const TGuoidString& owner, TTemplateVersionFilter f) {
        TDBRecordList list;
        FStorage.SemioPagesFillList(owner, QString(), list, false, f);
        return list.size();
    };
    EXPECT_EQ(count(EmptyGuoid, tvNotZero), 1u);
    EXPECT_EQ(count(EmptyGuoid, tvIsZero), 3u);
    EXPECT_EQ(count(FOwner, tvIsZero), 2u);
    EXPECT_EQ(count(EmptyGuoid, tvIgnore), 4u);
}

TEST_F(StorageTest, RowsThatCannotBeFilledAreSkippedAndSheetListsAddToExistingEntries)
{
    Stored(skSemioSheet, QStringLiteral("good"), FOwner);
    Stored(skSemioSheet, QStringLiteral("bad"), FOwner);
    // Replaces the factory for sheets, so the records made for the list refuse the value "bad".
    // This stands for a row whose content cannot be filled into a record.
    FStorage.SetFactory(skSemioSheet, [] {
        auto r = std::make_unique<TTestRecord>(skSemioSheet);
        r->RefuseValue = QStringLiteral("bad");
        return r;
    });
    TDBRecordList list;
    // An entry without an object is enough here, since the list is only added to. It keeps index
    // 0, so the good sheet is at index 1 and the refused one leaves no gap.
    list.push_back({ QStringLiteral("already there"), nullptr });
    FStorage.SemioSheetsFillList(EmptyGuoid, QString(), list, false);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].Text, QStringLiteral("good"));
}

// Unlike the light lists, this one brings the blob TEMPLATEINFO_ with it. It also wants an empty
// list: a filled one sets off an assertion and stays as it was, with 1 entry and not 2.
TEST_F(StorageTest, TemplateListNeedsAnEmptyListAndReadsWholeTemplates)
{
    Stored(skLayoutTemplate, QStringLiteral("grid"), FOwner);
    TDBRecordList list;
    FStorage.LayoutTemplatesFillList(EmptyGuoid, list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(AsTest(*list[0].Object).Values.value(QStringLiteral("TEMPLATEINFO_")).toByteArray(),
        QByteArray("{}"));

    // Static because the handler is a lambda that captures nothing and so cannot reach a local
    // variable. It is set to 0 separately, as a static keeps its value when the test is repeated
    // in one process.
    static int failures = 0;
    failures = 0;
    const auto previous = ox::SetAssertHandler([](const char*, const char*, int) { ++failures; });
    FStorage.LayoutTemplatesFillList(EmptyGuoid, list);
    // The old handler goes back before the checks, so that later tests do not count their
    // assertions here.
    ox::SetAssertHandler(previous);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(list.size(), 1u);
}

// Tags are split at the semicolon and gathered from sheets and pages alike, and duplicates stay:
// "animals;food" and "food" give three entries. A caller that wants each tag once has to remove
// the repeats.
TEST_F(StorageTest, TagsAndLoginNamesOfSheetsAndPages)
{
    auto sheet = Stored(skSemioSheet, QStringLiteral("s"), FOwner);
    sheet->Values[QStringLiteral("TAGS_")] = QStringLiteral("animals;food");
    sheet->Values[QStringLiteral("WINDOWSLOGINUSER_")] = QStringLiteral("anna");
    FStorage.Update(skSemioSheet, *sheet);
    auto page = Stored(skSemioPage, QStringLiteral("p"), FOther);
    page->Values[QStringLiteral("TAGS_")] = QStringLiteral("food");
    FStorage.Update(skSemioPage, *page);

    QStringList tags;
    FStorage.TagsFillList(EmptyGuoid, tags);
    tags.sort();
    EXPECT_EQ(tags, (QStringList { "animals", "food", "food" }));
    tags.clear();
    FStorage.TagsFillList(FOther, tags);
    EXPECT_EQ(tags, QStringList { "food" });

    QStringList logins;
    FStorage.WindowsLoginUserFillList(EmptyGuoid, logins);
    logins.sort();
    // The empty entry comes from the page, which never got a login name.
    EXPECT_EQ(logins, (QStringList { "", "anna" }));
}

// ---- full loads ------------------------------------------------------------------------------

TEST_F(StorageTest, LoadFullOfAnUnchangedRecordReadsTheBlobsAndKeepsTheVersion)
{
    auto stored = Stored(skCustomSemio, QStringLiteral("s"), FOwner);
    TDBRecordList list;
    FStorage.CustomSemiosFillList(EmptyGuoid, list);
    auto& light = AsTest(*list.at(0).Object);
    // Changed in the light record but not saved. The full load must add the missing blobs without
    // writing the stored name over this one.
    light.Values[QStringLiteral("SEMIONAME_")] = QStringLiteral("renamed in memory");
    FStorage.CustomSemiosLoadFull(light);
    EXPECT_EQ(light.Values.value(QStringLiteral("SEMIOPNG_")).toByteArray(), QByteArray("png"));
    EXPECT_EQ(light.Values.value(QStringLiteral("SEMIONAME_")).toString(),
        QStringLiteral("renamed in memory"));
    EXPECT_EQ(light.Version(), 0);
}

// A version gap matters only when the record has unsaved changes. With equal versions a changed
// record loads; with a gap it raises and is reset, so that new blobs are not mixed with old edits.
TEST_F(StorageTest, LoadFullOfAChangedRecordUpdatedElsewhereRaisesAndCanTryAgain)
{
    auto stored = Stored(skSemioSheet, QStringLiteral("s"), FOwner);
    TDBRecordList list;
    FStorage.SemioSheetsFillList(EmptyGuoid, QString(), list, false);
    auto& light = AsTest(*list.at(0).Object);
    light.Changed = true;
    // An unchanged-in-database record loads even though it is changed in memory.
    TTestRecord copy(skSemioSheet);
    // The copy takes over version 0 from the light record, which still matches the row at this
    // point.
    copy.Assign(light);
    copy.Changed = true;
    FStorage.SemioSheetsLoadFull(copy);
    EXPECT_EQ(copy.Resets, 0);

    auto other = FTemp.Open();
    // Moves the row to version 1 from another connection, while the light record stays at 0.
    TDB_Storage(*other).SemioSheetsIncrementVersion(stored->ID());
    EXPECT_THROW(FStorage.SemioSheetsLoadFull(light), EDBInterfaceWrongVersionForAction);
    EXPECT_EQ(light.Resets, 1);
    EXPECT_FALSE(light.Values.contains(QStringLiteral("SHEETINFO_")));

    // Without unsaved changes there is nothing to lose, so the same record now loads despite the
    // earlier refusal.
    light.Changed = false;
    FStorage.SemioSheetsLoadFull(light);
    EXPECT_EQ(
        light.Values.value(QStringLiteral("SHEETINFO_")).toByteArray(), QByteArray("sheet text"));
}

// A deleted row must raise and not leave a record with empty blobs, which a later save could take
// for real content. A record that was never stored has no row to read, so not even a statement is
// sent.
TEST_F(StorageTest, LoadFullOfAGoneRecordRaisesAndOfANewRecordReadsNothing)
{
    auto stored = Stored(skSemioPage, QStringLiteral("p"), FOwner);
    TTestRecord gone(skSemioPage);
    gone.Assign(*stored);
    FStorage.SemioPagesDelete(stored->ID(), 0);
    EXPECT_THROW(FStorage.SemioPagesLoadFull(gone), EDBInterfaceIdNotFoundForAction);
    EXPECT_EQ(gone.Resets, 1);

    TTestRecord fresh(skSemioPage);
    const auto blobs = TFbQuery::BlobReadCount();
    const auto statements = TFbQuery::StatementCount();
    FStorage.SemioPagesLoadFull(fresh);
    EXPECT_EQ(TFbQuery::BlobReadCount(), blobs);
    EXPECT_EQ(TFbQuery::StatementCount(), statements);
}

// ---- sheet pictures and replication -----------------------------------------------------------

std::unique_ptr<TOXBitmapInfo> Picture(QRgb colour)
{
    auto info = std::make_unique<TOXBitmapInfo>();
    // The id is needed for more than lookup: a picture without one is passed over when the sheet
    // is saved.
    info->SetID(TGuoidFactory::NewGuoidString());
    // ARGB32 keeps the alpha value apart from the colours, so half-transparent blue can be
    // compared exactly after it is read back.
    QImage image(4, 3, QImage::Format_ARGB32);
    image.fill(colour);
    info->Bitmap().AssignImage(image);
    return info;
}

// The pictures live in a table of their own and follow the sheet: three are given and two stored,
// one is left after the update, and none after the sheet is deleted.
TEST_F(StorageTest, SheetPicturesAreReplacedOnEverySaveAndReadWithTheSheet)
{
    auto sheet = MakeSheet(QStringLiteral("photos"), 10, FOwner);
    sheet->Pictures()->Add(Picture(qRgba(255, 0, 0, 255)));
    sheet->Pictures()->Add(Picture(qRgba(0, 0, 255, 128)));
    sheet->Pictures()->Add(std::make_unique<TOXBitmapInfo>()); // no id: not stored
    FStorage.SemioSheetsAdd(*sheet);
    EXPECT_EQ(Count(DB(), QStringLiteral("SELECT COUNT(*) FROM OXBITMAPS_")), 2);
    EXPECT_EQ(sheet->Pictures()->Items(0).Version(), 0);

    std::unique_ptr<IDBStoredRecord> read;
    ASSERT_TRUE(FStorage.SemioSheetsGetById(sheet->ID(), read));
    TOXBitmapInfos& pictures = *read->Pictures();
    ASSERT_EQ(pictures.Count(), 2);
    // Looked up by id, because the pictures need not come back in the order in which they were
    // added.
    const int blue = pictures.IndexOfID(sheet->Pictures()->Items(1).ID());
    ASSERT_GE(blue, 0);
    EXPECT_EQ(pictures.Items(blue).Bitmap().Image().pixel(1, 1), qRgba(0, 0, 255, 128));

    // Takes out the blue picture. The red one and the one without an id remain in memory, so one
    // row is expected after the update.
    sheet->Pictures()->Delete(1);
    FStorage.SemioSheetsUpdate(*sheet);
    EXPECT_EQ(Count(DB(), QStringLiteral("SELECT COUNT(*) FROM OXBITMAPS_")), 1);

    FStorage.SemioSheetsDelete(sheet->ID(), sheet->Version());
    EXPECT_EQ(Count(DB(), QStringLiteral("SELECT COUNT(*) FROM OXBITMAPS_")), 0);
}

TEST_F(StorageTest, AFailingSheetSaveLeavesNoSheetNoPicturesAndNoLogEntries)
{
    const TGuoidString target = TGuoidString::FromRaw("AAAAAAAAAAAAAAAAAAAAAw");
    // With a sync target in place, as in the delete test below where an entry does appear, the
    // zero count of log entries shows that the log was undone together with the sheet.
    DB().RepSynctargetsAdd(target, QStringLiteral("laptop"), false);
    auto sheet = MakeSheet(QStringLiteral("twice the same picture"), 10, FOwner);
    auto first = Picture(qRgb(1, 2, 3));
    auto second = Picture(qRgb(1, 2, 3));
    // Two pictures with one id cannot both be stored, and this makes the save fail. The id has to
    // be copied here, before first is moved into the sheet and becomes null.
    second->SetID(first->ID());
    sheet->Pictures()->Add(std::move(first));
    sheet->Pictures()->Add(std::move(second));
    EXPECT_ANY_THROW(FStorage.SemioSheetsAdd(*sheet));
    EXPECT_EQ(Count(DB(), QStringLiteral("SELECT COUNT(*) FROM SEMIOSHEETS_")), 0);
    EXPECT_EQ(Count(DB(), QStringLiteral("SELECT COUNT(*) FROM OXBITMAPS_")), 0);
    EXPECT_EQ(Count(DB(),
                  QStringLiteral("SELECT COUNT(*) FROM REP_ACTIONS_ WHERE TABLENAME_ = "
                                 "'SEMIOSHEETS_'")),
        0);
}

TEST_F(StorageTest, DeletingACustomSemioLogsADeleteForItsTable)
{
    const TGuoidString target = TGuoidString::FromRaw("AAAAAAAAAAAAAAAAAAAAAw");
    DB().RepSynctargetsAdd(target, QStringLiteral("laptop"), false);
    auto semio = Stored(skCustomSemio, QStringLiteral("s"), FOwner);
    FStorage.CustomSemiosDelete(semio->ID(), 0);
    auto q = DB().CreateQueryObject();
    q->SetSQL(QStringLiteral("SELECT ACTION_ FROM REP_ACTIONS_ WHERE TABLENAME_ = 'CUSTOMSEMIOS_' "
                             "AND TABLEID_ = :ID"));
    q->SetBytes(QStringLiteral("ID"), semio->ID().ToByteArray());
    QStringList actions;
    for (q->Open(); !q->Eof(); q->Next())
        actions << q->AsString(0).trimmed();
    q->Close(true);
    actions.sort();
    // Looks for a D among the entries and does not compare the whole list, as the add made by
    // Stored may have logged entries for the same id.
    EXPECT_TRUE(actions.contains(QStringLiteral("D"))) << actions.join(u',').toStdString();
}

TEST_F(StorageTest, IdentifiersFromOutsideAreCheckedBeforeAnyStatement)
{
    const auto users = Count(DB(), QStringLiteral("SELECT COUNT(*) FROM USERS_"));
    std::unique_ptr<IDBStoredRecord> read;
    // FromRaw takes the text as it is, so the refusal has to come from the storage calls. As part
    // of an SQL text, this string would end a quoted value and start a new statement.
    const TGuoidString hostile = TGuoidString::FromRaw("'); DROP TABLE USERS_--");
    EXPECT_THROW(FStorage.GetById(skSemioSheet, hostile, read), EDBInterface);
    EXPECT_THROW(FStorage.Delete(skCustomSemio, hostile, 0), EDBInterface);
    TDBRecordList list;
    EXPECT_THROW(FStorage.CustomSemiosFillList(hostile, list), EDBInterface);
    // The same count as before the calls, which also shows that the table is still there.
    EXPECT_EQ(Count(DB(), QStringLiteral("SELECT COUNT(*) FROM USERS_")), users);
}

// ---- a connection that breaks --------------------------------------------------------------

// A read cut off by a lost connection is no missing record: callers that took it for one (the
// synchronisation) would skip the record and lose the change.
TEST_F(StorageTest, AReadCutOffByALostConnectionRaisesInsteadOfFindingNothing)
{
    auto sheet = MakeSheet(QStringLiteral("photos"), 10, FOwner);
    sheet->Pictures()->Add(Picture(qRgb(1, 2, 3)));
    FStorage.SemioSheetsAdd(*sheet);

    std::unique_ptr<IDBStoredRecord> read;
    {
        // The breaker lives in its own block, so it is gone before the read below. It gets a
        // second connection of its own beside the one it breaks.
        dbtest::TConnectionBreaker breaker(DB(), FTemp.Open());
        // Between the sheet's row and its pictures.
        breaker.BreakBefore(QStringLiteral("FROM OXBITMAPS_"));
        try {
            const bool found = FStorage.SemioSheetsGetById(sheet->ID(), read);
            ADD_FAILURE() << "a broken read answered " << found;
        } catch (const EFbError& e) {
            // The kind of error matters as well: another database error here would mean that the
            // test failed for a reason of its own.
            EXPECT_TRUE(e.IsLostConnection()) << e.what();
        }
        // Shows that the break really took place, and once; otherwise the test could pass without
        // having tried anything.
        EXPECT_EQ(breaker.Breaks(), 1);
    }
    // The next read connects again and finds the sheet with its picture.
    ASSERT_TRUE(FStorage.SemioSheetsGetById(sheet->ID(), read));
    EXPECT_EQ(read->Pictures()->Count(), 1);
}

// A save whose connection broke says truthfully whether it was stored: the database is asked
// again. Stored (the commit arrived, its answer did not): the save counts as done and the
// next save is not refused as "changed by someone else". Not stored: the message says so and
// the next save goes through.
struct TBrokenWriteCase
{
    const char* Name;
    const char* Action; // "add", "update" or "delete"
    bool AfterCommit; // the break comes after the commit (stored) or before the statement
};

class BrokenWriteTest : public StorageTest, public ::testing::WithParamInterface<TBrokenWriteCase>
{
};

// Breaks the connection during one save, then checks three things that must agree: the exception,
// the rows in the table and the version in the object. The next save relies on that version.
TEST_P(BrokenWriteTest, TheSaveSaysWhetherItWasStoredAndTheNextSaveWorks)
{
    const TBrokenWriteCase& c = GetParam();
    const QString action = QString::fromLatin1(c.Action);
    auto sheet = MakeSheet(QStringLiteral("plan"), 10, FOwner);
    // An update or a delete needs a stored sheet. It is added before the breaker exists, so the
    // break hits the action under test and not this preparation.
    if (action != u"add")
        FStorage.SemioSheetsAdd(*sheet);
    sheet->Values[QStringLiteral("SHEETINFO_")] = QByteArray("changed text");
    sheet->SetModifyDate(Delphi::Now());
    // Kept from before the break, to tell afterwards whether the object's version was moved.
    const int version = sheet->Version();

    bool raised = false;
    QString message;
    {
        dbtest::TConnectionBreaker breaker(DB(), FTemp.Open());
        // The two places of the break leave opposite results: after the commit the change is in
        // the database, before the statement it is not. The text for BreakBefore has to match the
        // statement that the action sends.
        if (c.AfterCommit)
            breaker.BreakAfterNextCommit();
        else
            breaker.BreakBefore(action == u"delete" ? QStringLiteral("DELETE FROM SEMIOSHEETS_")
                    : action == u"add"              ? QStringLiteral("INSERT INTO SEMIOSHEETS_")
                                                    : QStringLiteral("UPDATE SEMIOSHEETS_"));
        try {
            if (action == u"add")
                FStorage.SemioSheetsAdd(*sheet);
            else if (action == u"update")
                FStorage.SemioSheetsUpdate(*sheet);
            else
                FStorage.SemioSheetsDelete(sheet->ID(), sheet->Version());
        } catch (const Exception& e) {
            raised = true;
            message = e.Message();
        }
        EXPECT_EQ(breaker.Breaks(), 1);
    }

    // Asks the database itself, on a working connection again, so the result does not depend on
    // what the save reported.
    const auto rows = Count(DB(), QStringLiteral("SELECT COUNT(*) FROM SEMIOSHEETS_"));
    if (c.AfterCommit) {
        EXPECT_FALSE(raised) << "a stored save was reported failed: " << message.toStdString();
        if (action == u"delete") {
            EXPECT_EQ(rows, 0);
            return;
        }
        EXPECT_EQ(rows, 1);
        // The object must follow the stored row although the answer was lost: 0 after an add, and
        // 0 + 1 = 1 after an update. With the old version the next update would be refused.
        EXPECT_EQ(sheet->Version(), action == u"add" ? 0 : version + 1);
    } else {
        EXPECT_TRUE(raised);
        const QString word = action == u"delete" ? QStringLiteral("was not deleted")
                                                 : QStringLiteral("was not saved");
        EXPECT_TRUE(message.contains(u"Connection with the database was lost!"))
            << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("The semiosheet ") + word))
            << message.toStdString();
        // A lost add leaves no row; a lost update or delete leaves the one that was added before
        // the break.
        EXPECT_EQ(rows, action == u"add" ? 0 : 1);
        // The row was not touched, so the version must not move either, or the second try would no
        // longer match it.
        EXPECT_EQ(sheet->Version(), version);
        if (action == u"add")
            sheet->SetVersion(-1);
    }

    // The next save of the same sheet goes through.
    sheet->Values[QStringLiteral("SHEETINFO_")] = QByteArray("saved again");
    // Reached only when the delete was lost, as the stored delete has returned above. The same id
    // and version must work now.
    if (action == u"delete") {
        EXPECT_NO_THROW(FStorage.SemioSheetsDelete(sheet->ID(), sheet->Version()));
        EXPECT_EQ(Count(DB(), QStringLiteral("SELECT COUNT(*) FROM SEMIOSHEETS_")), 0);
        return;
    }
    // The version picks the call: a lost add was set to -1 and is added again, while a stored add
    // at 0, a stored update at 1 and a lost update at 0 all go on as updates.
    if (sheet->Version() < 0)
        EXPECT_NO_THROW(FStorage.SemioSheetsAdd(*sheet));
    else
        EXPECT_NO_THROW(FStorage.SemioSheetsUpdate(*sheet));
    std::unique_ptr<IDBStoredRecord> read;
    ASSERT_TRUE(FStorage.SemioSheetsGetById(sheet->ID(), read));
    EXPECT_EQ(AsTest(*read).Values.value(QStringLiteral("SHEETINFO_")).toByteArray(),
        QByteArray("saved again"));
}

// Three actions times two places of the break make six cases. The Name of each case becomes the
// end of its test name, so it must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Writes, BrokenWriteTest,
    ::testing::Values(TBrokenWriteCase { "AddStored", "add", true },
        TBrokenWriteCase { "AddLost", "add", false },
        TBrokenWriteCase { "UpdateStored", "update", true },
        TBrokenWriteCase { "UpdateLost", "update", false },
        TBrokenWriteCase { "DeleteStored", "delete", true },
        TBrokenWriteCase { "DeleteLost", "delete", false }),
    [](const auto& test) { return std::string(test.param.Name); });

} // namespace
