/*
 * Imitates four web services on a LocalHttpServer passed in by the caller: a store of data items,
 * a picture search, a mail relay and a version document. Constructors register the routes;
 * handlers then record the request, wait for a set latency and answer from state that the test can
 * change meanwhile. TFakeService supplies the recording, the interruptible wait and the shutdown.
 * Each derived destructor calls Shutdown itself, so the server is told to stop while the members
 * its handlers use still exist. Waits happen outside the locks on that state, so a slow answer
 * does not block the test or other requests.
 */
#include "tests/support/FakeOnlineServices.h"

#include <nlohmann/json.hpp>

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

#include <algorithm>
#include <chrono>
#include <ctime>

namespace {

using json = nlohmann::json;

// As the service's pages write names: the characters of HTML markup as entities.
std::string HtmlEscape(const std::string& text)
{
    // Working character by character keeps the "&" of a new entity from being escaped again: "a<b"
    // becomes "a&lt;b", not "a&amp;lt;b". Apostrophes pass unchanged.
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Empty, non-numeric and out-of-range texts give the fallback. std::stoi stops at the first
// character that is no digit, so "12abc" gives 12.
int ToInt(const std::string& text, int fallback)
{
    try {
        return std::stoi(text);
    } catch (...) {
        return fallback;
    }
}

// Local time in the same layout as the zero date that Answer sends for items not deleted; its 19
// characters and the terminator fit the buffer.
std::string Today()
{
    const std::time_t now = std::time(nullptr);
    std::tm tm {};
    localtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    return text;
}

std::string PngOf(int id, int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    // The hue follows from the id, so a picture can be told by its colour: id 1 gives 37, id 10
    // gives 370 % 360 = 10. As 37 and 360 share no factor, ids 1 to 360 all get different hues.
    image.fill(QColor::fromHsv((id * 37) % 360, 200, 220));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

} // namespace

// ---- TFakeRequest ---------------------------------------------------------------------------

std::string TFakeRequest::Part(const std::string& name) const
{
    // The first part of that name wins. A missing part and an empty one both give an empty string;
    // HasPart tells them apart.
    for (const auto& [n, v] : Parts)
        if (n == name)
            return v;
    return {};
}

bool TFakeRequest::HasPart(const std::string& name) const
{
    return std::any_of(Parts.begin(), Parts.end(), [&](const auto& p) { return p.first == name; });
}

// Names come in order of arrival with duplicates kept; a body that was not a multipart form shows
// up as one empty name.
std::vector<std::string> TFakeRequest::PartNames() const
{
    std::vector<std::string> names;
    for (const auto& p : Parts)
        names.push_back(p.first);
    return names;
}

// ---- TFakeService ---------------------------------------------------------------------------

TFakeService::TFakeService(LocalHttpServer& server)
    : FServer(server)
{ }

// For the derived services this is the second call of Shutdown, so everything in it has to bear
// being repeated.
TFakeService::~TFakeService()
{
    Shutdown();
}

void TFakeService::Shutdown()
{
    {
        // The flag is set under the lock that Sleep waits with, so a handler cannot miss it
        // between testing the flag and falling asleep. Waking comes before Stop, so that handlers
        // need not sit out their latency while the server stops.
        std::lock_guard lock(FSleepLock);
        FStopping = true;
    }
    FWake.notify_all();
    FServer.Stop();
}

// Gives a copy, so a test can walk through it while handlers go on recording.
std::vector<TFakeRequest> TFakeService::Requests() const
{
    std::lock_guard lock(FLock);
    return FRequests;
}

int TFakeService::RequestCount() const
{
    std::lock_guard lock(FLock);
    return int(FRequests.size());
}

void TFakeService::ClearRequests()
{
    std::lock_guard lock(FLock);
    FRequests.clear();
}

// Handlers call this before they sleep, so a test can see a request whose answer is still held
// back.
void TFakeService::Record(TFakeRequest request)
{
    std::lock_guard lock(FLock);
    FRequests.push_back(std::move(request));
}

void TFakeService::Sleep(int ms)
{
    if (ms <= 0)
        return;
    std::unique_lock lock(FSleepLock);
    // The predicate ends the wait on shutdown and guards against spurious wake-ups. Once FStopping
    // is set, later calls return at once too.
    FWake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return FStopping; });
}

std::string TFakeService::Url(const std::string& path) const
{
    return FServer.Url(QString::fromStdString(path)).toStdString();
}

// Pass no reader for requests without a body; the result then has no parts.
TFakeRequest TFakeService::ReadRequest(
    const httplib::Request& req, const httplib::ContentReader* reader)
{
    TFakeRequest r;
    r.Method = req.method;
    r.Path = req.path;
    // When a parameter is repeated, the last value stays.
    for (const auto& [key, value] : req.params)
        r.Query[key] = value;
    if (!reader)
        return r;
    if (req.is_multipart_form_data()) {
        (*reader)(
            [&r](const httplib::MultipartFormData& part) {
                // The server calls this at the start of a part and the second callback for its
                // content, which may come in several pieces. Each piece therefore belongs to the
                // last part added.
                r.Parts.emplace_back(part.name, std::string());
                // FileNames gets an entry just for parts sent with a file name, so plain form
                // fields are absent from it.
                if (!part.filename.empty())
                    r.FileNames[part.name] = part.filename;
                return true;
            },
            [&r](const char* data, size_t size) {
                if (!r.Parts.empty())
                    r.Parts.back().second.append(data, size);
                return true;
            });
    } else {
        std::string body;
        (*reader)([&body](const char* data, size_t size) {
            body.append(data, size);
            return true;
        });
        // Any other body is kept whole under an empty name, even when it is empty, and can be read
        // with Part("").
        r.Parts.emplace_back("", body);
    }
    return r;
}

// ---- FakeNimbara ----------------------------------------------------------------------------

FakeNimbara::FakeNimbara(LocalHttpServer& server, std::string signature)
    : TFakeService(server)
    , FSignature(std::move(signature))
{
    server.Http().Post("/usersc/cloudconnect.php",
        [this](const httplib::Request& req, httplib::Response& res,
            const httplib::ContentReader& reader) { Handle(req, res, reader); });
    // The pattern takes an item number and a version, but Download looks at the number alone:
    // "/download/7/2.oxzip" gives the current package of item 7.
    server.Http().Get(R"(/download/(\d+)/(\d+)\.oxzip)",
        [this](const httplib::Request& req, httplib::Response& res) { Download(req, res); });
}

FakeNimbara::~FakeNimbara()
{
    Shutdown();
}

// Covers the next count commands of whatever kind and goes before failures set with FailCommand. A
// new call replaces what is left of the previous one.
void FakeNimbara::FailNext(TFailure failure, int count, std::string text)
{
    std::lock_guard lock(FDataLock);
    FFailure = failure;
    FFailCount = count;
    FFailText = std::move(text);
}

// Occurrences count from 1 since the service was created, not since this call: after two "getdata"
// requests, occurrence 3 hits the next one. ClearRequests does not reset the count, and a command
// holds one planned failure at a time.
void FakeNimbara::FailCommand(
    const std::string& command, int occurrence, TFailure failure, std::string text)
{
    std::lock_guard lock(FDataLock);
    FCommandFailures[command] = { occurrence, failure, std::move(text) };
}

std::vector<FakeNimbara::TItem> FakeNimbara::Items() const
{
    std::lock_guard lock(FDataLock);
    return FItems;
}

std::vector<FakeNimbara::TConnection> FakeNimbara::Connections() const
{
    std::lock_guard lock(FDataLock);
    return FConnections;
}

// Connections keep the version they were made with, so the item now looks newer than what a
// connected database last recorded.
void FakeNimbara::BumpVersion(const std::string& guid)
{
    std::lock_guard lock(FDataLock);
    for (TItem& item : FItems)
        if (item.Guid == guid)
            ++item.Version;
}

// The date is stored as given; an empty one makes the item count as not deleted again.
void FakeNimbara::MarkDeleted(const std::string& guid, const std::string& date)
{
    std::lock_guard lock(FDataLock);
    for (TItem& item : FItems)
        if (item.Guid == guid)
            item.Deleted = date;
}

// Id and UsersId of the passed item are overwritten, while its version and package stay. An access
// key not seen before gets a user here.
void FakeNimbara::AddItem(const std::string& accessKey, TItem item)
{
    std::lock_guard lock(FDataLock);
    item.Id = FNextItem++;
    item.UsersId = UserOf(accessKey);
    FItems.push_back(std::move(item));
}

// Includes commands that were answered with a failure, since requests are recorded before that is
// decided.
std::vector<std::string> FakeNimbara::Commands() const
{
    std::vector<std::string> commands;
    for (const TFakeRequest& r : Requests())
        if (r.Path == "/usersc/cloudconnect.php")
            commands.push_back(r.Part("command"));
    return commands;
}

// The caller must hold FDataLock. The first key gets 101, the second 102; because the number comes
// from the size of FUsers, removing an entry could give the same number out twice.
int FakeNimbara::UserOf(const std::string& accessKey)
{
    const auto it = FUsers.find(accessKey);
    if (it != FUsers.end())
        return it->second;
    const int id = int(FUsers.size()) + 101;
    FUsers[accessKey] = id;
    return id;
}

void FakeNimbara::Handle(
    const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader)
{
    TFakeRequest request = ReadRequest(req, &reader);
    // Records a copy, as the request is still needed for the answer.
    Record(request);
    Sleep(LatencyMs());
    TFailure failure = TFailure::None;
    std::string failText;
    {
        // The failure is chosen under the lock but carried out after it, so a slow answer does not
        // hold up other commands.
        std::lock_guard lock(FDataLock);
        const std::string command = request.Part("command");
        // Counted even when FailNext takes the request. With FailNext for one command and
        // FailCommand for "delete" at occurrence 1, the first delete uses up the former; the next
        // is occurrence 2, so the latter does not strike.
        const int seen = ++FCommandCounts[command];
        if (FFailCount > 0) {
            --FFailCount;
            failure = FFailure;
            failText = FFailText;
        } else if (const auto it = FCommandFailures.find(command);
                   it != FCommandFailures.end() && it->second.Occurrence == seen) {
            failure = it->second.Failure;
            failText = it->second.Text;
        }
    }
    // The failures that return here leave the store untouched, so a failed upload adds no item.
    // ErrorStatus changes the JSON but not the HTTP status; Slow goes on to Answer and takes
    // effect late.
    switch (failure) {
    case TFailure::NotJson:
        res.set_content(
            failText.empty() ? "<html><body>Internal error</body></html>" : failText, "text/html");
        return;
    case TFailure::ErrorStatus:
        res.set_content(json { { "status", "error" }, { "error_message", failText } }.dump(),
            "application/json");
        return;
    case TFailure::HttpError:
        res.status = 500;
        res.set_content("Server error", "text/plain");
        return;
    case TFailure::Slow:
        Sleep(FSlowMs);
        break;
    case TFailure::None:
        break;
    }
    res.set_content(Answer(request), "application/json");
}

// Refusals are JSON with an error status inside a normal HTTP answer. Signature and access key are
// checked before UserOf, so a request failing there creates no user.
std::string FakeNimbara::Answer(const TFakeRequest& r)
{
    const auto error = [](const std::string& message) {
        return json { { "status", "error" }, { "error_message", message } }.dump();
    };
    if (r.Part("signature") != FSignature)
        return error("Invalid signature");
    const std::string key = r.Part("accesskey");
    if (key.empty())
        return error("No access key");
    const std::string database = r.Part("databaseid");
    const std::string command = r.Part("command");

    // Held to the end: the lambdas below read and change FItems and FConnections without locking,
    // and findItem hands out a pointer into FItems.
    std::lock_guard lock(FDataLock);
    const int user = UserOf(key);
    const bool asText = FNumbersAsStrings;
    // Lets a test choose how numbers are written: 7 or "7".
    const auto num = [asText](int n) { return asText ? json(std::to_string(n)) : json(n); };
    const auto itemJson = [&](const TItem& i) {
        // Names are escaped on the way out and stored as received, so Items() shows the plain
        // text.
        return json { { "id_", num(i.Id) }, { "version_", num(i.Version) }, { "guid_", i.Guid },
            { "name_", HtmlEscape(i.Name) }, { "datatype_", i.DataType },
            { "users_id_", num(i.UsersId) },
            { "deleted_", i.Deleted.empty() ? "0000-00-00 00:00:00" : i.Deleted } };
    };
    const auto connectionJson = [&](const TConnection& c) {
        return json { { "id_", num(c.Id) }, { "dataitems_id_", num(c.ItemId) },
            { "dataitems_version_", num(c.ItemVersion) }, { "local_db_guid_", c.DatabaseId },
            { "local_data_version_", num(c.LocalVersion) }, { "deleted_", "" } };
    };
    // Deleted items stay in the list and are told apart by their date.
    const auto itemsOfUser = [&] {
        json list = json::array();
        for (const TItem& i : FItems)
            if (i.UsersId == user)
                list.push_back(itemJson(i));
        return list;
    };
    // A connection holds no user, so ownership is found through its item.
    const auto connectionsOfUser = [&] {
        json list = json::array();
        for (const TConnection& c : FConnections) {
            if (c.DatabaseId != database)
                continue;
            for (const TItem& i : FItems)
                if (i.Id == c.ItemId && i.UsersId == user)
                    list.push_back(connectionJson(c));
        }
        return list;
    };
    // The item a command names: by number when it has one, else by guid.
    const auto findItem = [&]() -> TItem* {
        // A missing, unreadable, zero or negative number falls back to the guid. Deleted items are
        // found too, which lets an upload bring one back.
        const int id = ToInt(r.Part("dataitem_id"), -1);
        const std::string guid = r.Part("dataitem_guid");
        for (TItem& i : FItems)
            if (i.UsersId == user && (id > 0 ? i.Id == id : i.Guid == guid))
                return &i;
        return nullptr;
    };
    // Keeps one connection for each pair of item and database: a repeated call updates it under
    // its old id instead of adding another.
    const auto connect = [&](const TItem& item, int localVersion) {
        for (TConnection& c : FConnections)
            if (c.ItemId == item.Id && c.DatabaseId == database) {
                c.ItemVersion = item.Version;
                c.LocalVersion = localVersion;
                return;
            }
        FConnections.push_back(
            { FNextConnection++, item.Id, item.Version, database, localVersion });
    };

    json answer { { "status", "ok" } };
    if (command == "getdataitems") {
        answer["result"]["dataitems"] = itemsOfUser();
    } else if (command == "getconnections") {
        answer["result"]["connections"] = connectionsOfUser();
    } else if (command == "getdata") {
        answer["result"]["dataitems"] = itemsOfUser();
        answer["result"]["connections"] = connectionsOfUser();
    } else if (command == "getuserid") {
        answer["result"]["userid"] = num(user);
    } else if (command == "getdownloadoxzipurl") {
        const std::string guid = r.Part("dataitem_guid");
        const TItem* item = nullptr;
        for (const TItem& i : FItems)
            if (i.UsersId == user && i.Guid == guid)
                item = &i;
        if (!item)
            return error("Data item not found");
        // The version is part of the address, so it changes with each upload: item 3 at version 2
        // gives "/download/3/2.oxzip".
        answer["result"]["url"] = Url("/download/" + std::to_string(item->Id) + "/"
            + std::to_string(item->Version) + ".oxzip");
    } else if (command == "delete") {
        TItem* item = findItem();
        if (!item)
            return error("Data item not found");
        // The item keeps its package and connections; the date is all that changes.
        item->Deleted = Today();
    } else if (command == "uploadoxzip") {
        if (!r.HasPart("upload"))
            return error("No file uploaded");
        TItem* item = findItem();
        if (!item) {
            // The pointer is taken after the push, which may move the elements of FItems. Starting
            // at version 0 lets the shared increment below make the first upload version 1.
            FItems.push_back({});
            item = &FItems.back();
            item->Id = FNextItem++;
            item->Guid = r.Part("dataitem_guid");
            item->UsersId = user;
            item->Version = 0;
        }
        ++item->Version;
        item->Name = r.Part("dataitem_name");
        item->DataType = r.Part("dataitem_datatype");
        // Uploading to a deleted item restores it.
        item->Deleted.clear();
        item->Package = r.Part("upload");
        // The uploading database counts as up to date with the version it has just made, so this
        // has to follow the increment.
        connect(*item, ToInt(r.Part("local_data_version"), 0));
    } else if (command == "updateconnection") {
        TItem* item = findItem();
        if (!item)
            return error("Data item not found");
        // A copy carries the version the client reports into the connection without touching the
        // item: with the item at 5 and a reported 3, the connection says 3. Without a readable
        // version the current one is used.
        TItem seen = *item;
        seen.Version = ToInt(r.Part("dataitem_version"), item->Version);
        connect(seen, ToInt(r.Part("local_data_version"), 0));
    } else {
        return error("Unknown command");
    }
    return answer.dump();
}

// Planned failures do not apply here, just the latency. An unknown number or an item without a
// package gives 404.
void FakeNimbara::Download(const httplib::Request& req, httplib::Response& res)
{
    Record(ReadRequest(req, nullptr));
    Sleep(LatencyMs());
    const int id = ToInt(req.matches[1], -1);
    std::lock_guard lock(FDataLock);
    for (const TItem& item : FItems)
        if (item.Id == id && !item.Package.empty()) {
            res.set_content(item.Package, "application/zip");
            return;
        }
    res.status = 404;
}

// ---- FakeClipart ----------------------------------------------------------------------------

FakeClipart::FakeClipart(LocalHttpServer& server)
    : TFakeService(server)
{
    // Room for more transfers at once than the program may start.
    server.Http().new_task_queue = [] { return new httplib::ThreadPool(24); };
    server.Http().Get("/search/json/",
        [this](const httplib::Request& req, httplib::Response& res) { Search(req, res); });
    server.Http().Get(R"(/image/thumb/(\d+)\.png)",
        [this](const httplib::Request& req, httplib::Response& res) { Picture(req, res, false); });
    server.Http().Get(R"(/image/full/(\d+)\.png)",
        [this](const httplib::Request& req, httplib::Response& res) { Picture(req, res, true); });
}

FakeClipart::~FakeClipart()
{
    Shutdown();
}

void FakeClipart::SetMessage(std::string msg)
{
    std::lock_guard lock(FLock);
    FMessage = std::move(msg);
}

void FakeClipart::FailPicture(int id)
{
    std::lock_guard lock(FLock);
    FFailing.insert(id);
}

// The picture stays in the search results, but its full-size address is an empty string.
void FakeClipart::OmitFullUrl(int id)
{
    std::lock_guard lock(FLock);
    FNoFull.insert(id);
}

void FakeClipart::Search(const httplib::Request& req, httplib::Response& res)
{
    Record(ReadRequest(req, nullptr));
    Sleep(LatencyMs());
    const std::string query = req.get_param_value("query");
    // At least 1, so the division for the page count cannot be by zero.
    const int amount = std::max(1, ToInt(req.get_param_value("amount"), 50));
    const int page = std::max(1, ToInt(req.get_param_value("page"), 1));
    const int hits = FHits;
    // Rounds up: 120 hits at 50 a page give 169 / 50 = 3 pages.
    const int pages = (hits + amount - 1) / amount;
    std::lock_guard lock(FLock);
    json answer { { "msg", FMessage } };
    // With another message the answer carries that message alone, without info or payload.
    if (FMessage == "success") {
        answer["info"] = { { "results", hits }, { "pages", pages }, { "current_page", page } };
        json payload = json::array();
        // Ids run on across pages: with 120 hits, page 3 of 50 holds 101 to 120. A page past the
        // end gets an empty payload.
        for (int id = (page - 1) * amount + 1; id <= std::min(hits, page * amount); ++id) {
            const std::string n = std::to_string(id);
            payload.push_back({ { "id", id }, { "title", query + " " + n },
                { "description",
                    id == 1 ? "<b>Bold</b> &amp; <script>alert(1)</script>" : "Picture " + n },
                { "svg",
                    { { "url", Url("/image/" + n + ".svg") },
                        { "png_thumb", Url("/image/thumb/" + n + ".png") },
                        { "png_full_lossy",
                            FNoFull.count(id) ? std::string()
                                              : Url("/image/full/" + n + ".png") } } } });
        }
        answer["payload"] = payload;
    }
    res.set_content(answer.dump(), "application/json");
}

void FakeClipart::Picture(const httplib::Request& req, httplib::Response& res, bool full)
{
    Record(ReadRequest(req, nullptr));
    ++FPictureRequests;
    const int now = ++FConcurrent;
    int seen = FMaxConcurrent;
    // Raises the maximum without a lock. A failed exchange reloads seen: if now is 5 and another
    // thread has just stored 6, the loop ends and 6 stays.
    while (now > seen && !FMaxConcurrent.compare_exchange_weak(seen, now)) { }
    // Transfers overlap during this wait, which is what makes FMaxConcurrent show how many the
    // program runs at once.
    Sleep(FPictureLatencyMs);
    const int id = ToInt(req.matches[1], -1);
    bool failing = false;
    {
        std::lock_guard lock(FLock);
        failing = FFailing.count(id) > 0;
    }
    if (failing)
        res.status = 404;
    else
        res.set_content(
            full ? PngOf(id, 300, 200) : PngOf(id, FThumbWidth, FThumbHeight), "image/png");
    // Both outcomes must reach this line; a return before it would leave the transfer counted as
    // running.
    --FConcurrent;
}

// ---- FakeMailRelay --------------------------------------------------------------------------

FakeMailRelay::FakeMailRelay(LocalHttpServer& server, std::string key)
    : TFakeService(server)
    , FKey(std::move(key))
{
    server.Http().Post("/stats/mail2.php",
        [this](const httplib::Request& req, httplib::Response& res,
            const httplib::ContentReader& reader) {
            TFakeRequest request = ReadRequest(req, &reader);
            // Compared before Record, which is handed the request by move.
            const bool keyOk = request.Part("password") == FKey;
            Record(std::move(request));
            Sleep(LatencyMs());
            std::string answer;
            {
                // Read after the latency, so an answer set while the request waits still applies.
                std::lock_guard lock(FAnswerLock);
                answer = FAnswer;
            }
            // A wrong key outranks the set answer. An empty answer stands for the default "OK", so
            // an empty reply cannot be set.
            res.set_content(!keyOk   ? "Wrong password"
                    : answer.empty() ? "OK\n"
                                     : answer,
                "text/plain");
        });
}

FakeMailRelay::~FakeMailRelay()
{
    Shutdown();
}

void FakeMailRelay::SetAnswer(std::string answer)
{
    std::lock_guard lock(FAnswerLock);
    FAnswer = std::move(answer);
}

// ---- FakeVersionDocument --------------------------------------------------------------------

FakeVersionDocument::FakeVersionDocument(LocalHttpServer& server)
    : TFakeService(server)
{
    server.Http().Get(
        "/downloads/semioexe.php", [this](const httplib::Request& req, httplib::Response& res) {
            Record(ReadRequest(req, nullptr));
            Sleep(LatencyMs());
            // A set status comes first, then a set body, then the document built from FVersion.
            if (FStatus > 0) {
                res.status = FStatus;
                return;
            }
            std::lock_guard lock(FDocLock);
            if (!FBody.empty()) {
                res.set_content(FBody, "text/plain");
                return;
            }
            // Laid out as an INI file with CRLF line ends. The addresses come from Url, so they
            // lead back to this server.
            res.set_content("[CurrentVersions]\r\nOrdanix=" + FVersion
                    + "\r\n\r\n[DownloadURL1]\r\nOrdanix=" + Url("/versions/")
                    + "\r\n\r\n[DownloadURL3]\r\nOrdanix=" + Url("/downloads/setuplocal.exe")
                    + "\r\nFileHash=1A2B3C4D\r\n",
                "text/plain");
        });
}

FakeVersionDocument::~FakeVersionDocument()
{
    Shutdown();
}

// Shows in the answer just while no body is set, since a body replaces the whole document.
void FakeVersionDocument::SetVersion(std::string version)
{
    std::lock_guard lock(FDocLock);
    FVersion = std::move(version);
}

// An empty body brings the built document back.
void FakeVersionDocument::SetBody(std::string body)
{
    std::lock_guard lock(FDocLock);
    FBody = std::move(body);
}

// The same address the built document gives under DownloadURL1, for a test to compare with.
std::string FakeVersionDocument::DownloadPage() const
{
    return Url("/versions/");
}
