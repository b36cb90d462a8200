// The sharing client's requests and answers against the stand-in of the sharing site, and the
// rules of its records (tags, orders).

#include "source/online/sharing/UOXWClasses.h"

#include "source/online/UUtilsInternet.h"
#include "tests/support/FakeSharingServices.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const std::string Signature = "00112233445566778899AABBCCDDEEFF";
// Ids whose texts hold both characters that are not URL-safe.
const TGuoidString DatabaseId = TGuoidString::FromRaw("Db+/cdefghijklmnopqrst");
const TGuoidString OtherDatabase = TGuoidString::FromRaw("Other+ghijklmnopqrstuv");
const TGuoidString SheetId = TGuoidString::FromRaw("Sh+/cdefghijklmnopqrst");

std::string UrlSafe(const TGuoidString& id)
{
    return Base64ToUrlSafe(id.ToString()).toStdString();
}

class SharingTest : public ::testing::Test
{
protected:
    // Long enough that a loaded test machine never turns a plain answer into a read time-out;
    // the time-out test shortens it for itself.
    static constexpr int ReadTimeoutMs = 5000;
    static constexpr int ShortReadTimeoutMs = 1000;

    SharingTest()
    {
        Server.Start();
        TOXWConfig config;
        config.BaseUrl = Server.Url(QString());
        config.Signature = QString::fromStdString(Signature);
        config.ProgramVersion = QStringLiteral("1.2.3.4");
        config.CaFile = LocalHttpServer::TestCaFile();
        config.ConnectTimeoutMs = 2000;
        config.ReadTimeoutMs = ReadTimeoutMs;
        SetOXWConfig(config);
        SetInternetErrorReporter([this](const QString& message) { Reported.append(message); });
    }
    ~SharingTest() override
    {
        SetInternetErrorReporter({});
        SetOXWConfig({});
    }

    QString WriteFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = Dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    FakeSharingSite::TSheet Shared(int id, const std::string& title, long date, int downloads,
        const std::string& creator, const TGuoidString& database = OtherDatabase)
    {
        FakeSharingSite::TSheet s;
        s.Id = id;
        s.DatabaseId = UrlSafe(database);
        s.SheetId
            = "Sheet" + std::to_string(id) + std::string(22 - 5 - std::to_string(id).size(), 'x');
        s.Title = title;
        s.UploadDate = date;
        s.Downloads = downloads;
        s.Creator = creator;
        s.Email = Lower(creator) + "@example.org";
        return s;
    }

    static std::string Lower(std::string s)
    {
        for (char& c : s)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }

    static std::vector<QString> Titles(const TOXWSemiosheetList& list)
    {
        std::vector<QString> titles;
        for (const auto& s : list)
            titles.push_back(s->Title);
        return titles;
    }

    QTemporaryDir Dir;
    LocalHttpServer Server { LocalHttpServer::TTls::TestCa };
    FakeSharingSite Fake { Server, Signature };
    QStringList Reported;
};

// ---- records --------------------------------------------------------------------------------

TEST(OXWTag, ValidTagsHaveNoBlanksCommasOrQuotes)
{
    struct Case
    {
        QString Text;
        QString Valid;
        bool IsValid;
    };
    const Case cases[] = {
        { u"Animals"_s, u"Animals"_s, true },
        { u"Farm animals"_s, u"Farmanimals"_s, false },
        { u"a,b"_s, u"ab"_s, false },
        { u"it's"_s, u"its"_s, false },
        { u"\"quoted\""_s, u"quoted"_s, false },
        { u" , ' \""_s, QString(), false },
        { QString(), QString(), false },
        { u"Ünïcode"_s, u"Ünïcode"_s, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        EXPECT_EQ(TOXWTag::MakeValid(c.Text), c.Valid);
        EXPECT_EQ(TOXWTag::IsValidTag(c.Text), c.IsValid);
    }
}

TEST(OXWSemiosheetComparer, EachOrderPutsTheRightSheetFirst)
{
    const auto sheet
        = [](double date, int downloads, const QString& creator, const QString& email) {
              TOXWSemiosheet s;
              s.UploadDate = date;
              s.Downloads = downloads;
              s.Creator = creator;
              s.Email = email;
              return s;
          };
    const TOXWSemiosheet a = sheet(45000, 3, u"anna"_s, u"Zed@x.org"_s);
    const TOXWSemiosheet b = sheet(45100, 1, u"Bert"_s, u"amy@x.org"_s);
    struct Case
    {
        TOXWSearchOrder Order;
        bool AFirst;
    };
    for (const Case c : { Case { soLatest, false }, Case { soMostDownloaded, true },
             Case { soCreator, true }, Case { soEmail, false } }) {
        SCOPED_TRACE(SearchOrderName(c.Order).toStdString());
        const auto compare = CreateSemiosheetComparer(c.Order);
        EXPECT_EQ(compare(a, b) < 0, c.AFirst);
        EXPECT_EQ(compare(b, a) < 0, !c.AFirst);
        EXPECT_EQ(compare(a, a), 0);
    }
    // Case does not count for texts.
    EXPECT_EQ(CreateSemiosheetComparer(soCreator)(sheet(0, 0, u"ANNA"_s, {}), a), 0);
}

// ---- requests -------------------------------------------------------------------------------

TEST_F(SharingTest, EveryCommandSendsItsPartsInOrder)
{
    TOrdanixComOnline client(DatabaseId);
    TOXWSemiosheet sheet(DatabaseId, 0, 45300.75, u"Für die Klasse & mehr"_s, u"de"_s,
        u"anna@example.org"_s, u"Anna"_s, QString::fromStdString(FakeSharingSite::PreviewPng(1)),
        u"Wochenplan <neu>"_s, SheetId);
    sheet.TagsAsString = u"Schule,Woche"_s;
    sheet.Privacy = ppPrivate;
    ASSERT_TRUE(client.UploadOxZip(WriteFile(u"a.oxzip"_s, "PK package"), SheetId, sheet));
    ASSERT_TRUE(client.Upload(WriteFile(u"p1.png"_s, "picture 1"), SheetId, 1));
    ASSERT_TRUE(client.ChangePrivacy(SheetId, ppPublic));
    TOXWSearchInfo info;
    info.DatabaseId = DatabaseId;
    info.LanguageCode = u"de"_s;
    TOXWSemiosheetList list;
    int total = 0;
    ASSERT_TRUE(client.Search(info, list, total));
    TOXWTags tags;
    ASSERT_TRUE(client.GetTags(u"de"_s, tags));
    ASSERT_TRUE(client.RemoveSheet(SheetId));
    ASSERT_TRUE(client.RemoveDatabaseId());

    using Names = std::vector<std::string>;
    const Names first { "databaseid", "signature", "command", "oxversion" };
    const auto with = [&](Names more) {
        Names all = first;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    const std::vector<std::pair<std::string, Names>> expected {
        { "uploadoxzip",
            with({ "creator", "description", "email", "languagecode", "previewimage", "privacy",
                "sheetid", "tagsasstring", "title", "upfile", "uploaddate" }) },
        { "upload", with({ "pagenr", "sheetid", "upfile" }) },
        { "changeprivacy", with({ "privacy", "sheetid" }) },
        { "search",
            with({ "languagecode", "limit", "searchdb", "searchorder", "searchtext",
                "searchtextand", "tags", "tagsneeded" }) },
        { "gettags", with({ "languagecode" }) },
        { "removesheet", with({ "sheetid" }) },
        { "removedatabaseid", first },
    };
    const std::vector<TFakeRequest> requests = Fake.Requests();
    ASSERT_EQ(requests.size(), expected.size());
    for (std::size_t i = 0; i < requests.size(); ++i) {
        SCOPED_TRACE(expected[i].first);
        const TFakeRequest& r = requests[i];
        EXPECT_EQ(r.Path, "/qrcode/dbcode.php");
        EXPECT_EQ(r.Part("command"), expected[i].first);
        EXPECT_EQ(r.PartNames(), expected[i].second);
        EXPECT_EQ(r.Part("databaseid"), UrlSafe(DatabaseId));
        EXPECT_EQ(r.Part("signature"), Signature);
        EXPECT_EQ(r.Part("oxversion"), "1.2.3.4");
        if (r.HasPart("sheetid")) {
            EXPECT_EQ(r.Part("sheetid"), UrlSafe(SheetId));
        }
    }
    const TFakeRequest& upload = requests[0];
    EXPECT_EQ(upload.Part("upfile"), "PK package");
    EXPECT_EQ(upload.FileNames.at("upfile"), "a.oxzip");
    EXPECT_EQ(upload.Part("title"), "Wochenplan <neu>");
    EXPECT_EQ(upload.Part("description"), "Für die Klasse & mehr");
    EXPECT_EQ(upload.Part("privacy"), "private");
    EXPECT_EQ(upload.Part("uploaddate"), "45300");
    EXPECT_EQ(upload.Part("tagsasstring"), "Schule,Woche");
    // The preview is URL-encoded, not made URL-safe.
    EXPECT_EQ(upload.Part("previewimage"),
        UrlEncodeAnsi(QByteArray::fromStdString(FakeSharingSite::PreviewPng(1))).toStdString());
    EXPECT_EQ(requests[1].Part("pagenr"), "1");
    EXPECT_EQ(requests[2].Part("privacy"), "public");
    EXPECT_EQ(requests[3].Part("searchorder"), "latest");
    EXPECT_EQ(requests[3].Part("limit"), "50");
    EXPECT_EQ(requests[3].Part("searchdb"), UrlSafe(DatabaseId));

    // What the site kept: the upload with its tags and page, then removed.
    const std::vector<FakeSharingSite::TSheet> sheets = Fake.Sheets();
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].Pages.at(1), "picture 1");
    EXPECT_EQ(sheets[0].Status, 1);
    EXPECT_EQ(sheets[0].Privacy, 1);
    ASSERT_EQ(tags.size(), 2u);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->Title, u"Wochenplan <neu>"_s);
    EXPECT_EQ(list[0]->SemiosheetId, SheetId);
    EXPECT_EQ(list[0]->DatabaseId, DatabaseId);
}

TEST_F(SharingTest, SearchFieldsFollowTheCriteria)
{
    struct Case
    {
        const char* Name;
        bool AllTags;
        bool AllWords;
        std::vector<int> Tags;
        TOXWSearchOrder Order;
        std::string TagsNeeded;
        std::string TextAnd;
        std::string TagsText;
        std::string OrderText;
    };
    const Case cases[] = {
        { "no tags, any", false, false, {}, soLatest, "", "", "", "latest" },
        { "no tags but all required", true, false, {}, soMostDownloaded, "0", "", "",
            "most downloaded" },
        { "two tags, all", true, true, { 3, 5 }, soCreator, "2", "1", "3,5", "creator" },
        { "two tags, any", false, true, { 3, 5 }, soEmail, "", "1", "3,5", "email" },
    };
    TOrdanixComOnline client(DatabaseId);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Fake.ClearRequests();
        TOXWSearchInfo info;
        info.SearchText = u"farm animals"_s;
        info.AllTagsRequired = c.AllTags;
        info.AllWordsRequired = c.AllWords;
        info.SearchOrder = c.Order;
        for (int t : c.Tags)
            info.Tags->Add(t);
        // Asked for, but only a developer build sends them.
        info.IgnorePrivacy = true;
        info.IgnoreStatus = true;
        TOXWSemiosheetList list;
        int total = -1;
        ASSERT_TRUE(client.Search(info, list, total));
        const TFakeRequest r = Fake.Requests().at(0);
        EXPECT_EQ(r.Part("tagsneeded"), c.TagsNeeded);
        EXPECT_EQ(r.Part("searchtextand"), c.TextAnd);
        EXPECT_EQ(r.Part("tags"), c.TagsText);
        EXPECT_EQ(r.Part("searchorder"), c.OrderText);
        EXPECT_EQ(r.Part("searchtext"), "farm animals");
        EXPECT_EQ(r.Part("searchdb"), std::string(22, 'A'));
        EXPECT_EQ(r.HasPart("ignoreprivacy"), OXWDeveloperBuild());
        EXPECT_EQ(r.HasPart("ignorestatus"), OXWDeveloperBuild());
    }
}

// ---- answers --------------------------------------------------------------------------------

TEST_F(SharingTest, ResultsAreSortedByEachOrderWhateverTheSiteSends)
{
    Fake.AddSheet(Shared(1, "Middle", 45200, 7, "carla"));
    Fake.AddSheet(Shared(2, "Oldest", 45100, 30, "Bert"));
    Fake.AddSheet(Shared(3, "Newest", 45300, 2, "anna"));
    struct Case
    {
        TOXWSearchOrder Order;
        std::vector<QString> Titles;
    };
    const Case cases[] = {
        { soLatest, { u"Newest"_s, u"Middle"_s, u"Oldest"_s } },
        { soMostDownloaded, { u"Oldest"_s, u"Middle"_s, u"Newest"_s } },
        { soCreator, { u"Newest"_s, u"Oldest"_s, u"Middle"_s } },
        { soEmail, { u"Newest"_s, u"Oldest"_s, u"Middle"_s } },
    };
    TOrdanixComOnline client(DatabaseId);
    for (const Case& c : cases) {
        SCOPED_TRACE(SearchOrderName(c.Order).toStdString());
        TOXWSearchInfo info;
        info.SearchOrder = c.Order;
        TOXWSemiosheetList list;
        int total = 0;
        ASSERT_TRUE(client.Search(info, list, total));
        EXPECT_EQ(Titles(list), c.Titles);
        EXPECT_EQ(total, 3);
    }
}

TEST_F(SharingTest, ALimitKeepsTheServersTotal)
{
    for (int i = 1; i <= 5; ++i)
        Fake.AddSheet(Shared(i, "Sheet " + std::to_string(i), 45000 + i, i, "x"));
    TOrdanixComOnline client(DatabaseId);
    TOXWSearchInfo info;
    info.Limit = 2;
    TOXWSemiosheetList list;
    int total = 0;
    ASSERT_TRUE(client.Search(info, list, total));
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(total, 5);
}

TEST_F(SharingTest, PrivacyAndStatusRules)
{
    auto privateOther = Shared(1, "Private elsewhere", 45001, 0, "x");
    privateOther.Privacy = 0;
    auto privateMine = Shared(2, "Private mine", 45002, 0, "x", DatabaseId);
    privateMine.Privacy = 0;
    auto removed = Shared(3, "Removed", 45003, 0, "x");
    removed.Status = 1;
    auto oddPrivacy = Shared(4, "Privacy two", 45004, 0, "x");
    oddPrivacy.Privacy = 2;
    for (const auto& s : { privateOther, privateMine, removed, oddPrivacy })
        Fake.AddSheet(s);

    TOrdanixComOnline client(DatabaseId);
    TOXWSemiosheetList list;
    int total = 0;
    ASSERT_TRUE(client.Search(TOXWSearchInfo(), list, total));
    ASSERT_EQ(Titles(list), (std::vector<QString> { u"Privacy two"_s, u"Private mine"_s }));
    // A privacy value other than 0 is public.
    EXPECT_EQ(list[0]->Privacy, ppPublic);
    EXPECT_EQ(list[1]->Privacy, ppPrivate);
    EXPECT_EQ(list[1]->DatabaseId, DatabaseId);

    // The status as the answer gives it.
    const QString answer = uR"({"result":"OK","totalcount":"2",
        "a":{"id_":"7","title_":"Gone","status_":"1","privacy_":"0"},
        "b":{"id_":"8","title_":"Here","status_":"0","privacy_":"1"},
        "c":{"id_":"0","title_":"No record"},
        "d":"not an object"})"_s;
    TOrdanixComOnline::ReadSearchAnswer(answer, soLatest, list, total);
    ASSERT_EQ(list.size(), 2u);
    for (const auto& s : list)
        EXPECT_EQ(s->Status, s->Title == u"Gone"_s ? psDeleted : psActive);
}

TEST_F(SharingTest, TextsOfTheServerAreDecodedOnceAndStayLiteral)
{
    auto s = Shared(1, "<b>Bold</b> & \"quoted\"", 45000, 0, "O'Brien");
    s.Description = "Line\\nbreak &lt;kept&gt;";
    Fake.AddSheet(s);
    Fake.AddTag({ 0, "en", "<i>tag</i>", 4 });
    Fake.AddTag({ 0, "de", "Tier", 2 });
    TOrdanixComOnline client(DatabaseId);
    TOXWSemiosheetList list;
    int total = 0;
    ASSERT_TRUE(client.Search(TOXWSearchInfo(), list, total));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->Title, u"<b>Bold</b> & \"quoted\""_s);
    EXPECT_EQ(list[0]->Creator, u"O'Brien"_s);
    EXPECT_EQ(list[0]->Description, u"Line\nbreak &lt;kept&gt;"_s);

    TOXWTags tags;
    ASSERT_TRUE(client.GetTags(u"en"_s, tags));
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(tags[0].Text, u"<i>tag</i>"_s);
    EXPECT_EQ(tags[0].Count, 4);
    EXPECT_EQ(tags[0].LanguageCode, u"en"_s);
    EXPECT_EQ(tags.GetId(tags[0].Id), &tags[0]);
    EXPECT_EQ(tags.GetId(999), nullptr);
}

// ---- failures -------------------------------------------------------------------------------

TEST_F(SharingTest, RefusalsAndBrokenAnswersAreRaisedWithTheirText)
{
    TOrdanixComOnline client(DatabaseId);
    TOXWSemiosheetList list;
    int total = 0;
    TOXWTags tags;

    // Not JSON: a short message, whatever page came (the log has its start).
    Fake.FailNext(FakeSharingSite::TFailure::NotJson);
    try {
        (void)client.Search(TOXWSearchInfo(), list, total);
        FAIL() << "no exception";
    } catch (const EOXWError& e) {
        EXPECT_EQ(e.Message(), u"The service answered with something that is not its answer."_s);
    }
    // A result other than "OK".
    EXPECT_THROW(
        TOrdanixComOnline::ReadTagsAnswer(uR"({"result":"Database busy"})"_s, tags), EOXWError);
    // A plain refusal.
    try {
        (void)client.RemoveSheet(SheetId);
        FAIL() << "no exception";
    } catch (const EOXWError& e) {
        EXPECT_EQ(e.Message(), u"Semiosheet not found"_s);
    }
    EXPECT_TRUE(Reported.isEmpty());

    // A wrong signature.
    TOXWConfig config = OXWConfig();
    config.Signature = u"FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"_s;
    SetOXWConfig(config);
    TOrdanixComOnline wrong(DatabaseId);
    EXPECT_THROW((void)wrong.RemoveDatabaseId(), EOXWError);
}

TEST_F(SharingTest, LongAnswersAreCutShortAndNeverBecomeTheMessage)
{
    TOrdanixComOnline client(DatabaseId);
    TOXWSemiosheetList list;
    int total = 0;
    // A page of a proxy larger than an answer may be: a connection problem, told briefly, and
    // only there.
    Fake.FailNext(FakeSharingSite::TFailure::NotJson, 1,
        std::string(std::size_t(TOrdanixComOnline::MaxOXWAnswerBytes) + 10, 'x'));
    EXPECT_THROW((void)client.Search(TOXWSearchInfo(), list, total), EAbort);
    ASSERT_EQ(Reported.size(), 1);
    EXPECT_LT(Reported[0].size(), 1000);

    // More records than are read: the first ones, in the order of their numbers.
    std::string answer = R"({"result":"OK")";
    const int records = TOrdanixComOnline::MaxOXWRecords + 500;
    for (int i = records - 1; i >= 0; --i)
        answer += ",\"" + std::to_string(i) + R"(":{"id_":)" + std::to_string(i + 1)
            + R"(,"languagecode_":"en","text_":"t)" + std::to_string(i) + R"(","tag_count":1})";
    answer += "}";
    TOXWTags tags;
    TOrdanixComOnline::ReadTagsAnswer(QString::fromStdString(answer), tags);
    ASSERT_EQ(int(tags.size()), TOrdanixComOnline::MaxOXWRecords);
    for (int i : { 0, 1, 2, 9, 10, 100, TOrdanixComOnline::MaxOXWRecords - 1 })
        EXPECT_EQ(tags[std::size_t(i)].Id, i + 1) << i;
}

// A connection problem is told once, by the internet error reporter; the command then ends
// without a message of its own (EAbort, which callers pass over).
TEST_F(SharingTest, ConnectionProblemsAreToldOnceAndGiveNoResult)
{
    TOrdanixComOnline client(DatabaseId);
    Fake.FailNext(FakeSharingSite::TFailure::HttpError);
    EXPECT_THROW((void)client.RemoveDatabaseId(), EAbort);
    ASSERT_EQ(Reported.size(), 1);
    EXPECT_TRUE(Reported[0].contains(u"A firewall or proxy could be blocking"_s));
    EXPECT_EQ(Fake.RequestCount(), 1);

    // Nothing listens there.
    Reported.clear();
    TOXWConfig config = OXWConfig();
    config.BaseUrl = u"https://127.0.0.1:%1"_s.arg(LocalHttpServer::UnusedPort());
    SetOXWConfig(config);
    TOrdanixComOnline offline(DatabaseId);
    TOXWTags tags;
    EXPECT_THROW((void)offline.GetTags(u"en"_s, tags), EAbort);
    EXPECT_EQ(Reported.size(), 1);
}

TEST_F(SharingTest, ReadTimeOutsAreTriedAgainUpToTheFourthTime)
{
    TOXWConfig config = OXWConfig();
    config.ReadTimeoutMs = ShortReadTimeoutMs;
    SetOXWConfig(config);
    TOrdanixComOnline client(DatabaseId);
    Fake.SetSlowMs(ShortReadTimeoutMs * 2);
    Fake.FailNext(FakeSharingSite::TFailure::Slow, 3);
    EXPECT_TRUE(client.RemoveDatabaseId());
    EXPECT_EQ(Fake.RequestCount(), 4);

    Fake.ClearRequests();
    Fake.FailNext(FakeSharingSite::TFailure::Slow, 4);
    try {
        (void)client.RemoveDatabaseId();
        FAIL() << "no exception";
    } catch (const EOXWError& e) {
        EXPECT_TRUE(e.Message().contains(u"not possible to get the information"_s));
    }
    EXPECT_EQ(Fake.RequestCount(), 4);
    EXPECT_TRUE(Reported.isEmpty());
}

// The tries of one request are one wait for the user: the transfer runner (the program's wait
// window with Cancel) runs once for them all.
TEST_F(SharingTest, TheTriesOfARequestRunAsOneTransfer)
{
    TOXWConfig config = OXWConfig();
    config.ReadTimeoutMs = ShortReadTimeoutMs;
    SetOXWConfig(config);
    int runs = 0;
    SetOXWTransferRunner([&runs](const TOXWTransfer& transfer) {
        ++runs;
        const std::atomic<bool> never { false };
        transfer(never);
    });
    const auto noRunner = qScopeGuard([] { SetOXWTransferRunner({}); });
    TOrdanixComOnline client(DatabaseId);
    Fake.SetSlowMs(ShortReadTimeoutMs * 2);
    Fake.FailNext(FakeSharingSite::TFailure::Slow, 3);
    EXPECT_TRUE(client.RemoveDatabaseId());
    EXPECT_EQ(Fake.RequestCount(), 4);
    EXPECT_EQ(runs, 1);
}

TEST_F(SharingTest, TheSignatureNeverTravelsInTheClear)
{
    LocalHttpServer plain;
    FakeSharingSite plainSite(plain, Signature);
    plain.Start();
    TOXWConfig config = OXWConfig();
    config.BaseUrl = plain.Url(QString());
    SetOXWConfig(config);
    TOrdanixComOnline client(DatabaseId);
    EXPECT_THROW((void)client.RemoveDatabaseId(), EAbort);
    EXPECT_EQ(plainSite.RequestCount(), 0);
    EXPECT_EQ(Reported.size(), 1);
}

// ---- links ----------------------------------------------------------------------------------

TEST_F(SharingTest, LinksNameDatabaseSheetAndPage)
{
    const QString base = Server.Url(QString());
    const QString stem = base + u"/qrcode/qr?db=Db-_cdefghijklmnopqrst&ox=Sh-_cdefghijklmnopqrst"_s;
    struct Case
    {
        int Page;
        QString Url;
    };
    for (const Case& c :
        { Case { 0, stem }, Case { -1, stem + u"&p=-1"_s }, Case { 3, stem + u"&p=3"_s } }) {
        SCOPED_TRACE(c.Page);
        EXPECT_EQ(TOrdanixComOnline::CreateURL(DatabaseId, SheetId, c.Page), c.Url);
        EXPECT_EQ(TOrdanixComOnline(DatabaseId).CreateURL(SheetId, c.Page), c.Url);
    }
}

TEST_F(SharingTest, TheLinksServeWhatWasUploaded)
{
    TOrdanixComOnline client(DatabaseId);
    TOXWSemiosheet sheet;
    sheet.Title = u"Shared"_s;
    ASSERT_TRUE(client.UploadOxZip(WriteFile(u"s.oxzip"_s, "PK the package"), SheetId, sheet));
    ASSERT_TRUE(client.Upload(WriteFile(u"p.png"_s, "page two"), SheetId, 2));
    TTransferOptions options;
    options.CaFile = LocalHttpServer::TestCaFile();
    const QString package = Dir.filePath(u"down.oxzip"_s);
    DownloadToFile(client.CreateURL(SheetId, -1), package, options);
    QFile file(package);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "PK the package");
    EXPECT_EQ(DownloadToString(client.CreateURL(SheetId, 2), TStreamEncoding::Utf8, options),
        u"page two"_s);
    EXPECT_TRUE(DownloadToString(client.CreateURL(SheetId, 0), TStreamEncoding::Utf8, options)
                    .contains(u"Shared"_s));
    EXPECT_EQ(Fake.Sheets().at(0).Downloads, 1);
}

TEST_F(SharingTest, AFileThatCannotBeReadSendsNothing)
{
    TOrdanixComOnline client(DatabaseId);
    EXPECT_THROW((void)client.Upload(Dir.filePath(u"missing.png"_s), SheetId, 1), Exception);
    EXPECT_EQ(Fake.RequestCount(), 0);
}

} // namespace
