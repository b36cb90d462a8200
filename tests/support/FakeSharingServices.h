#pragma once

// Stand-ins for the sheet-sharing site and the maker's statistics host, on a LocalHttpServer
// like the other fakes of FakeOnlineServices.h (they record every request with its parts in
// the order they came).
//
// FakeSharingSite keeps shared sheets and tags in memory: "/qrcode/dbcode.php" takes the
// commands (upload, uploadoxzip, removesheet, removedatabaseid, search, gettags,
// changeprivacy), answers "OK" or JSON whose members are named per record, with numbers as
// texts and texts HTML-escaped as the real service does; "/qrcode/qr" serves a sheet's
// slideshow page (p absent), its package (p=-1) and its page pictures (p from 1). Its own
// order of records is the order of upload, so a client must sort.
//
// FakeStatisticsHost takes statistics zips posted to "/stats/stats.php" as "upfile".

#include "tests/support/FakeOnlineServices.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

class FakeSharingSite : public TFakeService
{
public:
    enum class TFailure
    {
        None,
        NotJson, // an HTML error page with status 200
        HttpError, // status 500
        Slow, // answers only after the slow time (a read time-out of the client)
    };

    struct TSheet
    {
        int Id = 0;
        std::string DatabaseId; // as sent (URL-safe)
        std::string SheetId; // as sent (URL-safe)
        std::string Title;
        std::string Email;
        std::string LanguageCode = "en";
        std::string Creator;
        std::string PreviewImage; // Base64 PNG
        std::string Description;
        std::string TagsAsString;
        int Privacy = 1; // 0 private, anything else public
        int Status = 0; // 0 active, anything else deleted
        int Downloads = 0;
        long UploadDate = 0; // day number
        std::string Package;
        std::map<int, std::string> Pages; // page number -> picture
    };

    struct TTag
    {
        int Id = 0;
        std::string LanguageCode;
        std::string Text;
        int Count = 0;
    };

    FakeSharingSite(LocalHttpServer& server, std::string signature);
    ~FakeSharingSite() override;

    // Adds a sheet (Id given by the site when 0); returns its id.
    int AddSheet(TSheet sheet);
    // Adds a tag (Id given by the site when 0); returns its id.
    int AddTag(TTag tag);
    [[nodiscard]] std::vector<TSheet> Sheets() const;
    [[nodiscard]] std::vector<TTag> Tags() const;

    // The next count answers fail this way (page: the NotJson page instead of a short one).
    void FailNext(TFailure failure, int count = 1, std::string page = {});
    // Removing or changing the privacy of this sheet (URL-safe id) is refused with the text.
    void RefuseSheet(const std::string& sheetId, std::string answer);
    void SetSlowMs(int ms) { FSlowMs = ms; }
    // The commands received, in order.
    [[nodiscard]] std::vector<std::string> Commands() const;

    // A small PNG as Base64, for previews.
    [[nodiscard]] static std::string PreviewPng(int seed);

private:
    void Handle(
        const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader);
    void Serve(const httplib::Request& req, httplib::Response& res);
    [[nodiscard]] std::string Answer(const TFakeRequest& r);
    [[nodiscard]] std::string Search(const TFakeRequest& r);
    [[nodiscard]] std::string GetTags(const TFakeRequest& r);
    TSheet* FindSheet(const std::string& databaseId, const std::string& sheetId);
    void CountTags(const std::string& language, const std::string& tagsText);

    std::string FSignature;
    mutable std::mutex FDataLock;
    std::vector<TSheet> FSheets;
    std::vector<TTag> FTags;
    std::map<std::string, std::string> FRefused;
    int FNextSheet = 1;
    int FNextTag = 1;
    TFailure FFailure = TFailure::None;
    int FFailCount = 0;
    std::string FFailPage;
    std::atomic<int> FSlowMs { 3000 };
};

class FakeStatisticsHost : public TFakeService
{
public:
    explicit FakeStatisticsHost(LocalHttpServer& server);
    ~FakeStatisticsHost() override;
    // The answer instead of "OK" (an empty text gives "OK" again).
    void SetAnswer(std::string answer);
    // The zips received: file name and bytes.
    [[nodiscard]] std::vector<std::pair<std::string, std::string>> Zips() const;

private:
    mutable std::mutex FStatsLock;
    std::string FAnswer;
    std::vector<std::pair<std::string, std::string>> FZips;
};
