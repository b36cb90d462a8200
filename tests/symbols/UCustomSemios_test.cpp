// Custom semios: saving by the owner, by the administrator and for someone else's semio, the
// list with its names and reload notifications, lazy blobs, text forms and undo snapshots.

#include "source/symbols/UCustomSemios.h"

#include "platform/db/FbDatabase.h"
#include "source/db/UOXUserInfo.h"
#include "source/db/UOrdanixGlobals.h"
#include "platform/base/UAssert.h"
#include "tests/db/DBTestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>

namespace {

using dbtest::TTempDatabase;

// One notification, copied out of the subject during the call, so later changes cannot alter what
// was recorded.
struct TNotice
{
    TChangeType Type;
    TGuoidString ID;
};

// Keeps notifications in the order they arrive. The cast is to a reference, so a subject of
// another kind raises std::bad_cast instead of being ignored.
class TRecorder : public IObserver
{
public:
    void ObserverUpdate(ISubject& subject) override
    {
        auto& s = dynamic_cast<ISubjectCustomSemioChange&>(subject);
        Notices.push_back({ s.GetChangeType(), s.GetChangedSemioID() });
    }
    std::vector<TNotice> Notices;
};

// A single colour, so whichever pixel is read back identifies the picture. ARGB32 keeps the alpha
// value.
QImage Picture(QRgb colour)
{
    QImage image(5, 5, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// Gives each test its own database with two stored users, FOwner logged in, and a recorder on the
// shared change subject. The logged-in user, the subject's observers and the question handler live
// outside the fixture, so the destructor has to undo them.
class CustomSemiosTest : public ::testing::Test
{
protected:
    // The database and the storage are set up by their member initialisers, so AddUser can already
    // write here.
    CustomSemiosTest()
    {
        FOwner = AddUser(QStringLiteral("AB"));
        FOther = AddUser(QStringLiteral("CD"));
        LogIn(*FOwner);
        CustomSemioChangeSubject()->Attach(FRecorder);
    }
    // The body runs before the members are destroyed: the recorder is detached and the login
    // cleared while both still exist. Clearing the question matters too, as a test's handler may
    // hold references to its local variables.
    ~CustomSemiosTest() override
    {
        CustomSemioChangeSubject()->Detach(FRecorder);
        SetLoggedinUser(nullptr);
        SetCustomSemioQuestion({});
    }

    std::unique_ptr<TOXUserInfo> AddUser(const QString& initials)
    {
        // The stored user is also returned, because the login takes the address of a live object.
        auto user
            = std::make_unique<TOXUserInfo>(initials, initials, QString(), 0, 0, DefaultUserRights);
        DB().UsersAdd(*user);
        return user;
    }

    // Logs out first, so the new user does not directly replace another one. The user must outlive
    // the login.
    void LogIn(TOXUserInfo& user)
    {
        SetLoggedinUser(nullptr);
        SetLoggedinUser(&user);
    }

    TDB_Interface& DB() { return FTemp.DB(); }

    // A stored semio of the given owner.
    std::unique_ptr<TCustomSemio> StoredSemio(const QString& name, const TGuoidString& owner)
    {
        // Follows the path of a normal first save, but with the owner set by hand. That save asks
        // nothing even when the owner is not the logged-in user; the ownership question belongs to
        // updates of a stored record.
        auto semio = std::make_unique<TCustomSemio>();
        semio->SetSemioName(name);
        semio->SetUSERID(owner);
        semio->PageMem() = QByteArray("objects of ") + name.toUtf8();
        semio->SemioPNG() = Picture(qRgb(10, 20, 30));
        semio->SetSemioHash(0xDEADBEEF);
        EXPECT_TRUE(semio->Save(*FStorage, false));
        // The save has just announced an addition; dropping it lets tests count from zero.
        FRecorder.Notices.clear();
        return semio;
    }

    // Fetches a fresh object from the database, so checks see what was stored and not what the
    // saved object still holds. Returns null when the id is gone.
    std::unique_ptr<TCustomSemio> ReadBack(const TGuoidString& id)
    {
        std::unique_ptr<IDBStoredRecord> r;
        if (!FStorage->CustomSemiosGetById(id, r))
            return nullptr;
        // The record gives up ownership before the cast, and the returned pointer takes it over.
        return std::unique_ptr<TCustomSemio>(dynamic_cast<TCustomSemio*>(r.release()));
    }

    // The order matters: FStorage is created from this database, and is destroyed before it.
    TTempDatabase FTemp;
    std::unique_ptr<TDB_Storage> FStorage = NewCustomSemioStorage(FTemp.DB());
    std::unique_ptr<TOXUserInfo> FOwner;
    std::unique_ptr<TOXUserInfo> FOther;
    TRecorder FRecorder;
};

TEST_F(CustomSemiosTest, ANewSemioIsAddedAndAnnouncedWithAllItsData)
{
    TCustomSemios list;
    TCustomSemio& semio = list.AddNew();
    // AddNew fills in the logged-in user as owner, without any call from the test.
    EXPECT_EQ(semio.USERID(), FOwner->ID());
    EXPECT_TRUE(semio.Unsynchronized());
    semio.PageMem() = QByteArray("page");
    semio.SemioPNG() = Picture(qRgba(1, 2, 3, 200));
    semio.SetSemioCategories(QStringLiteral("animals,food"));
    // The largest 32-bit value: it would come back different if it were cut or its sign mishandled
    // on the way.
    semio.SetSemioHash(0xFFFFFFFF);
    ASSERT_TRUE(semio.Save(*FStorage, false));
    EXPECT_FALSE(semio.Changed());
    // The first store counts as version 0, and updates count up from there.
    EXPECT_EQ(semio.Version(), 0);
    EXPECT_NE(semio.CreationDate(), 0);
    ASSERT_EQ(FRecorder.Notices.size(), 1u);
    EXPECT_EQ(FRecorder.Notices[0].Type, ctAdded);
    EXPECT_EQ(FRecorder.Notices[0].ID, semio.ID());

    auto read = ReadBack(semio.ID());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->SemioName(), semio.SemioName());
    EXPECT_EQ(read->SemioCategories(), QStringLiteral("animals,food"));
    EXPECT_EQ(read->SemioHash(), 0xFFFFFFFFu);
    EXPECT_EQ(read->PageMem(), QByteArray("page"));
    EXPECT_EQ(read->SemioPNG().pixel(2, 2), qRgba(1, 2, 3, 200));
}

// Who may update a stored semio without being asked.
struct TSaveCase
{
    // Becomes the end of the test's name, so it may hold letters, digits and underscores, but no
    // blanks.
    const char* Name;
    bool OwnedByOther;
    bool LoginAsRoot;
    bool IgnoreOwner;
};

class CustomSemioSaveTest : public CustomSemiosTest, public ::testing::WithParamInterface<TSaveCase>
{
};

// Each case has its own reason to skip the question: being the owner, being the administrator, or
// the caller's flag. In all three the stored record is updated in place.
TEST_P(CustomSemioSaveTest, UpdatesTheStoredRecordWithoutAsking)
{
    const TSaveCase& c = GetParam();
    auto semio = StoredSemio(QStringLiteral("cat"), c.OwnedByOther ? FOther->ID() : FOwner->ID());
    // A local object, so it must not stay logged in when the test ends.
    TOXUserInfo root(RootGuoid, 0, QStringLiteral("root"), QStringLiteral("root"), QString(), 0, 0,
        AllUserRights);
    if (c.LoginAsRoot)
        LogIn(root);
    int questions = 0;
    // An unexpected question is counted, and its answer 0 means Cancel, which would make Save
    // raise as well.
    SetCustomSemioQuestion([&](const QString&) {
        ++questions;
        return 0;
    });
    semio->SetSemioName(QStringLiteral("cat 2"));
    EXPECT_TRUE(semio->Save(*FStorage, c.IgnoreOwner));
    EXPECT_EQ(questions, 0);
    // StoredSemio left the record at version 0, so one update gives 1.
    EXPECT_EQ(semio->Version(), 1);
    EXPECT_FALSE(semio->Changed());
    ASSERT_EQ(FRecorder.Notices.size(), 1u);
    EXPECT_EQ(FRecorder.Notices[0].Type, ctUpdated);
    auto read = ReadBack(semio->ID());
    EXPECT_EQ(read->SemioName(), QStringLiteral("cat 2"));
    // Saving as administrator or with the flag does not take the semio over: the owner stays.
    EXPECT_EQ(read->USERID(), semio->USERID());
    if (c.LoginAsRoot)
        LogIn(*FOwner);
}

// The flags stand for owned by the other user, logged in as root, and owner ignored, in that
// order.
INSTANTIATE_TEST_SUITE_P(Savers, CustomSemioSaveTest,
    ::testing::Values(TSaveCase { "Owner", false, false, false },
        TSaveCase { "Administrator", true, true, false },
        TSaveCase { "IgnoringTheOwner", true, false, true }),
    [](const auto& p) { return std::string(p.param.Name); });

// With the answer 2, Save adds a new record owned by the logged-in user and leaves the other
// user's record alone. The object in memory keeps its own id and version but counts as saved.
TEST_F(CustomSemiosTest, SavingSomeoneElsesSemioAndChoosingYesStoresACopyForTheCurrentUser)
{
    auto theirs = StoredSemio(QStringLiteral("house"), FOther->ID());
    QString asked;
    SetCustomSemioQuestion([&](const QString& message) {
        asked = message;
        return 2;
    });
    theirs->PageMem() = QByteArray("my changes");
    // The page was written through a reference, without a setter, so the flag is set by hand.
    theirs->SetChanged(true);
    EXPECT_TRUE(theirs->Save(*FStorage, false));
    EXPECT_TRUE(asked.contains(QStringLiteral("\"house\""))) << asked.toStdString();
    EXPECT_FALSE(theirs->Changed());
    EXPECT_EQ(theirs->Version(), 0);

    ASSERT_EQ(FRecorder.Notices.size(), 1u);
    EXPECT_EQ(FRecorder.Notices[0].Type, ctAdded);
    // The copy's id is known from the notification alone, because the saved object keeps the old
    // one.
    const TGuoidString copyId = FRecorder.Notices[0].ID;
    EXPECT_NE(copyId, theirs->ID());
    auto copy = ReadBack(copyId);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->SemioName(), QStringLiteral("house - (Copy)"));
    EXPECT_EQ(copy->USERID(), FOwner->ID());
    EXPECT_EQ(copy->PageMem(), QByteArray("my changes"));
    // The hash set in StoredSemio travels with the copy, along with the new page.
    EXPECT_EQ(copy->SemioHash(), 0xDEADBEEFu);

    auto original = ReadBack(theirs->ID());
    EXPECT_EQ(original->Version(), 0);
    EXPECT_EQ(original->USERID(), FOther->ID());
    EXPECT_EQ(original->PageMem(), QByteArray("objects of house"));
}

// The answer 1 makes Save return false, the answer 0 makes it raise EAbort. In both cases the
// changed flag stays set, so the edit still counts as unsaved.
TEST_F(CustomSemiosTest, SavingSomeoneElsesSemioAndChoosingNoOrCancelWritesNothing)
{
    auto theirs = StoredSemio(QStringLiteral("tree"), FOther->ID());
    theirs->SetSemioName(QStringLiteral("my tree"));

    SetCustomSemioQuestion([](const QString&) { return 1; });
    EXPECT_FALSE(theirs->Save(*FStorage, false));
    EXPECT_TRUE(theirs->Changed());

    SetCustomSemioQuestion([](const QString&) { return 0; });
    EXPECT_THROW(theirs->Save(*FStorage, false), EAbort);
    EXPECT_TRUE(theirs->Changed());

    SetCustomSemioQuestion({}); // no dialog installed: as Cancel
    EXPECT_THROW(theirs->Save(*FStorage, false), EAbort);

    EXPECT_TRUE(FRecorder.Notices.empty());
    EXPECT_EQ(ReadBack(theirs->ID())->SemioName(), QStringLiteral("tree"));
    // With EmptyGuoid the list is not narrowed to one semio, so a count of 1 shows that no copy
    // was stored either.
    TDBRecordList all;
    FStorage->CustomSemiosFillList(EmptyGuoid, all);
    EXPECT_EQ(all.size(), 1u);
}

TEST_F(CustomSemiosTest, AddNewTakesTheFirstFreeUnnamedNumberIgnoringCase)
{
    TCustomSemios list;
    list.AddNew().SetSemioName(QStringLiteral("Unnamed 1"));
    // The lower-case name still occupies number 2, so the next new semio gets 3.
    list.AddNew().SetSemioName(QStringLiteral("unnamed 2"));
    EXPECT_EQ(list.AddNew().SemioName(), QStringLiteral("Unnamed 3"));
    EXPECT_NE(list.Items(0).ID(), list.Items(1).ID());

    // Numbering stops at 99: the hundredth semio repeats "Unnamed 99". Names may therefore occur
    // twice, and code that needs one certain semio must use the id.
    TCustomSemios full;
    for (int i = 1; i <= 99; ++i)
        full.AddNew();
    EXPECT_EQ(full.Items(98).SemioName(), QStringLiteral("Unnamed 99"));
    EXPECT_EQ(full.AddNew().SemioName(), QStringLiteral("Unnamed 99"));
}

TEST_F(CustomSemiosTest, SettersMarkChangedOnlyOnARealDifference)
{
    TCustomSemio semio;
    semio.SetSemioName(QStringLiteral("Dog"));
    semio.SetChanged(false);
    semio.SetSemioName(QStringLiteral("Dog"));
    EXPECT_FALSE(semio.Changed());
    // A difference in case alone counts as a change here, unlike in the search for a free number.
    semio.SetSemioName(QStringLiteral("dog"));
    EXPECT_TRUE(semio.Changed());
    semio.SetChanged(false);
    semio.SetSemioCategories(QStringLiteral("a"));
    EXPECT_TRUE(semio.Changed());
}

TEST_F(CustomSemiosTest, ReloadAnnouncesOnlyWhatChangedAndReadsBlobsOnlyThen)
{
    auto first = StoredSemio(QStringLiteral("one"), FOwner->ID());
    TCustomSemios list;
    // The counter is shared by all queries, so the test compares with a starting value taken after
    // its own setup.
    const auto blobs = TFbQuery::BlobReadCount();
    // The first Reload fills the list with light semios: no blobs are read and nothing is
    // announced.
    list.Reload(*FStorage);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(TFbQuery::BlobReadCount(), blobs);
    EXPECT_FALSE(list.Items(0).FullLoad());
    EXPECT_TRUE(FRecorder.Notices.empty());

    list.Reload(*FStorage);
    EXPECT_TRUE(FRecorder.Notices.empty());
    EXPECT_EQ(TFbQuery::BlobReadCount(), blobs);

    auto second = StoredSemio(QStringLiteral("two"), FOther->ID());
    first->SetSemioName(QStringLiteral("one, renamed"));
    first->Save(*FStorage, false);
    // The two saves above announced themselves. Without this the count below would mix them with
    // the notices from Reload.
    FRecorder.Notices.clear();
    list.Reload(*FStorage);
    ASSERT_EQ(list.Count(), 2);
    ASSERT_EQ(FRecorder.Notices.size(), 2u);
    for (const TNotice& n : FRecorder.Notices) {
        // The semio stored before the first Reload must come as updated, the other as added. The
        // order of the two is left open.
        EXPECT_EQ(n.Type, n.ID == first->ID() ? ctUpdated : ctAdded);
        TCustomSemio* semio = list.GetById(n.ID);
        ASSERT_NE(semio, nullptr);
        // Announced semios have their blobs loaded already, and loading them does not mark them
        // changed.
        EXPECT_TRUE(semio->FullLoad());
        EXPECT_FALSE(semio->Changed());
    }
    EXPECT_EQ(list.GetById(first->ID())->SemioName(), QStringLiteral("one, renamed"));
    EXPECT_EQ(list.GetById(second->ID())->PageMem(), QByteArray("objects of two"));
}

TEST_F(CustomSemiosTest, LightSemiosReadTheirBlobsOnFirstAccessAndRetryAfterAFailure)
{
    auto stored = StoredSemio(QStringLiteral("lazy"), FOwner->ID());
    TDBRecordList records;
    FStorage->CustomSemiosFillList(EmptyGuoid, records);
    // The list of records owns the object, so this reference holds as long as records does.
    auto& light = dynamic_cast<TCustomSemio&>(*records.at(0).Object);

    // Gone from the database: the access raises and the next one tries again.
    light.CheckFullLoad(*FStorage);
    // A second object with the same identity but without its blobs, so it still has to read them
    // after the record is deleted.
    TCustomSemio gone;
    gone.Assign(light);
    gone.ResetFullLoad();
    stored->Delete(*FStorage);
    EXPECT_THROW(gone.CheckFullLoad(*FStorage), EDBInterfaceIdNotFoundForAction);
    // The flag stays false after the failure; setting it early would make the next access return
    // empty data.
    EXPECT_FALSE(gone.FullLoad());
    // Loaded before the deletion, so it answers from memory.
    EXPECT_EQ(light.PageMem(), QByteArray("objects of lazy"));

    // A semio never stored needs no database to read its (empty) blobs.
    TCustomSemio unsaved;
    EXPECT_TRUE(unsaved.PageMem().isEmpty());
    EXPECT_TRUE(unsaved.FullLoad());
}

// A light semio holds no blobs yet, so a save would have no real page or picture to write. Save
// reports an assertion and raises instead.
TEST_F(CustomSemiosTest, SavingALightSemioThatWasNeverLoadedIsAnInternalError)
{
    auto stored = StoredSemio(QStringLiteral("light"), FOwner->ID());
    TDBRecordList records;
    FStorage->CustomSemiosFillList(EmptyGuoid, records);
    auto& light = dynamic_cast<TCustomSemio&>(*records.at(0).Object);
    // Static, so that the handler below can count without capturing anything. It is reset because
    // a static keeps its value when the test is repeated in one run.
    static int failures = 0;
    failures = 0;
    const auto previous = ox::SetAssertHandler([](const char*, const char*, int) { ++failures; });
    EXPECT_THROW(light.Save(*FStorage, false), EArgumentException);
    // The handler is program-wide, so the previous one goes back before the result is checked.
    ox::SetAssertHandler(previous);
    EXPECT_EQ(failures, 1);
}

TEST_F(CustomSemiosTest, AnUnreadableStoredPictureLeavesTheSemioWithoutOne)
{
    auto stored = StoredSemio(QStringLiteral("broken"), FOwner->ID());
    // Written with plain SQL, as the class itself would store a proper picture. The commit makes
    // the bytes visible to the storage before it reads.
    auto q = DB().CreateQueryObject();
    q->SetSQL(QStringLiteral("UPDATE CUSTOMSEMIOS_ SET SEMIOPNG_ = :PNG WHERE ID_ = :ID"));
    q->SetBlob(QStringLiteral("PNG"), QByteArray("\x89PNG but not really"));
    q->SetBytes(QStringLiteral("ID"), stored->ID().ToByteArray());
    q->Execute();
    DB().GetTransaction().Commit();

    TDBRecordList records;
    FStorage->CustomSemiosFillList(EmptyGuoid, records);
    auto& light = dynamic_cast<TCustomSemio&>(*records.at(0).Object);
    light.CheckFullLoad(*FStorage);
    // The bad picture costs just the picture: loading does not raise, and the page is still read.
    EXPECT_TRUE(light.SemioPNG().isNull());
    EXPECT_EQ(light.PageMem(), QByteArray("objects of broken"));
}

TEST_F(CustomSemiosTest, DeleteAnnouncesAndLeavesTheSemioInTheList)
{
    auto stored = StoredSemio(QStringLiteral("gone"), FOwner->ID());
    TCustomSemios list;
    list.Reload(*FStorage);
    // Deletes the stored record, not the list entry, so the count stays 1 and references into the
    // list remain usable.
    list.Items(0).Delete(*FStorage);
    EXPECT_EQ(list.Count(), 1);
    ASSERT_EQ(FRecorder.Notices.size(), 1u);
    EXPECT_EQ(FRecorder.Notices[0].Type, ctDeleted);
    EXPECT_EQ(ReadBack(stored->ID()), nullptr);
}

TEST_F(CustomSemiosTest, TextFormsRoundTripAndIgnoreEmptyOrDamagedText)
{
    TCustomSemio semio;
    // The length is given because the data starts with a zero byte, at which a plain C string
    // would end. The text form must carry zero and 0xFF bytes unharmed.
    semio.PageMem() = QByteArray("\x00\x01page\xFF", 7);
    semio.SemioPNG() = Picture(qRgb(200, 100, 50));
    const QString page = semio.PageMemAsString();
    const QString png = semio.SemioPNGAsString();

    TCustomSemio other;
    other.SetPageMemAsString(page);
    other.SetSemioPNGAsString(png);
    EXPECT_EQ(other.PageMem(), semio.PageMem());
    EXPECT_EQ(other.SemioPNG().pixel(0, 0), qRgb(200, 100, 50));

    // Empty text leaves the page as it is, so this setter cannot be used to clear it.
    other.SetPageMemAsString(QString());
    EXPECT_EQ(other.PageMem(), semio.PageMem());
    other.SetSemioPNGAsString(QStringLiteral("not six-bit \x01"));
    EXPECT_EQ(other.SemioPNG().pixel(0, 0), qRgb(200, 100, 50));
}

// Plays the editor that holds a semio's objects. Saving copies Objects into the semio, loading
// copies them back, and the counters record the other calls.
class TCreator : public ICustomSemioCreator
{
public:
    void SemioDestroyed() override { ++Destroyed; }
    void RefreshCaption() override { ++Captions; }
    void SaveToCustomSemio(TCustomSemio& semio) override { semio.PageMem() = Objects; }
    void LoadFromCustomSemio(TCustomSemio& semio) override { Objects = semio.PageMem(); }
    QByteArray Objects;
    int Destroyed = 0;
    int Captions = 0;
};

TEST_F(CustomSemiosTest, SnapshotTakesTheCreatorsObjectsAndRestoresThemWithTheChangedFlag)
{
    // Declared outside the inner block, because the semio calls its creator once more when it is
    // destroyed.
    TCreator creator;
    {
        TCustomSemio semio;
        semio.SetCreator(&creator);
        creator.Objects = QByteArray("circle");
        // Taking the snapshot first asks the creator to save, which is why the page below holds
        // "circle" although nobody wrote it directly.
        TSnapshotCustomSemio snapshot(semio);
        EXPECT_EQ(semio.PageMem(), QByteArray("circle"));
        EXPECT_FALSE(snapshot.Changed());

        creator.Objects = QByteArray("circle, square");
        semio.SetChanged(true);
        // The one call comes from SetChanged; setting the creator and taking the snapshot refresh
        // no caption.
        EXPECT_EQ(creator.Captions, 1);
        // Puts the page back, has the creator load it, and restores the flag as it was when the
        // snapshot was taken. The flag's change refreshes the caption a second time.
        snapshot.RestoreSnapshot(semio);
        EXPECT_EQ(creator.Objects, QByteArray("circle"));
        EXPECT_FALSE(semio.Changed());
        EXPECT_EQ(creator.Captions, 2);
    }
    EXPECT_EQ(creator.Destroyed, 1);
}

TEST_F(CustomSemiosTest, CategoriesTextAndDisplayNamesConvertBothWays)
{
    QStringList list;
    // Names no other test gives a display name: the display names are program-wide.
    TCustomSemio::CategoriesToList(list, QStringLiteral("zebra crossings,figs"));
    EXPECT_EQ(list.size(), 2);
    EXPECT_EQ(TCustomSemio::CategoriesToString(list), QStringLiteral("zebra crossings,figs"));
    // The list still holds two entries here. Empty text clears it and does not leave one empty
    // category behind.
    TCustomSemio::CategoriesToList(list, QString());
    EXPECT_TRUE(list.isEmpty());
}

} // namespace
