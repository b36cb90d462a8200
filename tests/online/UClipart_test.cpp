// The clip-art search and the download queue against the clip-art stand-in.

#include "source/online/UClipartDownloader.h"
#include "source/online/UOpenClipart.h"

#include "source/foundation/threads/USyncQueue.h"
#include "tests/support/FakeOnlineServices.h"

#include <gtest/gtest.h>

namespace {

// GetURL puts the query in as it gets it, so the caller must have percent-encoded it already. A
// page of -1 leaves the page parameter out, while a real page number goes between amount and sort.
TEST(OpenClipartRequest, AddressOfAPage)
{
    TInternetServices services;
    services.ClipartBaseUrl = QStringLiteral("https://clip.example");
    SetInternetServices(services);
    TOpenClipartRequest request;
    EXPECT_EQ(request.GetURL(QStringLiteral("red%20cat"), 50, -1),
        u"https://clip.example/search/json/?query=red%20cat&amount=50&sort=favorites");
    EXPECT_EQ(request.GetURL(QStringLiteral("cat"), 50, 3),
        u"https://clip.example/search/json/?query=cat&amount=50&page=3&sort=favorites");
    // The services are global to the process, so the example address has to be cleared before
    // another test runs.
    SetInternetServices({});
}

TEST(OpenClipartRequest, AnswersThatGiveNoHits)
{
    // Each answer fails at a different stage: no JSON, a refusal that still carries plausible
    // counts, a success without its info block, and a root that is an array. In the second case
    // the results value of 3 must not be taken over, because msg is not "success".
    const char* answers[] = {
        "not json at all",
        R"({"msg":"fail","info":{"results":3,"pages":1,"current_page":1},"payload":[]})",
        R"({"msg":"success","payload":[{"id":1,"svg":{}}]})", // no info
        R"([1,2,3])",
    };
    for (const char* answer : answers) {
        SCOPED_TRACE(answer);
        // A new request for each answer keeps the counts and hits of one case from hiding a fault
        // in the next.
        TOpenClipartRequest request;
        request.ParseResult(QString::fromUtf8(answer));
        EXPECT_TRUE(request.Cliparts().empty());
        EXPECT_EQ(request.InfoResults(), 0);
        EXPECT_EQ(request.InfoPages(), 0);
    }
}

TEST(OpenClipartRequest, ReadsHitsAndDropsUnreadableOnes)
{
    TOpenClipartRequest request;
    // Two of the four payload entries survive. An id may be a number (11) or a string holding one
    // ("12"). The object without an id and the bare string are dropped without spoiling the rest
    // of the page.
    request.ParseResult(QString::fromUtf8(R"({"msg":"success",
        "info":{"results":7,"pages":1000000,"current_page":2},
        "payload":[
          {"id":11,"title":"Cat <b>","description":"d &amp; e",
           "svg":{"png_thumb":"https://x/t.png","png_full_lossy":"https://x/f.png"}},
          {"id":"12","title":"Dog","svg":{"png_thumb":"https://x/t2.png"}},
          {"title":"no id","svg":{}},
          "garbage"]})"));
    // This has to be an ASSERT, since the lines below index the list and would read past its end
    // if an entry were missing.
    ASSERT_EQ(request.Cliparts().size(), 2u);
    const TClipart& cat = *request.Cliparts()[0];
    EXPECT_EQ(cat.Id, 11);
    // Texts of the site stay as they came: they are shown as plain text.
    EXPECT_EQ(cat.Title, u"Cat <b>");
    EXPECT_EQ(cat.Description, u"d &amp; e");
    EXPECT_EQ(cat.URLFull, u"https://x/f.png");
    EXPECT_EQ(request.Cliparts()[1]->Id, 12);
    // A hit without png_full_lossy is kept, with an empty full-size address. The downloader has to
    // cope with such a hit, as a later test shows with OmitFullUrl.
    EXPECT_TRUE(request.Cliparts()[1]->URLFull.isEmpty());
    EXPECT_EQ(request.InfoResults(), 7);
    // A site cannot make the browser build a million page tabs.
    EXPECT_EQ(request.InfoPages(), TOpenClipartRequest::MaxPages);
    EXPECT_EQ(request.InfoCurrentPage(), 2);
}

// Runs the search and the downloader against a local TLS site. A test searches, marks on each
// clipart which pictures it needs, passes it to AddClipart and then works the sync queue through
// WaitFor until the ids arrive in Ready.
class ClipartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Server.Start();
        TInternetServices services;
        services.ClipartBaseUrl = Server.Url(QString());
        SetInternetServices(services);
        // The local server uses a certificate of the test CA, so each client has to be given that
        // CA. The downloader gets it here and every request made by Search gets its own.
        Downloader.Options().CaFile = LocalHttpServer::TestCaFile();
        Downloader.OnReady = [this](const TClipart& c) { Ready.push_back(c.Id); };
    }
    void TearDown() override { SetInternetServices({}); }

    // Takes the query as plain text, unlike GetURL: GetPage does the encoding. The tests hold on
    // to the returned request for as long as they use references to its cliparts.
    std::unique_ptr<TOpenClipartRequest> Search(const QString& query, int page)
    {
        auto request = std::make_unique<TOpenClipartRequest>();
        request->Options().CaFile = LocalHttpServer::TestCaFile();
        EXPECT_TRUE(request->GetPage(query, 50, page)) << request->LastError().toStdString();
        return request;
    }

    // Processes the sync queue on the test's own thread while it waits, which a plain sleep would
    // not do. The limit of 10000 turns a transfer that never finishes into a failed assertion
    // instead of a hang.
    bool WaitFor(const std::function<bool()>& done)
    {
        return TSyncQueue::Instance().ProcessUntil(done, 10000);
    }

    // Site is built on Server and so must be declared after it. Members are destroyed in reverse
    // order, so Downloader goes before the server it talks to.
    LocalHttpServer Server { LocalHttpServer::TTls::TestCa };
    FakeClipart Site { Server };
    TClipartDownloader Downloader;
    std::vector<int> Ready;
};

TEST_F(ClipartTest, SearchAndPaging)
{
    // With 50 hits a page, 120 hits make pages of 50, 50 and 20. Page 3 therefore starts at id
    // 101.
    Site.SetHitCount(120);
    std::unique_ptr<TOpenClipartRequest> first = Search(QStringLiteral("red cat"), -1);
    EXPECT_EQ(first->Cliparts().size(), 50u);
    EXPECT_EQ(first->InfoResults(), 120);
    EXPECT_EQ(first->InfoPages(), 3);
    EXPECT_EQ(first->Cliparts()[0]->Title, u"red cat 1");
    EXPECT_FALSE(Site.Requests().front().Query.count("page"));
    // The site sees the space again, so the query was encoded once on the way out and decoded once
    // on arrival. Encoding it twice would show up here as "red%20cat".
    EXPECT_EQ(Site.Requests().front().Query.at("query"), "red cat");

    std::unique_ptr<TOpenClipartRequest> last = Search(QStringLiteral("red cat"), 3);
    EXPECT_EQ(last->Cliparts().size(), 20u);
    EXPECT_EQ(last->Cliparts()[0]->Id, 101);
    EXPECT_EQ(last->InfoCurrentPage(), 3);

    // An unreachable site is told, not thrown.
    TInternetServices services = InternetServices();
    services.ClipartBaseUrl
        = QStringLiteral("https://127.0.0.1:%1").arg(LocalHttpServer::UnusedPort());
    // From here on requests go to a port where nobody listens. TearDown clears this address too.
    SetInternetServices(services);
    TOpenClipartRequest offline;
    EXPECT_FALSE(offline.GetPage(QStringLiteral("cat"), 50, -1));
    EXPECT_FALSE(offline.LastError().isEmpty());
}

TEST_F(ClipartTest, AtMostTenTransfersRunAndTheRestWaitInTheQueue)
{
    Site.SetHitCount(30);
    // The delay keeps the first transfers busy while all 30 cliparts are added. Without it some
    // could finish early and the two counts after the loop would depend on timing.
    Site.SetPictureLatencyMs(150);
    std::unique_ptr<TOpenClipartRequest> page = Search(QStringLiteral("cat"), -1);
    for (const auto& c : page->Cliparts()) {
        c->ThumbNeeded = true;
        Downloader.AddClipart(*c);
    }
    EXPECT_EQ(Downloader.RunningCount(), TClipartDownloader::MaxThreads);
    EXPECT_EQ(Downloader.QueueCount(), 30 - TClipartDownloader::MaxThreads);
    ASSERT_TRUE(WaitFor([&] { return Ready.size() == 30; }));
    // The site never saw more at once (how many overlapped depends on the machine's load).
    EXPECT_LE(Site.MaxConcurrentPictures(), TClipartDownloader::MaxThreads);
    // More than one at a time proves that the transfers really overlap. A downloader working
    // strictly one by one would pass the upper limit as well.
    EXPECT_GT(Site.MaxConcurrentPictures(), 1);
    EXPECT_EQ(Downloader.Cache().size(), 30u);
    EXPECT_TRUE(Downloader.Cache().GetId(7)->ThumbReady);
    EXPECT_EQ(Downloader.Cache().GetId(7)->Thumb.size(), QSize(64, 48));
}

TEST_F(ClipartTest, ACachedPictureIsTakenWithoutARequest)
{
    std::unique_ptr<TOpenClipartRequest> page = Search(QStringLiteral("cat"), -1);
    TClipart& first = *page->Cliparts()[0];
    first.ThumbNeeded = true;
    Downloader.AddClipart(first);
    ASSERT_TRUE(WaitFor([&] { return Ready.size() == 1; }));
    // The count is taken after the first picture has landed, so any later increase can only come
    // from the second AddClipart.
    const int requests = Site.PictureRequests();

    // The same page again (new objects of the same ids): the cache answers at once.
    std::unique_ptr<TOpenClipartRequest> again = Search(QStringLiteral("cat"), -1);
    TClipart& same = *again->Cliparts()[0];
    same.ThumbNeeded = true;
    Downloader.AddClipart(same);
    // There is no WaitFor between AddClipart and this check: a cache hit fills the caller's own
    // object before the call returns, and no transfer is started.
    EXPECT_TRUE(same.ThumbReady);
    EXPECT_FALSE(same.Thumb.isNull());
    EXPECT_EQ(Downloader.RunningCount(), 0);
    EXPECT_EQ(Site.PictureRequests(), requests);
}

TEST_F(ClipartTest, FailedAndMissingPicturesCountAsReadyWithoutPicture)
{
    // The site is told ids, which count from 1, while Cliparts() counts from 0. Id 2 is therefore
    // Cliparts()[1] and id 3 is Cliparts()[2].
    Site.FailPicture(2);
    Site.OmitFullUrl(3);
    std::unique_ptr<TOpenClipartRequest> page = Search(QStringLiteral("cat"), -1);
    TClipart& failing = *page->Cliparts()[1];
    failing.ThumbNeeded = true;
    failing.ImageNeeded = true;
    Downloader.AddClipart(failing);
    ASSERT_TRUE(WaitFor([&] { return !Ready.empty(); }));
    const TClipart* cached = Downloader.Cache().GetId(2);
    ASSERT_TRUE(cached);
    // Ready means that the attempt is over, not that there is a picture. Code that shows a clipart
    // must also test isNull, and a failed picture does not leave anyone waiting for it.
    EXPECT_TRUE(cached->ThumbReady && cached->ImageReady);
    EXPECT_TRUE(cached->Thumb.isNull() && cached->Image.isNull());

    // Without a full-size address the picture is ready at once, without a request.
    TClipart& noFull = *page->Cliparts()[2];
    noFull.ImageNeeded = true;
    const int requests = Site.PictureRequests();
    Downloader.AddClipart(noFull);
    EXPECT_TRUE(noFull.ImageReady);
    EXPECT_TRUE(noFull.Image.isNull());
    EXPECT_EQ(Site.PictureRequests(), requests);
}

TEST_F(ClipartTest, ClearingTheQueueLetsRunningTransfersLandInTheCache)
{
    Site.SetHitCount(15);
    // The transfers have to be still running when ClearQueue is called, and the delay sees to
    // that.
    Site.SetPictureLatencyMs(100);
    std::unique_ptr<TOpenClipartRequest> page = Search(QStringLiteral("cat"), -1);
    for (const auto& c : page->Cliparts()) {
        c->ThumbNeeded = true;
        Downloader.AddClipart(*c);
    }
    Downloader.ClearQueue();
    EXPECT_EQ(Downloader.QueueCount(), 0);
    ASSERT_TRUE(WaitFor([&] { return Downloader.RunningCount() == 0; }));
    // Of the 15 cliparts 10 were started and 5 were waiting. Clearing drops the 5 and leaves the
    // 10 alone, so both the cache and the site's request count end at MaxThreads.
    EXPECT_EQ(Downloader.Cache().size(), std::size_t(TClipartDownloader::MaxThreads));
    EXPECT_EQ(Site.PictureRequests(), TClipartDownloader::MaxThreads);
}

TEST_F(ClipartTest, ThumbnailsAreDecodedAtListSizeAndTheCacheKeepsToItsBudget)
{
    Site.SetThumbSize(3000, 2000);
    Site.SetHitCount(6);
    std::unique_ptr<TOpenClipartRequest> page = Search(QStringLiteral("cat"), -1);
    // Room for about two full pictures of 300 x 200 beside the thumbnails.
    Downloader.SetCacheBudget(600 * 1024);
    for (const auto& c : page->Cliparts()) {
        c->ThumbNeeded = true;
        c->ImageNeeded = true;
        Downloader.AddClipart(*c);
        // Waiting after each clipart makes them land in id order. With parallel transfers the
        // newest entry, which must survive, could be any of the six.
        ASSERT_TRUE(WaitFor([&] { return Downloader.RunningCount() == 0; }));
    }
    // Each clipart asked for two pictures but is announced once, so there are six calls and not
    // twelve.
    ASSERT_EQ(Ready.size(), 6u);
    EXPECT_LE(Downloader.CacheBytes(), 600 * 1024);
    EXPECT_LT(Downloader.Cache().size(), 6u);
    // The newest stays; its thumbnail has the list's size and the picture's proportions.
    const TClipart* last = Downloader.Cache().GetId(6);
    ASSERT_TRUE(last);
    // The expected size is worked out from ThumbSide, so the test follows a change of that
    // constant. The 3:2 picture fills the full width, and its height is two thirds of that.
    EXPECT_EQ(last->Thumb.size(),
        QSize(3000, 2000)
            .scaled(
                TClipartDownloader::ThumbSide, TClipartDownloader::ThumbSide, Qt::KeepAspectRatio));
    EXPECT_EQ(last->Image.size(), QSize(300, 200));
}

// FetchPicture is called directly here, without a downloader object or the sync queue. Both calls
// use the same address, so the cap alone decides between a null image and a picture.
TEST_F(ClipartTest, PicturesLargerThanTheCapAreNotRead)
{
    TTransferOptions options;
    options.CaFile = LocalHttpServer::TestCaFile();
    options.MaxBodySize = 100; // below every picture of the site
    EXPECT_TRUE(
        TClipartDownloader::FetchPicture(Server.Url(QStringLiteral("/image/full/1.png")), options)
            .isNull());
    options.MaxBodySize = TClipartDownloader::MaxPictureBytes;
    EXPECT_FALSE(
        TClipartDownloader::FetchPicture(Server.Url(QStringLiteral("/image/full/1.png")), options)
            .isNull());
}

} // namespace
