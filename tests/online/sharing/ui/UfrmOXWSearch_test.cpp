// The online search window against the stand-in of the sharing site: results, details and
// previews, downloads into the import, and the pop-up menu's rules.

#include "source/online/sharing/ui/UfrmOXWSearch.h"

#include "source/online/UUtilsInternet.h"
#include "source/online/sharing/ui/IceTagCloud.h"
#include "source/online/sharing/ui/UfrmOXWUpload.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/package/USemioExportImport.h"
#include "tests/support/FakeSharingServices.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The constructor puts this value into the window's config and Fake is built with the same one.
// Change it here so that both sides keep agreeing.
const std::string Signature = "00112233445566778899AABBCCDDEEFF";
const TGuoidString Mine = TGuoidString::FromRaw("Minecdefghijklmnopqrst");
const TGuoidString Other = TGuoidString::FromRaw("Othercdefghijklmnopqrs");

// Runs a real search window against a local server that plays the sharing site. The constructor
// points the configuration at that server and fills Hooks with recorders, so an import, an opened
// page, a question or a message ends up in a member instead of on the screen. A test first adds
// sheets to Fake, then creates the window, calls Search, selects rows and compares the recorders
// with what the site holds. Rows come from the last search, so sheets added later need another
// Search.
class SearchWindowTest : public ::testing::Test
{
protected:
    SearchWindowTest()
    {
        Server.Start();
        TOXWConfig config;
        config.BaseUrl = Server.Url(QString());
        config.Signature = QString::fromStdString(Signature);
        // The server runs with TTls::TestCa, so the client has to be given the matching authority
        // file, or the https connection would fail its certificate check.
        config.CaFile = LocalHttpServer::TestCaFile();
        SetOXWConfig(config);
        // The file is read completely during the call, so the checks do not depend on it still
        // existing after the import. If it cannot be opened, the expectation fails and an empty
        // entry is still recorded.
        Hooks.ImportPackage = [this](const QString& file, const QString& title) {
            QFile f(file);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            Imported.push_back(f.readAll());
            ImportedTitles.append(title);
        };
        Hooks.OpenUrl = [this](const QString& url) { Opened.append(url); };
        // Answers yes to each question, so a deletion goes ahead. An empty Questions list
        // therefore shows that the window stopped before asking.
        Hooks.Confirm = [this](const QString& q) {
            Questions.append(q);
            return true;
        };
        Hooks.ShowMessage = [this](const QString& m) { Messages.append(m); };
    }
    // The configuration is shared beyond this object. Resetting it keeps a later test from using
    // the address of a server that is gone, and also undoes a change made inside a test.
    ~SearchWindowTest() override { SetOXWConfig({}); }

    // Fills a record without adding it to the site, so a test can still spoil single fields before
    // AddSheet. The date decides the place in the results, as the latest comes first.
    FakeSharingSite::TSheet Shared(
        int id, const std::string& title, const TGuoidString& database, long date)
    {
        FakeSharingSite::TSheet s;
        s.Id = id;
        s.DatabaseId = database.ToString().toStdString();
        // Pads the id to 22 characters whatever the number: 1 gives "Sheet1" and 16 times q, 50
        // gives "Sheet50" and 15. Tests spell out such ids in full, so a change of the padding has
        // to be made there too.
        s.SheetId = "Sheet" + std::to_string(id) + std::string(17 - std::to_string(id).size(), 'q');
        s.Title = title;
        s.UploadDate = date;
        s.PreviewImage = FakeSharingSite::PreviewPng(id);
        s.Package = PackageOf(title);
        return s;
    }

    // A sheet package holding one sheet of that title.
    static std::string PackageOf(const std::string& title)
    {
        // The program's own export builds the package, so the download is accepted as a real one,
        // and its bytes can be compared with what reached the import.
        TSemioSheet sheet;
        sheet.SetTitle(QString::fromStdString(title));
        TSemioExportImport package;
        package.Add(sheet);
        return package.SaveToBytes(false).toStdString();
    }

    // A window for an ordinary user: the second argument is developer mode, which the developer's
    // test switches on by building its window itself.
    std::unique_ptr<TfrmOXWSearch> Window()
    {
        return std::make_unique<TfrmOXWSearch>(Mine, false, Hooks);
    }

    // Replaces the selection. Each select call adds to what is there, so without the clearing
    // first, rows of an earlier step would stay selected. The Rows flag widens the index in column
    // 0 to its whole row.
    void SelectRows(TfrmOXWSearch& w, std::initializer_list<int> rows)
    {
        w.Results()->clearSelection();
        for (const int row : rows)
            w.Results()->selectionModel()->select(
                w.Model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // Finds the first row with exactly this title, or -1 if there is none. Tests use it because
    // the order follows the dates and not the order of adding.
    int RowOf(TfrmOXWSearch& w, const QString& title)
    {
        for (int row = 0; row < w.Model()->rowCount(); ++row)
            if (w.Model()->Sheet(row)->Title == title)
                return row;
        return -1;
    }

    // Must stay above Fake, whose initializer uses it: members are built in the order of
    // declaration and destroyed in reverse.
    LocalHttpServer Server { LocalHttpServer::TTls::TestCa };
    FakeSharingSite Fake { Server, Signature };
    TOXWSearchHooks Hooks;
    // Grows in step with ImportedTitles: entries at the same index belong to the same download.
    std::vector<QByteArray> Imported;
    QStringList ImportedTitles; // the titles the site lists the imported sheets under
    QStringList Opened;
    QStringList Questions;
    QStringList Messages;
};

TEST_F(SearchWindowTest, ResultsShowServerTextsLiterallyWithTheirDetails)
{
    auto html = Shared(1, "<b>Bold</b> <img src=x>", Other, 45001);
    html.Description = "<script>alert(1)</script>";
    html.Creator = "<i>Eve</i>";
    Fake.AddSheet(html);
    // The latest of the three dates, 45003, so this sheet gets row 0, the broken preview (45002)
    // row 1 and the markup title (45001) row 2.
    Fake.AddSheet(Shared(2, "Mine", Mine, 45003));
    auto broken = Shared(3, "Broken preview", Other, 45002);
    broken.PreviewImage = "bm90IGEgcG5n";
    Fake.AddSheet(broken);

    auto w = Window();
    w->Search();
    ASSERT_EQ(w->Model()->rowCount(), 3);
    EXPECT_EQ(w->Info()->text(), u"3 of max 50 found of a total of 3 semiosheets"_s);
    // Latest first, and the first row selected.
    EXPECT_EQ(w->Model()->Sheet(0)->Title, u"Mine"_s);
    EXPECT_EQ(w->DetailTitle()->text(), u"Mine"_s);
    EXPECT_EQ(w->Model()->data(w->Model()->index(0, 5), Qt::DisplayRole).toString(), u"Mine"_s);

    const int row = RowOf(*w, u"<b>Bold</b> <img src=x>"_s);
    SelectRows(*w, { row });
    EXPECT_EQ(w->DetailTitle()->text(), u"<b>Bold</b> <img src=x>"_s);
    // The text alone would be equal in either case. A QLabel left at its automatic format would
    // recognise the tags and draw the title in bold.
    EXPECT_EQ(w->DetailTitle()->textFormat(), Qt::PlainText);
    EXPECT_EQ(w->DetailDescription()->toPlainText(), u"<script>alert(1)</script>"_s);
    EXPECT_FALSE(w->DetailPreview()->pixmap().isNull());

    // A preview that does not decode is simply not shown.
    SelectRows(*w, { RowOf(*w, u"Broken preview"_s) });
    EXPECT_TRUE(w->DetailPreview()->pixmap().isNull());
    EXPECT_TRUE(w->Model()->Preview(RowOf(*w, u"Broken preview"_s)).isNull());
}

TEST_F(SearchWindowTest, PreviewsAreDecodedOnlyForRowsTheListShows)
{
    for (int i = 1; i <= 50; ++i)
        Fake.AddSheet(Shared(i, "Sheet " + std::to_string(i), Other, 45000 + i));
    auto w = Window();
    // At 300 pixels high, far fewer than the 50 rows fit, which gives the upper bound below its
    // meaning.
    w->resize(600, 300);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    w->Search();
    QCoreApplication::processEvents();
    // Forces the painting now, so the count of decoded previews is settled before it is read.
    w->Results()->viewport()->repaint();
    EXPECT_EQ(w->Model()->rowCount(), 50);
    // Without this lower bound the test would also pass if nothing had been painted at all.
    EXPECT_GT(w->Model()->DecodedPreviews(), 0);
    EXPECT_LT(w->Model()->DecodedPreviews(), 20);
}

TEST_F(SearchWindowTest, ADownloadGoesIntoTheImportAndTheSlideshowIntoTheBrowser)
{
    Fake.AddSheet(Shared(1, "First", Other, 45001));
    Fake.AddSheet(Shared(2, "Second", Other, 45002));
    auto w = Window();
    w->Search();
    // With two rows selected neither button is enabled, as both act on a single sheet.
    SelectRows(*w, { 0, 1 });
    EXPECT_FALSE(w->DownloadButton()->isEnabled());
    EXPECT_FALSE(w->SlideshowButton()->isEnabled());
    SelectRows(*w, { RowOf(*w, u"First"_s) });
    ASSERT_TRUE(w->DownloadButton()->isEnabled());
    w->DownloadButton()->click();
    ASSERT_EQ(Imported.size(), 1u);
    EXPECT_EQ(ImportedTitles, QStringList { u"First"_s });
    // The expected bytes are taken from the site's own record, so this compares what was served
    // with what was imported.
    for (const auto& s : Fake.Sheets()) {
        if (s.Title == "First") {
            EXPECT_EQ(Imported[0].toStdString(), s.Package);
        }
    }
    EXPECT_TRUE(Messages.isEmpty());
    w->SlideshowButton()->click();
    ASSERT_EQ(Opened.size(), 1);
    EXPECT_EQ(Opened[0],
        TOrdanixComOnline::CreateURL(Other, TGuoidString::FromRaw("Sheet1qqqqqqqqqqqqqqqq"), 0));

    // A sheet the site no longer has: told, nothing imported.
    Fake.AddSheet(Shared(3, "Third", Other, 45003));
    // The new sheet gets a row only through another search.
    w->Search();
    SelectRows(*w, { RowOf(*w, u"Third"_s) });
    // Changes the id in the window's copy only. The site has listed the sheet, but the download
    // now asks for an id it does not hold.
    w->Model()->Sheet(RowOf(*w, u"Third"_s))->SemiosheetId
        = TGuoidString::FromRaw("Gonexxxxxxxxxxxxxxxxxx");
    w->DownloadSelected();
    // Still the one import from the first half of the test.
    EXPECT_EQ(Imported.size(), 1u);
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].startsWith(u"The semiosheet \"Third\" could not be downloaded: "_s))
        << Messages[0].toStdString();
}

// What the site answers in place of a package (an error page, nothing at all, a zip of
// something else) is said so and never handed to the import.
// Without a network each search, and the tags of a language, give one message: the internet
// error reporter's, not a second one of the window.
TEST_F(SearchWindowTest, WithoutANetworkEachAttemptGivesOneMessage)
{
    QStringList reported;
    SetInternetErrorReporter([&](const QString& message) { reported.append(message); });
    // Declared after the list that the reporter writes to, so it runs first on leaving the test,
    // also after a failed assertion. The reporter would otherwise keep a reference to a destroyed
    // list.
    const auto noReporter = qScopeGuard([] { SetInternetErrorReporter({}); });
    TOXWConfig config = OXWConfig();
    // Nobody listens on this port, so connections fail on the machine itself, with no outside
    // network involved.
    config.BaseUrl = u"https://127.0.0.1:%1"_s.arg(LocalHttpServer::UnusedPort());
    SetOXWConfig(config);
    auto w = Window();
    // Drops whatever creating the window has reported, so that each attempt is counted from zero.
    reported.clear();
    Messages.clear();
    const struct
    {
        const char* Name;
        std::function<void()> Attempt;
    } attempts[] = {
        { "search", [&] { w->Search(); } },
        { "search again", [&] { w->Search(); } },
        { "tags of a language", [&] { w->FrameUpdate(); } },
    };
    for (const auto& attempt : attempts) {
        SCOPED_TRACE(attempt.Name);
        reported.clear();
        Messages.clear();
        attempt.Attempt();
        // The sum catches a second message from either source. Together with the next check, that
        // the reporter gave one, it proves the window added none.
        EXPECT_EQ(reported.size() + Messages.size(), 1)
            << (reported + Messages).join(u"\n---\n"_s).toStdString();
        EXPECT_EQ(reported.size(), 1);
    }
}

TEST_F(SearchWindowTest, ADownloadThatHoldsNoPackageIsSaidSo)
{
    // The third answer starts with the signature of a zip file, so a look at the first bytes alone
    // would take it for a package.
    const std::vector<std::pair<std::string, std::string>> answers {
        { "Error page", "<html>Database error</html>" },
        { "Nothing", "" },
        { "Other zip", "PK\x03\x04 a zip of something else" },
    };
    int id = 0;
    for (const auto& [title, answer] : answers) {
        ++id;
        auto sheet = Shared(id, title, Other, 45000 + id);
        sheet.Package = answer;
        Fake.AddSheet(sheet);
    }
    auto w = Window();
    w->Search();
    for (const auto& [title, answer] : answers) {
        SCOPED_TRACE(title);
        // Cleared for each answer so that exactly one message is expected. Imported is left alone,
        // since it has to stay empty through all three.
        Messages.clear();
        SelectRows(*w, { RowOf(*w, QString::fromStdString(title)) });
        ASSERT_TRUE(w->DownloadButton()->isEnabled());
        w->DownloadButton()->click();
        EXPECT_TRUE(Imported.empty());
        ASSERT_EQ(Messages.size(), 1);
        EXPECT_TRUE(Messages[0].contains(
            u"\""_s + QString::fromStdString(title) + u"\" holds no semiosheet"_s))
            << Messages[0].toStdString();
    }
}

// The results' title column is wide enough to read the titles found, and a very long title
// leaves room for the other columns.
TEST_F(SearchWindowTest, TheTitleColumnShowsTheTitlesInFull)
{
    const QString title = u"Morning routine at the farm school"_s;
    Fake.AddSheet(Shared(1, title.toStdString(), Other, 45001));
    Fake.AddSheet(Shared(2, "Cat", Other, 45002));
    auto w = Window();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    w->Search();
    QTableView& results = *w->Results();
    // Icon plus text in the list's own font, without margins, so it is the least width at which
    // the title can be read.
    const int needed
        = results.iconSize().width() + QFontMetrics(results.font()).horizontalAdvance(title);
    EXPECT_GE(results.columnWidth(0), needed);

    Fake.AddSheet(Shared(3, std::string(300, 'W'), Other, 45003));
    w->Search();
    // The cap is half the viewport plus the width needed above. With a viewport of 500 and 220
    // needed, the column must stay below 470, while 300 wide letters would take far more.
    EXPECT_LT(results.columnWidth(0), results.viewport()->width() / 2 + needed);
    EXPECT_GE(results.columnWidth(0), needed);
}

TEST_F(SearchWindowTest, OnlyThisDatabasesSheetsCanBeDeletedOrMadePrivate)
{
    Fake.AddSheet(Shared(1, "Mine one", Mine, 45001));
    Fake.AddSheet(Shared(2, "Mine refused", Mine, 45002));
    Fake.AddSheet(Shared(3, "Someone else's", Other, 45003));
    // This is the id that Shared builds for number 2, so the site turns down each change to "Mine
    // refused".
    Fake.RefuseSheet("Sheet2qqqqqqqqqqqqqqqq", "Not allowed today");
    auto w = Window();
    w->Search();
    // The row numbers are read once and stay usable to the end, because a deleted sheet keeps its
    // row and is merely marked.
    const int one = RowOf(*w, u"Mine one"_s);
    const int refused = RowOf(*w, u"Mine refused"_s);
    const int other = RowOf(*w, u"Someone else's"_s);

    SelectRows(*w, { one, other });
    EXPECT_FALSE(w->AllSelectedMine());
    // Called directly because no menu is opened here. It brings the actions in line with the
    // current selection.
    w->UpdateMenu();
    EXPECT_FALSE(w->DeleteAction()->isEnabled());
    EXPECT_FALSE(w->PrivacyAction()->isEnabled());
    EXPECT_FALSE(w->UploadAction()->isVisible());
    // The disabled action is not the only barrier: the method checks the selection itself and
    // returns before the question.
    w->DeleteSelected();
    EXPECT_TRUE(Questions.isEmpty());

    SelectRows(*w, { one, refused });
    ASSERT_TRUE(w->AllSelectedMine());
    // Runs before the deletion, so its refusal is Messages[0] and the one for removing is
    // Messages[1]. It asks nothing, and the deletion asks once for both rows.
    w->SetPrivacyOfSelected(ppPrivate);
    w->DeleteSelected();
    ASSERT_EQ(Questions.size(), 1);
    EXPECT_TRUE(Questions[0].contains(Server.Url(QString())));
    ASSERT_EQ(Messages.size(), 1 + 1); // the privacy refusal and the removal refusal
    EXPECT_TRUE(Messages[1].startsWith(u"remove error on sheet: Mine refused\r"_s));
    EXPECT_TRUE(Messages[1].endsWith(u"Not allowed today"_s));
    // Each row follows the site's answer for its own sheet: the accepted one is marked, the
    // refused one stays active.
    EXPECT_EQ(w->Model()->Sheet(one)->Status, psDeleted);
    EXPECT_EQ(w->Model()->Sheet(refused)->Status, psActive);
    EXPECT_EQ(w->Model()->data(w->Model()->index(one, 0), Qt::DisplayRole).toString(),
        u"<deleted> Mine one"_s);
    for (const auto& s : Fake.Sheets())
        EXPECT_EQ(s.Status, s.Title == "Mine one" ? 1 : 0) << s.Title;
}

// In developer mode, in every build, the descriptions of this database's sheets can be sent
// again: "Upload Selected" as they are, "Upload" through the share dialog (Cancel skips a row).
TEST_F(SearchWindowTest, ADeveloperSendsTheDescriptionsOfThisDatabasesSheetsAgain)
{
    Fake.AddSheet(Shared(1, "Mine one", Mine, 45001));
    Fake.AddSheet(Shared(2, "Mine two", Mine, 45002));
    Fake.AddSheet(Shared(3, "Someone else's", Other, 45003));
    auto w = std::make_unique<TfrmOXWSearch>(Mine, true, Hooks);
    w->Search();
    const int one = RowOf(*w, u"Mine one"_s);
    const int two = RowOf(*w, u"Mine two"_s);
    const int other = RowOf(*w, u"Someone else's"_s);
    // Counts the uploads since the start of the test, so the expected numbers add up: 0 after the
    // refused attempts, 2 after both rows, 3 after the dialogs.
    const auto uploads = [this] {
        int count = 0;
        for (const std::string& command : Fake.Commands())
            count += command == "uploadoxzip" ? 1 : 0;
        return count;
    };

    SelectRows(*w, { one, other });
    w->UpdateMenu();
    EXPECT_FALSE(w->UploadAction()->isVisible());
    EXPECT_FALSE(w->UploadSelectedAction()->isVisible());
    w->UploadSelected(false);
    EXPECT_EQ(uploads(), 0);

    // Acting on another database's sheet needs a developer build besides developer mode.
    EXPECT_EQ(w->DeleteAction()->isEnabled(), OXWDeveloperBuild());

    // Without developer mode nothing is sent again.
    {
        auto user = Window();
        user->Search();
        SelectRows(*user, { RowOf(*user, u"Mine one"_s), RowOf(*user, u"Mine two"_s) });
        user->UpdateMenu();
        EXPECT_FALSE(user->UploadAction()->isVisible());
        EXPECT_FALSE(user->UploadSelectedAction()->isVisible());
        user->UploadSelected(false);
        EXPECT_EQ(uploads(), 0);
    }

    SelectRows(*w, { one, two });
    w->UpdateMenu();
    EXPECT_TRUE(w->UploadAction()->isVisible());
    EXPECT_TRUE(w->UploadSelectedAction()->isVisible());
    // Edits the window's copy only, so the site can have this text later only if the upload sent
    // it.
    w->Model()->Sheet(one)->Description = u"Sent again"_s;
    w->UploadSelected(false);
    EXPECT_EQ(uploads(), 2);
    for (const auto& s : Fake.Sheets())
        if (s.Title == "Mine one") {
            EXPECT_EQ(s.Description, "Sent again");
        }

    int dialogs = 0;
    // Stands in for the user at each dialog until the test ends. The cast to a reference throws if
    // some other dialog appears, so that cannot pass unnoticed.
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& dialog) {
        auto& share = dynamic_cast<TfrmOXWUpload&>(dialog);
        ++dialogs;
        // The dialog comes filled from its row; Cancel skips the other row.
        if (share.Title() == u"Mine one"_s) {
            share.SetTitle(u"Mine one renamed"_s);
            share.accept();
        } else {
            share.reject();
        }
    }));
    w->UploadSelected(true);
    EXPECT_EQ(dialogs, 2);
    // Two dialogs but one accepted, so the count rises from 2 to 3.
    EXPECT_EQ(uploads(), 3);
    EXPECT_EQ(w->Model()->Sheet(one)->Title, u"Mine one renamed"_s);
    bool renamed = false;
    for (const auto& s : Fake.Sheets())
        renamed = renamed || s.Title == "Mine one renamed";
    EXPECT_TRUE(renamed);
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'|').toStdString();
}

TEST_F(SearchWindowTest, TheTagsOfTheLanguageBecomeSearchTags)
{
    const int animals = Fake.AddTag({ 0, "en", "animals", 9 });
    // A tag in another language: the count of 2 below shows that it stays out of the cloud.
    Fake.AddTag({ 0, "de", "Tiere", 3 });
    const int farm = Fake.AddTag({ 0, "en", "farm", 2 });
    auto w = Window();
    // The language has to be set before FrameUpdate, which fetches the tags for it.
    w->Frame()->SetLanguage(u"en"_s);
    w->FrameUpdate();
    TIceTagCloud* cloud = w->Frame()->TagCloud();
    ASSERT_EQ(cloud->GetItemsCount(), 2);
    for (int i = 0; i < cloud->GetItemsCount(); ++i)
        cloud->GetItems(i).Selected = true;
    w->Frame()->AllTags()->setChecked(true);
    w->Frame()->OnlyMine()->setChecked(true);
    w->Frame()->SearchText()->setText(u"cow"_s);
    const TOXWSearchInfo info = w->Frame()->GetSearchInfo();
    // The cloud shows names, but the search is made with the ids that AddTag returned.
    EXPECT_EQ(info.Tags->ToString(u','), u"%1,%2"_s.arg(animals).arg(farm));
    EXPECT_TRUE(info.AllTagsRequired);
    EXPECT_EQ(info.DatabaseId, Mine);
    EXPECT_EQ(info.LanguageCode, u"en"_s);
    EXPECT_EQ(info.SearchText, u"cow"_s);
    EXPECT_EQ(info.Limit, 50);
    // Not a developer build: the developer's boxes stay hidden and off.
    EXPECT_FALSE(w->Frame()->IgnorePrivacy()->isVisibleTo(w.get()));
    // Ticks the hidden box from code to show that the search ignores its state as well.
    w->Frame()->IgnorePrivacy()->setChecked(true);
    EXPECT_FALSE(w->Frame()->GetSearchInfo().IgnorePrivacy);
    w->Frame()->DeselectTags()->click();
    EXPECT_EQ(w->Frame()->GetSearchInfo().Tags->GetCount(), 0);
    // An unknown language falls back to English.
    w->Frame()->SetLanguage(u"xx"_s);
    EXPECT_EQ(w->Frame()->Language(), u"en"_s);
}

} // namespace
