// The clip-art browser against the clip-art stand-in: search and pages, thumbnails of the
// shown items, the preview, OK with a picture that fails, and closing during transfers.

#include "source/online/ui/UfrmOpenClipartBrowser.h"

#include "source/foundation/threads/USyncQueue.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/online/UClipartDownloader.h"
#include "source/online/UOpenClipart.h"
#include "tests/support/FakeOnlineServices.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTabBar>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class ClipartBrowserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Server.Start();
        TInternetServices services;
        services.ClipartBaseUrl = Server.Url(QString());
        SetInternetServices(services);
        Downloader.Options().CaFile = LocalHttpServer::TestCaFile();
        // The translator notes each call as text, source and target, such as "kat nl>en", and
        // answers "cat" whatever it is asked. A test can so check both the request and the use of
        // the answer.
        Browser = std::make_unique<TfrmOpenClipartBrowser>(nullptr, &Downloader,
            [this](const QString& text, const QString& from, const QString& to, QString& out) {
                Translations.append(text + u' ' + from + u'>' + to);
                out = u"cat"_s;
                return true;
            });
        // The searches trust what the downloads trust: the request is given no CA file here.
        Browser->resize(900, 600);
        Browser->show();
    }
    void TearDown() override
    {
        // The window goes first, while the downloader and the server still exist.
        Browser.reset();
        SetInternetServices({});
    }

    // The condition runs the pending Qt events before it looks at the result, so both the sync
    // queue and the Qt event loop move on while a test waits. The tests assert the return value,
    // which makes a timeout a failure.
    bool WaitFor(const std::function<bool()>& done, int ms = 10000)
    {
        return TSyncQueue::Instance().ProcessUntil(
            [&] {
                QCoreApplication::processEvents();
                return done();
            },
            ms);
    }

    // Tests read the label and the list straight after this call without WaitFor, so they rely on
    // the search being complete when click() returns.
    void Search(const QString& text)
    {
        Browser->SearchEdit()->setText(text);
        Browser->findChild<QPushButton*>(u"btnSearch"_s)->click();
    }

    // Selecting through the selection model does not move the current index, so the preview is
    // asked for directly as well.
    void Select(int row)
    {
        const QModelIndex index = Browser->List()->model()->index(row, 0);
        Browser->List()->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
        Browser->Preview(row);
    }

    LocalHttpServer Server { LocalHttpServer::TTls::TestCa };
    FakeClipart Site { Server };
    TClipartDownloader Downloader;
    std::unique_ptr<TfrmOpenClipartBrowser> Browser;
    QStringList Translations;

    // The query of the last search the site received.
    std::map<std::string, std::string> LastSearch() const
    {
        const std::vector<TFakeRequest> requests = Site.Requests();
        // Going from the newest request backwards skips picture requests that came after the
        // search. With no search at all the map is empty, and reading a key from it gives an empty
        // string, so a comparison fails cleanly.
        for (auto it = requests.rbegin(); it != requests.rend(); ++it)
            if (it->Path == "/search/json/")
                return it->Query;
        return {};
    }
};

TEST_F(ClipartBrowserTest, SearchShowsThePageAndTabsLeadToTheOthers)
{
    // With 50 items to a page, 120 hits make three pages of 50, 50 and 20.
    Site.SetHitCount(120);
    Search(u"red cat"_s);
    EXPECT_EQ(Browser->ResultLabel()->text(), u"120 Results, showing 50"_s);
    EXPECT_EQ(Browser->List()->model()->rowCount(), 50);
    EXPECT_EQ(Browser->Pages()->count(), 3);
    EXPECT_TRUE(Browser->Pages()->isVisible());
    EXPECT_EQ(Browser->Pages()->currentIndex(), 0);

    // Tabs count from 0 and the site's pages from 1, so tab 2 must ask for page "3", which holds
    // the last 120 - 100 = 20 items.
    Browser->Pages()->setCurrentIndex(2);
    EXPECT_EQ(Browser->List()->model()->rowCount(), 20);
    EXPECT_EQ(LastSearch()["page"], "3");
    EXPECT_EQ(Browser->Pages()->currentIndex(), 2);

    Site.SetHitCount(1);
    Search(u"rare"_s);
    EXPECT_EQ(Browser->ResultLabel()->text(), u"1 result, showing 1"_s);
    EXPECT_FALSE(Browser->Pages()->isVisible());

    // A site that does not answer is told in the result line.
    TInternetServices services = InternetServices();
    // Only the base address changes and the browser stays the same, so the next search has to pick
    // up the new services by itself.
    services.ClipartBaseUrl = u"https://127.0.0.1:%1"_s.arg(LocalHttpServer::UnusedPort());
    SetInternetServices(services);
    Search(u"cat"_s);
    EXPECT_EQ(Browser->List()->model()->rowCount(), 0);
    EXPECT_FALSE(Browser->ResultLabel()->text().contains(u"Results"_s));
}

TEST_F(ClipartBrowserTest, ATranslatedSearchLooksForTheEnglishWords)
{
    const int dutch = Browser->LanguageBox()->findData(u"nl"_s);
    // findData gives -1 when the language is not in the box, which depends on the catalogues
    // present.
    if (dutch < 0)
        GTEST_SKIP() << "no Dutch catalogue here";
    Browser->LanguageBox()->setCurrentIndex(dutch);
    Browser->TranslateEdit()->setText(u"kat"_s);
    // One click does both steps: the translated word replaces the search text and the search is
    // sent with it.
    Browser->findChild<QPushButton*>(u"btnTranslate"_s)->click();
    EXPECT_EQ(Translations, QStringList { u"kat nl>en"_s });
    EXPECT_EQ(Browser->SearchEdit()->text(), u"cat"_s);
    EXPECT_EQ(LastSearch()["query"], "cat");
}

TEST_F(ClipartBrowserTest, OnlyShownItemsFetchThumbnailsAndTextsStayPlain)
{
    Site.SetHitCount(50);
    Search(u"cat"_s);
    // An idle downloader alone would also be true before the first thumbnail is asked for. The
    // request count makes sure that something was really fetched.
    ASSERT_TRUE(WaitFor([&] {
        return Downloader.RunningCount() == 0 && Downloader.QueueCount() == 0
            && Site.PictureRequests() > 0;
    }));
    // The view asked for the items it shows, not for all fifty.
    EXPECT_LT(Site.PictureRequests(), 50);

    Select(0);
    EXPECT_EQ(Browser->TitleLabel()->text(), u"cat 1"_s);
    // With the plain text format the label shows tags and entities letter by letter instead of
    // rendering them.
    EXPECT_EQ(Browser->DescriptionLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(
        Browser->DescriptionLabel()->text(), u"<b>Bold</b> &amp; <script>alert(1)</script>"_s);
    ASSERT_TRUE(WaitFor([&] {
        const QImage* png = Browser->ClipartPNG();
        return png && png->size() == QSize(300, 200);
    }));
    EXPECT_EQ(Browser->ClipartFileName(), u"1 cat 1.png"_s);
}

TEST_F(ClipartBrowserTest, OKWaitsForThePictureAndTakesAFailedOneAsNone)
{
    Site.SetHitCount(3);
    Site.FailPicture(2);
    // The delay keeps the picture in transfer while OK is clicked, otherwise the waiting state
    // could be over before it is checked.
    Site.SetPictureLatencyMs(200);
    Search(u"cat"_s);
    Select(1);
    bool closed = false;
    QObject::connect(Browser.get(), &QDialog::accepted, [&] { closed = true; });
    Browser->OKButton()->click();
    // Waiting keeps the window going; OK cannot be pressed twice.
    EXPECT_TRUE(Browser->WaitingForPicture());
    EXPECT_FALSE(Browser->OKButton()->isEnabled());
    ASSERT_TRUE(WaitFor([&] { return closed; }));
    // The dialog is accepted without a picture, yet the file name is still there, since it is
    // built from the number and the title of the item.
    EXPECT_EQ(Browser->ClipartPNG(), nullptr);
    EXPECT_EQ(Browser->ClipartFileName(), u"2 cat 2.png"_s);
}

TEST_F(ClipartBrowserTest, OKGivesUpAfterTheWaitTime)
{
    Site.SetHitCount(2);
    // The answer takes 3000 ms and the browser waits only 100 ms, so the wait ends long before the
    // picture could come.
    Site.SetPictureLatencyMs(3000);
    Search(u"cat"_s);
    Select(0);
    Browser->SetPictureWaitMs(100);
    Browser->OKButton()->click();
    ASSERT_TRUE(WaitFor([&] { return !Browser->WaitingForPicture(); }, 5000));
    EXPECT_TRUE(Browser->isVisible());
    EXPECT_TRUE(Browser->OKButton()->isEnabled());
    EXPECT_EQ(
        Browser->ResultLabel()->text(), u"The picture did not arrive. Please try again later."_s);
}

TEST_F(ClipartBrowserTest, ClosingDuringTransfersDropsTheQueue)
{
    Site.SetHitCount(50);
    Site.SetPictureLatencyMs(300);
    Search(u"cat"_s);
    for (int row = 0; row < 20; ++row)
        Browser->Preview(row);
    // Twenty previews in a row, each slowed by 300 ms, are more than the downloader runs at once,
    // so some must be queued.
    EXPECT_GT(Downloader.QueueCount(), 0);
    Browser->close();
    EXPECT_EQ(Downloader.QueueCount(), 0);
    // What was running finishes into the cache; destroying the window empties it.
    ASSERT_TRUE(WaitFor([&] { return Downloader.RunningCount() == 0; }));
    EXPECT_FALSE(Downloader.Cache().empty());
    Browser.reset();
    EXPECT_TRUE(Downloader.Cache().empty());
    // The downloader outlives the window here. A callback left in it would call into a destroyed
    // browser.
    EXPECT_FALSE(Downloader.OnReady);
}

TEST(ClipartBrowserFileName, IsABareNameEndingInPng)
{
    TClipartDownloader downloader;
    TfrmOpenClipartBrowser browser(nullptr, &downloader);
    EXPECT_TRUE(browser.ClipartFileName().isEmpty());
    browser.Request().ParseResult(QString::fromUtf8(R"({"msg":"success",
        "info":{"results":1,"pages":1,"current_page":1},
        "payload":[{"id":7,"title":"../../etc/pass\nwd <x> \u0007","svg":{}}]})"));
    browser.Preview(0);
    const QString name = browser.ClipartFileName();
    EXPECT_TRUE(name.endsWith(u".png"_s));
    EXPECT_TRUE(name.startsWith(u"7 "_s));
    for (const QChar c : name)
        EXPECT_TRUE(c.unicode() >= 32 && c != u'/' && c != u'\\' && c != u'<' && c != u'>')
            << name.toStdString();
    EXPECT_FALSE(name.contains(u".."_s));
}

} // namespace
