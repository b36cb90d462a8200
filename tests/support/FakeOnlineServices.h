#pragma once

// Stand-ins for the online services the program talks to, served by a LocalHttpServer on
// 127.0.0.1: the cloud service, the clip-art site's search and pictures, the maker's mail relay
// and the version document. Each records what it was sent (the form's parts in the order they
// came) and has knobs for slow answers and failures. Register them on a server before Start();
// the tool ordanix_fake_services serves all four for a look at the real program.
//
//     LocalHttpServer server(LocalHttpServer::TTls::TestCa);
//     FakeNimbara cloud(server, "7C2E...");
//     server.Start();
//     ... cloud.Requests() ...

#include "tests/support/LocalHttpServer.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

// One request as a fake received it.
struct TFakeRequest
{
    std::string Method;
    std::string Path;
    std::map<std::string, std::string> Query;
    // The form's parts in the order they came (file parts hold the file's bytes).
    std::vector<std::pair<std::string, std::string>> Parts;
    std::map<std::string, std::string> FileNames; // part name -> file name of file parts

    [[nodiscard]] std::string Part(const std::string& name) const;
    [[nodiscard]] bool HasPart(const std::string& name) const;
    [[nodiscard]] std::vector<std::string> PartNames() const;
};

// What the fakes share: the record of requests, the latency and a way to wake sleeping
// handlers when the fake goes.
class TFakeService
{
public:
    virtual ~TFakeService();

    [[nodiscard]] std::vector<TFakeRequest> Requests() const;
    [[nodiscard]] int RequestCount() const;
    void ClearRequests();
    // Every answer waits this long first (0: none).
    void SetLatencyMs(int ms) { FLatencyMs = ms; }

protected:
    explicit TFakeService(LocalHttpServer& server);
    // Wakes sleeping handlers and stops the server, so that no handler runs into a fake that
    // is going: every fake's destructor calls it first.
    void Shutdown();
    void Record(TFakeRequest request);
    // Waits ms milliseconds, or less when the fake is going away.
    void Sleep(int ms);
    [[nodiscard]] int LatencyMs() const { return FLatencyMs; }
    // The server's address followed by the path (known once the server runs).
    [[nodiscard]] std::string Url(const std::string& path) const;
    // Reads a multipart or plain request into a TFakeRequest.
    [[nodiscard]] static TFakeRequest ReadRequest(
        const httplib::Request& req, const httplib::ContentReader* reader);

    LocalHttpServer& FServer;

private:
    mutable std::mutex FLock;
    std::vector<TFakeRequest> FRequests;
    std::atomic<int> FLatencyMs { 0 };
    std::mutex FSleepLock;
    std::condition_variable FWake;
    bool FStopping = false;
};

// The cloud service: one POST path taking a command, data items and connections per access
// key (a key is a cloud user), packages kept in memory and handed out by a download path.
class FakeNimbara : public TFakeService
{
public:
    enum class TFailure
    {
        None,
        NotJson, // an HTML error page with status 200
        ErrorStatus, // {"status":"error","error_message":...}
        HttpError, // status 500
        Slow, // answers only after the slow time (a read time-out of the client)
    };

    struct TItem
    {
        int Id = 0;
        int Version = 0;
        std::string Guid; // as the client sent it (URL-safe)
        std::string Name;
        std::string DataType;
        int UsersId = 0;
        std::string Deleted; // "" or "yyyy-mm-dd"
        std::string Package;
    };
    struct TConnection
    {
        int Id = 0;
        int ItemId = 0;
        int ItemVersion = 0;
        std::string DatabaseId; // as the client sent it (URL-safe)
        int LocalVersion = 0;
    };

    FakeNimbara(LocalHttpServer& server, std::string signature);
    ~FakeNimbara() override;

    // The next count answers fail this way (text: the error message or the page).
    void FailNext(TFailure failure, int count = 1, std::string text = {});
    // The occurrence-th request (from 1) of that command fails this way.
    void FailCommand(
        const std::string& command, int occurrence, TFailure failure, std::string text = {});
    void SetSlowMs(int ms) { FSlowMs = ms; }
    // Numbers in answers as JSON texts ("3") instead of numbers.
    void SetNumbersAsStrings(bool on) { FNumbersAsStrings = on; }

    [[nodiscard]] std::vector<TItem> Items() const;
    [[nodiscard]] std::vector<TConnection> Connections() const;
    // Another computer stored a new version of the item (by its URL-safe guid).
    void BumpVersion(const std::string& guid);
    // Removed online on that date.
    void MarkDeleted(const std::string& guid, const std::string& date);
    // A data item of another type or content, for the cases the client must skip.
    void AddItem(const std::string& accessKey, TItem item);
    // The commands received, in order.
    [[nodiscard]] std::vector<std::string> Commands() const;

private:
    void Handle(
        const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader);
    void Download(const httplib::Request& req, httplib::Response& res);
    [[nodiscard]] std::string Answer(const TFakeRequest& r);
    int UserOf(const std::string& accessKey);

    std::string FSignature;
    mutable std::mutex FDataLock;
    std::map<std::string, int> FUsers; // access key -> user id
    std::vector<TItem> FItems;
    std::vector<TConnection> FConnections;
    int FNextItem = 1;
    int FNextConnection = 1;
    TFailure FFailure = TFailure::None;
    int FFailCount = 0;
    std::string FFailText;
    struct TCommandFailure
    {
        int Occurrence = 0;
        TFailure Failure = TFailure::None;
        std::string Text;
    };
    std::map<std::string, TCommandFailure> FCommandFailures;
    std::map<std::string, int> FCommandCounts;
    std::atomic<int> FSlowMs { 3000 };
    std::atomic<bool> FNumbersAsStrings { false };
};

// The clip-art site: a JSON search with pages and PNG pictures (thumbnails and full size).
class FakeClipart : public TFakeService
{
public:
    explicit FakeClipart(LocalHttpServer& server);
    ~FakeClipart() override;

    // How many hits every search finds (ids 1..count).
    void SetHitCount(int count) { FHits = count; }
    // Answers with another "msg" than "success".
    void SetMessage(std::string msg);
    // Pictures of this id answer 404.
    void FailPicture(int id);
    // Hits of this id come without a full-size address.
    void OmitFullUrl(int id);
    // Every picture answer waits this long first.
    void SetPictureLatencyMs(int ms) { FPictureLatencyMs = ms; }
    // The size of the thumbnails served (64 x 48 unless set).
    void SetThumbSize(int width, int height)
    {
        FThumbWidth = width;
        FThumbHeight = height;
    }
    // The most picture transfers that ran at the same time.
    [[nodiscard]] int MaxConcurrentPictures() const { return FMaxConcurrent; }
    // Picture requests so far (thumbnails and full size).
    [[nodiscard]] int PictureRequests() const { return FPictureRequests; }

private:
    void Search(const httplib::Request& req, httplib::Response& res);
    void Picture(const httplib::Request& req, httplib::Response& res, bool full);

    std::atomic<int> FHits { 120 };
    mutable std::mutex FLock;
    std::string FMessage = "success";
    std::set<int> FFailing;
    std::set<int> FNoFull;
    std::atomic<int> FPictureLatencyMs { 0 };
    std::atomic<int> FThumbWidth { 64 };
    std::atomic<int> FThumbHeight { 48 };
    std::atomic<int> FConcurrent { 0 };
    std::atomic<int> FMaxConcurrent { 0 };
    std::atomic<int> FPictureRequests { 0 };
};

// The maker's mail relay: a form with the key as "password"; answers "OK".
class FakeMailRelay : public TFakeService
{
public:
    FakeMailRelay(LocalHttpServer& server, std::string key);
    ~FakeMailRelay() override;
    // The answer instead of "OK" (an empty text gives "OK" again).
    void SetAnswer(std::string answer);

private:
    std::string FKey;
    std::mutex FAnswerLock;
    std::string FAnswer;
};

// The version document of the update check.
class FakeVersionDocument : public TFakeService
{
public:
    explicit FakeVersionDocument(LocalHttpServer& server);
    ~FakeVersionDocument() override;
    // The version announced for the title "Ordanix".
    void SetVersion(std::string version);
    // The whole document instead of the INI (garbage).
    void SetBody(std::string body);
    // Answer with this HTTP status (0: 200).
    void SetStatus(int status) { FStatus = status; }
    // The download page the document names.
    [[nodiscard]] std::string DownloadPage() const;

private:
    mutable std::mutex FDocLock;
    std::string FVersion = "1.0.0.0";
    std::string FBody;
    std::atomic<int> FStatus { 0 };
};
