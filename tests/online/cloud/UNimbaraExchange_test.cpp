// Two embedded databases ("computers") exchanging sheets through the cloud stand-in: the five
// jobs, the states they leave, and the job threads.

#include "source/online/cloud/UNimbaraOnline.h"
#include "source/online/cloud/UNimbaraSheets.h"
#include "source/online/cloud/UNimbaraStatus.h"
#include "source/online/cloud/UNimbaraThreads.h"

#include "source/creator/USemioPage.h"
#include "source/db/UDB_Interface.h"
#include "source/db/UOXUserInfo.h"
#include "source/foundation/UGuoidFactory.h"
#include "source/foundation/threads/USyncQueue.h"
#include "source/online/UUtilsInternet.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/USemioSheetDBStore.h"
#include "source/sheets/package/USemioExportImport.h"
#include "tests/db/DBTestSupport.h"
#include "tests/online/cloud/NimbaraTestSupport.h"
#include "tests/sheets/SheetTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using cloudtest::TCloud;

// One computer: its own database, its own user, its own database id.
class TComputer
{
public:
    // User is already constructed when this body runs, so it can be filled in and added to this
    // computer's own database. A failed UsersAdd is reported, but the test goes on.
    explicit TComputer(const QString& initials)
        : Store(DB.DB(), SemioPageFactory())
        , Id(TGuoidFactory::NewGuoidString())
    {
        User.SetInitials(initials);
        User.SetFullname(initials + QStringLiteral(" Teacher"));
        EXPECT_TRUE(DB.DB().UsersAdd(User));
    }

    // The program's sheet store and user are this computer's from now on.
    void Use()
    {
        // These services are global, so the last computer to call Use() wins. They hold a pointer
        // to Store and a lambda on this object, so both are valid only while the computer lives;
        // the fixture calls ResetServices in TearDown, when A and B still exist.
        SheetServices().Store = &Store;
        SheetServices().LoggedinUserID = [this] { return User.ID(); };
    }

    // The client and its sheet store are locals here, so the job has to be complete when it
    // returns and must keep no reference to them. The result is the job's own count of exchanged
    // items. The nullptr is the feedback: these runs report nothing.
    int Run(const QString& key, const std::function<int(TNimbaraOnline&)>& job)
    {
        Use();
        TNimbaraSheetStore sheets(Store, User.ID(), QString());
        TNimbaraOnline client(Id, User.ID(), key, nullptr, &sheets);
        return job(client);
    }

    // Save takes no store argument, so Use() must come first for the sheet to land in this
    // computer's database.
    TGuoidString NewSheet(const QString& title, int columns)
    {
        Use();
        TSemioSheet sheet;
        sheet.SetUSERID(User.ID());
        sheet.SetTitle(title);
        sheet.SetColumnCount(columns);
        sheet.Save(false);
        return sheet.ID();
    }

    // The template version decides whether a page is offered to the cloud: the tests use 0 for a
    // page the user made and 3 for an installed layout, which LocalSheets leaves out.
    TGuoidString NewPage(const QString& title, int templateVersion)
    {
        Use();
        TSemioPage page;
        page.SetUSERID(User.ID());
        page.SetTitle(title);
        page.SetTags(QStringLiteral("morning"));
        page.SetPaperType(int(pA3));
        page.SetTemplateVersion(templateVersion);
        page.Save(false);
        return page.ID();
    }

    // Saving again is what makes the local version differ from the one last exchanged, so the new
    // column count also serves as a marker of whose copy a database holds. The ASSERT ends only
    // this helper; the calling test carries on.
    void Change(const TGuoidString& id, int columns)
    {
        Use();
        std::unique_ptr<TSemioSheet> sheet = Store.GetById(id);
        ASSERT_TRUE(sheet);
        sheet->SetColumnCount(columns);
        sheet->Save(false);
    }

    // The sheet's columns, -1 when there is no such sheet.
    int Columns(const TGuoidString& id)
    {
        Use();
        std::unique_ptr<TSemioSheet> sheet = Store.GetById(id);
        return sheet ? sheet->ColumnCount() : -1;
    }

    // A sheet that is not there gives version -1 and an empty title instead of a failure, so a
    // status can also be asked for a sheet this computer never had.
    TNimbaraLocalSheet Snapshot(const TGuoidString& id)
    {
        Use();
        std::unique_ptr<TSemioSheet> sheet = Store.GetById(id);
        return sheet ? TNimbaraLocalSheet { id, sheet->Title(), sheet->Version() }
                     : TNimbaraLocalSheet { id, QString(), -1 };
    }

    TNimbaraStatusType Status(const QString& key, const TGuoidString& id)
    {
        const int version = Snapshot(id).Version;
        TNimbaraOnline client(Id, User.ID(), key);
        TNimbaraDataItems items;
        TNimbaraConnections connections;
        EXPECT_TRUE(client.GetData(items, connections));
        return NimbaraSheetStatus(items, connections, id, version);
    }

    // The sheet as the sheet list shows it: the status fetched in the background, read with
    // this computer's sheets.
    TNimbaraStatusType ListStatus(const QString& key, const TGuoidString& id)
    {
        // The version is read before the fetch starts and compared after it, so the sheet must not
        // change in between. The wait has to run the queue on this thread; after 10 seconds it is
        // reported as a failure and the status is read anyway.
        const int version = Snapshot(id).Version;
        TNimbaraStatus status;
        status.Start(
            Id, User.ID(), key, std::make_unique<TNimbaraSheetStore>(Store, User.ID(), QString()));
        EXPECT_TRUE(TSyncQueue::Instance().ProcessUntil([&] { return !status.Busy(); }, 10000));
        return status.GetStatus(id, version);
    }

    // The order matters: Store is built on DB.DB(), so DB has to be declared first, which also
    // makes it go last.
    dbtest::TTempDatabase DB;
    TSemioSheetDBStore Store;
    TOXUserInfo User;
    TGuoidString Id;
};

// The snapshots are taken at the time of the call, so the titles and versions handed to the job
// are the current ones. Sheets only: Snapshot does not read pages.
int Upload(TComputer& c, const QString& key, const std::vector<TGuoidString>& ids)
{
    std::vector<TNimbaraLocalSheet> selected;
    for (const TGuoidString& id : ids)
        selected.push_back(c.Snapshot(id));
    return c.Run(key, [&](TNimbaraOnline& o) { return o.DoUploadAndOverwrite(selected); });
}

// Takes the cloud copy even where the local sheet was changed too, which sets it apart from Sync.
int DownloadAll(TComputer& c, const QString& key)
{
    return c.Run(key, [](TNimbaraOnline& o) { return o.DoDownloadAll(); });
}

// Leaves a sheet alone that was changed on both sides, and sends local changes up only for a
// private key.
int Sync(TComputer& c, const QString& key)
{
    return c.Run(key, [](TNimbaraOnline& o) { return o.DoSyncNewAndNewer(); });
}

std::string UrlSafe(const TGuoidString& id)
{
    return Base64ToUrlSafe(id.ToString()).toStdString();
}

class NimbaraExchangeTest : public ::testing::Test
{
protected:
    // A and B are fixture members and so exist already, but neither is the current computer yet;
    // the helpers see to that through Use().
    void SetUp() override
    {
        sheettest::ResetServices();
        SemioSheetServices().PhotoDir = [this]() -> QString { return Photos.path() + u'/'; };
        SetSheetPackagePageFactory(SemioPageFactory());
    }
    void TearDown() override
    {
        // The page factory is set apart from the sheet services, so it is cleared by its own call.
        SetSheetPackagePageFactory({});
        sheettest::ResetServices();
    }

    // Cloud is declared before the computers, so the client is configured before they are built
    // and stays so until they are gone. A and B share nothing but the cloud and this key.
    QTemporaryDir Photos;
    TCloud Cloud;
    TComputer A { QStringLiteral("AA") };
    TComputer B { QStringLiteral("BB") };
    const QString Key = QStringLiteral("school");
};

// Follows one sheet from not online, through A's upload, to the same status on both computers. The
// title has characters that are special in XML and HTML, to show that they arrive unchanged.
TEST_F(NimbaraExchangeTest, ANewSheetTravelsToTheOtherDatabase)
{
    const TGuoidString id = A.NewSheet(QStringLiteral("Week <plan> & more"), 4);
    EXPECT_EQ(A.Status(Key, id), csNotOnline);
    EXPECT_EQ(Upload(A, Key, { id }), 1);
    EXPECT_EQ(A.Status(Key, id), csOnlineSame);

    EXPECT_EQ(DownloadAll(B, Key), 1);
    B.Use();
    const std::unique_ptr<TSemioSheet> copy = B.Store.GetById(id);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Title(), u"Week <plan> & more");
    EXPECT_EQ(copy->ColumnCount(), 4);
    // The copy belongs to the user who downloaded it, not to A's user who made it.
    EXPECT_EQ(copy->USERID(), B.User.ID());
    EXPECT_TRUE(copy->WindowsLoginUser().isEmpty());
    EXPECT_EQ(B.Status(Key, id), csOnlineSame);
    // Nothing changed since: nothing more comes.
    EXPECT_EQ(DownloadAll(B, Key), 0);
}

// A sheet saved without a title comes to the other database named as File > New names a sheet
// there: "Unnamed n" with the first n that no sheet of the user there has, never the name of
// the temporary file the download went into.
TEST_F(NimbaraExchangeTest, ASheetSavedWithoutATitleComesOverAsUnnamed)
{
    // B already has \"Unnamed 1\", so the first free number there is 2.
    const TGuoidString id = A.NewSheet(QString(), 3);
    (void)B.NewSheet(QStringLiteral("Unnamed 1"), 2);
    EXPECT_EQ(Upload(A, Key, { id }), 1);

    EXPECT_EQ(DownloadAll(B, Key), 1);
    B.Use();
    const std::unique_ptr<TSemioSheet> copy = B.Store.GetById(id);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Title(), u"Unnamed 2") << copy->Title().toStdString();
    EXPECT_EQ(copy->ColumnCount(), 3);
    EXPECT_EQ(B.Status(Key, id), csOnlineSame);
}

// Runs the page way through the same jobs: what LocalSheets offers, the upload, the download and
// the fields that must survive it.
TEST_F(NimbaraExchangeTest, AUsersPageTravelsAndAnInstalledPageLayoutStaysLocal)
{
    const TGuoidString page = A.NewPage(QStringLiteral("Morning circle"), 0);
    const TGuoidString layout = A.NewPage(QStringLiteral("Installed layout"), 3);
    A.Use();
    std::vector<TGuoidString> offered;
    for (const TNimbaraLocalSheet& s :
        TNimbaraSheetStore(A.Store, A.User.ID(), QString()).LocalSheets())
        offered.push_back(s.ID);
    // Both pages belong to A's user; only the one with template version 0 is offered.
    EXPECT_EQ(offered, std::vector<TGuoidString> { page });

    const std::unique_ptr<TSheetBase> original = A.Store.GetPageById(page);
    ASSERT_TRUE(original);
    // Built by hand because Snapshot looks the id up as a sheet, while a page is read with
    // GetPageById.
    std::vector<TNimbaraLocalSheet> selected { { page, original->Title(), original->Version() } };
    EXPECT_EQ(A.Run(Key, [&](TNimbaraOnline& o) { return o.DoUploadAndOverwrite(selected); }), 1);

    EXPECT_EQ(DownloadAll(B, Key), 1);
    B.Use();
    const std::unique_ptr<TSheetBase> copy = B.Store.GetPageById(page);
    ASSERT_TRUE(copy);
    // GetPageById hands back the common base, and the tags and paper type are checked on the page
    // type itself.
    const auto* copied = dynamic_cast<const TSemioPage*>(copy.get());
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->Title(), u"Morning circle");
    EXPECT_EQ(copied->Tags(), u"morning");
    EXPECT_EQ(copied->PaperType(), int(pA3));
    EXPECT_EQ(copied->USERID(), B.User.ID());
    EXPECT_FALSE(B.Store.GetPageById(layout));
    // Nothing changed since: nothing more comes.
    EXPECT_EQ(DownloadAll(B, Key), 0);
}

// B starts with 4 columns, A uploads 6, and B's status goes from online newer to the same once
// Sync has stored the new copy.
TEST_F(NimbaraExchangeTest, ANewerVersionComesOverBySynchronising)
{
    const TGuoidString id = A.NewSheet(QStringLiteral("Week"), 4);
    ASSERT_EQ(Upload(A, Key, { id }), 1);
    ASSERT_EQ(DownloadAll(B, Key), 1);

    A.Change(id, 6);
    // Until the second upload the cloud still has the 4-column copy, so A is the newer side; after
    // it B is behind.
    EXPECT_EQ(A.Status(Key, id), csLocalNewer);
    ASSERT_EQ(Upload(A, Key, { id }), 1);
    EXPECT_EQ(B.Status(Key, id), csOnlineNewer);

    EXPECT_EQ(Sync(B, Key), 1);
    EXPECT_EQ(B.Columns(id), 6);
    EXPECT_EQ(B.Status(Key, id), csOnlineSame);
    // The first Sync also told the service which version B now has, so a second one finds nothing
    // to do.
    EXPECT_EQ(Sync(B, Key), 0);
}

// The cloud moves on to 6 columns while B goes from 4 to 9, so neither side simply follows the
// other. Sync counts 0 and keeps 9; only DownloadAll replaces it with 6.
TEST_F(NimbaraExchangeTest, AChangeOnBothSidesIsLeftToTheUserUntilADownload)
{
    const TGuoidString id = A.NewSheet(QStringLiteral("Week"), 4);
    ASSERT_EQ(Upload(A, Key, { id }), 1);
    ASSERT_EQ(DownloadAll(B, Key), 1);
    A.Change(id, 6);
    ASSERT_EQ(Upload(A, Key, { id }), 1);
    B.Change(id, 9);
    EXPECT_EQ(B.Status(Key, id), csDifferent);

    EXPECT_EQ(Sync(B, Key), 0);
    EXPECT_EQ(B.Columns(id), 9);
    // Downloading takes the cloud copy over the local change.
    EXPECT_EQ(DownloadAll(B, Key), 1);
    EXPECT_EQ(B.Columns(id), 6);
    EXPECT_EQ(B.Status(Key, id), csOnlineSame);
}

// The program ended between storing a download and telling the service of it (its report
// never arrived): the next synchronisation tells the service, so the sheet is not changed on
// both sides, and later changes in the cloud come over again.
TEST_F(NimbaraExchangeTest, ADownloadTheServiceNeverHeardOfIsToldAtTheNextSynchronisation)
{
    const TGuoidString id = A.NewSheet(QStringLiteral("Week"), 4);
    ASSERT_EQ(Upload(A, Key, { id }), 1);
    ASSERT_EQ(DownloadAll(B, Key), 1);
    A.Change(id, 6);
    ASSERT_EQ(Upload(A, Key, { id }), 1);

    // B's first download told the service once; the report of this one is lost.
    Cloud.Fake.FailCommand("updateconnection", 2, FakeNimbara::TFailure::HttpError);
    // The count is 0 although the sheet was stored: a download whose report fails does not count.
    // The 6 columns below show that the new copy is in B's database all the same.
    EXPECT_EQ(Sync(B, Key), 0);
    ASSERT_EQ(B.Columns(id), 6);
    // Until then the list shows the sheet as the same as online, as it is.
    EXPECT_EQ(B.ListStatus(Key, id), csOnlineSame);

    // Again 0, since no sheet has to travel; this run only makes up for the lost report. The plain
    // Status, which knows just the service's side, then agrees as well.
    EXPECT_EQ(Sync(B, Key), 0);
    EXPECT_EQ(B.Status(Key, id), csOnlineSame);
    A.Change(id, 8);
    ASSERT_EQ(Upload(A, Key, { id }), 1);
    // Had the service still believed that B holds the old version, A's change to 8 columns would
    // look like one on both sides and would stay behind.
    EXPECT_EQ(Sync(B, Key), 1);
    EXPECT_EQ(B.Columns(id), 8);
    EXPECT_EQ(B.Status(Key, id), csOnlineSame);
}

// With \"team\" B's change to 7 columns stays on B: both runs count 0 and A keeps 4. With
// \"team_PRIVATE\" B's run uploads it and A's run fetches it, so each counts 1 and A ends with 7.
TEST_F(NimbaraExchangeTest, SynchronisingUploadsLocalChangesOnlyWithAPrivateKey)
{
    const struct
    {
        const char* Key;
        // Serves as the expected count of both runs and, being 0 or 1, tells which column count A
        // must end with.
        int Synchronised;
    } cases[] = { { "team", 0 }, { "team_PRIVATE", 1 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Key);
        const QString key = QString::fromLatin1(c.Key);
        // Each pass makes a new sheet under its own key. The sheet of the first pass is still in
        // both databases during the second, yet the count there stays 1.
        const TGuoidString id = A.NewSheet(QStringLiteral("Week"), 4);
        ASSERT_EQ(Upload(A, key, { id }), 1);
        ASSERT_EQ(DownloadAll(B, key), 1);
        B.Change(id, 7);
        EXPECT_EQ(Sync(B, key), c.Synchronised);
        EXPECT_EQ(Sync(A, key), c.Synchronised);
        EXPECT_EQ(A.Columns(id), c.Synchronised ? 7 : 4);
    }
}

// Three items must stay out of B: a sheet removed online, an item of another data type, and one
// with the right type whose package cannot be opened.
TEST_F(NimbaraExchangeTest, RemovedAndForeignItemsAreNeverDownloaded)
{
    const TGuoidString id = A.NewSheet(QStringLiteral("Week"), 4);
    ASSERT_EQ(Upload(A, Key, { id }), 1);
    // Kept from A's database and later handed to B as well, which has no such sheet: naming the
    // removed sheet outright must not bring it back either.
    const std::vector<TNimbaraLocalSheet> selected { A.Snapshot(id) };
    EXPECT_EQ(A.Run(Key, [&](TNimbaraOnline& o) { return o.DoDeleteOnline(selected); }), 1);
    EXPECT_EQ(A.Status(Key, id), csOnlineRemoved);
    // A package of another kind, and one that is not a sheet package.
    FakeNimbara::TItem pdf;
    pdf.Guid = UrlSafe(TGuoidFactory::NewGuoidString());
    pdf.Name = "Letter";
    pdf.DataType = "pdf";
    pdf.Version = 1;
    pdf.Package = "%PDF";
    Cloud.Fake.AddItem(Key.toStdString(), pdf);
    // Copied from the pdf item, so name and version are the same; only id, data type and package
    // differ.
    FakeNimbara::TItem broken = pdf;
    broken.Guid = UrlSafe(TGuoidFactory::NewGuoidString());
    broken.DataType = "oxzip";
    broken.Package = "not a zip";
    Cloud.Fake.AddItem(Key.toStdString(), broken);

    // The pdf is passed over by its data type without being fetched. The broken package is
    // fetched, fails to open and is not counted.
    EXPECT_EQ(DownloadAll(B, Key), 0);
    EXPECT_EQ(B.Columns(id), -1);
    EXPECT_EQ(B.Run(Key, [&](TNimbaraOnline& o) { return o.DoDownloadOnline(selected); }), 0);
    const std::vector<std::string> commands = Cloud.Fake.Commands();
    // Only the broken package was fetched; nothing was reported as exchanged.
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "getdownloadoxzipurl"), 1);
    // The recorded commands span the whole test, A's upload and deletion included, so neither of
    // those sends this command.
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "updateconnection"), 0);
}

// What a job's window is told.
class TOwner : public IMessagesThreadOwner
{
public:
    // Keeps the status lines, ignores progress, and answers every question with no.
    void AddStatus(const QString& message) override { Lines.append(message); }
    void FeedbackMax(int, const QString&) override { }
    void FeedbackPosition(int) override { }
    bool AskYesNo(const QString&) override { return false; }
    QStringList Lines;
};

// Returns false when the time runs out, with the job possibly still running. The wait runs the
// queue on this thread, so what the job posts there is handled meanwhile.
bool RunToEnd(TMessagesThread& job, int timeoutMs = 20000)
{
    job.Start();
    return TSyncQueue::Instance().ProcessUntil([&] { return job.Finished(); }, timeoutMs);
}

// Two sheets go up and the service refuses the second: the job carries on to its end, passes the
// service's text to the owner and counts 1.
TEST_F(NimbaraExchangeTest, UploadingTwoSheetsCountsOnlyTheOneThatWasTaken)
{
    const TGuoidString first = A.NewSheet(QStringLiteral("One"), 2);
    const TGuoidString second = A.NewSheet(QStringLiteral("Two"), 3);
    Cloud.Fake.FailCommand("uploadoxzip", 2, FakeNimbara::TFailure::ErrorStatus, "Quota exceeded");
    A.Use();
    // Declared before the job that is given it, so it is destroyed after the job.
    TNimbaraSheetStore sheets(A.Store, A.User.ID(), QString());
    TNimbaraUploadAndOverwriteThread job(
        A.Id, A.User.ID(), Key, { A.Snapshot(first), A.Snapshot(second) }, sheets);
    TOwner owner;
    job.SetOwner(&owner);
    int finished = 0;
    job.CallWhenFinished = [&] { ++finished; };
    ASSERT_TRUE(RunToEnd(job));
    EXPECT_EQ(job.Count(), 1);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(owner.Lines.contains(u"Quota exceeded"));
    EXPECT_EQ(owner.Lines.last(), u"1 uploaded to Nimbara");
    const std::vector<std::string> commands = Cloud.Fake.Commands();
    // One getuserid and one uploadoxzip for each sheet: the refused upload is not tried again.
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "getuserid"), 2);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "uploadoxzip"), 2);
}

// The cloud is empty, so the job ends normally with a count of 0.
TEST_F(NimbaraExchangeTest, AJobWithNothingToDoSaysSo)
{
    A.Use();
    TNimbaraSheetStore sheets(A.Store, A.User.ID(), QString());
    TNimbaraDownloadAllThread job(A.Id, A.User.ID(), Key, {}, sheets);
    TOwner owner;
    job.SetOwner(&owner);
    int finished = 0;
    job.CallWhenFinished = [&] { ++finished; };
    ASSERT_TRUE(RunToEnd(job));
    EXPECT_EQ(owner.Lines.last(), u"No new sheets and pages downloaded.");
    // CallWhenFinished is left out when nothing was exchanged, although the job did run to its
    // end, which is what HasFinished tells.
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(job.HasFinished());
}

// Stops a job in the middle of a request and checks that it neither waits for the answer nor sends
// another request.
TEST_F(NimbaraExchangeTest, AStoppedJobEndsWithinASecond)
{
    const TGuoidString id = A.NewSheet(QStringLiteral("Week"), 4);
    ASSERT_EQ(Upload(A, Key, { id }), 1);
    // A service that takes half a minute for every answer.
    Cloud.Fake.SetLatencyMs(30000);
    // Forgets the requests of A's upload, so that the counts below are those of B's job alone.
    Cloud.Fake.ClearRequests();
    B.Use();
    TNimbaraSheetStore sheets(B.Store, B.User.ID(), QString());
    TNimbaraDownloadAllThread job(B.Id, B.User.ID(), Key, {}, sheets);
    TOwner owner;
    job.SetOwner(&owner);
    job.Start();
    // Waits until the request has reached the service; otherwise Terminate could come before the
    // job has asked anything.
    ASSERT_TRUE(
        TSyncQueue::Instance().ProcessUntil([&] { return Cloud.Fake.RequestCount() > 0; }, 10000));
    job.Terminate();
    // One second is less than the read time-out of 1500 ms, so a job that only ended its request
    // by timing out would be too late here.
    EXPECT_TRUE(TSyncQueue::Instance().ProcessUntil([&] { return job.Finished(); }, 1000));
    EXPECT_EQ(job.Count(), 0);
    // Finished says that the thread has ended, HasFinished that the job got through its work; a
    // stopped job is the first without the second.
    EXPECT_FALSE(job.HasFinished());
    EXPECT_EQ(Cloud.Fake.RequestCount(), 1);
    job.WaitFor();
}

} // namespace
