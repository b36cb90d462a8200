// The cloud client's requests and answers, and the background status, against the stand-in.

#include "platform/i18n/Gettext.h"
#include "source/online/cloud/UNimbaraOnline.h"
#include "source/online/cloud/UNimbaraStatus.h"

#include "source/foundation/threads/USyncQueue.h"
#include "tests/online/cloud/NimbaraTestSupport.h"

#include <gtest/gtest.h>

namespace {

using cloudtest::TCloud;
using cloudtest::TFeedback;

// An id whose text holds both characters that are not URL-safe.
const TGuoidString DatabaseId = TGuoidString::FromRaw("Db+/cdefghijklmnopqrst");
const TGuoidString SheetId = TGuoidString::FromRaw("Sh+/cdefghijklmnopqrst");
const TGuoidString UserId = TGuoidString::FromRaw("Usercdefghijklmnopqrst");
// Has both characters that are not URL-safe too, so it must travel as \"key-_1\".
const QString Key = QStringLiteral("key+/1");

class NimbaraOnlineTest : public ::testing::Test
{
protected:
    // The feedback is passed as a bare pointer and not owned here, so it has to outlive the
    // client.
    [[nodiscard]] std::unique_ptr<TNimbaraOnline> Client(IThreadFeedback* feedback = nullptr)
    {
        return std::make_unique<TNimbaraOnline>(DatabaseId, UserId, Key, feedback);
    }

    // Configures the client before a test body runs and resets the settings afterwards, so a test
    // may change the global config without putting it back.
    TCloud Cloud;
};

TEST_F(NimbaraOnlineTest, EveryCommandSendsItsPartsInOrder)
{
    const std::unique_ptr<TNimbaraOnline> client = Client();
    TNimbaraDataItem item(QStringLiteral("Week & plan"), SheetId);
    ASSERT_TRUE(client->UploadOxZip("PK package", 3, item));
    (void)client->GetDataItems();
    (void)client->GetConnections();
    TNimbaraDataItems items;
    TNimbaraConnections connections;
    ASSERT_TRUE(client->GetData(items, connections));
    ASSERT_EQ(items.size(), 1u);
    // From here on the item is the one the service returned, not the one made locally: it carries
    // the user id that the service gave it, and the later commands send its fields back.
    item = items.front();
    EXPECT_EQ(client->GetUserId(), item.Users_ID);
    EXPECT_FALSE(client->GetDownloadUrl(SheetId, item.Version).isEmpty());
    ASSERT_TRUE(client->UpdateConnection(4, item));
    ASSERT_TRUE(client->RemoveDataItem(item));

    using Names = std::vector<std::string>;
    // These five parts open each request, in this order.
    const Names first { "databaseid", "signature", "command", "oxversion", "accesskey" };
    const Names itemFields { "dataitem_datatype", "dataitem_guid", "dataitem_id", "dataitem_name",
        "dataitem_users_id", "dataitem_version" };
    // Appends to a copy of the common parts. With withItem, updateconnection comes to 5 + 6 + 1 =
    // 12 names and uploadoxzip to 13.
    const auto with = [&](Names more) {
        Names all = first;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    const auto withItem = [&](Names more) {
        Names all = with(itemFields);
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    // In the order of the calls above, since requests are matched by position. Asking for a
    // download address sends only the id and version of the item, not all six fields.
    const std::vector<std::pair<std::string, Names>> expected {
        { "uploadoxzip", withItem({ "local_data_version", "upload" }) },
        { "getdataitems", first },
        { "getconnections", first },
        { "getdata", first },
        { "getuserid", first },
        { "getdownloadoxzipurl", with({ "dataitem_guid", "dataitem_version" }) },
        { "updateconnection", withItem({ "local_data_version" }) },
        { "delete", withItem({}) },
    };
    const std::vector<TFakeRequest> requests = Cloud.Fake.Requests();
    // Has to be an ASSERT: the loop uses one index for both lists.
    ASSERT_EQ(requests.size(), expected.size());
    for (std::size_t i = 0; i < requests.size(); ++i) {
        SCOPED_TRACE(expected[i].first);
        const TFakeRequest& r = requests[i];
        EXPECT_EQ(r.Part("command"), expected[i].first);
        EXPECT_EQ(r.PartNames(), expected[i].second);
        // Ids and keys travel URL-safe; the signature and the version as set.
        EXPECT_EQ(r.Part("databaseid"), "Db-_cdefghijklmnopqrst");
        EXPECT_EQ(r.Part("accesskey"), "key-_1");
        EXPECT_EQ(r.Part("signature"), cloudtest::Signature);
        EXPECT_EQ(r.Part("oxversion"), "1.2.3.4");
        // Only the commands about one item carry an id: four of the eight.
        if (r.HasPart("dataitem_guid")) {
            EXPECT_EQ(r.Part("dataitem_guid"), "Sh-_cdefghijklmnopqrst");
        }
    }
    // The first request is the upload. The name arrives with its ampersand as typed, and the
    // version is the 3 passed to UploadOxZip.
    EXPECT_EQ(requests.front().Part("dataitem_name"), "Week & plan");
    EXPECT_EQ(requests.front().Part("upload"), "PK package");
    EXPECT_EQ(requests.front().Part("local_data_version"), "3");
}

// An answer after 3000 ms is later than the 1500 ms read time-out. Two slow answers and a good one
// make 3 requests; with four slow ones the configured 4 tries are used up and the call throws.
TEST_F(NimbaraOnlineTest, ReadTimeOutsAreTriedAgainUpToTheFourthTime)
{
    Cloud.Fake.SetSlowMs(3000);
    Cloud.Fake.FailNext(FakeNimbara::TFailure::Slow, 2);
    const std::unique_ptr<TNimbaraOnline> client = Client();
    EXPECT_TRUE(client->GetDataItems());
    EXPECT_EQ(Cloud.Fake.RequestCount(), 3);

    // Starts the count again at 0, so that the 4 below does not include the three requests above.
    Cloud.Fake.ClearRequests();
    Cloud.Fake.FailNext(FakeNimbara::TFailure::Slow, 4);
    try {
        (void)client->GetDataItems();
        ADD_FAILURE() << "no error";
    } catch (const ENimbaraError& e) {
        EXPECT_EQ(e.Message(),
            u"It was not possible to get the information from the website. Please try again "
            u"later.");
    }
    EXPECT_EQ(Cloud.Fake.RequestCount(), 4);
}

TEST_F(NimbaraOnlineTest, AnswersThatBringNoData)
{
    TFeedback feedback;
    const std::unique_ptr<TNimbaraOnline> client = Client(&feedback);
    // Turns the outcome into text, so each case can be checked in one line: the error's message,
    // or \"no error\" when nothing was thrown.
    const auto message = [&] {
        try {
            (void)client->GetDataItems();
        } catch (const ENimbaraError& e) {
            return e.Message();
        }
        return QStringLiteral("no error");
    };
    // A page instead of an answer: a short message, whatever its length (the log has its start).
    Cloud.Fake.FailNext(FakeNimbara::TFailure::NotJson, 1, "<html>Maintenance</html>");
    EXPECT_EQ(message(), u"The service answered with something that is not its answer.");
    // One larger than an answer may be is a connection problem, told briefly.
    Cloud.Fake.FailNext(FakeNimbara::TFailure::NotJson, 1,
        std::string(std::size_t(TNimbaraOnline::MaxNimbaraAnswerBytes) + 10, 'x'));
    // Drops the lines of the call before, so that the last line checked below is from this one.
    feedback.Lines.clear();
    // Both limits guard against the body being passed on: the answer is longer than
    // MaxNimbaraAnswerBytes, yet the message and the feedback line stay short.
    EXPECT_LT(message().size(), 200);
    ASSERT_FALSE(feedback.Lines.isEmpty());
    EXPECT_LT(feedback.Lines.back().size(), 1000);
    Cloud.Fake.FailNext(FakeNimbara::TFailure::ErrorStatus, 1, "Unknown access key");
    EXPECT_EQ(message(), u"Unknown access key");

    // An HTTP error is a connection problem: told through the feedback, one try only.
    Cloud.Fake.ClearRequests();
    Cloud.Fake.FailNext(FakeNimbara::TFailure::HttpError, 1);
    feedback.Lines.clear();
    EXPECT_NE(message(), u"no error");
    EXPECT_EQ(Cloud.Fake.RequestCount(), 1);
    // The first line says what was being done, the second what went wrong. A second try would show
    // in the request count above.
    ASSERT_EQ(feedback.Lines.size(), 2);
    EXPECT_EQ(feedback.Lines[0], u"Retrieve cloud data");
    // The English catalogue mends the spelling of the untranslated text.
    EXPECT_TRUE(feedback.Lines[1].startsWith(
        _("An error occured while connecting with the internet, please try again later.") + u'\n'
        + _("A firewall or proxy could be blocking the communication. Details:") + u'\n'));

    // A wrong signature is the service's own refusal.
    TNimbaraConfig config = NimbaraConfig();
    // Only the signature differs from the working settings, so the request still reaches the
    // service and the error text is the one it answers with.
    config.Signature = QStringLiteral("FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF");
    SetNimbaraConfig(config);
    try {
        (void)Client()->GetDataItems();
        ADD_FAILURE() << "no error";
    } catch (const ENimbaraError& e) {
        EXPECT_EQ(e.Message(), u"Invalid signature");
    }
}

// Calls Request directly, which returns an empty answer when the connection fails and leaves the
// explanation to the feedback; GetDataItems throws in such a case.
TEST_F(NimbaraOnlineTest, AServiceThatCannotBeReachedIsToldAndTriedOnce)
{
    TNimbaraConfig config = NimbaraConfig();
    // Takes a port the server helper reports as unused, so the connection itself fails and no HTTP
    // answer comes back.
    config.BaseUrl = QStringLiteral("https://127.0.0.1:%1").arg(LocalHttpServer::UnusedPort());
    SetNimbaraConfig(config);
    TFeedback feedback;
    const std::unique_ptr<TNimbaraOnline> client = Client(&feedback);
    EXPECT_TRUE(client->Request(TNimbaraCommand::GetData).isEmpty());
    // The same pair of lines as for an HTTP error: the action, then the error with its details.
    ASSERT_EQ(feedback.Lines.size(), 2);
    EXPECT_TRUE(feedback.Lines[1].contains(u"Details:"));
}

TEST_F(NimbaraOnlineTest, TheKeyTravelsOverHttpsOnly)
{
    TNimbaraConfig config = NimbaraConfig();
    // The port is that of the running server and only the scheme is wrong. The access key is part
    // of each request, so the client must give up before it sends one.
    config.BaseUrl = QStringLiteral("http://127.0.0.1:%1").arg(Cloud.Server.Port());
    SetNimbaraConfig(config);
    TFeedback feedback;
    EXPECT_TRUE(Client(&feedback)->Request(TNimbaraCommand::GetData).isEmpty());
    EXPECT_EQ(Cloud.Fake.RequestCount(), 0);
}

// Adds a counter of update notices to the fixture, so that tests can tell how many fetches were
// reported as ended.
class NimbaraStatusTest : public NimbaraOnlineTest
{
protected:
    void SetUp() override
    {
        SetNimbaraUpdatedNotifier([this] { ++Broadcasts; });
    }
    // The notifier is global and holds this fixture, so it must be gone before the fixture is
    // destroyed.
    void TearDown() override { SetNimbaraUpdatedNotifier({}); }

    // Starts a fetch and runs the queue until it is over, whether it worked or not; callers check
    // Valid() for that. The ASSERT leaves only this helper.
    void Fetch(TNimbaraStatus& status, const QString& key)
    {
        status.Start(DatabaseId, UserId, key);
        ASSERT_TRUE(TSyncQueue::Instance().ProcessUntil([&] { return !status.Busy(); }, 10000));
    }

    int Broadcasts = 0;
};

// Without a key the status is not busy straight after Start, so there is nothing to wait for.
// Every sheet stays unknown, which is shown as an empty text.
TEST_F(NimbaraStatusTest, AnEmptyAccessKeyAsksNothing)
{
    TNimbaraStatus status;
    status.Start(DatabaseId, UserId, QString());
    EXPECT_FALSE(status.Busy());
    EXPECT_FALSE(status.Valid());
    EXPECT_EQ(status.GetStatus(SheetId, 0), csUnknown);
    EXPECT_EQ(Cloud.Fake.RequestCount(), 0);
    EXPECT_EQ(TNimbaraStatus::StatusString(csUnknown), QString());
}

// The item is uploaded as version 2, so a local version 2 is the same as online and 3 is newer.
// The notice is sent after failed fetches too, hence the counts 1, 2 and 3.
TEST_F(NimbaraStatusTest, AFetchInTheBackgroundAndItsFailures)
{
    TNimbaraOnline(DatabaseId, UserId, Key).UploadOxZip("PK", 2, { QStringLiteral("A"), SheetId });
    TNimbaraStatus status;
    Fetch(status, Key);
    EXPECT_TRUE(status.Valid());
    EXPECT_EQ(Broadcasts, 1);
    EXPECT_EQ(status.GetStatus(SheetId, 2), csOnlineSame);
    EXPECT_EQ(status.GetStatus(SheetId, 3), csLocalNewer);
    EXPECT_EQ(TNimbaraStatus::StatusString(status.GetStatus(SheetId, 3)), u"local newer");

    // A failed fetch makes every sheet unknown again, without a word to the user. Every try
    // fails: on a busy computer a slow answer counts as a read time-out and is asked again.
    Cloud.Fake.FailNext(FakeNimbara::TFailure::NotJson, 4);
    Fetch(status, Key);
    EXPECT_FALSE(status.Valid());
    EXPECT_EQ(status.GetStatus(SheetId, 2), csUnknown);
    EXPECT_EQ(Broadcasts, 2);

    TNimbaraConfig config = NimbaraConfig();
    config.BaseUrl = QStringLiteral("https://127.0.0.1:%1").arg(LocalHttpServer::UnusedPort());
    SetNimbaraConfig(config);
    Fetch(status, Key);
    EXPECT_FALSE(status.Valid());
    EXPECT_EQ(Broadcasts, 3);
}

// Starts a second fetch on the same status while the first waits for its answer; the result must
// be that of the second alone.
TEST_F(NimbaraStatusTest, ANewStartDropsTheRunningFetch)
{
    Cloud.Fake.SetLatencyMs(2000);
    TNimbaraStatus status;
    status.Start(DatabaseId, UserId, Key);
    // The second Start has to meet a fetch that is really under way, so wait until its request has
    // arrived.
    ASSERT_TRUE(
        TSyncQueue::Instance().ProcessUntil([&] { return Cloud.Fake.RequestCount() == 1; }, 5000));
    // Lifts the delay so that the second fetch gets its answer at once.
    Cloud.Fake.SetLatencyMs(0);
    Fetch(status, Key);
    EXPECT_TRUE(status.Valid());
    // The first fetch was stopped: only the second one was told.
    EXPECT_EQ(Broadcasts, 1);
}

} // namespace
